#pragma once

namespace orvessa {

// The modules that draw for the command line (the PDF report, the map pictures) need a Qt
// application for fonts and painting: one is made on the offscreen platform the first time, never
// one with windows, and Qt's own notes about the desktop it does not have are silenced.
void EnsureOffscreenApplication();

}  // namespace orvessa
