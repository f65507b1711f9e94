// The workspace checker: table references found in a workspace, tested on disk as they stand and after
// the pair lists, the status texts, the copy script run by sh in a temporary tree, and the fixed text.

#include "tables/filegrid.h"
#include "tables/stringgrid.h"
#include "tables/workspacecheck.h"
#include "tests/support/tempfolder.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Parent folders come first, because opening a file for writing does not create them. The single
// byte of content is never looked at: the tests here go by file names alone.
void Touch(const std::string &path)
{
    fs::create_directories(fs::path(path).parent_path());
    WriteBytes(path, "x");
}

// Every file under the folder, relative to it.
std::set<std::string> FilesUnder(const std::string &folder)
{
    // A set, because directory iteration has no fixed order, while the test compares the result
    // with a whole expected set. Folders are left out, and generic_string keeps forward slashes in
    // the names.
    std::set<std::string> files;
    for (const auto &e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files.insert(fs::relative(e.path(), folder).generic_string());
    return files;
}

// Writes the text to disk, parses it as a table and hands both table and path to CheckWorkspace,
// so each test covers the parsing too. An empty pair list still counts as a list here. The case of
// no list at all (nullopt) cannot be expressed through this helper, so the pair-list test calls
// CheckWorkspace directly.
WorkspaceCheck Check(const std::string &wor, const std::string &text,
                     const std::vector<ReplacementPair> &pairs = {},
                     WorkspaceCheckForm form = WorkspaceCheckForm::CheckFilePaths,
                     const std::string &dest = "/dest/")
{
    WriteBytes(wor, text);
    FileGrid table(wor);
    return CheckWorkspace(table, wor, pairs, form, dest);
}

// Returns the program's exit code, or -1 if it did not start, ran longer than 30 seconds or
// crashed, so comparing with 0 catches every kind of failure. The errors text is filled only once
// the program has finished.
int RunIn(const QString &program, const QStringList &arguments, const std::string &folder,
          std::string *errors = nullptr)
{
    QProcess p;
    p.setWorkingDirectory(QString::fromStdString(folder));
    p.start(program, arguments);
    if (!p.waitForFinished(30000))
        return -1;
    if (errors)
        *errors = p.readAllStandardError().toStdString();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Changes the working folder for one test and back: "directly" means relative to it.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string &folder) : previous_(QDir::currentPath())
    {
        QDir::setCurrent(QString::fromStdString(folder));
    }
    // Restoring in the destructor also covers a test that an ASSERT leaves early. Otherwise the
    // tests after it would run in the wrong folder.
    ~WorkingFolder() { QDir::setCurrent(previous_); }

private:
    QString previous_;
};

} // namespace

TEST(WorkspaceCheck, TableReferencesInAnyCaseOnly)
{
    TempFolder dir;
    const WorkspaceCheck none = Check(dir / "none.wor", "!Workspace\r\n!Version 600\r\nMap From roads\r\n");
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(none.found, 0);
    EXPECT_EQ(none.status, "");
    // A workspace without tables still gets the five-line preamble. The next test relies on that
    // length when it skips five lines to reach the part written for a table.
    EXPECT_EQ(none.script.size(), 5u);
    EXPECT_EQ(none.script[0], "#!/bin/sh");
    EXPECT_EQ(none.script[2], "set -eu");
    EXPECT_EQ(none.script[3], "DESTDIR='/dest/'");

    // Six lines but four references: the keywords match in any case, while "Open Tables" and a
    // "Table" without "Open" do not count. Text after the alias, such as Interactive, does no
    // harm.
    const WorkspaceCheck some =
        Check(dir / "some.wor", "Open Table \"a\" As a\r\nOPEN TABLE \"b c\" As b\r\n"
                                "open table 'x' As x\r\nOpen Tables \"d\" As d\r\n"
                                "Table \"e\"\r\nopen Table \"f\" As f Interactive\r\n");
    ASSERT_EQ(some.found, 4);
    EXPECT_EQ(some.rows[0][0], "a");
    EXPECT_EQ(some.rows[1][0], "b c");
    // Only double quotes are taken off a path; single quotes stay part of the entry.
    EXPECT_EQ(some.rows[2][0], "'x'");
    EXPECT_EQ(some.rows[3][0], "f");
}

