#pragma once
#include "base/number_format.h"

// Sets the user's number format for one test and restores the previous one.
class UserFormatGuard {
public:
    explicit UserFormatGuard(char decimalSeparator, char thousandSeparator = ',') : saved_(UserNumberFormat())
    {
        UserNumberFormat() = NumberFormat{decimalSeparator, thousandSeparator};
    }
    ~UserFormatGuard() { UserNumberFormat() = saved_; }
    UserFormatGuard(const UserFormatGuard&) = delete;
    UserFormatGuard& operator=(const UserFormatGuard&) = delete;

private:
    NumberFormat saved_;
};
