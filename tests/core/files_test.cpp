/*
 * Exercises the file helpers on real files: taking paths apart, finding a file under its own path
 * or in an alternative folder, listing by wildcard, date and version text, handing files to other
 * programs, and saving whole files. Each test that needs files builds its own TempFolder and uses
 * full paths, or enters the folder with InFolder where a relative name is the point. The tests on
 * other programs share a fixture whose shell and ui record what was started, opened or said; those
 * records grow through a test, so later counts include earlier calls. The last two tests ask the
 * system itself about permissions, leftover files and cached pages.
 */
#include "core/myutils_files.h"
#include "korvel_version.h"
#include "platform/registry.h"
#include "tests/support/recordingshell.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs a test body in another current folder and goes back afterwards.
class InFolder {
public:
    // The old folder is read in the initialiser list, before the body moves away from it. The
    // current folder belongs to the whole process, so without the way back the tests that follow
    // would resolve relative names elsewhere.
    explicit InFolder(const std::string &folder) : previous_(fs::current_path()) { fs::current_path(folder); }
    // Declare an InFolder after the TempFolder it enters: objects are destroyed in reverse order,
    // so the process leaves the folder before the TempFolder goes. The previous folder must still
    // exist, because current_path throws when it fails and a throw from a destructor ends the
    // program.
    ~InFolder() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

void Touch(const std::string &path)
{
    // One byte, not none: the CsvLine test counts on a size of 1 for a touched file.
    WriteBytes(path, "x");
}

int CountOf(const std::string &text, char c)
{
    return static_cast<int>(std::count(text.begin(), text.end(), c));
}

} // namespace

