#include "tables/mapinfotab.h"

#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "core/temporaries.h"
#include "core/workers.h"
#include "platform/interaction.h"
#include "tables/commatext.h"
#include "tables/mitablayer.h"
#include "tables/textcase.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace {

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

// "%.15g" of a value from 1e-4 to 1e15, which prints without an exponent. The shortest text that reads
// back as the value is the same text whenever it has at most 15 significant digits, and it is several
// times quicker to make; a value that needs more digits is rounded to 15 the slow way.
char *FormatFifteenDigits(char *out, double value)
{
    const auto [end, error] = std::to_chars(out, out + 26, value, std::chars_format::fixed);
    if (error != std::errc())
        return std::to_chars(out, out + 26, value, std::chars_format::general, 15).ptr;
    int digits = 0;
    bool leading = true;
    for (const char *p = out; p < end; ++p) {
        if (*p < '0' || *p > '9')
            continue;
        leading = leading && *p == '0';
        digits += leading ? 0 : 1;
    }
    if (digits <= 15)
        return end;
    return std::to_chars(out, out + 26, value, std::chars_format::general, 15).ptr;
}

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
    // A survey file loaded before would have the next table's rows parsed as its own kind.
    IsLas = IsTem = false;
    MarkerShown = true;
    LabelMenu.clear();
    // A layer may be loaded again: nothing of the last load may stay behind.
    Fields.clear();
    WorldExtents.clear();
    CoordSys.clear();
    RasterImage = AFile();
    ControlPoints.clear();
    Registration.reset();
    RegistrationError.clear();
    RasterSize = QSize();
    picture_ = QImage();
    // Rows not made yet are dropped rather than made to be cleared.
    Lines.Clear();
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
    // A table whose writer was killed while its files were switched is missing until the switch is done.
    FinishInterruptedReplacement(fileName);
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

std::vector<std::string> TableFilesOf(const std::string &fileName)
{
    std::vector<std::string> files{fileName};
    std::string folder, nameExt, name, ext;
    SplitPath(fileName, folder, nameExt, name, ext);
    const auto add = [&](const char *companion) {
        if (const auto path = ResolvePathCase(folder + name + companion); path && AnsiFileExists(*path))
            if (*path != fileName)
                files.push_back(*path);
    };
    if (SameText(ext, ".tab")) {
        for (const char *companion : MitabCompanions)
            add(companion);
    } else if (SameText(ext, ".mif")) {
        add(".mid");
    } else if (SameText(ext, ".dat")) {
        for (const char *companion : DefinitionExtensions)
            add(companion);
    }
    return files;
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
        Fields.push_back(FieldType::Named(name, mitab_c_get_field_type(dataset, i),
                                          mitab_c_get_field_width(dataset, i),
                                          mitab_c_get_field_precision(dataset, i)));
    }
    LabelMenu.push_back({"MI_ItemIndex", fieldCount, false});
    Labels = true;
    header += "MI_ID,MI_X,MI_Y,MI_part,MI_vert,MI_PenWidth,MI_PenColour,MI_PenPattern";
    XColumn = fieldCount + 1;
    YColumn = fieldCount + 2;
    CoordSys = mitab_c_get_extended_mif_coordsys(dataset);

    bool ok = true;
    try {
        ReadFeatures(dataset, fieldCount);
    } catch (const std::bad_alloc &) {
        ok = false;
    }
    const bool closed = mitab_c_close(dataset);
    if (!ok || !closed) {
        // A table read in part would show and write as if it were whole.
        ShowError("The MapInfo table " + FileName +
                      " could not be read: " + (ok ? MitabLastError() : std::string("not enough memory")),
                  "File Error");
        ResetLayer();
        return;
    }
    // The rows (a line of text per vertex) are made when first shown or exported: drawing needs only
    // the features. Their counts are known now, as the table's readers expect them.
    HeaderRow = 0;
    FirstDataRow = 1;
    Null = -99999.99f;
    StatsReady = false;
    const bool perVertex = OneRowPerVertex;
    size_t rows = 0, widest = CountCells(header, CommaText);
    for (size_t f = 0; f < Features.size(); ++f) {
        const size_t count = RowsOfFeature(f, perVertex);
        rows += count;
        // Every text is one cell, quoted where needed, and eight cells follow.
        if (count > 0)
            widest = std::max(widest, Features[f]->texts.size() + 8);
    }
    RowCount = static_cast<int>(rows + 1);
    ColCount = static_cast<int>(widest);
    MakeRowsLater([this, header, perVertex] { return RowsText(header, perVertex); });
}

