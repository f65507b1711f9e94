#pragma once
// Several CSV files of one layout (typically the slice files of the project, one per slice value and
// the same stations in the same order) joined by position into one table: a row per record of the
// first file with its key columns, then one data column per file. The inputs are read in step a block
// at a time and the output goes to a temporary file renamed over the target only when every record
// matched, so memory stays flat whatever the size and a failure leaves no table behind.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The order in which the listed files are combined: from the clicked entry up to the first, then from
// the one below it down to the last. With no entry above the first clicked, the list's order.
std::vector<std::string> CombineOrder(const std::vector<std::string> &names, int clicked);

// The part of a listed name used as its column label: from character start (counted from 1) for
// length characters, or the whole name when length is 0.
std::string CombineLabel(const std::string &name, int start, int length);
// "01_<label>", or "01_Log_<label>" for log values.
std::string CombineColumnName(int number, const std::string &label, bool log);

struct CombineRequest {
    std::string Folder;               // where the listed names are
    std::vector<std::string> Entries; // names in combination order
    std::vector<int> KeyFields;       // column positions of the keys, in list order
    std::vector<std::string> KeyNames;
    int DataField = -1;
    bool Log = false; // base-10 logarithm of the data values
    int LabelStart = 1;
    int LabelLength = 0;
    std::string Output;
};

struct CombineResult {
    bool Ok = false;
    std::string Message; // what to tell the user, success or failure
    std::int64_t Records = 0;
    int Files = 0; // inputs that took part
};

struct CombineProgress {
    std::function<void()> Step;                     // once per listed entry, once at the end
    std::function<void(std::int64_t record)> Count; // every 100 records
};

inline constexpr const char *TooManyFilesText = "Too Many files to combine!";

CombineResult CombineSliceFiles(const CombineRequest &request, const CombineProgress &progress = {});
