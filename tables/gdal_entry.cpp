/*
 * Module side of the GDAL layer: the exported entry keeps the program's function table and hands
 * back a table of the module's own functions. The path and file set helpers do no work themselves
 * but call back into the program through the kept pointer. The entry must therefore run before any
 * of them.
 */
#include "core/myutils_files.h"
#include "tables/gdallayer.h"
#include "tables/mitablayer_internal.h"

namespace {

// Null until KorvelGdalLayer sets it. Just the address is kept, so the table it points to must
// live as long as the module is used.
const GdalLayerHost *Host = nullptr;

} // namespace

// The module is no copy of the program's libraries: what it needs of them it asks the program for.
std::optional<std::string> ResolvePathCase(const std::string &path)
{
    return Host->resolvePathCase(path);
}

ReplacingFileSet *OpenFileSet(const std::string &main, const std::vector<std::string> &extensions,
                              std::string &folder, std::string &error)
{
    return Host->openFileSet(main, extensions, folder, error);
}

bool CommitFileSet(ReplacingFileSet *set, std::string &error)
{
    return Host->commitFileSet(set, error);
}

void DiscardFileSet(ReplacingFileSet *set)
{
    // A null set is dropped here and never reaches the program.
    if (set)
        Host->discardFileSet(set);
}

extern "C" __attribute__((visibility("default"))) const GdalLayerCalls *
KorvelGdalLayer(const GdalLayerHost *host)
{
    Host = host;
    using GetVertices = void (*)(MitabFeature *, int, std::vector<double> &, std::vector<double> &);
    using GetVerticesInto = void (*)(MitabFeature *, int, double *, double *, int);
    // Entries match the members of GdalLayerCalls by position alone. Two neighbours of one
    // signature, such as field width and precision, could be swapped and still compile, so keep
    // both lists in the same order. The two casts pick the overloads of mitab_c_get_vertices.
    static const GdalLayerCalls calls{
        &RegisterGdalDrivers,
        &ReadPictureThroughGdal,
        &PictureSizeThroughGdal,
        &mitab_c_open,
        &mitab_c_get_field_count,
        &mitab_c_get_field_name,
        &mitab_c_get_field_type,
        &mitab_c_get_field_width,
        &mitab_c_get_field_precision,
        &mitab_c_get_feature_count,
        &mitab_c_next_feature_id,
        &mitab_c_read_feature,
        &mitab_c_get_type,
        &mitab_c_get_parts,
        &mitab_c_get_vertex_count,
        &mitab_c_get_vertex_x,
        &mitab_c_get_vertex_y,
        static_cast<GetVertices>(&mitab_c_get_vertices),
        static_cast<GetVerticesInto>(&mitab_c_get_vertices),
        &mitab_c_get_pen_width,
        &mitab_c_get_pen_color,
        &mitab_c_get_pen_pattern,
        &mitab_c_get_brush_bgcolor,
        &mitab_c_get_symbol_color,
        &mitab_c_get_field_as_string,
        &mitab_c_get_extended_mif_coordsys,
        &mitab_c_close,
        &mitab_c_close_with,
        &mitab_c_abandon,
        &mitab_c_create,
        &mitab_c_add_field,
        &mitab_c_create_feature,
        &mitab_c_set_font,
        &mitab_c_set_symbol,
        &mitab_c_set_pen,
        &mitab_c_set_field,
        &mitab_c_set_arc,
        &mitab_c_set_points,
        &mitab_c_write_feature,
        &mitab_c_destroy_feature,
        &MitabLastError,
    };
    return &calls;
}
