#include "elements/line_database.h"

#include "config/settings.h"
#include "elements/element_table.h"
#include "elements/periodic_table.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

namespace orvessa {

namespace {
double RoundTo4Decimals(double x)
{
    return std::round(x * 1e4) / 1e4;
}

bool HoldsLineFiles(const std::string& folder)
{
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".db")
            return true;
    return false;
}
}  // namespace

std::string LineFileFolderFor(const std::string& exeFolder)
{
    const std::filesystem::path beside = std::filesystem::path(exeFolder) / "elements";
    const std::filesystem::path installed = std::filesystem::path(exeFolder) / ".." / "share" / "orvessa" / "elements";
    std::error_code ec;
    if (!std::filesystem::is_directory(beside, ec) && std::filesystem::is_directory(installed, ec))
        return installed.lexically_normal().string() + "/";
    return beside.string() + "/";
}

std::string ProgramLineFileFolder()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return "elements/";
    return LineFileFolderFor(exe.parent_path().string());
}

bool StartElementDatabase(ElementTable& elements, const PeriodicTable& layout, const std::string& folder,
                          const IniFile* states, LineMeasure spectrumType, const MessageSink& messages,
                          const std::function<void()>& afterLayout)
{
    if (afterLayout)
        afterLayout();
    const auto notFound = [&](const std::string& why) {
        if (messages)
            messages(std::string(kNoDatabase) + ": " + why);
        return false;
    };
    if (!HoldsLineFiles(folder))
        return notFound("no line files in " + folder);
    std::string buffer;  // one for all the files
    for (int row = 1; row <= 9; ++row) {
        for (int col = 1; col <= 18; ++col) {
            const Element* cell = layout.At(col, row);
            std::string why;
            if (cell && !elements.ByNumber(cell->Number()).LoadFromFile(folder, buffer, &why))
                return notFound(why);
        }
    }
    if (states)
        elements.LoadState(*states);
    elements.CreateIndex(spectrumType);
    return true;
}

bool CopyElementDatabase(ElementTable& elements, const ElementTable& loaded, const IniFile* states,
                         LineMeasure spectrumType)
{
    for (int i = 0; i < elements.Count() && i < loaded.Count(); ++i) {
        Element& element = elements[i];
        element.Ions.clear();
        for (const auto& ion : loaded[i].Ions) {
            auto copy = std::make_unique<Ion>(*ion);
            copy->Owner = &element;
            copy->SetPseudo({});  // each session draws its own on its grid
            element.Ions.push_back(std::move(copy));
        }
        element.SetEnabled(loaded[i].Enabled());
    }
    if (states)
        elements.LoadState(*states);
    elements.CreateIndex(spectrumType);
    return true;
}

std::optional<GridRange> IndexRange(const LineIndex& index)
{
    if (index.Count() < 2)
        return std::nullopt;
    const double minWl = RoundTo4Decimals(index[0].WL);
    const double maxWl = RoundTo4Decimals(index[index.Count() - 1].WL);
    // A database whose lines all round to one wavelength gives no grid with a step.
    if (!(minWl != maxWl))
        return std::nullopt;
    return GridRange{minWl, maxWl};
}

}  // namespace orvessa
