/*
 * Writes a native MapInfo table through GDAL: a dataset is created under a temporary name, given
 * its fields, then filled one feature at a time. The setters for points, arcs, pens and symbols
 * just store values in the MitabFeature; mitab_c_write_feature turns them into an OGR geometry and
 * a style string and adds the row. Field texts go straight into the OGR feature. Fields belong
 * before the first feature, since a feature takes the layer's definition as it then stands. A
 * field that cannot be created marks the dataset as failed, and later fields and features are
 * refused.
 */
#include "tables/mitablayer_files.h"
#include "tables/mitablayer_internal.h"

#include <ogr_srs_api.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string Number(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

// A native table needs a field: without one GDAL adds "FID" as features arrive, and writes an
// unreadable table when none does. It is added here, as GDAL names it, before the first feature.
void EnsureField(MitabDataset *dataset)
{
    // mitab_c_add_field records code 2 in fieldCodes, so a second call finds the list filled and
    // adds nothing.
    if (dataset->fieldCodes.empty() && !dataset->failed)
        mitab_c_add_field(dataset, "FID", 2, 0, 0, 0, 0);
}

// ---- Writing ----

MitabDataset *mitab_c_create(const std::string &fileName, const std::string &kind,
                             const std::string &coordSys, double maxY, double minY, double maxX, double minX)
{
    RegisterDrivers();
    QuietErrors quiet;
    if (kind != "tab" && kind != "TAB") {
        MitabErrorText() = "only native tables are written, not " + kind;
        return nullptr;
    }
    GDALDriverH driver = GDALGetDriverByName("MapInfo File");
    if (!driver) {
        MitabErrorText() = "GDAL has no MapInfo driver";
        return nullptr;
    }
    // Owned here until the layer exists, so each early return below has to destroy it.
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    if (OSRImportFromMICoordSys(srs, coordSys.c_str()) != OGRERR_NONE) {
        OSRDestroySpatialReference(srs);
        MitabErrorText() = "the coordinate system is not understood: " + coordSys;
        return nullptr;
    }
    const fs::path target(fileName);
    std::error_code ec;
    // A bare name such as "roads.tab" has an empty parent path and means the current folder. With
    // ec a failed lookup reads as "no folder" instead of throwing.
    if (!fs::is_directory(target.parent_path().empty() ? fs::path(".") : target.parent_path(), ec)) {
        OSRDestroySpatialReference(srs);
        MitabErrorText() = "the folder does not exist: " + target.parent_path().string();
        return nullptr;
    }
    auto *dataset = new MitabDataset;
    dataset->target = fileName;
    dataset->writing = true;
    // Once this succeeds, a later failure has to call EndFileSet before the dataset is deleted.
    // When it fails, its reason is copied out of the dataset before the delete.
    if (!StartFileSet(*dataset)) {
        OSRDestroySpatialReference(srs);
        MitabErrorText() = "the table cannot be written beside " + fileName + ": " + dataset->error;
        delete dataset;
        return nullptr;
    }
    // Written straight to disk, as GDAL's own tools write a table: a table of millions of features
    // held in memory first would take as much memory again as its files.
    GDALDatasetH gdal = GDALCreate(driver, BlockCachedPath(dataset->temporaryBase + ".tab").c_str(), 0, 0, 0,
                                   GDT_Unknown, nullptr);
    if (!gdal) {
        OSRDestroySpatialReference(srs);
        MitabErrorText() = QuietErrors::Message();
        EndFileSet(*dataset);
        delete dataset;
        return nullptr;
    }
    std::string bounds;
    // NaN, infinite, empty or reversed limits give no BOUNDS option; the option list then ends at
    // its second entry.
    const bool hasArea = std::isfinite(minX) && std::isfinite(maxX) && std::isfinite(minY) &&
                         std::isfinite(maxY) && minX < maxX && minY < maxY;
    // The order here is minX, minY, maxX, maxY, unlike the parameters, which come as maxY, minY,
    // maxX, minX. A world in degrees gives "BOUNDS=-180,-90,180,90".
    if (hasArea)
        bounds = "BOUNDS=" + Number(minX) + "," + Number(minY) + "," + Number(maxX) + "," + Number(maxY);
    // The table says which code page its texts are in, so that MapInfo shows them as written; GDAL
    // recodes the UTF-8 it is handed.
    const char *options[] = {"ENCODING=CP1252", hasArea ? bounds.c_str() : nullptr, nullptr};
    // The layer is named after the target file, not after the temporary one it is written to.
    OGRLayerH layer = GDALDatasetCreateLayer(gdal, target.stem().string().c_str(), srs, wkbUnknown,
                                             const_cast<char **>(options));
    // Released whether or not the layer was made, so the failure branch below must not do it
    // again.
    OSRDestroySpatialReference(srs);
    if (!layer) {
        MitabErrorText() = QuietErrors::Message();
        // Closed before EndFileSet, so that GDAL has let go of the files by then.
        GDALClose(gdal);
        EndFileSet(*dataset);
        delete dataset;
        return nullptr;
    }
    dataset->gdal = gdal;
    dataset->layer = layer;
    return dataset;
}

