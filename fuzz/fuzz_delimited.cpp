// Delimited text in every splitting mode.
#include "fuzz/fuzzsupport.h"

// One table is exercised as loaded, after a second parse with a delimiter from the input, and
// after a text replacement.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path =
        fuzz::Write("table.csv", std::string_view(reinterpret_cast<const char *>(data), size));
    FileGrid table(path);
    fuzz::Workout(table);
    table.TabDelimited = size % 3 == 0;
    table.CustomDelimited = true;
    // An empty input has no first byte, hence the semicolon.
    table.Delimiter = size > 0 ? std::string(1, static_cast<char>(data[0])) : ";";
    table.ParseTable();
    fuzz::Workout(table);
    table.ReplaceAllText("a", "\"b, ");
    fuzz::Workout(table);
    return 0;
}
