// The test main's settings folder: a test process started by a test (and killed, as some are) keeps
// its folder inside its parent's, so that nothing is left in the temporary folder after a run.

#include <QCoreApplication>
#include <QProcess>

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {
constexpr const char *ShowFolderVariable = "KORVEL_TEST_SHOW_SETTINGS_FOLDER";
}

// Run as a child by the test below: tells where its settings are, then waits to be killed.
TEST(TestMainChild, ShowsItsSettingsFolder)
{
    if (!std::getenv(ShowFolderVariable))
        return;
    std::printf("settings=%s\n", std::getenv("KORVEL_SETTINGS_DIR"));
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(60));
}

TEST(TestMain, AKilledChildLeavesNoSettingsFolderOfItsOwn)
{
    const std::string own = std::getenv("KORVEL_SETTINGS_DIR");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ShowFolderVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=TestMainChild.ShowsItsSettingsFolder")});
    ASSERT_TRUE(child.waitForStarted(10000));
    std::string output;
    while (output.find('\n', output.find("settings=")) == std::string::npos && child.waitForReadyRead(20000))
        output += child.readAllStandardOutput().toStdString();
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));
    const auto start = output.find("settings=");
    ASSERT_NE(start, std::string::npos) << output;
    const std::string folder = output.substr(start + 9, output.find('\n', start) - start - 9);
    // Inside this process's folder, it goes when this process removes its own.
    EXPECT_EQ(folder.rfind(own + "/", 0), 0u) << folder << " is not inside " << own;
}
