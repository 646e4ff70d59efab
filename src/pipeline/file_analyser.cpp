#include "pipeline/file_analyser.h"

#include "base/errors.h"
#include "elements/line_database.h"

#include <exception>
#include <stdexcept>

namespace orvessa {

void CheckElementSymbols(const std::vector<std::string>& symbols)
{
    const ElementTable table;  // the compiled-in table only
    for (const std::string& s : symbols)
        if (!table.BySymbol(s))
            throw std::invalid_argument("unknown element symbol '" + s + "' (symbols are matched exactly, e.g. Fe)");
}

std::vector<std::string> EnableOnly(ElementTable& elements, const std::vector<std::string>& symbols)
{
    std::vector<std::string> refused;
    for (int i = 0; i < elements.Count(); ++i)
        elements[i].SetEnabled(false);
    for (const std::string& s : symbols) {
        bool enabled = false;
        for (int i = 0; i < elements.Count(); ++i)
            if (elements[i].Symbol() == s) {
                elements[i].SetEnabled(true);
                enabled = elements[i].Enabled();
            }
        if (!enabled)
            refused.push_back(s);
    }
    return refused;
}

void ShareLoadedLines(AnalysisOptions& options, ElementTable& lines, const PeriodicTable& layout)
{
    if (options.Session.LoadedLines)
        return;
    if (StartElementDatabase(lines, layout, options.Session.LineFileFolder, options.Session.ElementStates,
                             options.Session.StartSettings.SpectrumType, {})) {
        options.Session.LoadedLines = &lines;
        options.Session.ElementStates = nullptr;
    }
}

std::string DatabaseFailure(const std::vector<std::string>& messages)
{
    for (const std::string& m : messages)
        if (m.starts_with(kNoDatabase))
            return m;
    return kNoDatabase;
}

FileAnalyser::FileAnalyser(const AnalysisOptions& options) : session_(options.Session, &seen_)
{
    startupMessages_ = seen_.Messages;
    // Analyses with a part of the line database would look sound and be wrong: no face analyses so.
    if (!session_.DatabaseComplete())
        throw Error(DatabaseFailure(startupMessages_));
    if (options.Elements)
        for (const std::string& s : EnableOnly(session_.Elements(), *options.Elements))
            startupMessages_.push_back("Element " + s + " has no lines in the line database and stays disabled");
    session_.SetBlackMass(options.BlackMass);
}

template <typename Open>
std::string FileAnalyser::Run(const std::string& name, Open open)
{
    // Every file starts from the state right after start-up: the grid of the line database.
    session_.Restart();
    seen_ = RecordingListener{};
    file_ = name;
    try {
        open();
        // A file that yields no spectrum (a table without two rows, an unreadable SIF file, a
        // text file without data lines) is refused like one that cannot be read.
        if (session_.Current().Count() < 2)
            return seen_.Messages.empty() ? "No spectrum found in " + name : seen_.Messages.back();
        if (std::string refusal = session_.AxisRefusal(); !refusal.empty())
            return refusal;
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

std::string FileAnalyser::Analyse(const std::string& file)
{
    return Run(file, [&] { session_.OpenSpectrum(file); });
}

std::string FileAnalyser::AnalyseArrays(const std::string& name, const Vector& wavelengths,
                                        const std::vector<Vector>& acquisitions)
{
    return Run(name, [&] { session_.OpenArrays(name, wavelengths, acquisitions); });
}

}  // namespace orvessa
