#include "core/replacingfileset.h"

#include "core/myutils_files.h"
#include "core/temporaries.h"
#include "platform/fileplace.h"
#include "platform/linkchain.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The record of a switch, and the file it is written to before it is renamed in whole.
constexpr const char *Record = ".complete";
constexpr const char *RecordPart = ".complete-part";
constexpr size_t RecordLimit = 64 * 1024;
// Beside the record once a switch was found unable to complete and could not be undone.
constexpr const char *Failed = ".failed";
// Inside the hidden folder, where the old files wait while the new ones move in; never one of a set's
// names, which all have an extension.
constexpr const char *Replaced = ".replaced";

struct Switch {
    std::string main;
    std::vector<std::string> extensions;
    std::vector<std::string> files; // main's name among them
    // The folder the set's names are in, when the target was reached through a link and its file, with
    // the hidden folder beside it, lies elsewhere.
    std::string place;
};

std::string Stem(const std::string &name)
{
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string Extension(const std::string &name)
{
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

bool PlainName(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\n\r\0", 4)) == std::string::npos;
}

// One of the set's files, in the hidden folder or beside the target: main's name up to its extension,
// ignoring case, with one of the extensions. Nothing else is ever moved or removed.
bool Companion(const Switch &s, const std::string &name)
{
    if (!PlainName(name) || ::strcasecmp(Stem(name).c_str(), Stem(s.main).c_str()) != 0)
        return false;
    const std::string extension = Extension(name);
    return !extension.empty() &&
           std::any_of(s.extensions.begin(), s.extensions.end(),
                       [&](const std::string &e) { return ::strcasecmp(e.c_str(), extension.c_str()) == 0; });
}

bool Exists(const std::string &path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The names in folder; only regular files when asked.
std::vector<std::string> Names(const std::string &folder, bool filesOnly)
{
    std::vector<std::string> names;
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat st {};
        if (name == "." || name == ".." ||
            (filesOnly && (::lstat((folder + '/' + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))))
            continue;
        names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

std::string RecordText(const Switch &s)
{
    std::string text = "main " + s.main + "\n";
    if (!s.place.empty())
        text += "place " + s.place + "\n";
    for (const std::string &e : s.extensions)
        text += "extension " + e + "\n";
    for (const std::string &f : s.files)
        text += "file " + f + "\n";
    return text + "end\n";
}

// The record of folder, when there is one whole, naming files of one set.
bool ReadRecord(const std::string &folder, Switch &s)
{
    const int fd = ::open((folder + '/' + Record).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    std::string text(RecordLimit + 1, '\0');
    size_t got = 0;
    for (ssize_t n = 0; got < text.size(); got += static_cast<size_t>(n)) {
        n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) {
            n = 0;
            continue;
        }
        if (n <= 0)
            break;
    }
    ::close(fd);
    if (got > RecordLimit)
        return false;
    text.resize(got);
    bool ended = false;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos || ended)
            return false;
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t blank = line.find(' ');
        const std::string key = line.substr(0, blank),
                          value = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (key == "main" && s.main.empty() && PlainName(value))
            s.main = value;
        else if (key == "place" && s.place.empty() && value.size() > 1 && value[0] == '/')
            s.place = value;
        else if (key == "extension" && value.size() > 1 && value[0] == '.' && PlainName(value))
            s.extensions.push_back(value);
        else if (key == "file")
            s.files.push_back(value);
        else if (key == "end" && value.empty())
            ended = true;
        else
            return false;
    }
    return ended && std::find(s.files.begin(), s.files.end(), s.main) != s.files.end() &&
           std::all_of(s.files.begin(), s.files.end(), [&](const std::string &f) { return Companion(s, f); });
}

enum class Outcome { Done, Undone, CutShort };

std::string Parent(const Switch &s, const std::string &folder)
{
    return s.place.empty() ? TargetFolder(folder) : s.place;
}

bool NewFile(const Switch &s, const std::string &name)
{
    return std::find(s.files.begin(), s.files.end(), name) != s.files.end();
}

// Where one of the set's files lies: a file of the new set at the end of the links that name it
// (linkchain.h), so that the links stay and the files they name are replaced; any other one, which
// the new set leaves out, under its own name.
std::string Beside(const Switch &s, const std::string &folder, const std::string &name)
{
    const std::string named = Parent(s, folder) + '/' + name;
    if (!NewFile(s, name))
        return named;
    const std::string final = FinalPathOf(named);
    return final.empty() ? named : final;
}

bool IsFolder(const std::string &path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Reason(const std::string &what, const std::string &path, int error)
{
    return what + ' ' + path + ": " + std::strerror(error);
}

// Puts the old set back from whichever step a switch that cannot complete was cut at: the new files that
// came in go back into the folder, then the old ones come out of it, the main file last, as the switch
// would have taken them. False with the reason when one could not; the folder and its record then stay,
// for the next to undo.
bool Undo(const std::string &folder, const Switch &s, std::string &error)
{
    const std::string aside = folder + '/' + Replaced;
    const auto beside = [&](const std::string &name) { return Beside(s, folder, name); };
    bool undone = true;
    for (const std::string &name : s.files)
        if (name != s.main && !Exists(folder + '/' + name) && Exists(beside(name)) &&
            !IsFolder(beside(name)) && ::rename(beside(name).c_str(), (folder + '/' + name).c_str()) != 0) {
            error += "; " + Reason("cannot take back", beside(name), errno);
            undone = false;
        }
    std::vector<std::string> old = Names(aside, false);
    std::stable_partition(old.begin(), old.end(),
                          [&](const std::string &f) { return ::strcasecmp(f.c_str(), s.main.c_str()) != 0; });
    for (const std::string &name : old)
        if (::rename((aside + '/' + name).c_str(), beside(name).c_str()) != 0) {
            error += "; " + Reason("cannot put back", beside(name), errno);
            undone = false;
        }
    if (!undone)
        return false;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return true;
}

// Carries a recorded switch out from whichever step it was cut at. Every old file is moved aside into the
// folder before the first new one moves in, so the files beside are only ever old or only new (a picture
// is never placed by another picture's registration). The main file goes first and comes last: a reader
// finds no table only for those renames; the old files, a large picture among them, are freed once the
// new main file is in place. While the main file waits in the folder, no step past the moves aside has
// finished, and a switch that cannot go on is undone: the old set is put back in sight.
Outcome Apply(const std::string &folder, const Switch &s, std::string &error)
{
    const std::string parent = Parent(s, folder), aside = folder + '/' + Replaced;
    const auto beside = [&](const std::string &name) { return Beside(s, folder, name); };
    const auto inside = [&](const std::string &name) { return folder + '/' + name; };
    // One that cannot be undone either is marked, so that whoever comes next undoes it rather than
    // completing it.
    const auto cut = [&] {
        if (Undo(folder, s, error))
            return Outcome::Undone;
        if (const int marked = ::open(inside(Failed).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            marked >= 0)
            ::close(marked);
        return Outcome::CutShort;
    };
    if (Exists(inside(s.main)) && Exists(inside(Failed))) {
        error = "the switch had failed";
        return cut();
    }
    if (Exists(inside(s.main))) {
        // A folder in a new file's place, or links that lead round in a loop, stop the switch before
        // anything is moved.
        for (const std::string &name : s.files) {
            const std::string named = parent + '/' + name;
            if (Exists(inside(name)) && FinalPathOf(named).empty()) {
                const int loop = errno;
                error = Reason("cannot follow the links of", named, loop);
                return cut();
            }
            if (Exists(inside(name)) && IsFolder(beside(name))) {
                error = Reason("cannot replace", beside(name), EISDIR);
                return cut();
            }
        }
        if (::mkdir(aside.c_str(), 0700) != 0 && errno != EEXIST) {
            error = Reason("cannot make", aside, errno);
            return cut();
        }
        // Old: the set's files beside that no new file has replaced yet.
        std::vector<std::string> old;
        for (const std::string &name : Names(parent, false))
            if (Companion(s, name) && !IsFolder(beside(name)) && (!NewFile(s, name) || Exists(inside(name))))
                old.push_back(name);
        std::stable_partition(old.begin(), old.end(), [&](const std::string &f) {
            return ::strcasecmp(f.c_str(), s.main.c_str()) == 0;
        });
        for (const std::string &name : old)
            if (::rename(beside(name).c_str(), (aside + '/' + name).c_str()) != 0 && errno != ENOENT) {
                error = Reason("cannot replace", beside(name), errno);
                return cut();
            }
        std::vector<std::string> order = s.files;
        std::stable_partition(order.begin(), order.end(), [&](const std::string &f) { return f != s.main; });
        // The new files reached the disk before the switch was recorded; each name is free by now.
        for (const std::string &name : order)
            if (Exists(inside(name)) && !PutInPlace(inside(name), beside(name), Disk::DontWait)) {
                error = Reason("cannot put the new file in place of", beside(name), errno);
                return cut();
            }
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return Outcome::Done;
}

// Once a switch has started, those of the same files that this process recorded before it and left
// cut short are superseded: completed after this process, they would put older files over its own. One
// that could not start leaves them to be completed.
void DropEarlierSwitches(const std::string &folder)
{
    for (const std::string &earlier : EarlierOwnTemporaries(folder))
        if (Switch left; ReadRecord(earlier, left)) {
            std::error_code ec;
            std::filesystem::remove_all(earlier, ec);
        }
}

} // namespace

ReplacingFileSet::ReplacingFileSet(std::string main, std::vector<std::string> extensions)
    : main_(std::move(main)), extensions_(std::move(extensions))
{
}

ReplacingFileSet::~ReplacingFileSet()
{
    Discard();
}

bool ReplacingFileSet::Open(std::string &error)
{
    Discard();
    // The hidden folder goes beside the file the target's links lead to, where the new files are put.
    const std::string final = FinalPathOf(main_);
    if (final.empty()) {
        error = std::strerror(errno);
        return false;
    }
    place_.clear();
    if (TargetFolder(final) != TargetFolder(main_)) {
        std::error_code ec;
        place_ = std::filesystem::absolute(TargetFolder(main_), ec).string();
    }
    RemoveStaleTemporaries(TargetFolder(final));
    folder_ = FreeNameBeside(final, [](const std::string &name) { return ::mkdir(name.c_str(), 0777) == 0; });
    if (!folder_.empty()) {
        together_ = std::make_unique<FlushedTogether>(folder_);
        return true;
    }
    error = std::strerror(errno);
    return false;
}

bool ReplacingFileSet::Commit(std::string &error)
{
    if (folder_.empty()) {
        error = "nothing was written";
        return false;
    }
    Switch s{TargetName(main_), extensions_, Names(folder_, true), place_};
    std::sort(s.files.begin(), s.files.end());
    const auto stray =
        std::find_if(s.files.begin(), s.files.end(), [&](const std::string &f) { return !Companion(s, f); });
    if (stray != s.files.end() || std::find(s.files.begin(), s.files.end(), s.main) == s.files.end()) {
        error = stray != s.files.end() ? "the file " + *stray + " is none of " + s.main + "'s"
                                       : "the file " + s.main + " was not written";
        Discard();
        return false;
    }
    // A switch recorded complete is carried out by whoever finds it, even after a crash: the new files,
    // and then the record, are on the disk before it counts.
    together_.reset();
    int failure = 0;
    for (const std::string &name : s.files)
        if (failure == 0 && !FlushToDisk(folder_ + '/' + name))
            failure = errno;
    const std::string part = folder_ + '/' + RecordPart, record = folder_ + '/' + Record;
    const std::string text = RecordText(s);
    const int fd = failure != 0 ? -1 : ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (failure == 0)
        failure = fd < 0 ? errno : WriteWhole(fd, text.data(), text.size());
    if (fd >= 0 && failure != 0)
        ::close(fd);
    if (failure == 0 && !PutInPlace(part, record, Disk::Wait, fd))
        failure = errno;
    if (failure != 0) {
        error = "cannot record the switch in " + folder_ + ": " + std::strerror(failure);
        Discard();
        return false;
    }
    const Outcome outcome = Apply(folder_, s, error);
    if (outcome == Outcome::Done)
        DropEarlierSwitches(folder_);
    // One that could not be undone either stays, for the next writer in the folder after this process
    // to undo, unless this process puts the same files in place first.
    folder_.clear();
    return outcome == Outcome::Done;
}

void ReplacingFileSet::Discard()
{
    together_.reset();
    if (folder_.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    folder_.clear();
}

bool ResumeOrRemoveFileSet(const std::string &folder, const std::string &target, bool removeUnfinished)
{
    Switch s;
    if (!ReadRecord(folder, s)) {
        std::error_code ec;
        if (removeUnfinished)
            std::filesystem::remove_all(folder, ec);
        return false;
    }
    // Taken under a name of this process, so that one process resumes it; should this one be killed in
    // turn, that name is left to the next.
    const std::string taken = TemporaryNameBeside(TargetFolder(folder) + '/' + target);
    if (::renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, taken.c_str(), RENAME_NOREPLACE) != 0 &&
        (errno != EINVAL || ::rename(folder.c_str(), taken.c_str()) != 0))
        return false;
    std::string error;
    return Apply(taken, s, error) == Outcome::Done;
}

bool WriteFilesTogether(const std::string &main, const std::vector<FileToWrite> &files, std::string &failed,
                        std::string &error)
{
    std::vector<std::string> extensions;
    for (const FileToWrite &file : files)
        extensions.push_back(std::filesystem::path(file.path).extension().string());
    ReplacingFileSet set(main, extensions);
    if (!set.Open(error)) {
        failed = files.empty() ? main : files.front().path;
        return false;
    }
    for (const FileToWrite &file : files)
        if (!file.write(set.Folder() + '/' + TargetName(file.path), error)) {
            failed = file.path;
            return false;
        }
    if (set.Commit(error))
        return true;
    failed = main;
    return false;
}
