#pragma once
#include "base/errors.h"
#include "base/program_version.h"

#include <functional>
#include <string>
#include <vector>

namespace orvessa {

// A failed update check: no answer from the server, an address that is neither HTTPS nor on this
// machine, a version number too large to read.
class UpdateError : public Error {
public:
    using Error::Error;
};

// The Debian architecture this program's packages are built for.
std::string PackageArchitecture();

// What the check looks for. The server publishes a folder page at BaseURL/Product/SubDir/ that
// links the setups and the release notes. A setup is this program's Debian package of this
// architecture, named <product>_<version>_<architecture>.deb (orvessa_1.6_amd64.deb); the release
// notes are a file whose name holds <product>_Notes (orvessa_Notes.txt).
struct UpdateRequest {
    std::string BaseURL;  // scheme and host, no trailing "/"
    std::string Product = "orvessa";
    std::string SubDir = "bin";  // may be empty
    std::string CurrentVersion = ProgramVersion();
    std::string Architecture = PackageArchitecture();
};

// The newest setup above the running version, if any, and its release notes.
struct UpdateOffer {
    std::string DownloadURL;  // empty when there is nothing newer
    std::string NewFile;      // the setup's file name as its link writes it
    std::string NotesURL;     // empty when no release notes were found
    std::string ReleaseNotes;
    int VersionFormatErrors = 0;  // candidates whose version could not be compared with the running one
    bool NotesPending = false;    // the release notes are still to be fetched from NotesURL

    bool Available() const { return !DownloadURL.empty(); }
};

// The answer to a GET: the status and the body as sent.
struct HttpAnswer {
    int Status = 0;
    std::string Body;
};
// Fetches an address; raises UpdateError when no answer comes.
using HttpGet = std::function<HttpAnswer(const std::string& url)>;

// BaseURL/Product/SubDir/, or BaseURL/Product/ without a sub-folder; always ending in "/".
std::string FolderAddress(const UpdateRequest& request);

// The version of a setup the tag links ("1.6" of orvessa_1.6_amd64.deb, letter case ignored);
// empty when the tag links none.
std::string SetupVersion(const std::string& tag, const UpdateRequest& request);

// The tags of a folder page that link a setup or the release notes, in page order.
std::vector<std::string> CollectUpdateLinks(const std::string& page, const UpdateRequest& request);

// The newest setup above the running version among the collected tags (the first in page order
// among equals): its file name is the tag's first double-quoted value. A newer tag without such a
// value, or whose value is not a plain file name, offers nothing but still raises the version that
// later tags must beat. No release notes yet.
UpdateOffer ChooseSetup(const std::vector<std::string>& links, const UpdateRequest& request);

// The most an answer of the update server may hold: its folder page and release notes are a few
// kilobytes.
inline constexpr size_t kMostUpdateBytes = 4u << 20;

// Release notes as text to show: line ends and tabs kept, every other control character (terminal
// escape sequences, a lone CR) left out.
std::string ReleaseNotesText(const std::string& text);

// The offer of a folder page: the choice of ChooseSetup and, with a setup, its release notes: the
// last notes link gives them, from NotesURL (NotesPending) or, when it has no double-quoted name,
// "No Release Notes".
UpdateOffer OfferOfPage(const std::string& page, const UpdateRequest& request);

// The whole check: the folder page, the choice, the release notes of the last notes link ("No
// Release Notes" when they cannot be fetched). An empty page offers nothing. Raises UpdateError when
// the address may not be used (neither HTTPS nor loopback), when the server does not answer or
// answers the folder page with an error status.
UpdateOffer CheckForUpdates(const UpdateRequest& request, const HttpGet& get);

// "New version <file> is available\r\nWould you like to install it?"
std::string UpdateQuestion(const UpdateOffer& offer);

}  // namespace orvessa
