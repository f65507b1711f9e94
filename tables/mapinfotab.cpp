#include "tables/mapinfotab.h"

#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "platform/interaction.h"
#include "tables/commatext.h"
#include "tables/mitablayer.h"
#include "tables/textcase.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>

namespace {

// The class library's float-to-text form: general, 15 significant digits. Coordinates nearly always
// take the short path.
void AppendNumber(std::string &out, double value)
{
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-4 && magnitude < 1e15) {
        char buffer[32];
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
        out.append(buffer, result.ptr);
    } else {
        out += FloatToStr(value);
    }
}

void AppendInt(std::string &out, int64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// A value may hold line breaks (a MIF text over several lines); in its row it must stay on one line.
std::string OnOneLine(std::string text)
{
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
}

} // namespace

TabGrid::TabGrid() = default;

TabGrid::TabGrid(const std::string &fileName, bool oneRowPerVertex, bool firstLinesOnly, bool tabDelimited,
                 bool asText, bool repairReferences, bool doNotLoad)
{
    OneRowPerVertex = oneRowPerVertex;
    RepairReferences = repairReferences;
    FirstLinesOnly = firstLinesOnly;
    TabDelimited = tabDelimited;
    CoordSysCaption = true;
    ClearCanvas = true;
    if (!doNotLoad)
        LoadTab(fileName, asText);
}

TabGrid::~TabGrid() = default;

MITAB::MITAB()
{
    CoordSys = "CoordSys Earth Projection 1, 104";
    OneRowPerVertex = false;
    CoordSysCaption = false;
    ClearCanvas = false;
}

void TabGrid::ClearPolygons()
{
    ClearRows();
    Features.clear();
    FeatureInfos.clear();
    Parts.clear();
}

void TabGrid::ResetLayer()
{
    Loaded = Vector = FeaturesInMemory = GridRaster = Labels = false;
    IsDefinitionFile = HasDefinitions = false;
    MarkerShown = true;
    LabelMenu.clear();
    // A layer may be loaded again: nothing of the last load may stay behind.
    Fields.clear();
    WorldExtents.clear();
    CoordSys.clear();
    RasterImage = AFile();
    ClearPolygons();
    HeaderRow = 0;
    FirstDataRow = 1;
}

void TabGrid::LoadTab(const std::string &fileName, bool asText)
{
    ResetLayer();
    FileName = fileName;
    File.Set(fileName, "");
    SplitPath(fileName, Folder, NameExt, Name, Ext);
    XColumn = YColumn = -1;
    if (asText) {
        LoadFile(fileName);
        return;
    }
    const bool tab = SameText(Ext, ".tab"), mif = SameText(Ext, ".mif");
    if (!tab && !mif) {
        if (SameText(Ext, ".con")) {
            if (!LoadConFile(fileName) && !conSignatureFound_)
                LoadFile(fileName);
        } else if (SameText(Ext, ".ipd")) {
            LoadIpdFile(fileName);
        } else {
            LoadFile(fileName);
        }
        XColumn = YColumn = -1;
        return;
    }
    Loaded = true;
    Lines.Clear();
    if (!AnsiFileExists(fileName))
        return;
    MitabDataset *dataset = mitab_c_open(fileName);
    if (dataset && tab && !ResolvePathCase(Folder + Name + ".map")) {
        // GDAL reads such a table as one without shapes; as a map layer it would be empty.
        mitab_c_close(dataset);
        Loaded = false;
        ShowError("The MapInfo table " + fileName + " cannot be read: its map file " + Name +
                      ".map is missing",
                  "File Error");
        return;
    }
    if (!dataset) {
        const std::string reason = MitabLastError();
        LoadFile(fileName);
        XColumn = YColumn = -1;
        CheckRasterReference(reason);
        return;
    }
    ReadVectorTable(dataset);
}

