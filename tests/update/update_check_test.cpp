// The update check against a small update server of the tests' own on the loopback address.
#include "update/update_check.h"
#include "support/test_support.h"
#include "support/test_web_server.h"
#include "update/html_tags.h"
#include "update/http_fetch.h"
#include "update/sha256.h"
#include "update/versions.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace orvessa {

namespace {

TEST(CompareVersions, ComparesTheCommonPartsAsNumbers)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Parts are compared as numbers, so 1.10 beats 1.9 and 01.5 equals 1.5. Only the parts both
    // versions have count, so 1.5.1 against 1.5 is 0. -2 comes from any unreadable side: empty, a
    // letter, an empty part, a sign, a leading space or a trailing letter.
    const Case cases[] = {
        {"1.6", "1.5", 1},   {"1.4", "1.5", -1},  {"1.10", "1.9", 1},  {"1.5", "1.5", 0},   {"1.5.1", "1.5", 0},
        {"2", "1.9.9", 1},   {"01.5", "1.5", 0},  {"1.x", "1.5", -2},  {"1.5", "", -2},     {"", "", -2},
        {"1..5", "1.5", -2}, {"1.5", "1.-5", -2}, {" 1.6", "1.5", -2}, {"1.6", "1.5a", -2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareVersions(c.a, c.b), c.expected) << c.a << " against " << c.b;
    // A part too large to read is an error, not -2.
    EXPECT_THROW(CompareVersions("1.99999999999", "1.5"), UpdateError);
}

TEST(ScanTags, ReportsWholeTagsAndKeepsQuotedBracketsInside)
{
    // A > inside quotes does not end a tag, and a comment is one tag with the tag inside it. A
    // lone < in the text and the unclosed < at the end are not reported.
    const std::string page =
        "<html><body>a < b <a href=\"x>y.deb\" title='1 > 0'>x</a>"
        "<!-- <a href=\"hidden\"> --><img src=z.png/>text <";
    const std::vector<std::string> expected = {
        "<html>",          "<body>", "<a href=\"x>y.deb\" title='1 > 0'>", "</a>", "<!-- <a href=\"hidden\"> -->",
        "<img src=z.png/>"};
    EXPECT_EQ(ScanTags(page), expected);
    EXPECT_TRUE(ScanTags("").empty());
    EXPECT_TRUE(ScanTags("no tags at all").empty());
}

TEST(WebAddresses, OnlyHttpsOrThisMachine)
{
    EXPECT_TRUE(UpdateAddressAllowed("https://updates.example.org/orvessa/bin/"));
    EXPECT_TRUE(UpdateAddressAllowed("HTTPS://updates.example.org:8443"));
    EXPECT_TRUE(UpdateAddressAllowed("http://127.0.0.1:8080/orvessa/"));
    EXPECT_TRUE(UpdateAddressAllowed("http://localhost/x"));
    EXPECT_TRUE(UpdateAddressAllowed("http://[::1]:99/"));
    EXPECT_FALSE(UpdateAddressAllowed("http://updates.example.org/orvessa/"));
    EXPECT_FALSE(UpdateAddressAllowed("http://127.0.0.1.example.org/"));
    EXPECT_FALSE(UpdateAddressAllowed("http://localhost@evil.example.org/"));
    EXPECT_FALSE(UpdateAddressAllowed("ftp://127.0.0.1/"));
    EXPECT_FALSE(UpdateAddressAllowed("file:///etc/passwd"));
    EXPECT_FALSE(UpdateAddressAllowed("updates.example.org"));
    // The host is lowercased, the default HTTPS port 443 is filled in, and the fragment is dropped
    // while the query stays in the target.
    const WebAddress a = ParseWebAddress("https://Updates.Example.org/orvessa/bin/?x#y");
    EXPECT_TRUE(a.Valid);
    EXPECT_EQ(a.Host, "updates.example.org");
    EXPECT_EQ(a.Port, 443);
    EXPECT_EQ(a.Target, "/orvessa/bin/?x");
}

TEST(Sha256, DigestsAFileAndReadsThePublishedForm)
{
    TempDir dir;
    WriteFile(dir / "abc", "abc");
    const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_EQ(Sha256OfFile((dir / "abc").string()), abc);
    // Upper-case hex followed by a file name, the form of a checksum file, reads back as the
    // lower-case digest.
    EXPECT_EQ(PublishedSha256("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD  abc\n"), abc);
    EXPECT_TRUE(MatchesPublishedSha256((dir / "abc").string(), abc + "\n"));
    EXPECT_FALSE(MatchesPublishedSha256((dir / "abc").string(), std::string(64, '0')));
    // An error page served in place of the checksum never matches.
    EXPECT_FALSE(MatchesPublishedSha256((dir / "abc").string(), "<html>Not found</html>"));
    // 63 hex digits are read as no digest.
    EXPECT_FALSE(PublishedSha256(abc.substr(1)));
    EXPECT_THROW(Sha256OfFile((dir / "missing").string()), FileError);
}

// The update server's folder page with links to the named files, as a web server lists a folder.
std::string FolderPage(const std::vector<std::string>& links)
{
    std::string page = "<html><head><title>Index of /orvessa/bin</title></head><body><h1>Index</h1><pre>";
    for (const std::string& link : links)
        page += link + "\n";
    return page + "</pre></body></html>";
}

std::string Link(const std::string& file)
{
    return "<a href=\"" + file + "\">" + file + "</a>";
}

class UpdateCheckTest : public ::testing::Test {
protected:
    UpdateRequest Request(const std::string& current = "1.5") const
    {
        UpdateRequest r;
        r.BaseURL = web.Base();
        r.CurrentVersion = current;
        r.Architecture = "amd64";
        return r;
    }
    // Each call replaces the folder page, so the cases of one test can share a single server.
    UpdateOffer Check(const std::vector<std::string>& links, const std::string& current = "1.5")
    {
        web.Put("/orvessa/bin/", FolderPage(links));
        return CheckForUpdates(Request(current), Get);
    }
    std::string Folder() const { return web.Base() + "/orvessa/bin/"; }
    // Fetches through the real FetchAddress, over HTTP to the local server.
    const HttpGet Get = [](const std::string& url) { return FetchAddress(url); };

