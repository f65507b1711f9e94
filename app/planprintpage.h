#pragma once
// The "Plan Map" page of the print set-up: the plan map file and the place of the printed map.
// Its controls are kept in the project settings by their hints.

#include "ui_planprintpage.h"

#include <QWidget>

#include <string>

class QRect;

// The plan viewer window's place as typed on the page.
struct PlanViewerPlaceTexts {
    std::string top;
    std::string left;
    std::string width;
    std::string height;
};

class PlanPrintPage : public QWidget, public Ui::PlanPrintPage {
    Q_OBJECT
public:
    explicit PlanPrintPage(QWidget *parent = nullptr);

    PlanViewerPlaceTexts ViewerPlace() const;
    std::string PlanMapFile() const;
    void ShowViewerPlace(const QRect &place);

Q_SIGNALS:
    void PlanMapFileDoubleClicked();
    void ViewPlanMapClicked();
    void SavePositionClicked();
    void RestorePositionClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
