#pragma once
// A replacing file (replacingfile.h) as a Qt device, for writers that hand a device to Qt (an image,
// a PDF) or write piece by piece: the file has no name until commit() puts it in the target's place,
// so a writer killed at any point leaves the old file and at most a hidden temporary that the next
// writer in the folder clears. Qt's own saving file names its temporary "<name>.XXXXXX", which nothing
// can tell from a user's file once its writer is gone.

#include "platform/fileplace.h"
#include "platform/replacingfile.h"

#include <QIODevice>
#include <QString>

#include <string>

class ReplacingFileDevice : public QIODevice {
public:
    using Disk = ::Disk; // fileplace.h
    explicit ReplacingFileDevice(std::string target, Disk disk = Disk::Wait);
    ~ReplacingFileDevice() override; // what was not committed is thrown away
    ReplacingFileDevice(const ReplacingFileDevice &) = delete;
    ReplacingFileDevice &operator=(const ReplacingFileDevice &) = delete;

    // Write-only modes alone; the file starts empty. False with errorString() when it cannot be made.
    bool open(OpenMode mode) override;
    // Throws the new file away and leaves the target as it was.
    void close() override;
    bool seek(qint64 pos) override;
    qint64 size() const override;

    // Puts the file in the target's place. False with errorString() when a write failed, writing was
    // cancelled or the file could not be put in place: the target is then unchanged.
    bool commit();
    // Makes the next commit() fail, so that a writer that changes its mind leaves the old file.
    void cancelWriting();
    // What was written is passed to the descriptor; false once a write failed.
    bool flush();
    // The descriptor of the new file, -1 when it is not open. Flush before writing to it directly.
    int handle() const { return file_.Descriptor(); }
    const std::string &Target() const { return file_.Target(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    bool Fail(int error);
    void Drop();

    ReplacingFile file_;
    std::string held_; // bytes not yet passed to the descriptor
    bool failed_ = false;
};