TEST(AnsiFileExists, TrueOnlyForFilesWhateverTheLetterCaseOrSeparators)
{
    TempFolder dir;
    fs::create_directory(dir / "Data");
    Touch(dir / "Data/L100.TEM");
    // The target is never created, so the link is an entry in the folder that leads to no file.
    fs::create_symlink(dir / "gone.csv", dir / "dangling.csv");
    // The name with a NUL is built with its length, since a plain literal would end at the NUL and
    // test "a" instead. The 5000 characters are more than Linux takes as one name, so the system
    // call itself fails and the answer must still be a plain false.
    const struct {
        std::string path;
        bool exists;
    } cases[] = {
        {dir / "Data/L100.TEM", true},
        {dir / "data/l100.tem", true},           // companions named on Windows ignore case
        {dir.Path() + "\\Data\\L100.TEM", true}, // separators from Windows files
        {dir / "Data", false},                   // a folder is not a file
        {dir / "Data/L100.TEM/x", false},
        {dir / "dangling.csv", false},
        {"", false},
        {std::string("a\0b", 3), false},
        {std::string(5000, 'x'), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AnsiFileExists(c.path), c.exists) << c.path;
}

TEST(SplitPath, TakesApartWindowsLinuxAndMixedPaths)
{
    const struct {
        std::string path, folder, fileName, baseName, extension;
    } cases[] = {
        {"C:\\data\\line 5.rev.csv", "C:\\data\\", "line 5.rev.csv", "line 5.rev", ".csv"},
        {"C:\\data\\README", "C:\\data\\", "README", "", ""},
        {"notes.txt", "", "notes.txt", "notes", ".txt"},
        {"C:\\a.b\\name", "C:\\a.b\\", "name", "", ""},
        {"/d/line1.mdb", "/d/", "line1.mdb", "line1", ".mdb"},
        {"d\\sub/x.csv", "d\\sub/", "x.csv", "x", ".csv"},
        {"/d/sub\\x.csv", "/d/sub\\", "x.csv", "x", ".csv"},
        {"/d/", "/d/", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const auto &c : cases) {
        // Filled beforehand, so that a part SplitPath leaves untouched shows up as "old" where an
        // empty text is expected.
        std::string folder = "old", fileName = "old", baseName = "old", extension = "old";
        SplitPath(c.path, folder, fileName, baseName, extension);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(fileName, c.fileName) << c.path;
        EXPECT_EQ(baseName, c.baseName) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
    }
}

TEST(AFile, AnalysesLinuxAndWindowsStylePaths)
{
    TempFolder dir;
    fs::create_directory(dir / "d");
    Touch(dir / "d/line1.mdb");

    const AFile onLinux(dir / "d/line1.mdb", "");
    EXPECT_TRUE(onLinux.exists);
    EXPECT_TRUE(onLinux.found);
    EXPECT_EQ(onLinux.drive, "");
    EXPECT_EQ(onLinux.folder, dir / "d/");
    // Without a drive letter there is nothing to take off, so the two folder fields agree.
    EXPECT_EQ(onLinux.folderWithoutDrive, onLinux.folder);
    EXPECT_EQ(onLinux.baseName, "line1");
    EXPECT_TRUE(onLinux.IsExtension(".MDB"));
    EXPECT_EQ(onLinux.resolvedPath, dir / "d/line1.mdb");
    // The ending replaces the extension and is joined straight to the base name: "line1" and
    // "-interp1.csv" make "line1-interp1.csv".
    EXPECT_EQ(onLinux.Sibling("-interp1.csv").fullPath, dir / "d/line1-interp1.csv");

    // A path written on Windows, relative to an alternative folder.
    const AFile mixed("d\\line1.mdb", dir.Path());
    // The separators are turned but the alternative folder is not put in front, so fullPath alone
    // does not lead to the file. It is resolvedPath that names the place where it was found.
    EXPECT_EQ(mixed.fullPath, "d/line1.mdb");
    EXPECT_FALSE(mixed.exists);
    EXPECT_TRUE(mixed.inAlternativeFolder);
    EXPECT_TRUE(mixed.found);
    EXPECT_EQ(mixed.resolvedPath, dir / "d/line1.mdb");
}

TEST(AFile, FindsCompanionsIgnoringLetterCase)
{
    TempFolder dir;
    Touch(dir / "L100.cdi");
    Touch(dir / "L100.TEM");
    const AFile data(dir / "L100.cdi", "");
    const AFile companion = data.Sibling(".tem");
    // fullPath keeps the letter case that was asked for, and resolvedPath has the one on disk.
    // Linux tells the two apart, so a file has to be opened by resolvedPath.
    EXPECT_EQ(companion.fullPath, dir / "L100.tem");
    EXPECT_TRUE(companion.exists);
    EXPECT_EQ(companion.resolvedPath, dir / "L100.TEM");
    EXPECT_FALSE(data.Sibling(".grd").found);
}

TEST(AFile, RelativeNameInTheCurrentFolder)
{
    TempFolder dir;
    Touch(dir / "here.csv");
    InFolder in(dir.Path());
    const AFile file("here.csv", "");
    EXPECT_TRUE(file.exists);
    // A bare name gets the current folder as its folder. This check and the next one together also
    // need the temporary folder to be spelled the way the system reports the current folder.
    EXPECT_EQ(file.folder, CurrentDirectoryText() + "/");
    EXPECT_EQ(file.folder, dir.Path() + "/");
}

TEST(AFile, TableBesideThePathAndLaterFindsWin)
{
    TempFolder dir;
    fs::create_directory(dir / "alt");
    Touch(dir / "roads.tab");
    Touch(dir / "alt/roads.tab");
    // Named without an extension: the file itself is missing, and "roads.tab" beside it is enough
    // to count as found.
    const AFile roads(dir / "roads", "");
    EXPECT_FALSE(roads.exists);
    EXPECT_TRUE(roads.tableExists);
    EXPECT_TRUE(roads.found);
    EXPECT_EQ(roads.resolvedPath, dir / "roads.tab");

    // Relative to the alternative folder: the table found there is the last find.
    InFolder in(dir.Path());
    // Both places hold a table here, "roads.tab" in the current folder and in "alt". Both flags
    // are set, and the find in the alternative folder replaces the earlier path.
    const AFile relative("roads", dir / "alt");
    EXPECT_TRUE(relative.tableExists);
    EXPECT_TRUE(relative.tableInAlternativeFolder);
    EXPECT_EQ(relative.resolvedPath, dir / "alt/roads.tab");

    const AFile missing(dir / "nothing/here.csv", "");
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(missing.resolvedPath, "");
    EXPECT_EQ(missing.folder, CurrentDirectoryChars()); // a missing folder falls back to the current one
}

TEST(AFile, CsvLineQuotesPathFieldsWithBlanksAndGivesSizesPast4GiB)
{
    TempFolder dir;
    Touch(dir / "line 5.csv");
    const AFile blank(dir / "line 5.csv", "");
    const std::string line = blank.CsvLine(true);
    // Four fields with two quotes each. One blank in the path puts quotes round all four, even
    // round the folder, which has no blank of its own; big.dat in the same folder gets no quotes
    // at all. The extension stays bare, and the empty drive shows as the two commas after the full
    // path.
    EXPECT_EQ(CountOf(line, '"'), 8); // full path, folder, file name and base name
    EXPECT_TRUE(line.starts_with('"' + dir.Path() + "/line 5.csv\",,\"" + dir.Path() +
                                 "/\",\"line 5.csv\",\"line 5\",.csv,"))
        << line;
    // The argument true adds the line end. The 1 before it is the byte that Touch wrote.
    EXPECT_TRUE(line.ends_with(",1\r\n"));
    EXPECT_EQ(blank.CsvLine(false).find('\r'), std::string::npos);

    const std::string big = dir / "big.dat";
    Touch(big);
    // Only the length is set, so the file takes hardly any room on disk. The size is past
    // 4294967296, and a count kept in 32 bits would come out as 705032704.
    fs::resize_file(big, 5'000'000'000ULL); // sparse
    const AFile file(big, "");
    EXPECT_EQ(file.GetSize(), 5'000'000'000ULL);
    EXPECT_EQ(CountOf(file.CsvLine(false), '"'), 0);
    EXPECT_TRUE(file.CsvLine(false).ends_with("," + file.dateStamp + ",5000000000"));
}

TEST(AFile, SizeIsMeasuredOnceAndKept)
{
    TempFolder dir;
    WriteBytes(dir / "a.csv", "12345");
    const AFile file(dir / "a.csv", "");
    EXPECT_EQ(file.GetSize(), 5u);
    WriteBytes(dir / "a.csv", "1234567890");
    // The file has ten bytes by now, but the object still answers with its first measurement. A
    // caller that needs the present size has to build a new AFile.
    EXPECT_EQ(file.GetSize(), 5u);
    // A missing file also has size 0, so the size does not tell it from an empty one.
    EXPECT_EQ(AFile(dir / "missing.csv", "").GetSize(), 0u);
}

// As on Windows, "*.*" takes names without a dot too. A '?' stands for exactly one character, so
// "L?00.*" takes "l100.tem" but not "L1000.tem", and the mask has to cover the whole name, which
// rules out "line1.mdb.bak".
TEST(MaskMatches, WindowsWildcardsIgnoringCase)
{
    const struct {
        std::string mask, name;
        bool matches;
    } cases[] = {
        {"*.mdb", "LINE1.MDB", true},
        {"*.mdb", "line1.mdb.bak", false},
        {"*.*", "README", true},
        {"*", ".hidden", true},
        {"L?00.*", "l100.tem", true},
        {"L?00.*", "L1000.tem", false},
        {"*-interp*.csv", "a-interp1.csv", true},
        {"*.csv", "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MaskMatches(c.mask, c.name), c.matches) << c.mask << " " << c.name;
}

TEST(ListFiles, ListsMatchesSortedIgnoringCase)
{
    TempFolder dir;
    fs::create_directory(dir / "Survey");
    for (const char *name : {"b.mdb", "LINE1.MDB", "a.mdb", "Line0.mdb", "notes.txt"})
        Touch(dir / "Survey/" + name);
    fs::create_directory(dir / "Survey/x.mdb"); // subfolders are entries too

    const auto names = ListFiles(dir / "Survey", "*.mdb", false, -1);
    ASSERT_TRUE(names.has_value());
    // Plain byte order would put both capital L names before "a.mdb". Ignoring case, they follow
    // "b.mdb", and "Line0" comes before "LINE1" by its digit.
    EXPECT_EQ(*names, (std::vector<std::string>{"a.mdb", "b.mdb", "Line0.mdb", "LINE1.MDB", "x.mdb"}));

    // A folder from a Windows file, in another letter case: full paths name the folder as on disk.
    const auto full = ListFiles(dir.Path() + "\\SURVEY\\", "*.MDB", true, 2);
    ASSERT_TRUE(full.has_value());
    // With a maximum of 2 the answer is the first two names of the sorted list. A folder is read
    // in no fixed order, so the names must be sorted before the list is cut.
    EXPECT_EQ(*full, (std::vector<std::string>{dir / "Survey/a.mdb", dir / "Survey/b.mdb"}));

    // An empty folder name gives no list at all, while a folder that does not exist gives an empty
    // list. Callers have to look at the optional before they use it.
    EXPECT_FALSE(ListFiles("", "*.mdb", false, -1).has_value());
    const auto none = ListFiles(dir / "missing", "*.mdb", false, -1);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
}

TEST(ListFiles, StopsAtTheMaximumCount)
{
    TempFolder dir;
    for (int i = 0; i < 10; ++i)
        Touch(dir / ("f" + std::to_string(i) + ".csv"));
    EXPECT_EQ(ListFiles(dir.Path(), "*.csv", false, 3)->size(), 3u);
    EXPECT_EQ(ListFiles(dir.Path(), "*.csv", false, -1)->size(), 10u);
    // A maximum of 0 still gives one name; it is the negative value that lifts the limit.
    EXPECT_EQ(ListFiles(dir.Path(), "*.csv", false, 0)->size(), 1u);

    EXPECT_TRUE(FolderHasMatch(dir.Path(), "F1.CSV"));
    EXPECT_FALSE(FolderHasMatch(dir.Path(), "*.mdb"));
    EXPECT_FALSE(FolderHasMatch("", "*"));
}

TEST(ExistingFile, BaseNameAndFolderOnlyForExistingFiles)
{
    TempFolder dir;
    Touch(dir / "a.csv.csv");
    Touch(dir / "Line.CSV");
    // Both ".csv" endings go. SplitPath would take off only the last one and leave "a.csv".
    EXPECT_EQ(ExistingFileBaseName(dir / "a.csv.csv"), "a");
    // The base name follows the spelling asked for, not "Line" as on disk.
    EXPECT_EQ(ExistingFileBaseName(dir / "line.csv"), "line");
    EXPECT_EQ(ExistingFileBaseName(dir / "missing.csv"), "");
    EXPECT_EQ(ExistingFileFolder(dir / "a.csv.csv"), dir.Path() + "/");
    // A folder is not a file, so there is no answer even though the path exists.
    EXPECT_EQ(ExistingFileFolder(dir.Path()), "");
}

TEST(CurrentDirectory, LongFoldersAreNotCut)
{
    TempFolder dir;
    std::string deep = dir.Path();
    // Each round adds 41 characters, 492 in all, and every single name stays within the 255 bytes
    // Linux allows. The last round, i = 11, makes the folder of 'l's expected below.
    for (int i = 0; i < 12; ++i)
        deep += "/" + std::string(40, static_cast<char>('a' + i));
    fs::create_directories(deep);
    ASSERT_GT(deep.size(), 400u);
    InFolder in(deep);
    EXPECT_EQ(CurrentDirectoryText(), deep);
    // This form ends with a separator and CurrentDirectoryText does not, so a file name can be
    // joined directly only to this one.
    EXPECT_EQ(CurrentDirectoryChars(), deep + "/");
    EXPECT_EQ(CurrentFolderName(), std::string(40, 'l'));
}

TEST(CurrentDirectory, ChangeDirectoryResolvesLetterCase)
{
    TempFolder dir;
    fs::create_directory(dir / "Project");
    // Its destructor also undoes the change that ChangeDirectory makes below.
    InFolder in(dir.Path());
    EXPECT_TRUE(ChangeDirectory(dir / "project"));
    EXPECT_EQ(CurrentFolderName(), "Project");
    EXPECT_FALSE(ChangeDirectory(dir / "missing"));
}

TEST(FileDateStamp, LocalTimeWithWholeSeconds)
{
    TempFolder dir;
    const std::string path = dir / "a.csv";
    Touch(path);
    // tm counts years from 1900 and months from 0, so 4 is May. The -1 for tm_isdst lets mktime
    // work out whether summer time applies, which keeps the expected local time right in any time
    // zone.
    std::tm when{};
    when.tm_year = 2013 - 1900;
    when.tm_mon = 4;
    when.tm_mday = 21;
    when.tm_hour = 13;
    when.tm_min = 45;
    when.tm_sec = 7;
    when.tm_isdst = -1;
    // The access time comes first and the modification time second; both get the same moment,
    // without a fraction of a second.
    const struct timespec times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(FileDateStamp(path, true), "20130521_134507");
    // Without the seconds the time is cut, not rounded.
    EXPECT_EQ(FileDateStamp(path, false), "20130521_1345");
    EXPECT_EQ(AFile(path, "").dateStamp, "20130521_134507");
    EXPECT_EQ(FileDateStamp(dir / "missing.csv", true), "");
    EXPECT_EQ(FileDateStamp(dir.Path(), true), "");
}

// The expected texts are built from the version macros, so a new version number needs no change
// here. The fourth part is a fixed 0, and asking for more than four parts gives four.
TEST(GetFileVersionString, PrefixAndTheAskedNumberOfParts)
{
    const std::string major = std::to_string(KORVEL_VERSION_MAJOR);
    const std::string minor = std::to_string(KORVEL_VERSION_MINOR);
    const std::string patch = std::to_string(KORVEL_VERSION_PATCH);
    EXPECT_EQ(GetFileVersionString("V", 1), "V" + major);
    EXPECT_EQ(GetFileVersionString("V", 2), "V" + major + "." + minor);
    EXPECT_EQ(GetFileVersionString("v", 3), "v" + major + "." + minor + "." + patch);
    EXPECT_EQ(GetFileVersionString("v", 4), "v" + major + "." + minor + "." + patch + ".0");
    EXPECT_EQ(GetFileVersionString("", 9), GetFileVersionString("", 4));
}

// ---------------------------------------------------------------------------------------------------
// Handing files to other programs

class ShellFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Blanks, quotes and a ';' that a shell would take as a second command.
        folder = dir / "a b \"c\" 'd'; touch pwned";
        fs::create_directory(folder);
        file = folder + "/Line 1.csv";
        WriteBytes(file, "x,y\n");
    }

    TempFolder dir;
    std::string folder;
    std::string file;
    // No call under test is handed the shell or the ui, so both must exist before the test body
    // runs and last until it ends. That is why they are members of the fixture.
    RecordingShell shell;
    ScriptedInteraction ui;
};

TEST_F(ShellFiles, FolderReachesTheTerminalAndTheFileManagerWhole)
{
    EXPECT_TRUE(OpenCommandPrompt(AFile(file, "")));
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].program, "x-terminal-emulator");
    EXPECT_TRUE(shell.started[0].arguments.empty());
    // The terminal gets the folder as its working folder and not as an argument, so the blanks,
    // quotes and ';' in the name are never read as part of a command.
    EXPECT_EQ(shell.started[0].workingFolder, folder + "/");

    ShowInExplorer(AFile(file, ""));
    ASSERT_EQ(shell.started.size(), 2u);
    EXPECT_EQ(shell.started[1].program, "xdg-open");
    // The file manager takes the folder as one argument, without the closing separator that the
    // working folder above has. The name of the file goes to the clipboard.
    EXPECT_EQ(shell.started[1].arguments, std::vector<std::string>{folder});
    EXPECT_EQ(shell.clipboard, std::vector<std::string>{"Line 1.csv"});
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_TRUE(ui.Log().empty());
}

TEST_F(ShellFiles, MissingFilesStartNothingExceptTheFileManagerOnTheirFolder)
{
    // The folder exists and only the file is missing, so the AFile keeps this folder and
    // ShowInExplorer still has something to open.
    const AFile missing(folder + "/gone.csv", "");
    EXPECT_FALSE(OpenCommandPrompt(missing));
    EXPECT_FALSE(ShellOpenFile(missing));
    EXPECT_FALSE(OpenInTextEditor(missing));
    ShellOpenExisting(missing, "");
    EXPECT_TRUE(shell.started.empty());
    EXPECT_TRUE(shell.urls.empty());

    ShowInExplorer(missing);
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].arguments, std::vector<std::string>{folder});
}

