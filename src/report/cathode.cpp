/*
 * Names a battery cathode chemistry from which of Ni, Co, Mn, Fe and P the identification marks as
 * Detected.
 */
#include "report/cathode.h"

#include "engine/identification.h"

namespace orvessa {

namespace {
bool IsDetected(const Identification& a, const std::string& symbol)
{
    const ElementResult* r = a.Find(symbol);
    return r != nullptr && r->Status == ElementStatus::Detected;
}
}  // namespace

std::string Cathode(const Identification& a)
{
    const bool ni = IsDetected(a, "Ni");
    const bool co = IsDetected(a, "Co");
    const bool mn = IsDetected(a, "Mn");
    const bool fe = IsDetected(a, "Fe");
    const bool p = IsDetected(a, "P");

    std::string text;
    // The first matching rule wins: Ni, Co and Mn give NMC; Ni and Co without Mn give NCA; Co
    // without Ni or Mn gives LCO; Mn with none of Ni, Co or Fe gives LMO.
    if (ni && co && mn)
        text = "NMC";
    else if (ni && co)
        text = "NCA";
    else if (co && !ni && !mn)
        text = "LCO";
    else if (mn && !ni && !co && !fe)
        text = "LMO";

    // Iron alone may come from the steel casing; only phosphorus confirms an iron phosphate.
    if (fe && (p || text.empty())) {
        if (!text.empty())
            text += " + ";
        text += (mn && !ni && !co) ? "LFP or LMFP" : "LFP";
        if (!p)
            text += "? (P not confirmed, Fe may be from the casing)";
    }
    if (text.empty())
        text = "not identified";
    return text;
}

}  // namespace orvessa
