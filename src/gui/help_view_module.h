#pragma once
// The help window's embedded browser (Qt WebEngine) lives in a module of its own,
// orvessa-help-view.so, loaded when the manual is first shown: linking Qt WebEngine into the
// application made every start load and initialise it, about a quarter of the start-up.
#include <QString>

namespace orvessa {

// What the application hands the module.
struct HelpViewHost {
    // Hands an address to the desktop's default browser.
    void (*OpenInShell)(const QString& address) = nullptr;
    // Called once the browser cannot go on (its page process died); the application then uses the
    // default browser for the rest of the run.
    void (*Failed)() = nullptr;
};

// The module's one entry: shows url in the one help window, made on first use, brought to the
// front. A title other than the window's caption makes the next address its front page. False when
// the window cannot be made.
using HelpViewEntry = bool (*)(const HelpViewHost& host, const QString& url, const QString& title);
inline constexpr const char* kHelpViewEntryName = "OrvessaShowHelpView";
inline constexpr const char* kHelpViewModuleName = "orvessa-help-view.so";

}  // namespace orvessa
