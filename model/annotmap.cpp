// The annotations of all lines grouped by type and index: the combined CSV, the MapInfo export, the
// plan drawing and the merge of annotation files.
#include "model/annotline.h"

#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "core/replacingfiledevice.h"
#include "core/replacingfileset.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "tables/chartimages.h"
#include "tables/mapinfotab.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes the text in place of the file; false, with the reason shown, on failure. A file made from
// others (the combined file, rewritten at every edit) waits for the disk only when it replaces one
// (platform/fileplace.h).
bool AnnotWriteText(const std::string &fileName, const std::string &text, const char *what,
                    bool derived = false)
{
    ReplacingFileDevice out(fileName,
                            derived ? ReplacingFileDevice::Disk::DontWait : ReplacingFileDevice::Disk::Wait);
    if (out.open(QIODevice::WriteOnly) &&
        out.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) &&
        out.commit())
        return true;
    ShowError(std::string("Error saving ") + what + ": " + fileName +
                  "\r\nError: " + FromUi(out.errorString()),
              "File Error");
    return false;
}

// The lines with CR LF ends.
bool AnnotWriteLines(const std::string &fileName, const std::vector<std::string> &lines, const char *what)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return AnnotWriteText(fileName, text, what);
}

bool AnnotHasPosition(double east, double north)
{
    return east != NullValue && north != NullValue && std::isfinite(east) && std::isfinite(north);
}

QPoint AnnotPixel(double x, double y)
{
    // Far off the picture is far enough; the raster engine cannot hold every integer.
    constexpr double limit = 1e6;
    return {static_cast<int>(std::clamp(x, -limit, limit)), static_cast<int>(std::clamp(y, -limit, limit))};
}

} // namespace

int AnnotGroupNumber(const std::string &key)
{
    int number = 0;
    return key.size() > 1 && TryParseInt(std::string_view(key).substr(1), number) ? number : 0;
}

void AnnotMap::Clear()
{
    lines_.clear();
    for (auto &[key, members] : annotMapList)
        members.clear();
    groups_.clear();
}

void AnnotMap::Regroup()
{
    for (auto &[key, members] : annotMapList)
        members.clear();
    groups_.clear();
    for (const auto &[line, members] : lines_)
        for (const Member &m : members) {
            annotMapList[m.key].push_back(m.a.get());
            Group &group = groups_[m.key];
            group.rows.push_back(&m.row);
            group.marks.push_back(m.mark);
        }
}

void AnnotMap::StoreLine(int line, std::vector<std::unique_ptr<annot>> members)
{
    std::vector<Member> kept;
    kept.reserve(members.size());
    for (auto &a : members)
        if (a && !a->Deleted) {
            std::string row = a->ToCSVLine(), key = a->GroupKey();
            const Mark mark{a->East, a->North, a->FGColour, a->BGColour};
            kept.push_back({std::move(a), std::move(row), std::move(key), mark});
        }
    if (kept.empty())
        lines_.erase(line);
    else
        lines_[line] = std::move(kept);
}

void AnnotMap::SetLine(int line, std::vector<std::unique_ptr<annot>> members)
{
    StoreLine(line, std::move(members));
    Regroup();
}

void AnnotMap::SetLineFrom(int line, const AnnotLine &annotations, const std::string &label)
{
    // Read back from the text the file was written with, so the members are what a full collection
    // would read: whole-number positions, rows without a station left out.
    AnnotLine copy(label);
    copy.LoadText(annotations.FileText(), nullptr);
    SetLine(line, copy.TakeAnnotations());
}

std::vector<std::unique_ptr<annot>> AnnotMap::ReadMembers(const std::string &path, const std::string &label)
{
    AnnotLine reader(label);
    // The line's own load has said what the file lacks; a collection only takes what reads.
    std::string problem;
    if (!reader.ReadFile(path, nullptr, problem))
        return {};
    return reader.TakeAnnotations();
}

