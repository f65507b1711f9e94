/*
 * Program side of the GDAL layer: it finds the module, loads it at the first call that needs it
 * and forwards the public functions through the table the module returns. The load happens once,
 * and its outcome, table or error text, is shared by all the forwarding functions. In the other
 * direction the module receives a table of the program's path and file set functions. Strings,
 * vectors and images cross as C++ objects, so both sides must be built with compatible libraries.
 */
#include "core/myutils_files.h"
#include "core/replacingfileset.h"
#include "tables/gdallayer.h"

#include <dlfcn.h>

#include <filesystem>
#include <memory>

namespace {

constexpr const char *ModuleName = "libkorvel_gdal.so";

// Either calls is set and error is empty, or calls is null and error holds the reason.
struct LoadedLayer {
    const GdalLayerCalls *calls = nullptr;
    std::string error; // why it could not be loaded
};

// Beside the program first (where a program is installed), then where the build made it (the tests and
// benchmarks lie in folders below it).
std::vector<std::string> ModulePlaces()
{
    std::vector<std::string> places;
    std::error_code ec;
    // The link names the running executable whatever the working directory is: for
    // /opt/app/bin/viewer the module is looked for in /opt/app/bin. If the link cannot be read,
    // this place is left out and nothing is thrown.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
        places.push_back((program.parent_path() / ModuleName).string());
#ifdef KORVEL_GDAL_MODULE
    places.emplace_back(KORVEL_GDAL_MODULE);
#endif
    return places;
}

ReplacingFileSet *OpenFileSet(const std::string &main, const std::vector<std::string> &extensions,
                              std::string &folder, std::string &error)
{
    // The set is owned here until Open succeeds, so a failure deletes it and returns null with the
    // reason in error. After release the module holds it and must end it by exactly one commit or
    // discard.
    auto set = std::make_unique<ReplacingFileSet>(main, extensions);
    if (!set->Open(error))
        return nullptr;
    folder = set->Folder();
    return set.release();
}

bool CommitFileSet(ReplacingFileSet *set, std::string &error)
{
    // Taking ownership first deletes the set after Commit whether that succeeded or not, so the
    // module must not use the pointer again or discard it after a failed commit.
    const std::unique_ptr<ReplacingFileSet> ended(set);
    return set->Commit(error);
}

void DiscardFileSet(ReplacingFileSet *set)
{
    delete set;
}

const LoadedLayer &Layer()
{
    // A local static is initialised once, even when several threads arrive together. A failure is
    // kept as well: a module put in place later is not noticed until the program restarts.
    static const LoadedLayer layer = [] {
        // Static because the module stores this address and calls through it long after the entry
        // has returned.
        static const GdalLayerHost host{&ResolvePathCase, &OpenFileSet, &CommitFileSet, &DiscardFileSet};
        LoadedLayer loaded;
        // The first place where the file exists decides. If that module does not load or has no
        // entry, the search ends with its error, so a broken module beside the program is reported
        // and not passed over for the build's one.
        for (const std::string &place : ModulePlaces()) {
            if (!std::filesystem::exists(place))
                continue;
            // Never unloaded: GDAL keeps its drivers and caches until the process ends.
            void *module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
            // RTLD_NOW resolves the module's functions at loading, so an unresolved one shows up
            // here with a reason and not in the middle of a later call. RTLD_LOCAL keeps the
            // module's symbols out of the lookup for libraries loaded afterwards.
            if (!module) {
                // dlerror may return null, which must not be appended to a string.
                const char *why = dlerror();
                loaded.error =
                    std::string("the GDAL layer ") + place + " could not be loaded: " + (why ? why : "");
                return loaded;
            }
            using Entry = const GdalLayerCalls *(*)(const GdalLayerHost *);
            const auto entry = reinterpret_cast<Entry>(dlsym(module, KORVEL_GDAL_ENTRY));
            if (!entry) {
                loaded.error = std::string("the GDAL layer ") + place + " has no entry " + KORVEL_GDAL_ENTRY;
                return loaded;
            }
            // The returned table lies inside the module and stays valid because the module is
            // never unloaded.
            loaded.calls = entry(&host);
            return loaded;
        }
        // Reached only when none of the places holds the file.
        loaded.error = std::string("the GDAL layer ") + ModuleName + " is missing beside the program";
        return loaded;
    }();
    return layer;
}

// The first call loads the module; later ones just return the stored pointer, null if loading
// failed.
const GdalLayerCalls *Calls()
{
    return Layer().calls;
}

} // namespace

