#pragma once
// A line read into plain rows (from an inversion database or a ".tem" data file) becomes a model
// section: each station row a station, each layer row a layer, each station's channels its decay.

#include "model/linerows.h"

class ModelSection;

// Replaces the section's stations, layers and decays by the line's. measured: the channels hold
// measurements only (no model response).
void FillSectionFromRows(ModelSection &section, LineRows &&line, bool measured);