TEST_F(ShellFiles, OpenRefusesProgramsAndScriptsNamedByData)
{
    // The files to be refused differ in their marks: "install" has no extension but a "#!" line,
    // "tool.bin" and "setup.dat" begin like programs behind harmless endings, "run.SH" has its
    // ending in capitals, and "launch.desktop" is a launcher.
    WriteBytes(folder + "/report.csv", "a,b\n");
    WriteBytes(folder + "/install", "#!/bin/sh\nrm -rf ~\n");
    // The literal is in two pieces because a hex escape takes every hex digit that follows, and
    // the E of ELF is one.
    WriteBytes(folder + "/tool.bin", std::string("\x7f"
                                                 "ELF\x02\x01\x01",
                                                 7));
    WriteBytes(folder + "/setup.dat", "MZ\x90\x00");
    WriteBytes(folder + "/run.SH", "echo hi\n");
    WriteBytes(folder + "/launch.desktop", "[Desktop Entry]\nExec=xterm\n");

    EXPECT_TRUE(ShellOpenFile(AFile(folder + "/report.csv", "")));
    ASSERT_EQ(shell.urls.size(), 1u);
    // Only the two ends are compared, which leaves open how the blanks and quotes of the folder
    // are written in between.
    EXPECT_TRUE(shell.urls[0].starts_with("file:///"));
    EXPECT_TRUE(shell.urls[0].ends_with("/report.csv"));

    for (const char *name : {"install", "tool.bin", "setup.dat", "run.SH", "launch.desktop"}) {
        // Cleared for each name, so the comparison below sees the one message of this call.
        ui.Clear();
        EXPECT_FALSE(ShellOpenFile(AFile(folder + "/" + name, ""))) << name;
        EXPECT_EQ(ui.Texts("message"),
                  std::vector<std::string>{"Unable to open file: " + folder + "/" + name});
        ShellOpen(folder + "/" + name);
        // The same file once more as a file address, which must not get past the check that stops
        // the plain path. The count after the loop is still the 1 from report.csv.
        ShellOpen("file://" + folder + "/" + name);
    }
    EXPECT_EQ(shell.urls.size(), 1u);
    EXPECT_TRUE(shell.started.empty());
}

