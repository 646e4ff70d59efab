#pragma once
#include "config/ini_file.h"
#include "elements/element_table.h"
#include "elements/periodic_table.h"
#include "pipeline/file_analyser.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orvessa {

// The analysers of one set of options in a process. The line files are read once, when the pool
// is made; every analyser copies their lines. A thread borrows an analyser for one analysis, so
// threads analyse side by side, each on a session of its own.
class AnalyserPool {
public:
    // `states` holds the element states (the settings file) and lives as long as the pool.
    AnalyserPool(AnalysisOptions options, std::unique_ptr<IniFile> states);
    AnalyserPool(const AnalyserPool&) = delete;
    AnalyserPool& operator=(const AnalyserPool&) = delete;

    const std::vector<std::string>& StartupMessages() const { return startupMessages_; }
    // The options every analyser starts from, with the pool's lines once they loaded whole; they
    // refer to the pool, which has to outlive what is made of them (a map's plan).
    const AnalysisOptions& Options() const { return options_; }

    // An analyser for the calling thread; it goes back to the pool when the lease ends.
    class Lease {
    public:
        Lease(AnalyserPool& pool, std::unique_ptr<FileAnalyser> analyser) : pool_(pool), analyser_(std::move(analyser))
        {
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { pool_.Return(std::move(analyser_)); }
        FileAnalyser& operator*() { return *analyser_; }
        FileAnalyser* operator->() { return analyser_.get(); }

    private:
        AnalyserPool& pool_;
        std::unique_ptr<FileAnalyser> analyser_;
    };
    Lease Borrow();

private:
    void Return(std::unique_ptr<FileAnalyser> analyser);

    std::unique_ptr<IniFile> states_;
    AnalysisOptions options_;
    ElementTable lines_;
    PeriodicTable layout_;
    std::vector<std::string> startupMessages_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<FileAnalyser>> idle_;
};

}  // namespace orvessa
