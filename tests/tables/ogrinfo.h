/*
 * Runs GDAL's ogrinfo command on a table and turns its text listing into counts and strings.
 * HaveOgrinfo looks the program up on the PATH; RunOgrinfo starts it, waits for it to end and
 * walks its output once, line by line, filling an OgrInfo. The part and vertex counts come from
 * the geometry text it prints, so they do not depend on how our own reader sees the file.
 */
#pragma once
// GDAL's own reader, run as an independent check of the MapInfo tables we write and read.

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

struct OgrInfo {
    bool ran = false;
    int features = 0;
    int parts = 0;                       // points, lines and rings
    int vertices = 0;                    // coordinate pairs
    std::vector<std::string> styles;     // one per feature that has one
    std::vector<std::string> fieldLines; // "Name: String (20.0)"
    std::string text;
};

inline bool HaveOgrinfo()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ogrinfo")).isEmpty();
}

inline OgrInfo RunOgrinfo(const std::string &path)
{
    OgrInfo info;
    QProcess process;
    process.start(QStringLiteral("ogrinfo"), {QStringLiteral("-al"), QString::fromStdString(path)});
    // A failed start, a run over 60 seconds or a non-zero exit code returns with ran still false
    // and the counts at zero, so test ran before trusting a zero.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return info;
    info.ran = true;
    const QByteArray out = process.readAllStandardOutput();
    info.text = out.toStdString();
    bool inFields = false;
    for (const QByteArray &raw : out.split('\n')) {
        const std::string line = raw.trimmed().toStdString();
        if (line.rfind("OGRFeature(", 0) == 0) {
            ++info.features;
            inFields = false;
        } else if (line.rfind("Style = ", 0) == 0) {
            info.styles.push_back(line.substr(8));
        } else if (line.rfind("Data axis to CRS axis mapping", 0) == 0 || line.rfind("Extent:", 0) == 0) {
            // Field definitions stand between these header lines and the first feature. Without
            // the flag, layer lines further up that hold a colon and a parenthesis would be taken
            // for fields.
            inFields = true;
        } else if (inFields && info.features == 0 && line.find(": ") != std::string::npos &&
                   line.find('(') != std::string::npos) {
            info.fieldLines.push_back(line);
        }
        const bool geometry = line.rfind("POINT", 0) == 0 || line.rfind("LINESTRING", 0) == 0 ||
                              line.rfind("POLYGON", 0) == 0 || line.rfind("MULTI", 0) == 0 ||
                              line.rfind("GEOMETRYCOLLECTION", 0) == 0;
        if (!geometry)
            continue;
        // A part is an innermost parenthesis; its vertices are its comma-separated pairs.
        for (size_t i = 0; i < line.size(); ++i) {
            // In POLYGON ((0 0,4 0,4 4,0 0)) the outer parenthesis is followed by another one, not
            // by a number, so it is passed over. The inner one counts as 1 part with 3 commas + 1
            // = 4 vertices.
            if (line[i] != '(' || i + 1 >= line.size() ||
                !(std::isdigit(static_cast<unsigned char>(line[i + 1])) || line[i + 1] == '-' ||
                  line[i + 1] == '.'))
                continue;
            const size_t close = line.find(')', i);
            const std::string group = line.substr(i + 1, close - i - 1);
            if (group.empty() || group == "EMPTY")
                continue;
            ++info.parts;
            info.vertices += 1 + static_cast<int>(std::count(group.begin(), group.end(), ','));
        }
    }
    return info;
}