void AnnotMap::CollectFile(int line, const std::string &path, const std::string &label)
{
    SetLine(line, ReadMembers(path, label));
}

void AnnotMap::CollectFiles(const std::vector<std::pair<std::string, std::string>> &files)
{
    lines_.clear();
    for (size_t i = 0; i < files.size(); ++i)
        StoreLine(static_cast<int>(i), ReadMembers(files[i].first, files[i].second));
    Regroup();
}

int AnnotMap::MemberCount() const
{
    int n = 0;
    for (const auto &[key, members] : annotMapList)
        n += static_cast<int>(members.size());
    return n;
}

std::vector<std::pair<std::string, std::string>> AnnotMap::GroupList() const
{
    std::vector<std::pair<std::string, std::string>> list;
    for (const auto &[key, members] : annotMapList)
        if (AnnotGroupNumber(key) > 0 && !members.empty())
            list.emplace_back(key, members.front()->Comment + " (" + std::to_string(members.size()) + ")");
    return list;
}

bool AnnotMap::SaveCSV(const std::string &fileName) const
{
    // The text is made in a buffer kept from the last time: a fresh megabyte costs more in page
    // faults than in copying.
    std::string &text = csvBuffer_;
    text.clear();
    for (const auto &[key, members] : annotMapList) {
        const auto group = groups_.find(key);
        for (size_t i = 0; i < members.size(); ++i) {
            if (text.empty())
                text.append(AnnotationCSVHeader).append("\r\n");
            const bool cached = group != groups_.end() && i < group->second.rows.size();
            if (cached && !members[i]->Deleted)
                text += *group->second.rows[i];
            else if (!members[i]->Deleted)
                text += members[i]->ToCSVLine();
            text += "\r\n";
        }
    }
    return AnnotWriteText(fileName, text, "annotation file", true);
}

