// Georeferenced pictures of a grid (the picture with a world file and a MapInfo raster table), the raster
// table of the grid file itself, and the histogram as text and as a picture.

#include "grids/barchartpaint.h"
#include "grids/griddatadb.h"

#include "core/myutils_colour.h"
#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "core/replacingfiledevice.h"
#include "core/replacingfileset.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "tables/chartimages.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

// Long results are cut: vsnprintf returns the length it wanted, so a 600-character text is clamped
// to the 511 that fit before the terminator. A negative return, its sign of failure, gives an
// empty string.
__attribute__((format(printf, 1, 2))) std::string Format(const char *format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return std::string(text, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof text) - 1)));
}

// Breaks go between lines and not after the last, so a caller adds its own "\r\n" before the next
// block and SaveText ends the file. The test is on the text built so far, so an empty first string
// leaves no blank line.
std::string Lines(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string &line : lines) {
        if (!text.empty())
            text += "\r\n";
        text += line;
    }
    return text;
}

// The text with a line break after it, written beside the name and renamed over it. The reason of a
// failure goes to error.
bool SaveText(const std::string &name, const std::string &text, std::string &error)
{
    ReplacingFileDevice file(name);
    const std::string all = text + "\r\n";
    // The commit is reached only when every byte was accepted; a short write counts as a failure
    // just as a failed open does.
    if (file.open(QIODevice::WriteOnly) &&
        file.write(all.data(), static_cast<qint64>(all.size())) == static_cast<qint64>(all.size()) &&
        file.commit())
        return true;
    error = FromUi(file.errorString());
    file.cancelWriting();
    return false;
}

// Compares the last four characters in any letter case, so ext has to be four characters with its
// dot: "MAP.BMP" matches ".bmp". A shorter name never matches.
bool EndsWithText(const std::string &name, const char *ext)
{
    return name.size() >= 4 &&
           QString::compare(ToUi(name.substr(name.size() - 4)), ToUi(ext), Qt::CaseInsensitive) == 0;
}

// The world file's extension as GIS software looks for it: first and last letter of the picture's
// extension and "w" (".pgw" for ".png", ".jgw" for ".jpg").
std::string WorldFileExtension(const std::string &extension)
{
    // The extension comes with its dot, so index 1 is its first letter: ".tiff" gives ".tfw". With
    // fewer than three characters there are no two letters to pick, and "w" is simply added.
    if (extension.size() < 3)
        return extension + "w";
    return std::string(".") + extension[1] + extension.back() + "w";
}

// Pixel sizes of a picture of width x height over the grid's outer cell edges.
void PixelSize(const GridDataDB &g, int width, int height, double &dx, double &dy)
{
    // Without a picture the cell size stands in, which also avoids dividing by zero. A 1000 m
    // extent over 500 pixels gives 2 m a pixel.
    dx = width > 0 ? (g.ImageMaxEast - g.ImageMinEast) / width : g.xCellSize;
    // The height is kept positive because yCellSize is negative for a grid held from the north;
    // the writers below put in the sign themselves.
    dy = height > 0 ? (g.ImageMaxNorth - g.ImageMinNorth) / height : std::fabs(g.yCellSize);
}

} // namespace

// The six lines follow the world file order: pixel width, two rotation terms of zero, pixel
// height, then east and north of a pixel centre. The height's minus sign is part of the format
// text, since rows run down while northings grow upwards, so dy has to arrive positive. With a
// west edge of 1000 and dx of 2 the fifth line is 1001.
std::string GridDataDB::WriteWorldFile() const
{
    double dx = 0, dy = 0;
    PixelSize(*this, Image.width(), Image.height(), dx, dy);
    // The centre of the top-left pixel.
    return Lines({Format(" %f", dx), "0", "0", Format("-%f", dy), Format(" %f", ImageMinEast + dx / 2),
                  Format(" %f", ImageMaxNorth - dy / 2)});
}