// Maps a type code to an OGR type, with the codes not listed becoming text. After a success
// fieldCodes has one entry more, in step with the layer's field numbers; mitab_c_set_field looks
// codes up by that number.
bool mitab_c_add_field(MitabDataset *dataset, const std::string &name, int type, int width, int precision,
                       int indexed, int unique)
{
    if (!dataset || !dataset->writing || dataset->failed)
        return false;
    OGRFieldType ogrType = OFTString;
    OGRFieldSubType subType = OFSTNone;
    switch (type) {
    case 2: ogrType = OFTInteger; break;
    case 3:
        ogrType = OFTInteger;
        subType = OFSTInt16;
        break;
    case 4:
        ogrType = OFTReal;
        // Width is settled first because the limit on decimals depends on it: two places stay free
        // for a digit and the point. Width 5 with 9 decimals becomes 5 with 3. A width of at least
        // 3 also keeps the upper limit above 0, as std::clamp requires.
        width = std::clamp(width, 3, 20);
        precision = std::clamp(precision, 0, std::min(16, width - 2));
        break;
    case 5:
        ogrType = OFTReal;
        // Zero for both leaves the number without a fixed decimal layout, which sets it apart from
        // code 4.
        width = precision = 0;
        break;
    case 6: ogrType = OFTDate; break;
    // A logical value is kept as one character of text, "T" or "F".
    case 7: width = 1; break;
    case 8: ogrType = OFTTime; break;
    case 9: ogrType = OFTDateTime; break;
    default: width = std::clamp(width, 1, 254); break;
    }
    QuietErrors quiet;
    OGRFieldDefnH fd = OGR_Fld_Create(name.c_str(), ogrType);
    OGR_Fld_SetSubType(fd, subType);
    // For the other types the caller's width and precision are ignored.
    if (ogrType == OFTString || ogrType == OFTReal) {
        OGR_Fld_SetWidth(fd, width);
        OGR_Fld_SetPrecision(fd, precision);
    }
    const bool ok = OGR_L_CreateField(dataset->layer, fd, TRUE) == OGRERR_NONE;
    OGR_Fld_Destroy(fd);
    if (!ok) {
        // Later features would have their values under the wrong field numbers, so the whole
        // dataset is given up.
        dataset->failed = true;
        dataset->error = "field " + name + ": " + QuietErrors::Message();
        MitabErrorText() = dataset->error;
        return false;
    }
    dataset->fieldCodes.push_back(type);
    return true;
}

// The field check comes before OGR_F_Create, so that a table without fields has its "FID" in the
// definition the feature is built from. The caller owns the result and frees it with
// mitab_c_destroy_feature. It points back to the dataset, which has to outlive its use.
MitabFeature *mitab_c_create_feature(MitabDataset *dataset, int featureClass)
{
    if (!dataset || !dataset->writing || dataset->failed)
        return nullptr;
    EnsureField(dataset);
    switch (featureClass) {
    case MitabClass::Point:
    case MitabClass::FontPoint:
    case MitabClass::CustomPoint:
    case MitabClass::Polyline:
    case MitabClass::Arc:
    case MitabClass::Region:
    case MitabClass::Rectangle:
    case MitabClass::Ellipse:
    case MitabClass::MultiPoint: break;
    default: return nullptr;
    }
    auto *feature = new MitabFeature;
    feature->dataset = dataset;
    feature->featureClass = featureClass;
    feature->ogr = OGR_F_Create(OGR_L_GetLayerDefn(dataset->layer));
    return feature;
}

void mitab_c_set_font(MitabFeature *feature, const std::string &fontName)
{
    if (feature)
        feature->font = fontName;
}