TEST(WorkspaceCheck, CasesOfTheCopyAndTheirPrecedence)
{
    TempFolder dir;
    const std::string ws = dir / "ws/";
    // The same tables beside the working folder ("directly") and under the workspace's folder.
    for (const std::string &root : {dir.Path() + "/", ws}) {
        Touch(root + "sub/lakes.tab");
        Touch(root + "sub2/rivers.tab");
    }
    Touch(dir / "abs/towns.tab");
    Touch(dir / "abs/towns.dat");
    // The mixed case on disk differs from the entry REL\roads below, so the expected stem shows
    // that the name is taken from the disk and not from the entry.
    Touch(ws + "rel/Roads.TAB");
    // Declared after the TempFolder and therefore destroyed before it, so the process has left the
    // folder by the time dir goes.
    WorkingFolder cwd(dir.Path());
    struct Case {
        std::string entry;
        const char *comment; // nullptr: no case applies
        std::string stem;
    };
    // The comment texts are compared whole, spelling and trailing blank included. sub/lakes exists
    // under both the working folder and the workspace's folder, and the expected stem shows that
    // the workspace's copy is the one taken. In REL\roads the backslash acts as a folder separator
    // and the case is ignored.
    const Case cases[] = {
        {"sub/lakes", "# C- has  extension and is a tab file relaitive to base folder ", ws + "sub/lakes"},
        {"sub2/rivers.tab", "# B- has no extension and is a relaitive folder to a tab file",
         ws + "sub2/rivers"},
        {dir / "abs/towns", "# A- has no extension and is a direct listing to a tab file", dir / "abs/towns"},
        {dir / "abs/TOWNS.tab", "# E- has tab extension and is direct listing to a tab file",
         dir / "abs/towns"},
        {"REL\\roads", "# C- has  extension and is a tab file relaitive to base folder ", ws + "rel/Roads"},
        {"nothere", nullptr, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        const WorkspaceCheck check = Check(ws + "w.wor", "Open Table \"" + c.entry + "\" As t\r\n",
                                           {{"", "never"}}, WorkspaceCheckForm::TestRelativePaths);
        ASSERT_EQ(check.rows.size(), 1u);
        EXPECT_EQ(check.rows[0][8], c.entry) << "an empty From changes nothing";
        // Drops the preamble. What remains for one table is mkdir, then a case comment and cp if a
        // case applied, then the closing "# - ".
        std::vector<std::string> lines(check.script.begin() + 5, check.script.end());
        ASSERT_GE(lines.size(), 2u);
        EXPECT_TRUE(lines[0].starts_with("mkdir -p -- \"$DESTDIR\"'")) << lines[0];
        if (c.comment) {
            ASSERT_EQ(lines.size(), 4u);
            EXPECT_EQ(lines[1], c.comment);
            // The cp target is the mkdir argument again, cut from the first line, so both commands
            // must name the same folder. The stem is quoted but .* stands outside the quotes: the
            // shell expands it and copies every file of the table, such as towns.tab and
            // towns.dat.
            EXPECT_EQ(lines[2],
                      "cp -- '" + c.stem + "'.* " + lines[0].substr(std::string("mkdir -p -- ").size()));
            EXPECT_EQ(check.rows[0][6], "OK");
        } else {
            // A table that is not found still gets its mkdir and closing line, but no cp, and its
            // result cells stay empty.
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(check.rows[0][6], "");
            EXPECT_EQ(check.rows[0][7], "");
        }
        EXPECT_EQ(lines.back(), "# - ");
        EXPECT_EQ(check.status, "") << "Test Relative Paths sets no status";
    }
}

TEST(WorkspaceCheck, PairListsRemapWindowsPathsAndSetTheStatus)
{
    TempFolder dir;
    Touch(dir / "gis/Lakes.TAB");
    Touch(dir / "gis/roads.tab");
    const std::string ws = dir / "w.wor";
    const std::string good = "Open Table \"" + dir / "gis/roads.tab" + "\" As r\r\n";
    const std::string windows = "Open Table \"C:\\GIS\\lakes\" As l\r\n";
    // The empty From in front must be passed over without ending the list. The second pair is in
    // lower case and still has to match C:\GIS\.
    const std::vector<ReplacementPair> toGis = {{"", "x"}, {"c:\\gis\\", dir / "gis/"}};
    struct Case {
        const char *name;
        std::string text;
        std::vector<ReplacementPair> pairs;
        const char *status;
    };
    // The status joins two separate answers: whether each table exists as written and whether it
    // exists after the pairs. With toGis the Windows path is missing as written but found as
    // gis/Lakes.TAB, so only the missing links are reported. Turning roads into gone does the
    // reverse: found as written, lost after the rewrite.
    const Case cases[] = {
        {"all found and re-mapped", good, {}, "Workspace is good to go"},
        {"re-mapped, not found as written", good + windows, toGis, "WORKSPACE HAS MISSING FILE LINKS!!!"},
        {"neither",
         good + windows,
         {},
         "Not all files could be re-mapped - WORKSPACE HAS MISSING FILE LINKS!!!"},
        {"found, not re-mapped", good, {{"roads", "gone"}}, "Not all files could be re-mapped"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const WorkspaceCheck check = Check(ws, c.text, c.pairs);
        EXPECT_EQ(check.status, c.status);
    }
    const WorkspaceCheck mapped = Check(ws, windows, toGis);
    ASSERT_EQ(mapped.rows.size(), 1u);
    const auto &row = mapped.rows[0];
    EXPECT_EQ(row[8], dir / "gis/lakes");
    // The extension cell says .Tab while the file ends in .TAB, so the found path checked below
    // cannot be just the rewritten entry with this extension added.
    EXPECT_EQ(row[10], ".Tab");
    EXPECT_EQ(row[14], "OK");
    EXPECT_EQ(row[15], dir / "gis/Lakes.TAB") << "found ignoring case, named as on disk";

    // A list of three columns rewrites every entry to nothing.
    StringGrid three;
    three.SetColCount(3);
    three.SetRowCount(2);
    EXPECT_FALSE(PairsFromGrid(three).has_value());
    WriteBytes(ws, good);
    FileGrid table(ws);
    // The table does exist on disk, yet without a usable list its rewritten entry and found path
    // are both empty. An empty list, by contrast, leaves entries as they are.
    const WorkspaceCheck empty =
        CheckWorkspace(table, ws, std::nullopt, WorkspaceCheckForm::CheckFilePaths, "/d/");
    EXPECT_EQ(empty.rows[0][8], "");
    EXPECT_EQ(empty.rows[0][15], "");
    StringGrid two;
    two.SetColCount(2);
    two.SetRowCount(3);
    two.SetRow(0, {"From String", "To String"});
    two.SetRow(1, {"a", "b"});
    // The heading row is not a pair. The third row was never filled and comes back as a pair of
    // empty texts, which changes nothing because its From is empty.
    EXPECT_EQ(PairsFromGrid(two), (std::vector<ReplacementPair>{{"a", "b"}, {"", ""}}));
}

TEST(WorkspaceCheck, TheCopyScriptIsSafeAndCopiesExactlyTheTables)
{
    if (QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("true")}) != 0)
        GTEST_SKIP() << "no sh";
    TempFolder dir;
    const std::string src = dir / "src/";
    // One legal file name with a single quote, both forms of command substitution, a separator and
    // blanks. If the shell ever ran a part of it, touch would leave a file behind for the scan at
    // the end to find.
    const std::string hostile = "it's $(touch pwned) `touch pwned2`; & x";
    Touch(src + "a/roads.tab");
    Touch(src + "a/roads.dat");
    Touch(src + "a/roads.map");
    Touch(src + "a/roadsX.tab"); // another stem: not copied
    Touch(src + hostile + ".tab");
    Touch(src + hostile + ".id");
    Touch(src + "b/lakes.tab");
    const std::string text = "Open Table \"" + src +
                             "a/roads.tab\" As roads\r\n"
                             "Open Table \"" +
                             src + hostile +
                             "\" As h\r\n"
                             "Open Table \"b/lakes\" As lakes\r\n"
                             "Open Table \"../../../etc/passwd\" As p\r\n";
    // The pair turns the absolute source folder into /out/, which is then placed below the
    // destination: src/a/roads.tab ends up as dest/out/a/roads.tab. b/lakes is relative, does not
    // match the pair and lands in dest/b. The entry climbing with ../ is refused, though it still
    // counts as found.
    const WorkspaceCheck check =
        Check(src + "w.wor", text, {{src, "/out/"}}, WorkspaceCheckForm::TestRelativePaths, dir / "dest");
    ASSERT_EQ(check.found, 4);
    ASSERT_EQ(check.refused.size(), 1u);
    EXPECT_NE(check.refused[0].find("outside the destination"), std::string::npos);
    // A name with shell characters is reported but not refused; its files are among the copies
    // expected below.
    ASSERT_EQ(check.shellSpecial.size(), 1u);
    EXPECT_NE(check.shellSpecial[0].find(hostile), std::string::npos);
    std::string script;
    for (const std::string &line : check.script)
        script += line + "\n";
    WriteBytes(dir / "copy.sh", script);
    std::string errors;
    // With -n the shell only parses, so broken quoting shows up before any command has run.
    EXPECT_EQ(RunIn(QStringLiteral("sh"), {QStringLiteral("-n"), QString::fromStdString(dir / "copy.sh")},
                    dir.Path()),
              0);
    // Runs in the temporary folder, so that a stray relative touch would land where the scan below
    // looks. The script's set -eu turns a failed cp into a non-zero exit.
    ASSERT_EQ(RunIn(QStringLiteral("sh"), {QString::fromStdString(dir / "copy.sh")}, dir.Path(), &errors), 0)
        << errors << script;
    EXPECT_EQ(FilesUnder(dir / "dest"),
              (std::set<std::string>{"out/a/roads.tab", "out/a/roads.dat", "out/a/roads.map",
                                     "out/" + hostile + ".tab", "out/" + hostile + ".id", "b/lakes.tab"}));
    // The test is on the end of the name, because the table's own files contain "pwned" in the
    // middle and end in .tab or .id.
    for (const std::string &f : FilesUnder(dir.Path()))
        EXPECT_FALSE(f.ends_with("pwned") || f.ends_with("pwned2")) << f << " was made by the script";

    // A control character in an entry is refused; nothing of it reaches the script.
    WriteBytes(src + "c.wor", "Open Table \"x\" As x\r\n");
    FileGrid control(src + "c.wor");
    // The line break is put into the parsed cell, since in the file's text it would split the line
    // before the checker saw it. Column 2 is the path, after Open and Table.
    control.SetCell(2, 0, "x\n; touch pwned3");
    const WorkspaceCheck refused = CheckWorkspace(control, src + "c.wor", std::vector<ReplacementPair>{},
                                                  WorkspaceCheckForm::TestRelativePaths, "/d/");
    ASSERT_EQ(refused.refused.size(), 1u);
    EXPECT_NE(refused.refused[0].find("control character"), std::string::npos);
    for (const std::string &line : refused.script)
        EXPECT_EQ(line.find("pwned3"), std::string::npos) << line;
}

