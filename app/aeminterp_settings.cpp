// The main window's settings: the registry key "Korvel" and the project settings file.

#include "app/aeminterp.h"

#include "app/projectscan.h"
#include "platform/uitext.h"

#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QSettings>

namespace {

QSettings Registry()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("TRV"),
                     QStringLiteral("Korvel"));
}

} // namespace

std::string TMainForm::RegistryReadString(const std::string &key) const
{
    return FromUi(Registry().value(ToUi(key)).toString());
}

void TMainForm::RegistryWriteString(const std::string &key, const std::string &value)
{
    QSettings registry = Registry();
    registry.setValue(ToUi(key), ToUi(value));
    registry.sync();
}

std::string TMainForm::ProjectSettingsPath() const
{
    return CurrentFolder + "/" + std::string(ProjectSettingsFileName);
}

std::string TMainForm::ReadProjectSetting(const std::string &key) const
{
    QFile file(ToUi(ProjectSettingsPath()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString wanted = ToUi(key);
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        const int eq = line.indexOf('=');
        if (eq < 0)
            continue;
        if (ToUi(line.left(eq).toStdString()).compare(wanted, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed().toStdString();
    }
    return {};
}

void TMainForm::WriteSetting(const std::string &key, const std::string &value)
{
    RegistryWriteString(key, value);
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
