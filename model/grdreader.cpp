/*
 * Builds a section's stations and layers by sampling a grid along a profile. LoadGRD finds the
 * station file that goes with the grid, takes the profile's name and the kind of values from it,
 * reads the grid, then walks the profile row by row and samples downwards from each station's
 * surface. Values are turned into resistivities on the way in. The old stations are cleared only
 * once the grid has been read, so an earlier failure leaves them in place with Loaded false.
 */
#include "model/grdreader.h"

#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "grids/griddatadb.h"
#include "model/modelsection.h"
#include "model/sectionreading.h"
#include "platform/interaction.h"
#include "tables/filegrid.h"
#include "tables/textcase.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr const char *DefaultLineName = "MIOME";

enum class ValueType { LinearResistivity, LogResistivity, LinearConductivity, LogConductivity };

ValueType ReadValueType(const FileGrid &sct)
{
    // Cells are addressed column first, from 0, so the kind stands in the third row. Conductivity
    // is the answer for unknown words, and LoadGRD then inverts the values.
    const std::string first = sct.GetCell(1, 2);
    if (SameText(first, "log"))
        return SameText(sct.GetCell(2, 2), "resistivity") ? ValueType::LogResistivity
                                                          : ValueType::LogConductivity;
    return SameText(first, "resistivity") ? ValueType::LinearResistivity : ValueType::LinearConductivity;
}

float Resistivity(float v, ValueType type)
{
    switch (type) {
    case ValueType::LinearResistivity: return v;
    case ValueType::LogResistivity: return static_cast<float>(std::pow(10.0, v));
    case ValueType::LinearConductivity: break;
    case ValueType::LogConductivity: v = static_cast<float>(std::pow(10.0, v)); break;
    }
    // Both conductivity kinds end here: 0.02 becomes 50, and a log value of -2 becomes 0.01, then
    // 100. The test for 0 avoids a division by zero.
    return v == 0 || v == NullValue ? v : 1.0f / v;
}

// The profile file named by the station file: a path relative to the station file's folder, with '\'
// read as '/'. Only a regular file inside that folder is taken; none (with the reason) otherwise.
std::optional<std::string> ProfilePath(const std::string &sctPath, std::string named, std::string &why)
{
    while (!named.empty() && (named.back() == '\r' || named.back() == ' ' || named.back() == '\t'))
        named.pop_back();
    named.erase(0, named.find_first_not_of(" \t"));
    const fs::path folder = fs::path(sctPath).parent_path();
    // Normalising first turns "a/../../b.dat" into "../b.dat", so testing the first component is
    // enough. The empty() test must come before *begin().
    const fs::path relative = fs::path(LocalPath(named)).lexically_normal();
    const bool escapes =
        relative.is_absolute() || relative.has_root_name() || relative.empty() || *relative.begin() == "..";
    std::error_code ec;
    if (escapes) {
        why = "the profile file \"" + named + "\" it names lies outside the station file's folder";
        return std::nullopt;
    }
    const fs::path full = folder / relative;
    if (!fs::exists(full, ec))
        return std::nullopt; // a missing file is a failed load, not a damaged one
    // A link must not lead out of the folder either.
    const fs::path real = fs::weakly_canonical(full, ec);
    const fs::path realFolder = fs::weakly_canonical(folder, ec);
    // Compared by component, so the folder "/data/a" does not match "/data/ab/x.dat" as a text
    // prefix would.
    const auto [end, at] = std::mismatch(realFolder.begin(), realFolder.end(), real.begin(), real.end());
    if (ec || end != realFolder.end()) {
        why = "the profile file \"" + named + "\" it names lies outside the station file's folder";
        return std::nullopt;
    }
    if (!fs::is_regular_file(real, ec)) {
        why = "the profile file \"" + named + "\" it names is not a file";
        return std::nullopt;
    }
    return full.string();
}

} // namespace

std::optional<std::string> SectionGridStationFile(const std::string &gridPath)
{
    const std::string own = fs::path(gridPath).replace_extension(".sct").string();
    if (AnsiFileExists(own))
        return own;
    const std::string name = fs::path(gridPath).filename().string();
    std::string lowered = name;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // "L10_NN.grd" leads to "L10.sct". The lower-case copy has the same length, so the position
    // found also cuts the original name.
    const size_t at = lowered.find("_nn.grd");
    if (at == std::string::npos)
        return std::nullopt;
    const std::string shared = (fs::path(gridPath).parent_path() / (name.substr(0, at) + ".sct")).string();
    return AnsiFileExists(shared) ? std::optional<std::string>(shared) : std::nullopt;
}