void mitab_c_set_symbol(MitabFeature *feature, int symbol, int size, int colour)
{
    if (!feature)
        return;
    // The flag is needed because the values alone do not tell: symbol 35 at size 12 may be a
    // choice or the default.
    feature->symbolSet = true;
    feature->symbol = symbol;
    feature->symbolSize = size;
    feature->symbolColour = colour;
}

void mitab_c_set_pen(MitabFeature *feature, int width, int pattern, int colour)
{
    if (!feature)
        return;
    feature->penSet = true;
    feature->penWidth = width;
    feature->penPattern = pattern;
    feature->penColour = colour;
}

// Hands the text to OGR, which converts it to the field's type. A field number out of range is
// ignored.
void mitab_c_set_field(MitabFeature *feature, int field, const std::string &text)
{
    if (!feature || !feature->ogr || field < 0 || field >= OGR_F_GetFieldCount(feature->ogr))
        return;
    const auto &codes = feature->dataset->fieldCodes;
    // The first letter decides: "yes", "true" and "1" give T, while an empty text or "no" gives F.
    // The cast to unsigned char is needed because toupper is undefined for negative values.
    if (static_cast<size_t>(field) < codes.size() && codes[static_cast<size_t>(field)] == 7) {
        const char c =
            text.empty() ? 'F' : static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        OGR_F_SetFieldString(feature->ogr, field, c == 'T' || c == 'Y' || c == '1' ? "T" : "F");
        return;
    }
    QuietErrors quiet;
    OGR_F_SetFieldString(feature->ogr, field, text.c_str());
}

void mitab_c_set_arc(MitabFeature *feature, double centreX, double centreY, double radiusX, double radiusY,
                     double startAngle, double endAngle)
{
    if (!feature)
        return;
    feature->arcSet = true;
    // ArcLine reads these by position: centre, radii, then start and end angle.
    const double arc[6] = {centreX, centreY, radiusX, radiusY, startAngle, endAngle};
    std::copy(std::begin(arc), std::end(arc), feature->arc);
}

// Copies one part's points, replacing what that part held. Parts may come in any order: setting
// part 2 first leaves parts 0 and 1 empty. Both lists of a part get the same length, which LineOf
// and BuildGeometry rely on.
void mitab_c_set_points(MitabFeature *feature, int part, int count, const double *x, const double *y)
{
    if (!feature || part < 0 || count < 0 || (count > 0 && (!x || !y)))
        return;
    const auto p = static_cast<size_t>(part);
    if (feature->xs.size() <= p) {
        feature->xs.resize(p + 1);
        feature->ys.resize(p + 1);
    }
    feature->xs[p].assign(x, x + count);
    feature->ys[p].assign(y, y + count);
}

