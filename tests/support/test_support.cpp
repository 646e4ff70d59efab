/*
 * Filesystem and environment helpers for tests. The shared and build folders come from
 * compile-time macros. TempDir creates a uniquely named folder and removes it with its contents on
 * destruction. WriteFile and ReadFile move raw bytes with no line-end translation. ScopedEnv sets
 * or unsets a variable and restores the earlier value or absence when it is destroyed.
 */
#include "support/test_support.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace orvessa {

std::filesystem::path SharedDir()
{
    return ORVESSA_SHARED_DIR;
}

std::string SharedSifFile(const std::string& name)
{
    return (SharedDir() / "testdata" / "sif" / name).string();
}

std::filesystem::path BinDir()
{
    return ORVESSA_BIN_DIR;
}

TempDir::TempDir()
{
    static std::atomic<int> counter{0};
    std::random_device rd;
    // Process id, a per-process counter and a random number together keep folders apart across
    // parallel test processes and across several TempDirs in one process.
    path_ = std::filesystem::temp_directory_path() / ("orvessa-test-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(counter++) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes)
{
    // trunc replaces any earlier content of the file.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

ScopedEnv::ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name)
{
    // getenv returns null for an unset variable, which leaves `old_` empty so the destructor
    // unsets it again.
    if (const char* old = std::getenv(name))
        old_ = old;
    Set(value);
}

ScopedEnv::~ScopedEnv()
{
    Set(old_);
}

void ScopedEnv::Set(const std::optional<std::string>& value)
{
    // The last argument 1 makes setenv overwrite an existing value.
    if (value)
        ::setenv(name_, value->c_str(), 1);
    else
        ::unsetenv(name_);
}

}  // namespace orvessa
