/*
 * Fits a raster table's image to the map from its control points, and paints raster and vector
 * tables through a QPainter. ReadRegistration derives the world range from the picture's corners;
 * every drawing then goes through SetUpCanvas, which fits that range to the canvas before anything
 * is painted. World coordinates become pixels through AxisToPixel, which reads WorldExtents,
 * DrawingWidth and DrawingHeight. XToPixel and YToPixel use the size left by the last drawing, so
 * they match it only while the extents stay the same.
 */
#include "tables/mapinfotab.h"

#include "core/inlines.h"
#include "core/myutils_colour.h"
#include "core/myutils_convert.h"
#include "platform/interaction.h"
#include "tables/gdallayer.h"

#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {

// The clip's bounding box grown to whole pixels, or the whole device when no clip is set. A
// painter without a device gives an empty rectangle, which SetUpCanvas refuses.
QRect CanvasRect(const QPainter &painter)
{
    if (painter.hasClipping())
        return painter.clipBoundingRect().toAlignedRect();
    const QPaintDevice *device = painter.device();
    return device ? QRect(0, 0, device->width(), device->height()) : QRect();
}

// A MapInfo pen width in pixels of the device: 1 to 7 are pixels, 11 and more 10 plus tenths of a
// point, which is 1/72 inch whatever the device's resolution.
qreal PenPixels(int32_t penWidth, const QPainter &painter)
{
    if (penWidth <= 10)
        return std::max(penWidth, 1);
    const QPaintDevice *device = painter.device();
    const double dpi = device && device->logicalDpiX() > 0 ? device->logicalDpiX() : 96.0;
    // At 96 dpi a width of 30 is 2 points, so 2.0 * 96 / 72 = 2.67 pixels. A width of 11 comes to
    // 0.13 and is raised to 1, the thinnest pen returned.
    return std::max((penWidth - 10) / 10.0 * dpi / 72.0, 1.0);
}

// Qt is asked first, then GDAL, the same order in which ReadRasterPicture later decodes the
// pixels.
QSize PictureSize(const std::string &fileName)
{
    QImageReader reader(QString::fromStdString(fileName));
    if (const QSize size = reader.size(); size.isValid())
        return size;
    return PictureSizeThroughGdal(fileName);
}

} // namespace

// Least-squares fit of x = c[0] + c[1] * column + c[2] * row and y = c[3] + c[4] * column + c[5] *
// row. On failure the error is a phrase that ReadRegistration appends to its own sentence.
std::optional<PixelToWorld> FitPixelToWorld(const std::vector<ControlPoint> &points, std::string &error)
{
    // Each axis has three unknowns, so three points fix the fit exactly and further ones are
    // averaged in.
    if (points.size() < 3) {
        error = "it has " + std::to_string(points.size()) + " control points; three or more are needed";
        return std::nullopt;
    }
    // Centred sums keep the normal equations well conditioned at survey coordinates.
    const double n = static_cast<double>(points.size());
    double mc = 0, mr = 0, mx = 0, my = 0;
    for (const ControlPoint &p : points) {
        mc += p.Column / n;
        mr += p.Row / n;
        mx += p.X / n;
        my += p.Y / n;
    }
    double scc = 0, scr = 0, srr = 0, scx = 0, srx = 0, scy = 0, sry = 0;
    for (const ControlPoint &p : points) {
        const double c = p.Column - mc, r = p.Row - mr, x = p.X - mx, y = p.Y - my;
        scc += c * c;
        scr += c * r;
        srr += r * r;
        scx += c * x;
        srx += r * x;
        scy += c * y;
        sry += r * y;
    }
    const double det = scc * srr - scr * scr;
    // The determinant vanishes when columns and rows vary in proportion: (0,0), (10,10), (20,20)
    // give scc = srr = scr = 200 and det = 0. Measuring it against the squared spread makes the
    // limit independent of the image's size, and the negated comparison also refuses NaN.
    if (!(det > 1e-9 * (scc + srr) * (scc + srr))) {
        error = "its control points lie on one line of the image";
        return std::nullopt;
    }
    PixelToWorld fit;
    // Cramer's rule on the two normal equations of each axis, for which det must not be zero.
    fit.c[1] = (scx * srr - srx * scr) / det;
    fit.c[2] = (srx * scc - scx * scr) / det;
    fit.c[4] = (scy * srr - sry * scr) / det;
    fit.c[5] = (sry * scc - scy * scr) / det;
    // A least-squares fit passes through the mean point, which gives the constants once the slopes
    // are known.
    fit.c[0] = mx - fit.c[1] * mc - fit.c[2] * mr;
    fit.c[3] = my - fit.c[4] * mc - fit.c[5] * mr;
    // The signed map area of one pixel. It is zero when the fit squeezes the image onto a line,
    // and the limit grows with the square of the coefficients so that the map's units do not
    // matter.
    const double area = fit.c[1] * fit.c[5] - fit.c[2] * fit.c[4];
    const double scale =
        std::fabs(fit.c[1]) + std::fabs(fit.c[2]) + std::fabs(fit.c[4]) + std::fabs(fit.c[5]);
    if (!std::isfinite(area) || !(std::fabs(area) > 1e-12 * scale * scale)) {
        error = "its control points lie on one line of the map";
        return std::nullopt;
    }
    return fit;
}

