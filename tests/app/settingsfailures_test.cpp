// A settings folder whose disk fails every flush, met as a user meets it in each of the three programs:
// start, a change, another change, exit. Each settings file that cannot be saved is told once, not at
// every value written, with the system's reason, and its old bytes stay; told again when it fails after
// a write of it went through.

#include "app/aeminterp.h"
#include "app/appforms.h"
#include "app/filesetuppage.h"
#include "dataviewer/tabrixmainform.h"
#include "gridtool/mosvaneform.h"
#include "tests/app/windowfixture.h"
#include "tests/support/failingflushes.h"
#include "tests/support/geosoftgrid.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <QAction>
#include <QPushButton>
#include <QString>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The steps of a session in one program, as a user takes them; a step answers the program's questions
// through the scripted interaction.
using Step = std::function<void(ScriptedInteraction &ui)>;
struct Session {
    Step start, change, changeAgain, exit;
};

// A session of the main window on a copy of the demo in the folder: the project opened, the user's
// start-up defaults saved from the menu with the file types kept in the project's file, the same again,
// Exit.
Session KorvelSession(const std::string &folder)
{
    const std::string project = folder + "/demo";
    if (!fs::exists(project))
        fs::copy(fs::path(KORVEL_SOURCE_DIR) / "examples" / "demo", project, fs::copy_options::recursive);
    const Step save = [](ScriptedInteraction &) {
        MainForm->SaveRegistryDefaults1->trigger();
        MainForm->TabSheetFileSetup->findChild<QPushButton *>(QStringLiteral("ButtonSaveFileTypes_ToINI"))
            ->click();
    };
    return Session{[project](ScriptedInteraction &) {
                       CreateApplicationForms({project});
                       MainForm->resize(1000, 700);
                       MainForm->show();
                       MainForm->Timer3Timer(); // the drawing a second after start-up
                   },
                   save, save,
                   [](ScriptedInteraction &) {
                       MainForm->close();
                       DestroyApplicationForms();
                   }};
}

struct Program {
    const char *what;
    const char *failing; // the folder whose flushes fail, in the test's folder
    // A session on files it makes in the test's folder.
    std::function<Session(const std::string &folder)> session;
};

const std::vector<Program> &Programs()
{
    static const std::vector<Program> programs = {
        {"Korvel DB, its settings", "settings", KorvelSession},
        {"Korvel DB, the project's settings file", "demo", KorvelSession},
        {"Mosvane: a folder of grids opened, a grid opened from the File menu and another, closed",
         "settings",
         [](const std::string &folder) {
             const std::string grids = folder + "/grids";
             fs::create_directories(grids);
             for (const char *name : {"mag.grd", "rad.grd"})
                 WriteGeosoftGrid(grids + "/" + name, 4, 3, 500000, 7000000, 25,
                                  [](int c, int r) { return static_cast<float>(c * r); });
             auto form = std::make_shared<std::unique_ptr<TMosvaneForm>>();
             const auto open = [form, grids](const char *name) {
                 return [form, grids, name](ScriptedInteraction &ui) {
                     ui.ExpectDialog("open", grids + "/" + name);
                     (*form)->Open1Click();
                 };
             };
             return Session{[form, grids](ScriptedInteraction &) {
                                *form =
                                    std::make_unique<TMosvaneForm>(nullptr, std::vector<std::string>{grids});
                                (*form)->resize(1170, 780);
                                (*form)->show();
                            },
                            open("rad.grd"), open("mag.grd"),
                            [form](ScriptedInteraction &) {
                                (*form)->close();
                                form->reset();
                            }};
         }},
        {"Tabrix: a table opened, then another, then the first again, closed", "settings",
         [](const std::string &folder) {
             const std::string first = folder + "/survey.csv", second = folder + "/gravity.csv";
             WriteBytes(first, "Line,East,North\r\n1000,500000,7000000\r\n");
             WriteBytes(second, "Line,East,North,Grav\r\n2000,500100,7000100,978.1\r\n");
             auto form = std::make_shared<std::unique_ptr<TCSVMainForm>>();
             return Session{[form, first](ScriptedInteraction &) {
                                *form = std::make_unique<TCSVMainForm>(nullptr, first);
                                (*form)->show();
                            },
                            [form, second](ScriptedInteraction &) { (*form)->OpenFile(second, false); },
                            [form, first](ScriptedInteraction &) { (*form)->OpenFile(first, false); },
                            [form](ScriptedInteraction &) {
                                (*form)->close();
                                form->reset();
                            }};
         }},
    };
    return programs;
}

