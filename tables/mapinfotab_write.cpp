#include "tables/mapinfotab.h"

#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "tables/mitablayer.h"
#include "tables/mitabpoints.h"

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

Bounds FeatureBounds(const POLYGONS &features)
{
    Bounds b;
    for (const auto &p : features) {
        if (p->points.empty())
            continue;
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

std::string FieldTypeName(int code)
{
    switch (code) {
    case 6: return "Date";
    case 8: return "Time";
    case 9: return "DateTime";
    default: return "type " + std::to_string(code);
    }
}

int MapInfoColour(int32_t canvasColour)
{
    return static_cast<int>(SwapRedBlue(static_cast<TColor>(canvasColour)));
}

constexpr int32_t CharType = 1;
// The size in points of the symbol of a one-vertex feature of a table.
constexpr int PointSymbolPoints = 12;
constexpr int32_t WidestChar = 254;

// Char fields of width FitToValues take the width of their longest text as it is stored.
class FieldWidths {
public:
    explicit FieldWidths(const std::vector<FieldType> &fields) : fields_(fields), longest_(fields.size(), 1)
    {
    }
    void Measure(const std::vector<std::string> &texts)
    {
        for (size_t j = 0; j < texts.size() && j < fields_.size(); ++j)
            if (Fitted(fields_[j]) && longest_[j] < WidestChar)
                longest_[j] = std::max(longest_[j], ToWindows1252(texts[j]).size());
    }
    std::vector<FieldType> Fields() const
    {
        std::vector<FieldType> fields = fields_;
        for (size_t j = 0; j < fields.size(); ++j)
            if (Fitted(fields[j]))
                fields[j].Width = static_cast<int32_t>(std::min<size_t>(longest_[j], WidestChar));
        return fields;
    }

private:
    static bool Fitted(const FieldType &field)
    {
        return field.TypeCode == CharType && field.Width == FitToValues;
    }
    std::vector<FieldType> fields_;
    std::vector<size_t> longest_;
};

// The bytes of the table's .dat file: its header, then a record of a deletion mark and every field's
// bytes for each feature; the widths as the layer writes them.
int64_t DataFileBytes(const std::vector<FieldType> &fields, int64_t records)
{
    int64_t record = 1;
    for (const FieldType &field : fields)
        switch (field.TypeCode) {
        case 2:
        case 3:
        case 6:
        case 8: record += 4; break;
        case 4: record += std::clamp(field.Width, 3, 20); break;
        case 5:
        case 9: record += 8; break;
        case 7: record += 1; break;
        default: record += std::clamp(field.Width, 1, WidestChar); break;
        }
    if (fields.empty())
        record += 4; // the Integer field a table without fields is given
    const int64_t header = 32 + 32 * static_cast<int64_t>(std::max<size_t>(fields.size(), 1)) + 1;
    return header + record * records;
}

// Why a table of so many records cannot be written, or empty: MapInfo reads a .dat file only to 2 GiB,
// so the records past it would be lost to every reader.
std::string TooLarge(const std::vector<FieldType> &fields, int64_t records)
{
    constexpr int64_t Limit = std::numeric_limits<int32_t>::max();
    const int64_t bytes = DataFileBytes(fields, records);
    if (bytes <= Limit)
        return {};
    return "its data file would take " + std::to_string(bytes) + " bytes for " + std::to_string(records) +
           " records, past the " + std::to_string(Limit) +
           " bytes (2 GiB) a MapInfo table can hold. Write fewer records or narrower fields.";
}

// A new table with the fields, its bounds the features' widened by k times their extent each side;
// empty (the reason in MitabLastError) when it cannot be made.
MitabDatasetPtr CreateTable(const std::string &fileName, const std::string &coordSys,
                            const std::vector<FieldType> &fields, const Bounds &b, double k)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double dx = b.Empty() ? 0 : Extent(b.minX, b.maxX), dy = b.Empty() ? 0 : Extent(b.minY, b.maxY);
    MitabDatasetPtr dataset(b.Empty() ? mitab_c_create(fileName, "tab", coordSys, nan, nan, nan, nan)
                                      : mitab_c_create(fileName, "tab", coordSys, b.maxY + k * dy,
                                                       b.minY - k * dy, b.maxX + k * dx, b.minX - k * dx));
    if (dataset)
        for (const FieldType &field : fields)
            if (!mitab_c_add_field(dataset.get(), FromWindows1252(ToWindows1252(field.GetName())),
                                   field.TypeCode, field.Width, field.Precision, 0, 0)) {
                dataset.reset();
                break;
            }
    return dataset;
}

// A text as the table stores it, in Windows-1252; what the code page lacks becomes '?' and is counted.
std::string Stored(const std::string &text, size_t &unmapped)
{
    size_t missing = 0;
    std::string bytes = ToWindows1252(text, &missing);
    unmapped += missing;
    return bytes;
}

// Closes the table written; empty, or why it was not kept. A table short of some features would pass
// for the whole export; the old one stays instead.
std::string CloseTable(MitabDatasetPtr dataset, int skipped, size_t total)
{
    if (skipped > 0) {
        mitab_c_abandon(dataset.release());
        return std::to_string(skipped) + " of " + std::to_string(total) +
               " features have no shape that can be written.";
    }
    return mitab_c_close(dataset.release()) ? std::string() : MitabLastError();
}

} // namespace

