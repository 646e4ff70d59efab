/*
 * Runs an httplib server on a loopback port the system picks, in its own thread, and answers every
 * GET from a map of paths to bodies and content types. Put fills that map under the same mutex the
 * handler takes, so tests can change the files while the server runs. The constructor binds,
 * starts the thread and waits for the listening loop, which the destructor then stops and joins.
 * Request is the client side: it sends one request with five-second time-outs and copies the
 * status, body and a few headers into a TestAnswer.
 */
#include "support/test_web_server.h"

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace orvessa {

struct TestWebServer::State {
    httplib::Server Server;
    std::thread Thread;
    int Port = 0;
    std::mutex Lock;
    // Path to (body, content type). The handler thread reads it and Put writes it, both under
    // Lock.
    std::map<std::string, std::pair<std::string, std::string>> Files;
};

TestWebServer::TestWebServer() : state_(std::make_unique<State>())
{
    // Idle keep-alive connections are closed after one second.
    state_->Server.set_keep_alive_timeout(1);
    // The pattern .* matches every path, so the lookup goes by the exact request path: "/a" and
    // "/a/" are different keys.
    state_->Server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        const std::lock_guard<std::mutex> lock(state_->Lock);
        const auto file = state_->Files.find(request.path);
        if (file == state_->Files.end()) {
            response.status = 404;
            response.set_content("Not found", "text/plain");
        } else {
            response.set_content(file->second.first, file->second.second);
        }
    });
    state_->Port = state_->Server.bind_to_any_port("127.0.0.1");
    // The thread captures this, so it must end before State is freed; the destructor joins it
    // first.
    state_->Thread = std::thread([this] { state_->Server.listen_after_bind(); });
    // A stop before the listening loop runs would be missed.
    while (!state_->Server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestWebServer::~TestWebServer()
{
    state_->Server.stop();
    state_->Thread.join();
}

void TestWebServer::Put(const std::string& path, const std::string& body, const std::string& type)
{
    const std::lock_guard<std::mutex> lock(state_->Lock);
    state_->Files[path] = {body, type};
}

std::string TestWebServer::Base() const
{
    return "http://127.0.0.1:" + std::to_string(state_->Port);
}

TestAnswer Request(int port, const std::string& method, const std::string& path)
{
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    client.set_write_timeout(5);
    // The path goes out as written, escapes and all.
    client.set_url_encode(false);
    // Any method other than GET, HEAD, POST and PUT is sent as DELETE. POST and PUT carry small
    // fixed bodies.
    httplib::Result result = method == "GET"    ? client.Get(path)
                             : method == "HEAD" ? client.Head(path)
                             : method == "POST" ? client.Post(path, "x=1", "application/x-www-form-urlencoded")
                             : method == "PUT"  ? client.Put(path, "x", "text/plain")
                                                : client.Delete(path);
    TestAnswer answer;
    // With no connection or a time-out, Status stays 0 and every text field stays empty.
    if (!result)
        return answer;
    answer.Status = result->status;
    answer.Body = result->body;
    // A header the answer lacks comes back as an empty string.
    answer.ContentType = result->get_header_value("Content-Type");
    answer.Disposition = result->get_header_value("Content-Disposition");
    answer.CacheControl = result->get_header_value("Cache-Control");
    answer.ContentLength = result->get_header_value("Content-Length");
    return answer;
}

}  // namespace orvessa
