#pragma once
#include <stdexcept>
#include <string>

// Errors that end the current action and reach the user as that action's message.
class EOrvessaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that should hold a number does not convert.
class EConvertError : public EOrvessaError {
public:
    using EOrvessaError::EOrvessaError;
};

// A file that cannot be opened, read or written; the message names the file.
class EFileError : public EOrvessaError {
public:
    using EOrvessaError::EOrvessaError;
};

// An index or size outside what an operation accepts ("Vector sizes mismatch (%d, %d)", ...).
class ERangeError : public EOrvessaError {
public:
    using EOrvessaError::EOrvessaError;
};
