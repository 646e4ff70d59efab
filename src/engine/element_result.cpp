/*
 * Provides the text and selection helpers of ElementResult: status names, ion labels joining the
 * symbol and the Roman stage, the constructor that picks the black-mass role and the ions to test,
 * note joining, and the choice and wording of the key line and the line counts.
 */
#include "engine/results.h"

#include "engine/black_mass_table.h"

#include "base/number_format.h"
#include "elements/element.h"
#include "elements/roman.h"

namespace orvessa {

std::string StatusText(ElementStatus status)
{
    switch (status) {
    case ElementStatus::NotFound: return "Not found";
    case ElementStatus::Possible: return "Possible";
    case ElementStatus::Trace: return "Trace";
    case ElementStatus::Detected: return "Detected";
    // OutOfRange, and any value outside the enumerators, ends at "Out of range".
    case ElementStatus::OutOfRange: break;
    }
    return "Out of range";
}

std::string IonName(const Ion* ion)
{
    if (ion == nullptr)
        return {};
    const std::string symbol = ion->Owner != nullptr ? ion->Owner->Symbol() : std::string();
    // An ion without an owner gives a label starting with a blank, such as " II".
    return symbol + " " + IntToRoman(ion->Number);
}

ElementResult::ElementResult(const Element* e) : Analyte(e), Role("Other")
{
    if (e == nullptr)
        return;
    // Role stays "Other" when the symbol is not in the black-mass table.
    for (const BlackMassRow& row : kBlackMassTable)
        if (e->Symbol() == row.Symbol) {
            Role = row.Role;
            break;
        }
    for (const auto& ion : e->Ions)
        if (ion->Number <= 2 && ion->Checked)
            Ions.push_back(ion.get());
    if (Ions.empty())
        for (const auto& ion : e->Ions)
            if (ion->Number <= 2)
                Ions.push_back(ion.get());
}

void ElementResult::AddNote(const std::string& s)
{
    if (!Note.empty())
        Note += "; ";
    Note += s;
}

// Picks the found line with the greatest Height; a tie keeps the earlier line. With no found line
// it returns the first line, and with no lines a default LineMatch.
LineMatch ElementResult::KeyLine() const
{
    const LineMatch* best = nullptr;
    for (const LineMatch& line : Lines)
        if (line.Found && (best == nullptr || line.Height > best->Height))
            best = &line;
    if (best != nullptr)
        return *best;
    if (!Lines.empty())
        return Lines.front();
    return LineMatch{};
}

std::string ElementResult::KeyLineText() const
{
    const LineMatch line = KeyLine();
    // A default key line has no emitter, which gives empty text.
    if (line.Emitter == nullptr)
        return {};
    std::string text = IonName(line.Emitter) + " " + FormatFixed(line.WL, 2);
    if (!line.Found)
        text += " missing";
    return text;
}

std::string ElementResult::LinesText() const
{
    // Nothing was expected, so there is no count to show.
    if (Expected == 0)
        return {};
    // Example: 3 found of 5 expected with BestIon Fe II gives "3/5 Fe II"; without a BestIon, "3/5
    // Fe I+II".
    std::string text = std::to_string(Found) + "/" + std::to_string(Expected) + " ";
    if (BestIon != nullptr)
        return text + IonName(BestIon);
    return text + (Analyte != nullptr ? Analyte->Symbol() : std::string()) + " I+II";
}

}  // namespace orvessa
