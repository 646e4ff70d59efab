#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orvessa {

// Serves one folder of static web pages (the user manual) over HTTP on 127.0.0.1, on a port the
// system picks. It answers GET and HEAD for files inside the folder ("inline", "no-cache", the
// content type of the file's extension), 404 "Not found" for anything else there, and 405 "Method
// not allowed" to every other method. Requests are served on the server's own threads; they read
// only the root, which is set before listening starts and cleared after it has stopped.
class ManualServer {
public:
    ManualServer();
    ~ManualServer();
    ManualServer(const ManualServer&) = delete;
    ManualServer& operator=(const ManualServer&) = delete;

    // Serves rootDir; true when listening. The same folder again keeps the server and its port;
    // another folder stops the old server first. A folder without "index.html" is refused.
    bool Start(const std::string& rootDir);
    // Stops listening and waits for the connections to end; safe when stopped.
    void Stop();

    bool Running() const { return port_ != 0; }
    uint16_t Port() const { return port_; }
    // The folder served, ending in a separator; empty when stopped.
    const std::string& Root() const { return root_; }
    // "http://127.0.0.1:<port>/<page>"; an empty page is "index.html", one leading "/" is dropped.
    // Empty when stopped.
    std::string URL(const std::string& page) const;

    // The file a request path names inside the root: query and fragment cut off, percent-escapes
    // already decoded, "/" and "\" both separators, a folder meaning its "index.html". Nothing for a
    // path that leaves the root (".." segments, symbolic links pointing out of it), holds a NUL byte,
    // or names no file.
    std::optional<std::string> ResolvePath(const std::string& path) const;

private:
    struct Listener;
    std::unique_ptr<Listener> listener_;
    std::string root_;      // as given, with a trailing separator
    std::string realRoot_;  // its canonical form, against which every answer is checked
    uint16_t port_ = 0;
};

// The process-wide manual server, made on first use and stopped at exit.
bool StartManualServer(const std::string& rootDir);
bool ManualServerRunning();
std::string ManualServerURL(const std::string& page);

}  // namespace orvessa
