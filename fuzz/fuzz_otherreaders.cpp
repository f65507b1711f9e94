// libFuzzer target: the ".mtm", ".ipm", ".awb" and ".grd" section readers on any bytes. The first byte
// chooses the reader; the rest is the file, and for a section grid its first half is the profile file
// and its second half the grid (the station file names the profile and the value type). Every loaded
// section must ascend by station and end each station with the open bottom layer.

#include "model/awbreader.h"
#include "model/grdreader.h"
#include "model/modelsection.h"
#include "model/mtmreader.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const std::filesystem::path &Folder()
{
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / ("korvel_fuzz_other_" + std::to_string(getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

void WriteFile(const std::filesystem::path &path, const std::uint8_t *data, std::size_t size)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(data), std::streamsize(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int reader = data[0] % 4;
    ++data;
    --size;
    ModelSection section;
    bool loaded = false;
    if (reader == 3) {
        const std::size_t half = size / 2;
        WriteFile(Folder() / "F_profile.dat", data, half);
        WriteFile(Folder() / "F.grd", data + half, size - half);
        std::ofstream(Folder() / "F.sct", std::ios::binary)
            << "stations\r\n\r\nValues," << ((data[0] & 1) ? "log" : "resistivity") << ",resistivity\r\n"
            << "F_profile.dat\r\n";
        loaded = ReadGRD(section, (Folder() / "F.grd").string());
    } else {
        const char *ext = reader == 0 ? "F.mtm" : reader == 1 ? "F.ipm" : "F.awb";
        const std::string path = (Folder() / ext).string();
        WriteFile(path, data, size);
        loaded = reader == 0   ? ReadMTM(section, path)
                 : reader == 1 ? ReadIPM(section, path)
                               : ReadAWB(section, path);
    }
    if (loaded != section.Loaded)
        std::abort();
    for (std::size_t i = 1; i < section.Stations.size(); ++i)
        if (section.Stations[i].Station < section.Stations[i - 1].Station)
            std::abort();
    for (const modelStation &s : section.Stations)
        if (!s.Layers.empty() && s.Layers.back().Thickness != -999.9f)
            std::abort();
    section.ComputeExtents();
    return 0;
}
