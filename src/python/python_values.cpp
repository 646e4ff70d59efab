/*
 * Converts between the core's C++ values and Python objects for the bindings. Report lines go
 * through Python's json module, and strings become str with bytes that are not UTF-8 kept as
 * surrogate escapes. Vectors become fresh float64 arrays. WithValues checks a dict of setting
 * values against the shared setting definitions and applies them to a copy of Settings.
 * SettingTableForPython walks the same definitions to describe each setting to Python.
 */
#include "python/python_values.h"

#include "config/setting_table.h"

#include <limits>
#include <string>

namespace orvessa {

namespace py = pybind11;

py::object RecordOf(const std::string& jsonLine)
{
    // Python's own parser is used, so numbers, strings and key order come out as Python itself
    // reads them. The module is looked up on every call, and import answers from its module cache
    // after the first time.
    return py::module_::import("json").attr("loads")(jsonLine);
}

py::str Text(const std::string& s)
{
    // With surrogateescape, each byte that is not valid UTF-8 becomes a lone surrogate, so the
    // text round-trips through os.fsencode. A null result means Python has set an exception, which
    // error_already_set carries into C++.
    PyObject* text = PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), "surrogateescape");
    if (!text)
        throw py::error_already_set();
    // reinterpret_steal takes over the new reference that PyUnicode_DecodeUTF8 returned, so it is
    // released exactly once.
    return py::reinterpret_steal<py::str>(text);
}

py::list Texts(const std::vector<std::string>& texts)
{
    py::list list;
    for (const std::string& t : texts)
        list.append(Text(t));
    return list;
}

py::array_t<double> ToArray(const Vector& values)
{
    // The array is created at its final length and then filled, so it owns a float64 buffer of its
    // own, apart from values.
    py::array_t<double> array(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), array.mutable_data());
    return array;
}

// settings arrives by value, so the caller's object is never touched. When a ValueError is raised
// partway through the dict, no partial change escapes.
Settings WithValues(Settings settings, const py::dict& values)
{
    for (const auto& [name, value] : values) {
        const std::string key = py::str(name);
        const SettingDefinition* d = FindSetting(key);
        // The name must equal the definition's Key exactly. A name that FindSetting resolves to a
        // definition with a different Key is refused like an unknown one.
        if (d == nullptr || key != d->Key)
            throw py::value_error("no setting named " + key);
        double number = 0;
        std::string text;
        // A value of the wrong kind is named with its key, as a refused one is.
        const std::string given = py::str(value);
        const auto wrongKind = [&](const char* kind) {
            return py::value_error(std::string(d->Key) + " = " + given + " is not " + kind);
        };
        if (d->Type == SettingType::Float) {
            if (!py::isinstance<py::float_>(value) && !py::isinstance<py::int_>(value))
                throw wrongKind("a number");
            number = value.cast<double>();
            text = py::str(value);
        } else if (d->Type == SettingType::Integer || d->StoredAsNumber) {
            // Python's bool is a subclass of int, so True and False are excluded explicitly. The
            // value must also fit in 32 bits: 2**31 is refused, while 2**31 - 1 passes.
            if (!py::isinstance<py::int_>(value) || py::isinstance<py::bool_>(value))
                throw wrongKind("a whole number");
            const long long whole = value.cast<long long>();
            if (whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max())
                throw wrongKind("a whole number of 32 bits");
            number = static_cast<double>(whole);
            text = std::to_string(whole);
        } else {
            text = py::str(value);
            const SettingChoice* choice = ChoiceNamed(*d, text);
            // A word that names none of the choices leaves NaN here for SettingRefusal to judge.
            number = choice ? choice->Value : std::numeric_limits<double>::quiet_NaN();
        }
        if (const std::string why = SettingRefusal(*d, number, text); !why.empty())
            throw py::value_error(why);
        d->Set(settings, number);
    }
    // The grid is checked once, after every value is applied. This way SpectrumDim, MinWaveLength
    // and MaxWaveLength given together in one dict are judged as a whole.
    if (!Settings::ValidGrid(settings.SpectrumDim, settings.MinWaveLength, settings.MaxWaveLength))
        throw py::value_error("the grid needs SpectrumDim of at least 2 and MinWaveLength other than MaxWaveLength");
    return settings;
}

py::list SettingTableForPython()
{
    static const char* const kTypes[] = {"float", "int", "choice"};
    const Settings defaults;
    py::list table;
    for (const SettingDefinition& d : SettingTable()) {
        py::dict row;
        row["key"] = d.Key;
        row["keyword"] = d.Keyword;
        // The index is the enum's integer value, so this array's order must match SettingType's.
        row["type"] = kTypes[static_cast<int>(d.Type)];
        py::list choices;
        // A choice stored as a number is listed, and its default given, as ints; any other choice
        // as its words. Choices get no min or max.
        if (d.Type == SettingType::Choice) {
            for (const SettingChoice& c : d.Choices)
                choices.append(d.StoredAsNumber ? py::object(py::int_(c.Value)) : py::object(py::str(c.Word)));
            row["default"] = d.StoredAsNumber ? py::object(py::int_(static_cast<int>(d.Get(defaults))))
                                              : py::object(py::str(SettingText(d, defaults)));
            row["min"] = py::none();
            row["max"] = py::none();
        } else {
            row["default"] = d.Type == SettingType::Integer ? py::object(py::int_(static_cast<int>(d.Get(defaults))))
                                                            : py::object(py::float_(d.Get(defaults)));
            row["min"] = d.Min;
            row["max"] = d.Max;
        }
        row["choices"] = choices;
        row["unit"] = d.Unit;
        row["label"] = d.Label;
        row["help"] = d.Help;
        table.append(row);
    }
    return table;
}

}  // namespace orvessa