// Describes the picture as three 8-bit bands interleaved by line, so a full row takes three band
// rows: 500 pixels give 500 and 1500 bytes. The upper left coordinates are pixel centres, half a
// pixel inside the extents, and corner pixels count from 1. The metre units are fixed text and do
// not follow CoordSys.
std::string GridDataDB::WriteEsriHeader() const
{
    const int w = Image.width(), h = Image.height();
    double dx = 0, dy = 0;
    PixelSize(*this, w, h, dx, dy);
    return Lines({"DELTA_X_ORIGIN    0.0 M",
                  "DELTA_Y_ORIGIN    0.0 M",
                  "MAPUNITS          METERS",
                  Format("ULXMAP            %f M", ImageMinEast + dx / 2),
                  Format("ULYMAP            %f M", ImageMaxNorth - dy / 2),
                  Format("XDIM              %f M", dx),
                  Format("YDIM              %f M", dy),
                  Format("NCOLS             %d", w),
                  Format("NROWS             %d", h),
                  "NBANDS             3",
                  "!",
                  "NW_X_PIXEL        1",
                  "NW_Y_PIXEL        1",
                  Format("NE_X_PIXEL        %d", w),
                  "NE_Y_PIXEL        1",
                  "SW_X_PIXEL        1",
                  Format("SW_Y_PIXEL        %d", h),
                  Format("SE_X_PIXEL        %d", w),
                  Format("SE_Y_PIXEL        %d", h),
                  "!",
                  "NBITS             8",
                  "BYTEORDER         I",
                  "SKIPBYTES         0",
                  "RECORDSKIPBYTES   0",
                  Format("BANDROWBYTES      %d", w),
                  Format("TOTALROWBYTES     %d", 3 * w),
                  "LAYOUT            BIL",
                  "!",
                  "BAND_RGB          1 2 3",
                  "!",
                  "PRE_PROCESSING_LEVEL \"2A\"",
                  "!"});
}

// The short form registers a saved picture by its own pixels; the long form registers the grid file,
// whose pixels are its cells. Control points lie on the outer edges of the outer cells.
std::string GridDataDB::WriteRasterTab(const std::string &fileName, bool longForm) const
{
    // The control points use these as pixel positions counted from 0, so w and h name the far
    // edges and not the last pixel: 500 columns put point 2 at (500,0).
    const int w = longForm ? cellsPerLine : Image.width();
    const int h = longForm ? NoLines : Image.height();
    std::string text = Lines({"!table", "!version 300", "!charset WindowsLatin1", " ", "Definition Table",
                              Format("  File \"%s\"", fileName.c_str()), "  Type \"RASTER\"",
                              Format("  (%f,%f) (0,0) Label \"Pt 1\",", ImageMinEast, ImageMaxNorth),
                              Format("  (%f,%f) (%d,0) Label \"Pt 2\",", ImageMaxEast, ImageMaxNorth, w),
                              Format("  (%f,%f) (0,%d) Label \"Pt 3\"", ImageMinEast, ImageMinNorth, h)});
    // An empty CoordSys leaves its line out altogether, so the table then carries no projection.
    if (!CoordSys.empty())
        text += "\r\n" + CoordSys;
    text += "\r\n  Units \"m\"";
    if (!longForm)
        return text + "\r\n" + Lines({"  RasterStyle 4 1", "  RasterStyle 7 16777215"});
    // Nothing is escaped here, so neither a key nor a value may contain a double quote.
    const auto meta = [](const std::string &key, const std::string &value) {
        return "\"" + key + "\" = \"" + value + "\"";
    };
    const std::string d = "\\Rurid\\Grid\\Display";
    const auto number = [](float v) { return FloatToStr(static_cast<double>(v)); };
    // Each parent key is written with an empty value before the keys below it. The Type entry
    // follows Histogram.UseOwnRange.
    text +=
        "\r\n" + Lines({"  RasterStyle 6 1", "begin_metadata", meta("\\Rurid", ""), meta("\\Rurid\\Grid", ""),
                        meta(d, ""), meta(d + "\\SunShadowDepth", "35.0"),
                        meta(d + "\\SunHighlightAzimuth", "315"), meta(d + "\\SunHighlightElevation", "60"),
                        meta(d + "\\SunAzimuthDeg", "45"), meta(d + "\\SunColorSaturation", "0.0"),
                        meta(d + "\\SunElevation", "60"), meta(d + "\\SunIntensitySaturation", "90.0"),
                        meta(d + "\\SunShading", "1"), meta(d + "\\SunHighlightSaturation", "0.0"),
                        meta(d + "\\Type", Histogram.UseOwnRange ? "3" : "1")});
    // The four limits are written only when the grid uses set limits; the Calc pair bounds the
    // cell values and the Display pair the range that is coloured.
    if (UseSetLimits)
        text += "\r\n" + Lines({meta(d + "\\MinCellValue", number(CalcMinVal)),
                                meta(d + "\\MaxCellValue", number(CalcMaxVal)),
                                meta(d + "\\Min Cell Value to Colour", number(DisplayMin)),
                                meta(d + "\\Max Cell Value to Colour", number(DisplayMax))});
    return text + "\r\n" +
           Lines({meta(d + "\\SunHighlight", "1"), meta(d + "\\SunHighlightIntensity", "35.0"),
                  meta("\\IsReadOnly", "FALSE"), meta("MapInfo", ""), "end_metadata"});
}

