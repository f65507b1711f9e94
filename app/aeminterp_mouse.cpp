// Editing the working surfaces with the mouse and the node commands. The gesture logic lives in
// SectionEditor; this file feeds it the section images' events and does what each event asks for.
// Every edit ends in a redraw of the line with saving, which writes the surface file at once.

#include "app/aeminterp.h"

#include "app/sectionediting.h"
#include "app/sectionimage.h"
#include "core/ui/radiogroup.h"
#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "platform/uitext.h"

#include <QLabel>
#include <QStatusBar>

namespace {

SectionButton ButtonOf(Qt::MouseButton button)
{
    return button == Qt::RightButton    ? SectionButton::Right
           : button == Qt::MiddleButton ? SectionButton::Middle
                                        : SectionButton::Left;
}

SectionKeys KeysOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift)
{
    return {shift.testFlag(Qt::ShiftModifier), shift.testFlag(Qt::ControlModifier),
            shift.testFlag(Qt::AltModifier), buttons.testFlag(Qt::LeftButton)};
}

} // namespace

void TMainForm::ConnectEditingHandlers()
{
    connect(RadioGroup1, &RadioGroup::itemIndexChanged, this, [this](int) { RadioGroup1Click(); });
}

SectionEditor &TMainForm::Editing()
{
    if (!editor_)
        editor_ = std::make_unique<SectionEditor>();
    return *editor_;
}

EditLine TMainForm::EditTarget(int line) const
{
    AEMDataSet *ds = Data->GetDataSet(line);
    if (!ds || !ds->Active)
        return {};
    return {ds->Interp.get(), ds->Section(), &ds->SectionImage};
}

template <typename F> void TMainForm::ForDisplayedSurfaces(F f)
{
    for (int line : DisplayedLines)
        if (AEMDataSet *ds = Data->GetDataSet(line))
            f(line, *ds->Interp);
}

void TMainForm::ApplyEdit(int line, const EditEffects &fx)
{
    if (fx.DeselectLine >= 0)
        DeselectLine(fx.DeselectLine);
    if (fx.CompareOnOthers) {
        // The pressed line's surface in grey over each other line, for comparison.
        const AEMDataSet *pressed = Data->GetDataSet(line);
        for (int other : DisplayedLines) {
            AEMDataSet *ds = Data->GetDataSet(other);
            if (other == line || !ds || !ds->Active || !pressed)
                continue;
            Data->SelectLine(other);
            pressed->Interp->Draw(ds->SectionImage, *ds->Section(), false, true);
            ShowSectionPicture(other);
        }
    }
    if (fx.DrawSurfaces)
        Data->DrawInterpLines(line, Editing().AutoInterpolate);
    if (!fx.DistanceText.empty())
        StatusPanels[1]->setText(ToUi(fx.DistanceText));
    if (fx.Zoom) {
        SetRibbonWidth(1);
        Data->ViewMinStation = static_cast<float>(fx.ZoomStation1);
        Data->ViewMaxStation = static_cast<float>(fx.ZoomStation2);
        Data->ViewMaxRL = fx.ZoomTopRL;
        MarkAllSectionsForRedraw();
        RefreshView(true);
    }
    if (fx.Pan)
        PanBy(fx.PanDx, fx.PanDy);
    if (fx.RedrawSaving)
        RedrawSection(line, true, false);
    else
        ShowSectionPicture(line);
}

void TMainForm::ImageSectionMouseDown(SectionImage *sender, Qt::MouseButton button,
                                      Qt::KeyboardModifiers shift, int x, int y)
{
    // The button pressed counts as held, as it is while the press is handled.
    SectionMouseDown(sender->Tag(), ButtonOf(button), KeysOf(button, shift), x, y);
}

void TMainForm::ImageSectionMouseMove(SectionImage *sender, Qt::MouseButtons buttons,
                                      Qt::KeyboardModifiers shift, int x, int y)
{
    SectionMouseMove(sender->Tag(), KeysOf(buttons, shift), x, y);
}

void TMainForm::ImageSectionMouseUp(SectionImage *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                    int x, int y)
{
    // The released button is still the one the gesture was made with.
    SectionMouseUp(sender->Tag(), ButtonOf(button), KeysOf(button, shift), x, y);
}

void TMainForm::ImageSectionDblClick(SectionImage *sender)
{
    SectionDblClick(sender->Tag());
}

void TMainForm::SectionMouseDown(int line, SectionButton button, SectionKeys keys, int x, int y)
{
    const AEMDataSet *ds = Data->GetDataSet(line);
    if (ds && !ds->Active) {
        Editing().LastMouse = {x, y};
        return;
    }
    ApplyEdit(line, Editing().Press(line, EditTarget(line), button, keys, x, y));
}

void TMainForm::SectionMouseMove(int line, SectionKeys keys, int x, int y)
{
    if (!Editing().NewMovePosition(x, y) || !Data->IsValid(line))
        return;
    CursorX = x;
    CursorLine = static_cast<int16_t>(line);
    AEMDataSet *ds = Data->GetDataSet(line);
    if (!ds->Active)
        return;
    Data->SetCurrentSection(line);
    const SectionReadout r = ReadoutAt(*ds->Section(), *ds->Interp, ds->SurfaceNodesDrawn, x, y);
    for (size_t k = 0; k < r.Panels.size() && k < StatusPanels.size(); ++k)
        if (!r.Panels[k].empty())
            StatusPanels[k]->setText(ToUi(r.Panels[k]));
    CursorEast = r.CursorEast;
    CursorNorth = r.CursorNorth;
    LabelSBCT->setText(ToUi(r.CTLabel));
    LabelRMSSB->setText(ToUi(r.RMSLabel));
    ApplyEdit(line, Editing().Move(EditTarget(line), keys, x, y));
}