// Qt decodes first and GDAL takes what Qt cannot. The error is set only when both fail, with
// GDAL's reason preferred. The raised limit is in megabytes and applies to every QImageReader in
// the process from then on.
QImage ReadRasterPicture(const std::string &fileName, std::string &error)
{
    // Scanned maps run to a few hundred MB, past Qt's default limit.
    QImageReader::setAllocationLimit(4096);
    QImageReader reader(QString::fromStdString(fileName));
    QImage image = reader.read();
    if (!image.isNull())
        return image;
    std::string gdalError;
    image = ReadPictureThroughGdal(fileName, gdalError);
    if (image.isNull())
        error = gdalError.empty() ? reader.errorString().toStdString() : gdalError;
    return image;
}

// Needs RowCount and RasterImage to be set beforehand. It ends either with Registration and the
// world range set, or with Registration empty and the reason in RegistrationError.
void TabGrid::ReadRegistration()
{
    ControlPoints.clear();
    Registration.reset();
    RegistrationError.clear();
    // A table that is read again may report its failure once more.
    registrationReported_ = false;
    for (int row = 0; row < RowCount; ++row) {
        std::vector<std::string_view> cells;
        ForEachCellOfRow(row, [&cells](int, std::string_view cell) { cells.push_back(cell); });
        // The four cells before the word Label are map x, map y, column and row, so the search
        // starts at cell 4. With Label in cell 5 the values come from cells 1 to 4. Only the first
        // Label of a row counts.
        for (size_t k = 4; k < cells.size(); ++k) {
            if (cells[k] != "Label")
                continue;
            double v[4] = {NullValue, NullValue, -1, -1};
            for (int i = 0; i < 4; ++i) {
                const std::string clean = NumericCharsOnly(cells[k - 4 + i], true);
                double parsed = 0;
                if (TryParseDouble(clean, parsed))
                    v[i] = parsed;
            }
            ControlPoints.push_back({v[0], v[1], std::trunc(v[2]), std::trunc(v[3])});
            break;
        }
    }
    std::string error;
    Registration = FitPixelToWorld(ControlPoints, error);
    // The size is looked up only after a successful fit, so the fit's own error is not replaced by
    // one about the image.
    RasterSize = Registration ? PictureSize(RasterImage.fullPath) : QSize();
    if (Registration && RasterSize.isEmpty())
        error = "its image " + RasterImage.fullPath + " cannot be decoded";
    // Past this block a set Registration implies a non-empty RasterSize, which
    // WriteKmlGroundOverlay relies on without a check of its own.
    if (!Registration || RasterSize.isEmpty()) {
        // Told when the layer is drawn or exported; the table itself is still shown as text.
        Registration.reset();
        RegistrationError = "The raster table " + FileName + " cannot be placed on the map: " + error;
        return;
    }
    // The world range is the picture's own, known before anything is drawn.
    WorldExtents[0].Reset();
    WorldExtents[1].Reset();
    // All four corners are needed, because in a turned picture the smallest x and the largest x
    // may belong to any of them.
    const double w = RasterSize.width(), h = RasterSize.height();
    for (const FPoint &corner : {Registration->Map(0, 0), Registration->Map(w, 0), Registration->Map(w, h),
                                 Registration->Map(0, h)}) {
        WorldExtents[0].Add(static_cast<float>(corner.x));
        WorldExtents[1].Add(static_cast<float>(corner.y));
    }
}

