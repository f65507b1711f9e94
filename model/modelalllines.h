#pragma once
// One initial model written into the inversion database of every line: updated over the row of its
// ID, or added under its ID where that ID is free. A line where it cannot be written is reported by
// name with the reason; nothing else of it changes.

#include "model/alllines.h"
#include "model/inversionrecords.h"

#include <functional>
#include <string>
#include <vector>

struct ModelAllLinesResult {
    AllLinesReport Report;
    // Some lines needed a writable copy and the user declined: nothing was written anywhere.
    bool CopiesDeclined = false;
};

// askCopies is told how many lines need a writable copy before they can be written, once and only
// when some do; false declines for all lines.
ModelAllLinesResult WriteModelAllLines(const std::string &projectFolder,
                                       const std::vector<std::string> &lines, const Model &model, bool update,
                                       const std::function<bool(int)> &askCopies,
                                       Progress *progress = nullptr, const LineCaption &caption = {});