bool AnnotMap::ExportMIF(const std::string &tabFileName, const std::string &coordSys) const
{
    // The text files go beside the table the user chose, whatever folder the program stands in.
    const QFileInfo tabInfo(ToUi(tabFileName));
    const std::string base = FromUi(tabInfo.absolutePath() + QLatin1Char('/') + tabInfo.completeBaseName());
    // Positions without their projection would be placed wherever a reader's default puts them.
    if (!ToUi(coordSys).trimmed().startsWith(QLatin1String("CoordSys"), Qt::CaseInsensitive)) {
        ShowError("The annotations were not exported to " + tabFileName +
                      ": no coordinate system was chosen for their positions.",
                  "Annotation Export");
        return false;
    }
    // Line names are written whole: the columns are as wide as the longest, up to what a MapInfo
    // character column holds.
    constexpr size_t widestColumn = 254;
    size_t longestLine = 0;
    for (const auto &[key, members] : annotMapList)
        for (const annot *a : members)
            longestLine = std::max(longestLine, a->Line.size());
    const int mifLineWidth = static_cast<int>(std::clamp<size_t>(longestLine, 10, widestColumn));
    const int tabLineWidth = static_cast<int>(std::clamp<size_t>(longestLine, 20, widestColumn));
    std::vector<std::string> mif = {"Version 300",
                                    "Charset \"WindowsLatin1\"",
                                    "Delimiter \",\"",
                                    coordSys,
                                    "Columns 17",
                                    "  Comment Char(100)",
                                    "  Line Char(" + std::to_string(mifLineWidth) + ")",
                                    "  Stn Integer",
                                    "  RL Integer",
                                    "  East Float",
                                    "  North Float",
                                    "  TYPE Char(9)",
                                    "  Dip Integer",
                                    "  Azimuth Integer",
                                    "  Index Integer",
                                    "  Width Integer",
                                    "  DipExtent Integer",
                                    "  StrikeLength Integer",
                                    "  Trans Integer",
                                    "  LineWidth Integer",
                                    "  BGColour Integer",
                                    "  FGColour Integer",
                                    "Data",
                                    ""};
    MITAB tab;
    tab.CoordSys = coordSys;
    const std::pair<const char *, std::array<int, 2>> fields[] = {
        {"Comment", {1, 100}},     {"Line", {1, tabLineWidth}},
        {"Stn", {2, 10}},          {"RL", {2, 10}},
        {"East", {5, 10}},         {"North", {5, 10}},
        {"TYPE", {1, 11}},         {"Dip", {2, 10}},
        {"Azimuth", {2, 10}},      {"Index", {2, 10}},
        {"Width", {2, 10}},        {"DipExtent", {2, 10}},
        {"StrikeLength", {2, 10}}, {"Trans", {2, 10}},
        {"LineWidth", {2, 10}},    {"BGColour", {2, 10}},
        {"FGColour", {2, 10}}};
    for (const auto &[name, typeWidth] : fields)
        tab.Fields.push_back(FieldType::Named(name, typeWidth[0], typeWidth[1]));
    std::vector<std::string> mid, csv;
    for (const auto &[key, members] : annotMapList) {
        if (AnnotGroupNumber(key) != 0 && members.size() > 1) {
            const annot &first = *members.front();
            mid.push_back(first.ToMIDLine());
            mif.push_back("Pline " + std::to_string(members.size()));
            for (const annot *a : members)
                mif.push_back(a->MIFPoint());
            mif.push_back(first.MIFPen());
            std::unique_ptr<POLYGON> p = first.ToPolygon();
            // The group is a line through its members, whatever the first member's own shape.
            p->style.FeatureClass = PolygonStyle::ByShape;
            for (size_t i = 1; i < members.size(); ++i)
                p->AddPoint(members[i]->East, members[i]->North);
            tab.Features.push_back(std::move(p));
            continue;
        }
        for (const annot *a : members) {
            if (csv.empty())
                csv.emplace_back(AnnotationCSVHeader);
            csv.push_back(a->ToCSVLine());
            mid.push_back(a->ToMIDLine());
            mif.push_back(a->MIFObject());
            auto p = std::make_unique<POLYGON>();
            p->texts = a->FieldValues();
            p->AddPoint(a->East, a->North);
            tab.Features.push_back(std::move(p));
        }
    }
    // The MIF declares Windows-1252, so the texts of the MID are written in it. The table holds the
    // same texts: they are stored the same way here, so that a character the code page lacks is told
    // once for both files.
    size_t unmapped = 0;
    for (std::string &row : mid) {
        size_t missing = 0;
        row = ToWindows1252(row, &missing);
        unmapped += missing;
    }
    for (auto &feature : tab.Features)
        for (std::string &text : feature->texts)
            text = ToWindows1252(text);
    if (unmapped > 0)
        ShowMessage(std::to_string(unmapped) +
                        " characters of the annotations have no Windows-1252 code and are '?' in " + base +
                        ".mid and " + tabFileName + ".",
                    "Annotation Export", MessageKind::Warning);
    // The interchange file declares the columns of its data file's rows: the two go in together, so
    // that an old one never stands beside a new one.
    std::string failed, reason;
    bool ok = WriteFilesTogether(
        base + ".mif", {LinesToWrite(base + ".mid", mid), LinesToWrite(base + ".mif", mif)}, failed, reason);
    if (!ok)
        ShowError("Error saving MapInfo interchange file: " + base + ".mif with its data file " + base +
                      ".mid\r\nError: " + failed + ": " + reason,
                  "File Error");
    ok = AnnotWriteLines(base + ".csv", csv, "annotation file") && ok;
    return tab.WriteMapInfoTab(tabFileName) && ok;
}

