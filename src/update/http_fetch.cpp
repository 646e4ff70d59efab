#include "update/http_fetch.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace orvessa {

namespace {

// Longer addresses are refused: no server of ours has one, and every step after would carry it.
constexpr size_t kLongestAddress = 4096;

}  // namespace

WebAddress ParseWebAddress(const std::string& url)
{
    // scheme://host[:port][/path], the host a name, an IPv4 address or a bracketed IPv6 one; scanned
    // by hand, so that no input can run a matcher out of stack, and no longer than kLongestAddress.
    WebAddress a;
    if (url.size() > kLongestAddress)
        return a;
    const auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    const size_t colon = url.find("://");
    if (colon == std::string::npos || colon == 0 ||
        !std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon),
                     [](unsigned char c) { return std::isalpha(c); }))
        return a;
    a.Scheme = lower(url.substr(0, colon));
    if (a.Scheme != "http" && a.Scheme != "https")
        return a;
    size_t p = colon + 3;
    if (p < url.size() && url[p] == '[') {
        const size_t close = url.find(']', p);
        if (close == std::string::npos || close == p + 1 ||
            url.find_first_not_of("0123456789abcdefABCDEF:.", p + 1) != close)
            return a;
        a.Host = url.substr(p + 1, close - p - 1);
        p = close + 1;
    } else {
        const size_t end = std::min(url.find_first_of("/?#:@[]", p), url.size());
        if (end == p)
            return a;
        a.Host = url.substr(p, end - p);
        p = end;
    }
    a.Host = lower(a.Host);
    a.Port = a.Scheme == "https" ? 443 : 80;
    if (p < url.size() && url[p] == ':') {
        const size_t digits = url.find_first_not_of("0123456789", p + 1);
        const size_t end = digits == std::string::npos ? url.size() : digits;
        if (end == p + 1 || end - p - 1 > 5)
            return a;
        a.Port = std::stoi(url.substr(p + 1, end - p - 1));
        p = end;
    }
    if (p < url.size() && url[p] != '/' && url[p] != '?' && url[p] != '#')
        return a;
    if (a.Port < 1 || a.Port > 65535)
        return a;
    a.Target = url.substr(p);
    a.Target = a.Target.substr(0, a.Target.find('#'));
    if (a.Target.empty() || a.Target.front() != '/') {
        std::string rooted(1, '/');  // built up, not inserted: GCC 12 warns falsely on insert(0, ...)
        rooted += a.Target;
        a.Target = std::move(rooted);
    }
    a.Valid = true;
    return a;
}

bool UpdateAddressAllowed(const std::string& url)
{
    const WebAddress a = ParseWebAddress(url);
    if (!a.Valid)
        return false;
    if (a.Scheme == "https")
        return true;
    return a.Host == "127.0.0.1" || a.Host == "::1" || a.Host == "localhost";
}

HttpAnswer FetchAddress(const std::string& url, std::chrono::milliseconds timeout)
{
    const WebAddress a = ParseWebAddress(url);
    if (!a.Valid)
        throw UpdateError("Not a web address: " + url);
    const std::string host = a.Host.find(':') != std::string::npos ? "[" + a.Host + "]" : a.Host;
    httplib::Client client(a.Scheme + "://" + host + ":" + std::to_string(a.Port));
    if (!client.is_valid())
        throw UpdateError("Cannot connect to " + url);
    client.enable_server_certificate_verification(true);
    client.set_connection_timeout(timeout);
    client.set_read_timeout(timeout);
    client.set_write_timeout(timeout);
    client.set_follow_location(false);
    // The whole answer within four time-outs (a server that sends a byte now and then would
    // otherwise hold the check forever): a watchdog stops the client at the deadline.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false, late = false, large = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!finished.wait_for(lock, 4 * timeout, [&] { return done; })) {
            late = true;
            client.stop();
        }
    });
    std::string body;
    const httplib::Result result = client.Get(a.Target, [&](const char* data, size_t length) {
        if (body.size() + length > kMostUpdateBytes) {
            large = true;
            return false;
        }
        body.append(data, length);
        return true;
    });
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    finished.notify_all();
    watchdog.join();
    if (large)
        throw UpdateError(url + ": the answer is larger than " + std::to_string(kMostUpdateBytes >> 20) + " MB");
    if (late)
        throw UpdateError(url + ": no whole answer within " +
                          std::to_string(std::chrono::duration_cast<std::chrono::seconds>(4 * timeout).count()) + " s");
    if (!result)
        throw UpdateError(url + ": no answer (" + httplib::to_string(result.error()) + ")");
    return HttpAnswer{result->status, body};
}

}  // namespace orvessa
