/*
 * Checks the registry functions, which keep each sub key in an INI file of its own, against a
 * settings folder made for the test. Most tests write through RegWriteString or
 * RegWriteMultiString and read back, and some also look at the file's bytes or put a damaged or
 * closed file in its place first. ScriptedInteraction collects the messages a user would see, so
 * it has to exist before the calls whose messages are counted. Failures of reading and writing are
 * expected to give empty values and a single message, never a changed file that could not be read.
 */
#include "core/myutils_registry.h"
#include "platform/registry.h"
#include "tests/core/tempsettings.h"
#include "tests/support/scriptedinteraction.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

using Registry = TempSettings;

namespace {

// Takes copies, which it lowers in place. The unsigned char parameter matters: tolower is
// undefined for the negative values that bytes beyond ASCII have as plain char.
size_t CountIgnoringCase(std::string text, std::string part)
{
    const auto lower = [](std::string &s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    };
    lower(text);
    lower(part);
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

TEST_F(Registry, ValuesRoundTripAndANameNeverWrittenReadsEmpty)
{
    struct Case {
        std::string name, value, subKey;
    };
    const Case cases[] = {
        {"Startup.Path", "/home/geo/Survey 7, block B", "Korvel"}, // a comma is not a list
        {"Startup.Recent", "", "Korvel"},                          // empty reads as missing
        {"Force 1:1 aspect ratio", "True", "Mosvane"},             // hint texts with blanks and colons
        {"Odd;name=x", "@Variant(0)", "Tabrix"},                   // INI syntax in names and values
        {"Title", "Résumé °C", "Tabrix"},
        {"ChannelFile", "C:\\Data\\SmartTEM_0p5Hz.chn", "TRVUtils"},
        {"Paths/Data\\Folder", "/data", "ProjectionChooser"},
    };
    ScriptedInteraction ui;
    // Shows that the folder starts empty, so the values read further down can only come from the
    // writes between.
    for (const auto &c : cases)
        EXPECT_EQ(RegReadString(c.name, c.subKey), "") << c.name;
    for (const auto &c : cases)
        RegWriteString(c.name, c.value, c.subKey);
    // Read back after all the writes, so that a later value that disturbed an earlier one in the
    // same file would show.
    for (const auto &c : cases)
        EXPECT_EQ(RegReadString(c.name, c.subKey), c.value) << c.name;
    EXPECT_EQ(RegReadString("Never.Written", "Korvel"), "");
    EXPECT_EQ(RegReadString("Startup.Path", "Mosvane"), ""); // sub keys are apart
    EXPECT_TRUE(ui.Log().empty());
}

TEST_F(Registry, AnEmptySubKeyWritesAtTheTop)
{
    RegWriteString("Shared", "1", "");
    EXPECT_EQ(RegReadString("Shared", ""), "1");
    EXPECT_EQ(RegReadString("Shared", "Korvel"), "");
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(Path("TRV.ini"))));
    EXPECT_EQ(RegistryFilePath(""), Path("TRV.ini"));
    EXPECT_EQ(RegistryFilePath("Korvel"), Path("TRV/Korvel.ini"));
    // Neither the read from "Korvel" nor asking for its path may create the folder of the sub
    // keys.
    EXPECT_FALSE(QDir(QString::fromStdString(Path("TRV"))).exists());
}

TEST_F(Registry, NamesCompareIgnoringCaseAndKeepOneValue)
{
    RegWriteString("StartUp.OneColumn", "1", "Korvel");
    EXPECT_EQ(RegReadString("STARTUP.ONECOLUMN", "Korvel"), "1");
    RegWriteString("startup.onecolumn", "0", "Korvel");
    EXPECT_EQ(RegReadString("StartUp.OneColumn", "Korvel"), "0");
    const std::string file = ReadBytes(Path("TRV/Korvel.ini"));
    // The second write has to find the entry despite its other spelling. A second entry would
    // leave two values for one name, and which one is read would depend on their order.
    EXPECT_EQ(CountIgnoringCase(file, "startup.onecolumn"), 1u) << file;
    EXPECT_NE(file.find("StartUp.OneColumn"), std::string::npos) << "the first spelling stays";
}

TEST_F(Registry, SlashesInNamesAreNotGroups)
{
    RegWriteString("a/b", "slash", "Mosvane");
    RegWriteString("a\\b", "backslash", "Mosvane");
    // This name is what "a/b" looks like once its slash is escaped. The percent sign must
    // therefore be escaped as well, or this write would replace the value of "a/b".
    RegWriteString("a%2Fb", "percent", "Mosvane");
    EXPECT_EQ(RegReadString("a/b", "Mosvane"), "slash");
    EXPECT_EQ(RegReadString("A\\B", "Mosvane"), "backslash");
    EXPECT_EQ(RegReadString("a%2fb", "Mosvane"), "percent");
    // QSettings turns a slash in a key into a section, so an unescaped "a/b" would appear under
    // [a].
    EXPECT_EQ(ReadBytes(Path("TRV/Mosvane.ini")).find("[a]"), std::string::npos);
}

