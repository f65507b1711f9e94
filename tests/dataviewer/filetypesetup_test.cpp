// The set-up a kind of file gets when it is opened (the roles of a .out or .cdi table, the logging reload
// of a file named "...log...", the page a .bi^, .des or .wor file comes up on) is for a new table. The
// same file read again, by a logging tick or F5, keeps what the user chose since.

#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "tests/dataviewer/tabrixtesting.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <QAction>
#include <QTabWidget>

#include <functional>
#include <string>

#include <gtest/gtest.h>

// Named: the unity build puts this file beside others with helpers of the same names.
namespace filetypesetup {
namespace {

bool LoggingTicked(TCSVMainForm &form)
{
    return form.findChild<QAction *>(QStringLiteral("MenuLoggingFileAutoReload"))->isChecked();
}

// The logging reload on, as the user ticks it for a file whose name does not.
void TickLogging(TCSVMainForm &form)
{
    if (!LoggingTicked(form))
        TriggerAction(form, "MenuLoggingFileAutoReload");
    form.Timer1.stop(); // the test ticks itself
}

} // namespace

TEST(FileTypeSetUp, AFileReadAgainKeepsWhatTheUserChose)
{
    struct Case {
        const char *name, *file;
        std::string text;
        // What the user chooses after the file opened; the reload (a tick or F5); what stays.
        std::function<void(TCSVMainForm &)> choose, reload, kept;
    };
    const auto tick = [](TCSVMainForm &form) {
        TickLogging(form);
        form.Timer1Timer();
    };
    const auto onCsvData = [](TCSVMainForm &form) { form.Pages()->setCurrentWidget(form.CsvData()); };
    const auto csvDataStays = [](TCSVMainForm &form) {
        EXPECT_EQ(form.Pages()->currentWidget(), form.CsvData());
    };
    const std::string out = "pltpt,depth,pltpte,phz,rho\r\n1,10,1,5,100\r\n2,20,1,6,200\r\n";
    const Case cases[] = {
        {".out roles and colouring", "model.out", out,
         [](TCSVMainForm &form) {
             ASSERT_EQ(form.RoleColumn(ColumnRole::X), ColumnNamed(form, "pltpt")) << "the set-up";
             form.SetRoleColumn(ColumnRole::X, ColumnNamed(form, "rho"));
             form.SetRoleColumn(ColumnRole::Line, -1);
             ColourChoice colouring = form.Colouring();
             colouring.column = ColumnNamed(form, "depth");
             form.SetColouring(colouring);
         },
         tick,
         [](TCSVMainForm &form) {
             EXPECT_EQ(form.RoleColumn(ColumnRole::X), ColumnNamed(form, "rho"));
             EXPECT_EQ(form.RoleColumn(ColumnRole::Line), -1);
             EXPECT_EQ(form.Colouring().column, ColumnNamed(form, "depth"));
             EXPECT_EQ(form.Document.LoadedTable->Null, -99999.0f) << "the table's null for every load";
         }},
        {".cdi roles", "section.cdi", "station,rl,con,other\r\n1,10,5,7\r\n2,20,6,8\r\n",
         [](TCSVMainForm &form) {
             ASSERT_EQ(form.RoleColumn(ColumnRole::Y), ColumnNamed(form, "rl")) << "the set-up";
             form.SetRoleColumn(ColumnRole::Y, ColumnNamed(form, "other"));
         },
         tick,
         [](TCSVMainForm &form) { EXPECT_EQ(form.RoleColumn(ColumnRole::Y), ColumnNamed(form, "other")); }},
        {"logging unticked on a file named ...log...", "flight_log.csv", "A,B\r\n1,2\r\n",
         [](TCSVMainForm &form) {
             ASSERT_TRUE(LoggingTicked(form)) << "the set-up";
             TriggerAction(form, "MenuLoggingFileAutoReload");
         },
         [](TCSVMainForm &form) { TriggerAction(form, "MenuReload"); },
         [](TCSVMainForm &form) {
             EXPECT_FALSE(LoggingTicked(form));
             EXPECT_FALSE(form.Timer1.isActive());
         }},
        {"the page of a receiver header", "rx.bi^", "A,B\r\n1,2\r\n", onCsvData, tick, csvDataStays},
        {"the page of a description", "notes.des", "A,B\r\n1,2\r\n", onCsvData, tick, csvDataStays},
        {"the page of a workspace", "site.wor", "!Workspace\r\n!Version 600\r\n", onCsvData, tick,
         csvDataStays},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ViewerOnFile viewer(c.file, c.text);
        ASSERT_TRUE(viewer.opened);
        c.choose(viewer.form);
        RewriteFile(viewer.file, c.text + "9,9\r\n");
        c.reload(viewer.form);
        EXPECT_EQ(GridRows(viewer.form.Document.Grid), RowsOpenedAfresh(viewer.file)) << "read again";
        c.kept(viewer.form);
    }
}

} // namespace filetypesetup
