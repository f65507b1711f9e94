#pragma once
// The "Conductance" page: the conductance of every line's model above the active surface, or between
// two chosen surfaces, into one file.

#include "ui_conductancepage.h"

#include <QWidget>

class ConductancePage : public QWidget, public Ui::ConductancePage {
    Q_OBJECT
public:
    explicit ConductancePage(QWidget *parent = nullptr);

    // Surface 0 (A) to 4 (E); -1 while none is chosen.
    int TopSurface() const { return ComboBoxCondTopSurface->currentIndex(); }
    int BottomSurface() const { return ComboBoxCondBotSurface->currentIndex(); }

Q_SIGNALS:
    void OneSurfaceClicked();
    void TwoSurfacesClicked();
};
