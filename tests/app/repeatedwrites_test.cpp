// Files the main window writes again and again as the user works (the cursor link at each pause of the
// mouse, the surface descriptions at each key typed): on a disk that fails their flushes, the failure is
// told with the system's reason once, not at every write, the file as it was is kept, and a failure
// after a write that went through is told again.

#include "app/aeminterp.h"
#include "app/linetoolbar.h"
#include "app/linkcontroller.h"
#include "model/aeminterpdata.h"
#include "model/modelsection.h"
#include "tests/app/windowfixture.h"
#include "tests/support/failingflushes.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct RepeatedWrite {
    const char *what;
    const char *name; // in the project folder
    // Readies the window for the writes (a mode chosen, a control given the focus).
    std::function<void(TMainForm &)> ready;
    // One step of the user's that writes the file; n tells the steps apart.
    std::function<void(TMainForm &, int n)> step;
};

const std::vector<RepeatedWrite> &RepeatedWrites()
{
    static const std::vector<RepeatedWrite> writes = {
        {"the cursor link, written a second after the mouse stops over a section", "_cursor.csv",
         [](TMainForm &form) { form.LinkCommands->SetCursorLinkMode(2); },
         [](TMainForm &form, int n) {
             const int line = form.View.CentralLine();
             const ModelSection &section = *form.Data->GetDataSet(line)->Section();
             MoveOverStation(line, section, section.Stations[static_cast<size_t>(2 + n)].Station);
             form.LinkCommands->Timer5Timer();
         }},
        {"the surface descriptions, written at each key typed", "InterpLayer_Readme.txt",
         [](TMainForm &form) { form.ToolBar1->EditInterpLayerDesc->setFocus(); },
         [](TMainForm &form, int n) {
             QTest::keyClick(form.ToolBar1->EditInterpLayerDesc, static_cast<char>('a' + n));
         }},
    };
    return writes;
}

// How many of the texts name the file.
long Naming(const std::vector<std::string> &texts, const std::string &file)
{
    return std::count_if(texts.begin(), texts.end(),
                         [&](const std::string &text) { return text.find(file) != std::string::npos; });
}

} // namespace

TEST_F(DemoWindowTest, AFileWrittenAtEveryStepThatCannotBeSavedIsToldOnceWithItsReason)
{
    for (const RepeatedWrite &write : RepeatedWrites()) {
        SCOPED_TRACE(write.what);
        TMainForm &form = Start();
        const std::string file = form.CurrentFolder + "/" + write.name;
        write.ready(form);
        write.step(form, 0); // a sound disk
        const std::string before = ReadBytes(file);
        ASSERT_FALSE(before.empty());

        bool failing = true;
        const std::string folder = form.CurrentFolder;
        const FailingFlushes disk([&](int fd) { return failing && FileInFolder(fd, folder); });
        ScriptedInteraction ui;
        for (int n = 1; n <= 3; ++n)
            write.step(form, n);
        const std::vector<std::string> told = ui.Texts("error");
        EXPECT_EQ(Naming(told, file), 1) << "told once, not at every step";
        for (const std::string &text : told)
            EXPECT_NE(text.find(std::strerror(EIO)), std::string::npos) << text;
        EXPECT_EQ(ReadBytes(file), before) << "the file as it was is kept";

        failing = false;
        write.step(form, 4);
        EXPECT_NE(ReadBytes(file), before) << "saved once the disk takes it";
        failing = true;
        write.step(form, 5);
        write.step(form, 6);
        EXPECT_EQ(Naming(ui.Texts("error"), file), 2) << "a failure after a write went through is told again";
        failing = false;
        DestroyApplicationForms();
    }
}
