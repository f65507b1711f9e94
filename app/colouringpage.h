#pragma once
// The "Colouring" page of the tools: the pen of the surfaces and the grid surface group.

#include "ui_colouringpage.h"

#include <QWidget>

class ColouringPage : public QWidget, public Ui::ColouringPage {
    Q_OBJECT
public:
    explicit ColouringPage(QWidget *parent = nullptr);

    int PenMode() const;
    int PenWidth() const;
    // Shown without running a change handler.
    void SetPenWidth(int width);
};
