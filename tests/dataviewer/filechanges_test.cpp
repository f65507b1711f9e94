// A file the viewer shows, changed by another program: a logger appending, a backup or sync tool
// changing its permissions, owner or links, a program rewriting one file of a MapInfo table. What counts
// as a change is a change of the bytes: a reload, a refusal or a question follows it and nothing else; a
// save over the file asks first, naming the file and what changed.

#include "dataviewer/gisoutputscontroller.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "tables/mapinfotab.h"
#include "tables/polygon.h"
#include "tables/stringgrid.h"
#include "tables/ui/stringgridview.h"
#include "tests/dataviewer/tabrixtesting.h"
#include "tests/support/recordingshell.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"
#include "tests/tables/tablefiles.h"

#include <QPoint>
#include <QTabWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

// Named: the unity build puts this file beside others with helpers of the same names.
namespace filechanges {
namespace {

// As many bytes as the logged readings, other readings.
const std::string Other = "LINE,X,Y,MAG\r\n"
                          "L3,500000,7000000,1\r\n"
                          "L3,500010,7000001,2\r\n"
                          "L4,501000,7000002,3\r\n"
                          "L4,501010,7000003,4\r\n";

void SortDescending(TCSVMainForm &form, const std::string &column)
{
    form.Pages()->setCurrentWidget(form.CsvData());
    form.PopupCell = QPoint(ColumnNamed(form, column), 1);
    TriggerAction(form, "SortZA1");
}

// The file's bytes put in place anew, as a sync tool does: another file, the same bytes and time.
void PutInPlaceAnew(const std::string &file)
{
    const std::string copy = file + ".part";
    fs::copy_file(file, copy);
    fs::last_write_time(copy, fs::last_write_time(file));
    fs::rename(copy, file);
}

struct Change {
    const char *name;
    std::function<void(const std::string &file)> make;
    // The bytes changed; else only the file's permissions, owner, links or place did.
    bool contents;
};

const std::vector<Change> &Changes()
{
    static const std::vector<Change> changes = {
        {"chmod 600",
         [](const std::string &f) { fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write); },
         false},
        {"chown to the owner it has",
         [](const std::string &f) {
             struct stat st {};
             ASSERT_EQ(::stat(f.c_str(), &st), 0);
             ASSERT_EQ(::chown(f.c_str(), st.st_uid, st.st_gid), 0);
         },
         false},
        {"a hard link made beside it", [](const std::string &f) { fs::create_hard_link(f, f + ".bak"); },
         false},
        {"its bytes put in place anew with the time it had", PutInPlaceAnew, false},
        {"a record appended", [](const std::string &f) { RewriteFile(f, LoggedReadings + LoggedRecord); },
         true},
        {"rewritten with as many bytes", [](const std::string &f) { RewriteFile(f, Other); }, true},
        {"rewritten with as many bytes and given back its time of modification",
         [](const std::string &f) { RewriteFile(f, Other, 0); }, true},
    };
    return changes;
}

struct LoggerWindow : ViewerOnFile {
    LoggerWindow() : ViewerOnFile("flight_log.csv", LoggedReadings)
    {
        EXPECT_TRUE(opened);
        // The test ticks the logging reload itself.
        form.Timer1.stop();
        form.GisOutputs->ChooseCoordSys = [] {
            return std::optional<std::string>("CoordSys Earth Projection 1, 104");
        };
    }
};

} // namespace

