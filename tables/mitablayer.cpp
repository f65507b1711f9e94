#include "tables/mitablayer.h"

#include "core/myutils_files.h"
#include "tables/mitablayer_style.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

thread_local std::string lastError;

void RegisterDrivers()
{
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

// GDAL's messages go to the caller rather than to standard error; the last one is kept.
class QuietErrors {
public:
    QuietErrors()
    {
        CPLPushErrorHandler(CPLQuietErrorHandler);
        CPLErrorReset();
    }
    ~QuietErrors() { CPLPopErrorHandler(); }
    QuietErrors(const QuietErrors &) = delete;
    QuietErrors &operator=(const QuietErrors &) = delete;
    bool Failed() const { return CPLGetLastErrorType() >= CE_Failure; }
    static std::string Message()
    {
        const char *text = CPLGetLastErrorMsg();
        return text && *text ? std::string(text) : std::string("GDAL gave no reason");
    }
};

// The parts of a feature's geometry: its points, lines and rings in order (a multipoint has a part per
// point, a region one per ring).
void CollectParts(OGRGeometryH g, std::vector<OGRGeometryH> &parts)
{
    if (!g)
        return;
    switch (wkbFlatten(OGR_G_GetGeometryType(g))) {
    case wkbPoint:
    case wkbLineString:
    case wkbLinearRing: parts.push_back(g); break;
    case wkbMultiPoint:
    case wkbPolygon:
    case wkbMultiLineString:
    case wkbMultiPolygon:
    case wkbGeometryCollection:
        for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i)
            CollectParts(OGR_G_GetGeometryRef(g, i), parts);
        break;
    default: break;
    }
}

int ClassOf(OGRGeometryH g, const MitabStyle &style)
{
    if (!g)
        return MitabClass::None;
    switch (wkbFlatten(OGR_G_GetGeometryType(g))) {
    case wkbPoint:
        if (style.isText)
            return MitabClass::Text;
        return style.fontSymbol ? MitabClass::FontPoint : MitabClass::Point;
    case wkbLineString:
    case wkbMultiLineString: return MitabClass::Polyline;
    case wkbPolygon:
    case wkbMultiPolygon: return MitabClass::Region;
    case wkbMultiPoint: return MitabClass::MultiPoint;
    case wkbGeometryCollection: return MitabClass::Collection;
    default: return MitabClass::None;
    }
}

