#include "app/printsheet.h"

#include "core/geomutils.h"
#include "platform/uitext.h"

#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

constexpr int sheetMargin = 15;
// Preview units between a cell's text and the rules on either side of it: as much on every page, in
// proportion to its fonts.
constexpr double cellPad = 10;
// Preview units between a band's name and its outline.
constexpr double textGap = 3;
// The preview's width: font sizes and chart layouts are those of the preview on every target.
constexpr double sheetPreviewWidth = 1122.0;
const QColor silver(0xC0, 0xC0, 0xC0);

std::string Format(const char *format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// A rectangle by its edges, right and bottom outside it as the sheet's geometry counts them.
QRect Edges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

std::string RectText(const QRect &r)
{
    return Format("%d, %d, %d, %d", r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

QFont SheetFont(const char *face, int size, bool bold, double scale)
{
    QFont font(QString::fromLatin1(face));
    // The page takes no other sizes; options put together elsewhere are held to them.
    const int points = std::clamp(size, PrintRange::leastFontSize, PrintRange::mostFontSize);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0 * scale))));
    font.setBold(bold);
    return font;
}

int TextWidth(QPainter &painter, const std::string &text, bool bold, int size, double scale)
{
    const QFontMetrics metrics(SheetFont("Tahoma", size, bold, scale), painter.device());
    return metrics.horizontalAdvance(ToUi(text));
}

// How far below the top of its row a text stands. A row's advance is the text's height and the width of
// a '.': half of that above the text and half below it, the rules along the rows' edges pass between the
// texts, never over them.
int RowInset(QPainter &painter, bool bold, int size, double scale)
{
    const QFontMetrics metrics(SheetFont("Tahoma", size, bold, scale), painter.device());
    return metrics.horizontalAdvance(u'.') / 2;
}

std::string Trimmed(const std::string &text)
{
    return FromUi(ToUi(text).trimmed());
}

bool IsPlaceholder(const std::string &text, const char *placeholder)
{
    return ToUi(text).compare(QString::fromLatin1(placeholder), Qt::CaseInsensitive) == 0;
}

// The bottom of a band that takes percent of the inner height below the top margin.
int BandEdge(long long percent, int height, int limit)
{
    const double edge =
        std::trunc(sheetMargin + static_cast<double>(percent) * 0.01 * (height - 2 * sheetMargin));
    return static_cast<int>(std::clamp(edge, -1e9, static_cast<double>(limit)));
}

void PrintCharts(QPainter &painter, const std::array<PrintChart, 4> &charts, const QRect &band,
                 const char *logName, const PrintOptions &options, double scale,
                 std::vector<std::string> &log)
{
    const auto visible =
        std::count_if(charts.begin(), charts.end(), [](const PrintChart &c) { return c.visible; });
    if (visible == 0 || band.height() <= 10)
        return;
    const int slot = band.height() / static_cast<int>(visible);
    const int resolution = PrintNumber(options.resolution, PrintFallback::resolution);
    int top = band.top();
    for (size_t i = 0; i < charts.size(); ++i) {
        if (!charts[i].visible)
            continue;
        const QRect r(band.left(), top, band.width(), slot);
        top += slot;
        log.push_back(Format("%s, %d, Rect:, %s", logName, static_cast<int>(i), RectText(r).c_str()));
        if (!options.boxes && charts[i].paint) {
            painter.save();
            charts[i].paint(painter, r, scale, resolution);
            painter.restore();
        }
    }
}

} // namespace