namespace {

// A circle drawn once, kept as its opaque runs per row, so that thousands of copies are written
// straight into the picture's pixels; the picture is the one drawImage would give, since a solid
// pixel over anything is itself.
struct AnnotSprite {
    QImage image;
    struct Run {
        int y, x1, x2;
        const QRgb *pixels; // the sprite's row
    };
    std::vector<Run> runs;
    bool solid = true; // every pixel either fully opaque or fully clear
};

AnnotSprite AnnotMakeSprite(QImage image)
{
    AnnotSprite sprite;
    sprite.image = std::move(image);
    const QImage &picture = sprite.image;
    for (int y = 0; y < picture.height() && sprite.solid; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width();) {
            const int alpha = qAlpha(row[x]);
            if (alpha != 0 && alpha != 255) {
                sprite.solid = false;
                break;
            }
            if (alpha == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < picture.width() && qAlpha(row[x]) == 255)
                ++x;
            sprite.runs.push_back({y, start, x, row});
        }
    }
    if (!sprite.solid)
        sprite.runs.clear();
    return sprite;
}

// The picture the painter writes into when plain copies of solid pixels paint what it would: a
// 32-bit image without transform, clip, opacity or another composition mode; null otherwise.
QImage *AnnotDirectTarget(const QPainter &painter)
{
    QPaintDevice *device = painter.device();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    const QImage::Format format = image->format();
    const bool rgb32 = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                       format == QImage::Format_ARGB32_Premultiplied;
    if (!rgb32 || image->devicePixelRatio() != 1.0 || !painter.deviceTransform().isIdentity() ||
        painter.hasClipping() || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    return image;
}

// A circle's row is a few dozen pixels, and thousands of circles are copied per redraw: copies of a
// fixed size stay inline, where a library call per row costs more than the copy. The last block
// overlaps the one before it rather than looping pixel by pixel.
inline void CopyShortRun(const QRgb *from, int count, QRgb *to)
{
    constexpr int block = 8;
    if (count >= block) {
        for (int i = 0; i + block <= count; i += block)
            std::memcpy(to + i, from + i, block * sizeof(QRgb));
        std::memcpy(to + count - block, from + count - block, block * sizeof(QRgb));
        return;
    }
    if (count >= 4) {
        std::memcpy(to, from, 4 * sizeof(QRgb));
        std::memcpy(to + count - 4, from + count - 4, 4 * sizeof(QRgb));
        return;
    }
    for (int i = 0; i < count; ++i)
        to[i] = from[i];
}

void AnnotCopySprite(uchar *bits, qsizetype stride, int width, int height, const AnnotSprite &sprite,
                     QPoint at)
{
    for (const AnnotSprite::Run &run : sprite.runs) {
        const int y = at.y() + run.y;
        if (y < 0 || y >= height)
            continue;
        const int x1 = std::max(at.x() + run.x1, 0), x2 = std::min(at.x() + run.x2, width);
        if (x1 >= x2)
            continue;
        CopyShortRun(run.pixels + (x1 - at.x()), x2 - x1, reinterpret_cast<QRgb *>(bits + y * stride) + x1);
    }
}

} // namespace