namespace {

// Map units to the drawing's pixels: the world range's minimum and extent of one axis, looked up once
// for a whole drawing rather than for every vertex.
struct AxisToPixel {
    double min = 0, extent = 0, size = 0;
    bool flip = false;  // y runs down the drawing
    bool edges = false; // the world range is a grid's outer cell edges
    // False when the extents have no entry for the axis; every value is then placed at fraction 0.
    bool known = false;

    AxisToPixel(const MinMaxMap &extents, int32_t key, float drawingSize, bool down, bool cellEdges)
        : size(drawingSize), flip(down), edges(cellEdges)
    {
        const auto it = extents.find(key);
        if (it == extents.end())
            return;
        known = true;
        min = it->second.min;
        float e = it->second.Extent();
        // A range of no extent, such as that of a single point, is widened to keep the division
        // below finite.
        extent = e == 0 ? 0.001f : e;
    }
    // Where v lies in the world range, 0 at its minimum and 1 at its maximum; 0 without a range.
    int operator()(float v) const
    {
        // With min 100, extent 200 and size 400, the value 150 has fraction 0.25 and lies at 100,
        // or at 300 when flipped. The subtraction is done in double before PositionToPixel turns
        // the position into a whole pixel.
        const double fraction = known ? (static_cast<double>(v) - min) / extent : 0;
        return PositionToPixel(flip ? size - fraction * size : fraction * size, size, edges);
    }
};

} // namespace

int TabGrid::XToPixel(float x) const
{
    return AxisToPixel(WorldExtents, 0, DrawingWidth, false, CellEdges)(x);
}

int TabGrid::YToPixel(float y) const
{
    return AxisToPixel(WorldExtents, 1, DrawingHeight, true, CellEdges)(y);
}

// Shortens one side of the canvas so that a map unit has the same length both ways. A canvas of
// 800 by 400 with a square world range gives a drawing of 400 by 400 at the upper left, the rest
// staying empty. ScreenExtents 4 and 5 must be filled first.
void TabGrid::FitCanvasAspect()
{
    float width = ScreenExtents[4].Extent(), height = ScreenExtents[5].Extent();
    const float worldAspect = WorldExtents[0].Extent() / WorldExtents[1].Extent();
    if (width / height > worldAspect)
        width = height * worldAspect;
    else
        height = width / worldAspect;
    // DrawTableFeatures divides by both sizes, so neither may be zero.
    DrawingWidth = width == 0 ? 0.001f : width;
    DrawingHeight = height == 0 ? 0.001f : height;
}

// Keeps the pointer for Redraw, so the image must stay alive as long as Redraw may be called. A
// null image is refused and leaves the remembered one in place.
bool TabGrid::DrawTab(QImage *image)
{
    if (!image || image->isNull())
        return false;
    image_ = image;
    QPainter painter(image);
    return DrawTab(painter);
}

bool TabGrid::Redraw()
{
    return image_ && DrawTab(image_);
}

