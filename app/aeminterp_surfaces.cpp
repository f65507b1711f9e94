// The current interpretation surface: the "Set Interp Surface" menu, the labels that name the surface
// in its colour with its description, and reading the surface files again when the choice changes.

#include "app/aeminterp.h"

#include "app/linetoolbar.h"
#include "app/surfaceselectpanel.h"
#include "core/constants.h"
#include "core/namevaluelist.h"
#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QKeySequence>
#include <QMenu>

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
    // MenuUseAlternateHotKeysClick).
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

void TMainForm::MenuExitClick()
{
    close();
}
