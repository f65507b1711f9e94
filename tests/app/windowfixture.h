#pragma once
// A temporary folder and a settings store of its own for each test that opens the main window, the
// display settings at their defaults before and after, and every window closed afterwards.

#include "app/aeminterp.h"
#include "app/appforms.h"
#include "core/constants.h"
#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "model/modelsection.h"

#include <QByteArray>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

// A mouse move over the line's section at the first column whose station, rounded down to an existing
// one, is the station.
inline void MoveOverStation(int line, const ModelSection &section, int32_t station)
{
    int x = section.StationToX(station) - 3;
    while (x < section.StationToX(station) + 20 &&
           section.NearestStation(section.XToStation(x), true) != station)
        ++x;
    MainForm->ImageSectionMouseMove(MainForm->SectionImageOf(line), Qt::NoButton, Qt::NoModifier, x, 40);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path().toStdString();
        previousSettings = qgetenv("KORVEL_SETTINGS_DIR");
        qputenv("KORVEL_SETTINGS_DIR", QByteArray::fromStdString(root + "/settings"));
        ResetDisplaySettings();
    }
    void TearDown() override
    {
        DestroyApplicationForms();
        qputenv("KORVEL_SETTINGS_DIR", previousSettings);
        ResetDisplaySettings();
    }
    // A copy of a project folder under the test's own, so that nothing the program writes lands in
    // the source tree.
    std::string CopyProject(const std::filesystem::path &from, const std::string &name)
    {
        const std::string target = root + "/" + name;
        std::filesystem::copy(from, target, std::filesystem::copy_options::recursive);
        return target;
    }
    // The demo as committed, with the interpretation it ships with.
    std::string CopyInterpretedDemo()
    {
        return CopyProject(std::filesystem::path(KORVEL_SOURCE_DIR) / "examples" / "demo", "demo");
    }
    // The demo without its surfaces, annotations and the settings that go with them, so that what a
    // test finds on the lines is what the test put there.
    std::string CopyDemo()
    {
        const std::string project = CopyInterpretedDemo();
        std::vector<std::filesystem::path> interpretation;
        for (const auto &entry : std::filesystem::directory_iterator(project)) {
            const std::string name = entry.path().filename().string();
            if (name.ends_with(AnnotationFileSuffix) ||
                std::any_of(InterpFileSuffixes.begin(), InterpFileSuffixes.end(),
                            [&name](std::string_view suffix) { return name.ends_with(suffix); }))
                interpretation.push_back(entry.path());
        }
        for (const std::filesystem::path &file : interpretation)
            std::filesystem::remove(file);
        const std::string ini = project + "/Korvel.ini";
        std::ifstream in(ini, std::ios::binary);
        std::string kept, line;
        while (std::getline(in, line))
            if (!line.starts_with("ResBase.Threshold=") && !line.starts_with("Interp.Layer.B.On="))
                kept += line + '\n';
        in.close();
        std::ofstream(ini, std::ios::binary | std::ios::trunc) << kept;
        return project;
    }

    // Starts the main window on the project without showing it, every displayed line given a picture of
    // 800 x 300 and drawn into it.
    static void StartHeadless(const std::string &project)
    {
        CreateApplicationForms({project});
        MainForm->FormShow();
        ASSERT_TRUE(MainForm->Ready);
        for (int l : MainForm->View.Lines())
            if (AEMDataSet *set = MainForm->Data->GetDataSet(l); set && set->SectionImage.isNull())
                set->SectionImage = QImage(800, 300, QImage::Format_RGB32);
        MainForm->RedrawView();
    }

    QTemporaryDir dir;
    std::string root;
    QByteArray previousSettings;
};

// The main window on a copy of the demo project.
class DemoWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (!HasFatalFailure())
            project = CopyDemo();
    }
    // Starts on the copy and makes the first drawing, as the window does a second after start-up.
    TMainForm &Start()
    {
        CreateApplicationForms({project});
        MainForm->resize(1000, 700);
        MainForm->show();
        MainForm->Timer3Timer();
        return *MainForm;
    }

    std::string project;
};
