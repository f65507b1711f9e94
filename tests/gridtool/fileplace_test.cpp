// Every file that takes a name reaches the disk first. The calls that flush a file and put it under a
// name are traced in this program itself (its own definitions stand in front of the C library's), so
// the trace shows what the writers really asked of the system, in order.

#include "core/myfile.h"
#include "core/myutils_files.h"
#include "core/namevaluelist.h"
#include "core/replacingfileset.h"
#include "gridtool/gridtooloutputs.h"
#include "platform/settingsfile.h"
#include "platform/ui/printing.h"
#include "tables/filegrid.h"
#include "tables/xlsxexport.h"
#include "tests/support/linkchains.h"
#include "tests/support/tempfolder.h"

#include <QPainter>
#include <QPrinter>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TracedCall {
    bool flush; // else the file took the name `to`
    dev_t dev;
    ino_t ino;
    std::string to;
};

// Set while a test watches; calls of other threads meanwhile are none of its writers'.
std::vector<TracedCall> *placingTrace = nullptr;

template <class Function> Function CLibrary(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

void TraceFlush(int fd)
{
    struct stat st {};
    if (placingTrace && ::fstat(fd, &st) == 0)
        placingTrace->push_back({true, st.st_dev, st.st_ino, {}});
}

// The file under `from` (a link under /proc is followed to its file) as it takes the name `to`.
void TraceName(int dirfd, const char *from, const char *to, bool follow)
{
    struct stat st {};
    if (placingTrace && ::fstatat(dirfd, from, &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0)
        placingTrace->push_back({false, st.st_dev, st.st_ino, to});
}

} // namespace

extern "C" {

int fdatasync(int fd)
{
    static const auto next = CLibrary<int (*)(int)>("fdatasync");
    TraceFlush(fd);
    return next(fd);
}

int fsync(int fd)
{
    static const auto next = CLibrary<int (*)(int)>("fsync");
    TraceFlush(fd);
    return next(fd);
}

int rename(const char *from, const char *to) noexcept
{
    static const auto next = CLibrary<int (*)(const char *, const char *)>("rename");
    TraceName(AT_FDCWD, from, to, false);
    return next(from, to);
}

int renameat(int fromdir, const char *from, int todir, const char *to) noexcept
{
    static const auto next = CLibrary<int (*)(int, const char *, int, const char *)>("renameat");
    TraceName(fromdir, from, to, false);
    return next(fromdir, from, todir, to);
}

int renameat2(int fromdir, const char *from, int todir, const char *to, unsigned flags) noexcept
{
    static const auto next = CLibrary<int (*)(int, const char *, int, const char *, unsigned)>("renameat2");
    TraceName(fromdir, from, to, false);
    return next(fromdir, from, todir, to, flags);
}

int linkat(int fromdir, const char *from, int todir, const char *to, int flags) noexcept
{
    static const auto next = CLibrary<int (*)(int, const char *, int, const char *, int)>("linkat");
    TraceName(fromdir, from, to, (flags & AT_SYMLINK_FOLLOW) != 0);
    return next(fromdir, from, todir, to, flags);
}

} // extern "C"

namespace {

namespace fs = std::filesystem;

struct PlacingWriter {
    const char *what;
    const char *name;
    std::function<bool(const std::string &path, std::string &why)> write;
};

const std::vector<PlacingWriter> &PlacingWriters()
{
    static const std::vector<PlacingWriter> writers = {
        {"print to a PDF file", "print.pdf",
         [](const std::string &path, std::string &why) {
             QPrinter printer(QPrinter::HighResolution);
             printer.setOutputFormat(QPrinter::PdfFormat);
             printer.setOutputFileName(QString::fromStdString(path));
             QPainter painter;
             return PrintPages(
                        printer, painter, [&] { painter.drawText(100, 100, QStringLiteral("Line 1000")); },
                        why) == PrintOutcome::Printed;
         }},
        {"workbook export", "table.xlsx",
         [](const std::string &path, std::string &why) {
             const std::string csv = fs::path(path).parent_path() / "table.csv";
             WriteBytes(csv, "Line,East\r\n1000,512345.5\r\n");
             const FileGrid table(csv);
             return WriteTableXlsx(table, path, "table", why);
         }},
        {"name=value list", "Korvel.ini",
         [](const std::string &path, std::string &why) {
             NameValueList list;
             list.SetValue("Key", "New");
             return list.SaveToFile(path, &why);
         }},
        {"settings values", "Options.ini",
         [](const std::string &path, std::string &why) {
             return WriteSettingsValues(path, {{QStringLiteral("Key"), QStringLiteral("New")}}, why);
         }},
        {"line by line", "L1000.cdi",
         [](const std::string &path, std::string &why) {
             MyFile file(path);
             if (!file.OpenWrite(false)) {
                 why = std::strerror(errno); // its callers tell the system's reason
                 return false;
             }
             return file.WriteLine("New") && file.Close();
         }},
        {"set of files", "L1.tab",
         [](const std::string &path, std::string &why) {
             // Written as the program's sets write theirs: each file by a writer that puts it in place.
             const auto put = [](const std::string &file, std::string &reason) {
                 return SaveWholeFile(file, {"New"}, reason);
             };
             std::string failed;
             const std::string dat = path.substr(0, path.size() - 4) + ".dat";
             return WriteFilesTogether(path, {{path, put}, {dat, put}}, failed, why);
         }},
        {"station files", "mag_528800E.stn",
         [](const std::string &path, std::string &why) {
             const std::string other = path.substr(0, path.size() - 11) + "528900E.stn";
             return WriteStationFiles({{path, "New\r\n", 1}, {other, "New\r\n", 1}}, why);
         }},
    };
    return writers;
}

} // namespace

// After a power cut soon after a save, a file system that puts a rename on the disk before the data it
// names would leave the name on an empty or short file, the old one gone.
TEST(FilesTakingTheirName, EveryWriterFlushesTheNewFileBeforeItTakesTheName)
{
    for (const PlacingWriter &writer : PlacingWriters())
        for (const bool old : {true, false}) {
            SCOPED_TRACE(std::string(writer.what) + (old ? ", over an old file" : ", a new file"));
            TempFolder folder;
            const std::string path = folder / writer.name;
            if (old)
                WriteBytes(path, "Old=1\r\n");
            std::vector<TracedCall> trace;
            std::string why;
            placingTrace = &trace;
            const bool written = writer.write(path, why);
            placingTrace = nullptr;
            ASSERT_TRUE(written) << why;
            ASSERT_NE(ReadBytes(path).substr(0, 7), "Old=1\r\n");

            // Each file that takes a name in the folder is flushed once, before: a second flush of it
            // only waits for the disk again.
            const std::string place = fs::canonical(path).parent_path().string();
            int named = 0;
            for (auto call = trace.begin(); call != trace.end(); ++call) {
                if (call->flush || fs::path(call->to).parent_path() != place ||
                    fs::path(call->to).filename().string()[0] == '.')
                    continue;
                ++named;
                const auto same = [&](const TracedCall &c) {
                    return c.flush && c.dev == call->dev && c.ino == call->ino;
                };
                EXPECT_EQ(std::count_if(trace.begin(), call, same), 1)
                    << call->to << ": flushes of the file before it took the name";
                EXPECT_EQ(std::count_if(call, trace.end(), same), 0) << call->to << " was flushed after";
            }
            EXPECT_GE(named, 1) << "the file took its name by no traced call";
        }
}

// The system counts every link it meets while it opens a name, the folders' links too: a name it
// refuses for them was written at the chain's end as though saved, while every reader of the name
// was refused; one just within its count still saves.
TEST(FilesTakingTheirName, ANameTheSystemRefusesForItsLinksIsRefusedByEveryWriter)
{
    for (const PlacingWriter &writer : PlacingWriters())
        for (const LinkCount &count : LinkCounts()) {
            SCOPED_TRACE(std::string(writer.what) + ", " + count.what);
            TempFolder root;
            const std::string folder = root / "project", hops = root / "hops";
            MakeFolderFor(count, folder, hops);
            const std::string path = folder + '/' + writer.name;
            const std::string end = MakeLinksFor(count, path, hops);
            if (!end.empty())
                WriteBytes(end, "Old=1\r\n");
            std::error_code ec;
            const bool opens = fs::exists(path, ec);
            const int why = ec.value();
            ASSERT_EQ(opens, count.opens) << "the shape is what the system counts";

            std::string reason;
            const bool written = writer.write(path, reason);
            if (count.opens) {
                EXPECT_TRUE(written) << reason;
                EXPECT_NE(ReadBytes(path).substr(0, 7), "Old=1\r\n");
                continue;
            }
            EXPECT_EQ(why, ELOOP);
            EXPECT_FALSE(written) << "a name the system cannot open was reported saved";
            if (!end.empty()) {
                EXPECT_TRUE(ReadBytes(end) == "Old=1\r\n") << "the file at the links' end was replaced";
            }
            EXPECT_NE(reason.find(std::strerror(ELOOP)), std::string::npos) << reason;
        }
}
