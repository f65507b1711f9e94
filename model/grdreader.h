#pragma once
// A section grid (distance along the line by elevation, ".grd") with its station file (".sct", which
// names the value type and the profile file) and its profile file (line, distance, East, North and
// surface RL per station). Reads the grid at path into the section (keeping the path as the section's
// file) and returns the loaded flag; a missing companion file is a failed load that leaves the
// section as it was.

#include <optional>
#include <string>

class ModelSection;

bool ReadGRD(ModelSection &section, const std::string &path);

// The station file of a section grid: beside it with the extension ".sct", or for "<name>_nn.grd"
// without its own, "<name>.sct". None when neither exists.
std::optional<std::string> SectionGridStationFile(const std::string &gridPath);
