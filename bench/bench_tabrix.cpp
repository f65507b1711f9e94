// The table viewer on a large CSV, one whole process per measurement so that it can stand beside
// pandas' whole process:
//   bench_tabrix open <csv>        window made, file loaded, the grid painted once (offscreen), exit
//   bench_tabrix sort <csv> <col>  as open, then the grid sorted by the column (numeric); prints ms
//   bench_tabrix xlsx <csv> <out>  the table loaded, then written as .xlsx; prints ms
// QT_QPA_PLATFORM=offscreen is set when nothing else is.

#include "dataviewer/tabrixmainform.h"
#include "platform/interaction.h"
#include "tables/xlsxexport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// "Yes" to the large-file question: the whole file is loaded.
class YesInteraction : public QuietInteraction {
public:
    Answer Ask(const std::string &, const std::string &, Buttons, Answer) override { return Answer::Yes; }
};

double Ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_tabrix open|sort|xlsx <csv> [column|out]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    YesInteraction yes;
    SetUserInteraction(&yes);
    const std::string mode = argv[1];
    const std::string csv = argv[2];
    int result = 0;
    {
        const auto start = std::chrono::steady_clock::now();
        TCSVMainForm form(nullptr, false);
        form.resize(1600, 1000);
        if (!form.OpenFile(csv, false)) {
            std::fprintf(stderr, "cannot load %s\n", csv.c_str());
            return 1;
        }
        // The first paint of the window with its grid, as the screen would get it.
        QImage image(form.size(), QImage::Format_ARGB32);
        form.render(&image);
        const double opened = Ms(start);
        if (mode == "open") {
            std::printf("open+paint %.0f ms, %d rows x %d columns\n", opened, form.Document.Grid.RowCount(),
                        form.Document.Grid.ColCount());
        } else if (mode == "sort" && argc > 3) {
            form.PopupCell = QPoint(std::atoi(argv[3]), 1);
            const auto sorting = std::chrono::steady_clock::now();
            form.SortClick(false, true);
            form.render(&image);
            std::printf("sort+paint %.0f ms (first cell %s)\n", Ms(sorting),
                        form.Document.Grid.Cell(std::atoi(argv[3]), 1).c_str());
        } else if (mode == "xlsx" && argc > 3) {
            const auto writing = std::chrono::steady_clock::now();
            std::string error;
            if (!WriteTableXlsx(*form.Document.LoadedTable, argv[3], "bench", error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                result = 1;
            }
            std::printf("xlsx %.0f ms\n", Ms(writing));
        } else {
            result = 2;
        }
    }
    SetUserInteraction(nullptr);
    return result;
}
