#pragma once
// A fresh registry and project folder for each test of the main window's settings, with the display
// settings at their defaults before and after.

#include "app/aeminterp.h"
#include "core/namevaluelist.h"
#include "model/globalobject.h"
#include "platform/uitext.h"

#include <QTemporaryDir>

#include <fstream>

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ProjectSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = qgetenv("KORVEL_SETTINGS_DIR");
        qputenv("KORVEL_SETTINGS_DIR", registry.path().toUtf8());
        folder = FromUi(project.path());
        // A project folder: the settings file is written only where there are lines.
        std::ofstream(folder + "/L1010.cdi");
        ResetDisplaySettings();
    }
    void TearDown() override
    {
        qputenv("KORVEL_SETTINGS_DIR", previous);
        ResetDisplaySettings();
    }
    void WriteIni(const std::vector<std::pair<std::string, std::string>> &values)
    {
        NameValueList file;
        for (const auto &[key, value] : values)
            file.SetValue(key, value);
        ASSERT_TRUE(file.SaveToFile(folder + "/Korvel.ini"));
    }
    // The main window on the project folder, its settings not read yet.
    std::unique_ptr<TMainForm> Form()
    {
        auto form = std::make_unique<TMainForm>();
        form->CurrentFolder = folder;
        return form;
    }
    std::unique_ptr<TMainForm> Started()
    {
        auto form = Form();
        form->LoadStartupSettings();
        return form;
    }

    QByteArray previous;
    QTemporaryDir registry, project;
    std::string folder;
};
