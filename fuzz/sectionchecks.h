#pragma once
// What every section reader must leave behind, whatever it was fed: its result matching the loaded
// flag, stations in ascending order, and an open bottom on every station's last layer.

#include "model/modelsection.h"

#include <cstddef>
#include <cstdlib>

namespace fuzz {

inline void CheckReadSection(const ModelSection &section, bool loaded)
{
    if (loaded != section.Loaded)
        std::abort();
    for (std::size_t i = 1; i < section.Stations.size(); ++i)
        if (section.Stations[i].Station < section.Stations[i - 1].Station)
            std::abort();
    for (const modelStation &s : section.Stations)
        if (s.NumLayers > 0 && section.LayersOf(s).back().Thickness != -999.9f)
            std::abort();
}

} // namespace fuzz
