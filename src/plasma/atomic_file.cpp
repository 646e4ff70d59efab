/*
 * Writes AtomicData as a flat byte layout and reads it back. The layout is a magic text and a
 * species count, then for each species a length-prefixed symbol, its stage, ionisation energy and
 * mass, a counted list of levels and a counted list of lines, field by field. Reader wraps a
 * ByteReader and turns every short read or implausible value into a FileError naming the file and
 * the byte position, so ReadAtomicData either returns complete data or throws. The writer and the
 * reader must keep the same field order.
 */
#include "plasma/atomic_file.h"

#include "base/errors.h"
#include "base/input_file.h"
#include "elements/byte_stream.h"

#include <cmath>

namespace orvessa {

namespace {

constexpr std::string_view kMagic = "ORVESSA ATOMIC DATA 1\n";
// Far above the NIST tables' sizes; a count beyond them is damage.
constexpr int32_t kMaxSpecies = 1000;
constexpr int32_t kMaxPerSpecies = 100000;

// One length byte followed by the characters; the reader accepts lengths 1 to 3 only.
void WriteString(ByteWriter& w, const std::string& s)
{
    w.WriteUInt8(static_cast<uint8_t>(s.size()));
    for (const char c : s)
        w.WriteUInt8(static_cast<uint8_t>(c));
}

class Reader {
public:
    Reader(std::string_view bytes, const std::string& name) : in_(bytes), name_(name) {}