int PrintNumber(const std::string &text, int fallback)
{
    bool ok = false;
    const int value = ToUi(text).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

int DrawTextBox(QPainter &painter, const std::string &text, int x, int y, bool bold, int size, int align,
                const char *face, double scale)
{
    const QFont font = SheetFont(face, size, bold, scale);
    painter.setFont(font);
    const QFontMetrics metrics(font, painter.device());
    if (!text.empty()) {
        const QString s = ToUi(text);
        const int width = metrics.horizontalAdvance(s);
        const int left = align == 1 ? x - width / 2 : align == 2 ? x - width : x;
        painter.drawText(QPoint(left, y + metrics.ascent()), s);
    }
    return metrics.height() + metrics.horizontalAdvance(u'.');
}

void ComposePrintPage(QPainter &painter, int width, int height, const PrintOptions &options,
                      const PrintSources &sources, std::vector<std::string> &log)
{
    const QRect clip = painter.hasClipping() ? painter.clipBoundingRect().toAlignedRect() : painter.window();
    // 1. Background and the start font.
    painter.fillRect(clip, Qt::white);
    painter.setPen(Qt::black);
    // 2. Size.
    const int W = width < 0 || height < 0 ? clip.width() : width;
    const int H = width < 0 || height < 0 ? clip.height() : height;
    const double scale = std::max(std::max(W, H), 1) / sheetPreviewWidth;
    painter.setFont(SheetFont("Arial", 14, false, scale));
    log.push_back(Format("Page Width %d", W));
    log.push_back(Format("Page Height %d", H));
    log.push_back(Format("Canvas Width %d", W));
    log.push_back(Format("Canvas Height %d", H));
    log.push_back("Canvas:, Rect:(l,t,r,b), " + RectText(clip));
    log.push_back(Format("Screen Width %d", W - sheetMargin));
    log.push_back(Format("Screen Height %d", H - sheetMargin));

    // 3. Frame and the silver band between its two rectangles.
    const QRect outer = Edges(0, 0, W, H);
    const QRect inner = Edges(sheetMargin, sheetMargin, W - sheetMargin, H - sheetMargin);
    QPainterPath ring;
    ring.addRect(outer);
    ring.addRect(inner);
    ring.setFillRule(Qt::OddEvenFill);
    painter.fillPath(ring, silver);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(outer.adjusted(0, 0, -1, -1));
    painter.drawRect(inner.adjusted(0, 0, -1, -1));

    // 4. Title font.
    const int ts = PrintNumber(options.titleFontSize, PrintFallback::fontSize);
    int a = DrawTextBox(painter, "", 0, 0, false, ts, 0, "Tahoma", scale);

    // 5. Texts.
    const std::string dateLine =
        "Date : " + FromUi(QLocale::c().toString(sources.today, QStringLiteral("dd-MMM-yyyy")));
    const std::string fileText =
        IsPlaceholder(options.fileCaption, "<FILE>") ? sources.fileEntry : options.fileCaption;
    const std::string lineText =
        IsPlaceholder(options.lineCaption, "<LINENO>") ? "Line : " + sources.lineName : options.lineCaption;

    // 6. Width of the title block. Each of its texts has room at its longest: the block is at least as
    // wide as its widest centred line and its two columns of cells side by side, and the rule between
    // the columns stands in the middle where both have room there, else where the wider one ends.
    int widest = 0;
    const auto measure = [&](const std::string &text, bool bold) {
        widest = std::max(widest, TextWidth(painter, text, bold, ts, scale));
    };
    measure(dateLine + options.projection + "XXX", false);
    measure(options.drawn + options.projection + "XXX", false);
    measure(options.author + options.datum + "XXX", false);
    for (const std::string &line : options.titleTop) {
        measure(Trimmed(line) + "XXX", false);
        measure(Trimmed(line) + "XXX", true);
    }
    const auto widestOf = [&](std::initializer_list<std::string> texts) {
        int most = 0;
        for (const std::string &text : texts)
            most = std::max(most, TextWidth(painter, text, false, ts, scale));
        return most;
    };
    const int pad = std::max(1, static_cast<int>(std::lround(cellPad * scale)));
    const int leftNeed = pad + widestOf({dateLine, options.drawn, options.author}) + pad;
    const int rightNeed = pad + widestOf({fileText, options.projection, options.datum}) + pad;
    int rowNeed = widestOf({lineText});
    for (const std::string &line : options.notes)
        rowNeed = std::max(rowNeed, TextWidth(painter, Trimmed(line), false, ts, scale));
    const int textBlockSize = PrintNumber(options.textBlockFontSize, PrintFallback::fontSize);
    for (const std::string &line : options.textBlock)
        rowNeed = std::max(rowNeed, TextWidth(painter, Trimmed(line), false, textBlockSize, scale));
    // No wider than the space inside the frame, whatever a damaged configuration asks.
    const int tbw = std::min(std::max({a + widest + 2 * pad, leftNeed + rightNeed, pad + rowNeed + pad}),
                             std::max(W - 2 * sheetMargin, 0));
    const int split = std::max(std::min(tbw / 2, tbw - rightNeed), std::min(leftNeed, tbw));
    const int half = tbw - split;
    const int r = W - sheetMargin;
    const int b = H - sheetMargin;
    const int xL = r - tbw + pad;
    const int xR = r - half + pad;
    const int xM = r - tbw / 2;

    // 7. The title block, upward from the bottom margin.
    std::vector<int> rules;
    int y = b - a;
    const int inset = RowInset(painter, false, ts, scale);
    const auto cells = [&](const std::string &left, const std::string &right) {
        DrawTextBox(painter, left, xL, y + inset, false, ts, 0, "Tahoma", scale);
        y -= DrawTextBox(painter, right, xR, y + inset, false, ts, 0, "Tahoma", scale);
        rules.push_back(y + a);
    };
    cells(dateLine, fileText);
    cells(options.drawn, options.projection);
    cells(options.author, options.datum);
    const auto centred = [&](const std::vector<std::string> &lines, bool bold) {
        const int rowInset = RowInset(painter, bold, ts, scale);
        for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i) {
            const std::string text = Trimmed(lines[static_cast<size_t>(i)]);
            log.push_back(Format("Title Block; %d, Text: %s, X,Y, %d, %d", i, text.c_str(), xM, y));
            y -= DrawTextBox(painter, text, xM, y + rowInset, bold, ts, 1, "Tahoma", scale);
        }
    };
    centred(options.notes, false);
    rules.push_back(y + a);
    y -= DrawTextBox(painter, lineText, xM, y + inset, false, ts, 1, "Tahoma", scale);
    rules.push_back(y + a);
    centred(options.titleTop, true);
    a = DrawTextBox(painter, "", 0, 0, true, ts, 0, "Tahoma", scale);
    rules.push_back(y + a);

    // 8. Rules of the title block.
    for (size_t i = 0; i < rules.size(); ++i) {
        painter.drawLine(r - tbw, rules[i], r, rules[i]);
        if (i == 2)
            painter.drawLine(r - half, rules[i], r - half, b);
    }
    painter.drawLine(r - tbw, rules.back(), r - tbw, b);

    // 9. The text block above it.
    if (!options.textBlock.empty()) {
        a = DrawTextBox(painter, "", 0, 0, false, textBlockSize, 0, "Tahoma", scale);
        const int lineInset = RowInset(painter, false, textBlockSize, scale);
        y -= 5 * a;
        int advance = a;
        for (auto line = options.textBlock.rbegin(); line != options.textBlock.rend(); ++line) {
            advance = DrawTextBox(painter, Trimmed(*line), xL, y + lineInset, false, textBlockSize, 0,
                                  "Tahoma", scale);
            y -= advance;
        }
        y += advance;
        painter.drawLine(r - tbw, y, r - tbw, b);
        painter.drawLine(r - tbw, y, r, y);
        painter.drawLine(r - tbw, sheetMargin, r - tbw, b);
    }

    // 10. Bands.
    // Summed wide: options from a damaged file may be any whole numbers.
    const long long G = PrintNumber(options.gridProfileHeight, PrintFallback::gridProfileHeight);
    const long long T = PrintNumber(options.temProfileHeight, PrintFallback::temProfileHeight);
    const long long M = PrintNumber(options.modelHeight, PrintFallback::modelHeight);
    const long long P = PrintNumber(options.planHeight, PrintFallback::planHeight);
    const int plotRight = r - tbw;
    const QRect profileBand = Edges(sheetMargin, sheetMargin, plotRight, BandEdge(G, H, b));
    const QRect temBand = Edges(sheetMargin, BandEdge(G, H, b), plotRight, BandEdge(G + T, H, b));
    const QRect modelBand = Edges(sheetMargin, BandEdge(G + T, H, b), plotRight, BandEdge(G + T + M, H, b));
    const QRect planBand = Edges(plotRight, sheetMargin, r, std::min(BandEdge(P, H, b), y));

    // 12, 13. The profile charts.
    PrintCharts(painter, sources.gridProfiles, profileBand, "GRDProfIDX:", options, scale, log);
    PrintCharts(painter, sources.temProfiles, temBand, "TEMProfIDX;", options, scale, log);

    // 14. The section picture.
    if (modelBand.height() > 10 && sources.section && !sources.section->isNull())
        painter.drawImage(modelBand, *sources.section);

    // 15. The plan plot.
    if (sources.plan) {
        const PlanPlotView view = sources.plan();
        if (view.shown) {
            log.push_back("PlanChart;, 1, Rect:, " + RectText(planBand));
            if (!options.boxes && view.paint && view.kind == PlanPlotView::Kind::Chart) {
                painter.save();
                view.paint(painter, planBand, scale,
                           PrintNumber(options.resolution, PrintFallback::resolution));
                painter.restore();
            } else if (!options.boxes && view.paint && view.kind == PlanPlotView::Kind::Map &&
                       !view.mapSize.isEmpty()) {
                QRect target = planBand.adjusted(sheetMargin, sheetMargin, -sheetMargin, -sheetMargin);
                if (target.width() > 0 && target.height() > 0) {
                    FitRectToAspect(QRect(QPoint(0, 0), view.mapSize), target);
                    painter.save();
                    view.paint(painter, target, scale, 0);
                    painter.restore();
                }
            }
        }
    }

    // 11. Outlines of the bands, drawn over what the bands hold (the section picture is printed with
    // them) so that no name is hidden; each name inside its band's top-left corner where it has room.
    if (options.boxes) {
        painter.setFont(SheetFont("Arial", 14, false, scale));
        const QFontMetrics metrics(painter.font(), painter.device());
        const int gap = static_cast<int>(std::ceil(textGap * scale));
        const std::pair<const QRect *, const char *> names[] = {{&profileBand, "PROFILE PLOTS"},
                                                                {&temBand, "TEM PLOTS"},
                                                                {&modelBand, "Model PLOTS"},
                                                                {&planBand, "Plan PLOT"}};
        for (const auto &[band, name] : names) {
            painter.drawRect(band->normalized().adjusted(0, 0, -1, -1));
            const QString text = QString::fromLatin1(name);
            if (band->width() >= metrics.horizontalAdvance(text) + 2 * gap &&
                band->height() >= metrics.height() + 2 * gap)
                painter.drawText(QPoint(band->left() + gap, band->top() + gap + metrics.ascent()), text);
        }
    }

    // 16. The measuring grid.
    if (options.lines) {
        painter.setFont(SheetFont("Arial", 10, false, scale));
        painter.setBackgroundMode(Qt::TransparentMode);
        const QFontMetrics metrics(painter.font(), painter.device());
        for (int t = 10; t <= std::max(W, H); t += 10) {
            const QString number = QString::number(t);
            painter.save();
            painter.translate(t - 10, 100);
            painter.rotate(-90);
            painter.drawText(QPoint(0, metrics.ascent()), number);
            painter.restore();
            painter.drawText(QPoint(100, t - 10 + metrics.ascent()), number);
            painter.drawRect(Edges(0, 0, t, t));
        }
    }

    // 17. The log so far over the sheet.
    if (options.debugText) {
        int line = 30;
        const std::vector<std::string> shown = log;
        for (const std::string &text : shown)
            line += DrawTextBox(painter, text, 150, line, false, 14, 0, "Tahoma", scale);
    }

    // 18. The inner frame again, over whatever the charts drew.
    painter.drawLine(sheetMargin, sheetMargin, sheetMargin, H - sheetMargin);
    painter.drawLine(sheetMargin, H - sheetMargin, W - sheetMargin, H - sheetMargin);
    painter.drawLine(W - sheetMargin, H - sheetMargin, W - sheetMargin, sheetMargin);
    painter.drawLine(W - sheetMargin, sheetMargin, sheetMargin, sheetMargin);

    log.push_back(" ------------------ ");
    log.push_back(" ");
    log.push_back(" ");
}
