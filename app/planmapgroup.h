#pragma once
// The "Plan Map" group of the main window: the map's background colour and the reference lines of
// the lowest and highest RL of the collected surfaces.

#include "core/constants.h"
#include "ui_planmapgroup.h"

#include <QGroupBox>

#include <string>
#include <vector>

class PlanMapGroup : public QGroupBox, public Ui::PlanMapGroup {
    Q_OBJECT
public:
    explicit PlanMapGroup(QWidget *parent = nullptr);
    void ShowReferenceLines(const std::vector<std::string> &lines);
    // The map's background colour.
    TColor Background() const;
    void SetBackground(TColor colour);
};