TEST(WorkspaceCheck, FixRewritesWholeTablePathsOnly)
{
    const std::string original = "!Workspace\r\n"
                                 "Open Table \"data\\roads\" As roads Interactive\r\n"
                                 "Open Table \"DATA\\ROADS\" As roads2\r\n"
                                 "Open Table \"data\\roads2\" As roads3\r\n"
                                 "Open Table data\\roads As roads4\r\n"
                                 "Map From roads,\"data\\roads\"\r\n"
                                 "set window title \"data\\roads\"\n";
    // Cell 0 holds the entry as written and cell 8 its rewrite; the other cells stay empty. An
    // entry matches ignoring case but only as a whole, so data\roads leaves data\roads2 alone, and
    // that one's own empty rewrite changes nothing. Lines other than Open Table keep their text,
    // and each line keeps its own line ending.
    WorkspaceCheck::Row row{}, emptyFix{};
    row[0] = "data\\roads";
    row[8] = "/gis/roads";
    emptyFix[0] = "data\\roads2";
    const std::string fixed = FixWorkspaceText(original, {row, emptyFix});
    EXPECT_EQ(fixed, "!Workspace\r\n"
                     "Open Table \"/gis/roads\" As roads Interactive\r\n"
                     "Open Table \"/gis/roads\" As roads2\r\n"
                     "Open Table \"data\\roads2\" As roads3\r\n"
                     "Open Table /gis/roads As roads4\r\n"
                     "Map From roads,\"data\\roads\"\r\n"
                     "set window title \"data\\roads\"\n");
}

