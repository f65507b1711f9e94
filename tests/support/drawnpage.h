#pragma once
// A paint device that keeps what is drawn on it in place of pixels: each text with the box of its font's
// metrics (its advance across, ascent and descent up and down) and whether the clip it was drawn under
// cuts it; each straight stroke with its pen's width; each opaque rectangle and picture. Everything is
// kept in the painter's drawing units (the coordinates of its window, before the transforms the drawing
// itself sets), so a sheet drawn 1470 units wide on an 842 point PDF page is kept in those 1470 units.
// Tests read texts from it at any page size and resolution: whole, apart and off the lines, without
// guessing at pixels.

#include <QLineF>
#include <QPaintDevice>
#include <QRectF>
#include <QSize>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class DrawnPageEngine;

class DrawnPage : public QPaintDevice {
public:
    // size in device pixels at dpi dots per inch, as the device it stands in for (a 1200 dpi printer's
    // page, a 72 dpi PDF page, a 96 dpi picture).
    DrawnPage(QSize size, int dpi);
    ~DrawnPage() override;
    DrawnPage(const DrawnPage &) = delete;
    DrawnPage &operator=(const DrawnPage &) = delete;

    struct Text {
        QString text;
        QRectF box;
        // The height of its line (ascent and descent) in drawing units, and whether it reads up the page.
        double height = 0;
        bool turned = false;
        // The clip cuts part of the box off.
        bool clipped = false;
        int order = 0;
    };
    struct Stroke {
        QLineF line;
        double width = 1; // the pen's width in drawing units, a hairline's one device pixel
        int order = 0;
    };
    struct Cover {
        QRectF rect; // an opaque fill or a picture: what was drawn before it there is hidden
        int order = 0;
    };
    const std::vector<Text> &Texts() const;
    const std::vector<Stroke> &Strokes() const;
    const std::vector<Cover> &Covers() const;

    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize size_;
    int dpi_;
    std::unique_ptr<DrawnPageEngine> engine_;
};

// A rectangle of the page a text belongs to when its middle lies in it, named for the messages: a chart's
// slot, a band. A text must lie in it whole.
struct PagePanel {
    std::string name;
    QRectF rect;
};

// The texts of the page that are not whole, apart and off the lines, one line each naming the text and
// what is wrong: a text outside `frame` or outside the panel its middle lies in, cut by its clip, painted
// over by something drawn later, overlapping another text, or crossed or touched by a stroke that shows
// (one not hidden under a later cover): a line beside a text nearer than a tenth of its height stands on it.
// A page with no text at all is named as having nothing to check.
std::vector<std::string> TextsNotWhole(const DrawnPage &page, const QRectF &frame,
                                       const std::vector<PagePanel> &panels = {});