std::string Number(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The table's companion files, as GDAL writes them, in the letter case of the target's extension.
constexpr const char *Companions[] = {".tab", ".dat", ".map", ".id", ".ind"};

std::string WithCase(std::string ext, bool upper)
{
    for (char &c : ext)
        c = upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                  : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

} // namespace

struct MitabDataset {
    GDALDatasetH gdal = nullptr;
    OGRLayerH layer = nullptr;
    OGRFeatureH pending = nullptr;
    bool writing = false;
    bool failed = false;
    std::string error;
    std::string target;        // the table asked for
    std::string memoryBase;    // where GDAL writes it, in memory, without extension
    std::string temporaryBase; // where it goes on disk before it takes the target's place
    std::vector<int> fieldCodes;
};

struct MitabFeature {
    MitabDataset *dataset = nullptr;
    OGRFeatureH ogr = nullptr;
    int featureClass = MitabClass::None;
    // Read features.
    MitabStyle style;
    std::vector<OGRGeometryH> parts;
    // Written features.
    std::vector<std::vector<double>> xs, ys;
    std::string font;
    bool symbolSet = false, penSet = false, arcSet = false;
    int symbol = 35, symbolSize = 12, symbolColour = 0;
    int penWidth = 1, penPattern = 2, penColour = 0;
    double arc[6] = {};
};

namespace {

// A native table needs a field: without one GDAL adds "FID" as features arrive, and writes an
// unreadable table when none does. It is added here, as GDAL names it, before the first feature.
void EnsureField(MitabDataset *dataset)
{
    if (dataset->fieldCodes.empty() && !dataset->failed)
        mitab_c_add_field(dataset, "FID", 2, 0, 0, 0, 0);
}

} // namespace

std::string MitabLastError()
{
    return lastError;
}

// ---- Reading ----

MitabDataset *mitab_c_open(const std::string &fileName)
{
    RegisterDrivers();
    QuietErrors quiet;
    const char *drivers[] = {"MapInfo File", nullptr};
    GDALDatasetH gdal =
        GDALOpenEx(fileName.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr);
    if (!gdal || GDALDatasetGetLayerCount(gdal) < 1) {
        lastError = gdal ? "the table holds no layer" : QuietErrors::Message();
        if (gdal)
            GDALClose(gdal);
        return nullptr;
    }
    auto *dataset = new MitabDataset;
    dataset->gdal = gdal;
    dataset->layer = GDALDatasetGetLayer(gdal, 0);
    return dataset;
}

namespace {

OGRFieldDefnH FieldDefn(MitabDataset *dataset, int field)
{
    if (!dataset || !dataset->layer)
        return nullptr;
    OGRFeatureDefnH defn = OGR_L_GetLayerDefn(dataset->layer);
    return field >= 0 && field < OGR_FD_GetFieldCount(defn) ? OGR_FD_GetFieldDefn(defn, field) : nullptr;
}

} // namespace

int mitab_c_get_field_count(MitabDataset *dataset)
{
    return dataset && dataset->layer ? OGR_FD_GetFieldCount(OGR_L_GetLayerDefn(dataset->layer)) : 0;
}

std::string mitab_c_get_field_name(MitabDataset *dataset, int field)
{
    OGRFieldDefnH fd = FieldDefn(dataset, field);
    return fd ? std::string(OGR_Fld_GetNameRef(fd)) : std::string();
}

int mitab_c_get_field_type(MitabDataset *dataset, int field)
{
    OGRFieldDefnH fd = FieldDefn(dataset, field);
    if (!fd)
        return 0;
    switch (OGR_Fld_GetType(fd)) {
    case OFTInteger:
        switch (OGR_Fld_GetSubType(fd)) {
        case OFSTInt16: return 3;
        case OFSTBoolean: return 7;
        default: return 2;
        }
    case OFTInteger64: return 2;
    case OFTReal: return OGR_Fld_GetWidth(fd) > 0 ? 4 : 5;
    case OFTDate: return 6;
    case OFTTime: return 8;
    case OFTDateTime: return 9;
    default: return 1;
    }
}

int mitab_c_get_field_width(MitabDataset *dataset, int field)
{
    OGRFieldDefnH fd = FieldDefn(dataset, field);
    return fd ? OGR_Fld_GetWidth(fd) : 0;
}

int mitab_c_get_field_precision(MitabDataset *dataset, int field)
{
    OGRFieldDefnH fd = FieldDefn(dataset, field);
    return fd ? OGR_Fld_GetPrecision(fd) : 0;
}

int64_t mitab_c_get_feature_count(MitabDataset *dataset)
{
    return dataset && dataset->layer ? OGR_L_GetFeatureCount(dataset->layer, TRUE) : 0;
}

int64_t mitab_c_next_feature_id(MitabDataset *dataset, int64_t previous)
{
    if (!dataset || !dataset->layer || dataset->writing)
        return -1;
    if (dataset->pending) {
        OGR_F_Destroy(dataset->pending);
        dataset->pending = nullptr;
    }
    QuietErrors quiet;
    if (previous == -1)
        OGR_L_ResetReading(dataset->layer);
    dataset->pending = OGR_L_GetNextFeature(dataset->layer);
    if (quiet.Failed() && !dataset->failed) {
        dataset->failed = true;
        dataset->error = QuietErrors::Message();
        lastError = dataset->error;
    }
    return dataset->pending ? static_cast<int64_t>(OGR_F_GetFID(dataset->pending)) : -1;
}

MitabFeature *mitab_c_read_feature(MitabDataset *dataset, int64_t id)
{
    if (!dataset || !dataset->layer || dataset->writing)
        return nullptr;
    OGRFeatureH ogr = nullptr;
    if (dataset->pending && OGR_F_GetFID(dataset->pending) == id) {
        ogr = dataset->pending;
        dataset->pending = nullptr;
    } else {
        QuietErrors quiet;
        ogr = OGR_L_GetFeature(dataset->layer, id);
    }
    if (!ogr)
        return nullptr;
    auto *feature = new MitabFeature;
    feature->dataset = dataset;
    feature->ogr = ogr;
    const char *style = OGR_F_GetStyleString(ogr);
    feature->style = ParseMitabStyle(style ? style : "");
    OGRGeometryH g = OGR_F_GetGeometryRef(ogr);
    CollectParts(g, feature->parts);
    feature->featureClass = ClassOf(g, feature->style);
    return feature;
}

int mitab_c_get_type(MitabFeature *feature)
{
    return feature ? feature->featureClass : MitabClass::None;
}

int mitab_c_get_parts(MitabFeature *feature)
{
    return feature ? static_cast<int>(feature->parts.size()) : 0;
}

int mitab_c_get_vertex_count(MitabFeature *feature, int part)
{
    if (!feature || part < 0 || part >= static_cast<int>(feature->parts.size()))
        return 0;
    return OGR_G_GetPointCount(feature->parts[static_cast<size_t>(part)]);
}

namespace {

double Coordinate(MitabFeature *feature, int part, int vertex, bool wantX)
{
    if (vertex < 0 || vertex >= mitab_c_get_vertex_count(feature, part))
        return 0;
    OGRGeometryH g = feature->parts[static_cast<size_t>(part)];
    return wantX ? OGR_G_GetX(g, vertex) : OGR_G_GetY(g, vertex);
}

} // namespace

double mitab_c_get_vertex_x(MitabFeature *feature, int part, int vertex)
{
    return Coordinate(feature, part, vertex, true);
}

double mitab_c_get_vertex_y(MitabFeature *feature, int part, int vertex)
{
    return Coordinate(feature, part, vertex, false);
}

int mitab_c_get_pen_width(MitabFeature *feature)
{
    return feature ? feature->style.penWidth : 1;
}

int mitab_c_get_pen_color(MitabFeature *feature)
{
    return feature ? feature->style.penColour : 0;
}

int mitab_c_get_pen_pattern(MitabFeature *feature)
{
    return feature ? feature->style.penPattern : 2;
}

int mitab_c_get_brush_bgcolor(MitabFeature *feature)
{
    return feature ? feature->style.brushBackground : 0xFFFFFF;
}

int mitab_c_get_symbol_color(MitabFeature *feature)
{
    return feature ? feature->style.symbolColour : 0;
}

std::string mitab_c_get_field_as_string(MitabFeature *feature, int field)
{
    if (!feature || !feature->ogr || field < 0 || field >= OGR_F_GetFieldCount(feature->ogr) ||
        !OGR_F_IsFieldSetAndNotNull(feature->ogr, field))
        return {};
    return OGR_F_GetFieldAsString(feature->ogr, field);
}

std::string mitab_c_get_extended_mif_coordsys(MitabDataset *dataset)
{
    if (!dataset || !dataset->layer)
        return {};
    OGRSpatialReferenceH srs = OGR_L_GetSpatialRef(dataset->layer);
    if (!srs)
        return {};
    QuietErrors quiet;
    char *text = nullptr;
    std::string clause;
    if (OSRExportToMICoordSys(srs, &text) == OGRERR_NONE && text && *text)
        clause = std::string("CoordSys ") + text;
    CPLFree(text);
    return clause;
}

// ---- Closing ----

namespace {

void RemoveTemporaryFiles(const std::string &base)
{
    for (const char *ext : Companions) {
        std::error_code ec;
        fs::remove(base + ext, ec);
    }
}

void RemoveMemoryFiles(const std::string &memoryBase)
{
    VSIRmdirRecursive(fs::path(memoryBase).parent_path().string().c_str());
}

// GDAL writes a table in small seeks and writes; in memory they cost nothing, and the disk then
// gets each file in one piece.
bool CopyToDisk(MitabDataset &dataset)
{
    for (const char *ext : Companions) {
        const std::string from = dataset.memoryBase + ext;
        VSIStatBufL stat;
        if (VSIStatL(from.c_str(), &stat) != 0)
            continue;
        vsi_l_offset length = 0;
        const GByte *bytes = VSIGetMemFileBuffer(from.c_str(), &length, FALSE);
        if (!bytes)
            length = 0; // an empty file
        const std::string to = dataset.temporaryBase + ext;
        std::FILE *out = std::fopen(to.c_str(), "wb");
        const bool written =
            out && (length == 0 || std::fwrite(bytes, 1, static_cast<size_t>(length), out) == length);
        const bool closed = out && std::fclose(out) == 0;
        if (!written || !closed) {
            dataset.error = "cannot write " + to + ": " + std::strerror(errno);
            RemoveTemporaryFiles(dataset.temporaryBase);
            return false;
        }
    }
    return true;
}

// The written files replace the target's: the target's companions go first, so none of an older
// table stays beside the new one.
bool PutInPlace(MitabDataset &dataset)
{
    const fs::path target(dataset.target);
    const std::string targetExt = target.extension().string();
    const bool upper = !targetExt.empty() && targetExt == WithCase(targetExt, true) &&
                       targetExt != WithCase(targetExt, false);
    const std::string targetBase = (target.parent_path() / target.stem()).string();
    for (const char *ext : Companions)
        for (const bool up : {false, true}) {
            std::error_code ec;
            if (const auto existing = ResolvePathCase(targetBase + WithCase(ext, up)))
                fs::remove(*existing, ec);
        }
    for (const char *ext : Companions) {
        const std::string from = dataset.temporaryBase + ext;
        std::error_code ec;
        if (!fs::exists(from, ec))
            continue;
        fs::rename(from, targetBase + WithCase(ext, upper), ec);
        if (ec) {
            dataset.error = "cannot rename " + from + ": " + ec.message();
            RemoveTemporaryFiles(dataset.temporaryBase);
            return false;
        }
    }
    return true;
}

} // namespace

bool mitab_c_close(MitabDataset *dataset)
{
    if (!dataset)
        return false;
    if (dataset->writing)
        EnsureField(dataset);
    bool ok = !dataset->failed;
    {
        QuietErrors quiet;
        if (dataset->pending)
            OGR_F_Destroy(dataset->pending);
        if (dataset->gdal)
            GDALClose(dataset->gdal);
        if (quiet.Failed() && ok) {
            ok = false;
            dataset->error = QuietErrors::Message();
        }
    }
    if (dataset->writing) {
        ok = ok && CopyToDisk(*dataset) && PutInPlace(*dataset);
        RemoveMemoryFiles(dataset->memoryBase);
    }
    if (!ok)
        lastError = dataset->error;
    delete dataset;
    return ok;
}

// ---- Writing ----

MitabDataset *mitab_c_create(const std::string &fileName, const std::string &kind,
                             const std::string &coordSys, double maxY, double minY, double maxX, double minX)
{
    RegisterDrivers();
    QuietErrors quiet;
    if (kind != "tab" && kind != "TAB") {
        lastError = "only native tables are written, not " + kind;
        return nullptr;
    }
    GDALDriverH driver = GDALGetDriverByName("MapInfo File");
    if (!driver) {
        lastError = "GDAL has no MapInfo driver";
        return nullptr;
    }
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    if (OSRImportFromMICoordSys(srs, coordSys.c_str()) != OGRERR_NONE) {
        OSRDestroySpatialReference(srs);
        lastError = "the coordinate system is not understood: " + coordSys;
        return nullptr;
    }
    const fs::path target(fileName);
    std::error_code ec;
    if (!fs::is_directory(target.parent_path().empty() ? fs::path(".") : target.parent_path(), ec)) {
        OSRDestroySpatialReference(srs);
        lastError = "the folder does not exist: " + target.parent_path().string();
        return nullptr;
    }
    static std::atomic<int> serial{0};
    const std::string temporaryBase = (target.parent_path() / target.stem()).string() + "~writing" +
                                      std::to_string(::getpid()) + "_" + std::to_string(serial++);

    const std::string memoryBase = "/vsimem/mapinfo-writing-" + std::to_string(::getpid()) + "-" +
                                   std::to_string(serial++) + "/" + target.stem().string();
    GDALDatasetH gdal = GDALCreate(driver, (memoryBase + ".tab").c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!gdal) {
        OSRDestroySpatialReference(srs);
        lastError = QuietErrors::Message();
        RemoveMemoryFiles(memoryBase);
        return nullptr;
    }
    std::string bounds;
    const bool hasArea = std::isfinite(minX) && std::isfinite(maxX) && std::isfinite(minY) &&
                         std::isfinite(maxY) && minX < maxX && minY < maxY;
    if (hasArea)
        bounds = "BOUNDS=" + Number(minX) + "," + Number(minY) + "," + Number(maxX) + "," + Number(maxY);
    const char *options[] = {hasArea ? bounds.c_str() : nullptr, nullptr};
    OGRLayerH layer = GDALDatasetCreateLayer(gdal, target.stem().string().c_str(), srs, wkbUnknown,
                                             const_cast<char **>(options));
    OSRDestroySpatialReference(srs);
    if (!layer) {
        lastError = QuietErrors::Message();
        GDALClose(gdal);
        RemoveMemoryFiles(memoryBase);
        return nullptr;
    }
    auto *dataset = new MitabDataset;
    dataset->gdal = gdal;
    dataset->layer = layer;
    dataset->writing = true;
    dataset->target = fileName;
    dataset->temporaryBase = temporaryBase;
    dataset->memoryBase = memoryBase;
    return dataset;
}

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
        width = std::clamp(width, 3, 20);
        precision = std::clamp(precision, 0, std::min(16, width - 2));
        break;
    case 5:
        ogrType = OFTReal;
        width = precision = 0;
        break;
    case 6: ogrType = OFTDate; break;
    case 7: width = 1; break;
    case 8: ogrType = OFTTime; break;
    case 9: ogrType = OFTDateTime; break;
    default: width = std::clamp(width, 1, 254); break;
    }
    QuietErrors quiet;
    OGRFieldDefnH fd = OGR_Fld_Create(name.c_str(), ogrType);
    OGR_Fld_SetSubType(fd, subType);
    if (ogrType == OFTString || ogrType == OFTReal) {
        OGR_Fld_SetWidth(fd, width);
        OGR_Fld_SetPrecision(fd, precision);
    }
    const bool ok = OGR_L_CreateField(dataset->layer, fd, TRUE) == OGRERR_NONE;
    OGR_Fld_Destroy(fd);
    if (!ok) {
        dataset->failed = true;
        dataset->error = "field " + name + ": " + QuietErrors::Message();
        lastError = dataset->error;
        return false;
    }
    dataset->fieldCodes.push_back(type);
    return true;
}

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

