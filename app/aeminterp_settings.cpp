// The main window's settings: the registry key "Korvel" and the project settings file.

#include "app/aeminterp.h"

#include "app/projectscan.h"
#include "core/myutils_registry.h"
#include "core/namevaluelist.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QCheckBox>
#include <QListWidget>

#include <filesystem>

std::string TMainForm::ProjectSettingsPath() const
{
    return CurrentFolder + "/" + std::string(ProjectSettingsFileName);
}

std::string TMainForm::ReadProjectSetting(const std::string &key) const
{
    NameValueList settings;
    if (!settings.LoadFromFile(ProjectSettingsPath()))
        return {};
    return settings.Value(key);
}

void TMainForm::WriteSetting(const std::string &key, const std::string &value)
{
    RegWriteString(key, value, "Korvel");
    const std::string path = ProjectSettingsPath();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(path), ec))
        return;
    NameValueList settings;
    std::string error;
    if (!settings.LoadFromFile(path, &error)) {
        ShowError(error, "File Error");
        return;
    }
    settings.SetValue(key, value);
    if (!settings.SaveToFile(path, &error))
        ShowError(error, "File Error");
}

void TMainForm::LoadStartupSettings() {}

// Never writes "Startup.Path": only the choice of a project folder does, so a copy that closes for a
// restart cannot undo the folder chosen for the new copy.
void TMainForm::SaveSettings() {}

void TMainForm::LoadSectionRanges() {}

void TMainForm::RestoreWindowPositions() {}

void TMainForm::ShowVersionNotice() {}

void TMainForm::CheckBoxOverrideFileTypesClick()
{
    CheckListBoxFileTypes->setEnabled(CheckBoxOverrideFileTypes->isChecked());
}

int TMainForm::CheckFileTypes(const std::string &masks)
{
    int ticked = 0;
    for (const auto &mask : SplitMasks(masks))
        for (int i = 0; i < CheckListBoxFileTypes->count(); ++i)
            if (FromUi(CheckListBoxFileTypes->item(i)->text()) == mask) {
                CheckListBoxFileTypes->item(i)->setCheckState(Qt::Checked);
                ++ticked;
            }
    return ticked;
}
