/*
 * Answers requests for overlay tables from memory and goes to the file only when its size or
 * modification time differs from what was noted at the last read. Failures are held like tables,
 * with their reason, so a bad file is not parsed again at each redraw. A counter that rises with
 * each answer from a held entry and each read orders the entries by use and decides which one
 * gives way when the cache is full.
 */
#include "gridtool/overlaycache.h"

#include "core/myutils_files.h"
#include "platform/uitext.h"

#include <QFileInfo>

#include <algorithm>

namespace {

struct OverlayFileStamp {
    bool exists = false;
    int64_t size = -1;
    int64_t modified = 0;
};

OverlayFileStamp StampOfOverlayFile(const std::string &path)
{
    const QFileInfo info(ToUi(path));
    if (!info.isFile())
        return {};
    return {true, info.size(), info.lastModified().toMSecsSinceEpoch()};
}

} // namespace

std::shared_ptr<TabGrid> OverlayTableCache::Get(const std::string &path, std::string *error)
{
    const auto fail = [&](const std::string &why) {
        if (error)
            *error = why;
        return std::shared_ptr<TabGrid>();
    };
    if (path.empty())
        return fail("no table named");
    // Taken before the read: a file that changes while it is being read keeps the older stamp, so
    // the next request reads it again.
    const OverlayFileStamp stamp = StampOfOverlayFile(path);
    auto at = std::find_if(held_.begin(), held_.end(), [&](const Held &h) { return h.path == path; });
    if (!stamp.exists) {
        // The cache lets go of its table, but a caller still holding the shared pointer keeps a
        // usable one.
        if (at != held_.end())
            held_.erase(at);
        return fail("the file " + path + " does not exist");
    }
    if (at != held_.end() && at->size == stamp.size && at->modified == stamp.modified) {
        at->used = ++clock_;
        return at->table ? at->table : fail(at->error);
    }
    if (at == held_.end()) {
        // With 24 entries held, the one with the lowest use number goes before the new one is
        // added, so the count stays at 24.
        if (held_.size() >= Capacity)
            held_.erase(std::min_element(held_.begin(), held_.end(),
                                         [](const Held &a, const Held &b) { return a.used < b.used; }));
        held_.push_back({});
        // Looked up afresh, since the erase and the push_back can both invalidate the earlier
        // iterator.
        at = held_.end() - 1;
    }
    ++reads_;
    // One row per feature: the rows are not looked at here, and one per vertex would multiply a large
    // table's memory.
    auto table = std::make_shared<TabGrid>(path, false, false, false, false, false, false);
    at->path = path;
    at->size = stamp.size;
    at->modified = stamp.modified;
    at->used = ++clock_;
    // A changed file reuses its entry, so the old table and reason are dropped before the new
    // outcome is stored; afterwards exactly one of the two is set.
    at->table.reset();
    at->error.clear();
    if (!table->Loaded)
        at->error = "the file " + path + " could not be read as a table";
    else if (!table->Vector || table->GridRaster)
        at->error = "the file " + path + " is not a vector table (it holds no points, lines or regions)";
    else
        at->table = std::move(table);
    return at->table ? at->table : fail(at->error);
}

void OverlayTableCache::Forget(const std::string &path)
{
    held_.erase(std::remove_if(held_.begin(), held_.end(), [&](const Held &h) { return h.path == path; }),
                held_.end());
}
