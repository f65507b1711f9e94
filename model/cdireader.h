#pragma once
// The two ".cdi" layouts with one row per station and layer, their columns found by title: the RL at
// the top of each layer, or the RL and Depth at its bottom. Each reads the file at path into the
// section (keeping the path as the section's file) and returns the loaded flag.

#include <string>

class CDI;
class ModelSection;

// Unless withDecays is false, the decays of the ".tem" file beside the file are read too.
bool ReadCDI(ModelSection &section, const std::string &path, const CDI &options, bool withDecays = true);
bool ReadCDIDepth(ModelSection &section, const std::string &path, const CDI &options, bool withDecays = true);