template <typename ToPixel> void AnnotMap::DrawGroups(QPainter &painter, ToPixel toPixel) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    auto colour = [](int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
    // A project holds thousands of ungrouped members in a few colours: each circle is drawn once per
    // pair of colours and then copied, pixel for pixel the circle drawn in place.
    constexpr int radius = 12, side = 2 * radius + 3, centre = radius + 1;
    std::map<std::pair<int32_t, int32_t>, AnnotSprite> circles;
    auto circle = [&](int32_t fg, int32_t bg) -> const AnnotSprite & {
        const std::pair<int32_t, int32_t> key{fg & 0xFFFFFF, bg & 0xFFFFFF};
        auto found = circles.find(key);
        if (found != circles.end())
            return found->second;
        QImage sprite(side, side, QImage::Format_ARGB32_Premultiplied);
        sprite.fill(Qt::transparent);
        QPainter p(&sprite);
        p.setPen(QPen(colour(fg), 1, Qt::SolidLine));
        p.setBrush(QBrush(colour(bg), Qt::SolidPattern));
        p.drawEllipse(QPoint(centre, centre), radius, radius);
        p.end();
        return circles.emplace(key, AnnotMakeSprite(std::move(sprite))).first->second;
    };
    QImage *direct = AnnotDirectTarget(painter);
    // The buffer the painter draws into; asking for writable bits could hand out a copy instead.
    auto *bits = direct ? const_cast<uchar *>(direct->constBits()) : nullptr;
    const qsizetype stride = direct ? direct->bytesPerLine() : 0;
    std::vector<Mark> read;
    for (const auto &[key, members] : annotMapList) {
        // The members' marks as kept when they were grouped; read from the members themselves when
        // the list was changed since.
        const auto group = groups_.find(key);
        const std::vector<Mark> *marks = &read;
        if (group != groups_.end() && group->second.marks.size() == members.size()) {
            marks = &group->second.marks;
        } else {
            read.clear();
            for (const annot *a : members)
                read.push_back({a->East, a->North, a->FGColour, a->BGColour});
        }
        if (AnnotGroupNumber(key) > 0) {
            const Mark *previous = nullptr;
            for (const Mark &m : *marks) {
                if (!AnnotHasPosition(m.East, m.North))
                    continue;
                if (previous) {
                    painter.setPen(QPen(colour(m.FGColour), 1, Qt::SolidLine));
                    painter.drawLine(toPixel(previous->East, previous->North), toPixel(m.East, m.North));
                }
                previous = &m;
            }
            continue;
        }
        for (const Mark &m : *marks) {
            if (!AnnotHasPosition(m.East, m.North))
                continue;
            const AnnotSprite &sprite = circle(m.FGColour, m.BGColour);
            const QPoint at = toPixel(m.East, m.North) - QPoint(centre, centre);
            if (direct && sprite.solid)
                AnnotCopySprite(bits, stride, direct->width(), direct->height(), sprite, at);
            else
                painter.drawImage(at, sprite.image);
        }
    }
    painter.restore();
}

void AnnotMap::DrawOnPlan(QPainter &painter, const MinMaxMap &extents, int width, int height) const
{
    const auto east = extents.find(0), north = extents.find(1);
    if (east == extents.end() || north == extents.end() || east->second.count == 0 ||
        north->second.count == 0)
        return;
    const double xmin = east->second.min, ymin = north->second.min;
    const double xspan = east->second.Extent(), yspan = north->second.Extent();
    DrawGroups(painter, [&](double e, double n) {
        return AnnotPixel(std::trunc((e - xmin) / xspan * width),
                          std::trunc(height - (n - ymin) / yspan * height));
    });
}

void AnnotMap::DrawOnPrintPlan(QPainter &painter, const TabGrid &grid) const
{
    DrawGroups(painter, [&](double e, double n) {
        return AnnotPixel(grid.XToPixel(static_cast<float>(e)), grid.YToPixel(static_cast<float>(n)));
    });
}

bool MergeAnnotationFiles(const std::vector<std::string> &files, const std::string &outFile, int &records,
                          std::string &error)
{
    records = 0;
    std::vector<std::string> lines;
    bool headerTaken = false;
    for (const std::string &name : files) {
        QFile in(ToUi(name));
        if (!in.exists() || !in.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = in.readAll();
        const std::string_view text(bytes.constData(), static_cast<size_t>(bytes.size()));
        bool first = true;
        ForEachAnnotTextLine(text, [&](std::string_view line) {
            if (first) {
                first = false;
                if (!headerTaken)
                    lines.emplace_back(line);
                headerTaken = true;
                return;
            }
            if (line.empty())
                return;
            lines.emplace_back(line);
            ++records;
        });
    }
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    ReplacingFileDevice out(outFile);
    if (out.open(QIODevice::WriteOnly) &&
        out.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) &&
        out.commit())
        return true;
    error = "Error saving " + outFile + ": " + FromUi(out.errorString());
    records = 0;
    return false;
}