bool TabGrid::FailWrite(const std::string &fileName, const std::string &reason)
{
    WriteError = "The MapInfo table " + fileName + " could not be written: " + reason;
    ShowError(WriteError, "File Error");
    return false;
}

bool TabGrid::Written(const std::string &fileName, size_t unmapped)
{
    if (unmapped > 0)
        ShowMessage(std::to_string(unmapped) +
                        " characters of the texts have no Windows-1252 code and are '?' in " + fileName + ".",
                    "MapInfo Table", MessageKind::Warning);
    return true;
}

bool TabGrid::WriteMapInfoTab(const std::string &fileName)
{
    return WriteFeatures(fileName);
}

bool TabGrid::WriteMapInfoPoints(const std::string &fileName)
{
    // Features without a vertex are passed over.
    size_t next = 0;
    const PointStream features{[&next] {
                                   next = 0;
                                   return true;
                               },
                               [this, &next](TablePoint &point) {
                                   while (next < Features.size() && Features[next]->points.empty())
                                       ++next;
                                   if (next == Features.size())
                                       return false;
                                   const POLYGON &p = *Features[next++];
                                   point.X = p.points[0].x;
                                   point.Y = p.points[0].y;
                                   point.PenWidth = p.penWidth;
                                   point.PenColour = p.penColour;
                                   point.Texts = p.texts;
                                   return true;
                               }};
    return WritePoints(fileName, features, Features.size());
}

bool TabGrid::WriteMapInfoPoints(const std::string &fileName, const PointStream &points)
{
    return WritePoints(fileName, points, 0);
}

bool TabGrid::WritePoints(const std::string &fileName, const PointStream &points, size_t total)
{
    WriteError.clear();
    SkippedFeatures = 0;
    std::vector<int> codes;
    for (const FieldType &field : Fields)
        codes.push_back(field.TypeCode);
    if (int code = 0; !MitabPointFiles::Writable(codes, code))
        return FailWrite(fileName, "a point table holds no " + FieldTypeName(code) + " field.");
    TablePoint point;
    Bounds b;
    FieldWidths widths(Fields);
    int64_t count = 0;
    if (!points.Restart())
        return FailWrite(fileName, "the points could not be read.");
    for (; points.Next(point); ++count) {
        b.Add(point.X, point.Y);
        widths.Measure(point.Texts);
    }
    const std::vector<FieldType> fields = widths.Fields();
    if (const std::string why = TooLarge(fields, count); !why.empty())
        return FailWrite(fileName, why);
    // GDAL makes the empty table (its coordinate system, bounds and fields); the points go straight
    // into its files, which is many times faster than handing GDAL one feature at a time.
    MitabDatasetPtr dataset = CreateTable(fileName, CoordSys, fields, b, 1);
    if (!dataset)
        return FailWrite(fileName, MitabLastError());
    size_t unmapped = 0;
    const auto fill = [&](const std::string &base) -> std::string {
        MitabPointFiles files(base, codes, "Map Symbols");
        std::string error;
        if (!files.Open(error))
            return error;
        if (!points.Restart())
            return "the points could not be read again.";
        size_t given = 0;
        for (; points.Next(point); ++given) {
            const FontSymbol symbol{35, std::clamp(point.PenWidth + 5, 1, 48),
                                    MapInfoColour(point.PenColour) & 0xFFFFFF};
            for (std::string &text : point.Texts)
                text = Stored(text, unmapped);
            if (!files.Add(point.X, point.Y, symbol, point.Texts))
                ++SkippedFeatures;
        }
        if (!files.Finish(error))
            return error;
        if (SkippedFeatures > 0)
            return std::to_string(SkippedFeatures) + " of " + std::to_string(total > 0 ? total : given) +
                   " features have no shape that can be written.";
        return {};
    };
    if (!mitab_c_close_with(dataset.release(), fill))
        return FailWrite(fileName, MitabLastError());
    return Written(fileName, unmapped);
}

