/*
 * Finds files and folders by paths whose letter case or slashes may differ from the disk, opens
 * them in other programs, and reads and saves file contents. Most lookups run through
 * ResolvePathCase, which gives the on-disk spelling, followed by a stat that tells a regular file
 * from a folder. AFile takes a snapshot of such lookups when it is set; only the size is read
 * later, on first request. Saves replace the target whole, and a thread-local pointer to the
 * innermost DeferredFlush decides whether each save waits for the disk or leaves its folder to be
 * flushed when the batch finishes.
 */
#include "core/myutils_files.h"

#include "core/replacingfiledevice.h"
#include "korvel_version.h"
#include "platform/interaction.h"
#include "platform/shell.h"
#include "platform/uitext.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only A to Z change, whatever the locale; the bytes of a UTF-8 letter such as 'É' stay as they
// are, so names differing in the case of such a letter count as different.
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

// Case-insensitive order, ties broken by the bytes so that the order never depends on the disk.
bool LessNoCase(const std::string &a, const std::string &b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, since a signed char would put bytes from 128 up before the ASCII
        // letters.
        const auto ca = static_cast<unsigned char>(Lower(a[i]));
        const auto cb = static_cast<unsigned char>(Lower(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // Reached only by names equal but for case: "A.txt" comes before "a.txt", as 'A' is 65 and 'a'
    // is 97.
    return a < b;
}

// A NUL inside the path would end c_str() early and describe some other entry, so such a path is
// refused. stat follows links: a link to a file counts as that file, and a dangling link fails.
bool StatPath(const std::string &path, struct stat &st)
{
    return !path.empty() && path.find('\0') == std::string::npos && ::stat(path.c_str(), &st) == 0;
}

// The on-disk path of an existing entry with stat filled, or nothing.
std::optional<std::string> StatResolved(const std::string &path, struct stat &st)
{
    // The resolver also accepts a dangling link, because it uses lstat; the stat after it turns
    // that case into nothing.
    auto resolved = ResolvePathCase(path);
    if (!resolved || !StatPath(*resolved, st))
        return std::nullopt;
    return resolved;
}

// Lets through regular files only, links to them included; a folder, device or pipe of that name
// gives nothing.
std::optional<std::string> ExistingFile(const std::string &path)
{
    struct stat st {};
    auto resolved = StatResolved(path, st);
    if (!resolved || !S_ISREG(st.st_mode))
        return std::nullopt;
    return resolved;
}

// An empty folder stays empty, so that joining a name to it gives a relative path and not one at
// the root.
std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Takes off one slash at most and leaves the root "/" whole.
std::string StripSlash(std::string folder)
{
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

bool MatchFrom(std::string_view mask, std::string_view name)
{
    // Iterative match; on a mismatch fall back to the last '*' and let it take one more character.
    size_t m = 0, n = 0, starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && (mask[m] == '?' || Lower(mask[m]) == Lower(name[n]))) {
            ++m;
            ++n;
        } else if (starMask != std::string_view::npos) {
            // Only the last '*' needs remembering. With "*ab" against "aab" the star first takes
            // nothing, 'b' then fails on the second 'a', the star takes the first 'a', and "ab"
            // matches the rest.
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the mask may only be stars: "a*" matches "a", "a*b"
    // does not.
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

// The matching entries of a folder, sorted; at most limit of them when limit > 0.
// onDisk receives the folder as named on disk, with its trailing '/'.
std::optional<std::vector<std::string>> MatchingEntries(const std::string &folder, const std::string &mask,
                                                        size_t limit, std::string &onDisk)
{
    if (folder.empty())
        return std::nullopt;
    std::vector<std::string> names;
    const std::string local = WithSlash(LocalPath(folder));
    const auto resolved = ResolvePathCase(local);
    // Set even when the folder is not found, then with the spelling that was asked for.
    onDisk = resolved.value_or(local);
    DIR *dir = resolved ? ::opendir(resolved->c_str()) : nullptr;
    if (dir == nullptr)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        // Neither the type nor a leading dot is looked at: subfolders and hidden files are listed
        // too.
        if (name != "." && name != ".." && MaskMatches(mask, name))
            names.emplace_back(name);
    }
    ::closedir(dir);
    // Sorted before the cut, so that a limit keeps the first names in order and not whichever ones
    // readdir gave first.
    std::sort(names.begin(), names.end(), LessNoCase);
    if (limit > 0 && names.size() > limit)
        names.resize(limit);
    return names;
}

void ShowCouldNotRun(const ProcessCall &call)
{
    ShowMessage("Unable to run '" + CommandText(call) + "'");
}

// An empty program name fails silently; a program that does not start is reported to the user
// here, so callers need no message of their own.
bool Run(const ProcessCall &call)
{
    if (call.program.empty())
        return false;
    if (ProgramShell().StartDetached(call))
        return true;
    ShowCouldNotRun(call);
    return false;
}

// Device and inode together identify a file, so two spellings, links or hard links of one file are
// the same; false when either path does not exist.
bool SameFile(const std::string &a, const std::string &b)
{
    struct stat sa {
    }, sb{};
    return StatPath(a, sa) && StatPath(b, sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace

std::string LocalPath(std::string_view path)
{
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// Tries the path as spelled, then walks it part by part, searching a folder only for a part that
// is not there as spelled. With "/Data/wells/A.csv" on disk, "/Data/WELLS/a.csv" keeps "Data",
// finds "wells" and then "A.csv". Nothing is returned as soon as one part has no match.
std::optional<std::string> ResolvePathCase(const std::string &path)
{
    if (path.empty() || path.find('\0') != std::string::npos)
        return std::nullopt;
    std::string local = LocalPath(path);
    struct stat st {};
    // lstat looks at the entry itself, so a link whose target is gone still resolves; callers that
    // need the target must stat the result.
    if (::lstat(local.c_str(), &st) == 0)
        return local;

    // An empty start stands for the current directory and keeps a relative path relative in the
    // result.
    std::string out = local.front() == '/' ? "/" : "";
    size_t i = 0;
    while (i < local.size()) {
        size_t j = local.find('/', i);
        if (j == std::string::npos)
            j = local.size();
        const std::string_view part(local.data() + i, j - i);
        i = j + 1;
        // Doubled slashes and a leading one give empty parts, which add nothing.
        if (part.empty())
            continue;
        const std::string base = out;
        std::string candidate = WithSlash(base);
        candidate += part;
        if (part == "." || part == ".." || ::lstat(candidate.c_str(), &st) == 0) {
            out = std::move(candidate);
            continue;
        }
        DIR *dir = ::opendir(base.empty() ? "." : base.c_str());
        if (dir == nullptr)
            return std::nullopt;
        std::string best;
        while (const dirent *entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            // Several names may differ only in case; the smallest by bytes wins, so the choice
            // does not hang on the directory's order. For "log.txt", "LOG.txt" is taken before
            // "Log.txt".
            if (EqualNoCase(name, part) && (best.empty() || name < best))
                best = name;
        }
        ::closedir(dir);
        if (best.empty())
            return std::nullopt;
        out = WithSlash(base) + best;
    }
    // The walk drops a trailing slash; it is put back because MatchingEntries hands the result on
    // as a folder to which names are simply appended.
    if (local.back() == '/' && out.back() != '/')
        out += '/';
    return out;
}

bool AnsiFileExists(const std::string &path)
{
    return ExistingFile(path).has_value();
}

bool FolderExists(const std::string &path)
{
    struct stat st {};
    return StatResolved(path, st) && S_ISDIR(st.st_mode);
}

bool MaskMatches(std::string_view mask, std::string_view name)
{
    // This one mask means every name, also one without a dot such as "README"; in any other mask a
    // dot must be matched, as in "a*.*".
    if (mask == "*.*")
        mask = "*";
    return MatchFrom(mask, name);
}

// ---------------------------------------------------------------------------------------------------
// AFile

AFile::AFile(const std::string &path, const std::string &alternative)
{
    Set(path, alternative);
}

// May be called again for another path. Both paths must be stored before Analyse, which reads
// them, and the remembered size is dropped so that GetSize looks at the new file.
void AFile::Set(const std::string &path, const std::string &alternative)
{
    fullPath = LocalPath(path);
    alternativeFolder = LocalPath(alternative);
    resolvedPath.clear();
    Analyse();
    dateStamp = FileDateStamp(fullPath, true);
    sizeKnown_ = false;
    size_ = 0;
}

void AFile::Analyse()
{
    SplitPath(fullPath, folder, fileName, baseName, extension);
    isFolder = FolderExists(fullPath);
    folderExists = FolderExists(folder);
    // The folder falls back from the path's own to the alternative and then to the current one. A
    // bare name such as "a.csv" has an empty folder, which does not exist, so it takes this way
    // too.
    if (!folderExists && !alternativeFolder.empty()) {
        folderExists = FolderExists(alternativeFolder);
        if (folderExists)
            folder = WithSlash(alternativeFolder);
    }
    if (!folderExists) {
        folder = CurrentDirectoryChars();
        folderExists = FolderExists(folder);
    }
    const auto onDisk = ExistingFile(fullPath);
    exists = onDisk.has_value();
    drive.clear();

    // Later finds overwrite earlier ones.
    resolvedPath.clear();
    if (isFolder)
        resolvedPath = ResolvePathCase(fullPath).value_or(fullPath);
    if (exists)
        resolvedPath = *onDisk;
    // The ending is added to the whole name and does not replace the extension: "a.csv" looks for
    // "a.csv.tab".
    const auto table = ExistingFile(fullPath + ".tab");
    tableExists = table.has_value();
    if (table)
        resolvedPath = *table;
    // An absolute path cannot lie inside another folder.
    inAlternativeFolder = tableInAlternativeFolder = false;
    if (!alternativeFolder.empty() && !fullPath.empty() && fullPath.front() != '/') {
        // The path is joined with its own subfolders: "sub/a.csv" with the alternative "/alt" is
        // looked for as "/alt/sub/a.csv".
        const std::string inAlternative = WithSlash(alternativeFolder) + fullPath;
        if (const auto hit = ExistingFile(inAlternative)) {
            inAlternativeFolder = true;
            resolvedPath = *hit;
        }
        if (const auto hit = ExistingFile(inAlternative + ".tab")) {
            tableInAlternativeFolder = true;
            resolvedPath = *hit;
        }
    }
    folderWithoutDrive = folder;
    found = isFolder || exists || tableExists || inAlternativeFolder || tableInAlternativeFolder;
}

bool AFile::IsExtension(std::string_view ext) const
{
    // The extension holds its dot, so ".csv" matches "A.CSV" but "csv" never does.
    return EqualNoCase(extension, ext);
}

// The first call reads the size and later ones repeat it until Set, even if the file has grown
// since. Anything but a regular file gives 0.
uint64_t AFile::GetSize() const
{
    if (!sizeKnown_) {
        struct stat st {};
        size_ = StatResolved(fullPath, st) && S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
        sizeKnown_ = true;
    }
    return size_;
}

AFile AFile::Sibling(const std::string &suffix) const
{
    return AFile(SiblingPath(suffix), "");
}

// Built on the analysed folder, which may be the alternative or the current one: "/d/a.csv" with
// ".bak" gives "/d/a.bak" when "/d/" exists.
std::string AFile::SiblingPath(const std::string &suffix) const
{
    return folder + baseName + suffix;
}

std::string AFile::CsvLine(bool lineEnd) const
{
    // One blank anywhere in the full path puts quotes around all four path fields, even those
    // without a blank; the other fields are never quoted.
    const bool quote = fullPath.find(' ') != std::string::npos;
    const auto text = [quote](const std::string &s) { return quote ? '"' + s + '"' : s; };
    std::string line = text(fullPath) + ',' + drive + ',' + text(folder) + ',' + text(fileName) + ',' +
                       text(baseName) + ',' + extension + ',' + dateStamp + ',' + std::to_string(GetSize());
    if (lineEnd)
        line += "\r\n";
    return line;
}

// ---------------------------------------------------------------------------------------------------
// Paths and folders

void SplitPath(const std::string &path, std::string &folder, std::string &fileName, std::string &baseName,
               std::string &extension)
{
    // Either slash separates, as paths may come here before LocalPath. The folder keeps its slash,
    // so folder and file name joined give the path again: "/d/a.tar.gz" splits into "/d/" and
    // "a.tar.gz", with base "a.tar" and extension ".gz". No output may be the path string itself,
    // which is still read after the folder is written.
    const auto slash = path.find_last_of("\\/");
    if (slash == std::string::npos) {
        folder.clear();
        fileName = path;
    } else {
        folder = path.substr(0, slash + 1);
        fileName = path.substr(slash + 1);
    }
    const auto dot = fileName.find_last_of('.');
    // A name without a dot leaves the base name empty too; callers must then use the file name.
    if (dot == std::string::npos) {
        baseName.clear();
        extension.clear();
    } else {
        baseName = fileName.substr(0, dot);
        extension = fileName.substr(dot);
    }
}

// Nothing is returned only for an empty folder name; a missing or unreadable folder gives an empty
// list. A maxCount of -1 sets no limit.
std::optional<std::vector<std::string>> ListFiles(const std::string &folder, const std::string &mask,
                                                  bool fullPaths, int maxCount)
{
    // A count other than -1 always lets the first match through, as the enumeration checked after adding.
    const size_t limit = maxCount == -1 ? 0 : static_cast<size_t>(std::max(maxCount, 1));
    std::string onDisk;
    auto names = MatchingEntries(folder, mask, limit, onDisk);
    if (names && fullPaths)
        for (auto &name : *names)
            name = onDisk + name;
    return names;
}

// The limit cuts the list only after the whole folder has been read and sorted, so this costs as
// much as a full listing.
bool FolderHasMatch(const std::string &folder, const std::string &mask)
{
    std::string onDisk;
    const auto names = MatchingEntries(folder, mask, 1, onDisk);
    return names && !names->empty();
}

std::string ExistingFileBaseName(const std::string &path)
{
    if (!AnsiFileExists(path))
        return {};
    std::string folder, fileName, baseName, extension;
    SplitPath(path, folder, fileName, baseName, extension);
    // Needed for the loop below: an empty extension would match at every position and move on by 0
    // characters, without end.
    if (extension.empty())
        return fileName;
    std::string out;
    size_t i = 0;
    while (i < fileName.size()) {
        // Every occurrence of the extension goes, not just the last: "x.las_old.LAS" gives
        // "x_old".
        if (EqualNoCase(std::string_view(fileName).substr(i, extension.size()), extension)) {
            i += extension.size();
        } else {
            out += fileName[i++];
        }
    }
    return out;
}

std::string ExistingFileFolder(const std::string &path)
{
    if (!AnsiFileExists(path))
        return {};
    // For a bare file name this is the current directory, by the fallback in AFile::Analyse.
    return AFile(path, "").folder;
}

std::string CurrentDirectoryText()
{
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // ERANGE means only that the buffer is too small, so it is doubled; any other error, such
        // as a current directory that was removed, gives the empty text.
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

std::string CurrentDirectoryChars()
{
    return WithSlash(CurrentDirectoryText());
}

// In the root directory the name is empty.
std::string CurrentFolderName()
{
    const std::string current = StripSlash(CurrentDirectoryText());
    std::string folder, fileName, baseName, extension;
    SplitPath(current, folder, fileName, baseName, extension);
    return fileName;
}

// Changes the directory of the whole process, and with it the meaning of each relative path still
// held, such as the one an AFile reads its size from later.
bool ChangeDirectory(const std::string &folder)
{
    const auto resolved = ResolvePathCase(folder);
    return resolved && ::chdir(resolved->c_str()) == 0;
}

// The time of last modification in local time, so another time zone gives another stamp for the
// same file; empty for anything but a regular file.
std::string FileDateStamp(const std::string &path, bool withSeconds)
{
    struct stat st {};
    if (!StatResolved(path, st) || !S_ISREG(st.st_mode))
        return {};
    std::tm local{};
    const time_t when = st.st_mtime;
    if (::localtime_r(&when, &local) == nullptr)
        return {};
    char text[32];
    const size_t n = std::strftime(text, sizeof text, withSeconds ? "%Y%m%d_%H%M%S" : "%Y%m%d_%H%M", &local);
    return std::string(text, n);
}

// Two equal results mean the file is very likely untouched: replacing it by a rename brings
// another inode, and writing in place moves the times. The change time also moves when a program
// sets the modification time back.
FileVersion FileVersionOf(const std::string &path)
{
    struct stat st {};
    if (!StatResolved(path, st) || !S_ISREG(st.st_mode))
        return {};
    // The seconds are widened before the multiplication, which would overflow 32 bits: 2 s and 5
    // ns give 2000000005.
    const auto ns = [](const timespec &t) { return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; };
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

std::string GetFileVersionString(const std::string &prefix, int parts)
{
    // The numbers of the build's version, "major.minor.release[.build]"; missing ones are 0.
    int numbers[4] = {0, 0, 0, 0};
    const std::string_view version = KORVEL_VERSION;
    const char *p = version.data();
    const char *end = p + version.size();
    for (int &number : numbers) {
        const auto [next, ec] = std::from_chars(p, end, number);
        // The number just read is already stored, so the last one counts although no '.' follows
        // it: "4.2" gives 4, 2, 0, 0.
        if (ec != std::errc() || next == end || *next != '.') {
            break;
        }
        p = next + 1;
    }
    // A parts value outside 1 to 3 gives all four numbers.
    const int count = parts >= 1 && parts <= 3 ? parts : 4;
    std::string text = prefix;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += '.';
        text += std::to_string(numbers[i]);
    }
    return text;
}

// ---------------------------------------------------------------------------------------------------
// Other programs

bool RunProgram(const std::string &program, const std::vector<std::string> &arguments)
{
    return Run({program, arguments, {}});
}

bool RunProgramDetached(const std::string &program, const std::vector<std::string> &arguments)
{
    // Every program started here is detached; Linux has no console to leave.
    return Run({program, arguments, {}});
}

void ShellOpen(const std::string &pathOrAddress)
{
    if (!pathOrAddress.empty())
        ProgramShell().OpenAddress(pathOrAddress);
}

void ShellOpenExisting(const AFile &file, const std::string &extra)
{
    const auto onDisk = ExistingFile(file.fullPath);
    if (!onDisk)
        return;
    Shell &shell = ProgramShell();
    // Asked to open the program's own file, it restarts the program instead; extra is used only
    // here, as its single argument, and an empty extra passes no argument.
    if (SameFile(*onDisk, shell.ProgramFile())) {
        shell.RestartProgram(extra.empty() ? std::vector<std::string>{} : std::vector<std::string>{extra});
        return;
    }
    shell.OpenDocument(*onDisk);
}

// A missing file gives false without a message; the user is told only when an existing file could
// not be opened.
bool ShellOpenFile(const AFile &file)
{
    const auto onDisk = ExistingFile(file.fullPath);
    if (!onDisk)
        return false;
    if (ProgramShell().OpenDocument(*onDisk))
        return true;
    ShowMessage("Unable to open file: " + file.fullPath);
    return false;
}

bool OpenInTextEditor(const AFile &file)
{
    const auto onDisk = ExistingFile(file.fullPath);
    if (!onDisk)
        return false;
    if (ProgramShell().OpenInTextEditor(*onDisk))
        return true;
    // Shows the editor command that was tried, except for a file LooksLikeProgram accepts; the
    // general message follows in both cases.
    if (!LooksLikeProgram(*onDisk))
        ShowCouldNotRun(TextEditorCall(*onDisk, ReadShellPrograms()));
    ShowMessage("Unable to open file: " + file.fullPath);
    return false;
}

bool OpenCommandPrompt(const AFile &file)
{
    if (!AnsiFileExists(file.fullPath))
        return false;
    const std::string folder = ResolvePathCase(file.folder).value_or(file.folder);
    if (ProgramShell().OpenTerminal(folder))
        return true;
    ShowMessage("Unable to start command prompt! " + file.folder);
    return false;
}

// Replaces the clipboard's text with the bare file name, whether or not a folder can be shown
// afterwards.
void ShowInExplorer(const AFile &file)
{
    if (file.fullPath.empty())
        return;
    ProgramShell().SetClipboardText(file.fileName);
    ShowNearestFolder(file);
}

void ShowNearestFolder(const AFile &file)
{
    if (file.fullPath.empty())
        return;
    const ShellPrograms programs = ReadShellPrograms();
    // folderExists alone says little, as Analyse may have put the current folder in place of a
    // missing one; a non-empty resolvedPath shows that something was found.
    if (file.folderExists && !file.resolvedPath.empty()) {
        Run(FileManagerCall(file.resolvedPath, programs));
        return;
    }
    // Nothing at the path: show the nearest folder above it that exists. The path's own folder, not
    // the analysed one, which stands in the current folder for a missing one.
    std::string folder, name, base, extension;
    SplitPath(file.fullPath, folder, name, base, extension);
    // Each round drops the last folder: with only "/a" on disk, "/a/b/c.csv" tries "/a/b/" and
    // then "/a/". After the root, or the first part of a relative path, the folder becomes empty
    // and the loop ends with nothing shown.
    for (int depth = 0; depth < 256 && !folder.empty(); ++depth) {
        if (const auto onDisk = ResolvePathCase(folder); onDisk && FolderExists(*onDisk)) {
            Run(FileManagerCall(*onDisk, programs));
            return;
        }
        const std::string up = StripSlash(folder);
        const auto slash = up.find_last_of('/');
        folder = slash == std::string::npos || up == "/" ? std::string() : up.substr(0, slash + 1);
    }
}

// pread leaves the descriptor's own position alone, so readers can share one descriptor. False
// also when the file ends before count bytes, with the part already read left in the buffer.
bool ReadWholeAt(int fd, void *into, uint64_t count, uint64_t offset)
{
    auto *p = static_cast<char *>(into);
    while (count > 0) {
        // At most 1 GiB is asked for at a time, since Linux moves a little under 2 GiB per call;
        // the loop also carries on after a short read.
        const size_t piece = count > (uint64_t{1} << 30) ? size_t{1} << 30 : static_cast<size_t>(count);
        const ssize_t got = ::pread(fd, p, piece, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        p += got;
        offset += static_cast<uint64_t>(got);
        count -= static_cast<uint64_t>(got);
    }
    return true;
}

namespace {

// The innermost live batch of this thread; saves on other threads do not see it and wait for the
// disk themselves.
thread_local DeferredFlush *CurrentDeferredFlush = nullptr;

// Written beside the target and renamed over it, on the disk first when asked.
bool SaveWholeFileAs(const std::string &path, std::initializer_list<std::string_view> parts,
                     ReplacingFileDevice::Disk disk, std::string &reason)
{
    ReplacingFileDevice file(path, disk);
    bool ok = file.open(QIODevice::WriteOnly);
    for (const std::string_view part : parts)
        ok = ok &&
             file.write(part.data(), static_cast<qint64>(part.size())) == static_cast<qint64>(part.size());
    // Committed only when the open and every write succeeded in full; after a first failure the
    // remaining parts are skipped and reason is filled.
    if (ok && file.commit())
        return true;
    reason = FromUi(file.errorString());
    return false;
}

} // namespace

bool SaveWholeFile(const std::string &path, std::initializer_list<std::string_view> parts,
                   std::string &reason)
{
    if (DeferredFlush *batch = CurrentDeferredFlush) {
        if (!SaveWholeFileAs(path, parts, ReplacingFileDevice::Disk::DontWait, reason))
            return false;
        // A bare file name has no parent path, so "." stands for it. A relative folder is opened
        // only in Finish, so the current directory must stay the same until then.
        std::string folder = std::filesystem::path(path).parent_path().string();
        if (folder.empty())
            folder = ".";
        if (std::find(batch->folders_.begin(), batch->folders_.end(), folder) == batch->folders_.end())
            batch->folders_.push_back(std::move(folder));
        return true;
    }
    return SaveWholeFileAs(path, parts, ReplacingFileDevice::Disk::Wait, reason);
}

// Ignores a running batch, for a file that may not wait for the batch's end.
bool SaveFlushedFile(const std::string &path, std::initializer_list<std::string_view> parts,
                     std::string &reason)
{
    return SaveWholeFileAs(path, parts, ReplacingFileDevice::Disk::Wait, reason);
}

// A stretch of at least 1 keeps the remainder in Written from dividing by zero.
WritebackWindow::WritebackWindow(int fd, std::int64_t stretch)
    : fd_(fd), stretch_(std::max<std::int64_t>(stretch, 1))
{
}

// Takes the total length written so far, not the latest piece, and acts on whole stretches only.
// With a stretch of 100 and a size of 250, bytes 0 to 200 are sent and the last 50 wait for a
// later call.
bool WritebackWindow::Written(std::int64_t size)
{
    if (size - sent_ < stretch_)
        return true;
    const std::int64_t end = size - size % stretch_;
    // The disk starts on the new stretches without the writer waiting for it.
    ::sync_file_range(fd_, sent_, end - sent_, SYNC_FILE_RANGE_WRITE);
    sent_ = end;
    // The stretches before those are on the disk by now (else this waits for them) and leave the
    // cache. A failed write is told here: the descriptor's later flush would no longer see it.
    const std::int64_t settled = sent_ - InFlight * stretch_;
    // At or below zero until more than InFlight stretches were sent, so the first calls wait for
    // nothing.
    if (settled > dropped_) {
        // The three flags wait for writes under way, write what is still dirty and wait for that.
        // This must come before the fadvise, which drops only pages already written. It does not
        // save the file's metadata, so the file still needs its own flush at the end.
        if (::sync_file_range(fd_, dropped_, settled - dropped_,
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                  SYNC_FILE_RANGE_WAIT_AFTER) != 0 &&
            errno != EINVAL && errno != ESPIPE && errno != ENOSYS && errno != EOPNOTSUPP)
            return false; // a file system that cannot be told so is written as before
        ::posix_fadvise(fd_, dropped_, settled - dropped_, POSIX_FADV_DONTNEED);
        dropped_ = settled;
    }
    return true;
}

// Batches nest: the previous one is remembered and gets no folders while this one lives. They must
// end on the same thread in reverse order, or the pointer would be left on a dead batch.
DeferredFlush::DeferredFlush() : outer_(CurrentDeferredFlush)
{
    CurrentDeferredFlush = this;
}

// The outcome is lost here, so a caller who must know it calls Finish first; the call below then
// finds no folders and does nothing.
DeferredFlush::~DeferredFlush()
{
    std::string reason;
    Finish(reason);
    CurrentDeferredFlush = outer_;
}

// syncfs writes out the whole file system holding the folder, so one call covers all files saved
// there and their renames.
bool FlushFileSystemOf(const std::string &folder, std::string &reason)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::syncfs(fd) == 0;
    // The error text is taken before close, which may change errno.
    if (!ok)
        reason = folder + ": " + std::strerror(errno);
    if (fd >= 0)
        ::close(fd);
    return ok;
}

bool DeferredFlush::Finish(std::string &reason)
{
    bool ok = true;
    std::string failed;
    // All folders are tried even after a failure; reason keeps the first error, and later ones go
    // to a text that is thrown away.
    for (const std::string &folder : folders_)
        if (!FlushFileSystemOf(folder, ok ? reason : failed))
            ok = false;
    // Cleared after a failure too, so a second call does not try those folders again. The batch
    // stays current and can collect further saves.
    folders_.clear();
    return ok;
}
