#pragma once
// A folder for scratch files in the system's temporary folder, for a library that writes its own
// temporaries there. Its process holds a lock on it while it lives, so one left by a process that was
// killed is told from a live one's whatever became of the process's number since, and the next
// folder made with the same prefix removes it.

#include <string>

class ScratchFolder {
public:
    // The folder is named "<prefix>-XXXXXX"; prefix names the program and the use.
    explicit ScratchFolder(const std::string &prefix);
    ~ScratchFolder(); // removes the folder and what is in it
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    // Empty when no folder could be made.
    const std::string &Path() const { return path_; }

private:
    std::string path_;
    int lock_ = -1; // the folder, opened and locked
};
