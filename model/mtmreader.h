#pragma once
// The model tables of other inversion programs, one row per station and layer with the RL of each
// layer's top: ".mtm" (titles in row 28) and ".ipm" (titles in row 0). Each reads the file at path
// into the section (keeping the path as the section's file) and returns the loaded flag.

#include <string>

class ModelSection;

bool LoadMTM(ModelSection &section, const std::string &path);
bool ReadIPM(ModelSection &section, const std::string &path);
