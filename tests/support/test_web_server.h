#pragma once
#include <memory>
#include <string>

namespace orvessa {

// A small web server of the tests on 127.0.0.1 at a port the system picks: answers GET with the
// bodies put into it and 404 "Not found" otherwise. Stopped with the object.
class TestWebServer {
public:
    TestWebServer();
    ~TestWebServer();
    TestWebServer(const TestWebServer&) = delete;
    TestWebServer& operator=(const TestWebServer&) = delete;

    void Put(const std::string& path, const std::string& body, const std::string& type = "text/html");
    // "http://127.0.0.1:<port>"
    std::string Base() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A GET or another request to a local server, with short time-outs so a test never hangs.
struct TestAnswer {
    int Status = 0;  // 0: no answer
    std::string Body;
    std::string ContentType;
    std::string Disposition;
    std::string CacheControl;
    std::string ContentLength;
};
TestAnswer Request(int port, const std::string& method, const std::string& path);

}  // namespace orvessa
