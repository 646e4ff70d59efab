// libFuzzer target for the settings file: any bytes as the file's content, read through the
// settings file object and the settings record (ranges and all), edited and written back. The file
// lives in memory (memfd), so a run touches no disk. An edit must leave every other value as it was.
#include "base/errors.h"
#include "config/ini_file.h"
#include "config/ini_text.h"
#include "config/settings_io.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

void CheckEditKeepsTheRest(const std::string& text)
{
    const orvessa::IniText before(text);
    orvessa::IniText edited(text);
    edited.SetValue("Options", "LineSigma", "0.1");
    edited.EraseSection("Standard");
    const orvessa::IniText after(edited.Text());
    for (const auto& [key, value] : before.SectionValues("Main"))
        if (after.Value("Main", key) != value)
            std::abort();
    if (after.Value("Options", "LineSigma") != "0.1" || after.HasSection("Standard"))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckEditKeepsTheRest(std::string(reinterpret_cast<const char*>(data), size));

    const int fd = ::memfd_create("settings", 0);
    if (fd < 0)
        return 0;
    if (::write(fd, data, size) == static_cast<ssize_t>(size)) {
        orvessa::IniFile ini("/proc/self/fd/" + std::to_string(fd));
        orvessa::ReadSettings(ini, {}, [](const std::string&) {});
        ini.ReadSectionValues("Standard");
        ini.ReadBool("Iron", "Enabled", true);
    }
    ::close(fd);
    return 0;
}