    [[noreturn]] void Refuse(const std::string& what) const
    {
        // The position given is where the reader stands after the failed read.
        throw FileError("\"" + name_ + "\" is damaged: " + what + " (byte " + std::to_string(in_.Position()) + ")");
    }
    double Double(const char* what, double min, double max)
    {
        double v = 0;
        if (!in_.ReadDouble(v))
            Refuse(std::string("cut short in ") + what);
        // isfinite refuses NaN and infinities, which would otherwise slip past both comparisons.
        if (!std::isfinite(v) || v < min || v > max)
            Refuse(std::string(what) + " out of range");
        return v;
    }
    float Single(const char* what, double min, double max)
    {
        float v = 0;
        if (!in_.ReadSingle(v))
            Refuse(std::string("cut short in ") + what);
        if (!std::isfinite(v) || v < min || v > max)
            Refuse(std::string(what) + " out of range");
        return v;
    }
    int32_t Count(const char* what, int32_t max)
    {
        int32_t n = 0;
        if (!in_.ReadInt32(n))
            Refuse(std::string("cut short in ") + what);
        // Checked before any vector is sized from it, so a damaged count fails at once instead of
        // allocating, e.g. 2 000 000 lines.
        if (n < 0 || n > max)
            Refuse(std::string("impossible ") + what);
        return n;
    }
    uint8_t Byte(const char* what, uint8_t max)
    {
        uint8_t v = 0;
        if (!in_.ReadUInt8(v))
            Refuse(std::string("cut short in ") + what);
        if (v > max)
            Refuse(std::string(what) + " out of range");
        return v;
    }
    std::string Symbol()
    {
        const uint8_t n = Byte("symbol", 3);
        // Take gives null when fewer than n bytes remain.
        const char* text = in_.Take(n);
        if (!text || n == 0)
            Refuse("cut short in a symbol");
        return std::string(text, n);
    }
    void Magic()
    {
        const char* text = in_.Take(kMagic.size());
        if (!text || std::string_view(text, kMagic.size()) != kMagic)
            Refuse("not a file of atomic data");
    }
    bool AtEnd() const { return in_.Remaining() == 0; }

private:
    ByteReader in_;
    // Held by reference: the Reader must not outlive the name it was given, which holds within
    // ReadAtomicData.
    const std::string& name_;
};

}  // namespace

std::string WriteAtomicData(const AtomicData& data)
{
    ByteWriter w;
    for (const char c : kMagic)
        w.WriteUInt8(static_cast<uint8_t>(c));
    w.WriteInt32(static_cast<int32_t>(data.All().size()));
    for (const Species& s : data.All()) {
        WriteString(w, s.Symbol);
        w.WriteUInt8(static_cast<uint8_t>(s.Stage));
        w.WriteDouble(s.IonizationEv);
        w.WriteDouble(s.MassU);
        w.WriteInt32(static_cast<int32_t>(s.Levels.size()));
        for (const AtomicLevel& l : s.Levels) {
            w.WriteDouble(l.G);
            w.WriteDouble(l.EnergyEv);
        }
        w.WriteInt32(static_cast<int32_t>(s.Lines.size()));
        for (const AtomicLine& l : s.Lines) {
            w.WriteDouble(l.WL);
            w.WriteDouble(l.Aki);
            w.WriteDouble(l.LowerEv);
            w.WriteDouble(l.UpperEv);
            w.WriteDouble(l.LowerG);
            w.WriteDouble(l.UpperG);
            w.WriteSingle(l.RelInt);
            // The grade goes out as its enum index, 0 for A to 4 for E, matching the reader's
            // limit of 4.
            w.WriteUInt8(static_cast<uint8_t>(l.Grade));
            w.WriteUInt8(l.Resonance ? 1 : 0);
        }
    }
    return w.Data();
}

AtomicData ReadAtomicData(std::string_view bytes, const std::string& name)
{
    Reader r(bytes, name);
    r.Magic();
    const int32_t count = r.Count("species count", kMaxSpecies);
    // Sized only after Count has capped the number at kMaxSpecies.
    std::vector<Species> all(static_cast<size_t>(count));
    for (Species& s : all) {
        s.Symbol = r.Symbol();
        s.Stage = r.Byte("stage", 2);
        // Together with the maximum of 2, this leaves stages 1 and 2 only.
        if (s.Stage < 1)
            r.Refuse("stage out of range");
        s.IonizationEv = r.Double("ionisation energy", 0.1, 100);
        s.MassU = r.Double("atomic mass", 0.5, 400);
        s.Levels.resize(static_cast<size_t>(r.Count("level count", kMaxPerSpecies)));
        for (AtomicLevel& l : s.Levels) {
            l.G = r.Double("level weight", 0.5, 1e4);
            l.EnergyEv = r.Double("level energy", 0, 100);
        }
        s.Lines.resize(static_cast<size_t>(r.Count("line count", kMaxPerSpecies)));
        // Starting at 0 lets any first wavelength pass; equal wavelengths pass as well, and only a
        // decrease is refused.
        double last = 0;
        for (AtomicLine& l : s.Lines) {
            l.WL = r.Double("wavelength", 50, 5000);
            if (l.WL < last)
                r.Refuse("lines out of wavelength order");
            last = l.WL;
            l.Aki = r.Double("transition probability", 0, 1e12);
            l.LowerEv = r.Double("lower level energy", 0, 100);
            l.UpperEv = r.Double("upper level energy", 0, 100);
            l.LowerG = r.Double("lower level weight", 0.5, 1e4);
            l.UpperG = r.Double("upper level weight", 0.5, 1e4);
            l.RelInt = r.Single("relative intensity", 0, 1e12);
            // The limit of 4 keeps the cast inside A to E.
            l.Grade = static_cast<AccuracyGrade>(r.Byte("accuracy grade", 4));
            l.Resonance = r.Byte("resonance mark", 1) == 1;
        }
    }
    // Trailing bytes mean the counts do not describe the file, so the whole file is refused.
    if (!r.AtEnd())
        r.Refuse("bytes after the last species");
    // The constructor sorts the species again, so the data does not depend on the order of the
    // species in the file.
    return AtomicData(std::move(all));
}

AtomicData LoadAtomicData(const std::string& fileName)
{
    return ReadAtomicData(ReadInputFile(fileName), fileName);
}

}  // namespace orvessa
