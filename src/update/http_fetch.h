#pragma once
#include "update/update_check.h"

#include <chrono>
#include <string>

namespace orvessa {

// An address split into its parts; Valid is false when the text is not an http(s) address.
struct WebAddress {
    bool Valid = false;
    std::string Scheme;  // "http" or "https", lower case
    std::string Host;    // without brackets around an IPv6 address
    int Port = 0;        // the scheme's port when none is written
    std::string Target;  // path and query, at least "/"
};
WebAddress ParseWebAddress(const std::string& url);

// Whether the update check may fetch or download from an address: HTTPS, or plain HTTP to this
// machine's loopback address (127.0.0.1, ::1, localhost).
bool UpdateAddressAllowed(const std::string& url);

// A GET over HTTP or HTTPS (the server's certificate checked against the system's authorities),
// with the given time-outs for connecting and for each read, and four times it for the whole
// answer; an answer longer than kMostUpdateBytes is cut off. Redirections are not followed. Raises
// UpdateError when no (whole) answer comes.
HttpAnswer FetchAddress(const std::string& url, std::chrono::milliseconds timeout = std::chrono::milliseconds(15000));

}  // namespace orvessa