void TabGrid::ReadVectorTable(MitabDataset *dataset)
{
    Vector = true;
    const int fieldCount = mitab_c_get_field_count(dataset);
    std::string header;
    for (int i = 0; i < fieldCount; ++i) {
        const std::string name = mitab_c_get_field_name(dataset, i);
        LabelMenu.push_back({name, i, i == 0});
        header += name + ",";
        FieldType field;
        field.TypeCode = mitab_c_get_field_type(dataset, i);
        field.Width = mitab_c_get_field_width(dataset, i);
        field.Precision = mitab_c_get_field_precision(dataset, i);
        field.SetName(name);
        Fields.push_back(field);
    }
    LabelMenu.push_back({"MI_ItemIndex", fieldCount, false});
    Labels = true;
    header += "MI_ID,MI_X,MI_Y,MI_part,MI_vert,MI_PenWidth,MI_PenColour,MI_PenPattern";
    XColumn = fieldCount + 1;
    YColumn = fieldCount + 2;
    CoordSys = mitab_c_get_extended_mif_coordsys(dataset);

    // The rows are written as the comma text of one block, which the table then splits in place: a
    // million vertices cost their text and an offset each.
    std::string text = header + "\r\n";
    MinMax &worldX = WorldExtents[0];
    MinMax &worldY = WorldExtents[1];
    std::string prefix, suffix;
    bool ok = true;
    try {
        for (int64_t id = mitab_c_next_feature_id(dataset, -1); id != -1;
             id = mitab_c_next_feature_id(dataset, id)) {
            MitabFeaturePtr feature(mitab_c_read_feature(dataset, id));
            if (!feature)
                continue;
            auto polygon = std::make_unique<POLYGON>();
            const int penWidth = mitab_c_get_pen_width(feature.get());
            const int penColour = mitab_c_get_pen_color(feature.get());
            const int penPattern = mitab_c_get_pen_pattern(feature.get());
            polygon->penWidth = penWidth;
            polygon->penColour = static_cast<int32_t>(SwapRedBlue(static_cast<TColor>(penColour)));
            polygon->penPattern = penPattern;
            prefix.clear();
            polygon->texts.reserve(static_cast<size_t>(fieldCount));
            for (int i = 0; i < fieldCount; ++i) {
                polygon->texts.push_back(mitab_c_get_field_as_string(feature.get(), i));
                prefix += QuoteCommaText(OnOneLine(polygon->texts.back()));
                prefix += ',';
            }
            AppendInt(prefix, id);
            prefix += ',';
            suffix.assign(1, ',');
            AppendInt(suffix, penWidth);
            suffix += ',';
            AppendInt(suffix, penColour);
            suffix += ',';
            AppendInt(suffix, penPattern);
            suffix += "\r\n";

            const int type = mitab_c_get_type(feature.get());
            FeatureInfo info;
            info.Id = id;
            info.FeatureClass = type;
            info.BrushColour = SwapRedBlue(static_cast<TColor>(mitab_c_get_brush_bgcolor(feature.get())));
            info.SymbolColour = SwapRedBlue(static_cast<TColor>(mitab_c_get_symbol_color(feature.get())));
            info.FirstPart = static_cast<uint32_t>(Parts.size());
            const int parts = mitab_c_get_parts(feature.get());
            for (int part = 0; part < parts; ++part) {
                const int count = mitab_c_get_vertex_count(feature.get(), part);
                Parts.push_back(
                    {static_cast<uint32_t>(polygon->points.size()), static_cast<uint32_t>(count)});
                polygon->points.reserve(polygon->points.size() + static_cast<size_t>(count) + 1);
                for (int v = 0; v < count; ++v) {
                    const double x = mitab_c_get_vertex_x(feature.get(), part, v);
                    const double y = mitab_c_get_vertex_y(feature.get(), part, v);
                    worldX.Add(static_cast<float>(x));
                    worldY.Add(static_cast<float>(y));
                    polygon->AddPoint(x, y);
                    if (!OneRowPerVertex && v > 0)
                        continue;
                    text += prefix;
                    AppendNumber(text, x);
                    text += ',';
                    AppendNumber(text, y);
                    text += ',';
                    AppendInt(text, part);
                    text += ',';
                    AppendInt(text, v);
                    text += suffix;
                }
                // A region is kept closed, so that point tests and outlines need no special case.
                if (type == MitabClass::Region && !polygon->IsClosed()) {
                    const FPoint first = polygon->points.front();
                    polygon->AddPoint(first.x, first.y);
                }
            }
            info.PartCount = static_cast<uint32_t>(parts);
            FeatureInfos.push_back(info);
            Features.push_back(std::move(polygon));
        }
    } catch (const std::bad_alloc &) {
        ok = false;
        text.clear();
        text.shrink_to_fit();
    }
    const std::string reason = ok ? std::string() : std::string("not enough memory");
    const bool closed = mitab_c_close(dataset);
    if (!ok || !closed) {
        // A table read in part would show and write as if it were whole.
        ShowError("The MapInfo table " + FileName + " could not be read: " + (ok ? MitabLastError() : reason),
                  "File Error");
        ResetLayer();
        Lines.Clear();
        return;
    }
    if (text.capacity() > text.size() + text.size() / 4)
        text.shrink_to_fit();
    Lines.AssignText(std::move(text));
    const bool tabs = TabDelimited, commas = CommaDelimited, custom = CustomDelimited;
    TabDelimited = CommaDelimited = CustomDelimited = false;
    ParseTable();
    TabDelimited = tabs;
    CommaDelimited = commas;
    CustomDelimited = custom;
}
