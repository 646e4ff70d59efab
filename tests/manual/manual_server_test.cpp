// The manual server answering real HTTP requests on the loopback address.
#include "manual/manual_server.h"
#include "manual/content_type.h"
#include "support/test_support.h"
#include "support/test_web_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace orvessa {

namespace fs = std::filesystem;

namespace {

// A manual folder beside a secret that must never be served, with the ways out of the folder a
// request might try: symbolic links to the secret and to the folder around the manual.
class ManualServerTest : public ::testing::Test {
protected:
    // Builds root = dir/manual with a front page and a sub page, and puts the secret in dir beside
    // it. It adds three links out of root: link.txt to the secret, outside to dir, and
    // empty/index.html to the secret, so a folder's front page can itself lead out. Each test goes
    // on only if the server takes root.
    void SetUp() override
    {
        fs::create_directories(root / "sub");
        fs::create_directories(root / "empty");
        WriteFile(root / "index.html", "<h1>Front page</h1>");
        WriteFile(root / "sub" / "index.html", "<h1>Sub page</h1>");
        WriteFile(dir / "secret.txt", "secret");
        fs::create_symlink(dir / "secret.txt", root / "link.txt");
        fs::create_symlink(dir.path(), root / "outside");
        fs::create_symlink(dir / "secret.txt", root / "empty" / "index.html");
        ASSERT_TRUE(server.Start(root.string()));
    }

    int Port() const { return server.Port(); }

