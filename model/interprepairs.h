#pragma once
// Repairs of interpretation files after the stations or the coordinates of a survey changed: each
// node's East and North taken afresh from its station, or the Station or RL column emptied so that
// the next read places the nodes again (by East and North, or RL from the depth).

#include "model/alllines.h"

#include <cstdint>
#include <string>
#include <string_view>

// One line's step of the coordinate repair for RunAllLines: the line's surface file (its data file
// followed by suffix) read with East and North recomputed from each node's station on the line,
// and written back whole. A line without that file is skipped and no file is made; a file that
// does not read is skipped with its reason and left as it is.
LineOutcome CorrectLineCoordinates(const LineJob &job, std::string_view suffix);

// The columns of an interpretation file a removal may empty, counted from 0.
inline constexpr int InterpStationColumn = 1;
inline constexpr int InterpRLColumn = 2;

struct ColumnClearing {
    bool Written = false;
    std::int64_t Rows = 0; // data rows whose cell was emptied
    std::string Problem;   // why the file was left as it is, naming it; empty when written or unneeded
};

// Empties one column (counted from 0) of every data row of a comma-separated file and leaves every
// other byte as it was: quoted fields, number texts and line ends stay. The first row stays too when
// its station column is not a number (the header). The file is rewritten through a temporary file
// beside it only when a cell changes. A file that is missing, empty, not text or cannot be written
// is left as it is, with the reason.
ColumnClearing ClearCsvColumn(const std::string &path, int column);
