// A TEM table and its channel file: the input is the ".tem", a "@@@@" line, the ".chn".
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto [tem, channels] = fuzz::Halves(data, size);
    fuzz::Write("win.chn", channels);
    FileGrid table(fuzz::Write("line.tem", tem));
    fuzz::Workout(table);
    return 0;
}
