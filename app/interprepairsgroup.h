#pragma once
// The "Interpretation Files" group of the "File Tools" page: empties the Station or the RL column of
// interpretation files the user chooses. Each button's Tag is the column it empties.

#include "ui_interprepairsgroup.h"

#include <QGroupBox>

class InterpRepairsGroup : public QGroupBox, public Ui::InterpRepairsGroup {
    Q_OBJECT
public:
    explicit InterpRepairsGroup(QWidget *parent = nullptr);

Q_SIGNALS:
    // tag: 1 Station, 2 RL.
    void RemoveColumnClicked(int tag);
};