// Refuses an empty canvas or a world axis without values before painting anything. The screen
// ranges have to be refilled before FitCanvasAspect, which computes the drawing's size from them.
bool TabGrid::SetUpCanvas(QPainter &painter)
{
    const QRect canvas = CanvasRect(painter);
    if (canvas.isEmpty() || WorldExtents[0].count == 0 || WorldExtents[1].count == 0)
        return false;
    if (ClearCanvas)
        painter.fillRect(QRect(0, 0, canvas.width() + 1, canvas.height() + 1), Qt::white);
    ScreenExtents[4].Reset();
    ScreenExtents[5].Reset();
    ScreenExtents[4].Add(0);
    ScreenExtents[4].Add(static_cast<float>(canvas.width()));
    ScreenExtents[5].Add(0);
    ScreenExtents[5].Add(static_cast<float>(canvas.height()));
    FitCanvasAspect();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::black);
    return true;
}

bool TabGrid::DrawTab(QPainter &painter)
{
    if (!Loaded)
        return false;
    if (!Vector)
        return DrawRaster(painter);
    if (!SetUpCanvas(painter))
        return false;
    // DrawTableFeatures walks Features and FeatureInfos with one index. When their sizes differ
    // the simpler path is taken, which needs only the vertices and the pen colour.
    if (FeaturesInMemory || FeatureInfos.size() != Features.size())
        DrawFeaturesInMemory(painter);
    else
        DrawTableFeatures(painter);
    return true;
}

// Drawings repeat, so the message is shown once for each reading of the registration;
// ReadRegistration clears the flag.
void TabGrid::ReportRegistrationError()
{
    if (!registrationReported_ && !RegistrationError.empty())
        ShowError(RegistrationError + ".\r\nIts image is not shown.", "File Error");
    registrationReported_ = true;
}

// The picture is decoded at the first drawing and kept in picture_ for later ones.
bool TabGrid::DrawRaster(QPainter &painter)
{
    if (!Registration) {
        // A missing image or table draws nothing and says nothing; a registration that fails says why.
        ReportRegistrationError();
        return false;
    }
    if (picture_.isNull()) {
        std::string error;
        picture_ = ReadRasterPicture(RasterImage.fullPath, error);
        if (picture_.isNull()) {
            // Unloading the table makes later calls to DrawTab return at once, rather than decode
            // and report again.
            Loaded = false;
            ShowError("The image " + RasterImage.fullPath + " of " + FileName + " cannot be shown: " + error,
                      "File Error");
            return false;
        }
    }
    if (!SetUpCanvas(painter))
        return false;
    const MinMax &wx = WorldExtents[0], &wy = WorldExtents[1];
    // Pixels of the drawing for one map unit.
    const double sx = DrawingWidth / wx.Extent(), sy = DrawingHeight / wy.Extent();
    const auto &c = Registration->c;
    // Image pixel to map and map to canvas in one step: x is sx * (c[0] + c[1] * column + c[2] *
    // row - minimum), and y is measured up from DrawingHeight. QTransform takes both column
    // factors first, then both row factors, then the shifts. With c[1] = 2 and sx = 0.5, one image
    // column is one canvas pixel wide.
    const QTransform toCanvas(sx * c[1], -sy * c[4], sx * c[2], -sy * c[5], sx * (c[0] - wx.min),
                              DrawingHeight - sy * (c[3] - wy.min));
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(toCanvas);
    painter.drawImage(QPointF(0, 0), picture_);
    painter.restore();
    // Control points are mapped by hand after the transform is restored, so each stays a dot of
    // the canvas however much the picture is scaled.
    painter.setPen(QColor(0xFF, 0x00, 0xFF));
    for (const ControlPoint &p : ControlPoints)
        painter.drawPoint(toCanvas.map(QPointF(p.Column, p.Row)).toPoint());
    return true;
}

