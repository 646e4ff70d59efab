#pragma once
// The pictures of maps are drawn by Qt, in a module of its own (orvessa-map-png.so) that
// orvessa-cli loads only when pictures are asked for, as it does the PDF report's.
#include <cstddef>
#include <string>

namespace orvessa {

struct MapPictureCall {
    const float* Values = nullptr;  // Rows x Columns, row after row; NaN where there is no value
    int Columns = 0;
    int Rows = 0;
    double ColumnStepMicrons = 0;  // for the scale bar; 0: none
    std::string Title;             // "Ni line_intensity"
    std::string Unit;              // "counts nm"
    bool Codes = false;            // status codes: a colour per status instead of a scale
    std::string Path;              // the PNG to write
    std::string* Error = nullptr;  // why it could not be written
};

using MapPictureEntry = bool (*)(const MapPictureCall& call);
inline constexpr const char* kMapPictureEntryName = "OrvessaWriteMapPicture";
inline constexpr const char* kMapPictureModuleName = "orvessa-map-png.so";

}  // namespace orvessa
