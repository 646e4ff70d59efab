// libFuzzer target for what an update server sends: the input is a folder page and release notes
// split at the first NUL byte. Whatever the page holds, a setup offered is a plain file name inside
// the folder, the notes link too, and the notes shown hold no control character but line ends (LF, CR LF)
// and tabs; the server's address texts are parsed without a crash.
#include "update/http_fetch.h"
#include "update/update_check.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool Plain(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '+' || c == '~' || c == '-'))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t nul = input.find('\0');
    const std::string page = input.substr(0, nul);
    const std::string notes = nul == std::string::npos ? std::string() : input.substr(nul + 1);

    orvessa::UpdateRequest request;
    request.BaseURL = "https://updates.invalid";
    request.CurrentVersion = "1.0";
    request.Architecture = "amd64";
    const std::string folder = orvessa::FolderAddress(request);
    try {
        const orvessa::UpdateOffer offer = orvessa::OfferOfPage(page, request);
        if (offer.Available() && (!Plain(offer.NewFile) || offer.DownloadURL != folder + offer.NewFile))
            std::abort();
        if (!offer.NotesURL.empty() &&
            (offer.NotesURL.rfind(folder, 0) != 0 || !Plain(offer.NotesURL.substr(folder.size()))))
            std::abort();
    } catch (const orvessa::UpdateError&) {
    }
    const std::string shown = orvessa::ReleaseNotesText(notes);
    for (size_t i = 0; i < shown.size(); ++i) {
        const char c = shown[i];
        const bool lineEnd = c == '\n' || (c == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n');
        if ((static_cast<unsigned char>(c) < ' ' && !lineEnd && c != '\t') || c == '\x7f')
            std::abort();
    }
    try {
        orvessa::ParseWebAddress(page);
        orvessa::UpdateAddressAllowed(notes);
    } catch (const orvessa::UpdateError&) {
    }
    return 0;
}
