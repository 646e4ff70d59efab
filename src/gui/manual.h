#pragma once
#include <QString>

#include <functional>

class QWidget;

namespace orvessa {

struct AppPaths;

// "Help": finds the user manual, has the local manual server serve it and shows its front page in
// the help window, captioned "Orvessa User Manual"; where the embedded browser cannot be used, in
// the user's default browser. When the server does not start, the front page is opened as a local
// file. Without a manual in any of its places, says where it belongs.
void ShowManual(QWidget* parent, const AppPaths& paths);

// Shows an address in the help window; false when the embedded browser cannot be used (not built
// in, no display for it, or it failed before during this run).
bool ShowHelpURL(const QString& url, const QString& title);

// Hands an address or a file to the desktop (the default browser for a web address); an empty
// address is ignored.
void OpenInShell(const QString& address);

// Replaces what OpenInShell does (tests collect the addresses instead); returns the previous one. A
// null opener restores the desktop's.
using ShellOpener = std::function<void(const QString& address)>;
ShellOpener SetShellOpener(ShellOpener opener);

}  // namespace orvessa
