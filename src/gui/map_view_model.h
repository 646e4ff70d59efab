#pragma once
// A map as the Map window sees it: the map source, the line maps of the session's enabled elements
// over it (kept in memory) and the spectra of its points, read back from the source when asked for.
#include "base/vectors.h"
#include "mapping/map_run.h"
#include "readers/map_source.h"

#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace orvessa {

class ElementTable;
struct Settings;

// A rectangle of points, both ends included.
struct MapCells {
    int FirstColumn = 0, LastColumn = 0;
    int FirstRow = 0, LastRow = 0;
};

// One spectrum of a map: a point's, or the mean of the usable points of a rectangle.
struct MapPointSpectrum {
    std::string Name;  // "steel-map x=12 y=34", "steel-map x=10..20 y=5..9, 66 points"
    Vector Wavelengths;
    Vector Intensity;
    int Points = 0;   // the spectra averaged; 0 when every one was damaged
    std::string Why;  // then: why there is no spectrum
};

class MapViewModel {
public:
    // Opens the map (a SIF series on `raster`, "20x15", when given); raises what OpenMapSource raises.
    explicit MapViewModel(const std::string& path, const std::string& raster = {});
    ~MapViewModel();

    const MapLayout& Layout() const { return source_->Layout(); }
    std::vector<std::string> Warnings() const { return source_->Warnings(); }
    // The map's name in spectrum names: the file's or the folder's, without extension.
    const std::string& Name() const { return name_; }

    // The line maps of the enabled elements (and their total), made as orvessa-cli map makes them.
    // Run on any one thread; `progress` gets rows done and rows in all.
    void Analyse(const ElementTable& elements, const Settings& settings, std::stop_token stop,
                 const std::function<void(int, int)>& progress);
    bool Analysed() const { return store_ != nullptr; }
    const MapRunSummary& Summary() const { return summary_; }
    const MapQuantities& Quantities() const { return quantities_; }
    // A quantity's values, row after row (NaN where there is none); the map's damage per point.
    const std::vector<float>& Values(size_t quantity) const { return store_->Values(quantity); }
    const std::string& Damage(int column, int row) const;
    bool Contains(int column, int row) const;
    // Whether the row was analysed: a stopped run leaves the rest without values.
    bool RowAnalysed(int row) const { return store_->RowDone(row); }

    // Reads the points back from the map; damaged points are left out of a mean.
    MapPointSpectrum Spectrum(const MapCells& cells);

private:
    std::unique_ptr<MapSource> source_;
    std::string name_;
    MapQuantities quantities_;
    std::unique_ptr<MemoryMapStore> store_;
    MapRunSummary summary_;
};

}  // namespace orvessa
