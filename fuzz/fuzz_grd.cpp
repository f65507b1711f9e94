// A Geosoft grid: the input is the ".grd" file, header and cells, plain or compressed.
#include "fuzz/fuzzsupport.h"
#include "grids/griddatadb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = fuzz::Write("grid.grd", {reinterpret_cast<const char *>(data), size});
    GridDataDB header(path, false);
    header.ReadGridHeader(path);
    GridDataDB grid(path, true);
    if (grid.Loaded) {
        grid.ComputeStats();
        (void)grid.ValueAt(grid.XOrigin, grid.YOrigin);
        (void)grid.ValueAt(grid.ImageMaxEast, grid.ImageMinNorth);
        grid.FitImageToBox(300, 200);
        (void)grid.GetCellAtPixel(grid.ImageWidth - 1, 0);
        std::vector<std::string> lines;
        grid.InfoText(lines);
    }
    return 0;
}
