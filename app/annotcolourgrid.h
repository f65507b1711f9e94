#pragma once
// The sixteen basic colours in two rows of eight: a left click chooses the line colour, a right click
// the fill colour. The line colour's cell is marked "FG", the fill colour's "BG".

#include "core/constants.h"

#include <QWidget>

#include <array>

class AnnotColourGrid : public QWidget {
    Q_OBJECT
public:
    explicit AnnotColourGrid(QWidget *parent = nullptr);

    static const std::array<TColor, 16> &Colours();
    int ForegroundIndex() const { return foreground_; }
    int BackgroundIndex() const { return background_; }
    void SetForegroundIndex(int index);
    void SetBackgroundIndex(int index);
    TColor ForegroundColor() const { return Colours()[static_cast<size_t>(foreground_)]; }
    TColor BackgroundColor() const { return Colours()[static_cast<size_t>(background_)]; }
    // The first entry whose colour equals the value; 15 when none does.
    static int IndexOf(TColor colour);
    // The cell under a point of the widget; -1 outside the cells.
    int CellAt(QPoint p) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // Either colour changed, by a click or by the program.
    void Changed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QRect CellRect(int index) const;
    int foreground_ = 0;
    int background_ = 0;
};
