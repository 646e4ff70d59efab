// libFuzzer target for the version comparison: the input is two version texts split at the first
// NUL byte. Any texts are compared without a crash, and the order is consistent: a version equals
// itself, and swapping the two turns the answer round.
#include "update/update_check.h"
#include "update/versions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

int Compare(const std::string& a, const std::string& b)
{
    try {
        return orvessa::CompareVersions(a, b);
    } catch (const orvessa::UpdateError&) {
        return 2;  // a part too large to compare
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t nul = input.find('\0');
    const std::string a = input.substr(0, nul);
    const std::string b = nul == std::string::npos ? std::string() : input.substr(nul + 1);
    const int ab = Compare(a, b);
    const int ba = Compare(b, a);
    if ((ab == 1 || ab == -1 || ab == 0) != (ba == 1 || ba == -1 || ba == 0))
        std::abort();
    if ((ab == 1 && ba != -1) || (ab == -1 && ba != 1) || (ab == 0 && ba != 0))
        std::abort();
    const int aa = Compare(a, a);
    if (aa != 0 && aa != -2 && aa != 2)
        std::abort();
    return 0;
}