// Each feature is one run of vertices: a single vertex becomes a black dot, more become a line one
// pixel wide in the feature's pen colour. Parts, brushes and labels play no role here.
void TabGrid::DrawFeaturesInMemory(QPainter &painter)
{
    const AxisToPixel toX(WorldExtents, 0, DrawingWidth, false, CellEdges),
        toY(WorldExtents, 1, DrawingHeight, true, CellEdges);
    QPolygon pixels;
    for (const auto &feature : Features) {
        const FPOINTS &points = feature->points;
        if (points.size() == 1) {
            const int px = toX(static_cast<float>(points[0].x)), py = toY(static_cast<float>(points[0].y));
            painter.setPen(Qt::black);
            painter.setBrush(Qt::black);
            // The outline covers one pixel past the box's width: (px - 2, py - 2) to (px + 2, py + 2).
            painter.drawEllipse(QRect(px - 2, py - 2, 4, 4));
            continue;
        }
        painter.setPen(QPen(ToQColor(static_cast<TColor>(feature->penColour)), 1));
        pixels.resize(static_cast<int>(points.size()));
        for (size_t i = 0; i < points.size(); ++i)
            pixels[static_cast<int>(i)] =
                QPoint(toX(static_cast<float>(points[i].x)), toY(static_cast<float>(points[i].y)));
        painter.drawPolyline(pixels);
    }
}

// Spreads the labels one line height apart about the centre. Three labels of height 12 around 100
// go to 82, 94 and 106.
int LabelColumn(int centreX, int chosen, int lineHeight, int k)
{
    return centreX - chosen * lineHeight / 2 + k * lineHeight;
}

