#pragma once
// The result file of a map analysis (HDF5):
//   /maps/<subject>/<measure>  rows x columns float32 per quantity, NaN where there is no value;
//                              attributes unit, subject, measure
//   /mask                      rows x columns uint8: 1 where the spectrum was damaged
//   /damaged                   "x=<column> y=<row>: <reason>" per damaged spectrum
//   /rows_done                 uint8 per row: 1 once the row's values are all written
//   /x_um, /y_um               the map's positions, when it has them
// and the attributes source, description, columns and rows. The file is flushed after every row,
// so a stopped run resumes at the rows not done.
#include "mapping/map_quantity.h"
#include "readers/map_source.h"

#include <memory>
#include <string>
#include <vector>

namespace orvessa {

// One row of values: quantity after quantity, each Columns long.
struct MapRowResult {
    int Row = 0;
    int Columns = 0;
    std::vector<float> Values;
    std::vector<std::string> Damage;  // per column, "" when analysed

    float* Of(size_t quantity) { return Values.data() + quantity * static_cast<size_t>(Columns); }
};

// Where a run puts its rows: the result file, or memory (the Python module, the tests).
class MapResultStore {
public:
    virtual ~MapResultStore() = default;
    virtual bool RowDone(int row) const = 0;
    virtual void WriteRow(const MapRowResult& row) = 0;
};

class MapResultFile : public MapResultStore {
public:
    // Opens the result file of an earlier run of the same map and description to go on with it,
    // or creates it. Raises FileError when it cannot be written, or when it holds the results of
    // another map or description (naming both).
    static std::unique_ptr<MapResultFile> OpenOrCreate(const std::string& path, const MapLayout& layout,
                                                       const MapQuantities& quantities, const std::string& description);
    ~MapResultFile() override;

    bool RowDone(int row) const override;
    void WriteRow(const MapRowResult& row) override;
    int RowsDone() const;

private:
    struct Impl;
    explicit MapResultFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// A result file read back whole (a map's values are rows x columns floats per quantity).
struct MapResults {
    std::string Source;
    std::string Description;
    int Columns = 0;
    int Rows = 0;
    Vector XMicrons, YMicrons;
    MapQuantities Quantities;
    std::vector<std::vector<float>> Values;  // per quantity, row after row
    std::vector<uint8_t> Mask;
    std::vector<uint8_t> RowsDone;
    std::vector<std::string> Damaged;
};

// Raises FileError naming the file and what is wrong.
MapResults ReadMapResults(const std::string& path);

}  // namespace orvessa
