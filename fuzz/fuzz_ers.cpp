// An ER Mapper grid: the input is the ".ers" header, a "@@@@" line, the data file.
#include "fuzz/fuzzsupport.h"
#include "grids/griddatadb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto [header, cells] = fuzz::Halves(data, size);
    fuzz::Write("grid", cells);
    const std::string path = fuzz::Write("grid.ers", header);
    GridDataDB grid(path, true);
    if (grid.Loaded) {
        grid.ComputeStats();
        (void)grid.ValueAt(grid.XOrigin, grid.YOrigin);
        (void)grid.GetCell(grid.cellsPerLine - 1, grid.NoLines - 1);
    }
    return 0;
}