// A pair list may be a file from anywhere: a rewrite that would close the path's quotes and start a
// line of its own is not written into the workspace.
TEST(WorkspaceCheck, FixRefusesRewritesThatWouldAddAStatement)
{
    const std::string original = "!Workspace\r\n"
                                 "Open Table \"data\\roads\" As roads\r\n"
                                 "Open Table \"data\\lakes\" As lakes\r\n"
                                 "Open Table data\\towns As towns\r\n";
    WorkspaceCheck::Row quoted{}, lineBreak{}, plain{};
    quoted[0] = "data\\roads";
    quoted[8] = "x\" As r\r\nRun Application \"evil.mbx";
    lineBreak[0] = "data\\towns";
    lineBreak[8] = "x\nRun Application evil.mbx";
    plain[0] = "data\\lakes";
    plain[8] = "/gis/lakes";
    // The acceptable rewrite stands between the two refused ones, to show that a refusal leaves
    // its own line unchanged and does not stop the rest.
    const std::vector<WorkspaceCheck::Row> rows{quoted, plain, lineBreak};
    const std::string expected = "!Workspace\r\n"
                                 "Open Table \"data\\roads\" As roads\r\n"
                                 "Open Table \"/gis/lakes\" As lakes\r\n"
                                 "Open Table data\\towns As towns\r\n";
    EXPECT_EQ(FixWorkspaceText(original, rows), expected);
    std::vector<std::string> refused;
    // Asking for the refused list must not change the text. Each refusal is given as the entry, an
    // arrow and the full rewrite.
    EXPECT_EQ(FixWorkspaceText(original, rows, &refused), expected);
    EXPECT_EQ(refused,
              (std::vector<std::string>{"data\\roads -> " + quoted[8], "data\\towns -> " + lineBreak[8]}));
}