void TMainForm::SectionMouseUp(int line, SectionButton button, SectionKeys keys, int x, int y)
{
    if (!Data->IsValid(line))
        return;
    ApplyEdit(line, Editing().Release(EditTarget(line), button, keys, x, y));
}

void TMainForm::SectionDblClick(int line)
{
    const AEMDataSet *ds = Data->GetDataSet(line);
    if (ds && !ds->Active) {
        Editing().IgnoreNextPress = false;
        return;
    }
    ApplyEdit(line, Editing().DoubleClick(EditTarget(line)));
}

void TMainForm::PanBy(int dx, int dy)
{
    const int central = CentralIndex < DisplayedPositionCount() ? DisplayedLines[CentralIndex] : -1;
    const AEMDataSet *ds = Data->GetDataSet(central);
    if (!ds || (dx == 0 && dy == 0))
        return;
    const ModelSection &s = *ds->Section();
    // The picture follows the mouse: a drag to the right shows stations further left.
    const float stations = static_cast<float>(s.XToStation(0) - s.XToStation(dx));
    const float rl = s.YToRL(0) - s.YToRL(dy);
    Data->ViewMinStation += stations;
    Data->ViewMaxStation += stations;
    Data->ViewMinRL -= rl;
    Data->ViewMaxRL -= rl;
    MarkAllSectionsForRedraw();
    RedrawSections(true);
}

// ---- Node commands ----

void TMainForm::Clear1Click()
{
    // Not saved: Undo Clear reads the untouched files back until the next saving redraw.
    ForDisplayedSurfaces([](int, InterpLine &s) { s.Clear(); });
    for (int line : DisplayedLines)
        RedrawSection(line, true, true);
}

void TMainForm::UndoClear1Click()
{
    ForDisplayedSurfaces([](int, InterpLine &s) { s.Reload(); });
    RedrawSections(false);
}

void TMainForm::FreeDraw1Click()
{
    Editing().FreeDraw = !Editing().FreeDraw;
}

void TMainForm::Amount1Click(int amount)
{
    NudgeAmount = amount;
}

void TMainForm::NudgeUp1Click()
{
    ForDisplayedSurfaces(
        [this](int, InterpLine &s) { s.NudgeSelected(static_cast<float>(NudgeAmount), true); });
    RedrawSections(false);
}

void TMainForm::NudgeDown1Click()
{
    ForDisplayedSurfaces(
        [this](int, InterpLine &s) { s.NudgeSelected(-static_cast<float>(NudgeAmount), true); });
    RedrawSections(false);
}

void TMainForm::NudgeSelectionUp1Click()
{
    ForDisplayedSurfaces([](int, InterpLine &s) { s.NudgeSelected(1.0f, true); });
    RedrawSections(false);
}

void TMainForm::NudgeSelectuibDown1Click()
{
    ForDisplayedSurfaces([](int, InterpLine &s) { s.NudgeSelected(-1.0f, true); });
    RedrawSections(false);
}

void TMainForm::SetasEndNode1Click()
{
    ForDisplayedSurfaces([](int, InterpLine &s) { s.ToggleEndPoint(); });
    RedrawSections(false);
}

void TMainForm::BottomLayer11Click(int tag)
{
    ForDisplayedSurfaces([tag](int, InterpLine &s) { s.SetEndPointMode(static_cast<int16_t>(tag)); });
    RedrawSections(false);
}

void TMainForm::SelectAll1Click()
{
    const int line = Editing().CurrentSection;
    if (AEMDataSet *ds = Data->GetDataSet(line)) {
        ds->Interp->SelectAll(1);
        RedrawSection(line, true, true);
    }
}

void TMainForm::SelectNone1Click()
{
    ForDisplayedSurfaces([](int, InterpLine &s) { s.SelectAll(0); });
    RedrawSections(false);
}

void TMainForm::SelectAllAlldisplayedSections1Click()
{
    ForDisplayedSurfaces([](int, InterpLine &s) { s.SelectAll(1); });
    RedrawSections(false);
}

void TMainForm::ClearNodeSelection()
{
    for (int line : DisplayedLines)
        DeselectLine(line);
}

void TMainForm::DeselectLine(int line)
{
    if (AEMDataSet *ds = Data->GetDataSet(line)) {
        ds->Interp->SelectAll(0);
        RedrawSection(line, true, true);
    }
}

void TMainForm::Copy1Click()
{
    if (const AEMDataSet *ds = Data->GetDataSet(Editing().CurrentSection))
        Editing().Copy(*ds->Interp);
}

void TMainForm::Cut1Click()
{
    const int line = Editing().CurrentSection;
    if (AEMDataSet *ds = Data->GetDataSet(line)) {
        Editing().Cut(*ds->Interp);
        RedrawSection(line, true, false);
    }
}

void TMainForm::Paste1Click()
{
    const int line = Editing().CurrentSection;
    AEMDataSet *ds = Data->GetDataSet(line);
    if (ds && Editing().Paste(*ds->Interp, *ds->Section()))
        RedrawSection(line, true, false);
}

void TMainForm::RadioGroup1Click()
{
    if (RadioGroup1->property("Tag").toInt() != 0)
        return;
    if (Globals.ColourBars[0].On)
        MarkAllSectionsForRedraw();
    ReadInterpLayerControls(true);
    // The working surface now reads, and from here on saves, the chosen surface's own file.
    for (int line : DisplayedLines)
        Data->LoadInterpretation(line, false);
    RedrawSections(true);
}
