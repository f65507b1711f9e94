#pragma once
// The writable copy of an Access inversion database: an SQLite file "<data file name>.sqlite"
// beside it with every table and column of the Access file (same names, BLOBs byte for byte) and a
// small table that records the size and time of the Access file it was made from. The Access file
// itself is never modified.

#include "model/inversionstore.h"
#include "model/sqlitestore.h"

#include <cstdint>
#include <optional>
#include <string>

struct FileStamp {
    std::int64_t Size = 0;
    std::int64_t Modified = 0; // seconds since 1970
};

std::optional<FileStamp> StampOfFile(const std::string &path);

// "L1010.mdb" -> "L1010.mdb.sqlite".
std::string WritableCopyPath(const std::string &dataFile);
// The copy of dataFile when one exists beside it (its name compared ignoring case), else empty.
std::string FindWritableCopy(const std::string &dataFile);

// True when a writer of dataFile would first have to make its writable copy: an Access file, or a
// database this program may not write, that has no copy yet.
bool NeedsWritableCopy(const std::string &dataFile);

// Copies every table of source into a new SQLite file at copyPath, built under a temporary name
// and renamed when complete, so that a failed copy leaves nothing behind. Reports progress through
// the status text.
bool MakeWritableCopy(InversionStore &source, const std::string &sourcePath, const std::string &copyPath,
                      std::string &error);

// The index that serves the reading of one line's stations (by line, run and station), so that the
// stations come in order without sorting their BLOBs. Nothing happens when the table lacks it.
bool IndexStationQuery(SqliteStore &store);

// What the copy recorded of its source; nothing when it is not a copy made here.
std::optional<FileStamp> ReadCopySource(InversionStore &copy);
// True when the source is newer than, or differs in size from, what the copy recorded.
bool SourceChangedSince(const std::string &sourcePath, const FileStamp &recorded);
