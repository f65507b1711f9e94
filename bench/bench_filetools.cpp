// The table viewer's file tools on large files, one whole process per measurement so that each can
// stand beside a reference tool's whole process:
//   bench_filetools split <csv> <line column> [append]   one file per line value beside the csv
//   bench_filetools gdf <csv> <out.DAT>   the table loaded, then saved as an ASEG-GDF pair
//   bench_filetools shred <file>          the viewer's block shredding of the loaded file (offscreen)
// Prints the ms of the work itself (loading the input is not counted).

#include "bench/viewerprocess.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerfiletools.h"
#include "platform/interaction.h"
#include "tables/filegrid.h"
#include "tables/gdftools.h"
#include "tables/recordtools.h"

#include <QApplication>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: bench_filetools split <csv> <line column> [append] | gdf <csv> <out.DAT> | "
                         "shred <file>\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::setlocale(LC_NUMERIC, "C");
    if (argc < 3)
        return Usage();
    const std::string mode = argv[1];
    const auto start = std::chrono::steady_clock::now();
    if (mode == "split" && argc >= 4) {
        SplitByLineOptions o;
        o.lineField = std::atoi(argv[3]);
        o.append = argc > 4 && std::strcmp(argv[4], "append") == 0;
        const RecordToolOutcome r = SplitFileByLine(argv[2], o);
        if (!r.ok) {
            std::fprintf(stderr, "%s\n", r.message.c_str());
            return 1;
        }
        std::printf("split %zu files %.1f ms\n", r.files.size(), Ms(start));
        return 0;
    }
    if (mode == "gdf" && argc >= 4) {
        FileGrid table(argv[2]);
        const auto begin = std::chrono::steady_clock::now();
        table.ComputeColumnStats(-1);
        const double stats = Ms(begin);
        std::vector<std::string> defn;
        if (!SaveGdf(table, argv[3], defn))
            return 1;
        std::printf("gdf %d rows x %d columns (statistics %.1f ms) %.1f ms\n", table.RowCount, table.ColCount,
                    stats, Ms(begin));
        return 0;
    }
    if (mode == "shred") {
        const HeadlessViewer viewer(argc, argv);
        TCSVMainForm form(nullptr, false);
        if (!form.OpenFile(argv[2], false))
            return 1;
        const auto begin = std::chrono::steady_clock::now();
        form.FileTools->BitBtn1Click();
        std::printf("shred %d rows %.1f ms\n", form.Document.LoadedTable->RowCount, Ms(begin));
        return 0;
    }
    return Usage();
}