size_t TabGrid::RowsOfFeature(size_t f, bool perVertex) const
{
    size_t rows = 0;
    for (uint32_t k = 0; k < FeatureInfos[f].PartCount; ++k) {
        const uint32_t count = Parts[FeatureInfos[f].FirstPart + k].Count;
        rows += perVertex ? count : (count > 0 ? 1 : 0);
    }
    return rows;
}

void TabGrid::ReadFeatures(MitabDataset *dataset, int fieldCount)
{
    MinMax &worldX = WorldExtents[0];
    MinMax &worldY = WorldExtents[1];
    // A table of a million vertices fills thousands of fresh memory pages: large ones cost far less.
    const vertexmemory::Scope largePages;
    for (int64_t id = mitab_c_next_feature_id(dataset, -1); id != -1;
         id = mitab_c_next_feature_id(dataset, id)) {
        MitabFeaturePtr feature(mitab_c_read_feature(dataset, id));
        if (!feature)
            continue;
        auto polygon = std::make_unique<POLYGON>();
        polygon->penWidth = mitab_c_get_pen_width(feature.get());
        polygon->penColour =
            static_cast<int32_t>(SwapRedBlue(static_cast<TColor>(mitab_c_get_pen_color(feature.get()))));
        polygon->penPattern = mitab_c_get_pen_pattern(feature.get());
        polygon->texts.reserve(static_cast<size_t>(fieldCount));
        for (int i = 0; i < fieldCount; ++i)
            polygon->texts.push_back(mitab_c_get_field_as_string(feature.get(), i));

        const int type = mitab_c_get_type(feature.get());
        FeatureInfo info;
        info.Id = id;
        info.FeatureClass = type;
        info.BrushColour = SwapRedBlue(static_cast<TColor>(mitab_c_get_brush_bgcolor(feature.get())));
        info.SymbolColour = SwapRedBlue(static_cast<TColor>(mitab_c_get_symbol_color(feature.get())));
        info.FirstPart = static_cast<uint32_t>(Parts.size());
        const int parts = mitab_c_get_parts(feature.get());
        // Room for every part at once, and for a point that closes each ring: the arrays are cut from
        // blocks that reuse nothing until the whole block is free.
        size_t room = 0;
        for (int part = 0; part < parts; ++part)
            room += static_cast<size_t>(mitab_c_get_vertex_count(feature.get(), part)) + 1;
        polygon->points.reserve(room);
        for (int part = 0; part < parts; ++part) {
            const auto count = static_cast<size_t>(mitab_c_get_vertex_count(feature.get(), part));
            Parts.push_back({static_cast<uint32_t>(polygon->points.size()), static_cast<uint32_t>(count)});
            // Straight from the geometry into the feature's points.
            polygon->AddPoints(count, [&](FPoint *out) {
                mitab_c_get_vertices(feature.get(), part, &out->x, &out->y, sizeof(FPoint));
            });
            worldX.count += static_cast<int32_t>(count);
            worldY.count += static_cast<int32_t>(count);
            // A region is kept closed, so that point tests and outlines need no special case.
            if (type == MitabClass::Region && !polygon->IsClosed()) {
                const FPoint first = polygon->points.front();
                polygon->AddPoint(first.x, first.y);
            }
        }
        // The world range takes the vertices as read; a point that closes a ring repeats one of them.
        const MinMax &xs = polygon->extents[0], &ys = polygon->extents[1];
        worldX.min = std::min(worldX.min, xs.min);
        worldX.max = std::max(worldX.max, xs.max);
        worldY.min = std::min(worldY.min, ys.min);
        worldY.max = std::max(worldY.max, ys.max);
        info.PartCount = static_cast<uint32_t>(parts);
        FeatureInfos.push_back(info);
        Features.push_back(std::move(polygon));
    }
}

