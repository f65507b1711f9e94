#pragma once
// Failures of a file written again and again (a settings file at each value a page saves, the cursor
// link at each move) are told once per file and cause, not at every write, and again once a write of
// the file has gone through: the user hears that the file is not kept and when it fails anew.

#include <map>
#include <set>
#include <string>

class ToldFailures {
public:
    // True when the failure is to be told: the file has not failed for this cause since the last
    // write of it that went through.
    bool First(const std::string &file, const std::string &cause) { return told_[file].insert(cause).second; }
    // A write of the file went through: its next failure is told, whatever its cause.
    void WentThrough(const std::string &file) { told_.erase(file); }

private:
    std::map<std::string, std::set<std::string>> told_;
};
