#pragma once
// The "Colouring" page of the tools: the thematic colour stops, the surface colours, the section
// background, the pen of the surfaces, the drawing switches, the error-threshold options and the grid
// surface group. Each edit goes straight into the display settings; the window is told where it must
// redraw.

#include "core/constants.h"
#include "ui_colouringpage.h"

#include <QWidget>

#include <string>
#include <vector>

class ColouringPage : public QWidget, public Ui::ColouringPage {
    Q_OBJECT
public:
    explicit ColouringPage(QWidget *parent = nullptr);

    int PenMode() const;
    int PenWidth() const;
    // Shown without running a change handler.
    void SetPenWidth(int width);
    // Every control from the display settings, without running a change handler.
    void ShowSettings();

    // ---- Thematic stops ----
    // The editor's rows as value=colour stops.
    std::vector<std::string> EditorStops() const;
    // The stops shown again in the editor.
    void RefreshThematicEditor(const std::vector<std::string> &stops);
    void ValueListThematicSelectCell(int row, int column);
    void ValueListThematicSetEditText();
    void ValueListThematicDblClick();
    void ButtonInsertRowClick();
    void ButtonDeleteRowClick();
    void ButtonDefaultThematicClick();
    void ButtonSaveColourClick();
    void ButtonLoadColourClick();
    // The editor row last selected (1 is the first stop; 0 or below: none).
    int SelectedRow = -1;

    // ---- Surface colours and background ----
    void RefreshSurfaceColours();
    void ListBoxColoursDblClick(int item);
    void ButtonColoursResetDefaultClick();
    void Button11Click();
    void ButtonShape2Click();
    void UpdateBackgroundColours();
    TColor ShapeColour(int shape) const;

    // ---- Drawing switches ----
    void CSpinEditPenModeChange();
    void CheckBoxSlowDrawingClick();
    void CheckBoxFadeLastClick();
    void EditFadeLastLumChange();

    // ---- Error threshold options ----
    // The typed maximum of the threshold, as typed.
    std::string MaxRMSText() const;
    // The threshold's colour and its skip switch from the display settings, without their handlers.
    void ShowRMSOptions();
    void LabeledEditMaxRMSChange();
    void RadioGroupRMSColourClick();
    void CheckBoxSkipRMSClick();
    void CheckBoxRMSFadeClick();
    void EditRMSLumChange();

Q_SIGNALS:
    // The thematic stops changed: the legend is drawn again.
    void ThematicChanged();
    // A surface colour changed: the labels and the sections are drawn again.
    void SurfaceColoursChanged();
    // The pen changed: the sections are drawn again.
    void PenChanged();
    // The track bar's maximum, in its steps.
    void RMSMaximumChanged(int steps);

private:
    // The editor's stops into the display settings, then the legend.
    void StopsEdited();
    void ChooseShapeColour(QFrame *shape);
    void SetShapeColour(QFrame *shape, TColor colour);
};
