// A ".dbf" grid: the input is the file, a 64-byte header and the cells.
#include "fuzz/fuzzsupport.h"
#include "grids/griddatadb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = fuzz::Write("grid.dbf", {reinterpret_cast<const char *>(data), size});
    GridDataDB grid(path, true);
    if (grid.Loaded) {
        grid.ComputeMinMax();
        (void)grid.ValueAt(grid.XOrigin, grid.YOrigin);
    }
    return 0;
}
