// Every test process starts here: offscreen, fixed DPI, C numbers, a temporary settings folder (never
// the user's), and an interaction that fails any question a test did not script. The tests of the
// libraries without windows build this with a QGuiApplication, the window tests with a QApplication.

#include "platform/fonts.h"
#include "tests/support/scriptedinteraction.h"

#ifdef KORVEL_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// What CTest takes for "skipped" (SKIP_RETURN_CODE).
constexpr int SkippedExitCode = 77;

constexpr const char *SettingsParentVariable = "KORVEL_TEST_SETTINGS_PARENT";

// Each test gets a fresh strict interaction unless it installs its own.
class StrictInteractionListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        strict_ = std::make_unique<ScriptedInteraction>();
    }
    void OnTestEnd(const ::testing::TestInfo &) override { strict_.reset(); }
    std::unique_ptr<ScriptedInteraction> strict_;
};

} // namespace

int main(int argc, char **argv)
{
    // A test that starts this program again (a death test, a child it kills) gets a settings folder
    // inside its own, so that the folder of a child that never reaches its end goes with the parent's.
    const char *parentHome = std::getenv(SettingsParentVariable);
    QTemporaryDir settingsHome =
        parentHome && QFileInfo(QString::fromLocal8Bit(parentHome)).isDir()
            ? QTemporaryDir(QString::fromLocal8Bit(parentHome) + QStringLiteral("/child-XXXXXX"))
            : QTemporaryDir();
    if (!settingsHome.isValid())
        return 2;
    const QByteArray home = settingsHome.path().toUtf8();
    setenv("XDG_CONFIG_HOME", home.constData(), 1);
    setenv("XDG_DATA_HOME", home.constData(), 1);
    setenv("XDG_CACHE_HOME", home.constData(), 1);
    setenv("KORVEL_SETTINGS_DIR", home.constData(), 1);
    setenv(SettingsParentVariable, home.constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_FONT_DPI", "96", 1);
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsHome.path());

    TestApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    RegisterProgramFonts();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new StrictInteractionListener);
    const int result = RUN_ALL_TESTS();
    // A run whose every test skipped (real data absent) reports so, for CTest to show it skipped.
    const auto &unit = *::testing::UnitTest::GetInstance();
    if (result == 0 && unit.successful_test_count() == 0 && unit.skipped_test_count() > 0)
        return SkippedExitCode;
    return result;
}
