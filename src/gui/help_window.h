#pragma once
#include <QString>

namespace orvessa {

// The embedded browser of the help window (Qt WebEngine, where the build has it).

// Sets what the embedded browser needs before the application object exists: shared OpenGL
// contexts, no sandbox when running as root (which the sandbox refuses), no GPU without a render
// device.
void PrepareEmbeddedBrowser();

// Whether the embedded browser can be tried: built in, and a platform that shows windows.
bool EmbeddedBrowserAvailable();

// Set once the embedded browser has failed; it is not tried again during the run.
bool WebViewFailed();
void SetWebViewFailed(bool failed);

// Shows url in the one help window ("User Manual"), made on first use, brought to the front. A
// title other than the window's caption makes the next address its front page. False, with the
// window released and WebViewFailed set, when showing fails.
bool ShowInHelpWindow(const QString& url, const QString& title);

}  // namespace orvessa
