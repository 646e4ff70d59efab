#pragma once
// Every file analysed as the command line does, in each combination of candidate list and verdict
// mode, with the results read back from the JSON report.
#include "config/settings.h"

#include <string>
#include <vector>

namespace orvessa {
struct FileOutput;
}

namespace orvessa::idbench {

enum class CandidateMode { EveryElement, Pool };
const char* CandidateModeName(CandidateMode mode);

struct Combination {
    CandidateMode Candidates;
    VerdictMode Verdicts;
};

// Every element and the pool, each with the verified and the literal verdicts.
const std::vector<Combination>& Combinations();
// "every element, verified verdicts"
std::string Describe(const Combination& c);

// One element's result as the report gives it.
struct ElementOutcome {
    std::string Symbol;
    std::string Status;  // "Detected", "Possible", "Not found", "Out of range"
    double Confidence = 0;
    double Share = 0;
    int Found = 0;
    int Expected = 0;
    std::string Note;
    // The evidence of a verified verdict; Tested is 0 without one.
    double Chance = 1;
    double AdjustedChance = 1;
    double CountedShare = 0;
    double StrongOrder = 0;
    int Tested = 0;
};

struct FileAnalysis {
    bool Failed = false;
    std::string Error;
    std::vector<ElementOutcome> Results;
    double Offset = 0;  // the wavelength offset the analysis found, nm
};

// The results of a file's JSON report; a failed file keeps its report's error (else its messages).
FileAnalysis ReadReport(const FileOutput& output);

struct AnalysisPlan {
    std::string LineFolder;  // with a trailing slash
    std::vector<std::string> Pool;
    int Threads = 1;
};

// The analyses of every file in every combination, indexed [combination][file], on `Threads`
// threads with a worker each.
std::vector<std::vector<FileAnalysis>> AnalyseFiles(const std::vector<std::string>& files, const AnalysisPlan& plan);

}  // namespace orvessa::idbench
