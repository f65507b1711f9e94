#pragma once
// Section files written by the tests into a temporary folder, and short views of what a section holds.

#include "model/globalobject.h"
#include "model/modelsection.h"

#include <QTemporaryDir>

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class SectionFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDisplaySettings();
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override { ResetDisplaySettings(); }

    std::string Folder() const { return dir_.path().toStdString(); }
    std::string Path(const std::string &name) const { return Folder() + "/" + name; }
    // Writes the lines, each ended by CR LF as the files we read are.
    std::string Write(const std::string &name, const std::vector<std::string> &lines)
    {
        std::ofstream out(Path(name), std::ios::binary);
        for (const std::string &line : lines)
            out << line << "\r\n";
        return Path(name);
    }
    std::string WriteRaw(const std::string &name, const std::string &bytes)
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }

    CDI &Settings() { return Globals.CDISettings; }

private:
    QTemporaryDir dir_;
};

inline std::vector<int32_t> StationNumbers(const ModelSection &section)
{
    std::vector<int32_t> out;
    for (const modelStation &s : section.Stations)
        out.push_back(s.Station);
    return out;
}

// One field of every layer of a station, top layer first.
inline std::vector<float> LayerValues(const ModelSection &section, const modelStation &station,
                                      float layerDef::*field)
{
    std::vector<float> out;
    for (const layerDef &l : section.LayersOf(station))
        out.push_back(l.*field);
    return out;
}
inline std::vector<float> Tops(const ModelSection &section, const modelStation &s)
{
    return LayerValues(section, s, &layerDef::TopRL);
}
inline std::vector<float> Thicknesses(const ModelSection &section, const modelStation &s)
{
    return LayerValues(section, s, &layerDef::Thickness);
}
inline std::vector<float> Resistivities(const ModelSection &section, const modelStation &s)
{
    return LayerValues(section, s, &layerDef::Resistivity);
}
