// LAS well logs, wrapped or not.
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FileGrid table(fuzz::Write("log.las", std::string_view(reinterpret_cast<const char *>(data), size)));
    fuzz::Workout(table);
    return 0;
}
