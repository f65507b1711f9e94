// The section written out as CSV (one row per station, or per station and layer, or per layer between
// interpretation surfaces) and the text listing of one station's model.

#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// printf's "%<width>.<precision>f" without the locale: batch exports format millions of numbers.
void AppendFixed(std::string &out, double value, int width, int precision)
{
    char buf[400];
    const auto length = static_cast<size_t>(ToFixedChars(buf, buf + sizeof buf, value, precision) - buf);
    if (static_cast<int>(length) < width)
        out.append(static_cast<size_t>(width) - length, ' ');
    out.append(buf, length);
}

void AppendInt(std::string &out, int32_t value)
{
    char buf[16];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, ec == std::errc() ? end : buf);
}

// The live node of a surface at exactly that station; a look-up never adds a node.
const dot *NodeAt(const InterpLine *surface, int32_t station)
{
    if (!surface)
        return nullptr;
    const auto it = surface->Nodes.find(station);
    return it == surface->Nodes.end() || it->second.Deleted != 0 ? nullptr : &it->second;
}

// Writes the rows: a new file whole (or not at all), replacing any earlier one, with the header first;
// in append mode after the existing lines, without a header, the existing text left as it is.
bool WriteExport(const std::string &fileName, bool append, const std::string &header, const std::string &rows)
{
    if (fileName.empty()) {
        ShowError("No file name given for the export.");
        return false;
    }
    std::string reason;
    if (append) {
        // The old rows and the new are written whole in the file's place: a write cut short leaves the
        // old file, never a torn last row.
        QFile file(ToUi(fileName));
        QByteArray old;
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly)) {
                ShowError("Error appending to file: " + fileName + "\n" + FromUi(file.errorString()));
                return false;
            }
            old = file.readAll();
        }
        // A last line without its line end must not run into the first new row.
        const std::string_view between = !old.isEmpty() && !old.endsWith('\n') ? "\r\n" : "";
        if (SaveWholeFile(fileName,
                          {std::string_view(old.constData(), static_cast<size_t>(old.size())), between, rows},
                          reason))
            return true;
        ShowError("Error appending to file: " + fileName + "\n" + reason);
        return false;
    }
    if (SaveWholeFile(fileName, {header, "\r\n", rows}, reason))
        return true;
    ShowError("Error saving file: " + fileName + "\n" + reason);
    return false;
}

// "Line,Station,East,North" values of a row.
void AppendPlace(std::string &out, const ModelSection &section, const modelStation &s)
{
    out += section.LineName;
    out += ',';
    AppendInt(out, s.Station);
    out += ',';
    AppendFixed(out, s.East, 9, 1);
    out += ',';
    AppendFixed(out, s.North, 10, 1);
}

// A row's fields gathered on the stack and added to the text in one piece: the long exports write a
// row per station and layer, millions of them, and each small append to the text costs more than the
// digits themselves.
class RowBuffer {
public:
    void Fixed(double value, int width, int precision)
    {
        Reserve(420); // the widest fixed text of a double with the exports' decimals
        end_ = ToFixedChars(end_, buffer_ + sizeof buffer_, value, precision, width);
    }
    void Whole(int32_t value)
    {
        Reserve(16);
        end_ = std::to_chars(end_, end_ + 16, value).ptr;
    }
    void Text(std::string_view text)
    {
        if (text.size() > sizeof buffer_ / 2) {
            AppendTo(out_);
            out_ += text;
            return;
        }
        Reserve(text.size());
        std::memcpy(end_, text.data(), text.size());
        end_ += text.size();
    }
    void Char(char c)
    {
        Reserve(1);
        *end_++ = c;
    }
    void AppendTo(std::string &out)
    {
        out.append(buffer_, static_cast<size_t>(end_ - buffer_));
        end_ = buffer_;
    }
    explicit RowBuffer(std::string &out) : out_(out) {}

private:
    // A field that does not fit sends what is gathered on first; no field is longer than the buffer.
    void Reserve(size_t bytes)
    {
        if (static_cast<size_t>(buffer_ + sizeof buffer_ - end_) < bytes)
            AppendTo(out_);
    }
    std::string &out_;
    char buffer_[1024];
    char *end_ = buffer_;
};