// Expects FeatureInfos to match Features in length, which DrawTab checks. Each feature's parts are
// drawn while their pixel bounds are collected, and the labels are then placed at the middle of
// those bounds.
void TabGrid::DrawTableFeatures(QPainter &painter)
{
    // A tag is a field's index, or the number of fields for the feature's Id. Labels are drawn in
    // the order of the menu.
    std::vector<int32_t> chosen;
    if (Labels)
        for (const LabelItem &item : LabelMenu)
            if (item.Checked)
                chosen.push_back(item.Tag);
    // The font is looked up only for labels: a drawing without text needs no fonts loaded.
    const int lineHeight = chosen.empty()        ? 0
                           : LabelTextHeight > 0 ? LabelTextHeight
                                                 : QFontMetrics(painter.font()).height();
    const int32_t fieldCount = static_cast<int32_t>(Fields.size());
    const AxisToPixel toX(WorldExtents, 0, DrawingWidth, false, CellEdges),
        toY(WorldExtents, 1, DrawingHeight, true, CellEdges);
    // Features wholly off the canvas (a few pixels spare for pens and symbols) are passed over: a
    // zone's tenement table drawn over one survey's grid touches a small part of it. Labels can reach
    // far from their feature, so with labels every feature is drawn.
    const QRect canvas = CanvasRect(painter);
    const bool cull = chosen.empty() && toX.known && toY.known && DrawingWidth > 0 && DrawingHeight > 0;
    // Four pixels in map units: an extent of 1000 drawn over 500 pixels gives 8.
    const double spareX = 4.0 * toX.extent / DrawingWidth, spareY = 4.0 * toY.extent / DrawingHeight;
    // The canvas may be wider than the drawing, and features beyond the world range are still
    // visible there. With an extent of 1000, a drawing 400 wide and a canvas 800 wide, the right
    // limit is the minimum plus 2000.
    const double seenMinX = toX.min - spareX,
                 seenMaxX = toX.min + toX.extent * canvas.width() / DrawingWidth + spareX;
    // The drawing starts at the top of the canvas, so the spare height lies below the world
    // minimum. A canvas twice as high as the drawing shows one more extent downwards.
    const double seenMaxY = toY.min + toY.extent + spareY,
                 seenMinY = toY.min + toY.extent * (1.0 - canvas.height() / DrawingHeight) - spareY;
    QPolygon pixels;
    for (size_t f = 0; f < Features.size(); ++f) {
        const POLYGON &feature = *Features[f];
        const FeatureInfo &info = FeatureInfos[f];
        if (cull && !feature.points.empty() &&
            (feature.extents[0].max < seenMinX || feature.extents[0].min > seenMaxX ||
             feature.extents[1].max < seenMinY || feature.extents[1].min > seenMaxY))
            continue;
        const QPen pen(ToQColor(static_cast<TColor>(feature.penColour)),
                       PenPixels(feature.penWidth, painter));
        const QBrush brush(ToQColor(info.BrushColour));
        // The bounds start inverted, so left > right after the loop means that no vertex was drawn
        // and there is nowhere to put a label.
        int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
        QPoint labelStart, labelEnd;
        // A feature's parts stand next to each other in Parts, from FirstPart on.
        for (uint32_t k = 0; k < info.PartCount && info.FirstPart + k < Parts.size(); ++k) {
            const PartSpan &span = Parts[info.FirstPart + k];
            // The loops below index the vertices unchecked, so a part that is empty or runs past
            // them is passed over.
            if (span.Count == 0 || span.First + span.Count > feature.points.size())
                continue;
            pixels.resize(static_cast<int>(span.Count));
            for (uint32_t v = 0; v < span.Count; ++v) {
                const FPoint &p = feature.points[span.First + v];
                const QPoint pixel(toX(static_cast<float>(p.x)), toY(static_cast<float>(p.y)));
                pixels[static_cast<int>(v)] = pixel;
                left = std::min(left, pixel.x());
                right = std::max(right, pixel.x());
                top = std::min(top, pixel.y());
                bottom = std::max(bottom, pixel.y());
            }
            if (span.Count == 1) {
                const QPoint p = pixels[0];
                painter.setPen(ToQColor(info.SymbolColour));
                painter.setBrush(ToQColor(info.SymbolColour));
                painter.drawEllipse(QRect(p.x() - 1, p.y() - 1, 2, 2));
            } else {
                // The ends are compared in map units, because different vertices can fall on the
                // same pixel.
                const FPoint &first = feature.points[span.First];
                const FPoint &last = feature.points[span.First + span.Count - 1];
                // An open region ring is drawn closed; one that repeats its first vertex is not drawn twice.
                if (info.FeatureClass == MitabClass::Region && (first.x != last.x || first.y != last.y))
                    pixels.append(pixels[0]);
                painter.setPen(pen);
                painter.setBrush(brush);
                painter.drawPolyline(pixels);
            }
            // After the loop these hold the ends of the last part drawn. The end is taken by
            // span.Count, since a closed ring has had its first pixel appended.
            labelStart = pixels.front();
            labelEnd = pixels[static_cast<int>(span.Count) - 1];
        }
        if (chosen.empty() || left > right)
            continue;
        const int centreX = left + (right - left) / 2, centreY = top + (bottom - top) / 2;
        // Labels are turned by the line from the first to the last vertex. The bearing loses its
        // fraction before 270 is added, so 45.8 gives 315.
        const VEC segment(labelStart.x(), labelStart.y(), labelEnd.x(), labelEnd.y());
        const int angle = static_cast<int>(segment.bearing) + 270;
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        for (size_t k = 0; k < chosen.size(); ++k) {
            const int32_t tag = chosen[k];
            // A tag with no text in this feature gives an empty label, which still keeps its
            // column.
            const std::string text = tag == fieldCount ? std::to_string(info.Id)
                                     : tag >= 0 && static_cast<size_t>(tag) < feature.texts.size()
                                         ? feature.texts[static_cast<size_t>(tag)]
                                         : std::string();
            // The text starts half its length below the centre: a width of 60 at centreY 200
            // starts at 230.
            const int width = QFontMetrics(painter.font()).horizontalAdvance(QString::fromStdString(text));
            DrawTahomaText(
                &painter, text,
                LabelColumn(centreX, static_cast<int>(chosen.size()), lineHeight, static_cast<int>(k)),
                centreY + width / 2, angle);
        }
    }
    // Drawn last so that features do not cover it, 12 pixels above the canvas's lower edge.
    if (CoordSysCaption) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        DrawTahomaText(&painter, CoordSys, 2, CanvasRect(painter).height() - 12, 0);
    }
}