TEST_F(Registry, MultiStringsGiveTheirFirstStringWhateverTheirLength)
{
    const std::string longText(10000, 'x'); // past the 8192 bytes the registry read started with
    RegWriteMultiString("History.0", "CoordSys Earth Projection 1, 104", "ProjectionChooser");
    RegWriteMultiString("History.1", longText, "ProjectionChooser");
    // The length is given because the text holds a zero byte: 5 + 1 + 6 = 12. Without it the
    // string would end at "first" and the test would prove nothing.
    RegWriteMultiString("History.2", std::string("first\0second", 12), "ProjectionChooser");
    RegWriteMultiString("History.3", "", "ProjectionChooser");
    RegWriteString("ProjectionFile", "/opt/mapinfo/MAPINFOW.PRJ", "ProjectionChooser");
    EXPECT_EQ(RegReadMultiString("History.0", "ProjectionChooser"), "CoordSys Earth Projection 1, 104");
    EXPECT_EQ(RegReadMultiString("history.1", "ProjectionChooser"), longText);
    EXPECT_EQ(RegReadMultiString("History.2", "ProjectionChooser"), "first");
    EXPECT_EQ(RegReadMultiString("History.3", "ProjectionChooser"), "");
    // A value written as a plain string can be read through the multi-string call too.
    EXPECT_EQ(RegReadMultiString("ProjectionFile", "ProjectionChooser"), "/opt/mapinfo/MAPINFOW.PRJ");
    EXPECT_EQ(RegReadMultiString("History.9", "ProjectionChooser"), "");
    // A sub key with no file gives an empty string, like a missing name.
    EXPECT_EQ(RegReadMultiString("History.0", "NoSuchKey"), "");
}

TEST_F(Registry, AMultiStringIsKeptInASubKeyNotWrittenBefore)
{
    // A first history must not be lost because nothing else was stored there yet.
    RegWriteMultiString("History.0", "MGA Zone 53", "ProjectionChooser");
    EXPECT_EQ(RegReadMultiString("History.0", "ProjectionChooser"), "MGA Zone 53");
}

TEST_F(Registry, ANonStringValueReadsEmptyWithAMessage)
{
    RegWriteMultiString("History.0", "MGA Zone 54", "ProjectionChooser");
    QDir().mkpath(QString::fromStdString(Path("TRV")));
    // Written by hand because the registry functions store only text. QSettings reads @Rect(...)
    // back as a rectangle, which is not a string.
    WriteBytes(Path("TRV/Tabrix.ini"), "[General]\r\nGeometry=@Rect(0 0 10 10)\r\nPlain=text\r\n");
    ScriptedInteraction ui;
    EXPECT_EQ(RegReadString("History.0", "ProjectionChooser"), "");
    EXPECT_EQ(RegReadString("geometry", "Tabrix"), "");
    EXPECT_EQ(RegReadString("Plain", "Tabrix"), "text");
    // The message repeats the name as the caller spelled it, "geometry", not as the file has it.
    // The sound value next to it is read without a message.
    EXPECT_EQ(ui.Texts("error"), (std::vector<std::string>{"Invalid data type for 'History.0'",
                                                           "Invalid data type for 'geometry'"}));
}

