// The current interpretation surface: the "Set Interp Surface" menu, the labels that name the surface
// in its colour with its description, and reading the surface files again when the choice changes.

#include "app/aeminterp.h"

#include "app/editingcontroller.h"
#include "app/linetoolbar.h"
#include "app/surfaceselectpanel.h"
#include "app/viewnavigation.h"
#include "core/constants.h"
#include "core/namevaluelist.h"
#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "model/planmap.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QKeySequence>
#include <QMenu>
#include <QRadioButton>

#include <algorithm>
#include <filesystem>

namespace {

// Descriptions of the surfaces, one name=value line per surface name, in the project folder.
constexpr const char *DescriptionFile = "InterpLayer_Readme.txt";

} // namespace

void TMainForm::ConnectSurfaceCommands()
{
    SetSurface1 = InterpretationMenu->addMenu(QStringLiteral("Set Interp Surface"));
    SetSurface1->setObjectName(QStringLiteral("SetSurface1"));
    for (int s = 0; s < SurfaceSelectPanel::SurfaceCount; ++s) {
        QAction *item = SetSurface1->addAction(QStringLiteral("Interp %1").arg(s + 1));
        item->setObjectName(QStringLiteral("Surface%1").arg(s + 1) + QLatin1Char('1'));
        item->setProperty("Tag", s);
        item->setCheckable(true);
        item->setShortcut(QKeySequence(static_cast<int>(Qt::Key_F1) + s));
        connect(item, &QAction::triggered, this, [this, item] { Surface11Click(item); });
        SurfaceItems.push_back(item);
    }
    // The same choice by the surfaces' names; they show the keys of the items above (see
    // ShowSurfaceKeys).
    SetSurface1->addSeparator();
    for (int s = 0; s < SurfaceSelectPanel::SurfaceCount; ++s) {
        const QString name = ToUi(std::string(SurfaceNames[static_cast<size_t>(s)]));
        QAction *item = SetSurface1->addAction(name);
        item->setObjectName(QStringLiteral("MenuSurface_") + name);
        connect(item, &QAction::triggered, this, [this, s] { PanelIntSurfaceSelect->ChooseCurrent(s); });
    }
    connect(ToolBar1, &LineToolBar::DescriptionEdited, this, &TMainForm::EditInterpLayerDescChange);
    connect(MenuExit, &QAction::triggered, this, &TMainForm::MenuExitClick);
}

void TMainForm::Surface11Click(QAction *item)
{
    // The panel reports the choice, which makes the surface current.
    PanelIntSurfaceSelect->ChooseCurrent(TagOf(item));
}

void TMainForm::TickSurfaceItem()
{
    const int current = PanelIntSurfaceSelect->CurrentSurface();
    for (QAction *item : SurfaceItems)
        item->setChecked(TagOf(item) == current);
}

void TMainForm::ReloadInterpretationAll()
{
    for (int line : View.Lines())
        if (Data->IsValid(line))
            Data->LoadInterpretation(line, false);
    UpdateInterpLayerLabels();
}

std::string TMainForm::SurfaceDescriptionPath() const
{
    return CurrentFolder.empty() ? std::string() : CurrentFolder + "/" + DescriptionFile;
}

void TMainForm::UpdateInterpLayerLabels()
{
    const int current = std::clamp<int>(InterpLayer.Current, 0, SurfaceSelectPanel::SurfaceCount - 1);
    const std::string name(SurfaceNames[static_cast<size_t>(current)]);
    const TColor colour = InterpLayer.Colours[static_cast<size_t>(current)];
    std::string description;
    const std::string path = SurfaceDescriptionPath();
    NameValueList descriptions;
    if (!path.empty() && std::filesystem::exists(path) && descriptions.LoadFromFile(path))
        description = descriptions.Value(name);
    PanelIntSurfaceSelect->ShowCurrentName(name, colour);
    ToolBar1->ShowSurface(name, colour, description);
}

void TMainForm::EditInterpLayerDescChange()
{
    // Only a project folder holds the descriptions; nothing is written anywhere else.
    const std::string path = SurfaceDescriptionPath();
    if (path.empty() || !IsProjectFolder(CurrentFolder))
        return;
    NameValueList descriptions;
    if (std::filesystem::exists(path) && !descriptions.LoadFromFile(path))
        return; // an unreadable file is not overwritten
    const int current = std::clamp<int>(InterpLayer.Current, 0, SurfaceSelectPanel::SurfaceCount - 1);
    descriptions.SetValue(SurfaceNames[static_cast<size_t>(current)], ToolBar1->SurfaceDescription());
    std::string error;
    if (!descriptions.SaveToFile(path, &error))
        ShowError("Could not save " + path + ": " + error);
}

void TMainForm::ShowSurfaceKeys(bool alternate)
{
    auto keys = [](const std::string &text) { return QKeySequence(ToUi(text)); };
    for (int s = 0; s < SurfaceSelectPanel::SurfaceCount; ++s) {
        const size_t k = static_cast<size_t>(s);
        if (QRadioButton *button = PanelIntSurfaceSelect->RadioGroup1->button(s))
            button->setText(ToUi(SurfaceRadioCaption(s, alternate)));
        if (k < SurfaceItems.size())
            SurfaceItems[k]->setShortcut(keys(SurfaceKeyText(s, alternate)));
        if (k < EditingCommands->EndNodeModeItems.size())
            EditingCommands->EndNodeModeItems[k]->setShortcut(keys(LayerKeyText(s, alternate)));
        // A second item choosing the same surface shows the key without taking it: two items on one
        // key would leave the key doing nothing.
        const QString name = QStringLiteral("MenuSurface_%1").arg(QLatin1Char(static_cast<char>('A' + s)));
        if (auto *twin = findChild<QAction *>(name)) {
            twin->setShortcut({});
            twin->setText(twin->text().section(QLatin1Char('\t'), 0, 0) + QLatin1Char('\t') +
                          ToUi(SurfaceKeyText(s, alternate)));
        }
    }
}

void TMainForm::RadioGroup1Click()
{
    if (Globals.ColourBars[0].On)
        MarkAllSectionsForRedraw();
    // The plan shows the current surface: it is collected again from the chosen surface's files.
    if (Plan)
        Plan->PointsCollected = false;
    ReadInterpLayerControls(true);
    TickSurfaceItem();
    // The working surface now reads, and from here on saves, the chosen surface's own file.
    ReloadInterpretationAll();
    RedrawView();
    DrawPlanMap(false, -1);
}

void TMainForm::CheckListBoxIntDisplayClickCheck()
{
    ReadInterpLayerControls(true);
    // A surface switched on is read into its own object; the working surface keeps what is edited.
    for (int line : View.Lines()) {
        AEMDataSet *ds = Data->GetDataSet(line);
        if (!ds || !ds->Section()->Loaded)
            continue;
        ModelSection *section = ds->Section();
        for (int s = 0; s < 5; ++s)
            if (InterpLayer.IsOn(s))
                ds->Surfaces[static_cast<size_t>(s)]->LoadCSV(
                    section->FilePath + std::string(InterpFileSuffixes[static_cast<size_t>(s)]), section,
                    false);
    }
    SaveAndRedraw();
}

void TMainForm::MenuExitClick()
{
    close();
}
