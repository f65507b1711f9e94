#pragma once
// The ".awb" topography model: one row per station with a five-layer model in fixed columns, the
// terrain RL in the "TOPO" column. Reads the file at path into the section (keeping the path as the
// section's file) and returns the loaded flag.

#include <string>

class ModelSection;

bool ReadAWB(ModelSection &section, const std::string &path);