// What a long-format row of ordinary numbers takes, without its line and file names.
constexpr size_t LongRowBytes = 96;

// One long-format row of a layer.
void AppendLayerRow(std::string &out, const ModelSection &section, const modelStation &s, const layerDef &l)
{
    RowBuffer row(out);
    row.Text(section.LineName);
    row.Char(',');
    row.Whole(s.Station);
    row.Char(',');
    row.Fixed(s.East, 9, 1);
    row.Char(',');
    row.Fixed(s.North, 10, 1);
    row.Char(',');
    row.Fixed(l.TopRL, 8, 2);
    row.Char(',');
    row.Fixed(static_cast<double>(s.SurfaceRL) - static_cast<double>(l.TopRL), 8, 2);
    row.Char(',');
    // The open bottom half-space has no thickness to give.
    row.Fixed(l.Thickness < 0 ? 10000.0 : static_cast<double>(l.Thickness), 8, 2);
    row.Char(',');
    row.Fixed(l.Resistivity, 8, 2);
    row.Char(',');
    row.Fixed(l.LogResistivity, 9, 4);
    row.AppendTo(out);
    if (section.FileNameColumn) {
        out += ',';
        out += section.FilePath;
    }
    out += "\r\n";
}

} // namespace

std::string ModelSection::LongHeader() const
{
    return std::string("Line,Station,East,North,Rl,Depth,Thickness,Res,LogRes") +
           (FileNameColumn ? ",filename" : "");
}

std::string ModelSection::WideHeader() const
{
    return WideHeader(LayerCount, FileNameColumn);
}

std::string ModelSection::WideHeader(int layerCount, bool fileNameColumn)
{
    std::string header = "Line,Station,East,North,SystemRL,SystemHeight,SURFACE_RL";
    const int layers = std::max(layerCount, 0);
    const char *format = layers <= 9 ? ",Res_%d,LogRes_%d,Depth_%d,TopRL_%d,Thickness_%d"
                                     : ",Res_%02d,LogRes_%02d,Depth_%02d,TopRL_%02d,Thickness_%02d";
    for (int n = 1; n <= layers; ++n) {
        char buf[128];
        std::snprintf(buf, sizeof buf, format, n, n, n, n, n);
        header += buf;
    }
    if (fileNameColumn)
        header += ",filename";
    return header;
}

bool ModelSection::ExportWide(const std::string &file, bool append) const
{
    std::string rows;
    AppendWideRows(rows);
    return WriteExport(file, append, WideHeader(), rows);
}

void ModelSection::AppendWideRows(std::string &rows) const
{
    const size_t layers = static_cast<size_t>(std::max<int>(LayerCount, 0));
    rows.reserve(rows.size() + Stations.size() * (80 + layers * 48));
    for (const modelStation &s : Stations) {
        const dot *system = NodeAt(FlightHeightLine.get(), s.Station);
        const double systemRL = system ? system->RL : 0.0;
        const double surfaceRL = LayersOf(s).empty() ? s.SurfaceRL : LayersOf(s).front().TopRL;
        AppendPlace(rows, *this, s);
        rows += ',';
        AppendFixed(rows, systemRL, 8, 2);
        rows += ',';
        AppendFixed(rows, systemRL - surfaceRL, 8, 2);
        rows += ',';
        AppendFixed(rows, surfaceRL, 8, 2);
        // Every row has the header's columns: a station with fewer layers leaves its missing layers
        // empty rather than shifting the columns after them.
        for (size_t j = 0; j < layers; ++j) {
            if (j >= LayersOf(s).size()) {
                rows += ",,,,,";
                continue;
            }
            const layerDef &l = LayersOf(s)[j];
            rows += ',';
            AppendFixed(rows, l.Resistivity, 0, 5);
            rows += ',';
            AppendFixed(rows, l.LogResistivity, 0, 5);
            rows += ',';
            AppendFixed(rows, surfaceRL - static_cast<double>(l.TopRL), 8, 2);
            rows += ',';
            AppendFixed(rows, l.TopRL, 8, 2);
            rows += ',';
            AppendFixed(rows, l.Thickness, 8, 2);
        }
        if (FileNameColumn) {
            rows += ',';
            rows += FilePath;
        }
        rows += "\r\n";
    }
}

