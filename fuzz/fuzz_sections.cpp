// libFuzzer target: the section-file readers on any bytes. The first byte chooses the layout and a
// few reading options; the rest is the ".cdi" file, and its second half also the ".tem" beside it.
// Every loaded section must ascend by station and end each station with the open bottom layer.

#include "fuzz/fuzzsupport.h"
#include "fuzz/sectionchecks.h"
#include "model/emprofile.h"
#include "model/globalobject.h"
#include "model/modelsection.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void WriteFile(const std::filesystem::path &path, const std::uint8_t *data, std::size_t size)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(data), std::streamsize(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    ResetDisplaySettings();
    const std::uint8_t options = data[0];
    CDI &cdi = Globals.CDISettings;
    cdi.Style = options & 1;
    cdi.RLBottomOfLayer = (options & 2) != 0;
    cdi.IncludeDuplicates = (options & 4) != 0;
    cdi.MaxDepth = (options & 8) ? 20 : 0;
    cdi.StnSkip = (options & 16) ? 2 : 1;
    cdi.ThicknessStyle = int16_t((options >> 5) % 3);
    cdi.ThicknessColOffset = 1;
    cdi.FirstIDX = 2;
    cdi.LastIDX = 9;
    cdi.LineIDX = 0;
    cdi.StnIDX = cdi.EastIDX = 1;
    cdi.NorthIDX = 2;
    cdi.DtmIDX = cdi.SensorHeightIDX = 3;

    const std::filesystem::path cdiFile = fuzz::Folder() + "F.cdi";
    WriteFile(cdiFile, data + 1, size - 1);
    const std::size_t half = (size - 1) / 2;
    WriteFile(fuzz::Folder() + "F.tem", data + 1 + half, size - 1 - half);
    WriteFile(fuzz::Folder() + "F.chn", data + 1, half);

    ModelSection section;
    section.FilePath = cdiFile.string();
    const bool loaded = cdi.Style != 0        ? section.LoadCDIFlat(section.FilePath, Globals.CDISettings)
                        : cdi.RLBottomOfLayer ? section.LoadCDIDepth(section.FilePath, Globals.CDISettings)
                                              : section.LoadCDI(section.FilePath, Globals.CDISettings);
    fuzz::CheckReadSection(section, loaded);
    const eMProfile &profile = *section.EMProfile;
    for (std::size_t i = 1; i < profile.Decays.size(); ++i)
        if (profile.Decays[i].Station < profile.Decays[i - 1].Station)
            std::abort();
    section.ComputeExtents();
    double east = 0, north = 0;
    float depth = 0;
    int32_t layer = 0;
    (void)section.StationPosition(section.MinStation + 1, east, north);
    (void)section.ResistivityAtDepth(section.MinStation + 1, section.MaxRL - 1, depth, layer);
    return 0;
}
