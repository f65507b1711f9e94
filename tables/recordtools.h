#pragma once
// Tools that rewrite a survey file record by record: one file per flight line (by the line field or by
// gaps between consecutive points), the first records of each line, a gravity export's
// degrees-minutes-seconds text made decimal. The streaming tools read records of any length as the table
// viewer reads them (a quoted cell keeps its line breaks) and write them as read beside the input file; a
// file whose quote never closes is refused before anything is written. A name made from a data value
// never leaves that folder.

#include <string>
#include <vector>

struct RecordToolOutcome {
    bool ok = false;
    // The reason when not ok, naming the file; else a note for the user, or empty.
    std::string message;
    std::vector<std::string> files; // written, in the order first written
};

struct SplitByLineOptions {
    int lineField = -1;
    int firstDataRow = 2;       // 1-based: the lines before it are header lines
    bool dropLineField = false; // written lines and header lines without the line field
    bool append = false;        // a line's file gathers its records wherever they stand
    int maxRecords = 0;         // per run of equal line values; 0: all
};

// One file "<value>_<name.ext>" per line value beside the input. Without append, a name already taken
// becomes "<value>_<n>_<name.ext>" with n counting over the whole run.
RecordToolOutcome SplitFileByLine(const std::string &fileName, const SplitByLineOptions &options);
// "<base>_100recPerLine<ext>" beside the input: at most maxRecords records of each run of equal values.
RecordToolOutcome SaveRecordsPerLine(const std::string &fileName, int lineField, int firstDataRow,
                                     int maxRecords);
// "<name.ext>_Line_<n><ext>" files numbered from 10000 in steps of 10: a new file where a point lies
// farther than distance from the one before it.
RecordToolOutcome SplitByPointSeparation(const std::string &fileName, int xField, int yField,
                                         int firstDataRow, double distance);

// The gravity export's 24 fields with names, DecLat, DecLong, StrLatDMS and StrLongDMS, written as
// "<name.ext>_DecimalLatLong.csv".
RecordToolOutcome FixGravityCsv(const std::string &fileName);
std::string GravityHeaderLine();

// Negative for a text ending in "W" or "S" or starting with "-"; up to three numbers as degrees,
// minutes and seconds.
double DmsTextToDecimal(const std::string &text);
// "-34:30:00.00000" for (-34.5, 5); seconds that round to 60 carry into the minutes and degrees. The
// empty text for a value that is infinite, NaN or past a billion degrees.
std::string DecimalToDmsText(double value, int decimals);
// The name a data value gives an output file: safe as one name in a folder.
std::string OutputNameFromValue(const std::string &value);
