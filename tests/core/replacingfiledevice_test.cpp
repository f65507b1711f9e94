// Files put in place whole through a Qt device: what Qt writes to a device (an image, text piece by
// piece) takes the target's place only when committed, and a writer killed as it renames its file
// over the old one leaves nothing that the next write in the folder does not clear.

#include "core/myutils_colour.h"
#include "core/myutils_files.h"
#include "core/namevaluelist.h"
#include "core/replacingfiledevice.h"
#include "core/temporaries.h"
#include "core/toollinks.h"
#include "tests/support/killedwriters.h"
#include "tests/support/tempfolder.h"

#include <QImage>

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(ReplacingFileDevices, WritesPieceByPieceSeeksBackAndTakesThePlaceOnlyWhenCommitted)
{
    TempFolder dir;
    const std::string path = dir / "table.csv";
    WriteBytes(path, "old");
    std::string expected = "head\r\n";
    {
        // Goes out of scope without commit, which has to discard what was written and keep the old
        // file.
        ReplacingFileDevice dropped(path);
        ASSERT_TRUE(dropped.open(QIODevice::WriteOnly));
        ASSERT_EQ(dropped.write("dropped", 7), 7);
    }
    EXPECT_EQ(ReadBytes(path), "old");

    ReplacingFileDevice file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("????\r\n", 6), 6);
    // Many small writes and one larger than the pieces they are gathered into.
    for (int i = 0; i < 20000; ++i) {
        const std::string row = std::to_string(i) + "\r\n";
        expected += row;
        ASSERT_EQ(file.write(row.data(), static_cast<qint64>(row.size())), static_cast<qint64>(row.size()));
    }
    const std::string large(200000, 'x');
    expected += large;
    ASSERT_EQ(file.write(large.data(), static_cast<qint64>(large.size())), static_cast<qint64>(large.size()));
    // Bytes still waiting in memory count too. The rows take 88890 digits and 40000 line ends, so
    // with the first line and the large block the size is 6 + 128890 + 200000 = 328896.
    EXPECT_EQ(file.size(), static_cast<qint64>(expected.size()));
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write("head", 4), 4);
    // Even after more data than the pieces hold and a seek back, the target is untouched until
    // commit.
    EXPECT_EQ(ReadBytes(path), "old");
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"table.csv"});
}

TEST(ReplacingFileDevices, ACancelledOrFailedWriteLeavesTheOldFileAndSaysWhy)
{
    TempFolder dir;
    const std::string path = dir / "a.png";
    WriteBytes(path, "old");
    ReplacingFileDevice cancelled(path);
    ASSERT_TRUE(cancelled.open(QIODevice::WriteOnly));
    // The picture is written completely, so the cancelling alone can make the commit fail.
    ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(&cancelled, "PNG"));
    cancelled.cancelWriting();
    EXPECT_FALSE(cancelled.commit());
    EXPECT_FALSE(cancelled.errorString().isEmpty());
    EXPECT_EQ(ReadBytes(path), "old");

    // Opening fails because the folder is missing. The device has to pass on the system's own
    // reason, and a commit after the failed opening must return false.
    ReplacingFileDevice nowhere(dir / "no/such/folder/a.png");
    EXPECT_FALSE(nowhere.open(QIODevice::WriteOnly));
    EXPECT_EQ(nowhere.errorString().toStdString(), "No such file or directory");
    EXPECT_FALSE(nowhere.commit());
    ReplacingFileDevice readBack(path);
    // The device only writes. Opening it to read as well is refused, since the old contents are
    // not in the new file.
    EXPECT_FALSE(readBack.open(QIODevice::ReadWrite));
    // All three devices are still alive here, so nothing may be left waiting for their destructors
    // to remove it.
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"a.png"});
}

TEST(ReplacingFileDevices, AWriterKilledAtTheRenameLeavesNothingTheNextWriteKeeps)
{
    struct Writer {
        const char *what;
        // The name the writer gives its file inside the folder. It has to agree with what write
        // really produces.
        const char *name;
        std::function<bool(const std::string &path)> write;
    };
    const std::vector<Writer> writers = {
        {"a file written whole", "out.csv",
         [](const std::string &path) {
             std::string reason;
             return SaveWholeFile(path, {"new\r\n"}, reason);
         }},
        {"a settings file", "Korvel.ini",
         [](const std::string &path) {
             NameValueList list;
             list.SetValue("Line", "10");
             return list.SaveToFile(path);
         }},
        {"the cursor link", "_cursor.csv",
         [](const std::string &path) {
             std::string reason;
             // Gets the folder and no file name, so the name in the table above must be the one
             // this function uses itself.
             return WriteCursorLinkFile(TargetFolder(path), 500000, 7000000, reason);
         }},
        {"a picture", "view.png",
         [](const std::string &path) {
             QImage image(16, 16, QImage::Format_RGB32);
             // A new QImage holds undefined pixels until it is filled.
             image.fill(Qt::red);
             return SaveBitmapAsPNG(image, path, 6);
         }},
    };
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.what);
        // A folder for each writer, so that one writer cannot clear away what another left behind.
        TempFolder dir;
        ExpectKilledAtRenameLeavesNothing(dir.Path(), w.name, w.write);
    }
}
