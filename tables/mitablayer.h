#pragma once
// The MapInfo calls the map layers make, on GDAL/OGR's "MapInfo File" driver. Datasets and features
// are opaque handles; texts are 8-bit and copied out at once. Field and part indexes count from 0.
//
// What GDAL has no native form for, and what stands in for it (the one place this is written down):
// - Field types: Smallint (3) is written as Integer and reads back as 2; Logical (7) is written as
//   Char (1) holding "T" or "F" and reads back as 1. GDAL keeps Decimal widths within 1..20 and
//   decimals within 0..16 with room for two digits before the point; Char widths within 1..254; a
//   Float field has no width. Time and DateTime fields make GDAL write a newer table version.
// - Feature classes: a rectangle (8) is written as a closed five-point region and an ellipse (9) or an
//   arc (6) as a polygon or polyline of short steps; all read back as region (7) or polyline (5). A
//   symbol has no meaning on these, so their outline takes the symbol's colour instead.
// - A table needs a field: one written without any gets the Integer field "FID", as GDAL names it.
// - The CoordSys clause read back has no Bounds part (GDAL does not hand it out).
// - Table bounds: GDAL stores coordinates as integers scaled to the bounds given at creation; bounds
//   that hold no area (an empty table) leave GDAL's default bounds of the coordinate system.
// - Texts: a table is written in Windows-1252 and declares it ("!charset WindowsLatin1"). Names and
//   texts are handed to the writer as UTF-8; a character the code page lacks is dropped, so callers
//   map it to '?' first.
// A table is written into a hidden folder beside the target and its files are put in place of the
// target's as one set only when all of it was written without an error (core/replacingfileset.h): a
// failed or killed write leaves the old table or the new one, whole, with no file of the other beside
// it; a switch cut short by a kill is completed by the next write in the folder or the next open.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct MitabDataset;
struct MitabFeature;

// Registers every driver GDAL has, for the pictures read through it; the tables need none of this.
void RegisterGdalDrivers();

// The files of a native table, in the letter case GDAL writes them.
inline constexpr const char *MitabCompanions[] = {".tab", ".dat", ".map", ".id", ".ind"};

// MapInfo feature classes, as get_type answers and create_feature takes them.
namespace MitabClass {
inline constexpr int None = 0;
inline constexpr int Point = 1;
inline constexpr int FontPoint = 2;
inline constexpr int CustomPoint = 3;
inline constexpr int Text = 4;
inline constexpr int Polyline = 5;
inline constexpr int Arc = 6;
inline constexpr int Region = 7;
inline constexpr int Rectangle = 8;
inline constexpr int Ellipse = 9;
inline constexpr int MultiPoint = 10;
inline constexpr int Collection = 11;
} // namespace MitabClass

