/*
 * Turns layered-model text into comma-separated layer rows, with helpers that name, list, write
 * and thin out such files. ModconLayerRows and GpxCdiLayerRows read their input line by line
 * through MyFile and hand the fields to LayerRow, after ResistivityFromConductivity and WholePart
 * have made numbers of them. They return the rows instead of writing them; WriteTextLines can then
 * save them. An input that cannot be opened gives no layer rows and no message, while
 * WriteTextLines and CopyWithoutSequentialRepeats return false and set error.
 */
#include "tables/layerfiles.h"

#include "core/inlines.h"
#include "core/myfile.h"
#include "core/myutils_convert.h"
#include "core/myutils_files.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string Field(const DelimitedFields &fields, size_t i)
{
    // An index past the end gives an empty text, so GpxCdiLayerRows can read short lines without
    // checking their field count.
    return i < fields.size() ? std::string(fields[i]) : std::string();
}

// 1000 / a conductivity; a zero or a text gives the highest resistivity the formats know.
double ResistivityFromConductivity(std::string_view text)
{
    const double conductivity = TextToFloatOrZero(text);
    return conductivity == 0 ? 100000.0 : 1000.0 / conductivity;
}

// A field's whole part; a text that is no number counts as the null value.
long long WholePart(std::string_view text)
{
    return TruncSaturated<long long>(StrToDoubleDefault(text, -99999.0));
}

std::string LayerRow(const char *first, const std::string &east, const std::string &north,
                     const std::string &rl, double resistivity, long long thickness, int layer)
{
    std::string row(first);
    row += ',' + east + ',' + north + ',' + rl + ',';
    char number[64];
    // The width of 6 pads small values: 20 gives "20.000" but 5 gives " 5.000" with a leading
    // blank. snprintf cuts a longer number to the buffer.
    std::snprintf(number, sizeof number, "%6.3f", resistivity);
    row += number;
    row += ',' + std::to_string(thickness) + ',' + std::to_string(layer);
    return row;
}

} // namespace

std::vector<std::string> ModconLayerRows(const std::string &path)
{
    std::vector<std::string> rows;
    MyFile file(path);
    if (!file.OpenRead())
        return rows;
    while (file.ReadLine(true)) {
        const DelimitedFields &f = file.Fields();
        // The exact count also guards the unchecked f[] below: the highest index used is 89 + 26 =
        // 115.
        if (f.size() != ModconFieldCount)
            continue;
        const std::string station = Field(f, ModconStationField);
        const std::string east = Field(f, 2);
        const std::string north = Field(f, 3);
        for (int k = 0; k < ModconLayers; ++k) {
            // The record holds its layers as parallel blocks of columns starting at 5, 33, 61 and
            // 89; layer 3 (k = 2) takes fields 7, 35, 63 and 91.
            const auto at = [k](int first) { return static_cast<size_t>(first + k); };
            const long long thickness = WholePart(f[at(33)]) - WholePart(f[at(5)]) + 4;
            rows.push_back(LayerRow(station.c_str(), east, north, Field(f, at(89)),
                                    ResistivityFromConductivity(f[at(61)]), thickness, k + 1));
        }
    }
    file.Close();
    return rows;
}

std::string ModconLayerFile(const std::string &path)
{
    const fs::path input(path);
    const std::string base = input.stem().string().substr(0, 5);
    return (input.parent_path() / ("Line_" + base + ".lay")).string();
}

GpxLayers GpxCdiLayerRows(const std::string &path)
{
    GpxLayers out;
    out.Rows.emplace_back(GpxLayerHeader);
    MyFile file(path);
    if (!file.OpenRead())
        return out;
    // Each line is compared with the one after it: the previous fields are line A, the current B.
    if (!file.ReadLine(true))
        return out;
    int counter = 1;
    while (file.ReadLine(true)) {
        const DelimitedFields &a = file.PreviousFields();
        const DelimitedFields &b = file.Fields();
        out.LineField = Field(a, 5);
        // Three lines of one station and then one of another give rows for layers 1 and 2, and the
        // pair at the change only resets the counter.
        if (Field(a, 3) != Field(b, 3)) {
            counter = 1; // the last layer of a station has no layer below it to give a thickness
            continue;
        }
        char station[64];
        // GpxStationOffset comes to -394200, so an East of 400000 gives " 5800", rounded to a
        // whole number and padded to five characters.
        std::snprintf(station, sizeof station, "%5.0f",
                      StrToDoubleDefault(Field(a, 4), 0) + GpxStationOffset);
        // Here the upper line's value comes first: 120 followed by 112 gives 120 - 112 + 4 = 12.
        const long long thickness = WholePart(Field(a, 2)) - WholePart(Field(b, 2)) + 4;
        out.Rows.push_back(LayerRow(station, Field(a, 4), Field(a, 6), Field(a, 7),
                                    ResistivityFromConductivity(Field(a, 1)), thickness, counter));
        ++counter;
    }
    file.Close();
    return out;
}