TEST_F(ShellFiles, WebAddressesOpenOtherSchemesDoNot)
{
    ShellOpen("https://example.org/bins.html");
    ShellOpen("mailto:someone@example.org");
    ShellOpen("javascript:alert(1)");
    ShellOpen("smb://server/share/x.exe");
    ShellOpen("");
    EXPECT_EQ(shell.urls,
              (std::vector<std::string>{"https://example.org/bins.html", "mailto:someone@example.org"}));
}

TEST_F(ShellFiles, TheProgramItselfIsStartedAgainOtherProgramsAreNot)
{
    // The file starts like a program, as "other" does further down. Only being the shell's own
    // program file makes the difference between a start and a refusal.
    shell.programFile = dir / "korvel";
    WriteBytes(shell.programFile, std::string("\x7f"
                                              "ELF",
                                              4));
    ShellOpenExisting(AFile(shell.programFile, ""), "");
    ShellOpenExisting(AFile(shell.programFile, ""), "/data/a b");
    ASSERT_EQ(shell.started.size(), 2u);
    EXPECT_EQ(shell.started[0].program, shell.programFile);
    EXPECT_TRUE(shell.started[0].arguments.empty());
    // The text given becomes a single argument, blank included, and an empty text adds no
    // argument.
    EXPECT_EQ(shell.started[1].arguments, std::vector<std::string>{"/data/a b"});

    WriteBytes(dir / "other", std::string("\x7f"
                                          "ELF",
                                          4));
    ShellOpenExisting(AFile(dir / "other", ""), "");
    EXPECT_EQ(shell.started.size(), 2u);
    EXPECT_TRUE(shell.urls.empty());
}