bool ModelSection::LoadGRD(const std::string &path)
{
    FilePath = path;
    Loaded = false;
    ExtentsComputed = false;
    const auto sctPath = SectionGridStationFile(path);
    if (!sctPath)
        return false;
    const FileGrid sct(*sctPath);
    std::string named;
    for (int row = 0; row < sct.RowCount && named.empty(); ++row)
        if (const std::string line = sct.GetLine(row); line.find("_profile.dat") != std::string::npos)
            named = line;
    if (named.empty())
        return false;
    std::string why;
    const auto profilePath = ProfilePath(*sctPath, named, why);
    // A missing profile file leaves why empty and so fails without a message.
    if (!why.empty())
        ShowError(*sctPath + ":\nno section can be read: " + why + ".");
    if (!profilePath || !AnsiFileExists(path))
        return false;
    const ValueType type = ReadValueType(sct);

    GridDataDB grid;
    grid.SetFileName(path, ".grd");
    // One message for the file, with the grid's own reason in it.
    grid.ReportErrors = false;
    if (!grid.ReadGrid(path)) {
        ShowError(NoStationMessage(path, "the grid cannot be read" +
                                             (grid.LastError.empty() ? "" : " (" + grid.LastError + ")")));
        return false;
    }
    ClearStations();
    LayerCount = -1;
    ConductivityData = false;
    const FileGrid profile(*profilePath);
    std::string lineName = DefaultLineName;
    const double step = grid.yCellSize;
    int32_t ordinal = 0;
    bool haveBefore = false;
    int32_t before = 0;
    for (int row = 1; row < profile.RowCount; ++row) {
        if (profile.CellCount(row) == 0)
            continue;
        lineName = profile.GetCell(0, row);
        const float distance = profile.GetCellFloat(1, row);
        const int32_t number = TruncSaturated<int32_t>(distance);
        // Distances of 12.2 and 12.9 both give station 12, and the second row is skipped; only
        // neighbouring rows are compared. haveBefore keeps a first station 0 from matching the
        // initial 0.
        const bool repeat = haveBefore && number == before;
        haveBefore = true;
        before = number;
        if (repeat)
            continue;
        const modelStation &s =
            AddStation(number, StrToCoordinateDefault(profile.CellView(2, row), NullValue),
                       StrToCoordinateDefault(profile.CellView(3, row), NullValue),
                       profile.GetCellFloat(4, row), ordinal++);
        double top = s.SurfaceRL;
        // Each layer takes the value at its top: from a surface at 100 with step 5, the tops are
        // 100, 95, 90. The distance goes in untruncated, unlike the station number. A step of 0 or
        // less gives no layers.
        for (int k = 0; k < grid.NoLines && step > 0; ++k, top -= step) {
            const float v = grid.ValueAt(distance, top);
            // Null cells leave a gap; the layers below keep their own RLs.
            if (v == grid.NoDataValue || v <= -1e32f)
                continue;
            // Gaps use no number: if the second cell is null, the third becomes layer 2. The cap
            // keeps the number from wrapping past 65535.
            const auto layer = static_cast<uint16_t>(std::min<size_t>(s.NumLayers + 1, UINT16_MAX));
            AddLayer(static_cast<float>(top), static_cast<float>(step), Resistivity(v, type), layer);
        }
        if (s.NumLayers == 0) {
            DropLastStation();
            continue;
        }
        // The station's deepest layer was added last. Without the check above, back() could be an
        // earlier station's layer.
        Layers.back().Thickness = OpenBottom;
        LayerCount =
            std::max<int16_t>(LayerCount, static_cast<int16_t>(std::min<size_t>(s.NumLayers, INT16_MAX)));
    }
    // Must follow the loop, where DropLastStation and Layers.back() rely on the newest station
    // being last.
    OrderStations(*this);
    LineName = lineName;
    Loaded = true;
    return true;
}
