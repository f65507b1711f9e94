// Grid files written in order: the file holds every byte handed over, in order, however the pieces
// fall, and takes the old file's place only once complete.

#include "grids/gridfileio.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

std::string Slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Bytes that differ from their neighbours, so a piece out of place or twice shows.
std::string Pattern(size_t count, uint32_t seed)
{
    std::string bytes(count, '\0');
    for (char &b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<char>(seed >> 24);
    }
    return bytes;
}

constexpr size_t Piece = GridFileWriter::PieceBytes;

class GridFileWriting : public ::testing::Test {
protected:
    std::string Path(const char *name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }
    QTemporaryDir dir;
};

} // namespace

// Runs below, at and above the gathering size, after and before others, and the first bytes written
// again at the end.
TEST_F(GridFileWriting, EveryByteLandsInOrderHoweverThePiecesFall)
{
    struct Case {
        const char *name;
        std::vector<size_t> adds;
        size_t head;
    };
    const Case cases[] = {
        {"nothing", {}, 0},
        {"one small run", {512}, 0},
        {"rows that fill several pieces", std::vector<size_t>(160, 20000), 512},
        {"header then exactly one piece", {512, Piece - 512}, 512},
        {"one run larger than a piece", {3 * Piece + 5}, 0},
        {"small, large, small, just over a piece", {7, 2 * Piece + 3, 1, Piece + 1, 100}, 16},
        {"a piece less one byte, then one byte", {Piece - 1, 1, 1}, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const std::string path = Path("out.grd");
        Put(path, "old contents");
        std::string expected;
        {
            GridFileWriter file(path);
            uint32_t seed = 1;
            for (const size_t n : k.adds) {
                const std::string run = Pattern(n, seed++);
                ASSERT_TRUE(file.Add(run.data(), run.size()));
                expected += run;
            }
            const std::string head = Pattern(k.head, 99);
            expected.replace(0, head.size(), head);
            ASSERT_TRUE(file.Finish(head.data(), head.size())) << file.Error();
        }
        const std::string written = Slurp(path);
        ASSERT_EQ(written.size(), expected.size());
        EXPECT_TRUE(written == expected);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.grd")})
            << "no file left beside it";
    }
}

// A file that cannot be made, or is not finished, or stops part way (the file size limit) is reported with
// the reason and leaves the old file as it was, nothing beside it.
TEST_F(GridFileWriting, FailuresLeaveTheOldFile)
{
    const std::string old = Pattern(3000, 5);
    {
        GridFileWriter file(Path("missing/out.grd"));
        EXPECT_FALSE(file.Add(old.data(), old.size()));
        EXPECT_FALSE(file.Finish());
        EXPECT_FALSE(file.Error().empty());
    }
    const std::string path = Path("out.grd");
    Put(path, old);
    {
        GridFileWriter file(path);
        const std::string run = Pattern(2 * Piece, 6);
        ASSERT_TRUE(file.Add(run.data(), run.size()));
    }
    EXPECT_TRUE(Slurp(path) == old) << "a writer dropped unfinished replaces nothing";

    rlimit was{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = was;
    small.rlim_cur = Piece + Piece / 2;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool added = true, finished = true;
    std::string error;
    {
        GridFileWriter file(path);
        const std::string run = Pattern(Piece, 7);
        for (int k = 0; k < 4 && added; ++k)
            added = file.Add(run.data(), run.size());
        finished = file.Finish();
        error = file.Error();
    }
    setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(added);
    EXPECT_FALSE(finished);
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    EXPECT_TRUE(Slurp(path) == old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.grd")});
}