// Returns false without a message when there is no picture; a failed write is shown to the user.
bool GridDataDB::SaveGeoImage(const std::string &name)
{
    if (Image.isNull())
        return false;
    std::string folder, fileName, baseName, extension, error;
    SplitPath(name, folder, fileName, baseName, extension);
    // The format is the extension without its dot, and empty when the name has none.
    const std::string format = extension.size() > 1 ? extension.substr(1) : std::string();
    // The picture and the two files that place it go in together: a new picture beside an old world
    // file or table would be placed wrongly.
    const std::string tab = folder + baseName + ".tab";
    // The two lambdas hold fileName and the grid by reference, so WriteFilesTogether has to run
    // them before this method returns. For "a.png" the set is a.png, a.pgw and a.tab.
    const std::vector<FileToWrite> files{
        PictureToWrite(name, Image, format, -1),
        {folder + baseName + WorldFileExtension(extension),
         [&](const std::string &path, std::string &why) { return SaveText(path, WriteWorldFile(), why); }},
        {tab, [&](const std::string &path, std::string &why) {
             return SaveText(path, WriteRasterTab(fileName, false), why);
         }}};
    std::string failed;
    const bool good = WriteFilesTogether(tab, files, failed, error);
    if (!good)
        ShowError("Unable to save image! (" + error + ")", "File Error - Filename: " + name);
    return good;
}

// Here name is the table's own path, while the grid that the table points to comes from
// FileParts.fileName. The long form is used, so the size is given in cells and no picture is
// needed.
bool GridDataDB::SaveRasterTab(const std::string &name)
{
    std::string error;
    if (SaveText(name, WriteRasterTab(FileParts.fileName, true), error))
        return true;
    ShowError(name + ": the raster table could not be written: " + error, "File Error");
    return false;
}

bool GridDataDB::SaveHistogramText(std::string name)
{
    if (name.empty())
        name = FileName;
    if (!EndsWithText(name, ".txt"))
        name += "_histogram..xyz";
    std::string text = "Index,Value,Count,Cumilative,Value";
    // The subtraction is done in double, so a wide float range neither overflows nor loses digits.
    // A range of 0 to 8192 gives a step of 2, and row 3 shows 6.
    const double step = (static_cast<double>(CalcMaxVal) - CalcMinVal) * (1.0 / 4096.0);
    for (int i = 0; i < GridHistogram::Bins; ++i) {
        const size_t b = static_cast<size_t>(i);
        text += "\r\n" + Format("%04i,%04i,%06i,%06i,%f", i, Histogram.Values[b], Histogram.Counts[b],
                                Histogram.Cumulative[b], CalcMinVal + i * step);
    }
    std::string error;
    if (SaveText(name, text, error))
        return true;
    ShowError(name + ": the histogram could not be written: " + error, "File Error");
    return false;
}

