// The MapInfo table reader. The first byte chooses the layout and the reading options: bit 0 a TAB
// table (".tab", ".dat", ".map" and ".id" files, in that order, joined by "@@@@" lines) or else a
// MIF table (".mif" and ".mid"); bit 1 one row per vertex; bit 2 every field as text.
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t options = data[0];
    const bool tab = options & 1;
    const auto parts = fuzz::Parts(data + 1, size - 1, tab ? 4 : 2);
    static const char *const tabFiles[] = {"layer.tab", "layer.dat", "layer.map", "layer.id"};
    static const char *const mifFiles[] = {"layer.mif", "layer.mid"};
    for (size_t i = 0; i < parts.size(); ++i)
        fuzz::Write(tab ? tabFiles[i] : mifFiles[i], parts[i]);
    TabGrid layer(fuzz::Folder() + (tab ? "layer.tab" : "layer.mif"), (options & 2) != 0, false, false,
                  (options & 4) != 0, false, false);
    fuzz::WorkoutLayer(layer);
    return 0;
}