// Every file under the folder with its bytes.
std::map<std::string, std::string> FilesUnder(const std::string &folder)
{
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().string()] = ReadBytes(entry.path().string());
    return files;
}

// How many of the texts name each settings file, by the file's path.
std::map<std::string, int> ToldFiles(const std::vector<std::string> &texts,
                                     const std::map<std::string, std::string> &files)
{
    std::map<std::string, int> told;
    for (const std::string &text : texts)
        for (const auto &[path, bytes] : files)
            if (text.find('"' + path + '"') != std::string::npos)
                ++told[path];
    return told;
}

class SettingsFailures : public WindowTest {};

} // namespace

TEST_F(SettingsFailures, AFileThatCannotBeSavedIsToldOnceUntilAWriteOfItGoesThrough)
{
    for (const Program &program : Programs())
        for (const bool changeGoesThrough : {false, true}) {
            SCOPED_TRACE(std::string(program.what) +
                         (changeGoesThrough ? ", the first change saved" : ", nothing saved"));
            // A session with a sound disk leaves the settings a user has.
            {
                ScriptedInteraction ui;
                const Session clean = program.session(root);
                clean.start(ui);
                clean.change(ui);
                clean.changeAgain(ui);
                clean.exit(ui);
                ASSERT_TRUE(ui.Texts("error").empty()) << ui.Texts("error")[0];
            }
            const std::string failingFolder = root + "/" + program.failing;
            const std::map<std::string, std::string> before = FilesUnder(failingFolder);
            ASSERT_FALSE(before.empty());

            bool failing = true;
            const FailingFlushes disk([&](int fd) { return failing && FileInFolder(fd, failingFolder); });
            ScriptedInteraction ui;
            const Session session = program.session(root);
            session.start(ui);
            failing = !changeGoesThrough;
            session.change(ui);
            const size_t toldBefore = ui.Texts("error").size();
            failing = true;
            session.changeAgain(ui);
            session.exit(ui);

            const std::vector<std::string> errors = ui.Texts("error");
            EXPECT_TRUE(ui.AllUsed());
            for (const std::string &text : errors)
                EXPECT_NE(text.find(std::strerror(EIO)), std::string::npos) << text;
            const std::vector<std::string> early(errors.begin(), errors.begin() + toldBefore);
            const std::vector<std::string> late(errors.begin() + toldBefore, errors.end());
            EXPECT_FALSE(early.empty()) << "the failure at start-up is told";
            // Between two writes of a file that went through, each file is told once.
            using Spells = std::vector<std::vector<std::string>>;
            for (const auto &spell : changeGoesThrough ? Spells{early, late} : Spells{errors})
                for (const auto &[file, times] : ToldFiles(spell, before))
                    EXPECT_EQ(times, 1)
                        << file << ": told more than once without a write of it going through";
            if (changeGoesThrough) {
                EXPECT_FALSE(late.empty()) << "a failure after a write went through is told again";
            } else {
                for (const auto &[file, bytes] : before)
                    EXPECT_EQ(ReadBytes(file), bytes) << file << ": the settings as they were are kept";
            }
            fs::remove_all(root + "/settings");
            fs::remove_all(root + "/demo");
        }
}
