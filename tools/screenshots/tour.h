#pragma once
#include <QSize>
#include <QString>

namespace orvessa {

// What the tour is given: where the pictures go, where the example spectra and the real test files
// are, and whether only the manual's pictures are wanted.
struct TourPlan {
    QString OutFolder;
    QString ExamplesFolder;  // the build's examples/, with unmix/ inside
    QString TestDataFolder;  // the shared folder's testdata/; empty: none
    bool ManualOnly = false;
    // The main window's size; empty: the size the application chooses on its screen.
    QSize MainSize;
};

// Drives the desktop application through its states (every example and test file opened, the
// periodic table, the results window docked and floating, the settings dialog, the bar chart, the
// unmixer) and writes one PNG per state into the out folder. A message box that a state raises is
// pictured too, then closed. Returns the number of pictures that could not be written.
int RunTour(const TourPlan& plan);

}  // namespace orvessa
