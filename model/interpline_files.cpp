// Reading and writing the interpretation file of a surface.
#include "model/interpline.h"

#include "core/myutils_convert.h"
#include "model/modelsection.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QFile>
#include <QSaveFile>

#include <charconv>
#include <cstdio>

namespace {

constexpr std::string_view Header =
    "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,Layer,Conductance";

// Line names with blanks, commas or quotes are quoted so the row splits back into its columns.
std::string CsvField(const std::string &text)
{
    if (text.find_first_of(" ,\"\t") == std::string::npos && !text.empty())
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

std::string Row(const dot &d, bool listForm)
{
    const bool nullRes = d.Resistivity == NullValue && !listForm;
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  nullRes ? ",%d,%.2f,%.1f,%.1f,%d,%d,%d,%.0f,%.2f,%d,%.2f"
                          : ",%d,%.2f,%.1f,%.1f,%d,%d,%d,%.3f,%.2f,%d,%.2f",
                  d.Station, d.RL, d.East, d.North, d.EndPoint, d.Original, d.EndPointMode, d.Resistivity,
                  d.Depth, d.Layer, d.Conductance);
    return CsvField(d.Line) + buf;
}

template <typename T> bool Parse(const std::vector<std::string> &f, size_t i, T &value)
{
    if (i >= f.size())
        return true;
    const std::string &s = f[i];
    if constexpr (std::is_floating_point_v<T>) {
        const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
        return r.ec == std::errc{} && r.ptr == s.data() + s.size();
    } else {
        // Integer columns may have been written with a decimal part by other tools.
        double v = 0;
        const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
        if (r.ec != std::errc{} || r.ptr != s.data() + s.size())
            return false;
        value = static_cast<T>(v);
        return true;
    }
}

} // namespace

bool InterpLine::LoadCSV(const std::string &fileName, ModelSection *section, bool recompute)
{
    QFile file(ToUi(fileName));
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        Loaded = 0;
        return false;
    }
    // Rows are read aside and stored only when the whole file has read, so a bad row never leaves
    // half a surface behind (which the next redraw would save over the file).
    struct Read {
        std::string line;
        dot node;
    };
    std::vector<Read> rows;
    std::string lineName = LineName;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        std::string text = lines[i].toStdString();
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        // The header is not a node: reading it as one renamed the surface "Line".
        if (i == 0 && text == Header)
            continue;
        const std::vector<std::string> f = DelimitedToList(text, ",");
        if (f.size() < 5)
            continue;
        if (section == nullptr)
            lineName = f[0];
        int32_t station = -99999;
        float rl = NullValue, east = NullValue, north = NullValue, res = NullValue, depth = NullValue;
        float conductance = 0;
        int endPoint = 0, original = 1, mode = 0, layer = 1;
        const bool ok = Parse(f, 1, station) && Parse(f, 2, rl) && Parse(f, 3, east) && Parse(f, 4, north) &&
                        Parse(f, 5, endPoint) && Parse(f, 6, original) && Parse(f, 7, mode) &&
                        Parse(f, 8, res) && Parse(f, 9, depth) && Parse(f, 10, layer) &&
                        Parse(f, 11, conductance);
        if (!ok) {
            ShowError("Error reading file (please check file for valid data): " + fileName);
            ShowError("Not a number in row " + std::to_string(i + 1) + ": " + text);
            Loaded = 0;
            return false;
        }
        if (original != 1)
            original = 0;
        if (section != nullptr) {
            section->ComputeExtents();
            if (station != -99999 && ((east == NullValue && north == NullValue) || recompute))
                section->StationPosition(station, east, north);
            if (station == -99999 && east != NullValue) {
                section->StationAtEast(east, station, north);
                conductance = 0;
            }
            if (station != -99999 && rl != NullValue) {
                int32_t l = 0;
                res = section->ResistivityAtDepth(station, rl, depth, l);
                layer = l;
            } else if (station != -99999 && depth != NullValue) {
                // Without a depth the RL stays null rather than 99999 above the surface.
                rl = section->SurfaceRLAtStation(station) - depth;
            }
        }
        if (station == -99999)
            continue;
        rows.push_back({lineName, dot(lineName, station, rl, east, north, static_cast<uint8_t>(endPoint != 0),
                                      0, static_cast<uint8_t>(original), static_cast<int16_t>(mode), res,
                                      depth, static_cast<int16_t>(layer), conductance)});
    }
    Clear();
    for (const Read &r : rows) {
        LineName = r.line;
        const dot &d = r.node;
        AddNode(LineName, d.Station, d.RL, d.East, d.North, d.EndPoint, 0, d.Original, d.EndPointMode,
                d.Resistivity, d.Depth, d.Layer, d.Conductance);
    }
    LineName = lineName;
    Loaded = 1;
    return true;
}

bool InterpLine::Reload()
{
    return LoadCSV(FileName, nullptr, false);
}

void InterpLine::Save()
{
    SaveCSV(FileName, false);
}

void InterpLine::AppendCSVRows(std::vector<std::string> &rows) const
{
    for (const auto &[station, node] : Nodes) {
        if (rows.empty())
            rows.emplace_back(Header);
        if (node.Deleted == 0)
            rows.push_back(Row(node, true));
    }
}

bool InterpLine::SaveCSV(const std::string &fileName, bool append)
{
    if (fileName.empty() || Nodes.empty())
        return false;
    QByteArray text;
    if (append) {
        QFile old(ToUi(fileName));
        if (old.exists()) {
            if (!old.open(QIODevice::ReadOnly)) {
                ShowError("Error appending file: " + fileName);
                return false;
            }
            text = old.readAll();
            if (!text.isEmpty() && !text.endsWith('\n'))
                text += "\r\n";
        }
    } else {
        text += QByteArray(Header.data(), static_cast<qsizetype>(Header.size())) + "\r\n";
    }
    for (const auto &[station, node] : Nodes)
        if (node.Deleted == 0)
            text += QByteArray::fromStdString(Row(node, false)) + "\r\n";
    QSaveFile out(ToUi(fileName));
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        ShowError("Error saving file: " + fileName);
        return false;
    }
    Loaded = 1;
    return true;
}
