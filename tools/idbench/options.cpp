/*
 * Turns the argument list into Options, filling in only what is given over the defaults. Two
 * flags, --help (or -h) and --fit, stand alone. Every other argument takes the next one as its
 * value. Numeric values pass through WholeNumber, which rejects text, trailing characters and
 * out-of-range values with a std::invalid_argument naming the option. Parsing does not stop at
 * --help, so a later bad option still raises. A repeated option keeps its last value.
 */
#include "options.h"

#include <stdexcept>

namespace orvessa::idbench {

namespace {

// A whole number between least and most, or an error that names the option.
long long WholeNumber(const std::string& option, const std::string& text, long long least, long long most)
{
    // A parse that throws leaves `used` at 0, so text that is not a number and numbers too large
    // for long long both fall into the one error below.
    size_t used = 0;
    long long value = 0;
    try {
        value = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // std::stoll skips leading whitespace and stops at the first character it cannot use.
    // Requiring `used` to reach the end rejects "12x" (used 2 of 3) but accepts " 12".
    if (used == 0 || used != text.size() || value < least || value > most)
        throw std::invalid_argument(option + " wants a whole number from " + std::to_string(least) + " to " +
                                    std::to_string(most) + ", not \"" + text + "\"");
    return value;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args)
{
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            o.Help = true;
            continue;
        }
        if (a == "--fit") {
            o.Fit = true;
            continue;
        }
        // An argument that wants a value but is last has none. An unknown word in the middle
        // instead takes the next word as its value and fails below as "unknown option"; for
        // example, "foo bar" raises "unknown option foo".
        if (i + 1 >= args.size())
            throw std::invalid_argument(a.rfind("--", 0) == 0 ? a + " wants a value" : "unexpected argument " + a);
        // `i` is advanced here so the value is never read again as an option.
        const std::string& value = args[++i];
        if (a == "--count")
            o.Count = static_cast<int>(WholeNumber(a, value, 1, 100000));
        else if (a == "--seed")
            o.Seed = static_cast<uint64_t>(WholeNumber(a, value, 0, 1LL << 40));
        else if (a == "--threads")
            o.Threads = static_cast<int>(WholeNumber(a, value, 1, 64));
        else if (a == "--work")
            o.Work = value;
        else if (a == "--line-db")
            o.LineDb = value;
        else if (a == "--csv")
            o.Csv = value;
        else if (a == "--real")
            o.Real = value;
        else
            throw std::invalid_argument("unknown option " + a);
    }
    return o;
}

std::string UsageText()
{
    // The text states the defaults by hand, so it must agree with the initialisers of Options and
    // with the ranges checked above.
    return "Usage: orvessa-idbench [options]\n"
           "\n"
           "Measures how well the program identifies elements. Draws spectra of known composition from the\n"
           "line files (1 to 8 of 22 common elements with strengths over two orders of magnitude, trace\n"
           "elements a few times the noise in about half of them, the lines of the air, a wavelength error\n"
           "of up to 0.3 nm; spectrometer pairs, CSV tables and Andor ASCII exports), analyses each with\n"
           "every element and with the 22 elements as candidates, each with the verified and the literal\n"
           "verdicts, and prints precision, recall, F1 and the exact-set rate of the detected elements (the\n"
           "ambient gas aside), the elements with the most false positives and the calibration of the\n"
           "confidences.\n"
           "\n"
           "Options:\n"
           "  --count N      number of spectra (default 200)\n"
           "  --seed N       seed of the drawing (default 1); the same seed gives the same spectra\n"
           "  --work DIR     folder for the drawn spectra (default: orvessa-idbench in the temporary folder)\n"
           "  --line-db DIR  folder of the line files (default: elements/ beside the program)\n"
           "  --csv FILE     also write every tested result as a CSV table, one row each\n"
           "  --real DIR     also analyse every file of DIR and its subfolders, list the elements found in\n"
           "                 each and score the elements the sources of known test files state\n"
           "  --threads N    analyses side by side (default 2)\n"
           "  --fit          also fit the confidence model of the verified verdicts on the results and print it\n"
           "  --help         this text\n";
}

}  // namespace orvessa::idbench
