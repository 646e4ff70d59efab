/*
 * Locates the folder of per-element line files and starts the element database from it. Each
 * element placed in the periodic layout loads its file, and an optional contents list checks the
 * files' counts. Element states are then applied and the line index is built. CopyElementDatabase
 * fills a second table from one already loaded, and IndexRange turns a built index into a default
 * wavelength range.
 */
#include "elements/line_database.h"

#include "base/errors.h"
#include "base/input_file.h"
#include "config/settings.h"
#include "elements/element_table.h"
#include "elements/line_file_contents.h"
#include "elements/periodic_table.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

namespace orvessa {

namespace {
double RoundTo4Decimals(double x)
{
    // Example: 123.45678 becomes 1234567.8, rounds to 1234568 and returns 123.4568.
    return std::round(x * 1e4) / 1e4;
}

LineFileCounts CountsOf(const Element& element, size_t bytes)
{
    LineFileCounts counts{element.IonCount(), 0, bytes};
    for (const auto& ion : element.Ions)
        counts.Lines += static_cast<std::uint64_t>(ion->Count());
    return counts;
}

bool HoldsLineFiles(const std::string& folder)
{
    std::error_code ec;
    // The error_code overloads do not throw: a missing or unreadable folder ends the loop and
    // counts as holding no line files.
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
    // Every failure returns through here, so it sends one message when a sink is set and yields
    // false.
    const auto notFound = [&](const std::string& why) {
        if (messages)
            messages(std::string(kNoDatabase) + ": " + why);
        return false;
    };
    if (!HoldsLineFiles(folder))
        return notFound("no line files in " + folder);
    // The list of what the files hold, where the folder has one (the builder writes it).
    const std::string contentsPath = folder + kLineFileContentsName;
    LineFileContents contents;
    // Without a contents file the map stays empty and no counts are checked; a contents file that
    // is present but damaged or unreadable stops the start-up.
    if (KindOfPath(contentsPath) != PathKind::Missing) {
        std::string why;
        try {
            const std::optional<LineFileContents> read = ParseLineFileContents(ReadInputFile(contentsPath), &why);
            if (!read)
                return notFound(contentsPath + " is damaged: " + why);
            contents = *read;
        } catch (const FileError& e) {
            return notFound(e.what());
        }
    }
    std::string buffer;  // one for all the files
    // Files load in layout order, row by row, not by atomic number; an element without a cell is
    // never loaded.
    for (int row = 1; row <= 9; ++row) {
        for (int col = 1; col <= 18; ++col) {
            const Element* cell = layout.At(col, row);
            if (!cell)
                continue;
            Element& element = elements.ByNumber(cell->Number());
            std::string why;
            if (!element.LoadFromFile(folder, buffer, &why))
                return notFound(why);
            const auto listed = contents.find(element.Name + ".db");
            if (listed == contents.end())
                continue;
            // Bytes is this file's size, since LoadFromFile has just read it into buffer; if any
            // of the three counts differs, the start-up stops.
            if (const LineFileCounts held = CountsOf(element, buffer.size()); held != listed->second)
                return notFound(folder + element.Name + ".db is damaged: it holds " + CountsText(held) + " where " +
                                kLineFileContentsName + " lists " + CountsText(listed->second));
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
    // Only positions both tables have are copied; further elements of either table are left as
    // they are.
    for (int i = 0; i < elements.Count() && i < loaded.Count(); ++i) {
        Element& element = elements[i];
        element.Ions.clear();
        for (const auto& ion : loaded[i].Ions) {
            auto copy = std::make_unique<Ion>(*ion);
            // Without this the copied ion's owner would still be the loaded table's element.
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
    // The index ascends by wavelength, so its first and last lines bound the range; e.g. ends at
    // 200.00003 and 200.00004 both round to 200.0 and give none.
    const double minWl = RoundTo4Decimals(index[0].WL);
    const double maxWl = RoundTo4Decimals(index[index.Count() - 1].WL);
    // A database whose lines all round to one wavelength gives no grid with a step.
    if (!(minWl != maxWl))
        return std::nullopt;
    return GridRange{minWl, maxWl};
}

}  // namespace orvessa
