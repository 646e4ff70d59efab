/*
 * Small file-name helpers over std::filesystem.
 */
#include "base/file_names.h"

#include <filesystem>
#include <system_error>

namespace orvessa {

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool HasExtension(const std::string& fileName, const std::string& extension)
{
    // extension() includes the dot and compares ASCII letters case-blind, so "a.CSV" matches
    // ".csv". A name without an extension gives an empty string.
    return LowerAscii(std::filesystem::path(fileName).extension().string()) == LowerAscii(extension);
}

std::string NameWithoutFolder(const std::string& fileName)
{
    return std::filesystem::path(fileName).filename().string();
}

bool IsRegularFile(const std::string& fileName)
{
    std::error_code ec;
    // The error_code overload turns errors into false instead of an exception.
    return !fileName.empty() && std::filesystem::is_regular_file(fileName, ec);
}

std::string ProgramModulePath(const std::string& exePath, const std::string& moduleName)
{
    const std::filesystem::path folder = std::filesystem::path(exePath).parent_path();
    const std::filesystem::path beside = folder / moduleName;
    const std::filesystem::path installed = folder / ".." / "lib" / "orvessa" / moduleName;
    std::error_code ec;
    // The installed path is used only when nothing is beside the program and the installed module
    // exists.
    if (!std::filesystem::exists(beside, ec) && std::filesystem::exists(installed, ec))
        return installed.lexically_normal().string();
    return beside.string();
}

}  // namespace orvessa
