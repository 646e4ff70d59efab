/*
 * Finds the running executable's path and sets the process locale, so that numbers either follow
 * the user's format or stay invariant.
 */
#include "config/start_up.h"

#include "base/number_format.h"

#include <clocale>
#include <filesystem>

namespace orvessa {

namespace fs = std::filesystem;

std::string RunningExecutablePath(const char* argv0)
{
    std::error_code ec;
    // The system's link comes first because argv[0] may be relative or a bare name found through
    // PATH.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && self.is_absolute())
        return self.string();
    const fs::path given(argv0 ? argv0 : "");
    const fs::path absolute = fs::absolute(given, ec);
    return ec ? given.string() : absolute.lexically_normal().string();
}

void UseUserLocale()
{
    std::setlocale(LC_ALL, "");
    LoadUserNumberFormat();
    // This comes after LoadUserNumberFormat, which runs while the user's LC_NUMERIC is still
    // active.
    std::setlocale(LC_NUMERIC, "C");
}

void UseUserLocaleWithInvariantNumbers()
{
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    UserNumberFormat() = kInvariantFormat;
}

}  // namespace orvessa
