#include "support/test_support.h"

#include "base/messages.h"

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

std::filesystem::path SharedDir()
{
    return ORVESSA_SHARED_DIR;
}

std::filesystem::path BinDir()
{
    return ORVESSA_BIN_DIR;
}

TempDir::TempDir()
{
    static std::atomic<int> counter{0};
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("orvessa-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
             std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes)
{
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

struct MessageCollector::Impl {
    explicit Impl(std::vector<std::string>& out)
        : capture([&out](const std::string& m) { out.push_back(m); })
    {
    }
    ScopedMessageCapture capture;
};

MessageCollector::MessageCollector() : impl_(new Impl(messages)) {}

MessageCollector::~MessageCollector()
{
    delete impl_;
}
