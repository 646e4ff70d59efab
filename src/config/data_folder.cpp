#include "config/data_folder.h"

#include "config/ini_file.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace orvessa {

namespace {

// The user's documents folder: the desktop's documents folder when the session names one, else
// ~/Documents when it exists, else the home folder itself.
std::string DefaultDataDir()
{
    if (const char* docs = std::getenv("XDG_DOCUMENTS_DIR"); docs && *docs)
        return docs;
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h)
        home = h;
    else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        home = pw->pw_dir;
    std::error_code ec;
    const std::filesystem::path documents = std::filesystem::path(home) / "Documents";
    if (!home.empty() && std::filesystem::is_directory(documents, ec))
        return documents.string();
    return home;
}

}  // namespace

std::string GetDataDir(const IniFile* ini)
{
    return ini ? ini->ReadString("Main", "DataDir", DefaultDataDir()) : DefaultDataDir();
}

void SetDataDir(IniFile* ini, const std::string& path)
{
    if (path.empty())
        return;
    std::error_code ec;
    const std::string folder =
        std::filesystem::is_directory(path, ec) ? path : std::filesystem::path(path).parent_path().string();
    if (!folder.empty() && ini)
        ini->WriteString("Main", "DataDir", folder);
}

}  // namespace orvessa
