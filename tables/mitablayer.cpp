/*
 * Gives a plain interface over GDAL's MapInfo driver for reading a table, and replaces the
 * target's files when a written one is closed. A reader opens a dataset, steps through the feature
 * ids starting from -1, turns an id into a feature and takes parts, vertices, style and field
 * texts from it. Stepping to an id already fetches the feature, which waits in the dataset as
 * pending until it is read, the next step destroys it, or the dataset is closed. A table being
 * written stays under a temporary base until the close has seen no error, and only then are its
 * files committed. Reasons for failure go to a text kept per thread.
 */
#include "tables/mitablayer.h"

#include "core/myutils_files.h"
#include "tables/mitablayer_files.h"
#include "tables/mitablayer_internal.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>
#include <ogrsf_frmts.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One text per thread, so a failure while one thread reads a table cannot overwrite the reason
// another thread is about to show.
thread_local std::string lastErrorText;

} // namespace

std::string &MitabErrorText()
{
    return lastErrorText;
}

void RegisterDrivers()
{
    // The tables need GDAL's MapInfo driver alone; registering every driver GDAL has costs more than
    // opening a table.
    static std::once_flag once;
    // A second thread arriving during the first call waits until registration is done, so no
    // caller goes on without the driver.
    std::call_once(once, [] { RegisterOGRTAB(); });
}