    TestWebServer web;
};

TEST_F(UpdateCheckTest, OffersTheNewestPackageAboveTheRunningVersion)
{
    struct Case {
        std::vector<std::string> links;
        const char* current;
        const char* chosen;  // "" when nothing is offered
    };
    // 1.5.2 equals 1.5 in their common parts, so it is not newer and 1.6 wins.
    const Case cases[] = {
        {{Link("orvessa_1.4_amd64.deb"), Link("orvessa_1.6_amd64.deb"), Link("orvessa_1.5.2_amd64.deb")},
         "1.5",
         "orvessa_1.6_amd64.deb"},
        {{Link("orvessa_1.10_amd64.deb")}, "1.9", "orvessa_1.10_amd64.deb"},
        {{Link("orvessa_1.5.1_amd64.deb")}, "1.5", ""},
        {{Link("orvessa_1.5_amd64.deb")}, "1.5", ""},
        {{Link("orvessa_1.4_amd64.deb")}, "1.5", ""},
        // The first of two links to the same newest version; other architectures and products never.
        {{Link("Orvessa_1.7_AMD64.deb"), Link("orvessa_1.7_amd64.deb"), Link("orvessa_1.9_arm64.deb"),
          Link("other_2.0_amd64.deb"), Link("orvessa_1.8_amd64.deb.sha256")},
         "1.5",
         "Orvessa_1.7_AMD64.deb"},
        // A newer link without quotes offers nothing, and later links must beat its version.
        {{Link("orvessa_1.6_amd64.deb"), "<a href=orvessa_1.8_amd64.deb>", Link("orvessa_1.7_amd64.deb")}, "1.5", ""},
        {{"<a href=orvessa_1.6_amd64.deb>", Link("orvessa_1.7_amd64.deb")}, "1.5", "orvessa_1.7_amd64.deb"},
        // A link whose name would leave the download folder is no offer.
        {{Link("../orvessa_1.6_amd64.deb")}, "1.5", ""},
        {{}, "1.5", ""},
    };
    for (const Case& c : cases) {
        const UpdateOffer offer = Check(c.links, c.current);
        const std::string chosen = c.chosen;
        // An offer's address is the folder address followed by the file name.
        EXPECT_EQ(offer.DownloadURL, chosen.empty() ? "" : Folder() + chosen) << c.links.size() << " " << c.current;
        if (!chosen.empty()) {
            EXPECT_EQ(offer.NewFile, chosen);
        }
        // None of these names, not even other products or architectures, counts as a version
        // format error.
        EXPECT_EQ(offer.VersionFormatErrors, 0);
    }
}

TEST_F(UpdateCheckTest, TheNotesLinkGivesTheReleaseNotes)
{
    web.Put("/orvessa/bin/orvessa_Notes.txt", "Version 1.6\r\n- faster\r\n", "text/plain");
    const UpdateOffer offer = Check({Link("orvessa_Notes.txt"), Link("orvessa_1.6_amd64.deb")});
    EXPECT_EQ(offer.NewFile, "orvessa_1.6_amd64.deb");
    EXPECT_EQ(offer.NotesURL, Folder() + "orvessa_Notes.txt");
    EXPECT_EQ(offer.ReleaseNotes, "Version 1.6\r\n- faster\r\n");
    // The question joins its two lines with CR LF.
    EXPECT_EQ(UpdateQuestion(offer), "New version orvessa_1.6_amd64.deb is available\r\nWould you like to install it?");

    // A notes file the server does not have gives its error page; a notes link without quotes
    // gives "No Release Notes"; without a newer package the notes are not fetched.
    EXPECT_EQ(Check({Link("orvessa_1.6_amd64.deb"), Link("old-orvessa_Notes.txt")}).ReleaseNotes, "Not found");
    const UpdateOffer unquoted = Check({Link("orvessa_1.6_amd64.deb"), "<a href=orvessa_Notes.txt>"});
    EXPECT_EQ(unquoted.ReleaseNotes, "No Release Notes");
    EXPECT_EQ(unquoted.NotesURL, "");
    // With no newer package, the notes are not looked up.
    EXPECT_EQ(Check({Link("orvessa_Notes.txt")}).NotesURL, "");

    // What the server writes reaches the user without control characters; a notes link that
    // leaves the folder and a name run into the next tag are not followed.
    web.Put("/orvessa/bin/orvessa_Notes.txt", "\x1b[2J\x1b]0;title\x07Version\r1.6\r\n", "text/plain");
    // Escape bytes, BEL and a lone CR are dropped and the printable rest is kept. The CR LF pair
    // at the end stays.
    EXPECT_EQ(Check({Link("orvessa_Notes.txt"), Link("orvessa_1.6_amd64.deb")}).ReleaseNotes,
              "[2J]0;titleVersion1.6\r\n");
    const UpdateOffer outside = Check({Link("orvessa_1.6_amd64.deb"), Link("../../secret/orvessa_Notes.txt")});
    EXPECT_EQ(outside.NotesURL, "");
    EXPECT_EQ(outside.ReleaseNotes, "No Release Notes");
    // The quoted href holds .deb followed by more text, so it is not read as a package name.
    EXPECT_EQ(Check({Link("orvessa_1.7_amd64.deb><<<<a <a href='x' ")}).DownloadURL, "");
}

TEST_F(UpdateCheckTest, AnUnreadableRunningVersionOffersNothing)
{
    // The running version cannot be read, so each of the two package links counts one format
    // error.
    for (const char* current : {"", "1.x", "beta"}) {
        const UpdateOffer offer = Check({Link("orvessa_1.6_amd64.deb"), Link("orvessa_1.7_amd64.deb")}, current);
        EXPECT_FALSE(offer.Available()) << current;
        EXPECT_EQ(offer.VersionFormatErrors, 2) << current;
    }
    // A version part too large to read stops the check with an error.
    EXPECT_THROW(Check({Link("orvessa_1.99999999999_amd64.deb")}), UpdateError);
}

TEST_F(UpdateCheckTest, FailuresOfTheServer)
{
    // An empty page offers nothing; a missing folder page, a dead server and an address that is
    // neither HTTPS nor this machine fail the check.
    web.Put("/orvessa/bin/", "");
    EXPECT_FALSE(CheckForUpdates(Request(), Get).Available());

    UpdateRequest missing = Request();
    // Another product points at a folder page the server does not have, and the 404 fails the
    // check.
    missing.Product = "nothing";
    EXPECT_THROW(CheckForUpdates(missing, Get), UpdateError);

    UpdateRequest dead = Request();
    {
        TestWebServer gone;
        dead.BaseURL = gone.Base();
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(CheckForUpdates(dead, Get), UpdateError);
    // The refusal must come quickly, well within 10 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

    UpdateRequest plain = Request();
    plain.BaseURL = "http://updates.example.org";
    int fetched = 0;
    EXPECT_THROW(CheckForUpdates(plain,
                                 [&](const std::string&) {
                                     ++fetched;
                                     return HttpAnswer{};
                                 }),
                 UpdateError);
    // Plain HTTP to another host is refused before anything is fetched.
    EXPECT_EQ(fetched, 0);
}

TEST_F(UpdateCheckTest, ADownloadMatchesOnlyItsOwnPublishedChecksum)
{
    TempDir dir;
    const std::string package = "package bytes\n";
    WriteFile(dir / "published.deb", package);
    web.Put("/orvessa/bin/orvessa_1.6_amd64.deb", package, "application/vnd.debian.binary-package");
    web.Put("/orvessa/bin/orvessa_1.6_amd64.deb.sha256",
            Sha256OfFile((dir / "published.deb").string()) + "  orvessa_1.6_amd64.deb\n", "text/plain");
    web.Put("/orvessa/bin/wrong.sha256", std::string(64, 'a') + "  orvessa_1.6_amd64.deb\n", "text/plain");
    // Downloads the package, stores it and compares it with each published checksum in turn.
    const HttpAnswer download = FetchAddress(Folder() + "orvessa_1.6_amd64.deb");
    WriteFile(dir / "setup.deb", download.Body);
    const std::string file = (dir / "setup.deb").string();
    EXPECT_TRUE(MatchesPublishedSha256(file, FetchAddress(Folder() + "orvessa_1.6_amd64.deb.sha256").Body));
    EXPECT_FALSE(MatchesPublishedSha256(file, FetchAddress(Folder() + "wrong.sha256").Body));
    // The 404 body of a missing checksum file never matches.
    EXPECT_FALSE(MatchesPublishedSha256(file, FetchAddress(Folder() + "missing.sha256").Body));
}

TEST(UpdatePage, HugeVersionsAndAddressesAreRefusedWithoutRunningOutOfStack)
{
    UpdateRequest r;
    r.BaseURL = "https://updates.example.org";
    r.CurrentVersion = "1.5";
    r.Architecture = "amd64";
    // 20000 parts of ".1", and below, a single part of 30000 nines.
    std::string parts = "1";
    for (int i = 0; i < 20000; ++i)
        parts += ".1";
    const std::string page = FolderPage({Link("orvessa_" + std::string(30000, '9') + "_amd64.deb"),
                                         Link("orvessa_" + parts + "_amd64.deb"), Link("orvessa_1.7_amd64.deb")});
    // Both huge names give an empty version instead of an error, and the page's 1.7 link is still
    // found after them.
    EXPECT_EQ(SetupVersion(Link("orvessa_" + std::string(30000, '9') + "_amd64.deb"), r), "");
    // Names are matched in any case, and the name ends at the closing quote after .deb.
    EXPECT_EQ(SetupVersion(Link("ORVESSA_1.7.12_AMD64.deb\""), r), "1.7.12");
    // .debx is not a package name.
    EXPECT_EQ(SetupVersion(Link("orvessa_1.7_amd64.debx"), r), "");
    EXPECT_EQ(OfferOfPage(page, r).NewFile, "orvessa_1.7_amd64.deb");
    const std::string longAddress = "https://updates.example.org/" + std::string(60000, 'a');
    // A 60000-character path makes the address invalid, and FetchAddress refuses it with
    // UpdateError instead of connecting.
    EXPECT_FALSE(ParseWebAddress(longAddress).Valid);
    EXPECT_FALSE(UpdateAddressAllowed("https://" + std::string(60000, 'x') + ".org/"));
    EXPECT_THROW(FetchAddress(longAddress), UpdateError);
}

// A server on the loopback address that answers one request with a header and then one byte of
// its body every 100 ms, for ever (until the client goes).
class TricklingServer {
public:
    TricklingServer()
    {
        // Binding to port 0 lets the system choose a port; getsockname reads it back.
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size);
        ::listen(listener_, 1);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            const int peer = ::accept(listener_, nullptr, nullptr);
            // It promises 100000 bytes but sends 10 a second, so a whole answer would take hours.
            // The fetch must give up on its deadline.
            const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
            // MSG_NOSIGNAL makes a send to a closed client fail instead of raising SIGPIPE in the
            // test process.
            bool open = ::send(peer, head.data(), head.size(), MSG_NOSIGNAL) > 0;
            while (open && !stop_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                open = ::send(peer, "x", 1, MSG_NOSIGNAL) > 0;
            }
            ::close(peer);
        });
    }
    // stop_ ends the loop after the next send. shutdown wakes an accept that no client reached, so
    // the join can return.
    ~TricklingServer()
    {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(FetchLimits, AnAnswerTooSlowOrTooLargeIsCutOff)
{
    TricklingServer slow;
    const auto start = std::chrono::steady_clock::now();
    try {
        // The whole answer must arrive within 300 ms. The check below allows 5 s so that a slow
        // machine does not fail it.
        FetchAddress(slow.Address(), std::chrono::milliseconds(300));
        ADD_FAILURE() << "a trickling answer was taken";
    } catch (const UpdateError& e) {
        EXPECT_NE(std::string(e.what()).find("no whole answer within"), std::string::npos) << e.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    TestWebServer web;
    // One byte over kMostUpdateBytes must be refused with the 4 MB message.
    web.Put("/big", std::string(kMostUpdateBytes + 1, 'a'));
    try {
        FetchAddress(web.Base() + "/big");
        ADD_FAILURE() << "an answer over the limit was taken";
    } catch (const UpdateError& e) {
        EXPECT_NE(std::string(e.what()).find("the answer is larger than 4 MB"), std::string::npos) << e.what();
    }
    std::string tags;
    // Ten tags more than kMostTags, yet only kMostTags are reported.
    for (size_t i = 0; i < kMostTags + 10; ++i)
        tags += "<a>";
    EXPECT_EQ(ScanTags(tags).size(), kMostTags);
}

TEST(FolderAddress, WithAndWithoutTheSubFolder)
{
    UpdateRequest r;
    r.BaseURL = "https://updates.example.org";
    // By default the folder is the product folder followed by bin. With SubDir cleared, only the
    // product folder is left.
    EXPECT_EQ(FolderAddress(r), "https://updates.example.org/orvessa/bin/");
    r.SubDir.clear();
    EXPECT_EQ(FolderAddress(r), "https://updates.example.org/orvessa/");
}

}  // namespace

}  // namespace orvessa