// The file is changed each way while the window shows it; then a logging tick, a command that reads the
// file again first, and "Save to File Fixed Width", which puts the grid's edits into the file's lines.
// A change of the bytes reloads or refuses as before; a change of permissions, owner or links, or the same
// bytes put in place anew, is no change: nothing reloads over the sorted grid, and the edits are saved.
TEST(FileChanges, OnlyAChangeOfTheBytesReloadsOrRefuses)
{
    struct Command {
        const char *name;
        std::function<void(LoggerWindow &)> prepare, run;
        // What the window shows and wrote when the file did not change, and when it did.
        std::function<void(LoggerWindow &, const std::vector<std::vector<std::string>> &before)> same,
            changed;
    };
    const auto sorted = [](LoggerWindow &w) { SortDescending(w.form, "MAG"); };
    const auto kept = [](LoggerWindow &w, const std::vector<std::vector<std::string>> &before) {
        EXPECT_EQ(GridRows(w.form.Document.Grid), before) << "not reloaded";
    };
    const auto reloaded = [](LoggerWindow &w, const std::vector<std::vector<std::string>> &) {
        EXPECT_EQ(GridRows(w.form.Document.Grid), RowsOpenedAfresh(w.file)) << "the file as it is now";
    };
    const Command commands[] = {
        {"a logging tick", sorted, [](LoggerWindow &w) { w.form.Timer1Timer(); }, kept, reloaded},
        {"Save MapInfo Points ALL Columns", sorted,
         [](LoggerWindow &w) {
             w.ui.ExpectDialog("save", w.dir.Path() + "points.tab");
             TriggerAction(w.form, "SaveMapInfoLinesPoints2");
         },
         kept, reloaded},
        {"Save to File Fixed Width", [](LoggerWindow &w) { Type(w.form, "MAG", 2, "55"); },
         [](LoggerWindow &w) {
             w.ui.ExpectDialog("save", w.dir.Path() + "fixed.txt");
             TriggerAction(w.form, "SaveFixedWidth1");
         },
         [](LoggerWindow &w, const std::vector<std::vector<std::string>> &before) {
             EXPECT_EQ(w.ui.Texts("error"), std::vector<std::string>{});
             EXPECT_NE(ReadBytes(w.dir.Path() + "fixed.txt").find("500010    7000001         55"),
                       std::string::npos)
                 << "the typed value saved";
             EXPECT_EQ(GridRows(w.form.Document.Grid), before);
         },
         [](LoggerWindow &w, const std::vector<std::vector<std::string>> &before) {
             const std::vector<std::string> errors = w.ui.Texts("error");
             ASSERT_EQ(errors.size(), 1u);
             EXPECT_NE(errors[0].find(w.file + " has changed since it was loaded"), std::string::npos)
                 << errors[0];
             EXPECT_FALSE(fs::exists(w.dir.Path() + "fixed.txt"));
             EXPECT_EQ(GridRows(w.form.Document.Grid), before) << "the edits kept";
         }},
    };
    for (const Command &command : commands)
        for (const Change &change : Changes()) {
            SCOPED_TRACE(std::string(command.name) + " after " + change.name);
            LoggerWindow w;
            command.prepare(w);
            const auto before = GridRows(w.form.Document.Grid);
            change.make(w.file);
            command.run(w);
            EXPECT_TRUE(w.ui.AllUsed());
            (change.contents ? command.changed : command.same)(w, before);
        }
}

