#pragma once
#include <filesystem>
#include <string>
#include <vector>

// Folder of the shared material beside the checkout (line tables, real instrument files).
std::filesystem::path SharedDir();
// Folder of the built programs (the line files are in its "elements" folder).
std::filesystem::path BinDir();

// A fresh empty folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Writes bytes to a file (text as given, no line-end translation).
void WriteFile(const std::filesystem::path& file, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& file);

// Collects every message shown while alive.
class MessageCollector {
public:
    MessageCollector();
    ~MessageCollector();
    std::vector<std::string> messages;

private:
    struct Impl;
    Impl* impl_;
};