void mitab_c_set_field(MitabFeature *feature, int field, const std::string &text)
{
    if (!feature || !feature->ogr || field < 0 || field >= OGR_F_GetFieldCount(feature->ogr))
        return;
    const auto &codes = feature->dataset->fieldCodes;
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
    const double arc[6] = {centreX, centreY, radiusX, radiusY, startAngle, endAngle};
    std::copy(std::begin(arc), std::end(arc), feature->arc);
}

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
    if (type == wkbLinearRing)
        OGR_G_CloseRings(g);
    return g;
}

OGRGeometryH ArcLine(const double *arc, bool whole)
{
    double start = arc[4], end = arc[5];
    if (whole || start == end)
        end = start + 360;
    return OGR_G_ApproximateArcAngles(arc[0], arc[1], 0, arc[2], arc[3], 0, start, end, 0);
}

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

bool mitab_c_write_feature(MitabDataset *dataset, MitabFeature *feature)
{
    if (!dataset || !feature || !dataset->writing || dataset->failed || feature->dataset != dataset)
        return false;
    OGRGeometryH geometry = BuildGeometry(*feature);
    if (!geometry)
        return false;
    QuietErrors quiet;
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
    OGR_F_SetStyleString(feature->ogr, text.empty() ? nullptr : text.c_str());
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
