/*
 * Checks a list of name=value lines, first in memory and then through files in a temporary folder.
 * The in-memory tests pass text to SetText, change it with SetValue or Sort, and compare the
 * result of Text byte for byte. The file tests load, look up and save, so they also cover what
 * must survive between LoadFromFile and SaveToFile, such as the encoding. Failures are checked by
 * the returned flag, the message and the state left behind.
 */
#include "core/namevaluelist.h"
#include "tests/core/tempsettings.h"

#include <QDir>

using NameValueFile = TempSettings;

TEST(NameValueList, PairsSplitAtTheFirstEqualsAndNamesIgnoreCase)
{
    NameValueList list;
    // Three kinds of line end are mixed here, and the one at the very end starts no sixth line.
    list.SetText("Alpha=1\r\nbeta=x=y\nGamma\r=no name\r\nDelta=\r\n");
    ASSERT_EQ(list.Count(), 5u);
    struct Case {
        const char *name;
        int index;
        const char *value;
    };
    // Value gives the empty text both for a missing name and for "Delta=", so only the index, -1
    // against 4, tells them apart.
    const Case cases[] = {
        {"ALPHA", 0, "1"},  {"Beta", 1, "x=y"}, {"gamma", -1, ""}, // a line without '=' is no pair
        {"", 3, "no name"}, {"delta", 4, ""},   {"Missing", -1, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(list.IndexOfName(c.name), c.index) << c.name;
        EXPECT_EQ(list.Value(c.name), c.value) << c.name;
    }
    EXPECT_EQ(NameValueList::NameOf("beta=x=y"), "beta");
    // A line that is no pair still keeps its place and counts towards the indexes of those after
    // it.
    EXPECT_EQ(list.Lines()[2], "Gamma");
}

TEST(NameValueList, SettingReplacesInPlaceAppendsOrWithTheEmptyTextDeletes)
{
    NameValueList list;
    list.SetText("A=1\r\nB=2\r\nC=3\r\n");
    list.SetValue("b", "two");        // replaced where it stands, with the caller's spelling
    list.SetValue("D", "4");          // appended
    list.SetValue("a", "");           // deleted
    list.SetValue("Nothing", "");     // nothing to delete
    // The CR and the LF each become a blank, hence the two blanks in "one  two".
    list.SetValue("E", "one\r\ntwo"); // a value stays one line
    EXPECT_EQ(list.Text(), "b=two\r\nC=3\r\nD=4\r\nE=one  two\r\n");
}

TEST(NameValueList, LineEndsOfAnyKindAreReadAndCrLfIsWritten)
{
    NameValueList list;
    for (const char *text : {"a=1\nb=2\n", "a=1\r\nb=2\r\n", "a=1\rb=2\r", "a=1\r\nb=2"}) {
        list.SetText(text);
        EXPECT_EQ(list.Text(), "a=1\r\nb=2\r\n") << text;
    }
    list.SetText("a=1\r\n\r\nb=2\n\n");
    EXPECT_EQ(list.Count(), 4u) << "empty lines are lines";
    list.SetText("");
    EXPECT_EQ(list.Count(), 0u);
}

TEST(NameValueList, SortIgnoresCaseAndKeepsEqualLinesInOrder)
{
    NameValueList list;
    // In ASCII '_' comes after the capitals but before the small letters, so "_under" leads only
    // when letters compare as lower case; folding to capitals would put it last.
    list.SetText("b=2\nA=1\nfile.x=1\nFileTypes=*.mdb\n_under=0\nB=2\nFile=3\na.b=3\n");
    list.Sort();
    // Whole lines compare, so '.' (before '=') puts "a.b=" ahead of "A=".
    EXPECT_EQ(list.Text(),
              "_under=0\r\na.b=3\r\nA=1\r\nb=2\r\nB=2\r\nfile.x=1\r\nFile=3\r\nFileTypes=*.mdb\r\n");
}

TEST_F(NameValueFile, AWindowsProjectFileIsRewrittenSortedWithItsUnknownKeys)
{
    NameValueList list;
    std::string error;
    ASSERT_TRUE(list.LoadFromFile(KORVEL_FIXTURES "/settings/Korvel.ini", &error)) << error;
    EXPECT_EQ(list.Value("startup.file"), "L1010.mdb");
    EXPECT_EQ(list.Value("TITLE1.TEXT"), "Depth=120 m (below surface)");
    EXPECT_EQ(list.Value("DH.Collar"), "C:\\Projects\\Survey7\\collars.csv");
    // A lone E9 byte is not valid UTF-8, yet it must come back unchanged here and in the saved
    // file.
    EXPECT_EQ(list.Value("Title2.Text"), "R\xe9sum\xe9 des lignes") << "the last line has no line end";

    list.SetValue("Section.VEx", "10");
    list.SetValue("Startup.File", "L1020.mdb");
    list.SetValue("New.Key", "x");
    list.Sort();
    const std::string out = Path("Korvel.ini");
    ASSERT_TRUE(list.SaveToFile(out, &error)) << error;
    // Case is ignored in this order too: "Startup.File" precedes "StartUp.OneColumn", though 'U'
    // sorts before 'u' by byte value.
    EXPECT_EQ(ReadBytes(out), "DH.Collar=C:\\Projects\\Survey7\\collars.csv\r\n"
                              "FileTypes.Override=0\r\n"
                              "FileTypes=*.xyz\r\n"
                              "Legacy.OldOption=keep me\r\n"
                              "New.Key=x\r\n"
                              "Print.Memo.1=First line\r\n"
                              "Print.Memo.2=Second = line\r\n"
                              "Print.Memo.Lines=2\r\n"
                              "Section.Colours=Rainbow\r\n"
                              "Section.VEx=10\r\n"
                              "Startup.File=L1020.mdb\r\n"
                              "StartUp.OneColumn=1\r\n"
                              "Title1.Text=Depth=120 m (below surface)\r\n"
                              "Title2.Text=R\xe9sum\xe9 des lignes\r\n");
    // Hidden files are listed as well, so a leftover whose name starts with a dot would be
    // counted.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
}

TEST_F(NameValueFile, AByteOrderMarkIsReadAndWrittenBack)
{
    struct Case {
        const char *name;
        std::string bytes;
    };
    // The UTF-16 texts contain NUL bytes, so their length is given: a 2-byte mark and 10
    // characters of 2 bytes make 22. The UTF-8 literal is split before "C", which would otherwise
    // be read as another hex digit of the escape.
    const Case cases[] = {
        {"utf-8", "\xEF\xBB\xBF"
                  "Title=\xC2\xB0"
                  "C\r\n"},
        {"utf-16le", std::string("\xFF\xFET\0i\0t\0l\0e\0=\0\xB0\0C\0\r\0\n\0", 22)},
        {"utf-16be", std::string("\xFE\xFF\0T\0i\0t\0l\0e\0=\0\xB0\0C\0\r\0\n", 22)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Path(c.name);
        WriteBytes(file, c.bytes);
        NameValueList list;
        ASSERT_TRUE(list.LoadFromFile(file));
        // Whatever the file's encoding, values are handed out as UTF-8.
        EXPECT_EQ(list.Value("title"), "\xC2\xB0"
                                       "C");
        ASSERT_TRUE(list.SaveToFile(file));
        EXPECT_EQ(ReadBytes(file), c.bytes);
    }
}

TEST_F(NameValueFile, AFileThatCannotBeReadOrWrittenIsAFailureWithItsReason)
{
    // The explicit length keeps the NUL bytes: 9 bytes of text and 4 of binary make 13.
    WriteBytes(Path("binary.ini"), std::string("Opt.A=1\r\n\0\0\x01\x02", 13));
    QDir().mkpath(dir_.path() + QStringLiteral("/folder.ini"));
    struct Case {
        std::string file, reason;
    };
    const Case cases[] = {
        {Path("binary.ini"), "is not a text file"},
        {Path("folder.ini"), "Can't read"},
        {Path("missing.ini"), "Can't read"},
    };
    for (const auto &c : cases) {
        NameValueList list;
        // Earlier content shows that a failed load leaves the list empty rather than as it was.
        list.SetText("left=over");
        std::string error;
        EXPECT_FALSE(list.LoadFromFile(c.file, &error)) << c.file;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_EQ(list.Count(), 0u);
    }

    NameValueList list;
    list.SetText("a=1");
    // The targets are a folder, a path that runs through a regular file, and a path whose folders
    // do not exist.
    for (const std::string &file :
         {Path("folder.ini"), Path("binary.ini/under.ini"), Path("no/such/folder.ini")}) {
        std::string error;
        EXPECT_FALSE(list.SaveToFile(file, &error)) << file;
        EXPECT_NE(error.find("Can't write \"" + file + "\""), std::string::npos) << error;
    }
    // The failed save beneath binary.ini must leave that file at its 13 bytes.
    EXPECT_EQ(ReadBytes(Path("binary.ini")).size(), 13u);
}
