#pragma once
// "Map": the line maps of an imaging run. A map (an HDF5 map, a folder of point files or an index
// table) is analysed with the session's enabled elements; the window shows one map at a time with
// its colour scale, tells the value of the point under the cursor, and opens a point's spectrum (a
// click) or the mean of a rectangle of points (a drag) in the main window's chart.
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace orvessa {

class MapCanvas;
class MapColourBar;
class MapViewModel;
class SessionViewModel;

class MapWindow : public QWidget {
    Q_OBJECT
public:
    explicit MapWindow(SessionViewModel& model, QWidget* parent = nullptr);
    ~MapWindow() override;

    // Shows the window, opens the map and analyses it in the background with its progress shown.
    // A map that cannot be opened or analysed is reported and leaves the window's map as it was.
    // Returns whether the new map is on show (a stopped run shows the rows it finished).
    bool OpenMap(const QString& path);
    // Runs the map on show again, with the elements enabled now.
    bool AnalyseAgain();

    // The map on show, or null.
    const MapViewModel* Map() const { return map_.get(); }
    // The quantity on show (an index into the map's quantities), or -1.
    int ShownQuantity() const;
    // What the cursor over a point tells: its place, and its value or why it has none.
    QString PointText(const QPoint& cell) const;
    // Open in the main chart: a point's spectrum, or the mean spectrum of a rectangle of points.
    bool OpenPoint(const QPoint& cell);
    bool OpenCells(const QRect& cells);
    // Asks for a file and writes the picture of the map on show there; WritePicture raises FileError.
    void ExportPicture();
    void WritePicture(const QString& path) const;

    QComboBox* Quantity;
    MapCanvas* Canvas;
    MapColourBar* ColourBar;
    QLabel* PointLabel;
    QLabel* Summary;
    QPushButton* ExportButton;
    QPushButton* AgainButton;

private:
    bool Analyse(std::unique_ptr<MapViewModel> map);
    void ShowMap();
    void ShowQuantity(int index);
    bool OpenSpectrum(int firstColumn, int lastColumn, int firstRow, int lastRow);

    SessionViewModel& model_;
    std::unique_ptr<MapViewModel> map_;
    QString path_;
    QString raster_;  // the raster asked for a SIF series that does not say its own
};

}  // namespace orvessa
