#pragma once
// The measured decays of a section: the ".tem" table beside the section file, read with the channel
// times of its ".chn" file.

#include <string>

class ModelSection;

// Reads the ".tem" file beside sectionFile, when there is one, into the section's EM profile.
void ReadTEMDecays(ModelSection &section, const std::string &sectionFile);
// The same read through a table that holds the whole ".tem" file: the way ReadTEMDecays takes for a
// file its line-by-line read leaves (UTF-16 text, binary bytes, a line too long, a failed read).
void ReadTEMDecaysAsTable(ModelSection &section, const std::string &sectionFile);