// ---- Reading ----
// Null when the file is no vector MapInfo table (a raster registration, a broken or missing table);
// MitabLastError() then says why.
MitabDataset *mitab_c_open(const std::string &fileName);
int mitab_c_get_field_count(MitabDataset *dataset);
std::string mitab_c_get_field_name(MitabDataset *dataset, int field);
// 1 Char, 2 Integer, 3 Smallint, 4 Decimal, 5 Float, 6 Date, 7 Logical, 8 Time, 9 DateTime.
int mitab_c_get_field_type(MitabDataset *dataset, int field);
int mitab_c_get_field_width(MitabDataset *dataset, int field);
int mitab_c_get_field_precision(MitabDataset *dataset, int field);
int64_t mitab_c_get_feature_count(MitabDataset *dataset);
// -1 starts the walk and ends it.
int64_t mitab_c_next_feature_id(MitabDataset *dataset, int64_t previous);
// The caller destroys the feature with mitab_c_destroy_feature.
MitabFeature *mitab_c_read_feature(MitabDataset *dataset, int64_t id);
int mitab_c_get_type(MitabFeature *feature);
int mitab_c_get_parts(MitabFeature *feature);
int mitab_c_get_vertex_count(MitabFeature *feature, int part);
double mitab_c_get_vertex_x(MitabFeature *feature, int part, int vertex);
double mitab_c_get_vertex_y(MitabFeature *feature, int part, int vertex);
// Every vertex of a part at once (what the two calls above give one by one), for tables of millions of
// vertices; empty for a part that does not exist.
void mitab_c_get_vertices(MitabFeature *feature, int part, std::vector<double> &x, std::vector<double> &y);
// The same into the caller's memory: vertex i's x at x + i * stride bytes, its y likewise (the fields of
// an array of points), room for mitab_c_get_vertex_count vertices.
void mitab_c_get_vertices(MitabFeature *feature, int part, double *x, double *y, int stride);
// Colours are 0xRRGGBB.
int mitab_c_get_pen_width(MitabFeature *feature);
int mitab_c_get_pen_color(MitabFeature *feature);
int mitab_c_get_pen_pattern(MitabFeature *feature);
int mitab_c_get_brush_bgcolor(MitabFeature *feature);
int mitab_c_get_symbol_color(MitabFeature *feature);
std::string mitab_c_get_field_as_string(MitabFeature *feature, int field);
// "CoordSys Earth Projection ..."; empty when the table has no coordinate system.
std::string mitab_c_get_extended_mif_coordsys(MitabDataset *dataset);
// Completes a written table and puts it in place. False when anything on the way failed (the target
// then stays as it was); MitabLastError() says why.
bool mitab_c_close(MitabDataset *dataset);
// The same, but the files GDAL wrote are first handed to fill (their path without the extension), which
// may write them anew; a reason from fill fails the close as a failed write would.
bool mitab_c_close_with(MitabDataset *dataset,
                        const std::function<std::string(const std::string &base)> &fill);
// Closes a table being written without putting anything in place: the target stays as it was.
void mitab_c_abandon(MitabDataset *dataset);

// ---- Writing ----
// Creates a table of that name ("tab" is the only kind written). Null on failure, also for a
// CoordSys clause that GDAL cannot read.
MitabDataset *mitab_c_create(const std::string &fileName, const std::string &kind,
                             const std::string &coordSys, double maxY, double minY, double maxX, double minX);
bool mitab_c_add_field(MitabDataset *dataset, const std::string &name, int type, int width, int precision,
                       int indexed, int unique);
MitabFeature *mitab_c_create_feature(MitabDataset *dataset, int featureClass);
void mitab_c_set_font(MitabFeature *feature, const std::string &fontName);
void mitab_c_set_symbol(MitabFeature *feature, int symbol, int size, int colour);
void mitab_c_set_pen(MitabFeature *feature, int width, int pattern, int colour);
void mitab_c_set_field(MitabFeature *feature, int field, const std::string &text);
// Angles in degrees, counter-clockwise from east; equal angles give the whole ellipse.
void mitab_c_set_arc(MitabFeature *feature, double centreX, double centreY, double radiusX, double radiusY,
                     double startAngle, double endAngle);
void mitab_c_set_points(MitabFeature *feature, int part, int count, const double *x, const double *y);
bool mitab_c_write_feature(MitabDataset *dataset, MitabFeature *feature);
void mitab_c_destroy_feature(MitabFeature *feature);

// Why the last open, create, write or close on this thread failed.
std::string MitabLastError();

// Owners that close or destroy at the end of a scope.
struct MitabCloser {
    void operator()(MitabDataset *dataset) const { mitab_c_close(dataset); }
};
struct MitabDestroyer {
    void operator()(MitabFeature *feature) const { mitab_c_destroy_feature(feature); }
};
using MitabDatasetPtr = std::unique_ptr<MitabDataset, MitabCloser>;
using MitabFeaturePtr = std::unique_ptr<MitabFeature, MitabDestroyer>;
