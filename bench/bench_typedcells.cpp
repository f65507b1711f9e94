// A cell typed into the table viewer's data grid while the grid is coloured by a fiducial column whose
// texts all differ: the colouring "Use Distinct" beside the same column coloured by value. Each edit goes
// through the grid's model as the cell editor commits it, and the window then paints what the edit
// changed, as the screen gets it. The edits type new fiducials into the colour column, or numbers into
// another column, of the rows shown.
//   arguments: rows of the table, Use Distinct (1) or by value (0), the colour column typed in (1) or
//   another (0)
// The table is written to a temporary folder and loaded before the edits are timed. Run with
// KORVEL_SETTINGS_DIR set to a folder of its own, as bench/smoke.sh does, so that the window's settings
// are not the user's.

#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "platform/interaction.h"
#include "tables/distinctcolours.h"
#include "tables/ui/stringgridview.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int LineColumn = 0, MagColumn = 4, FidColumn = 3;

// A survey of the given rows: LINE, X, Y, a fiducial of its own in every row, MAG.
std::string WriteSurvey(const std::string &folder, int rows)
{
    const std::string path = folder + "/survey.csv";
    std::ofstream out(path, std::ios::binary);
    out << "LINE,X,Y,FID,MAG\r\n";
    char line[96];
    for (int r = 0; r < rows; ++r) {
        std::snprintf(line, sizeof line, "L%d,%.1f,%.1f,F%08d,%.2f\r\n", 1000 + r / 5000,
                      500000 + (r % 5000) * 10.0, 7000000 + (r / 5000) * 200.0, r,
                      50 + (r * 37 % 1000) * 0.1);
        out << line;
    }
    return path;
}

// The window on the survey, editing allowed, the data grid in front.
struct Viewer {
    explicit Viewer(int rows)
    {
        SetUserInteraction(&quiet);
        form = std::make_unique<TCSVMainForm>(nullptr, false);
        form->resize(1366, 768);
        form->show();
        opened = form->OpenFile(WriteSurvey(folder.path().toStdString(), rows), false);
        form->Pages()->setCurrentWidget(form->CsvData());
        if (QAction *editing = form->findChild<QAction *>(QStringLiteral("MenuAllowEditing"));
            editing && !editing->isChecked())
            editing->trigger();
        QApplication::processEvents();
    }
    ~Viewer()
    {
        form.reset();
        SetUserInteraction(nullptr);
    }
    QTemporaryDir folder;
    QuietInteraction quiet;
    std::unique_ptr<TCSVMainForm> form;
    bool opened = false;
};

void BM_TypedCell(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    const bool distinct = state.range(1) != 0;
    const bool inColourColumn = state.range(2) != 0;
    Viewer viewer(rows);
    if (!viewer.opened) {
        state.SkipWithError("the survey could not be loaded");
        return;
    }
    TCSVMainForm &form = *viewer.form;
    // The colouring chosen, and the grid painted once with it: the distinct list is made here.
    form.SetColouring({FidColumn, distinct, false});
    form.Pages()->setCurrentWidget(form.CsvData());
    StringGridView *view = form.StringGrid();
    view->scrollToTop();
    view->viewport()->repaint();
    QApplication::processEvents();
    StringGridModel *model = view->Model();
    const int column = inColourColumn ? FidColumn : MagColumn;
    int k = 0;
    for (auto _ : state) {
        // The rows shown, one after the other; each fiducial typed is new to the table.
        const int row = 1 + k % 20;
        const QString text = inColourColumn ? QStringLiteral("T%1").arg(k, 8, 10, QLatin1Char('0'))
                                            : QString::number(60 + k % 7);
        model->setData(model->index(model->ModelRow(row), column), text, Qt::EditRole);
        QApplication::processEvents();
        ++k;
    }
    state.counters["texts"] = static_cast<double>(form.Document.DistinctColours.Count());
    state.counters["lists_made"] = static_cast<double>(form.Document.DistinctColours.TimesMade());
    benchmark::DoNotOptimize(form.Document.Grid.Cell(LineColumn, 1));
}
BENCHMARK(BM_TypedCell)
    ->ArgNames({"rows", "distinct", "colour_column"})
    ->ArgsProduct({{1000, 1000000}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();

} // namespace