bool ModelSection::ExportLong(const std::string &file, bool append) const
{
    std::string rows;
    AppendLongRows(rows);
    return WriteExport(file, append, LongHeader(), rows);
}

void ModelSection::AppendLongRows(std::string &rows) const
{
    for (const modelStation &s : Stations)
        for (const layerDef &l : LayersOf(s))
            AppendLayerRow(rows, *this, s, l);
}

bool ModelSection::ExportLimited(const std::string &file, const InterpLine *upper, const InterpLine *lower,
                                 bool append, int64_t *rowCount) const
{
    if (rowCount)
        *rowCount = 0;
    if (!upper)
        return false;
    int64_t written = 0;
    // Room for every layer of every station at once, so the text of megabytes is not moved again and
    // again as it grows; the pages of the room left unused are never touched.
    std::string rows;
    rows.reserve(Stations.size() * static_cast<size_t>(std::max<int>(LayerCount, 1)) *
                 (LongRowBytes + LineName.size() + (FileNameColumn ? FilePath.size() + 1 : 0)));
    for (const modelStation &s : Stations) {
        const dot *top = NodeAt(upper, s.Station);
        const dot *bottom = lower ? NodeAt(lower, s.Station) : nullptr;
        // A station where a bounding surface has no node has no limits and gives no rows.
        if (!top || (lower && !bottom))
            continue;
        double minDepth = 0, maxDepth = top->Depth;
        int first = 0, last = top->Layer;
        if (lower) {
            minDepth = top->Depth;
            maxDepth = bottom->Depth;
            first = std::max(top->Layer + 1, 0);
            last = bottom->Layer;
        }
        const int layers = std::min<int>(LayerCount, static_cast<int>(s.LayerCount()));
        // The depth of each layer's bottom below the surface: the layers above the first one
        // counted lie above it too.
        double sum = 0;
        for (int j = 0; j < first && j < layers; ++j)
            sum += LayersOf(s)[static_cast<size_t>(j)].Thickness;
        for (int j = first; j <= last && j < layers; ++j) {
            const layerDef &l = LayersOf(s)[static_cast<size_t>(j)];
            sum += l.Thickness;
            if (minDepth < sum && sum < maxDepth) {
                AppendLayerRow(rows, *this, s, l);
                ++written;
            }
        }
    }
    if (!WriteExport(file, append, LongHeader(), rows))
        return false;
    if (rowCount)
        *rowCount = written;
    return true;
}

void ModelSection::StationInfoText(int32_t station, std::vector<std::string> &lines, bool append) const
{
    if (!append)
        lines.clear();
    const modelStation *s = FindStation(station);
    if (!s)
        return;
    char buf[256];
    std::snprintf(buf, sizeof buf, "Station: %d, East: %6.0f, North: %7.0f, RL: %6.2f", s->Station, s->East,
                  s->North, static_cast<double>(s->SurfaceRL));
    lines.emplace_back(buf);
    lines.emplace_back("Layer,   Depth,   Thick,   Res");
    double depth = 0;
    for (const layerDef &l : LayersOf(*s)) {
        std::snprintf(buf, sizeof buf, "%5d, %7.2f, %7.2f, %7.2f", l.LayerNumber, depth,
                      static_cast<double>(l.Thickness), static_cast<double>(l.Resistivity));
        lines.emplace_back(buf);
        if (l.Thickness > 0)
            depth += l.Thickness;
    }
}