std::string LayerNamePart(std::string_view text)
{
    std::string kept;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f)
            continue;
        kept += c;
    }
    // The dots are looked at after the separators are gone, since dropping the slash from "./."
    // brings two dots together. A run of dots goes as a whole, so "a...b" becomes "ab" while "a.b"
    // keeps its dot.
    std::string name;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i] == '.' && i + 1 < kept.size() && kept[i + 1] == '.') {
            while (i + 1 < kept.size() && kept[i + 1] == '.')
                ++i;
            continue;
        }
        name += kept[i];
    }
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

bool WriteTextLines(const std::string &path, const std::vector<std::string> &lines, std::string &error)
{
    std::string text;
    for (const std::string &line : lines) {
        text += line;
        text += "\r\n";
    }
    std::string reason;
    if (SaveWholeFile(path, {text}, reason))
        return true;
    error = "Cannot write " + path + ": " + reason;
    return false;
}

std::vector<std::string> FolderFilesMatching(const std::string &folder, const std::string &mask)
{
    std::vector<std::string> files;
    const auto names = ListFiles(folder, mask, false, -1);
    if (!names)
        return files;
    for (const std::string &name : *names) {
        std::error_code ec;
        if (fs::is_regular_file(fs::path(folder) / name, ec))
            files.push_back(name);
    }
    return files;
}

std::vector<std::string> FirstLineFields(const std::string &path)
{
    MyFile file(path);
    if (!file.OpenRead() || !file.ReadLine(true))
        return {};
    std::vector<std::string> fields = file.Fields().Strings();
    file.Close();
    return fields;
}

bool CopyWithoutSequentialRepeats(const std::string &input, const std::string &output, int keyIndex,
                                  int valueIndex, std::string &error)
{
    std::error_code ec;
    // The first test catches one path spelled in two ways, the second two names linked to one
    // file. With ec, an output that does not exist yet makes equivalent return false instead of
    // throwing.
    if (fs::path(input).lexically_normal() == fs::path(output).lexically_normal() ||
        fs::equivalent(input, output, ec)) {
        error =
            "Not cleaned: " + input + " is the output file itself; choose files outside the CLEAN folder.";
        return false;
    }
    MyFile in(input);
    if (!in.OpenRead()) {
        error = "Cannot read " + input + ": the file cannot be opened.";
        return false;
    }
    MyFile out(output);
    if (!out.OpenWrite(false)) {
        error = "Cannot write " + output + ": " + out.Error();
        return false;
    }
    const auto field = [&in](int index) {
        return index < 0 ? in.GetField(-1) : Field(in.Fields(), static_cast<size_t>(index));
    };
    std::string key, value;
    for (int n = 0; in.ReadLine(true); ++n) {
        const std::string lineKey = field(keyIndex);
        const std::string lineValue = field(valueIndex);
        // key holds the previous line's key here, because a line that skips this branch has the
        // same one. Rows A1, A1, A1, A2, B2 come out as A1, A1, A2, B2: the third is dropped.
        if (n < 2 || lineKey != key) {
            out.WriteLine(in.LineText());
            key = lineKey;
        } else if (lineValue != value) {
            out.WriteLine(in.LineText());
        }
        value = lineValue;
    }
    in.Close();
    // Text still buffered may fail to reach the file at this point, so the copy counts as done
    // only after Close succeeds.
    if (!out.Close()) {
        error = "Cannot write " + output + ": " + out.Error();
        return false;
    }
    return true;
}
