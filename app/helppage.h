#pragma once
// The "Help" page: the keyboard help grid with its print button, and the Esc key's actions.

#include "ui_helppage.h"

#include <QWidget>

#include <array>

class QPainter;

class HelpPage : public QWidget, public Ui::HelpPage {
    Q_OBJECT
public:
    explicit HelpPage(QWidget *parent = nullptr);

    // The keyboard help with the build line in row 0; only the first call fills the grid.
    void FillShortcutHelp(const std::string &buildLine);
    std::array<bool, 5> EscTicks() const;
    // The grid's texts as it shows them, at origin in pixels of a 96 dpi screen scaled to the device.
    void PaintGrid(QPainter &painter, QPoint origin, double deviceScale) const;
};
