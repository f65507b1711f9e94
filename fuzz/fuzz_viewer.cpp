// The table viewer's loading, with the reading options of its menus taken from the first byte, and
// its save over the loaded file: a table that loaded and was saved must load again.
#include "fuzz/fuzzsupport.h"
#include "tables/viewerdocument.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t choice = data[0];
    static const char *const names[] = {"table.csv", "table.txt", "table.dat", "table.xyz"};
    const std::string path =
        fuzz::Write(names[choice >> 6], std::string_view(reinterpret_cast<const char *>(data + 1), size - 1));
    ViewerLoadOptions options;
    options.listAllNodes = choice & 1;
    options.headerOnly = choice & 2;
    options.tabDelimited = choice & 4;
    options.strictComma = choice & 8;
    options.autoCorrectTab = choice & 16;
    const ViewerLoadOptions asked = options;
    ViewerDocument document;
    bool direct = false;
    if (document.OpenFile(path, options, direct) != LoadOutcome::Loaded || !document.LoadedTable)
        return 0;
    fuzz::Workout(*document.LoadedTable);
    if (options.headerOnly || !document.SaveOverCurrentFile())
        return 0;
    ViewerDocument reopened;
    ViewerLoadOptions again = asked;
    if (reopened.OpenFile(path, again, direct) != LoadOutcome::Loaded) {
        std::fprintf(stderr, "A table the viewer saved does not load again.\n");
        std::abort();
    }
    return 0;
}
