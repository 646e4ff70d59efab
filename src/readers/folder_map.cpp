/*
 * Builds a map out of separate spectrum files placed on a grid, found either by a position in each
 * file's name or through an index table. Both openers collect records of path and position, then
 * hand them to a private MapSource. That source sorts the records, puts the grid's origin at the
 * smallest x and y, stores each path in a row-major slot, and reads the first file up front to fix
 * the wavelengths. Rows are read on demand afterwards: each slot's file is read and copied as
 * floats into the row. An empty slot, an unreadable file or a file on other wavelengths marks that
 * spectrum damaged and gives the reason.
 */
#include "readers/folder_map.h"

#include "base/errors.h"
#include "base/file_names.h"
#include "base/text_file.h"
#include "readers/spectrum_files.h"
#include "readers/text_fields.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>

namespace orvessa {

namespace {

struct PlacedFile {
    std::string Path;
    int X = 0;
    int Y = 0;
};

class FolderMapSource : public MapSource {
public:
    FolderMapSource(const std::string& name, std::vector<PlacedFile> files)
    {
        layout_.FileName = name;
        if (files.empty())
            throw FileError(name + " holds no spectrum file whose name carries a grid position (name_x012_y034.txt)");
        // Sorting by y, then x, makes front() the lowest row and back() the highest, and makes the
        // first file the earliest position in reading order.
        std::sort(files.begin(), files.end(),
                  [](const PlacedFile& a, const PlacedFile& b) { return std::tie(a.Y, a.X) < std::tie(b.Y, b.X); });
        // The smallest x needs its own scan, because the sort is by y first: for files at (5,0)
        // and (2,1), front() has x 5 but the origin's x is 2.
        const auto [minX, maxX] = std::minmax_element(
            files.begin(), files.end(), [](const PlacedFile& a, const PlacedFile& b) { return a.X < b.X; });
        x0_ = minX->X;
        y0_ = files.front().Y;
        // The grid spans from the smallest to the largest position on each axis; x from 2 to 5
        // gives 4 columns.
        layout_.Columns = maxX->X - x0_ + 1;
        layout_.Rows = files.back().Y - y0_ + 1;
        paths_.resize(static_cast<size_t>(layout_.Spectra()));
        for (const PlacedFile& f : files) {
            std::string& slot = paths_[Slot(f.X - x0_, f.Y - y0_)];
            // Two files on the same position raise FileError, so each slot holds at most one path.
            if (!slot.empty())
                throw FileError(name + ": " + NameWithoutFolder(slot) + " and " + NameWithoutFolder(f.Path) +
                                " are both at x " + std::to_string(f.X) + ", y " + std::to_string(f.Y));
            slot = f.Path;
        }
        // `first_` is the file at the lowest y and, within that row, the lowest x; its wavelengths
        // become the map's.
        first_ = files.front().Path;
        Acquisition acquisition;
        ReadSpectrumFile(first_, acquisition, {});
        if (acquisition.Count() < 2)
            throw FileError(first_ + ": no spectrum found, so the map has no wavelengths");
        layout_.Wavelengths = acquisition.Wavelengths;
        // Duplicates have already raised an error, so this is the number of empty slots; a 3 × 2
        // grid with 5 files has 1 gap.
        const long long missing = layout_.Spectra() - static_cast<long long>(files.size());
        if (missing > 0)
            warnings_.push_back(name + ": " + std::to_string(missing) + " of the " + std::to_string(layout_.Spectra()) +
                                " grid positions have no file (first: " + FirstGap() +
                                "); they are left out of the map");
    }

    const MapLayout& Layout() const override { return layout_; }
    std::vector<std::string> Warnings() const override { return warnings_; }

    void ReadRow(int row, MapRow& into) override
    {
        StartRow(layout_, row, into);
        const size_t points = layout_.Wavelengths.size();
        for (int c = 0; c < layout_.Columns; ++c) {
            // Each column has its own damage text; a column left with no text is filled from its
            // file.
            std::string& damage = into.Damage[static_cast<size_t>(c)];
            const std::string& path = paths_[Slot(c, row)];
            if (path.empty()) {
                damage = "no file for x " + std::to_string(c + x0_) + ", y " + std::to_string(row + y0_);
                continue;
            }
            Acquisition acquisition;
            try {
                ReadSpectrumFile(path, acquisition, {});
            } catch (const Error& e) {
                damage = e.what();
                continue;
            }
            // The file must match the first file point by point, within SameWavelengths'
            // tolerance.
            if (!SameWavelengths(acquisition.Wavelengths)) {
                damage = path + " is not on the wavelengths of " + NameWithoutFolder(first_);
                continue;
            }
            // Column c's spectrum starts at c × points in the row's flat buffer; with 1024 points,
            // column 2 starts at 2048.
            std::transform(acquisition.Intensity.begin(), acquisition.Intensity.end(),
                           into.Intensity.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(c) * points),
                           [](double v) { return static_cast<float>(v); });
        }
        // Runs once every column has been filled or given a damage reason.
        MarkDamagedSpectra(into);
    }

private:
    size_t Slot(int column, int row) const
    {
        // Slots are row-major: on a 4-column grid, column 1 of row 2 is slot 9.
        return static_cast<size_t>(row) * static_cast<size_t>(layout_.Columns) + static_cast<size_t>(column);
    }

