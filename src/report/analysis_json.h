#pragma once
// The identification of a file as JSON: what orvessa-cli --json and the Python module report of it.

namespace orvessa {

class Ion;
class JsonLineWriter;
struct Identification;

// The object of one run: its figures, every result with its key lines (and, with the verified
// verdicts, the evidence of its verdict), and the peaks nobody claims.
void WriteAnalysis(JsonLineWriter& writer, const Identification& identification);

// An ion's name ("Fe II"), or null for none.
void IonOrNull(JsonLineWriter& writer, const Ion* ion);

}  // namespace orvessa
