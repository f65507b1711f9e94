// libFuzzer target: the ".mtm", ".ipm", ".awb" and ".grd" section readers on any bytes. The first byte
// chooses the reader; the rest is the file, and for a section grid the profile file and the grid, cut at
// a "@@@@" line (the station file names the profile and the value type). Every loaded
// section must ascend by station and end each station with the open bottom layer.

#include "fuzz/fuzzsupport.h"
#include "fuzz/sectionchecks.h"
#include "model/modelsection.h"

#include <cstdint>
#include <cstdlib>
#include <string>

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
        const auto [profile, grid] = fuzz::Halves(data, size);
        fuzz::Write("F_profile.dat", profile);
        const std::string gridPath = fuzz::Write("F.grd", grid);
        fuzz::Write("F.sct", std::string("stations\r\n\r\nValues,") +
                                 ((size > 0 && (data[0] & 1)) ? "log" : "resistivity") +
                                 ",resistivity\r\nF_profile.dat\r\n");
        loaded = section.LoadGRD(gridPath);
    } else {
        const std::string path = fuzz::Write(reader == 0   ? "F.mtm"
                                             : reader == 1 ? "F.ipm"
                                                           : "F.awb",
                                             std::string_view(reinterpret_cast<const char *>(data), size));
        loaded = reader == 0   ? section.LoadMTM(path)
                 : reader == 1 ? section.LoadIPM(path)
                               : section.LoadAWB(path);
    }
    fuzz::CheckReadSection(section, loaded);
    section.ComputeExtents();
    return 0;
}
