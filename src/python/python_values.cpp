#include "python/python_values.h"

#include <string>

namespace orvessa {

namespace py = pybind11;

py::object ToPython(const nlohmann::ordered_json& value)
{
    using Type = nlohmann::ordered_json::value_t;
    switch (value.type()) {
    case Type::null: return py::none();
    case Type::boolean: return py::bool_(value.get<bool>());
    case Type::number_integer: return py::int_(value.get<int64_t>());
    case Type::number_unsigned: return py::int_(value.get<uint64_t>());
    case Type::number_float: return py::float_(value.get<double>());
    case Type::string: {
        const std::string& text = value.get_ref<const std::string&>();
        PyObject* decoded = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
        if (!decoded)
            throw py::error_already_set();
        return py::reinterpret_steal<py::object>(decoded);
    }
    case Type::array: {
        py::list list;
        for (const auto& item : value)
            list.append(ToPython(item));
        return list;
    }
    case Type::object: {
        py::dict dict;
        for (const auto& [key, item] : value.items())
            dict[ToPython(key)] = ToPython(item);
        return dict;
    }
    default: return py::none();  // binary and discarded values are never written
    }
}

py::array_t<double> ToArray(const Vector& values)
{
    py::array_t<double> array(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), array.mutable_data());
    return array;
}

Settings WithValues(Settings settings, const py::dict& values)
{
    for (const auto& [name, value] : values) {
        const std::string key = py::str(name);
        if (key == "MaxAccuracy")
            settings.MaxAccuracy = value.cast<double>();
        else if (key == "LineSigma")
            settings.LineSigma = value.cast<double>();
        else if (key == "SpectrumDim")
            settings.SpectrumDim = value.cast<int32_t>();
        else if (key == "MinWaveLength")
            settings.MinWaveLength = value.cast<double>();
        else if (key == "MaxWaveLength")
            settings.MaxWaveLength = value.cast<double>();
        else if (key == "MergeShift")
            settings.MergeShift = value.cast<double>();
        else if (key == "Shift")
            settings.Shift = value.cast<double>();
        else if (key == "SpectrumType") {
            const int type = value.cast<int>();
            if (type < 0 || type > 2)
                throw py::value_error("SpectrumType is 0, 1 or 2, not " + std::to_string(type));
            settings.SpectrumType = static_cast<uint8_t>(type);
        } else if (key == "Verdicts") {
            const std::string word = py::str(value);
            const auto mode = VerdictModeNamed(word);
            if (!mode)
                throw py::value_error("Verdicts is \"verified\" or \"literal\", not \"" + word + "\"");
            settings.Verdicts = *mode;
        } else if (key == "AmbientGas") {
            const std::string word = py::str(value);
            const auto gas = AmbientGasNamed(word);
            if (!gas)
                throw py::value_error("AmbientGas is \"air\", \"argon\", \"helium\" or \"none\", not \"" + word + "\"");
            settings.Gas = *gas;
        } else {
            throw py::value_error("no setting named " + key);
        }
    }
    if (!Settings::ValidGrid(settings.SpectrumDim, settings.MinWaveLength, settings.MaxWaveLength))
        throw py::value_error("the grid needs SpectrumDim of at least 2 and MinWaveLength other than MaxWaveLength");
    return settings;
}

}  // namespace orvessa
