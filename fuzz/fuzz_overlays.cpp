// The overlay readers: a ".con" polyline file, or (input starting with '#') an ".ipd" point table.
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view all(reinterpret_cast<const char *>(data), size);
    const bool points = !all.empty() && all.front() == '#';
    const std::string path =
        points ? fuzz::Write("overlay.ipd", all.substr(1)) : fuzz::Write("overlay.con", all);
    TabGrid layer(path, true, false, false, false, false, false);
    fuzz::WorkoutLayer(layer);
    return 0;
}
