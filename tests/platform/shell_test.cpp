/*
 * Checks which programs the shell settings choose, how a call is written as command text, which
 * files count as programs, and what a shell agrees to open. Calls are built as plain ProcessCall
 * values, so most checks compare a program, its arguments and its folder without starting
 * anything. RecordingShell's lists urls and started are read back after each group of calls, while
 * the last test runs real processes through ProgramShell().
 */
#include "platform/registry.h"
#include "platform/shell.h"
#include "tests/support/recordingshell.h"
#include "tests/support/tempfolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(ShellPrograms, DebianDefaultsUnlessSetWithTheirOwnArguments)
{
    // The blank and the semicolon must reach workingFolder unchanged: the folder is a field of its
    // own, never part of a command line.
    const std::string folder = "/data/a b; rm -rf ~";
    const ShellPrograms defaults = ReadShellPrograms();
    const ProcessCall terminal = TerminalCall(folder, defaults);
    EXPECT_EQ(terminal.program, "x-terminal-emulator");
    EXPECT_TRUE(terminal.arguments.empty());
    EXPECT_EQ(terminal.workingFolder, folder);
    EXPECT_EQ(TextEditorCall("/d/x.csv", defaults).program, "xdg-open");
    EXPECT_EQ(FileManagerCall("/", defaults).arguments, std::vector<std::string>{"/"});

    RegistryKey key("Korvel");
    // The quotes keep the blank inside the program's path; what follows them becomes the argument
    // list, here one entry.
    key.WriteString("Shell.Terminal", "\"/opt/my term/term\" --cwd-here");
    key.WriteString("shell.filemanager", "thunar"); // value names ignore case, as in the registry
    key.WriteString("Shell.TextEditor", "  ");
    const ShellPrograms chosen = ReadShellPrograms();
    const ProcessCall custom = TerminalCall(folder, chosen);
    EXPECT_EQ(custom.program, "/opt/my term/term");
    EXPECT_EQ(custom.arguments, std::vector<std::string>{"--cwd-here"});
    EXPECT_EQ(FileManagerCall("/", chosen).program, "thunar");
    EXPECT_EQ(chosen.textEditor, "xdg-open"); // a blank setting keeps the default
    // Blanks what was set above, so that later tests in this process find the defaults;
    // Shell.TextEditor is blank already.
    for (const char *name : {"Shell.Terminal", "shell.filemanager"})
        key.WriteString(name, "");
}

TEST(ShellPrograms, CommandTextQuotesArgumentsWithBlanks)
{
    // The whole argument is quoted, not just the path in it, and the empty one is written as "" so
    // that it still counts as an argument.
    EXPECT_EQ(CommandText({"belkordb", {"EMProcess=/d/a b.mdb", "-q", ""}, {}}),
              "belkordb \"EMProcess=/d/a b.mdb\" -q \"\"");
}

TEST(LooksLikeProgram, ByNameOrByContent)
{
    TempFolder dir;
    // The ELF literal is split because E is a hex digit and would be taken into the \x7f escape.
    const struct {
        std::string name, content;
        bool program;
    } cases[] = {
        {"line1.csv", "x,y\n", false},
        {"notes", "MZ is a zone\n", true}, // what a Windows program starts with
        {"readme.txt", "hello\n", false},
        {"job", "#!/usr/bin/python3\n", true},
        {"a.out",
         std::string("\x7f"
                     "ELF\x02",
                     5),
         true},
        {"Setup.EXE", "", true},
        {"start.Desktop", "[Desktop Entry]\n", true},
        {"run.bat", "dir\n", true},
        {"map.jpg", "\xff\xd8\xff", false},
    };
    for (const auto &c : cases) {
        WriteBytes(dir / c.name, c.content);
        EXPECT_EQ(LooksLikeProgram(dir / c.name), c.program) << c.name;
    }
    EXPECT_FALSE(LooksLikeProgram(dir.Path()));
}

TEST(Shell, OpensExistingDocumentsAndFoldersOnly)
{
    TempFolder dir;
    WriteBytes(dir / "a b.csv", "x\n");
    RecordingShell shell;
    EXPECT_TRUE(shell.OpenDocument(dir / "a b.csv"));
    EXPECT_TRUE(shell.OpenDocument(dir.Path()));
    EXPECT_FALSE(shell.OpenDocument(dir / "missing.csv"));
    EXPECT_FALSE(shell.OpenDocument(""));
    // Refused documents are not recorded. This must stop the test on failure, since urls[0] is
    // read next.
    ASSERT_EQ(shell.urls.size(), 2u);
    EXPECT_EQ(shell.urls[0], "file://" + dir.Path() + "/a%20b.csv");

    EXPECT_TRUE(shell.OpenAddress("file://" + dir.Path() + "/a%20b.csv"));
    EXPECT_TRUE(shell.OpenAddress("HTTPS://example.org"));
    EXPECT_FALSE(shell.OpenAddress("ftp://example.org/x"));
    EXPECT_EQ(shell.urls.size(), 4u);

    EXPECT_TRUE(shell.RestartProgram({"--flag"}));
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].program, shell.programFile);
    EXPECT_FALSE(shell.OpenTerminal(dir / "missing"));
    EXPECT_EQ(shell.started.size(), 1u);
}

TEST(Shell, TheDesktopShellPassesArgumentsAndFolderAsTheyAre)
{
    TempFolder dir;
    // Through a command shell, this name would be split at the blank and cut at the semicolon.
    const std::string folder = dir / "a b \"c\"; touch pwned";
    fs::create_directory(folder);
    WriteBytes(folder + "/Line 1.csv", "x\n");
    Shell &desktop = ProgramShell();
    EXPECT_EQ(desktop.RunAndWait({"test", {"-d", folder}, {}}, 10000), 0);
    EXPECT_EQ(desktop.RunAndWait({"test", {"-f", "Line 1.csv"}, folder}, 10000), 0);
    // The exit code 1 of "test" is told apart from -1, the result for a program that does not
    // start.
    EXPECT_EQ(desktop.RunAndWait({"test", {"-f", "Line"}, folder}, 10000), 1);
    EXPECT_EQ(desktop.RunAndWait({dir / "no-such-program", {}, {}}, 10000), -1);
    EXPECT_FALSE(desktop.StartDetached({dir / "no-such-program", {}, {}}));
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(desktop.ProgramFile().empty());
}
