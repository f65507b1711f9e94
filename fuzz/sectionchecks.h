#pragma once
// What every section reader must leave behind, whatever it was fed: its result matching the loaded
// flag, stations in ascending order, and an open bottom on every station's last layer.

#include "model/modelsection.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace fuzz {

// A short straight line "L1" over two layers, stations 100 to 300 every 10, laid out on a 64 x 48
// picture: the section the surface and annotation files are read against.
inline ModelSection &ShortLine()
{
    static ModelSection *const section = [] {
        auto *s = new ModelSection;
        s->LineName = "L1";
        for (int32_t station = 100; station <= 300; station += 10) {
            s->AddStation(station, static_cast<float>(station) * 2, 5000.0f - station, 180, 0);
            s->AddLayer(180.0f, 40.0f, 10.0f, uint16_t{1});
            s->AddLayer(140.0f, -999.9f, 1000.0f, uint16_t{2});
        }
        s->ComputeExtents();
        s->ImageWidth = 64;
        s->ImageHeight = 48;
        return s;
    }();
    return *section;
}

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