// Calls that take a dataset or a feature can only come after an open or create loaded the layer; they
// answer like an empty handle should the layer be missing all the same.
#define KORVEL_FORWARD(member, fallback, ...)                                                                \
    if (const GdalLayerCalls *calls = Calls())                                                               \
        return calls->member(__VA_ARGS__);                                                                   \
    return fallback

// The macro also serves functions without a result: C++ lets a void function return a void
// expression, so void() is a fallback that does nothing.
void RegisterGdalDrivers()
{
    KORVEL_FORWARD(registerGdalDrivers, void());
}

QImage ReadPictureThroughGdal(const std::string &fileName, std::string &error)
{
    // Written out without the macro because a missing layer must also fill error, not just return
    // a null image.
    if (!Calls()) {
        error = Layer().error;
        return {};
    }
    return Calls()->readPicture(fileName, error);
}

QSize PictureSizeThroughGdal(const std::string &fileName)
{
    KORVEL_FORWARD(pictureSize, QSize(), fileName);
}

MitabDataset *mitab_c_open(const std::string &fileName)
{
    KORVEL_FORWARD(open, nullptr, fileName);
}

int mitab_c_get_field_count(MitabDataset *dataset)
{
    KORVEL_FORWARD(getFieldCount, 0, dataset);
}

std::string mitab_c_get_field_name(MitabDataset *dataset, int field)
{
    KORVEL_FORWARD(getFieldName, std::string(), dataset, field);
}

int mitab_c_get_field_type(MitabDataset *dataset, int field)
{
    KORVEL_FORWARD(getFieldType, 0, dataset, field);
}

int mitab_c_get_field_width(MitabDataset *dataset, int field)
{
    KORVEL_FORWARD(getFieldWidth, 0, dataset, field);
}

int mitab_c_get_field_precision(MitabDataset *dataset, int field)
{
    KORVEL_FORWARD(getFieldPrecision, 0, dataset, field);
}

int64_t mitab_c_get_feature_count(MitabDataset *dataset)
{
    KORVEL_FORWARD(getFeatureCount, 0, dataset);
}

int64_t mitab_c_next_feature_id(MitabDataset *dataset, int64_t previous)
{
    // The fallback is -1 and not 0, the value GDAL itself uses for no feature id.
    KORVEL_FORWARD(nextFeatureId, -1, dataset, previous);
}

MitabFeature *mitab_c_read_feature(MitabDataset *dataset, int64_t id)
{
    KORVEL_FORWARD(readFeature, nullptr, dataset, id);
}

int mitab_c_get_type(MitabFeature *feature)
{
    KORVEL_FORWARD(getType, MitabClass::None, feature);
}

int mitab_c_get_parts(MitabFeature *feature)
{
    KORVEL_FORWARD(getParts, 0, feature);
}

int mitab_c_get_vertex_count(MitabFeature *feature, int part)
{
    KORVEL_FORWARD(getVertexCount, 0, feature, part);
}

double mitab_c_get_vertex_x(MitabFeature *feature, int part, int vertex)
{
    KORVEL_FORWARD(getVertexX, 0.0, feature, part, vertex);
}

double mitab_c_get_vertex_y(MitabFeature *feature, int part, int vertex)
{
    KORVEL_FORWARD(getVertexY, 0.0, feature, part, vertex);
}

void mitab_c_get_vertices(MitabFeature *feature, int part, std::vector<double> &x, std::vector<double> &y)
{
    // Without the layer the vectors keep whatever the caller had in them; they are not cleared.
    KORVEL_FORWARD(getVertices, void(), feature, part, x, y);
}

void mitab_c_get_vertices(MitabFeature *feature, int part, double *x, double *y, int stride)
{
    // Members of a struct of function pointers cannot be overloaded, so this form has a member
    // name of its own.
    KORVEL_FORWARD(getVerticesInto, void(), feature, part, x, y, stride);
}

