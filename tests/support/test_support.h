#pragma once
#include "base/message_sink.h"
#include "base/number_format.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvessa {

// Folder of the shared material beside the checkout (line tables, real instrument files).
std::filesystem::path SharedDir();
// A real SIF file of the shared test data, by name.
std::string SharedSifFile(const std::string& name);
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

// Sets or removes an environment variable for the lifetime of the object, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Set(const std::optional<std::string>& value);
    const char* name_;
    std::optional<std::string> old_;
};

// Sets the user's number format for one test and restores the previous one.
class UserFormatGuard {
public:
    explicit UserFormatGuard(char decimalSeparator, char thousandSeparator = ',') : saved_(UserNumberFormat())
    {
        UserNumberFormat() = NumberFormat{decimalSeparator, thousandSeparator};
    }
    ~UserFormatGuard() { UserNumberFormat() = saved_; }
    UserFormatGuard(const UserFormatGuard&) = delete;
    UserFormatGuard& operator=(const UserFormatGuard&) = delete;

private:
    NumberFormat saved_;
};

// Keeps every message handed to its sink.
struct MessageCollector {
    std::vector<std::string> messages;
    MessageSink Sink()
    {
        return [this](const std::string& m) { messages.push_back(m); };
    }
};

}  // namespace orvessa
