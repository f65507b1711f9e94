/*
 * Checks that a SettingsWriteBatch holds back the writes to the files it names and puts them in
 * place when it ends, through Finish or through its destructor. Two stores are involved: the
 * registry functions with their INI file, and a NameValueList saved to the project's file. While a
 * batch is open both must read back the held values although the bytes on disk are still the old
 * ones. Further tests kill the writers at each step and compare the resulting bytes with those
 * QSettings writes.
 */
#include "core/myutils_registry.h"
#include "core/namevaluelist.h"
#include "platform/registry.h"
#include "platform/settingsbatch.h"
#include "platform/temporaries.h"
#include "tests/core/tempsettings.h"
#include "tests/support/processes.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <QSettings>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Sets up both stores with a value that no test line overwrites, Startup.Path in the registry and
// Kept in the project. A write that replaced a whole file instead of merging into it would lose
// them. The bytes of both files are kept for comparison.
class SettingsBatch : public TempSettings {
protected:
    void SetUp() override
    {
        // Has to come first: the paths and registry calls below depend on the settings folder it
        // prepares.
        TempSettings::SetUp();
        RegWriteString("Startup.Path", "/data/survey", "Korvel");
        // Same name as the registry's file but another folder: this one lies at the top, the
        // registry's under TRV.
        project_ = Path("Korvel.ini");
        WriteBytes(project_, "Kept=1\r\nStartup.File=L0.cdi\r\n");
        registry_ = RegistryFilePath("Korvel");
        registryBefore_ = ReadBytes(registry_);
        projectBefore_ = ReadBytes(project_);
    }

    // What showing line n writes: the line in both stores, the section range in the registry.
    void ShowLine(int n)
    {
        const std::string file = "L" + std::to_string(n) + ".cdi";
        RegWriteString("Startup.File", file, "Korvel");
        RegWriteStrings({{"Res.Max", std::to_string(100 * n)}}, "Korvel");
        NameValueList list;
        // The project file is read, changed and saved whole. Inside a batch this load must
        // therefore see the save held from the line before. The assertion leaves only this helper,
        // not the test that called it.
        ASSERT_TRUE(list.LoadFromFile(project_));
        list.SetValue("Startup.File", file);
        ASSERT_TRUE(list.SaveToFile(project_));
    }

    std::string ProjectValue(const std::string &name) const
    {
        NameValueList list;
        list.LoadFromFile(project_);
        return list.Value(name);
    }

    void ExpectLineStored(int n)
    {
        const std::string file = "L" + std::to_string(n) + ".cdi";
        EXPECT_EQ(RegReadString("Startup.File", "Korvel"), file);
        EXPECT_EQ(RegReadString("Res.Max", "Korvel"), std::to_string(100 * n));
        EXPECT_EQ(RegReadString("Startup.Path", "Korvel"), "/data/survey");
        EXPECT_EQ(ProjectValue("Startup.File"), file);
        EXPECT_EQ(ProjectValue("Kept"), "1");
    }

    std::string project_, registry_, registryBefore_, projectBefore_;
};

} // namespace

TEST_F(SettingsBatch, WritesWaitForTheEndAndReadBackMeanwhile)
{
    ScriptedInteraction ui;
    // An empty path in the list is accepted and must not disturb the others, as when no project is
    // open.
    SettingsWriteBatch batch({registry_, project_, ""});
    for (int n = 1; n <= 5; ++n)
        ShowLine(n);
    ExpectLineStored(5);
    EXPECT_EQ(ReadBytes(registry_), registryBefore_) << "not written before the end";
    EXPECT_EQ(ReadBytes(project_), projectBefore_) << "not written before the end";
    // A file the batch does not name is written at once.
    RegWriteString("Force 1:1 aspect ratio", "True", "Mosvane");
    EXPECT_NE(ReadBytes(RegistryFilePath("Mosvane")).find("True"), std::string::npos);

    std::string reason;
    EXPECT_TRUE(batch.Finish(reason)) << reason;
    EXPECT_NE(ReadBytes(registry_).find("L5.cdi"), std::string::npos);
    // Five saves leave one entry with the last value, in its old place after Kept.
    EXPECT_EQ(ReadBytes(project_), "Kept=1\r\nStartup.File=L5.cdi\r\n");
    ExpectLineStored(5);
    // After the end every write goes to the file again.
    ShowLine(6);
    // The batch object still exists here, so it is Finish that ends the holding back, not the
    // destructor.
    EXPECT_NE(ReadBytes(registry_).find("L6.cdi"), std::string::npos);
    EXPECT_NE(ReadBytes(project_).find("L6.cdi"), std::string::npos);
    EXPECT_TRUE(ui.Log().empty());
}