    bool SameWavelengths(const Vector& wavelengths) const
    {
        const Vector& own = layout_.Wavelengths;
        if (wavelengths.size() != own.size())
            return false;
        // The tolerance is a millionth of the first file's wavelength span; from 200 to 800 nm it
        // is 0.0006 nm.
        const double tolerance = 1e-6 * (own.back() - own.front());
        for (size_t i = 0; i < own.size(); ++i)
            if (std::abs(wavelengths[i] - own[i]) > tolerance)
                return false;
        return true;
    }

    std::string FirstGap() const
    {
        // The scan is in reading order, so the gap named is the first one by row, then column,
        // given in the files' own coordinates.
        for (int r = 0; r < layout_.Rows; ++r)
            for (int c = 0; c < layout_.Columns; ++c)
                if (paths_[Slot(c, r)].empty())
                    return "x " + std::to_string(c + x0_) + ", y " + std::to_string(r + y0_);
        return "none";
    }

    MapLayout layout_;
    std::vector<std::string> paths_;
    std::vector<std::string> warnings_;
    std::string first_;
    int x0_ = 0;
    int y0_ = 0;
};

int PositionField(std::string_view field, const std::string& table, size_t line)
{
    const double value = ConvertField(field, table, line);
    // Rejects negative, fractional and over-large values; "3.5" and "-1" both raise FileError,
    // which gives the line counted from 1.
    if (value < 0 || value > 1e7 || value != std::floor(value))
        throw FileError(table + ", line " + std::to_string(line + 1) + ": a grid position must be a whole number " +
                        "from 0, not " + std::string(field));
    return static_cast<int>(value);
}

}  // namespace

std::optional<std::pair<int, int>> GridPositionOfName(const std::string& fileName)
{
    // One to seven digits keep std::stoi within int. Because case is ignored, "scan_X012_Y034.TXT"
    // also matches, giving (12, 34); the position must come right before the last extension.
    static const std::regex kPosition(R"(_x(\d{1,7})_y(\d{1,7})\.[^.]+$)", std::regex::icase);
    std::smatch match;
    const std::string name = NameWithoutFolder(fileName);
    if (!std::regex_search(name, match, kPosition))
        return std::nullopt;
    return std::make_pair(std::stoi(match[1].str()), std::stoi(match[2].str()));
}

std::unique_ptr<MapSource> OpenFolderMap(const std::string& folder)
{
    std::vector<PlacedFile> files;
    std::error_code error;
    // The error_code overloads do not throw. A folder that cannot be opened yields no entries, and
    // the error is checked after the loop.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error))
            continue;
        const std::string path = entry.path().string();
        if (const auto position = GridPositionOfName(path))
            files.push_back({path, position->first, position->second});
    }
    if (error)
        throw FileError(folder + " cannot be listed: " + error.message());
    // The constructor raises FileError when no file carried a position.
    return std::make_unique<FolderMapSource>(folder, std::move(files));
}

std::unique_ptr<MapSource> OpenIndexedMap(const std::string& indexFile)
{
    const TextLines lines = ReadTextLines(indexFile);
    static constexpr CharSet kSeparators(",;\t");
    std::vector<std::string_view> fields;
    size_t header = 0;
    // Leading blank lines are skipped, so the first non-blank line is the header.
    while (header < lines.size() && TrimField(lines[header]).empty())
        ++header;
    if (header == lines.size())
        throw FileError(indexFile + " is empty: an index table starts with the header file,x,y");
    SplitFields(lines[header], kSeparators, fields);
    int fileColumn = -1;
    int xColumn = -1;
    int yColumn = -1;
    for (size_t i = 0; i < fields.size(); ++i) {
        // Column names are matched without regard to case; if a name repeats, its last column
        // wins.
        const std::string name = LowerAscii(std::string(fields[i]));
        const int column = static_cast<int>(i);
        if (name == "file")
            fileColumn = column;
        else if (name == "x")
            xColumn = column;
        else if (name == "y")
            yColumn = column;
    }
    if (fileColumn < 0 || xColumn < 0 || yColumn < 0)
        throw FileError(indexFile + ": the header must name the columns file, x and y");
    const std::filesystem::path base = std::filesystem::path(indexFile).parent_path();
    std::vector<PlacedFile> files;
    // A row needs fields up to the highest column used; with file, x and y in columns 0, 1 and 2,
    // that is 3.
    const size_t needed = static_cast<size_t>(std::max({fileColumn, xColumn, yColumn})) + 1;
    for (size_t line = header + 1; line < lines.size(); ++line) {
        if (TrimField(lines[line]).empty())
            continue;
        SplitFields(lines[line], kSeparators, fields);
        if (fields.size() < needed)
            throw FileError(indexFile + ", line " + std::to_string(line + 1) + ": fewer than " +
                            std::to_string(needed) + " columns");
        const std::filesystem::path file{std::string(fields[static_cast<size_t>(fileColumn)])};
        // A relative file name is joined to the index table's folder, and an absolute name is kept
        // as it is.
        files.push_back({(file.is_absolute() ? file : base / file).string(),
                         PositionField(fields[static_cast<size_t>(xColumn)], indexFile, line),
                         PositionField(fields[static_cast<size_t>(yColumn)], indexFile, line)});
    }
    // The records go through the same checks as a folder's: none at all, or two on one position,
    // raises FileError.
    return std::make_unique<FolderMapSource>(indexFile, std::move(files));
}

}  // namespace orvessa
