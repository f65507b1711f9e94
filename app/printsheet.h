#pragma once
// The printed sheet of a flight line: a title block and a text block in a column on the right and,
// left of it, bands for the grid-sample profiles, the EM profiles, the section picture and the plan
// plot. Drawn onto any QPainter (the preview image, a printer, a PDF page); the windows whose charts
// it prints are reached only through the callbacks of PrintSources. Every step it takes is logged:
// the log is what the Print page shows and what the tests read.

#include <QDate>
#include <QImage>
#include <QSize>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QPainter;
class QRect;

// The option controls of the Print page as they read.
struct PrintOptions {
    std::string gridProfileHeight = "25";
    std::string temProfileHeight = "75";
    std::string modelHeight = "0";
    std::string planHeight = "50";
    std::string resolution = "0";
    bool lines = false;
    bool debugText = false;
    bool boxes = false;
    std::vector<std::string> textBlock;
    std::string textBlockFontSize = "8";
    std::vector<std::string> titleTop;
    std::string lineCaption = "<LINENO>";
    std::vector<std::string> notes;
    std::string author;
    std::string drawn;
    std::string datum;
    std::string projection;
    std::string fileCaption = "<FILE>";
    std::string titleFontSize = "8";
};

// Paints a chart scaled into a rectangle of the sheet; scale: canvas units per unit of the 1122 wide
// preview, resolution: the Resolution option.
using PrintChartPainter = std::function<void(QPainter &, const QRect &, double scale, int resolution)>;

struct PrintChart {
    bool visible = false;
    PrintChartPainter paint;
};

// What the plan-plot viewer shows once it was asked to follow the line.
struct PlanPlotView {
    enum class Kind { None, Chart, Map };
    // False when there is no viewer window or it is hidden: the band stays empty.
    bool shown = false;
    Kind kind = Kind::None;
    // Paints the viewer's plot (its chart, or its map picture) into a rectangle of the sheet.
    PrintChartPainter paint;
    // The map picture's size: the map keeps its shape in the band.
    QSize mapSize;
};

struct PrintSources {
    std::array<PrintChart, 4> gridProfiles;
    std::array<PrintChart, 4> temProfiles;
    // The central line's section picture; null when the line has no data set.
    const QImage *section = nullptr;
    // The central line's entry of the line list and its name.
    std::string fileEntry;
    std::string lineName;
    // Shows the line in the plan-plot viewer and says what it shows; none: no viewer.
    std::function<PlanPlotView()> plan;
    QDate today = QDate::currentDate();
};

// What each number option stands for when its text is no whole number.
namespace PrintFallback {
constexpr int gridProfileHeight = 25;
constexpr int temProfileHeight = 75;
constexpr int modelHeight = 0;
constexpr int planHeight = 25;
constexpr int resolution = 100;
constexpr int fontSize = 11;
} // namespace PrintFallback

// The numbers the sheet draws with: its edits take no others.
namespace PrintRange {
// Band heights are percent of the sheet's inner height.
constexpr int mostPercent = 100;
// The chart's layout grows by a percent of the slot per unit; past this its texts no longer fit a slot.
constexpr int mostResolution = 900;
constexpr int leastFontSize = 1, mostFontSize = 200;
} // namespace PrintRange

// The whole number a text holds, or the default.
int PrintNumber(const std::string &text, int fallback);

// Draws text with its top at y (align 0 left, 1 centred on x, 2 right-aligned to x) in the face and
// size given, and returns the font's line advance: the height of "X" plus the width of ".". An empty
// text draws nothing but still measures. Sizes are points of the 1122 wide preview, scaled by scale.
int DrawTextBox(QPainter &painter, const std::string &text, int x, int y, bool bold, int size, int align,
                const char *face, double scale);

// width or height below 0: the size of the painter's clip rectangle.
void ComposePrintPage(QPainter &painter, int width, int height, const PrintOptions &options,
                      const PrintSources &sources, std::vector<std::string> &log);