int mitab_c_get_pen_width(MitabFeature *feature)
{
    KORVEL_FORWARD(getPenWidth, 0, feature);
}

int mitab_c_get_pen_color(MitabFeature *feature)
{
    KORVEL_FORWARD(getPenColor, 0, feature);
}

int mitab_c_get_pen_pattern(MitabFeature *feature)
{
    KORVEL_FORWARD(getPenPattern, 0, feature);
}

int mitab_c_get_brush_bgcolor(MitabFeature *feature)
{
    KORVEL_FORWARD(getBrushBgcolor, 0, feature);
}

int mitab_c_get_symbol_color(MitabFeature *feature)
{
    KORVEL_FORWARD(getSymbolColor, 0, feature);
}

std::string mitab_c_get_field_as_string(MitabFeature *feature, int field)
{
    KORVEL_FORWARD(getFieldAsString, std::string(), feature, field);
}

std::string mitab_c_get_extended_mif_coordsys(MitabDataset *dataset)
{
    KORVEL_FORWARD(getExtendedMifCoordsys, std::string(), dataset);
}

bool mitab_c_close(MitabDataset *dataset)
{
    KORVEL_FORWARD(close, false, dataset);
}

bool mitab_c_close_with(MitabDataset *dataset, const std::function<std::string(const std::string &)> &fill)
{
    KORVEL_FORWARD(closeWith, false, dataset, fill);
}

void mitab_c_abandon(MitabDataset *dataset)
{
    KORVEL_FORWARD(abandon, void(), dataset);
}

MitabDataset *mitab_c_create(const std::string &fileName, const std::string &kind,
                             const std::string &coordSys, double maxY, double minY, double maxX, double minX)
{
    // The bounds go maximum before minimum and Y before X. All four are doubles, so a changed
    // order would still compile.
    KORVEL_FORWARD(create, nullptr, fileName, kind, coordSys, maxY, minY, maxX, minX);
}

bool mitab_c_add_field(MitabDataset *dataset, const std::string &name, int type, int width, int precision,
                       int indexed, int unique)
{
    KORVEL_FORWARD(addField, false, dataset, name, type, width, precision, indexed, unique);
}

MitabFeature *mitab_c_create_feature(MitabDataset *dataset, int featureClass)
{
    KORVEL_FORWARD(createFeature, nullptr, dataset, featureClass);
}

void mitab_c_set_font(MitabFeature *feature, const std::string &fontName)
{
    KORVEL_FORWARD(setFont, void(), feature, fontName);
}

void mitab_c_set_symbol(MitabFeature *feature, int symbol, int size, int colour)
{
    KORVEL_FORWARD(setSymbol, void(), feature, symbol, size, colour);
}

void mitab_c_set_pen(MitabFeature *feature, int width, int pattern, int colour)
{
    KORVEL_FORWARD(setPen, void(), feature, width, pattern, colour);
}

void mitab_c_set_field(MitabFeature *feature, int field, const std::string &text)
{
    KORVEL_FORWARD(setField, void(), feature, field, text);
}

void mitab_c_set_arc(MitabFeature *feature, double centreX, double centreY, double radiusX, double radiusY,
                     double startAngle, double endAngle)
{
    KORVEL_FORWARD(setArc, void(), feature, centreX, centreY, radiusX, radiusY, startAngle, endAngle);
}

void mitab_c_set_points(MitabFeature *feature, int part, int count, const double *x, const double *y)
{
    KORVEL_FORWARD(setPoints, void(), feature, part, count, x, y);
}

bool mitab_c_write_feature(MitabDataset *dataset, MitabFeature *feature)
{
    KORVEL_FORWARD(writeFeature, false, dataset, feature);
}

void mitab_c_destroy_feature(MitabFeature *feature)
{
    KORVEL_FORWARD(destroyFeature, void(), feature);
}

std::string MitabLastError()
{
    // The fallback is evaluated only when the layer is missing. After an open that failed for that
    // reason, the caller thus gets the loading error; otherwise the module's own last error is
    // returned.
    KORVEL_FORWARD(lastError, Layer().error);
}