TEST_F(SettingsBatch, APassThatStopsEarlyLosesNothing)
{
    struct Case {
        const char *how;
        bool throws;
    };
    for (const Case c : {Case{"an early return", false}, Case{"an exception", true}}) {
        SCOPED_TRACE(c.how);
        ScriptedInteraction ui;
        // Leaves the batch without calling Finish, by return or by exception. The destructor is
        // then the only thing that can write what was held.
        const auto pass = [&](int stopAt) {
            SettingsWriteBatch batch({registry_, project_});
            for (int n = 1;; ++n) {
                ShowLine(n);
                if (n == stopAt) {
                    if (c.throws)
                        throw std::runtime_error("stopped");
                    return;
                }
            }
        };
        if (c.throws)
            EXPECT_THROW(pass(3), std::runtime_error);
        else
            pass(3);
        EXPECT_NE(ReadBytes(registry_).find("L3.cdi"), std::string::npos);
        EXPECT_NE(ReadBytes(project_).find("L3.cdi"), std::string::npos);
        ExpectLineStored(3);
        ShowLine(7); // the batch is gone: straight to the files
        EXPECT_NE(ReadBytes(project_).find("L7.cdi"), std::string::npos);
        WriteBytes(project_, projectBefore_);
        EXPECT_TRUE(ui.Log().empty());
    }
}

TEST_F(SettingsBatch, AFileThatCannotBeWrittenAtTheEndIsNamedWithTheReason)
{
    ScriptedInteraction ui;
    namespace fs = std::filesystem;
    // The project gets a folder of its own, so that removing it later does not touch the
    // registry's files.
    fs::create_directory(Path("project"));
    const std::string project = Path("project/Korvel.ini");
    WriteBytes(project, "Kept=1\r\n");
    const std::string tool = RegistryFilePath("Tabrix");
    std::string reason;
    {
        SettingsWriteBatch batch({project, tool});
        NameValueList list;
        ASSERT_TRUE(list.LoadFromFile(project));
        list.SetValue("Startup.File", "L1.cdi");
        ASSERT_TRUE(list.SaveToFile(project));
        RegWriteString("Title", "Survey", "Tabrix");
        // Both folders are gone by the end; files are in their place.
        fs::remove_all(Path("project"));
        WriteBytes(Path("project"), "a file where the project folder was");
        fs::remove_all(Path("TRV"));
        WriteBytes(Path("TRV"), "a file where the folder of the sub keys belongs");
        // Both files fail, and the reason must name both. Stopping at the first failure would
        // leave the second file's loss unreported.
        EXPECT_FALSE(batch.Finish(reason));
    }
    EXPECT_NE(reason.find("\"" + project + "\""), std::string::npos) << reason;
    EXPECT_NE(reason.find("\"" + tool + "\""), std::string::npos) << reason;
    EXPECT_NE(reason.find("Can't save settings"), std::string::npos) << reason;
}