TEST_F(ShellFiles, TheEditorIsASettingAndEveryArgumentStaysWhole)
{
    // The setting is split at its blank into the program and its option. The path of the file is
    // added afterwards as one argument, so its own blanks split nothing.
    RegistryKey("Korvel").WriteString("Shell.TextEditor", "/usr/bin/mousepad --disable-server");
    EXPECT_TRUE(OpenInTextEditor(AFile(file, "")));
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].program, "/usr/bin/mousepad");
    EXPECT_EQ(shell.started[0].arguments, (std::vector<std::string>{"--disable-server", file}));
    // The setting is not part of the fixture and would outlive this test; the next one expects its
    // editor to be xdg-open.
    RegistryKey("Korvel").WriteString("Shell.TextEditor", "");
}

TEST_F(ShellFiles, FailuresAreReportedWithTheCommand)
{
    shell.startSucceeds = false;
    EXPECT_FALSE(RunProgram("belkordb", {"EMProcess=" + file}));
    EXPECT_FALSE(RunProgramDetached("", {"x"}));
    EXPECT_FALSE(OpenCommandPrompt(AFile(file, "")));
    EXPECT_FALSE(OpenInTextEditor(AFile(file, "")));
    // Four calls and four messages, but not one each: the detached start with no program says
    // nothing, and the editor reports first the command and then the file. The quotes round an
    // argument are for reading only, since those inside the path are not escaped.
    EXPECT_EQ(ui.Texts("message"), (std::vector<std::string>{
                                       "Unable to run 'belkordb \"EMProcess=" + file + "\"'",
                                       "Unable to start command prompt! " + folder + "/",
                                       "Unable to run 'xdg-open \"" + file + "\"'",
                                       "Unable to open file: " + file,
                                   }));
}