namespace {

OGRGeometryH LineOf(const std::vector<double> &x, const std::vector<double> &y, OGRwkbGeometryType type)
{
    OGRGeometryH g = OGR_G_CreateGeometry(type);
    OGR_G_SetPointCount(g, static_cast<int>(x.size()));
    for (size_t i = 0; i < x.size(); ++i)
        OGR_G_SetPoint_2D(g, static_cast<int>(i), x[i], y[i]);
    // Repeats the first point at the end if the caller left the ring open.
    if (type == wkbLinearRing)
        OGR_G_CloseRings(g);
    return g;
}

// Approximates the arc by a line, with GDAL's default step. Equal angles mean a full turn, as does
// whole: 90 to 90 is drawn from 90 to 450.
OGRGeometryH ArcLine(const double *arc, bool whole)
{
    double start = arc[4], end = arc[5];
    if (whole || start == end)
        end = start + 360;
    return OGR_G_ApproximateArcAngles(arc[0], arc[1], 0, arc[2], arc[3], 0, start, end, 0);
}

// Takes over the line and destroys it; the returned polygon owns the ring made from its points.
OGRGeometryH RegionFromLine(OGRGeometryH line)
{
    OGRGeometryH ring = OGR_G_CreateGeometry(wkbLinearRing);
    const int n = OGR_G_GetPointCount(line);
    for (int i = 0; i < n; ++i)
        OGR_G_AddPoint_2D(ring, OGR_G_GetX(line, i), OGR_G_GetY(line, i));
    OGR_G_CloseRings(ring);
    OGR_G_DestroyGeometry(line);
    OGRGeometryH polygon = OGR_G_CreateGeometry(wkbPolygon);
    OGR_G_AddGeometryDirectly(polygon, ring);
    return polygon;
}

// The feature's shape in OGR's terms; null when its points do not make one.
OGRGeometryH BuildGeometry(const MitabFeature &f)
{
    // The first part decides: when it is empty the feature has no shape, even if later parts hold
    // points.
    const bool hasPoints = !f.xs.empty() && !f.xs[0].empty();
    switch (f.featureClass) {
    case MitabClass::Point:
    case MitabClass::FontPoint:
    case MitabClass::CustomPoint: {
        if (!hasPoints)
            return nullptr;
        OGRGeometryH g = OGR_G_CreateGeometry(wkbPoint);
        OGR_G_SetPoint_2D(g, 0, f.xs[0][0], f.ys[0][0]);
        return g;
    }
    case MitabClass::MultiPoint: {
        if (!hasPoints)
            return nullptr;
        OGRGeometryH g = OGR_G_CreateGeometry(wkbMultiPoint);
        for (size_t i = 0; i < f.xs[0].size(); ++i) {
            OGRGeometryH p = OGR_G_CreateGeometry(wkbPoint);
            OGR_G_SetPoint_2D(p, 0, f.xs[0][i], f.ys[0][i]);
            OGR_G_AddGeometryDirectly(g, p);
        }
        return g;
    }
    case MitabClass::Polyline: {
        if (!hasPoints)
            return nullptr;
        if (f.xs.size() == 1)
            return LineOf(f.xs[0], f.ys[0], wkbLineString);
        OGRGeometryH g = OGR_G_CreateGeometry(wkbMultiLineString);
        for (size_t p = 0; p < f.xs.size(); ++p)
            if (!f.xs[p].empty())
                OGR_G_AddGeometryDirectly(g, LineOf(f.xs[p], f.ys[p], wkbLineString));
        return g;
    }
    case MitabClass::Region:
    case MitabClass::Rectangle: {
        if (!hasPoints)
            return nullptr;
        OGRGeometryH g = OGR_G_CreateGeometry(wkbPolygon);
        // Rings go in by part order, and OGR takes the first ring of a polygon as its outer one.
        for (size_t p = 0; p < f.xs.size(); ++p)
            if (!f.xs[p].empty())
                OGR_G_AddGeometryDirectly(g, LineOf(f.xs[p], f.ys[p], wkbLinearRing));
        return g;
    }
    case MitabClass::Arc:
        if (!f.arcSet)
            return nullptr;
        return ArcLine(f.arc, false);
    case MitabClass::Ellipse:
        if (!f.arcSet)
            return nullptr;
        return RegionFromLine(ArcLine(f.arc, true));
    default: return nullptr;
    }
}

} // namespace

// Adds the feature as a new row, or returns false without touching it when it has no shape. A
// feature of another dataset is refused, since its fields follow that layer's definition. The
// caller still owns the feature afterwards.
bool mitab_c_write_feature(MitabDataset *dataset, MitabFeature *feature)
{
    if (!dataset || !feature || !dataset->writing || dataset->failed || feature->dataset != dataset)
        return false;
    OGRGeometryH geometry = BuildGeometry(*feature);
    if (!geometry)
        return false;
    QuietErrors quiet;
    // Ownership of the geometry passes to the OGR feature, so it is not destroyed here.
    OGR_F_SetGeometryDirectly(feature->ogr, geometry);
    MitabWrittenStyle style;
    style.featureClass = feature->featureClass;
    style.font = feature->font;
    style.symbolSet = feature->symbolSet;
    style.symbol = feature->symbol;
    style.symbolSize = feature->symbolSize;
    style.symbolColour = feature->symbolColour;
    style.penSet = feature->penSet;
    style.penWidth = feature->penWidth;
    style.penPattern = feature->penPattern;
    style.penColour = feature->penColour;
    const std::string text = MitabStyleString(style);
    // Null also clears a style left from an earlier write of the same feature.
    OGR_F_SetStyleString(feature->ogr, text.empty() ? nullptr : text.c_str());
    // OGR stores the new row's number in the feature; clearing it lets a reused feature be added
    // again as a new row.
    OGR_F_SetFID(feature->ogr, OGRNullFID);
    return OGR_L_CreateFeature(dataset->layer, feature->ogr) == OGRERR_NONE && !quiet.Failed();
}

void mitab_c_destroy_feature(MitabFeature *feature)
{
    if (!feature)
        return;
    if (feature->ogr)
        OGR_F_Destroy(feature->ogr);
    delete feature;
}