bool TabGrid::WriteFeatures(const std::string &fileName)
{
    WriteError.clear();
    SkippedFeatures = 0;
    FieldWidths widths(Fields);
    int64_t records = 0;
    for (const auto &p : Features)
        if (!p->points.empty()) {
            widths.Measure(p->texts);
            ++records;
        }
    const std::vector<FieldType> fields = widths.Fields();
    if (const std::string why = TooLarge(fields, records); !why.empty())
        return FailWrite(fileName, why);
    MitabDatasetPtr dataset = CreateTable(fileName, CoordSys, fields, FeatureBounds(Features), 2);
    if (!dataset)
        return FailWrite(fileName, MitabLastError());
    size_t unmapped = 0;

    // Features read from a table keep their class and parts; those a producer made are classed by shape.
    const bool readFeatures = FeatureInfos.size() == Features.size() && !FeatureInfos.empty();
    for (size_t index = 0; index < Features.size(); ++index) {
        const POLYGON &p = *Features[index];
        const FeatureInfo *info = readFeatures ? &FeatureInfos[index] : nullptr;
        if (p.points.empty())
            continue;
        MitabFeaturePtr feature;
        // A point read from a table shows its symbol's colour: it has no pen of its own.
        const bool readPoint =
            info && (info->FeatureClass == MitabClass::Point || info->FeatureClass == MitabClass::FontPoint ||
                     info->FeatureClass == MitabClass::CustomPoint);
        int32_t colour = readPoint ? static_cast<int32_t>(info->SymbolColour) : p.penColour;
        const int selected = Colours.SelectedIndex;
        if (selected >= 0 && static_cast<size_t>(selected) < p.texts.size() && Colours.ColourOfText)
            colour = static_cast<int32_t>(Colours.ColourOfText(p.texts[static_cast<size_t>(selected)]));
        const int featureClass = p.style.FeatureClass;
        if (featureClass == PolygonStyle::ByShape) {
            int shape = p.points.size() == 1 ? MitabClass::FontPoint
                        : p.IsClosed()       ? MitabClass::Region
                                             : MitabClass::Polyline;
            if (info && p.points.size() > 1 &&
                (info->FeatureClass == MitabClass::Polyline || info->FeatureClass == MitabClass::Region))
                shape = info->FeatureClass;
            feature.reset(mitab_c_create_feature(dataset.get(), shape));
            if (feature && shape == MitabClass::FontPoint) {
                // A point shows its symbol and never a pen: the colour goes on the symbol.
                mitab_c_set_font(feature.get(), "Map Symbols");
                mitab_c_set_symbol(feature.get(), 35, PointSymbolPoints, MapInfoColour(colour));
            } else if (feature) {
                mitab_c_set_pen(feature.get(), p.penWidth, p.penPattern, MapInfoColour(colour));
            }
        } else {
            feature.reset(mitab_c_create_feature(dataset.get(), featureClass));
            if (feature)
                mitab_c_set_symbol(feature.get(), 35, p.penWidth, MapInfoColour(colour));
        }
        if (!feature) {
            ++SkippedFeatures;
            continue;
        }
        for (size_t j = 0; j < p.texts.size(); ++j)
            mitab_c_set_field(feature.get(), static_cast<int>(j),
                              FromWindows1252(Stored(p.texts[j], unmapped)));
        if (p.style.FeatureClass == PolygonStyle::Ellipse)
            mitab_c_set_arc(feature.get(), p.points[0].x, p.points[0].y, p.style.XSize, p.style.YSize, 0, 0);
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
        if (!mitab_c_write_feature(dataset.get(), feature.get()))
            ++SkippedFeatures;
    }
    const std::string why = CloseTable(std::move(dataset), SkippedFeatures, Features.size());
    return why.empty() ? Written(fileName, unmapped) : FailWrite(fileName, why);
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
