#include "tables/mapinfotab.h"

#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "platform/interaction.h"
#include "tables/mitablayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The written coordinates of a feature (a rectangle symbol's corners, an ellipse's box) widen the
// bounds; a feature without any adds nothing, so an empty feature can never stretch them.
struct Bounds {
    double minX = std::numeric_limits<double>::infinity(), maxX = -std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity(), maxY = -std::numeric_limits<double>::infinity();

    void Add(double x, double y)
    {
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    bool Empty() const { return !(minX <= maxX); }
};

Bounds FeatureBounds(const POLYGONS &features, bool firstVertexOnly)
{
    Bounds b;
    for (const auto &p : features) {
        if (p->points.empty())
            continue;
        if (firstVertexOnly) {
            b.Add(p->points[0].x, p->points[0].y);
            continue;
        }
        const std::vector<double> xs = p->XCoords(-1), ys = p->YCoords(-1);
        for (size_t i = 0; i < std::min(xs.size(), ys.size()); ++i)
            b.Add(xs[i], ys[i]);
        if (p->style.FeatureClass == PolygonStyle::Ellipse) {
            b.Add(p->points[0].x - p->style.XSize, p->points[0].y - p->style.YSize);
            b.Add(p->points[0].x + p->style.XSize, p->points[0].y + p->style.YSize);
        }
    }
    return b;
}

double Extent(double min, double max)
{
    return max == min ? 0.0001 : max - min;
}

int MapInfoColour(int32_t canvasColour)
{
    return static_cast<int>(SwapRedBlue(static_cast<TColor>(canvasColour)));
}

} // namespace

bool TabGrid::FailWrite(const std::string &fileName, const std::string &reason)
{
    WriteError = "The MapInfo table " + fileName + " could not be written: " + reason;
    ShowError(WriteError, "File Error");
    return false;
}

bool TabGrid::WriteMapInfoTab(const std::string &fileName)
{
    return WriteFeatures(fileName, false);
}

bool TabGrid::WriteMapInfoPoints(const std::string &fileName)
{
    return WriteFeatures(fileName, true);
}

bool TabGrid::WriteFeatures(const std::string &fileName, bool pointsOnly)
{
    WriteError.clear();
    SkippedFeatures = 0;
    const Bounds b = FeatureBounds(Features, pointsOnly);
    const double k = pointsOnly ? 1 : 2;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double dx = b.Empty() ? 0 : Extent(b.minX, b.maxX), dy = b.Empty() ? 0 : Extent(b.minY, b.maxY);
    MitabDatasetPtr dataset(b.Empty() ? mitab_c_create(fileName, "tab", CoordSys, nan, nan, nan, nan)
                                      : mitab_c_create(fileName, "tab", CoordSys, b.maxY + k * dy,
                                                       b.minY - k * dy, b.maxX + k * dx, b.minX - k * dx));
    if (!dataset)
        return FailWrite(fileName, MitabLastError());
    for (const FieldType &field : Fields)
        if (!mitab_c_add_field(dataset.get(), field.GetName(), field.TypeCode, field.Width, field.Precision,
                               0, 0)) {
            dataset.reset();
            return FailWrite(fileName, MitabLastError());
        }

    // Features read from a table keep their class and parts; those a producer made are classed by shape.
    const bool readFeatures = FeatureInfos.size() == Features.size() && !FeatureInfos.empty();
    for (size_t index = 0; index < Features.size(); ++index) {
        const POLYGON &p = *Features[index];
        const FeatureInfo *info = readFeatures ? &FeatureInfos[index] : nullptr;
        if (p.points.empty())
            continue;
        MitabFeaturePtr feature;
        if (pointsOnly) {
            feature.reset(mitab_c_create_feature(dataset.get(), MitabClass::FontPoint));
            if (!feature) {
                ++SkippedFeatures;
                continue;
            }
            mitab_c_set_font(feature.get(), "Map Symbols");
            mitab_c_set_symbol(feature.get(), 35, p.penWidth + 5, MapInfoColour(p.penColour));
        } else {
            int32_t colour = p.penColour;
            const int selected = Colours.SelectedIndex;
            if (selected >= 0 && static_cast<size_t>(selected) < p.texts.size() && Colours.ColourForValue)
                colour = static_cast<int32_t>(Colours.ColourForValue(
                    StrToFloatDefault(p.texts[static_cast<size_t>(selected)], -99999)));
            const int featureClass = p.style.FeatureClass;
            if (featureClass == PolygonStyle::ByShape) {
                int shape = p.points.size() == 1 ? MitabClass::FontPoint
                            : p.IsClosed()       ? MitabClass::Region
                                                 : MitabClass::Polyline;
                if (info && p.points.size() > 1 &&
                    (info->FeatureClass == MitabClass::Polyline || info->FeatureClass == MitabClass::Region))
                    shape = info->FeatureClass;
                feature.reset(mitab_c_create_feature(dataset.get(), shape));
                if (feature && shape == MitabClass::FontPoint)
                    mitab_c_set_font(feature.get(), "Map Symbols");
                if (feature)
                    mitab_c_set_pen(feature.get(), p.penWidth, p.penPattern, MapInfoColour(colour));
            } else {
                feature.reset(mitab_c_create_feature(dataset.get(), featureClass));
                if (feature)
                    mitab_c_set_symbol(feature.get(), 35, p.penWidth, MapInfoColour(colour));
            }
            if (!feature) {
                ++SkippedFeatures;
                continue;
            }
        }
        for (size_t j = 0; j < p.texts.size(); ++j)
            mitab_c_set_field(feature.get(), static_cast<int>(j), p.texts[j]);
        if (pointsOnly) {
            mitab_c_set_points(feature.get(), 0, 1, &p.points[0].x, &p.points[0].y);
        } else {
            if (p.style.FeatureClass == PolygonStyle::Ellipse)
                mitab_c_set_arc(feature.get(), p.points[0].x, p.points[0].y, p.style.XSize, p.style.YSize, 0,
                                0);
            const std::vector<double> xs = p.XCoords(-1), ys = p.YCoords(-1);
            if (info && info->PartCount > 1) {
                for (uint32_t part = 0; part < info->PartCount; ++part) {
                    const PartSpan &span = Parts[info->FirstPart + part];
                    if (size_t(span.First) + span.Count > xs.size())
                        break;
                    mitab_c_set_points(feature.get(), static_cast<int>(part), static_cast<int>(span.Count),
                                       xs.data() + span.First, ys.data() + span.First);
                }
            } else {
                mitab_c_set_points(feature.get(), 0, static_cast<int>(xs.size()), xs.data(), ys.data());
            }
        }
        if (!mitab_c_write_feature(dataset.get(), feature.get()))
            ++SkippedFeatures;
    }
    // A table short of some features would pass for the whole export; the old one stays instead.
    if (SkippedFeatures > 0) {
        mitab_c_abandon(dataset.release());
        return FailWrite(fileName, std::to_string(SkippedFeatures) + " of " +
                                       std::to_string(Features.size()) +
                                       " features have no shape that can be written.");
    }
    if (!mitab_c_close(dataset.release()))
        return FailWrite(fileName, MitabLastError());
    return true;
}

bool TabGrid::SaveCopy(const std::string &fileName)
{
    if (!Loaded || !Vector)
        return false;
    MITAB copy;
    copy.LoadTab(FileName, false);
    copy.Colours = Colours;
    if (!CoordSys.empty())
        copy.CoordSys = CoordSys;
    return copy.WriteMapInfoTab(fileName);
}
