#include "manual/manual_server.h"

#include "manual/content_type.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

namespace orvessa {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPlainText = "text/plain; charset=utf-8";
// Workers of the server: mostly idle, a few kilobytes each until they serve.
constexpr size_t kWorkers = 96;

// Whether path lies in folder or is folder itself, compared component by component.
bool Inside(const fs::path& path, const fs::path& folder)
{
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p)
        if (p == path.end() || *p != *f)
            return false;
    return true;
}

bool ReadWhole(const std::string& file, std::string& bytes)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    bytes = std::move(text).str();
    return !in.bad();
}

bool SameMethod(const std::string& method, const char* word)
{
    return std::equal(method.begin(), method.end(), word, word + std::char_traits<char>::length(word),
                      [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

struct ManualServer::Listener {
    httplib::Server Server;
    std::thread Thread;
    std::atomic<bool> Ended{false};

    // A stop asked for before the listening loop runs would be missed; wait for the loop first.
    void WaitUntilListening() const
    {
        while (!Ended && !Server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

ManualServer::ManualServer() = default;

ManualServer::~ManualServer()
{
    Stop();
}

bool ManualServer::Start(const std::string& rootDir)
{
    std::string root = rootDir;
    if (!root.empty() && root.back() != '/')
        root += '/';
    std::error_code error;
    const fs::path real = root.empty() ? fs::path() : fs::canonical(root, error);
    if (Running() && !root.empty() && !error && real.string() == realRoot_)
        return true;
    Stop();
    if (root.empty() || error || !fs::is_regular_file(real / "index.html", error))
        return false;

    root_ = root;
    realRoot_ = real.string();
    try {
        listener_ = std::make_unique<Listener>();
        httplib::Server& server = listener_->Server;
        // A browser's idle connection holds a worker; a short keep-alive lets Stop end it quickly.
        server.set_keep_alive_timeout(1);
        // A connection that sends its request slowly holds a worker too: a short read time-out and
        // workers enough that a few dozen such connections leave the others served.
        server.set_read_timeout(2, 0);
        server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
        server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
            if (!SameMethod(request.method, "GET") && !SameMethod(request.method, "HEAD")) {
                response.status = 405;
                response.set_content("Method not allowed", kPlainText);
                return httplib::Server::HandlerResponse::Handled;
            }
            std::string bytes;
            const std::optional<std::string> file = ResolvePath(request.path);
            if (!file || !ReadWhole(*file, bytes)) {
                response.status = 404;
                response.set_content("Not found", kPlainText);
                return httplib::Server::HandlerResponse::Handled;
            }
            response.status = 200;
            response.set_header("Content-Disposition", "inline");
            response.set_header("Cache-Control", "no-cache");
            response.set_content(std::move(bytes), MimeTypeOf(*file));
            return httplib::Server::HandlerResponse::Handled;
        });
        const int port = server.bind_to_any_port("127.0.0.1");
        if (port <= 0 || port > 65535) {
            Stop();
            return false;
        }
        Listener& l = *listener_;
        l.Thread = std::thread([&l] {
            l.Server.listen_after_bind();
            l.Ended = true;
        });
        l.WaitUntilListening();
        port_ = static_cast<uint16_t>(port);
    } catch (const std::exception&) {
        Stop();
        return false;
    }
    return true;
}

void ManualServer::Stop()
{
    if (listener_) {
        try {
            listener_->WaitUntilListening();
            listener_->Server.stop();
            if (listener_->Thread.joinable())
                listener_->Thread.join();
        } catch (const std::exception&) {
            // The listener is released all the same.
        }
        listener_.reset();
    }
    port_ = 0;
    root_.clear();
    realRoot_.clear();
}

std::string ManualServer::URL(const std::string& page) const
{
    if (!Running())
        return {};
    std::string name = page.empty() ? "index.html" : page;
    if (name.starts_with('/'))
        name.erase(0, 1);
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + name;
}

std::optional<std::string> ManualServer::ResolvePath(const std::string& path) const
{
    if (realRoot_.empty() || path.find('\0') != std::string::npos)
        return std::nullopt;
    std::string s = path;
    if (s.starts_with('/'))
        s.erase(0, 1);
    s = s.substr(0, s.find('?'));
    s = s.substr(0, s.find('#'));
    if (s.empty())
        s = "index.html";
    std::replace(s.begin(), s.end(), '\\', '/');
    // An absolute remainder ("//etc/passwd") would replace the root when appended.
    while (s.starts_with('/'))
        s.erase(0, 1);

    const fs::path base(realRoot_);
    std::error_code error;
    // Resolves the symbolic links of the part that exists and the "." and ".." segments.
    fs::path full = fs::weakly_canonical(base / s, error);
    if (error || !Inside(full, base))
        return std::nullopt;
    if (fs::is_directory(full, error)) {
        full = fs::weakly_canonical(full / "index.html", error);
        if (error || !Inside(full, base))
            return std::nullopt;
    }
    if (!fs::is_regular_file(full, error))
        return std::nullopt;
    return full.string();
}

namespace {

ManualServer& TheManualServer()
{
    static ManualServer server;
    return server;
}

}  // namespace

bool StartManualServer(const std::string& rootDir)
{
    return TheManualServer().Start(rootDir);
}

bool ManualServerRunning()
{
    return TheManualServer().Running();
}

std::string ManualServerURL(const std::string& page)
{
    return TheManualServer().URL(page);
}

}  // namespace orvessa
