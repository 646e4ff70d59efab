// File-name helpers of the spectrometer pair, the remembered data folder and field trimming.
#include "core/spectrum_files.h"

#include "config/ini_file.h"
#include "config/settings_file.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <string_view>
#include <unistd.h>

namespace {

constexpr std::string_view kBlueKey = "spectrometer_1";
constexpr std::string_view kRedKey = "spectrometer_2";

// ASCII lower case; the keys are ASCII, so positions in the result are positions in the name.
std::string LowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Every occurrence of key (any letter case) replaced by replacement.
std::string ReplaceAllIgnoreCase(const std::string& name, std::string_view key, std::string_view replacement)
{
    const std::string lower = LowerAscii(name);
    std::string out;
    out.reserve(name.size());
    size_t start = 0;
    for (size_t pos = lower.find(key); pos != std::string::npos; pos = lower.find(key, start)) {
        out.append(name, start, pos - start);
        out.append(replacement);
        start = pos + key.size();
    }
    out.append(name, start, std::string::npos);
    return out;
}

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

bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

bool IsSingleFile(const std::string& name)
{
    const std::string lower = LowerAscii(name);
    return lower.find(kBlueKey) == std::string::npos && lower.find(kRedKey) == std::string::npos;
}

std::string PartnerFileName(const std::string& name)
{
    const std::string lower = LowerAscii(name);
    if (lower.find(kBlueKey) != std::string::npos)
        return ReplaceAllIgnoreCase(name, kBlueKey, kRedKey);
    if (lower.find(kRedKey) != std::string::npos)
        return ReplaceAllIgnoreCase(name, kRedKey, kBlueKey);
    return {};
}

std::string GetDataDir()
{
    const IniFile* ini = SettingsFile();
    return ini ? ini->ReadString("Main", "DataDir", DefaultDataDir()) : DefaultDataDir();
}

void SetDataDir(const std::string& path)
{
    if (path.empty())
        return;
    std::error_code ec;
    const std::string folder = std::filesystem::is_directory(path, ec)
                                   ? path
                                   : std::filesystem::path(path).parent_path().string();
    IniFile* ini = SettingsFile();
    if (!folder.empty() && ini)
        ini->WriteString("Main", "DataDir", folder);
}

std::string_view TrimField(std::string_view field)
{
    while (!field.empty() && IsBlank(field.back()))
        field.remove_suffix(1);
    while (!field.empty() && IsBlank(field.front()))
        field.remove_prefix(1);
    return field;
}

void TrimAll(std::vector<std::string>& fields)
{
    for (std::string& f : fields)
        f = std::string(TrimField(f));
}
