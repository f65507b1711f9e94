#pragma once
// A text file read line by line, each line optionally split into fields, or written line by line.
//
// Lines of any length are read whole, with CR LF or LF ends. Written lines end in CR LF. A file opened
// for writing is written beside its target and renamed over it on Close, so an interrupted write
// leaves the old file as it was.

#include "core/largepages.h"
#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "core/replacingfile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class MyFile {
public:
    explicit MyFile(const std::string &name);
    explicit MyFile(const AFile &file);
    ~MyFile();
    MyFile(const MyFile &) = delete;
    MyFile &operator=(const MyFile &) = delete;

    bool OpenRead();
    // Replaces the file on Close, or appends to it.
    bool OpenWrite(bool append);
    bool IsOpen() const { return fd_ >= 0; }
    // Closing twice is harmless. False when what was written could not be put in place: the target is
    // then left as it was.
    bool Close();
    // The system's reason why the last open, write or close failed; empty when none failed since the
    // file was opened.
    std::string Error() const;

    bool ReadLine(bool split);
    std::string LineText() const;
    std::string LineWithNewline() const;
    std::string LineWithoutField(int index) const;
    // Index -1 gives every field followed by CR LF.
    std::string GetField(int index) const;
    float GetFloat(int index, float defaultValue) const;
    float GetPreviousFloat(int index, float defaultValue) const;
    float DistanceFromPrevious(int xIndex, int yIndex) const;

    // Line feeds in the text are written as CR LF. True when something was written.
    bool Write(std::string_view text);
    bool WriteLine(std::string_view text);
    bool WriteTimeStamped(std::string_view text);

    // Reads the remaining lines, split, into rows of cells; every row as wide as the widest line.
    void LoadIntoGrid(std::vector<std::vector<std::string>> &grid);

    const std::string &Name() const { return name_; }
    const AFile &File() const { return file_; }
    int LinesRead() const { return linesRead_; }
    // Read attempts since the last open: the number of the current line, from 1.
    int LineNumber() const { return lineNumber_; }
    // The byte offset at which the read of that line number began; -1 when not read.
    int64_t LineOffset(int lineNumber) const;
    const DelimitedFields &Fields() const { return fields_; }
    const DelimitedFields &PreviousFields() const { return previousFields_; }

private:
    bool Fill();
    // The fields are views of the lines they were split from: before the buffer moves, those still in
    // it are copied out.
    void KeepFieldsOutOfBuffer();
    bool Flush();
    void Reset();

    std::string name_;
    AFile file_;
    int fd_ = -1;
    bool writing_ = false;
    bool failed_ = false;
    int error_ = 0; // errno of the step that failed, kept past Close for the caller's message
    // Where a write that replaces its file goes until Close; none when appending.
    std::unique_ptr<ReplacingFile> replacing_;

    // Reading: the bytes in [begin_, end_) of the buffer are not yet consumed.
    std::unique_ptr<char[]> buffer_;
    size_t capacity_ = 0;
    size_t begin_ = 0;
    size_t end_ = 0;
    int64_t bufferOffset_ = 0; // file offset of buffer_[0]
    bool atEnd_ = false;

    std::string out_;
    char lastWritten_ = 0;

    // The current line without its line end: in the read buffer, or in savedLine_ while the buffer
    // is refilled.
    std::string_view line_;
    std::string savedLine_;
    // Views of the current line (and of the one before), or of their own copies of those lines.
    DelimitedFields fields_;
    DelimitedFields previousFields_;
    int linesRead_ = 0;
    int lineNumber_ = 0;
    // One per line read: a large file's millions of offsets go to large pages rather than being made
    // a small page at a time.
    std::vector<int64_t, LargePageAllocator<int64_t>> lineOffsets_;
};
