#pragma once
// Section grids (ModelSection::LoadGRD): distance along the line by elevation, ".grd", with a station
// file (".sct", which names the value type and the profile file) and a profile file (line, distance,
// East, North and surface RL per station).

#include <optional>
#include <string>

// The station file of a section grid: beside it with the extension ".sct", or for "<name>_nn.grd"
// without its own, "<name>.sct". None when neither exists.
std::optional<std::string> SectionGridStationFile(const std::string &gridPath);