TEST_F(SettingsBatch, ASettingsWriterKilledAtEachStepLeavesTheOldFileOrTheNewAndTheNextWriteClearsTheRest)
{
    ScriptedInteraction ui;
    struct Writer {
        const char *what;
        std::string path;
        // Called with "L1.cdi" for the older save and "L2.cdi" for the newer, so the two results
        // differ in that text.
        std::function<void(const std::string &line)> write;
    };
    const std::vector<Writer> writers = {
        {"a registry value", registry_,
         [](const std::string &line) { RegWriteString("Startup.File", line, "Korvel"); }},
        {"the registry file at the end of a batch", registry_,
         [this](const std::string &line) {
             SettingsWriteBatch batch({registry_});
             RegWriteString("Startup.File", line, "Korvel");
             RegWriteStrings({{"Res.Max", line}}, "Korvel");
             std::string reason;
             EXPECT_TRUE(batch.Finish(reason)) << reason;
         }},
        {"the project's settings at the end of a batch", project_,
         [this](const std::string &line) {
             SettingsWriteBatch batch({project_});
             NameValueList list;
             ASSERT_TRUE(list.LoadFromFile(project_));
             list.SetValue("Startup.File", line);
             ASSERT_TRUE(list.SaveToFile(project_));
             std::string reason;
             EXPECT_TRUE(batch.Finish(reason)) << reason;
         }},
    };
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.what);
        const std::string folder = TargetFolder(w.path);
        w.write("L1.cdi");
        // Two undisturbed runs give the bytes before and after the write, and the names the folder
        // holds when nothing went wrong. The kills below are judged against these.
        const std::string old = ReadBytes(w.path);
        w.write("L2.cdi");
        const std::string fresh = ReadBytes(w.path);
        const std::vector<std::string> names = FolderNames(folder);
        int killed = 0;
        // The step grows until the writer reaches its end without being killed, so the number of
        // steps need not be known.
        for (int step = 1;; ++step) {
            SCOPED_TRACE("killed at step " + std::to_string(step));
            // Back to the older save, or a step killed before anything was replaced could not be
            // told from a finished one.
            WriteBytes(w.path, old);
            const StepKill kill = KilledAtStep([&] { w.write("L2.cdi"); }, step);
            if (kill == StepKill::CannotTrace)
                GTEST_SKIP() << "the system lets no test follow a child's steps";
            if (kill == StepKill::Ended)
                break;
            ++killed;
            const std::string left = ReadBytes(w.path);
            // Either save is right, depending on how far the writer came. A mixture or a shortened
            // file is not.
            EXPECT_TRUE(left == old || left == fresh) << left;
            // A killed writer cannot tidy up, so names starting with a dot are allowed here, but
            // no other new ones.
            for (const std::string &name : FolderNames(folder))
                EXPECT_TRUE(name[0] == '.' || std::find(names.begin(), names.end(), name) != names.end())
                    << name << " was left in sight by the killed writer";
            w.write("L2.cdi"); // the next write into the folder
            EXPECT_EQ(ReadBytes(w.path), fresh);
            // The write that follows has to clear those hidden files as well, which is why the
            // names must now match exactly.
            EXPECT_EQ(FolderNames(folder), names) << "nothing is left beside the files";
        }
        // Without at least one kill the loop would have passed without testing anything.
        EXPECT_GT(killed, 0);
    }
    EXPECT_TRUE(ui.Log().empty());
}

TEST_F(SettingsBatch, TheRegistryFilesKeepTheBytesQSettingsWrites)
{
    // Escaped names, text beyond ASCII and a multi-string over a file written before, at once and
    // through a batch: the same bytes as QSettings itself writes over the same file.
    const std::string before = "[General]\nKept=1\nstartup.file=L0.cdi\n";
    const std::string byQt = Path("byqt.ini");
    WriteBytes(byQt, before);
    {
        // The braces matter: QSettings writes its changes at the latest when it is destroyed, and
        // the file is read below.
        QSettings settings(QString::fromStdString(byQt), QSettings::IniFormat);
        settings.setValue(QStringLiteral("startup.file"), QStringLiteral("L9.cdi"));
        // The escaped form of a/b\c%, with %2F for the slash, %5C for the backslash and %25 for
        // the percent sign. The registry key below is given the plain name and has to arrive at
        // the same one.
        settings.setValue(QStringLiteral("a%2Fb%5Cc%25"), QString::fromUtf8("Grüße \"x\", y"));
        // Each string is closed by a zero byte, so L1 and L2 take 3 + 3 = 6 bytes. The length is
        // given because the text would otherwise end at the first zero.
        settings.setValue(QStringLiteral("Lines"), QByteArray("L1\0L2\0", 6));
    }
    for (const bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "through a batch" : "at once");
        WriteBytes(registry_, before);
        std::string reason;
        {
            // With no paths the batch holds nothing back, so the same code also covers writing at
            // once, and Finish still succeeds.
            SettingsWriteBatch batch(batched ? std::vector<std::string>{registry_}
                                             : std::vector<std::string>{});
            RegWriteString("Startup.File", "L9.cdi", "Korvel");
            RegistryKey key("Korvel");
            EXPECT_EQ(key.WriteString("a/b\\c%", "Grüße \"x\", y"), RegistryStatus::Ok);
            EXPECT_EQ(key.WriteMultiString("Lines", {"L1", "L2"}), RegistryStatus::Ok);
            EXPECT_TRUE(batch.Finish(reason)) << reason;
        }
        // The file has "startup.file" and the write says "Startup.File". Equal bytes also show
        // that the spelling already there is kept.
        EXPECT_EQ(ReadBytes(registry_), ReadBytes(byQt));
    }
    // A settings file that is a link to one kept elsewhere stays a link, and that file is written.
    const std::string kept = Path("kept.ini");
    std::filesystem::rename(registry_, kept);
    std::filesystem::create_symlink(kept, registry_);
    RegWriteString("Startup.File", "L10.cdi", "Korvel");
    // Renaming a new file onto the link's own name would replace the link and leave the linked
    // file with the old values.
    EXPECT_TRUE(std::filesystem::is_symlink(registry_));
    EXPECT_NE(ReadBytes(kept).find("L10.cdi"), std::string::npos);
}
