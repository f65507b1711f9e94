#pragma once
// A write into a line's inversion database while the line is on screen: the line is read again
// with its database kept open and every station read, the writer runs in one transaction through
// that database, and the line is left closed and not loaded, so that the caller's next load shows
// what was written.

#include "model/aeminterpdb.h"
#include "model/sectionstyle.h"

#include <functional>
#include <string>

class AEMDataSet;

struct LineWriteResult {
    bool Opened = false;   // the line's database was open for the writer
    WriteCount Count;      // what the writer did
    std::string Reason;    // why nothing was written; empty when the writer ran
    bool Reported = false; // the database showed the reason to the user already
    bool Changed() const { return Count.Ran() && Count.Rows > 0; }
};

using DatabaseWriter = std::function<WriteCount(AEMDB &db)>;

// The writer's WriteCount says whether it ran; a writer that did not run leaves the transaction
// rolled back. The sample interval of options is replaced by 1.
LineWriteResult WriteThroughLine(AEMDataSet &set, bool useLineDirections, SectionReadOptions options,
                                 const DatabaseWriter &write);

// The reason for a WriteCount that did not run, in words for a message.
std::string WriteProblem(const WriteCount &count, const AEMDB &db);
