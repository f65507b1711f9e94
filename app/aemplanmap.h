#pragma once
// The plan map window: a shell whose controls hold the plan map's options. What it cannot do itself
// (collect, draw, answer the pointer) it asks for by its signals; the plan map's controller does it.
// Created at start-up and only shown and hidden.

#include "core/constants.h"
#include "model/planmap.h"
#include "tables/mapinfotab.h"
#include "ui_aemplanmap.h"

#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

class PlanPicture;
class Progress;
class QMenu;
class QProgressBar;
class QTimer;

class TAEMPlanMapForm : public QMainWindow, private Ui::TAEMPlanMapForm {
    Q_OBJECT
public:
    explicit TAEMPlanMapForm(QWidget *parent = nullptr);
    ~TAEMPlanMapForm() override;

    // The options the controls hold; the background and the conductance range come from elsewhere.
    PlanStyle Style() const;
    PlanValue SelectedValue() const;
    bool Paused() const { return CheckBoxMapPause->isChecked(); }
    // The track bars' limits and positions for a range (positions kept while "Clip" is ticked); the
    // change handlers do nothing meanwhile.
    void SetTrackRange(float min, float max);
    void SetStatus(const std::string &text);
    Progress &ProgressBar1() { return *progress_; }
    // The "*.tab" files of a folder into the table list, and the chosen ones as full paths.
    void ListTabFiles(const std::string &folder);
    std::vector<std::string> SelectedTabFiles() const;
    // The label fields of a listed table as the popup menu of its item; a choice is reported by
    // LabelFieldToggled.
    void ShowLabelMenu(const std::string &file, const std::vector<LabelItem> &items, QPoint globalPos);
    QMenu *LabelMenu() const { return labelMenu_; }
    // The symbol size controls set by the program: no redraw for each.
    void ShowSizes(int x, int y, int rotation);
    int SizeX() const;
    int SizeY() const;
    int Rotation() const;
    // Both sizes from the "both" control; each change is reported as a size change.
    void SizesFromBoth();

    // The picture the map is drawn into, and the sections' cursor over it.
    PlanPicture *Image() const { return PlanImage; }
    QWidget *CursorMark() const { return PlanCursorImage; }
    // A fresh picture of the panel's size in the background colour; zoom and pan undone.
    void NewPicture(TColor background);
    // The cursor mark centred on a position of the picture's panel.
    void PlaceCursorMark(QPoint at);
    void SetProgressColour(TColor colour);
    void ShowColourBar(const QImage &bar);
    const QImage &ColourBar() const { return colourBar_; }
    bool AnnotationsShown() const;
    QAction *ShowAnnotationItem() const { return ShowAnnotation1; }

    void CSpinEditXChange();
    void CSpinEditBothChange();
    void SavePointstoCSV1Click();
    void LoadXYZpoints1Click();
    void ClearXYZPoints1Click();
    void Loadlstfilesasbase1Click();
    void BitBtnZoomInClick(const QObject *sender);
    void BitBtn1Click();
    void SaveViewtoMapInfo1Click();
    void ShowAnnotation1Click();
    void SaveAnnotation1Click();
    void TrackBarMinChange();
    void StartClipTimer();
    void Timer1Timer();
    void CheckBoxClipRLClick();
    void RadioGroup1Click();
    void MenuMapRLClick();
    void PanelAResize();
    void Timer2Timer();
    void ShowHideMITableList1Click();
    void CheckBoxMapPauseClick();
    void FormClose();

Q_SIGNALS:
    void PictureMouseMoved(int x, int y);
    void PicturePressed(Qt::MouseButton button, int x, int y);
    void PictureReleased(Qt::MouseButton button, int x, int y);
    void PictureDoubleClicked();
    // A new picture, then the map drawn on it (rebuild: the data collected again).
    void RedrawRequested(bool rebuild);
    // The map drawn again on the picture as it is.
    void DrawRequested();
    void ColourBarRequested();
    // The window was resized: a new picture of its size.
    void ShowRequested();
    void SizeChanged();
    void BothSizeChanged();
    void LoadPointsRequested();
    // The collected nodes into a points file.
    void SavePointsRequested();
    void ClearPointsRequested();
    void LoadBaseFilesRequested();
    // The map drawn afresh, to be saved with its registration for MapInfo.
    void SaveViewRequested();
    void SaveAnnotationRequested();
    // In (0 or more) or out (negative) about the picture's centre.
    void ZoomRequested(int direction);
    // A right click on a table of the list: its label fields are wanted at that screen position.
    void LabelMenuRequested(const std::string &file, QPoint globalPos);
    // A label field of a table's menu ticked or unticked: its index in the table's label menu.
    void LabelFieldToggled(const std::string &file, int item, bool checked);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // A new picture (zoom and pan undone), then the map drawn on it.
    void RedrawOnNewPicture(bool rebuild);
    PlanPicture *PlanImage = nullptr;
    QWidget *PlanCursorImage = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    std::unique_ptr<Progress> progress_;
    std::string tabFolder_;
    QMenu *labelMenu_ = nullptr;
    QImage colourBar_;
};

extern TAEMPlanMapForm *AEMPlanMapForm;
