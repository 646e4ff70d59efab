#pragma once
#include <stdexcept>
#include <string>

namespace orvessa {

// Errors that end the current action and reach the user as that action's message.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that should hold a number does not convert.
class ConvertError : public Error {
public:
    using Error::Error;
};

// A file that cannot be opened, read or written; the message names the file.
class FileError : public Error {
public:
    using Error::Error;
};

// An index or size outside what an operation accepts ("Vector sizes mismatch (%d, %d)", ...).
class RangeError : public Error {
public:
    using Error::Error;
};

// Work stopped at the user's request before its end.
class Cancelled : public Error {
public:
    Cancelled() : Error("cancelled") {}
};

}  // namespace orvessa