void RegisterGdalDrivers()
{
    // The MapInfo driver first: a table read on another thread meanwhile then never registers it twice.
    RegisterDrivers();
    // A flag of its own, apart from the one inside RegisterDrivers: sharing one would make the
    // second registration never run.
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

namespace {

// The parts of a feature's geometry: its points, lines and rings in order (a multipoint has a part per
// point, a region one per ring).
void CollectParts(OGRGeometryH g, std::vector<OGRGeometryH> &parts)
{
    // A feature may have no geometry; it then has no parts and its class is None.
    if (!g)
        return;
    // Flattening drops the Z and M variants of a type, so a 3D line takes the same case as a flat
    // one.
    switch (wkbFlatten(OGR_G_GetGeometryType(g))) {
    case wkbPoint:
    case wkbLineString:
    case wkbLinearRing: parts.push_back(g); break;
    case wkbMultiPoint:
    case wkbPolygon:
    case wkbMultiLineString:
    case wkbMultiPolygon:
    case wkbGeometryCollection:
        // The recursion flattens nested geometries in order: a multipolygon of one polygon with a
        // hole and one without gives parts 0 and 1 for the first and 2 for the second. The polygon
        // boundaries are not kept. The handles point into the feature's geometry and must not be
        // freed on their own.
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
    // Text and symbols all arrive as a plain point, so only the style can tell them apart; text is
    // tested first and wins over a font symbol.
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

std::string WithCase(std::string ext, bool upper)
{
    // The cast to unsigned char is needed because toupper and tolower are undefined for negative
    // values, which a char above 127 can be.
    for (char &c : ext)
        c = upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                  : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

} // namespace

std::string MitabLastError()
{
    return MitabErrorText();
}

// ---- Reading ----

namespace {

// While one lives, the files GDAL opens for reading on this thread are read through a small cache of
// 32 KB pieces: the MapInfo driver reads a table in 512-byte blocks, each with a seek and a read of
// its own, and a million vertices then cost some eighty thousand calls to the system.
class ReadCacheScope {
public:
    ReadCacheScope() : cache_(Saved("VSI_CACHE")), size_(Saved("VSI_CACHE_SIZE"))
    {
        // Set for this thread alone, so files opened on other threads are not affected. The size
        // below, 262144 bytes, makes eight pieces of 32 KB.
        CPLSetThreadLocalConfigOption("VSI_CACHE", "TRUE");
        // A few pieces per file: they are used over and over rather than each taken from fresh memory.
        CPLSetThreadLocalConfigOption("VSI_CACHE_SIZE", "262144");
    }
    ~ReadCacheScope()
    {
        // A null value removes the thread's own setting, so a thread that had none falls back to
        // the global configuration again.
        CPLSetThreadLocalConfigOption("VSI_CACHE", cache_ ? cache_->c_str() : nullptr);
        CPLSetThreadLocalConfigOption("VSI_CACHE_SIZE", size_ ? size_->c_str() : nullptr);
    }
    // A copy would put the saved options back a second time, perhaps in the middle of another
    // scope.
    ReadCacheScope(const ReadCacheScope &) = delete;
    ReadCacheScope &operator=(const ReadCacheScope &) = delete;

private:
    static std::optional<std::string> Saved(const char *key)
    {
        // Asks for the thread's own value and not the global one, which would otherwise be pinned
        // to this thread on restoring. The text is copied because setting the option again can
        // free what the pointer refers to.
        const char *value = CPLGetThreadLocalConfigOption(key, nullptr);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    std::optional<std::string> cache_, size_;
};

} // namespace

// Returns null with the reason in MitabLastError, or a dataset that the caller must hand to
// mitab_c_close, mitab_c_close_with or mitab_c_abandon.
MitabDataset *mitab_c_open(const std::string &fileName)
{
    RegisterDrivers();
    QuietErrors quiet;
    const char *drivers[] = {"MapInfo File", nullptr};
    // The driver opens all of a table's files here; it keeps them open while the features are read.
    const ReadCacheScope cached;
    GDALDatasetH gdal =
        GDALOpenEx(fileName.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr);
    if (!gdal || GDALDatasetGetLayerCount(gdal) < 1) {
        // The driver refuses a damaged table without a message of its own.
        const char *text = CPLGetLastErrorMsg();
        // The message is copied before GDALClose below, which could replace it.
        MitabErrorText() = gdal ? std::string("the table holds no layer")
                           : text && *text
                               ? std::string(text)
                               : std::string("it is not a MapInfo table the reader recognises; its "
                                             ".tab, .map or .dat file may be damaged");
        if (gdal)
            GDALClose(gdal);
        return nullptr;
    }
    auto *dataset = new MitabDataset;
    dataset->gdal = gdal;
    // The layer belongs to the GDAL dataset and goes with it; it is never freed separately.
    dataset->layer = GDALDatasetGetLayer(gdal, 0);
    return dataset;
}

namespace {

// Null for a missing dataset or an index out of range, which the field getters turn into an empty
// name or 0.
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
    // The codes are those FieldType::TypeCode holds when a table is written, 1 (Char) standing for
    // whatever has no case here. 0 is no type code and means there is no such field.
    switch (OGR_Fld_GetType(fd)) {
    case OFTInteger:
        switch (OGR_Fld_GetSubType(fd)) {
        case OFSTInt16: return 3;
        case OFSTBoolean: return 7;
        default: return 2;
        }
    case OFTInteger64: return 2;
    // A real with a declared width is a decimal: width 10 gives 4, width 0 gives 5, the float.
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

// Pass -1 to start from the first feature; -1 comes back at the end. Other values of previous do
// not position anything: the layer's own cursor moves on by one.
int64_t mitab_c_next_feature_id(MitabDataset *dataset, int64_t previous)
{
    if (!dataset || !dataset->layer || dataset->writing)
        return -1;
    // The caller stepped on without reading this one, so it is still owned here and would leak.
    if (dataset->pending) {
        OGR_F_Destroy(dataset->pending);
        dataset->pending = nullptr;
    }
    QuietErrors quiet;
    if (previous == -1)
        OGR_L_ResetReading(dataset->layer);
    dataset->pending = OGR_L_GetNextFeature(dataset->layer);
    // A null feature means either the end or a read error, and -1 is returned for both. The first
    // error is kept in the dataset, so that mitab_c_close returns false for a table read only in
    // part.
    if (quiet.Failed() && !dataset->failed) {
        dataset->failed = true;
        dataset->error = QuietErrors::Message();
        MitabErrorText() = dataset->error;
    }
    return dataset->pending ? static_cast<int64_t>(OGR_F_GetFID(dataset->pending)) : -1;
}

MitabFeature *mitab_c_read_feature(MitabDataset *dataset, int64_t id)
{
    if (!dataset || !dataset->layer || dataset->writing)
        return nullptr;
    OGRFeatureH ogr = nullptr;
    // The usual path: the feature fetched by mitab_c_next_feature_id changes owner instead of
    // being read twice. Clearing pending keeps the next step or the close from destroying it under
    // the caller.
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
    // The parts point into the geometry owned by ogr, so they are valid only as long as it is. The
    // class comes last because it depends on the parsed style.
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
    // The count is 0 for a null feature or a bad part, so this one test covers them too. The 0
    // returned looks like a real coordinate; callers that must know the difference check the count
    // first.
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

void mitab_c_get_vertices(MitabFeature *feature, int part, std::vector<double> &x, std::vector<double> &y)
{
    const int count = mitab_c_get_vertex_count(feature, part);
    x.resize(static_cast<size_t>(count));
    y.resize(static_cast<size_t>(count));
    mitab_c_get_vertices(feature, part, x.data(), y.data(), sizeof(double));
}

// The stride is the distance in bytes from one value to the next: 8 for separate arrays of
// doubles, 16 for x and y interleaved with y starting one double after x. The caller's arrays must
// have room for mitab_c_get_vertex_count values.
void mitab_c_get_vertices(MitabFeature *feature, int part, double *x, double *y, int stride)
{
    if (mitab_c_get_vertex_count(feature, part) > 0)
        OGR_G_GetPoints(feature->parts[static_cast<size_t>(part)], x, stride, y, stride, nullptr, 0);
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
    // Unset and null fields read as an empty text, the same as a field holding one.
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
    // GDAL gives the clause without its keyword: "Earth Projection 1, 104" becomes "CoordSys Earth
    // Projection 1, 104".
    if (OSRExportToMICoordSys(srs, &text) == OGRERR_NONE && text && *text)
        clause = std::string("CoordSys ") + text;
    // GDAL allocated the text, so its own free is needed, after a failed export as well; null is
    // accepted.
    CPLFree(text);
    return clause;
}

// ---- Closing ----

namespace {

// The target's companions take the letter case of its extension.
bool UpperCase(const fs::path &target)
{
    const std::string ext = target.extension().string();
    // ".TAB" counts as upper case, ".tab" and ".Tab" do not. The last test rules out an extension
    // without letters, such as ".1", which equals both of its forms.
    return !ext.empty() && ext == WithCase(ext, true) && ext != WithCase(ext, false);
}

} // namespace

// Needs dataset.target set. For "out/Roads.TAB" the main file is "out/Roads.TAB" and the temporary
// base is the set's folder with "/Roads", to which each companion's extension is added.
bool StartFileSet(MitabDataset &dataset)
{
    const fs::path target(dataset.target);
    const std::string main =
        (target.parent_path() / target.stem()).string() + WithCase(".tab", UpperCase(target));
    std::string folder;
    dataset.files =
        OpenFileSet(main, std::vector<std::string>(std::begin(MitabCompanions), std::end(MitabCompanions)),
                    folder, dataset.error);
    if (!dataset.files)
        return false;
    dataset.temporaryBase = folder + '/' + target.stem().string();
    return true;
}

void EndFileSet(MitabDataset &dataset)
{
    DiscardFileSet(dataset.files);
    // Cleared so that the set cannot be discarded twice.
    dataset.files = nullptr;
}

namespace {

// The written files replace the target's whole, none of an older table left beside them
// (core/replacingfileset.h).
bool PutInPlace(MitabDataset &dataset)
{
    const bool upper = UpperCase(dataset.target);
    for (const char *ext : MitabCompanions) {
        const std::string from = dataset.temporaryBase + ext,
                          to = dataset.temporaryBase + WithCase(ext, upper);
        std::error_code ec;
        // Not every table has every companion, so a file that does not exist is passed over; with
        // a lower-case target the names are normally equal and nothing is renamed.
        if (from != to && fs::exists(from, ec))
            fs::rename(from, to, ec);
        if (ec) {
            dataset.error = "cannot rename " + from + ": " + ec.message();
            return false;
        }
    }
    ReplacingFileSet *files = dataset.files;
    // Cleared before the commit, which takes the set over, so the EndFileSet that follows has
    // nothing to discard. When a rename fails above, the set is still there and EndFileSet drops
    // it.
    dataset.files = nullptr;
    return CommitFileSet(files, dataset.error);
}

} // namespace

bool mitab_c_close(MitabDataset *dataset)
{
    return mitab_c_close_with(dataset, {});
}

// Frees the dataset whatever the result, so callers must give up their pointer first. The order
// matters: GDAL finishes its files, their writes are checked, fill adds to them, and only then do
// they replace the target. The first failure stops the later steps and its reason is the one
// reported.
bool mitab_c_close_with(MitabDataset *dataset, const std::function<std::string(const std::string &)> &fill)
{
    if (!dataset)
        return false;
    // Must come before GDALClose, while the layer can still be given a field.
    if (dataset->writing)
        EnsureField(dataset);
    bool ok = !dataset->failed;
    {
        QuietErrors quiet;
        // Destroyed before the dataset, since a feature refers to the layer's definition.
        if (dataset->pending)
            OGR_F_Destroy(dataset->pending);
        if (dataset->gdal)
            GDALClose(dataset->gdal);
        // Closing writes out what GDAL still holds, so a full disk may show up only here. An
        // earlier error keeps its place as the reason.
        if (quiet.Failed() && ok) {
            ok = false;
            dataset->error = QuietErrors::Message();
        }
    }
    if (std::string reason;
        dataset->writing && BlockCachedWritesFailed(dataset->temporaryBase, reason) && ok) {
        ok = false;
        dataset->error = reason;
    }
    if (dataset->writing && ok && fill) {
        // GDAL has let go of the files by now, so fill may open and change them. It gets their
        // path without extension and returns an empty text for success.
        if (std::string reason = fill(dataset->temporaryBase); !reason.empty()) {
            ok = false;
            dataset->error = reason;
        }
    }
    if (dataset->writing) {
        ok = ok && PutInPlace(*dataset);
        // Runs after success and failure alike, so no temporary set outlives the dataset.
        EndFileSet(*dataset);
    }
    // Copied out before the delete, as the reason is stored in the dataset.
    if (!ok)
        MitabErrorText() = dataset->error;
    delete dataset;
    return ok;
}

void mitab_c_abandon(MitabDataset *dataset)
{
    if (!dataset)
        return;
    // Marking the dataset failed makes the close skip the commit and discard the temporary files,
    // which leaves an older table at the target untouched.
    dataset->failed = true;
    // The close overwrites the thread's text with the dataset's error, which may be empty here;
    // the reason that led to abandoning is put back afterwards.
    const std::string kept = MitabErrorText();
    mitab_c_close(dataset);
    MitabErrorText() = kept;
}
