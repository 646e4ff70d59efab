#include "update/update_check.h"

#include "update/html_tags.h"
#include "update/http_fetch.h"
#include "update/versions.h"

#include <algorithm>
#include <cctype>

namespace orvessa {

namespace {

// The longest version a setup's name may carry ("1.5.12" has 6 characters): a longer one is no
// setup of ours.
constexpr size_t kLongestVersion = 40;

std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

std::string Trim(const std::string& s)
{
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A character that may continue a file name after ".deb": then it is not the end of one.
bool ContinuesName(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-';
}

bool IsNotesLink(const std::string& tag, const UpdateRequest& request)
{
    return Upper(tag).find(Upper(request.Product + "_Notes")) != std::string::npos;
}

// The text between the tag's first and second double quote: the value of its first quoted
// attribute. Nothing when the tag holds fewer than two quotes.
bool FirstQuoted(const std::string& tag, std::string& value)
{
    const size_t open = tag.find('"');
    const size_t close = open == std::string::npos ? open : tag.find('"', open + 1);
    if (close == std::string::npos)
        return false;
    value = tag.substr(open + 1, close - open - 1);
    return true;
}

// A name that stays in the folder it is saved to and the folder address it is appended to: letters,
// digits and . _ + ~ - only (a tag missing a quote would otherwise offer "x.deb><a href=").
bool PlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.size() <= 255 &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) {
               return std::isalnum(c) || c == '.' || c == '_' || c == '+' || c == '~' || c == '-';
           });
}

}  // namespace

std::string PackageArchitecture()
{
    return ORVESSA_PACKAGE_ARCH;
}

std::string FolderAddress(const UpdateRequest& request)
{
    std::string folder = request.BaseURL + "/" + request.Product + "/";
    if (!request.SubDir.empty())
        folder += request.SubDir + "/";
    return folder;
}

std::string SetupVersion(const std::string& tag, const UpdateRequest& request)
{
    // <product>_<digits>(.<digits>)*_<architecture>.deb, letters in any case, not followed by
    // more of a name; scanned by hand, so that no input can run a matcher out of stack or time.
    const std::string text = Upper(tag);
    const std::string prefix = Upper(request.Product) + "_";
    std::string suffix(1, '_');  // built up: GCC 12 warns falsely on "_" + text
    suffix += Upper(request.Architecture);
    suffix += ".DEB";
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
        const size_t start = at + prefix.size();
        size_t p = start;
        if (p >= text.size() || !IsDigit(text[p]))
            continue;
        while (p < text.size() && IsDigit(text[p]))
            ++p;
        while (p + 1 < text.size() && text[p] == '.' && IsDigit(text[p + 1])) {
            ++p;
            while (p < text.size() && IsDigit(text[p]))
                ++p;
        }
        if (text.compare(p, suffix.size(), suffix) != 0)
            continue;
        const size_t end = p + suffix.size();
        if (end < text.size() && ContinuesName(text[end]))
            continue;
        if (p - start > kLongestVersion)
            continue;
        return tag.substr(start, p - start);
    }
    return "";
}

std::vector<std::string> CollectUpdateLinks(const std::string& page, const UpdateRequest& request)
{
    std::vector<std::string> links;
    for (const std::string& tag : ScanTags(page))
        if (IsNotesLink(tag, request) || !SetupVersion(tag, request).empty())
            links.push_back(tag);
    return links;
}

UpdateOffer ChooseSetup(const std::vector<std::string>& links, const UpdateRequest& request)
{
    const std::string folder = FolderAddress(request);
    UpdateOffer offer;
    std::string best = Trim(request.CurrentVersion);
    for (const std::string& tag : links) {
        const std::string version = SetupVersion(tag, request);
        if (version.empty())
            continue;
        const int h = CompareVersions(version, best);
        if (h > 0) {
            best = version;
            std::string name;
            if (FirstQuoted(tag, name) && PlainFileName(name)) {
                offer.NewFile = name;
                offer.DownloadURL = folder + name;
            } else {
                offer.DownloadURL.clear();
            }
        } else if (h == -2) {
            ++offer.VersionFormatErrors;
        }
    }
    return offer;
}

std::string ReleaseNotesText(const std::string& text)
{
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                shown += '\r';
        } else if (c == '\n' || c == '\t' || (c >= 0x20 && c != 0x7f)) {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

UpdateOffer OfferOfPage(const std::string& page, const UpdateRequest& request)
{
    const std::vector<std::string> links = CollectUpdateLinks(page, request);
    UpdateOffer offer = ChooseSetup(links, request);
    if (!offer.Available())
        return offer;
    for (const std::string& tag : links) {
        if (Upper(tag).find("_NOTES.TXT") == std::string::npos)
            continue;
        std::string name;
        offer.NotesPending = FirstQuoted(tag, name) && PlainFileName(name);
        if (offer.NotesPending)
            offer.NotesURL = FolderAddress(request) + name;
        else
            offer.ReleaseNotes = "No Release Notes";
    }
    return offer;
}

UpdateOffer CheckForUpdates(const UpdateRequest& request, const HttpGet& get)
{
    const std::string folder = FolderAddress(request);
    if (!UpdateAddressAllowed(folder))
        throw UpdateError("The update server must be an HTTPS address: " + request.BaseURL);
    const HttpAnswer page = get(folder);
    if (page.Status < 200 || page.Status > 299)
        throw UpdateError("The update server answered " + std::to_string(page.Status) + " for " + folder);
    UpdateOffer offer = OfferOfPage(page.Body, request);
    if (offer.NotesPending) {
        // An error page is the notes' text; no answer at all means none.
        try {
            offer.ReleaseNotes = ReleaseNotesText(get(offer.NotesURL).Body);
        } catch (const std::exception&) {
            offer.ReleaseNotes = "No Release Notes";
        }
        offer.NotesPending = false;
    }
    return offer;
}

std::string UpdateQuestion(const UpdateOffer& offer)
{
    return "New version " + offer.NewFile + " is available\r\nWould you like to install it?";
}

}  // namespace orvessa
