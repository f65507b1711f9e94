// Every file that takes a name reaches the disk first. The calls that flush a file and put it under a
// name are traced in this program itself (its own definitions stand in front of the C library's, the
// flushes' in failingflushes.cpp), so the trace shows what the writers really asked of the system, in
// order.

#include "core/geomutils.h"
#include "core/myfile.h"
#include "core/myutils_files.h"
#include "core/namevaluelist.h"
#include "core/replacingfileset.h"
#include "core/toollinks.h"
#include "grids/griddatadb.h"
#include "gridtool/gridtooloutputs.h"
#include "model/annotline.h"
#include "model/meshtools.h"
#include "model/sqlitestore.h"
#include "model/writablecopy.h"
#include "platform/registry.h"
#include "platform/settingsfile.h"
#include "platform/ui/printing.h"
#include "tables/filegrid.h"
#include "tables/layerfiles.h"
#include "tables/recordtools.h"
#include "tables/xlsxexport.h"
#include "tests/support/failingflushes.h"
#include "tests/support/geosoftgrid.h"
#include "tests/support/linkchains.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <QByteArray>
#include <QPainter>
#include <QPrinter>
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TracedCall {
    bool flush; // else the file took the name `to`
    dev_t dev;
    ino_t ino;
    long generation; // tells the file from a later one given its freed number
    std::string to;

    bool SameFile(const TracedCall &other) const
    {
        return dev == other.dev && ino == other.ino && generation == other.generation;
    }
};

// Set while a test watches; calls of other threads meanwhile are none of its writers'.
std::vector<TracedCall> *placingTrace = nullptr;
// While a test watches: the flush of this number among the traced ones (from 1) fails with EIO, as on a
// failing disk, without reaching the disk; 0 fails none.
size_t failingFlush = 0;