    // dir must be declared before root, because root is initialised from it. server is declared
    // last, so it is destroyed before the folder it serves.
    TempDir dir;
    fs::path root = dir / "manual";
    ManualServer server;
};

TEST_F(ManualServerTest, SendsEveryFileWithTheContentTypeOfItsExtension)
{
    const std::pair<const char*, const char*> files[] = {
        {"a.html", "text/html; charset=utf-8"},
        {"A.HTML", "text/html; charset=utf-8"},
        {"a.htm", "text/html; charset=utf-8"},
        {"a.css", "text/css; charset=utf-8"},
        {"a.js", "application/javascript; charset=utf-8"},
        {"a.mjs", "application/javascript; charset=utf-8"},
        {"a.json", "application/json; charset=utf-8"},
        {"a.map", "application/json; charset=utf-8"},
        {"a.svg", "image/svg+xml"},
        {"a.png", "image/png"},
        {"a.jpg", "image/jpeg"},
        {"a.jpeg", "image/jpeg"},
        {"a.gif", "image/gif"},
        {"a.ico", "image/x-icon"},
        {"a.woff2", "font/woff2"},
        {"a.woff", "font/woff"},
        {"a.ttf", "font/ttf"},
        {"a.xml", "application/xml; charset=utf-8"},
        {"a.txt", "text/plain; charset=utf-8"},
        {"a.pdf", "application/octet-stream"},
        {"noextension", "application/octet-stream"},
    };
    for (const auto& [name, type] : files) {
        // Each body carries a NUL and a 0xff byte, so it has to arrive byte for byte.
        // std::string(1, '\0') is used because a literal would end at the NUL.
        const std::string bytes = std::string("bytes of ") + name + std::string(1, '\0') + "\xff";
        WriteFile(root / name, bytes);
        const TestAnswer a = Request(Port(), "GET", std::string("/") + name);
        EXPECT_EQ(a.Status, 200) << name;
        EXPECT_EQ(a.ContentType, type) << name;
        EXPECT_EQ(a.Disposition, "inline") << name;
        EXPECT_EQ(a.CacheControl, "no-cache") << name;
        EXPECT_EQ(a.Body, bytes) << name;
        // The header must agree with MimeTypeOf. Extensions match without regard to case (A.HTML),
        // and an unknown extension or none gives application/octet-stream.
        EXPECT_EQ(MimeTypeOf(name), type);
    }
}

TEST_F(ManualServerTest, FoldersServeTheirFrontPageAndQueriesAndFragmentsAreIgnored)
{
    const std::pair<const char*, const char*> pages[] = {
        {"/", "<h1>Front page</h1>"},
        {"/index.html?x=1#top", "<h1>Front page</h1>"},
        {"/?page=2", "<h1>Front page</h1>"},
        {"/sub", "<h1>Sub page</h1>"},
        {"/sub/", "<h1>Sub page</h1>"},
        {"/sub/index.html#part", "<h1>Sub page</h1>"},
        {"/./sub/../index.html", "<h1>Front page</h1>"},
    };
    // Query strings and fragments are dropped. A folder, with or without a trailing slash, gives
    // its index.html, and dot segments that stay inside root are resolved.
    for (const auto& [path, body] : pages) {
        const TestAnswer a = Request(Port(), "GET", path);
        EXPECT_EQ(a.Status, 200) << path;
        EXPECT_EQ(a.Body, body) << path;
    }
    // A folder without a front page of its own, and a missing file.
    for (const char* path : {"/missing.html", "/sub/missing/", "/SUB/index.html"}) {
        // Paths match with case (/SUB fails), and a missing folder gets the same plain-text 404 as
        // a missing file.
        const TestAnswer a = Request(Port(), "GET", path);
        EXPECT_EQ(a.Status, 404) << path;
        EXPECT_EQ(a.Body, "Not found") << path;
        EXPECT_EQ(a.ContentType, "text/plain; charset=utf-8") << path;
    }
}

TEST_F(ManualServerTest, NoRequestReachesAFileOutsideTheFolder)
{
    const std::string secret = (dir / "secret.txt").string();
    // The ways out tried are raw and percent-encoded dot segments in either case, double encoding
    // (%252e), raw and encoded backslashes, NUL bytes, and the absolute path of the secret. The
    // links made in SetUp are tried too, including a folder whose front page is a link.
    const std::string attempts[] = {
        "/../secret.txt",
        "/sub/../../secret.txt",
        "/%2e%2e/secret.txt",
        "/%2E%2E%2Fsecret.txt",
        "/sub/%2e%2e%2f%2e%2e%2fsecret.txt",
        "/%252e%252e/secret.txt",
        "/..%5csecret.txt",
        "/sub%5c..%5c..%5csecret.txt",
        "/..\\secret.txt",
        "/link.txt",
        "/outside/secret.txt",
        "/empty/",
        "/index.html%00.png",
        "/%00",
        "//" + secret,
        "/" + secret,
        "/%2f" + secret.substr(1),
    };
    for (const std::string& path : attempts) {
        const TestAnswer a = Request(Port(), "GET", path);
        EXPECT_NE(a.Body, "secret") << path;
        EXPECT_TRUE(a.Status == 404 || a.Status == 400) << path << " gave " << a.Status;
    }
    // A link leading out of root is answered as missing, not as a bad request.
    EXPECT_EQ(Request(Port(), "GET", "/link.txt").Status, 404);
}

TEST_F(ManualServerTest, OnlyGetAndHeadAreAnswered)
{
    for (const char* method : {"POST", "PUT", "DELETE"}) {
        const TestAnswer a = Request(Port(), method, "/index.html");
        EXPECT_EQ(a.Status, 405) << method;
        EXPECT_EQ(a.Body, "Method not allowed") << method;
        EXPECT_EQ(a.ContentType, "text/plain; charset=utf-8") << method;
    }
    // HEAD gives the headers of GET, with the Content-Length of the 19-byte front page, and an
    // empty body.
    const TestAnswer head = Request(Port(), "HEAD", "/index.html");
    EXPECT_EQ(head.Status, 200);
    EXPECT_EQ(head.ContentType, "text/html; charset=utf-8");
    EXPECT_EQ(head.Disposition, "inline");
    EXPECT_EQ(head.ContentLength, std::to_string(std::string("<h1>Front page</h1>").size()));
    EXPECT_EQ(head.Body, "");
}

TEST_F(ManualServerTest, StartKeepsTheServerForTheSameFolderAndMovesForAnother)
{
    const uint16_t port = server.Port();
    // The same folder written with a trailing slash or through sub/.. counts as unchanged, so the
    // server keeps its port.
    EXPECT_TRUE(server.Start(root.string() + "/"));
    EXPECT_TRUE(server.Start((root / "sub" / "..").string()));
    EXPECT_EQ(server.Port(), port);

    // Another folder moves the server, and Root is then reported with a trailing slash.
    EXPECT_TRUE(server.Start((root / "sub").string()));
    EXPECT_EQ(server.Root(), (root / "sub").string() + "/");
    EXPECT_EQ(Request(server.Port(), "GET", "/").Body, "<h1>Sub page</h1>");

    // A folder without a front page is refused and leaves the server stopped.
    EXPECT_FALSE(server.Start((root / "empty").string() + "/none"));
    // After a refused Start, nothing answers on the old port, and Request reports status 0.
    EXPECT_FALSE(server.Running());
    EXPECT_EQ(server.Root(), "");
    EXPECT_EQ(server.URL("index.html"), "");
    EXPECT_EQ(Request(port, "GET", "/").Status, 0);
}

TEST_F(ManualServerTest, SlowClientsDoNotKeepOthersWaiting)
{
    // 50 connections that send their request a header line at a time, slowly.
    std::atomic<bool> stop{false};
    std::vector<std::thread> slow;
    for (int i = 0; i < 50; ++i)
        slow.emplace_back([&] {
            const int s = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // Port() returns an int, and the cast brings it back to the 16-bit value htons takes.
            address.sin_port = htons(static_cast<uint16_t>(Port()));
            // MSG_NOSIGNAL stops a send on a connection the server has closed from raising SIGPIPE
            // in the test process.
            if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                ::send(s, "GET /index.html HTTP/1.1\r\n", 26, MSG_NOSIGNAL);
                for (int line = 0; line < 40 && !stop; ++line) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    ::send(s, "X-Slow: 1\r\n", 11, MSG_NOSIGNAL);
                }
            }
            ::close(s);
        });
    // The 300 ms wait lets the slow connections open first. The test's own request must then be
    // answered within 2 s, long before the slow ones finish.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Request(Port(), "GET", "/index.html").Body, "<h1>Front page</h1>");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Setting stop ends each sender's loop after its current 100 ms sleep, so the joins do not
    // wait out the full 4 s.
    stop = true;
    for (std::thread& t : slow)
        t.join();
}