std::shared_ptr<TextBlock> TabGrid::RowsText(const std::string &header, bool perVertex) const
{
    // Every row is the comma text of its cells in one block that the table then splits in place: a
    // million vertices cost their text and an offset each. The rows are written on all cores, a run
    // of whole features per job, each job into its worker's own buffer sized from above, and copied
    // into the block in order.
    constexpr size_t NumbersRoom = 2 * 26 + 2 * 12 + 3 * 12 + 8;
    constexpr size_t JobRows = 32768;
    std::vector<std::string> prefixes(Features.size());
    std::vector<size_t> bounds(Features.size());
    std::vector<size_t> jobStarts{0};
    size_t jobRows = 0;
    for (size_t f = 0; f < Features.size(); ++f) {
        std::string &prefix = prefixes[f];
        for (const std::string &text : Features[f]->texts) {
            prefix += QuoteCommaText(OnOneLine(text));
            prefix += ',';
        }
        AppendInt(prefix, FeatureInfos[f].Id);
        prefix += ',';
        const size_t rows = RowsOfFeature(f, perVertex);
        bounds[f] = rows * (prefix.size() + NumbersRoom);
        jobRows += rows;
        if (jobRows >= JobRows) {
            jobStarts.push_back(f + 1);
            jobRows = 0;
        }
    }
    if (jobStarts.back() != Features.size())
        jobStarts.push_back(Features.size());
    size_t bound = header.size() + 2;
    for (const size_t b : bounds)
        bound += b;

    const auto fillFeature = [&](char *out, size_t f) {
        const auto put = [&out](std::string_view text) {
            std::memcpy(out, text.data(), text.size());
            out += text.size();
        };
        const auto number = [&out](double value) {
            const double magnitude = std::fabs(value);
            if (magnitude >= 1e-4 && magnitude < 1e15) {
                out = FormatFifteenDigits(out, value);
            } else {
                const std::string text = FloatToStr(value);
                std::memcpy(out, text.data(), std::min<size_t>(text.size(), 26));
                out += std::min<size_t>(text.size(), 26);
            }
        };
        const auto integer = [&out](int64_t value) { out = std::to_chars(out, out + 20, value).ptr; };
        const POLYGON &polygon = *Features[f];
        const FeatureInfo &info = FeatureInfos[f];
        for (uint32_t k = 0; k < info.PartCount; ++k) {
            const PartSpan &span = Parts[info.FirstPart + k];
            for (uint32_t v = 0; v < span.Count && (perVertex || v == 0); ++v) {
                const FPoint &p = polygon.points[span.First + v];
                put(prefixes[f]);
                number(p.x);
                *out++ = ',';
                number(p.y);
                *out++ = ',';
                integer(k);
                *out++ = ',';
                integer(v);
                *out++ = ',';
                integer(polygon.penWidth);
                *out++ = ',';
                integer(SwapRedBlue(static_cast<TColor>(polygon.penColour)));
                *out++ = ',';
                integer(polygon.penPattern);
                put("\r\n");
            }
        }
        return out;
    };

    auto block = std::make_shared<TextBlock>(bound);
    char *out = block->data();
    std::memcpy(out, header.data(), header.size());
    out += header.size();
    std::memcpy(out, "\r\n", 2);
    out += 2;
    const size_t jobs = jobStarts.size() - 1;
    const size_t threads = std::min(WorkerThreads(), jobs);
    // A job's place in the block is known when it is committed, in order; its worker copies it there
    // when it starts its next job (or at the end), so the copies into fresh memory run side by side.
    struct Buffer {
        std::unique_ptr<char[]> bytes;
        size_t capacity = 0, used = 0;
        char *destination = nullptr;
    };
    const auto place = [](Buffer &buffer) {
        // A job of no text has no buffer yet, and memcpy from null is undefined even for no bytes.
        if (buffer.destination && buffer.used > 0)
            std::memcpy(buffer.destination, buffer.bytes.get(), buffer.used);
        buffer.destination = nullptr;
    };
    std::vector<Buffer> buffers(std::max<size_t>(threads, 1));
    RunInOrder(
        jobs, threads,
        [&](size_t job, size_t worker) {
            place(buffers[worker]);
            size_t need = 0;
            for (size_t f = jobStarts[job]; f < jobStarts[job + 1]; ++f)
                need += bounds[f];
            Buffer &buffer = buffers[worker];
            if (buffer.capacity < need) {
                buffer.bytes = std::make_unique_for_overwrite<char[]>(need);
                buffer.capacity = need;
            }
            char *end = buffer.bytes.get();
            for (size_t f = jobStarts[job]; f < jobStarts[job + 1]; ++f)
                end = fillFeature(end, f);
            buffer.used = static_cast<size_t>(end - buffer.bytes.get());
        },
        [&](size_t, size_t worker) {
            Buffer &buffer = buffers[worker];
            buffer.destination = out;
            out += buffer.used;
        });
    for (Buffer &buffer : buffers)
        place(buffer);
    block->SetSize(static_cast<size_t>(out - block->data()));
    return block;
}
