#include "update/http_fetch.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <regex>

namespace orvessa {

WebAddress ParseWebAddress(const std::string& url)
{
    // scheme://host[:port][/path], the host a name, an IPv4 address or a bracketed IPv6 one.
    static const std::regex kPattern(R"(^([A-Za-z]+)://(\[[0-9A-Fa-f:.]+\]|[^/?#:@\[\]]+)(?::(\d{1,5}))?([/?#].*)?$)");
    std::smatch m;
    WebAddress a;
    if (!std::regex_match(url, m, kPattern))
        return a;
    a.Scheme = m[1].str();
    std::transform(a.Scheme.begin(), a.Scheme.end(), a.Scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (a.Scheme != "http" && a.Scheme != "https")
        return a;
    a.Host = m[2].str();
    if (a.Host.starts_with('['))
        a.Host = a.Host.substr(1, a.Host.size() - 2);
    std::transform(a.Host.begin(), a.Host.end(), a.Host.begin(), [](unsigned char c) { return std::tolower(c); });
    a.Port = m[3].matched ? std::stoi(m[3].str()) : (a.Scheme == "https" ? 443 : 80);
    if (a.Port < 1 || a.Port > 65535)
        return a;
    a.Target = m[4].str();
    a.Target = a.Target.substr(0, a.Target.find('#'));
    if (a.Target.empty() || a.Target.front() != '/')
        a.Target.insert(0, "/");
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
    const httplib::Result result = client.Get(a.Target);
    if (!result)
        throw UpdateError(url + ": no answer (" + httplib::to_string(result.error()) + ")");
    return HttpAnswer{result->status, result->body};
}

}  // namespace orvessa
