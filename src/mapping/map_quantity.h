#pragma once
// What a map shows at every point: one value of one element (or of the whole spectrum).
#include <string>
#include <vector>

namespace orvessa {

struct MapQuantity {
    std::string Subject;  // "Fe", "Ni 341.48", "total"
    std::string Measure;  // "line_intensity", "ratio_to_Fe", "status", "share_percent", "mass_percent"
    std::string Unit;     // "counts nm", "1", "percent", "status code"

    // Where the result file keeps it: "maps/<Subject>/<Measure>" (a "/" of a name the user gave
    // becomes "_", so that it makes no group of its own).
    std::string Path() const
    {
        std::string subject = Subject;
        for (char& c : subject)
            c = c == '/' ? '_' : c;
        return "maps/" + subject + "/" + Measure;
    }
    // For tables and pictures: "Fe line_intensity".
    std::string Label() const { return Subject + " " + Measure; }
    bool operator==(const MapQuantity&) const = default;
};

using MapQuantities = std::vector<MapQuantity>;

}  // namespace orvessa