template <class Function> Function CLibrary(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// The generation of the open file's inode, 0 where the file system keeps none.
long Generation(int fd)
{
    long generation = 0;
    return ::ioctl(fd, FS_IOC_GETVERSION, &generation) == 0 ? generation : 0;
}

// Whether the flush is to fail.
bool TraceFlush(int fd)
{
    struct stat st {};
    if (!placingTrace || ::fstat(fd, &st) != 0)
        return false;
    placingTrace->push_back({true, st.st_dev, st.st_ino, Generation(fd), {}});
    const auto flushes = std::count_if(placingTrace->begin(), placingTrace->end(),
                                       [](const TracedCall &call) { return call.flush; });
    return failingFlush != 0 && static_cast<size_t>(flushes) == failingFlush;
}

// The file under `from` (a link under /proc is followed to its file) as the call gives it the name `to`;
// a call that fails gives no name and is not traced.
template <class Call> int TraceName(int dirfd, const char *from, const char *to, bool follow, Call call)
{
    struct stat st {};
    if (!placingTrace || ::fstatat(dirfd, from, &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return call();
    const int fd = ::openat(dirfd, from, O_RDONLY | O_CLOEXEC | O_NONBLOCK | (follow ? 0 : O_NOFOLLOW));
    const TracedCall named{false, st.st_dev, st.st_ino, fd >= 0 ? Generation(fd) : 0, to};
    if (fd >= 0)
        ::close(fd);
    const int result = call();
    if (result == 0 && placingTrace)
        placingTrace->push_back(named);
    return result;
}

// Every flush of the program is traced while a test watches.
const FailingFlushes tracedFlushes(TraceFlush);

} // namespace

extern "C" {

int rename(const char *from, const char *to) noexcept
{
    static const auto next = CLibrary<int (*)(const char *, const char *)>("rename");
    return TraceName(AT_FDCWD, from, to, false, [&] { return next(from, to); });
}

int renameat(int fromdir, const char *from, int todir, const char *to) noexcept
{
    static const auto next = CLibrary<int (*)(int, const char *, int, const char *)>("renameat");
    return TraceName(fromdir, from, to, false, [&] { return next(fromdir, from, todir, to); });
}

int renameat2(int fromdir, const char *from, int todir, const char *to, unsigned flags) noexcept
{
    static const auto next = CLibrary<int (*)(int, const char *, int, const char *, unsigned)>("renameat2");
    return TraceName(fromdir, from, to, false, [&] { return next(fromdir, from, todir, to, flags); });
}

int linkat(int fromdir, const char *from, int todir, const char *to, int flags) noexcept
{
    static const auto next = CLibrary<int (*)(int, const char *, int, const char *, int)>("linkat");
    return TraceName(fromdir, from, to, (flags & AT_SYMLINK_FOLLOW) != 0,
                     [&] { return next(fromdir, from, todir, to, flags); });
}

} // extern "C"

namespace {

namespace fs = std::filesystem;

struct PlacingWriter {
    const char *what;
    const char *name;
    std::function<bool(const std::string &path, std::string &why)> write;
    // The words it tells only when the file could not be opened: never after an open that worked.
    const char *openFailed = nullptr;
    // A new file takes its name at once and reaches the disk with the rest of its run's at the end;
    // a file that replaces another waits for the disk first.
    bool newFileFlushedLater = false;
};

// Set-up a writer needs, made unwatched: its files are none of the writer's.
template <class Make> auto Unwatched(Make make)
{
    std::vector<TracedCall> *const watching = std::exchange(placingTrace, nullptr);
    auto made = make();
    placingTrace = watching;
    return made;
}

// A writer that tells its failure itself: what it said last is its reason.
template <class Write> bool WrittenTellingWhy(Write write, std::string &why)
{
    ScriptedInteraction ui;
    const bool written = write();
    const std::vector<std::string> errors = ui.Texts("error");
    why = errors.empty() ? std::string() : errors.back();
    return written;
}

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
        {"registry value", "TRV.ini",
         [](const std::string &path, std::string &why) {
             // The registry's root key, in the settings folder the path is in.
             const QByteArray was = qgetenv("KORVEL_SETTINGS_DIR");
             qputenv("KORVEL_SETTINGS_DIR", QByteArray::fromStdString(fs::path(path).parent_path().string()));
             RegistryKey key("");
             const bool written = key.WriteString("Key", "New") == RegistryStatus::Ok;
             why = key.WriteFailure();
             qputenv("KORVEL_SETTINGS_DIR", was);
             return written;
         }},
        {"line by line", "L1000.cdi",
         [](const std::string &path, std::string &why) {
             MyFile file(path);
             // Its callers tell the system's reason.
             if (file.OpenWrite(false) && file.WriteLine("New") && file.Close())
                 return true;
             why = std::strerror(errno);
             return false;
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
        {"writable database copy", "L1010.mdb.sqlite",
         [](const std::string &path, std::string &why) {
             // The database copied is made once, unwatched: its writes are none of the copy's.
             static const TempFolder folder;
             static const std::string from = Unwatched([] {
                 std::string error, made = folder / "L1010.sqlite";
                 const std::unique_ptr<SqliteStore> source = SqliteStore::Create(made, error);
                 EXPECT_TRUE(source && source->CreateTable("Lines", {{"Line", ColumnType::Integer, {}}}))
                     << error;
                 return made;
             });
             const std::unique_ptr<SqliteStore> source = SqliteStore::Open(from, why, true);
             return source && MakeWritableCopy(*source, from, path, why);
         }},
        {"station files", "mag_528800E.stn",
         [](const std::string &path, std::string &why) {
             const std::string other = path.substr(0, path.size() - 11) + "528900E.stn";
             return WriteStationFiles({{path, "New\r\n", 1}, {other, "New\r\n", 1}}, why);
         }},
        {"grid as XYZ text", "grid.xyz",
         [](const std::string &path, std::string &why) {
             static const TempFolder folder;
             static const std::string grd = folder / "grid.grd";
             static const bool made = WriteGeosoftGrid(
                 grd, 3, 2, 500000, 7000000, 10, [](int c, int r) { return static_cast<float>(c + r); });
             EXPECT_TRUE(made);
             const auto grid = Unwatched([] { return std::make_unique<GridDataDB>(grd, true); });
             return WrittenTellingWhy([&] { return grid->WriteXyz(path); }, why);
         }},
        {"copy without repeated values", "L1000.cdi",
         [](const std::string &path, std::string &why) {
             static const TempFolder folder;
             static const std::string input = folder / "L1000.cdi";
             WriteBytes(input, "1000,5\r\n1000,5\r\n1000,6\r\n");
             return CopyWithoutSequentialRepeats(input, path, 0, 1, why);
         }},
        {"the first records of each line", "survey_100recPerLine.csv",
         [](const std::string &path, std::string &why) {
             const std::string input = (fs::path(path).parent_path() / "survey.csv").string();
             WriteBytes(input, "Line,East\r\n1000,5\r\n1000,6\r\n1010,7\r\n");
             const RecordToolOutcome outcome = SaveRecordsPerLine(input, 0, 2, 100);
             why = outcome.message;
             return outcome.ok;
         },
         "Error opening file for writing!", true},
        {"cursor link", "_cursor.csv",
         [](const std::string &path, std::string &why) {
             return WriteCursorLinkFile(fs::path(path).parent_path().string(), 512345, 7012345, why);
         }},
        {"profile along a line", "profile.csv",
         [](const std::string &path, std::string &why) {
             VECTOR line;
             line.name = "TMI";
             line.AddProfilePoint(500000, 7000000, 0, 1.5f);
             return line.SaveProfilePointsCSV(path, why);
         }},
        {"annotations of a line", "L1000.cdi-annotation.csv",
         [](const std::string &path, std::string &why) {
             AnnotLine line("L1000");
             line.Add("", 1800, 250, 1800, 5000, false, 1, 90, 0, 0, 5, 5, 5, 1, 1, 0, 0, "fault");
             return WrittenTellingWhy([&] { return line.SaveCSV(path); }, why);
         }},
        {"model floored", "model_0.5.mod",
         [](const std::string &path, std::string &why) {
             static const TempFolder folder;
             static const std::string input = folder / "model.mod";
             WriteBytes(input, "Res\r\n0.2\r\n7\r\n");
             int64_t replaced = 0;
             return FloorModelFile(input, 0.5, "0.5", path, replaced, why);
         }},
        {"mesh planes", "planes.csv",
         [](const std::string &path, std::string &why) {
             static const TempFolder folder;
             static const std::string mesh = folder / "m.msh";
             WriteBytes(mesh, "3 2 1\n1000 5000 0\n2*10 20\n50 50\n5\n");
             FileGrid table(mesh);
             return WrittenTellingWhy([&] { return table.WriteXYZPlanes(path); }, why);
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
            if (!old && writer.newFileFlushedLater)
                continue;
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
                const auto same = [&](const TracedCall &c) { return c.flush && c.SameFile(*call); };
                EXPECT_EQ(std::count_if(trace.begin(), call, same), 1)
                    << call->to << ": flushes of the file before it took the name";
                EXPECT_EQ(std::count_if(call, trace.end(), same), 0) << call->to << " was flushed after";
            }
            EXPECT_GE(named, 1) << "the file took its name by no traced call";
        }
}

namespace {

// The numbers (from 1) of the flushes in a trace that were of a file taking a name in place afterwards:
// the flushes its writer relies on. A name taken in a hidden temporary is no name a reader opens.
std::vector<size_t> FlushesReliedOn(const std::vector<TracedCall> &trace, const std::string &place)
{
    std::vector<size_t> relied;
    size_t number = 0;
    for (auto call = trace.begin(); call != trace.end(); ++call) {
        if (!call->flush)
            continue;
        ++number;
        const bool named = std::any_of(call, trace.end(), [&](const TracedCall &c) {
            return !c.flush && c.SameFile(*call) && fs::path(c.to).parent_path() == place &&
                   fs::path(c.to).filename().string()[0] != '.';
        });
        if (named)
            relied.push_back(number);
    }
    return relied;
}

} // namespace

// A disk that fails a flush (EIO) has perhaps not kept the new file's bytes: the file must not take
// the name of the old one, which is the only whole copy left, and the writer must not report it saved.
// Each flush a writer relies on is failed in turn.
TEST(FilesTakingTheirName, AFailedFlushKeepsTheOldFileAndIsToldByEveryWriter)
{
    for (const PlacingWriter &writer : PlacingWriters()) {
        SCOPED_TRACE(writer.what);
        std::vector<TracedCall> trace;
        std::string place;
        {
            TempFolder folder;
            const std::string path = folder / writer.name;
            WriteBytes(path, "Old=1\r\n");
            std::string why;
            placingTrace = &trace;
            const bool written = writer.write(path, why);
            placingTrace = nullptr;
            ASSERT_TRUE(written) << why;
            place = fs::canonical(path).parent_path().string();
        }
        const std::vector<size_t> relied = FlushesReliedOn(trace, place);
        ASSERT_FALSE(relied.empty()) << "no flush of a file that took a name was traced";
        // The names the writer gives in the folder besides its own file's.
        std::vector<std::string> others;
        for (const TracedCall &call : trace)
            if (!call.flush && fs::path(call.to).parent_path() == place)
                others.push_back(fs::path(call.to).filename().string());

        for (const size_t failing : relied) {
            SCOPED_TRACE("flush " + std::to_string(failing) + " fails");
            TempFolder folder;
            const std::string path = folder / writer.name;
            WriteBytes(path, "Old=1\r\n");
            std::vector<TracedCall> failed;
            std::string why;
            placingTrace = &failed;
            failingFlush = failing;
            const bool written = writer.write(path, why);
            placingTrace = nullptr;
            failingFlush = 0;
            EXPECT_FALSE(written) << "a file whose flush failed was reported saved";
            EXPECT_TRUE(ReadBytes(path) == "Old=1\r\n") << "the old file was replaced";
            EXPECT_NE(why.find(std::strerror(EIO)), std::string::npos) << why;
            if (writer.openFailed) {
                EXPECT_EQ(why.find(writer.openFailed), std::string::npos) << why << ": the open worked";
            }
            // No other file of the writer in sight, nor a temporary left behind.
            for (const std::string &name : FolderNames(folder.Path()))
                EXPECT_TRUE(name == writer.name ||
                            (name[0] != '.' && std::find(others.begin(), others.end(), name) == others.end()))
                    << name << " was put in place, or left behind";
        }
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
            if (writer.openFailed) {
                EXPECT_NE(reason.find(writer.openFailed), std::string::npos) << reason;
            }
        }
}
