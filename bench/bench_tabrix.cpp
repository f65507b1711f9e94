// The table viewer on a large CSV, one whole process per measurement so that it can stand beside
// pandas' whole process:
//   bench_tabrix open <csv>        window made, file loaded, the grid painted once (offscreen), exit;
//                                  prints the ms of it all and of making the window
//   bench_tabrix sort <csv> <col> [n]  as open, then the grid sorted by the column (numeric), n times
//                                  turn about up and down; prints the ms of each, wall and CPU
//   bench_tabrix xlsx <csv> <out>  the table loaded, then written as .xlsx; prints ms
//   bench_tabrix analysis <csv> [n] as open, then n times each: the distinct texts of every column, the
//                                  status-bar statistics of the whole grid selected (Ctrl+A), the value
//                                  classes of column 3, an update of column 4 where column 20 reads "ok"
//                                  and a turn of the grid's view; prints the ms of each
//   bench_tabrix version <csv> [n] what a load takes of the file besides reading it: its version and the
//                                  digest of its bytes (the share of "open" that tells a change of the
//                                  file from one of its permissions), n times; prints the ms of each
//   bench_tabrix distinct <csv>    the table loaded, then its distinct texts written one column a line
//                                  (count, then the texts) to standard output, for checking against pandas
// QT_QPA_PLATFORM=offscreen is set when nothing else is.

#include "bench/viewerprocess.h"
#include "core/contentversion.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "platform/interaction.h"
#include "tables/mapinfotab.h"
#include "tables/ui/stringgridview.h"
#include "tables/viewerdocument.h"
#include "tables/viewerranges.h"
#include "tables/viewerstats.h"
#include "tables/viewerupdate.h"
#include "tables/xlsxexport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTabWidget>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <time.h>

namespace {

// The process's CPU time so far, all threads, in ms.
double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The rows of data, as pandas counts them: the grid's rows below the table's header line.
int DataRows(const TCSVMainForm &form)
{
    return form.Document.Grid.RowCount() - form.Document.LoadedTable->FirstDataRow;
}

// Past the large-file limit the window shows the file's grid over a table of its first lines: the
// analysis commands are timed over the whole table.
void LoadWholeTable(TCSVMainForm &form, const std::string &csv)
{
    if (form.Document.LoadedTable->RowCount >= form.Document.Grid.RowCount())
        return;
    auto whole = std::make_unique<TabGrid>(csv, false, false, false, false, false, true);
    whole->LoadTab(csv, false);
    whole->ToStringGrid(form.Document.Grid);
    form.Document.LoadedTable = std::move(whole);
    form.Look.table = form.Document.LoadedTable.get();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_tabrix open|sort|xlsx|analysis|distinct <csv> [column|out|n]\n");
        return 2;
    }
    const HeadlessViewer viewer(argc, argv);
    const std::string mode = argv[1];
    const std::string csv = argv[2];
    int result = 0;
    if (mode == "version") {
        const int times = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
        for (int k = 0; k < times; ++k) {
            const auto start = std::chrono::steady_clock::now();
            const double cpu = CpuMs();
            const ContentVersion version = ContentVersion::Of(TableFilesOf(csv));
            std::printf("version %.1f ms wall, %.1f ms CPU (%zu file(s))\n", Ms(start), CpuMs() - cpu,
                        version.VersionsNow().size());
        }
        return 0;
    }
    {
        const auto start = std::chrono::steady_clock::now();
        TCSVMainForm form(nullptr, false);
        form.resize(1600, 1000);
        const double made = Ms(start);
        if (!form.OpenFile(csv, false)) {
            std::fprintf(stderr, "cannot load %s\n", csv.c_str());
            return 1;
        }
        // The first paint of the window with its grid, as the screen would get it.
        QImage image(form.size(), QImage::Format_ARGB32);
        form.render(&image);
        const double opened = Ms(start);
        if (mode == "open") {
            std::printf(
                "open+paint %.0f ms wall, %.0f ms CPU, %d rows x %d columns (the window made in %.0f ms)\n",
                opened, CpuMs(), DataRows(form), form.Document.Grid.ColCount(), made);
        } else if (mode == "sort" && argc > 3) {
            const int column = std::atoi(argv[3]);
            const int times = argc > 4 ? std::max(1, std::atoi(argv[4])) : 1;
            form.PopupCell = QPoint(column, 1);
            for (int k = 0; k < times; ++k) {
                const auto sorting = std::chrono::steady_clock::now();
                const double cpu = CpuMs();
                form.SortClick(k % 2 == 1, true);
                form.render(&image);
                std::printf("sort+paint %.0f ms wall, %.0f ms CPU (first cell %s)\n", Ms(sorting),
                            CpuMs() - cpu, form.Document.Grid.Cell(column, 1).c_str());
            }
        } else if (mode == "analysis") {
            const int times = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
            LoadWholeTable(form, csv);
            // A table with coordinates opens on its plot; selections and the pivot act on the grid.
            form.Pages()->setCurrentWidget(form.CsvData());
            const TabGrid &table = *form.Document.LoadedTable;
            std::printf("%d rows x %d columns\n", DataRows(form), table.ColCount);
            const auto timed = [](const char *what, auto &&step) {
                const auto began = std::chrono::steady_clock::now();
                const double cpu = CpuMs();
                step();
                std::printf("%s %.1f ms wall, %.0f ms CPU\n", what, Ms(began), CpuMs() - cpu);
            };
            for (int k = 0; k < times; ++k) {
                size_t distinct = 0;
                timed("distinct", [&] {
                    for (const auto &texts : DistinctColumnTexts(table, table.FirstDataRow))
                        distinct += texts.size();
                });
                StringGridView *view = form.StringGrid();
                view->selectAll();
                form.SelectionCache.Invalidate();
                timed("selection", [&] { form.SelectionStats(); });
                std::string error;
                const auto classes = RangeClasses("0", "50", "1", error);
                StringGrid ranges;
                int placed = 0;
                timed("ranges", [&] {
                    placed = FillRangeGrid(form.Document.Grid, table.FirstDataRow, 3, classes, 1, ranges);
                });
                UpdateRequest update;
                update.column = 4;
                update.operation = UpdateOperation::Multiply;
                update.value = k % 2 ? "0.5" : "2";
                update.first = {20, "=", "ok"};
                int changed = 0;
                timed("update", [&] {
                    if (const auto outcome =
                            ApplyConditionalUpdate(form.Document.Grid, table.ColCount, update))
                        changed = outcome->changed;
                });
                timed("pivot", [&] { form.PivotTable1Click(); });
                timed("paint after pivot", [&] { form.render(&image); });
                form.PivotTable1Click();
                std::printf("(%zu distinct texts, %d rows in classes, %d cells updated; %s)\n", distinct,
                            placed, changed, form.StatusText().substr(0, 60).c_str());
            }
        } else if (mode == "distinct") {
            LoadWholeTable(form, csv);
            const TabGrid &table = *form.Document.LoadedTable;
            for (const auto &texts : DistinctColumnTexts(table, table.FirstDataRow))
                std::printf("%zu\n", texts.size());
        } else if (mode == "xlsx" && argc > 3) {
            const auto writing = std::chrono::steady_clock::now();
            const double cpu = CpuMs();
            std::string error;
            if (!WriteTableXlsx(*form.Document.LoadedTable, argv[3], "bench", error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                result = 1;
            }
            std::printf("xlsx %.0f ms wall, %.0f ms CPU\n", Ms(writing), CpuMs() - cpu);
        } else {
            result = 2;
        }
    }
    SetUserInteraction(nullptr);
    return result;
}
