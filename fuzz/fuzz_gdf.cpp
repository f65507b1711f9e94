// An ASEG-GDF definition file and its data file: the input is the ".dfn", a "@@@@" line, the ".dat".
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto [definitions, records] = fuzz::Halves(data, size);
    fuzz::Write("line.dfn", definitions);
    FileGrid table(fuzz::Write("line.dat", records));
    fuzz::Workout(table);
    FileGrid names(fuzz::Write("line.nam", definitions));
    fuzz::Workout(names);
    return 0;
}
