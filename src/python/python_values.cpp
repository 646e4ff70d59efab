#include "python/python_values.h"

#include <string>

namespace orvessa {

namespace py = pybind11;

py::object RecordOf(const std::string& jsonLine)
{
    return py::module_::import("json").attr("loads")(jsonLine);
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
