#pragma once
// The MapInfo tables drawn over the grids (tenements, the overlay, ".con" and ".ipd" companions), read
// once and shared by every grid that draws them. A table is held by its path with the file's size and
// modification time, so a redraw draws from memory and a table is read again only when its file changed.

#include "tables/mapinfotab.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class OverlayTableCache {
public:
    // The table of the file, read when not held or when the file changed since; none when the file is
    // missing, cannot be read or holds no vector features, with the reason in error.
    std::shared_ptr<TabGrid> Get(const std::string &path, std::string *error = nullptr);
    void Forget(const std::string &path);
    void Clear() { held_.clear(); }
    // How many times a file was read (and parsed) since the cache was made.
    int Reads() const { return reads_; }
    // At most this many tables are held; the one used longest ago goes first.
    static constexpr size_t Capacity = 24;

private:
    struct Held {
        std::string path;
        int64_t size = -1;
        int64_t modified = 0;
        std::shared_ptr<TabGrid> table;
        std::string error;
        uint64_t used = 0;
    };
    std::vector<Held> held_;
    int reads_ = 0;
    uint64_t clock_ = 0;
};
