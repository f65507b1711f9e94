#pragma once
// The flat ".cdi" layout: one row per station, the conductivities of all its layers in a run of
// columns given by index, the layer thickness constant, read from a column or growing downwards.

#include <string>

class CDI;
class ModelSection;

// Reads the file at path into the section (keeping the path as the section's file), and unless
// withDecays is false the decays of the ".tem" file beside it; returns the loaded flag.
bool ReadCDIFlat(ModelSection &section, const std::string &path, const CDI &options, bool withDecays = true);