// A value typed, then the logger appends a record, rewrites the file or changes its permissions. Every
// save that writes the grid over the loaded file asks first when the file changed since it was loaded,
// naming the file and what changed: no writes nothing, and the record stays; yes writes the grid as it
// did before. A change of permissions alone is not told.
TEST(FileChanges, ASaveOverTheLoadedFileSaysWhatChangedSinceItWasLoaded)
{
    struct Save {
        const char *name;
        // Scripts the dialog that names the file and the question; the answers are no and yes.
        std::function<void(LoggerWindow &)> choose;
        const char *question;
        Answer no, yes;
        // The question is asked whatever the file did (it says more when the file changed).
        bool alwaysAsks;
        std::function<void(LoggerWindow &)> run;
        // The file holds what the save writes.
        std::function<bool(const std::string &bytes)> written;
    };
    const auto none = [](LoggerWindow &) {};
    const auto loadedFile = [](LoggerWindow &w) { w.ui.ExpectDialog("save", w.file); };
    const auto csv = [](const std::string &bytes) {
        return bytes.find(",55\r\n") != std::string::npos && bytes.find(LoggedRecord) == std::string::npos;
    };
    const Save saves[] = {
        {"Save - OVERWRITE File...", none, "Confirm Overwrite of file: ", Answer::Cancel, Answer::Ok, true,
         [](LoggerWindow &w) { TriggerAction(w.form, "SaveOVERWRITEFile1"); }, csv},
        {"Save (overwrite current file)", none, "Overwrite the file?", Answer::No, Answer::Yes, true,
         [](LoggerWindow &w) { TriggerAction(w.form, "MenuSaveOverwrite"); }, csv},
        {"Save to File... choosing the loaded file", loadedFile, "Overwrite the file?", Answer::No,
         Answer::Yes, false, [](LoggerWindow &w) { TriggerAction(w.form, "SaveToFile1"); }, csv},
        {"the pop-up's Save to File... choosing the loaded file", loadedFile, "Overwrite the file?",
         Answer::No, Answer::Yes, false, [](LoggerWindow &w) { TriggerAction(w.form, "SavetoFilePopup1"); },
         csv},
        {"Export to Spreadsheet choosing the loaded file", loadedFile, "Overwrite the file?", Answer::No,
         Answer::Yes, false, [](LoggerWindow &w) { TriggerAction(w.form, "Excel1"); },
         [](const std::string &bytes) { return bytes.starts_with("PK"); }},
    };
    struct Case {
        const char *name;
        std::function<void(const std::string &file)> change;
        // The words that tell what changed; empty when nothing is told.
        std::string told;
        bool yes;
    };
    const Case cases[] = {
        {"a record appended, no", [](const std::string &f) { RewriteFile(f, LoggedReadings + LoggedRecord); },
         "its size was " + std::to_string(LoggedReadings.size()) + " bytes when it was loaded and is now " +
             std::to_string(LoggedReadings.size() + LoggedRecord.size()) + " bytes",
         false},
        {"a record appended, yes",
         [](const std::string &f) { RewriteFile(f, LoggedReadings + LoggedRecord); }, "its size was", true},
        {"rewritten with as many bytes, no", [](const std::string &f) { RewriteFile(f, Other); },
         "its time of modification was ", false},
        {"rewritten with as many bytes and its old time of modification, no",
         [](const std::string &f) { RewriteFile(f, Other, 0); }, "its contents differ from those loaded",
         false},
        {"chmod 600",
         [](const std::string &f) { fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write); }, "",
         true},
    };
    for (const Save &save : saves)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(save.name) + ", " + c.name);
            RecordingShell shell;
            LoggerWindow w;
            Type(w.form, "MAG", 2, "55");
            c.change(w.file);
            const std::string changed = ReadBytes(w.file);
            save.choose(w);
            const bool asks = save.alwaysAsks || !c.told.empty();
            if (asks)
                w.ui.ExpectQuestion(save.question, c.yes ? save.yes : save.no);
            save.run(w);
            EXPECT_TRUE(w.ui.AllUsed());
            const std::vector<std::string> questions = w.ui.Texts("question");
            EXPECT_EQ(questions.size(), asks ? 1u : 0u);
            if (questions.size() != (asks ? 1u : 0u))
                continue;
            if (asks && c.told.empty()) {
                EXPECT_EQ(questions[0].find("has changed since it was loaded"), std::string::npos)
                    << questions[0];
            }
            if (!c.told.empty()) {
                EXPECT_NE(
                    questions[0].find("The file " + w.file + " has changed since it was loaded: " + c.told),
                    std::string::npos)
                    << questions[0];
            }
            if (c.yes) {
                EXPECT_TRUE(save.written(ReadBytes(w.file))) << ReadBytes(w.file);
            } else {
                EXPECT_EQ(ReadBytes(w.file), changed) << "nothing written";
            }
        }
}

namespace {

// Two lines of two vertices, their Value given; the vertices moved by shift.
void WriteLines(const std::string &path, const std::vector<std::string> &values, double shift)
{
    MITAB table;
    table.CoordSys = "CoordSys Earth Projection 1, 104";
    table.Fields = {FieldType::Named("Name", 1, 10), FieldType::Named("Value", 5, 0)};
    for (size_t i = 0; i < values.size(); ++i) {
        auto p = std::make_unique<POLYGON>();
        p->AddPoint(static_cast<double>(i) + shift, shift);
        p->AddPoint(static_cast<double>(i) + shift + 1, shift + 1);
        p->texts = {"line" + std::to_string(i), values[i]};
        table.Features.push_back(std::move(p));
    }
    ASSERT_TRUE(table.WriteMapInfoTab(path)) << table.WriteError;
}

std::string MifTable(const std::string &values)
{
    return "Version 300\r\nCharset \"WindowsLatin1\"\r\nDelimiter \",\"\r\n"
           "CoordSys Earth Projection 1, 104\r\nColumns 2\r\n  Name Char(10)\r\n  Value Float\r\nData\r\n\r\n"
           "Point 1 1\r\nPoint 2 2\r\n" +
           values;
}

} // namespace

