#pragma once
// The plan map window: a shell whose controls hold the plan map's options. Every handler passes on
// to the main window's plan-map operations, which collect, draw and handle the pointer. Created at
// start-up and only shown and hidden.

#include "model/planmap.h"
#include "ui_aemplanmap.h"

#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

class PlanPicture;
class Progress;
class QProgressBar;
class QTimer;
class TMainForm;

class TAEMPlanMapForm : public QMainWindow, public Ui::TAEMPlanMapForm {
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
    // The symbol size controls set by the program: no redraw for each.
    void ShowSizes(int x, int y, int rotation);

    PlanPicture *PlanImage = nullptr;
    QWidget *PlanCursorImage = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;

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

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // A new picture (zoom and pan undone), then the map drawn on it.
    void RedrawOnNewPicture(bool rebuild);
    std::unique_ptr<Progress> progress_;
    std::string tabFolder_;
};

extern TAEMPlanMapForm *AEMPlanMapForm;