TEST_F(ManualServerTest, AddressesOfPages)
{
    // An empty path, index.html and /index.html all name the front page on the loopback address.
    const std::string front = "http://127.0.0.1:" + std::to_string(server.Port()) + "/index.html";
    EXPECT_EQ(server.URL(""), front);
    EXPECT_EQ(server.URL("index.html"), front);
    EXPECT_EQ(server.URL("/index.html"), front);
    EXPECT_EQ(server.URL("sub/index.html"), "http://127.0.0.1:" + std::to_string(server.Port()) + "/sub/index.html");
}

TEST(ManualServerGlobal, StartsOnceAndGivesAddresses)
{
    TempDir dir;
    WriteFile(dir / "index.html", "front");
    // A folder that does not exist is refused and leaves the global server stopped, with no
    // address.
    EXPECT_FALSE(StartManualServer((dir / "nothing").string()));
    EXPECT_FALSE(ManualServerRunning());
    EXPECT_EQ(ManualServerURL(""), "");
    ASSERT_TRUE(StartManualServer(dir.path().string()));
    EXPECT_TRUE(ManualServerRunning());
    const std::string url = ManualServerURL("");
    ASSERT_TRUE(url.starts_with("http://127.0.0.1:"));
    const int port = std::stoi(url.substr(17));
    EXPECT_EQ(Request(port, "GET", "/index.html").Body, "front");
}

}  // namespace

}  // namespace orvessa
