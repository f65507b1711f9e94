/*
 * Collects the vertices of one polygon from mouse releases and writes a finished polygon as a
 * MapInfo table. Digitising and having a polygon are separate states: after a save or after the
 * last vertex is undone there is no polygon, yet releases still count and the next one makes a new
 * polygon. Writing works on a closed copy, so the caller's outline stays open. The table goes to a
 * working folder, is read back there and is committed over the target only when it matches.
 */
#include "gridtool/polygondigitiser.h"

#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "core/replacingfileset.h"
#include "core/temporaries.h"
#include "platform/uitext.h"
#include "tables/mapinfotab.h"
#include "tables/mitablayer.h"

#include <QFileInfo>

#include <iterator>
#include <string>
#include <vector>

namespace {

// The first count vertices of an outline with its look, the ranges following the vertices.
std::unique_ptr<POLYGON> FirstVerticesOf(const POLYGON &outline, size_t count)
{
    auto copy = std::make_unique<POLYGON>();
    copy->penColour = outline.penColour;
    copy->vertexMarks = outline.vertexMarks;
    // Vertices go in through AddPoint and not by copying the vector, so that the ranges are built
    // for just the vertices taken; a count beyond the outline's size takes them all.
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
    // Start leaves an empty polygon, but Saved and UndoLastPoint can leave none while digitising
    // goes on.
    if (!polygon_)
        NewPolygon();
    polygon_->AddPoint(east, north);
    return true;
}

bool PolygonDigitiser::UndoLastPoint()
{
    // An empty polygon, as Start leaves it, is dropped here too, and the answer is false because
    // no vertex was removed.
    if (!polygon_ || polygon_->points.empty()) {
        polygon_.reset();
        return false;
    }
    if (polygon_->points.size() == 1) {
        polygon_.reset();
        return true;
    }
    // Rebuilt from the remaining vertices, so the ranges shrink with them. The old polygon is
    // destroyed, so a pointer taken from Polygon() before the undo must not be used after it.
    polygon_ = FirstVerticesOf(*polygon_, polygon_->points.size() - 1);
    return true;
}

void PolygonDigitiser::Clear()
{
    polygon_.reset();
    digitising_ = false;
}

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
    // Only the last extension is replaced: "area.v2.tab" stays "area.v2.tab", while "area.v2"
    // becomes "area.tab".
    const std::string main =
        FromUi(target.absolutePath() + QLatin1Char('/') + target.completeBaseName()) + ".tab";
    // Written and read back beside the table, then put in its place whole.
    ReplacingFileSet files(main,
                           std::vector<std::string>(std::begin(MitabCompanions), std::end(MitabCompanions)));
    if (std::string reason; !files.Open(reason)) {
        error = "The MapInfo table " + fileName + " could not be written: the folder " + TargetFolder(main) +
                " cannot be written to (" + reason + ").";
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
    // Closed before the length is taken and the vertices are counted, so both describe the closed
    // outline.
    closed->Close();
    // The texts stand in the order of table.Fields: the name for "Line", then the length.
    closed->texts = {AFile(fileName, "").baseName, FloatToStr(closed->Length())};
    // Counted now because the move below empties the pointer; the read-back is compared with this
    // number.
    const size_t vertices = closed->points.size();
    table.Features.push_back(std::move(closed));
    const std::string written = files.Folder() + '/' + TargetName(main);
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
    // Until this succeeds the target has not been replaced, so the returns above leave an older
    // table alone.
    if (std::string reason; !files.Commit(reason)) {
        error = "The MapInfo table " + fileName + " could not be written: " + reason + ".";
        return false;
    }
    return true;
}