// A rewrite into a bare path with a blank or a tab would end the path there and make the rest of it the
// statement's next clauses: it is quoted, and the line still opens the one path under its alias.
TEST(WorkspaceCheck, FixQuotesABarePathThatARewriteGivesBlanks)
{
    const struct {
        const char *what;
        std::string line, rewrite, fixed;
    } cases[] = {
        {"blank", "Open Table data\\y As t Interactive", "/My Data/y",
         "Open Table \"/My Data/y\" As t Interactive"},
        {"tab", "Open Table data\\y As t Interactive", "/My\tData/y",
         "Open Table \"/My\tData/y\" As t Interactive"},
        {"quoted already", "Open Table \"data\\y\" As t Interactive", "/My Data/y",
         "Open Table \"/My Data/y\" As t Interactive"},
        {"no blank", "Open Table data\\y As t Interactive", "/gis/y", "Open Table /gis/y As t Interactive"},
    };
    TempFolder dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WorkspaceCheck::Row row{};
        row[0] = "data\\y";
        row[8] = c.rewrite;
        const std::string fixed = FixWorkspaceText("!Workspace\r\n" + c.line + "\r\n", {row});
        EXPECT_EQ(fixed, "!Workspace\r\n" + c.fixed + "\r\n");
        // Read back as the checker reads a workspace: one table line, the path whole, the alias after it.
        WriteBytes(dir / "fixed.wor", fixed);
        const FileGrid back(dir / "fixed.wor");
        // Two rows mean the rewrite added no line. Without the quotes, /My Data/y would come back
        // as the two cells /My and Data/y, pushing the alias one column along.
        ASSERT_EQ(back.RowCount, 2);
        EXPECT_EQ(back.RowCells(1),
                  (std::vector<std::string>{"Open", "Table", c.rewrite, "As", "t", "Interactive"}));
    }
}