// Drawing changes the grid: the histogram, the statistics and the display range are all set anew
// and stay so afterwards. A caller that needs the old display range has to keep it.
QImage GridDataDB::HistogramPicture(bool fromStatistics)
{
    EqualiseHistogram(0.95f);
    ComputeStats();
    // The two cases run in opposite order. From statistics, the display range is set first and the
    // histogram computed after it; otherwise the histogram is computed first and its range becomes
    // the display range.
    if (fromStatistics) {
        DisplayMin = Stats->GetMin();
        DisplayMax = Stats->GetMax();
        ComputeHistogram(false, false);
    } else {
        ComputeHistogram(false, true);
        DisplayMin = Histogram.Min;
        DisplayMax = Histogram.Max;
    }
    QImage picture(1000, 600, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it has to be filled before anything is drawn.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::gray, 5));
    // The inset keeps the 5-pixel pen inside the picture: the outline runs at 2 and 997 across,
    // covering 0 to 4 and 995 to 999.
    painter.drawRect(picture.rect().adjusted(2, 2, -3, -3));
    BarChart chart;
    chart.title = FileName;
    chart.keepBottomAxis = true;
    chart.bottom = {DisplayMin, DisplayMax, false};
    Histogram.PlotColoured(chart, Colours);
    // The mean and one deviation either side, as bars over the tallest count.
    const float mean = Stats->GetMean(), sd = Stats->GetStdDev();
    // Raises the top of the left axis by 10 counts, leaving room above the tallest bar.
    chart.left.max += 10;
    // The 190 pixels left free on the right end the chart at 809, clear of the report text that
    // starts at 820.
    const QRect area = picture.rect().adjusted(10, 10, -190, -10);
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    PaintBarChart(painter, area, chart);
    // Measured while the bold font is still set, the one the chart was painted with; other font
    // metrics could shift the plot area and put the marks beside their values.
    const QRect plot = BarChartPlotArea(area, chart, painter.fontMetrics());
    const auto markAt = [&](float v, const QColor &colour) {
        // The first test prevents a division by zero on an empty range. Both are written as
        // negations so that a NaN mean or deviation is skipped too.
        if (!(DisplayMax > DisplayMin) || !(v >= DisplayMin && v <= DisplayMax))
            return;
        // With a range of 0 to 200 and a plot 600 pixels wide, the value 50 lands 150 pixels from
        // the left edge.
        const int x =
            plot.left() + static_cast<int>((v - DisplayMin) / (DisplayMax - DisplayMin) * plot.width());
        painter.fillRect(QRect(x - 1, plot.top(), 3, plot.height()), colour);
    };
    markAt(mean - sd, QColor(255, 0, 255));
    markAt(mean + sd, QColor(255, 0, 255));
    // Drawn last, so the mean stays visible where the deviation bars fall on it, as with a
    // deviation of zero.
    markAt(mean, Qt::black);
    painter.setFont(QFont(QStringLiteral("Courier New"), 8));
    painter.setPen(Qt::black);
    int y = 30;
    for (const std::string &line : Stats->ReportLines(true)) {
        painter.drawText(820, y, ToUi(line));
        y += 14;
    }
    return picture;
}

bool GridDataDB::SaveHistogramBitmap(std::string name, bool fromStatistics)
{
    if (name.empty())
        name = FileName;
    // The suffix is added to the whole name: "map.grd" becomes "map.grd_histogram.bmp", while a
    // name already ending in ".bmp" is kept.
    if (!EndsWithText(name, ".bmp"))
        name += "_histogram.bmp";
    // Tested before the picture is drawn, since drawing alters the histogram and display range. No
    // message is shown in this case.
    if (Loaded == 0)
        return false;
    std::string reason;
    if (SaveImageFile(HistogramPicture(fromStatistics), name, "BMP", -1, reason))
        return true;
    ShowError(name + ": the histogram picture could not be written: " + reason, "File Error");
    return false;
}
