#include "core/myutils_registry.h"
#include "core/namevaluelist.h"
#include "platform/registry.h"
#include "platform/settingsbatch.h"
#include "tests/core/tempsettings.h"
#include "tests/support/scriptedinteraction.h"

#include <filesystem>
#include <stdexcept>

namespace {

class SettingsBatch : public TempSettings {
protected:
    void SetUp() override
    {
        TempSettings::SetUp();
        RegWriteString("Startup.Path", "/data/survey", "Korvel");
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
    EXPECT_EQ(ReadBytes(project_), "Kept=1\r\nStartup.File=L5.cdi\r\n");
    ExpectLineStored(5);
    // After the end every write goes to the file again.
    ShowLine(6);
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
        EXPECT_FALSE(batch.Finish(reason));
    }
    EXPECT_NE(reason.find("\"" + project + "\""), std::string::npos) << reason;
    EXPECT_NE(reason.find("\"" + tool + "\""), std::string::npos) << reason;
    EXPECT_NE(reason.find("Can't save settings"), std::string::npos) << reason;
}
