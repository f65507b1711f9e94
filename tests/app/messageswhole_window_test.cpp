// The boxes korvel shows as a user meets them, with the project in a folder whose path is 150
// characters long, on the screen of a small laptop (1366 x 768): each shows its whole text.

#include "app/aeminterp.h"
#include "app/viewimagecontroller.h"
#include "tests/app/windowfixture.h"
#include "tests/support/ui/everyquestion.h"
#include "tests/support/ui/shownmodal.h"
#include "tests/support/ui/textroom.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

class KorvelMessagesWhole : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(SmallScreenMissing(), "");
        // The demo in a survey's folder, its path 150 characters long.
        const std::string prefix = root + "/AEM_survey_northern_block_";
        ASSERT_LT(prefix.size(), 140u);
        project = CopyProject(std::filesystem::path(KORVEL_SOURCE_DIR) / "examples" / "demo",
                              prefix.substr(root.size() + 1) + std::string(150 - prefix.size(), 'x'));
        ASSERT_EQ(project.size(), 150u);
    }

    // The text of the label of a box that begins with `start`; empty when none does.
    static std::string TextShown(const QDialog &box, const std::string &start)
    {
        for (const QLabel *label : box.findChildren<QLabel *>())
            if (label->isVisible() && label->text().startsWith(QString::fromStdString(start)))
                return label->text().toStdString();
        return {};
    }

    std::string project;
};

// Section > Save View To File onto a name the system refuses: the box says why, its text whole.
TEST_F(KorvelMessagesWhole, AViewImageTheSystemRefusesIsToldWithItsWholeReason)
{
    RealQuestions real;
    CreateApplicationForms({project});
    MainForm->setGeometry(20, 20, 1300, 700);
    MainForm->show();
    MainForm->Timer3Timer();
    // A folder holds the picture's name.
    const std::string target = ViewImageFileName(project, 1);
    std::filesystem::create_directory(target);
    QApplication::setActiveWindow(MainForm);
    std::string shown;
    EXPECT_TRUE(WhileModalShown([] { MainForm->ViewImageCommands->SaveViewToFile2->trigger(); },
                                [&](QDialog &box) {
                                    shown = TextShown(box, "The view image ");
                                    EXPECT_EQ(Lines(MessageNotShownWhole(box, shown, "File Error")), "");
                                }));
    EXPECT_EQ(shown.rfind("The view image " + target + " cannot be written: ", 0), 0u) << shown;
    EXPECT_TRUE(shown.ends_with(".") &&
                shown.size() > ("The view image " + target + " cannot be written: .").size())
        << "no reason given: " << shown;
}

// The start-up "Settings" box of a hand-edited Korvel.ini names the file and each refused setting,
// all of it shown.
TEST_F(KorvelMessagesWhole, TheSettingsRefusedAtStartAreToldWhole)
{
    std::ofstream(project + "/Korvel.ini", std::ios::binary | std::ios::app)
        << "\r\nInterpolate.Factor=99999\r\nProfiles.0.FirstChannel=40000\r\n";
    RealQuestions real;
    std::vector<std::string> told;
    EachModalShown(
        [this] {
            CreateApplicationForms({project});
            MainForm->setGeometry(20, 20, 1300, 700);
            MainForm->show();
            MainForm->Timer3Timer();
        },
        [&](QDialog &box) {
            const std::string shown = TextShown(box, "Some settings read with ");
            if (shown.empty())
                return;
            told.push_back(shown);
            EXPECT_EQ(Lines(MessageNotShownWhole(box, shown, box.windowTitle().toStdString())), "");
        });
    std::string all;
    for (const std::string &text : told)
        all += text + "\n";
    EXPECT_NE(all.find("Some settings read with " + project + "/Korvel.ini were refused"), std::string::npos)
        << all;
    EXPECT_NE(all.find("Interpolate.Factor=99999"), std::string::npos) << all;
    EXPECT_NE(all.find("Profiles.0.FirstChannel=40000"), std::string::npos) << all;
}

} // namespace
