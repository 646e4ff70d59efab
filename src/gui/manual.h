#pragma once

class QWidget;

namespace orvessa {

struct AppPaths;

// "Help": opens the front page of the user manual in the user's web browser; without a manual in
// either of its places, says where it belongs.
void ShowManual(QWidget* parent, const AppPaths& paths);

}  // namespace orvessa