// A MapInfo table is read from several files; another program rewrites one of them alone (the .dat of a
// table, the .map with other places, the .mid of a MIF table). The table has changed: a logging tick
// reloads it, and "Save Copy - Re-Colour" reads it again first, so that the copy colours the records the
// grid shows.
TEST(FileChanges, AMapInfoTableChangesWithAnyOfTheFilesItIsReadFrom)
{
    struct Case {
        const char *name;
        const char *table;
        // Writes the table as loaded, or as another program wrote it again.
        std::function<void(TableFolder &, bool again)> write;
        // The file the other program rewrites.
        const char *rewritten;
    };
    const auto tab = [](const char *values) {
        return [values](TableFolder &dir, bool again) {
            if (!again) {
                WriteLines(dir.Path() + "lines.tab", {"1", "9"}, 0);
                return;
            }
            fs::create_directories(dir.Path() + "other");
            WriteLines(dir.Path() + "other/lines.tab",
                       values ? std::vector<std::string>{"7", "2"} : std::vector<std::string>{"1", "9"},
                       values ? 0 : 0.5);
        };
    };
    const Case cases[] = {
        {"the .dat rewritten", "lines.tab", tab("values"), "lines.dat"},
        {"the .map rewritten", "lines.tab", tab(nullptr), "lines.map"},
        {"the .mid rewritten", "lines.mif",
         [](TableFolder &dir, bool again) {
             if (!again) {
                 dir.Write("lines.mif", MifTable(""));
                 dir.Write("lines.mid", "\"one\",1\r\n\"two\",9\r\n");
                 return;
             }
             fs::create_directories(dir.Path() + "other");
             dir.Write("other/lines.mid", "\"one\",7\r\n\"two\",2\r\n");
         },
         "lines.mid"},
    };
    struct Command {
        const char *name;
        std::function<void(TCSVMainForm &, ScriptedInteraction &, TableFolder &)> run;
    };
    const Command commands[] = {
        {"a logging tick",
         [](TCSVMainForm &form, ScriptedInteraction &, TableFolder &) { form.Timer1Timer(); }},
        {"Save Copy - Re-Colour",
         [](TCSVMainForm &form, ScriptedInteraction &ui, TableFolder &dir) {
             ui.ExpectDialog("save", dir.Path() + "coloured.tab");
             TriggerAction(form, "saveMIcopy1");
             EXPECT_EQ(ui.Texts("notice"),
                       std::vector<std::string>{"Saved to File: " + dir.Path() + "coloured.tab"});
             MITAB copy;
             copy.LoadTab(dir.Path() + "coloured.tab", false);
             const int value = ColumnNamed(form, "Value");
             ASSERT_EQ(copy.Features.size(), 2u);
             for (size_t i = 0; i < copy.Features.size(); ++i)
                 EXPECT_EQ(copy.Features[i]->texts.at(1),
                           form.Document.Grid.Cell(value, static_cast<int>(i) + 1))
                     << "the copy's record " << i << " is the grid's";
         }},
    };
    for (const Command &command : commands)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(command.name) + " after " + c.name);
            TableFolder dir;
            ScriptedInteraction ui;
            c.write(dir, false);
            const std::string table = dir.Path() + c.table;
            TCSVMainForm form(nullptr, false);
            ASSERT_TRUE(form.OpenFile(table, false));
            form.SetColouring({ColumnNamed(form, "Value"), false, false});
            const auto loaded = GridRows(form.Document.Grid);
            c.write(dir, true);
            fs::copy_file(dir.Path() + "other/" + c.rewritten, dir.Path() + c.rewritten,
                          fs::copy_options::overwrite_existing);
            const auto now = RowsOpenedAfresh(table);
            ASSERT_NE(now, loaded) << "the rewritten file changes the table";

            command.run(form, ui, dir);
            EXPECT_TRUE(ui.AllUsed());
            EXPECT_EQ(GridRows(form.Document.Grid), now) << "the table as it is now";
        }
}

} // namespace filechanges
