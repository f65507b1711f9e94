#pragma once
// A colour table's bar as a picture: the colours from the range's minimum at the bottom to its maximum at
// the top, value labels beside it and a footer text (the units) below. Painted on any QPainter, so the
// saved picture is what the window shows.

#include "core/constants.h"
#include "grids/colourlut.h"

#include <QImage>
#include <QString>
#include <QWidget>

// A marker other than NullValue is drawn as a black line across the bar at that value.
void PaintColourBar(QPainter &painter, const QRect &area, const COLOURS &colours, int decimals,
                    const QString &footer, float marker = NullValue);
QImage ColourBarImage(const COLOURS &colours, const QSize &size, int decimals, const QString &footer);

class ColourBarView : public QWidget {
    Q_OBJECT
public:
    explicit ColourBarView(QWidget *parent = nullptr);

    // An invalid table (no range) draws an empty bar.
    void SetColours(const COLOURS &colours);
    void SetFooter(const QString &footer);
    void SetDecimals(int decimals);
    // The value marked on the bar; NullValue leaves the marker as it was.
    void SetMarker(float value);
    float Marker() const { return marker_; }
    // The table drawn; an invalid one while the bar is empty.
    const COLOURS &Colours() const { return colours_; }
    const QString &Footer() const { return footer_; }
    // The bar at the size it is shown.
    QImage Image() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    COLOURS colours_;
    bool hasColours_ = false;
    QString footer_;
    int decimals_ = 2;
    float marker_ = NullValue;
};