// Whole files saved with or without waiting for the disk after each: the file is the new text or the
// old one, nothing is left beside it, and a replaced file keeps its permissions.
TEST(WholeFiles, SavedWholeWithTheFlushNowOrDeferredToTheBatch)
{
    TempFolder dir;
    for (const bool deferred : {false, true}) {
        SCOPED_TRACE(deferred ? "deferred" : "at once");
        const std::string path = dir / (deferred ? "b.csv" : "a.csv");
        WriteBytes(path, "old");
        ::chmod(path.c_str(), 0600);
        std::string reason;
        {
            // Held in an optional so that the batch exists only in the second pass, and in a block
            // of its own so that it is gone before the file is read back.
            std::optional<DeferredFlush> batch;
            if (deferred)
                batch.emplace();
            ASSERT_TRUE(SaveWholeFile(path, {"Line,", "Value\r\n", "10,7\r\n"}, reason)) << reason;
            // A save that fails inside the batch must give its reason and still leave Finish able
            // to succeed for the good file.
            EXPECT_FALSE(SaveWholeFile(dir / "gone/c.csv", {"x"}, reason));
            EXPECT_FALSE(reason.empty());
            if (batch) {
                EXPECT_TRUE(batch->Finish(reason)) << reason;
            }
        }
        EXPECT_EQ(ReadBytes(path), "Line,Value\r\n10,7\r\n");
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Exactly the two saved files: a temporary file left behind by a save, or a folder "gone" made
    // by the failing one, would show here.
    EXPECT_EQ(names, (std::vector<std::string>{"a.csv", "b.csv"}));
}

// A long file written in order: the stretches behind the writer leave the page cache once they are on
// the disk, the last ones stay, and every byte is in the file.
TEST(WholeFiles, ALongWriteLeavesTheCacheBehindIt)
{
    TempFolder dir;
    const std::string path = dir / "long.csv";
    struct statfs where {};
    ASSERT_EQ(::statfs(dir.Path().c_str(), &where), 0);
    // The pages of a tmpfs file are its only storage, so they cannot be dropped and the check
    // would fail for no fault of the writer.
    if (where.f_type == TMPFS_MAGIC)
        GTEST_SKIP() << "a file in memory has no disk to go to";
    const long page = ::sysconf(_SC_PAGESIZE);
    const std::int64_t stretch = 64 * page;
    // Opened for reading as well, because the mapping further down is refused on a descriptor that
    // can only write.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    WritebackWindow window(fd, stretch);
    std::string expected;
    for (int k = 0; k < 13; ++k) {
        // Pieces that end inside a stretch, as the rows of a line do.
        const std::string piece(static_cast<size_t>(stretch * 3 / 4), static_cast<char>('a' + k));
        ASSERT_EQ(::write(fd, piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
        expected += piece;
        // Written takes the total length so far, not the length of the last piece.
        ASSERT_TRUE(window.Written(static_cast<std::int64_t>(expected.size())));
    }
    const size_t pages = (expected.size() + static_cast<size_t>(page) - 1) / static_cast<size_t>(page);
    void *map = ::mmap(nullptr, expected.size(), PROT_READ, MAP_SHARED, fd, 0);
    ASSERT_NE(map, MAP_FAILED);
    std::vector<unsigned char> resident(pages);
    // mincore reports which pages are cached without touching them. It has to run before the file
    // is read back, since reading would bring the dropped pages in again.
    ASSERT_EQ(::mincore(map, expected.size(), resident.data()), 0);
    ::munmap(map, expected.size());
    ::close(fd);
    // 9.75 stretches written, nine of them handed to the disk: all but the last few in flight are
    // settled, the rest is still cached.
    const std::int64_t settled = 9 - WritebackWindow::InFlight;
    const auto cached = [&](std::int64_t from, std::int64_t to) {
        int n = 0;
        // The lowest bit of each byte says whether the page is resident; the other bits have no
        // defined meaning.
        for (std::int64_t p = from / page; p < to / page; ++p)
            n += resident[static_cast<size_t>(p)] & 1;
        return n;
    };
    EXPECT_EQ(cached(0, settled * stretch), 0);
    // The first stretch that is not settled must be there whole, all 64 pages. This catches a
    // window that drops too much.
    EXPECT_EQ(cached(settled * stretch, (settled + 1) * stretch), 64);
    EXPECT_EQ(ReadBytes(path), expected);
}
