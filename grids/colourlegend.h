#pragma once
// The colour legend drawn over the sections and the two scale bars beside them. Plain painting onto
// any QPainter, so that every window with a colour bar (the sections, the plan map) draws the same
// legend, and tests probe the pixels of a QImage.

#include "core/constants.h"

#include <cstdint>
#include <string>
#include <vector>

class COLOURS;
class QPainter;

// One coloured box of a legend, from Left to Right (exclusive) on rows 1 to 7, with the text written
// under it at (Left, 10); most boxes carry no text.
struct LegendBox {
    int Left = 0;
    int Right = 0;
    TColor Colour = 0;
    std::string Label;
};

// A text written on a legend with its top-left at (X, Y).
struct LegendText {
    int X = 0;
    int Y = 0;
    std::string Text;
};

// The boxes of a colour table: 2 pixels each from x 4, in entry order, or from entry 255 down when
// inverted.
std::vector<LegendBox> TableLegendBoxes(const COLOURS &colours, bool inverted);

// The boxes of value=colour stops over a legend of the given width: (width - 10) / n pixels each
// from x 4, labelled "< value", the last ">= value". A colour that is no whole number is black.
std::vector<LegendBox> ThematicLegendBoxes(const std::vector<std::string> &stops, int width);

// The texts of a colour-table legend: the two limits at x 0 and 480, the quantity between them.
std::vector<LegendText> RangeLegendTexts(const std::string &minText, const std::string &maxText, bool log);

// Fills width x height with the face colour, then draws the boxes with their labels and the texts.
void PaintLegend(QPainter &painter, int width, int height, TColor face, const std::vector<LegendBox> &boxes,
                 const std::vector<LegendText> &texts);

// ---- Scale bars ----

// The length a scale bar measures: its whole part from 10 up, else 3 significant digits ("7.52").
std::string ScaleSpanText(double span);

// The map scale 1:N of a picture that shows span metres across widthPixels on a screen of the given
// pixels per inch, rounded up to a multiple of 50; 0 when the picture has no width.
int32_t MapScaleDenominator(double span, int widthPixels, double pixelsPerInch);

// "<span> m  1:<N>".
std::string ScaleBarText(double span, int32_t denominator);

// A grey image with the text centred under a black bar 5 pixels thick from x 5 to width - 5.
void PaintHorizontalScaleBar(QPainter &painter, int width, int height, const std::string &text);
// The same standing up: the bar from y 5 to height - 5 at x 5, the text reading upwards beside it.
void PaintVerticalScaleBar(QPainter &painter, int width, int height, const std::string &text);
