#include "gridtool/polygondigitiser.h"

#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "platform/uitext.h"
#include "tables/mapinfotab.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The first count vertices of an outline with its look, the ranges following the vertices.
std::unique_ptr<POLYGON> FirstVerticesOf(const POLYGON &outline, size_t count)
{
    auto copy = std::make_unique<POLYGON>();
    copy->penColour = outline.penColour;
    copy->vertexMarks = outline.vertexMarks;
    for (size_t i = 0; i < count && i < outline.points.size(); ++i)
        copy->AddPoint(outline.points[i].x, outline.points[i].y);
    return copy;
}

} // namespace

void PolygonDigitiser::NewPolygon()
{
    polygon_ = std::make_unique<POLYGON>();
    polygon_->penColour = 0xFF00FF; // magenta
    polygon_->vertexMarks = true;
}

void PolygonDigitiser::Start()
{
    NewPolygon();
    digitising_ = true;
}

bool PolygonDigitiser::Release(bool leftButton, double east, double north)
{
    if (!digitising_ || !leftButton)
        return false;
    if (!polygon_)
        NewPolygon();
    polygon_->AddPoint(east, north);
    return true;
}

bool PolygonDigitiser::UndoLastPoint()
{
    if (!polygon_ || polygon_->points.empty()) {
        polygon_.reset();
        return false;
    }
    if (polygon_->points.size() == 1) {
        polygon_.reset();
        return true;
    }
    polygon_ = FirstVerticesOf(*polygon_, polygon_->points.size() - 1);
    return true;
}

void PolygonDigitiser::Clear()
{
    polygon_.reset();
    digitising_ = false;
}

namespace {

// The table's four files under the base name in the folder, as they exist.
std::vector<QString> WrittenTableFiles(const QString &folder, const QString &base)
{
    std::vector<QString> files;
    for (const char *ext : {".tab", ".dat", ".map", ".id", ".ind"})
        if (QFileInfo::exists(folder + QLatin1Char('/') + base + QLatin1String(ext)))
            files.push_back(base + QLatin1String(ext));
    return files;
}

} // namespace

bool WriteDigitisedPolygon(const POLYGON &polygon, const std::string &fileName, const std::string &coordSys,
                           std::string &error)
{
    error.clear();
    if (polygon.points.size() < 3) {
        error =
            "A polygon needs at least three points; it has " + std::to_string(polygon.points.size()) + ".";
        return false;
    }
    const QFileInfo target(ToUi(fileName));
    const QString folder = target.absolutePath();
    const QString base = target.completeBaseName();
    QTemporaryDir scratch(folder + QStringLiteral("/.polygon-XXXXXX"));
    if (!scratch.isValid()) {
        error = "The MapInfo table " + fileName + " could not be written: the folder " + FromUi(folder) +
                " cannot be written to.";
        return false;
    }
    MITAB table;
    table.CoordSys = coordSys;
    FieldType line, length;
    line.SetName("Line");
    line.TypeCode = 1;
    line.Width = 20;
    length.SetName("Length");
    length.TypeCode = 5;
    table.Fields = {line, length};
    auto closed = FirstVerticesOf(polygon, polygon.points.size());
    closed->Close();
    closed->texts = {AFile(fileName, "").baseName, FloatToStr(closed->Length())};
    const size_t vertices = closed->points.size();
    table.Features.push_back(std::move(closed));
    const std::string written = FromUi(scratch.path() + QLatin1Char('/') + base + QStringLiteral(".tab"));
    if (!table.WriteMapInfoTab(written)) {
        error = table.WriteError;
        return false;
    }
    // Read back before it replaces anything: one region with every vertex.
    TabGrid check(written, false, false, false, false, false, false);
    if (!check.Loaded || !check.Vector || check.Features.size() != 1 ||
        check.Features[0]->points.size() != vertices) {
        error =
            "The MapInfo table " + fileName + " could not be written: it did not read back as one polygon.";
        return false;
    }
    QDir into(folder);
    for (const QString &name : WrittenTableFiles(folder, base))
        into.remove(name);
    for (const QString &name : WrittenTableFiles(scratch.path(), base))
        if (!QFile::rename(scratch.path() + QLatin1Char('/') + name, folder + QLatin1Char('/') + name)) {
            error = "The MapInfo table " + fileName + " could not be written: " + FromUi(name) +
                    " could not be moved into " + FromUi(folder) + ".";
            return false;
        }
    return true;
}
