#pragma once
// While one of these is alive on a thread, the settings files it names are written once, when it
// ends, instead of at every value set meanwhile: a pass over hundreds of lines that notes the line
// shown each time then waits for the disk once, not several times a line. Reads on that thread see
// the values set meanwhile; other files, and other threads, are written at once as before.

#include "platform/settingsfile.h"

#include <QByteArray>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QSettings;

class SettingsWriteBatch {
public:
    // Empty paths are ignored.
    explicit SettingsWriteBatch(const std::vector<std::string> &paths);
    // Writes what is still held when Finish was not called (an early return or an exception).
    ~SettingsWriteBatch();
    SettingsWriteBatch(const SettingsWriteBatch &) = delete;
    SettingsWriteBatch &operator=(const SettingsWriteBatch &) = delete;

    // Writes every file with values held; later writes go to the files at once. False with a line
    // per file that could not be written, naming the file and the reason.
    bool Finish(std::string &reason);

    // The innermost live batch on this thread that holds the file, or null.
    static SettingsWriteBatch *Holding(const std::string &path);

    // Registry files: the one store every key opened on the file shares meanwhile, so that a value
    // set through one key reads back through the next (null when it cannot be made: the key then
    // writes at once). It stands on a hidden copy of the file; Changed notes values set in it, which
    // are set in the file when the batch ends.
    std::shared_ptr<QSettings> SharedStore(const std::string &path);
    void Changed(const std::string &path, const SettingsValues &values);

    // Plain settings files: the whole content the file is to have. Held is null when nothing was
    // written meanwhile.
    void Hold(const std::string &path, QByteArray content);
    const QByteArray *Held(const std::string &path) const;

private:
    struct File {
        std::string named; // as the batch was given it
        std::shared_ptr<QSettings> store;
        std::string storeCopy; // the hidden file the store stands on
        SettingsValues changes;
        bool contentHeld = false;
        QByteArray content;
    };
    File *Find(const std::string &path);
    const File *Find(const std::string &path) const;

    std::map<std::string, File> files_; // by the file the path names (linkchain.h)
    SettingsWriteBatch *outer_;
    bool finished_ = false;
};