TEST_F(Registry, ADamagedFileGivesDefaultsAndOneMessage)
{
    // No registry write has run yet to create the folder, so it is made here.
    QDir().mkpath(QString::fromStdString(Path("TRV")));
    for (const char *sub : {"Tabrix", "Mosvane"}) {
        SCOPED_TRACE(sub);
        const std::string file = Path(std::string("TRV/") + sub + ".ini");
        // An unterminated section header, and binary junk where a settings file should be.
        WriteBytes(file, std::string(sub) == "Tabrix" ? "[Tabrix\r\nOptions.Grid=1\r\n"
                                                      : std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\r\n", 17));
        ScriptedInteraction ui;
        EXPECT_EQ(RegReadString("Options.Grid", sub), "");
        // The second read finds the same damage but must not report it again.
        EXPECT_EQ(RegReadString("Options.Grid", sub), "");
        // Asserted rather than expected, because the lines below index the first message.
        ASSERT_EQ(ui.Texts("error").size(), 1u);
        EXPECT_NE(ui.Texts("error")[0].find("is damaged"), std::string::npos);
        EXPECT_NE(ui.Texts("error")[0].find(file), std::string::npos);
        // Saving replaces the damaged file with a sound one.
        RegWriteString("Options.Grid", "0", sub);
        EXPECT_EQ(RegReadString("Options.Grid", sub), "0");
        // Neither the write nor the read after it may add a message, so the count stays at the one
        // from the first read.
        EXPECT_EQ(ui.Texts("error").size(), 1u);
    }
}

TEST_F(Registry, AnUnreadableFileGivesDefaultsIsNotOverwrittenAndIsReportedOnce)
{
    // Creates a folder named Mosvane.ini. It cannot be read as a file by anyone, the superuser
    // included, so the test needs no change of permissions.
    QDir().mkpath(QString::fromStdString(Path("TRV/Mosvane.ini")));
    ScriptedInteraction ui;
    EXPECT_EQ(RegReadString("Mosvane.Width", "Mosvane"), "");
    RegWriteString("Mosvane.Width", "800", "Mosvane");
    RegWriteString("Mosvane.Height", "600", "Mosvane");
    // One read and two writes have failed by now, yet the user is told once, and told about the
    // reading that failed first.
    ASSERT_EQ(ui.Texts("error").size(), 1u);
    EXPECT_NE(ui.Texts("error")[0].find("Can't read the settings file"), std::string::npos);
    // The writes must not have removed the folder to put a file there.
    EXPECT_TRUE(QFileInfo(QString::fromStdString(Path("TRV/Mosvane.ini"))).isDir());
}

// A key whose file cannot be read is never written, and says why to whoever writes it.
TEST_F(Registry, AKeyThatCannotBeReadTellsWhyItIsNotWritten)
{
    struct Case {
        const char *what;
        // Puts the obstacle at the given path. The error beside it is the errno whose text the key
        // has to report.
        std::function<void(const std::string &)> make;
        int error;
    };
    const Case cases[] = {
        {"a folder in the file's place",
         [](const std::string &file) { QDir().mkpath(QString::fromStdString(file)); }, EISDIR},
        {"a file closed to its reader",
         [](const std::string &file) {
             WriteBytes(file, "[General]\nWidth=800\n");
             ::chmod(file.c_str(), 0);
         },
         EACCES},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The position in the table, 0 or 1, makes the name Closed0 or Closed1, so neither case
        // meets the file of the other.
        const std::string sub = std::string("Closed") + std::to_string(&c - cases);
        const std::string file = Path("TRV/" + sub + ".ini");
        QDir().mkpath(QString::fromStdString(Path("TRV")));
        c.make(file);
        // Read as an ordinary user reads it: the superuser reads a file whatever its permissions.
        const bool root = ::geteuid() == 0;
        // Only the identity used for file access is changed, so the process keeps its effective
        // user and can switch back. The test's folder is opened to 0755 first, or the other user
        // could not get into it and the error would come from the folder instead of the file.
        if (root) {
            ::chmod(dir_.path().toStdString().c_str(), 0755);
            ::setfsgid(65534);
            ::setfsuid(65534);
        }
        {
            RegistryKey key(sub);
            EXPECT_EQ(key.OpenStatus(), RegistryStatus::Unreadable);
            // The failed opening is remembered by the key. Writing 900 anyway would replace a file
            // whose other values were never read.
            EXPECT_EQ(key.WriteString("Width", "900"), RegistryStatus::WriteFailed);
            EXPECT_EQ(key.WriteStrings({{"Width", "900"}, {"Height", "600"}}), RegistryStatus::WriteFailed);
            // The reason kept is the one from the opening, as the system words it.
            EXPECT_EQ(key.WriteFailure(), std::strerror(c.error));
        }
        // Restored before the chmod below and before the test's folder is removed, since both need
        // the rights of the files' owner.
        if (root) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
        ::chmod(file.c_str(), 0755);
    }
}

TEST_F(Registry, AFailedWriteIsReported)
{
    // With a file named TRV in the way the folder cannot be created, so both writes fail, and the
    // second adds no message.
    WriteBytes(Path("TRV"), "a file where the folder of the sub keys belongs");
    ScriptedInteraction ui;
    RegWriteString("Startup.Path", "/data", "Korvel");
    RegWriteString("Startup.File", "L1.mdb", "Korvel");
    ASSERT_EQ(ui.Texts("error").size(), 1u);
    EXPECT_NE(ui.Texts("error")[0].find("Can't save settings"), std::string::npos);
}

TEST_F(Registry, SubKeysStayInsideTheSettingsFolder)
{
    ScriptedInteraction ui;
    RegWriteString("x", "y", "../../escaped");
    EXPECT_EQ(RegReadString("x", "../../escaped"), "");
    EXPECT_EQ(RegistryFilePath("Korvel/../.."), "");
    // Backslashes part the levels and a leading one is dropped, so the last part names the file
    // and the parts before it are folders.
    EXPECT_EQ(RegistryFilePath("\\Korvel\\Print"), Path("TRV/Korvel/Print.ini"));
    EXPECT_TRUE(ui.Saw("not a valid settings key"));
    // From the folder TRV, "../../escaped" would lead to just beside the test's folder, which is
    // where a file would have appeared.
    EXPECT_FALSE(QFileInfo::exists(dir_.path() + QStringLiteral("/../escaped.ini")));
}
