// The main window's options in the two stores: every key written, read back after a restart, from the
// store it belongs to; the project file's foreign lines kept; window positions pulled onto the desktop.

#include "app/aeminterp.h"
#include "app/drillholepanel.h"
#include "app/settingskeys.h"
#include "core/myutils_colour.h"
#include "core/myutils_convert.h"
#include "core/myutils_registry.h"
#include "core/namevaluelist.h"
#include "core/ui/formstate.h"
#include "core/ui/labelededit.h"
#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "platform/registry.h"
#include "platform/temporaries.h"
#include "platform/uitext.h"
#include "tests/app/projectsettingsfixture.h"
#include "tests/support/linkchains.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Binary mode keeps CR and LF as they are stored, which the line-ending and byte-for-byte checks
// need. A file that cannot be opened gives an empty string.
std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fresh registry and project folder for each test.
class SettingsTest : public ProjectSettingsTest {
protected:
    // The base part runs first because the path is built from the folder it provides.
    void SetUp() override
    {
        ProjectSettingsTest::SetUp();
        ini = folder + "/Korvel.ini";
    }
    // The file is loaded again at each call, so the answer is what is on disk and not what some
    // settings object holds. A key counts as present by its name, even when its value is empty.
    bool InFile(const std::string &key) const
    {
        NameValueList list;
        list.LoadFromFile(ini);
        return list.IndexOfName(key) >= 0;
    }
    // Unlike InFile this goes by the value: a key stored with an empty text counts as absent.
    bool InRegistry(const std::string &key) const { return !RegReadString(key, "Korvel").empty(); }

    std::string ini;
};

// A value unlike the default, of the key's type.
std::string OtherValue(const SettingKey &key, int n)
{
    // The number n keeps values of different keys apart, so a value read back under the wrong key
    // shows up: n = 1 gives -37 for an Int and 1.25 for a Float. Quarters are exact in binary and
    // survive the way through text. The free text holds a comma and an equals sign to test the
    // splitting of name and value. Flag, Fixed4 and ThematicColours ignore n, so a caller that
    // needs two different values must replace those itself.
    switch (key.Type) {
    case SettingType::Flag: return key.Default == "1" ? "0" : "1";
    case SettingType::Int: return std::to_string(-40 + 3 * n);
    case SettingType::Colour: return std::to_string(0x102030 + n);
    case SettingType::Float: return FloatSettingText(static_cast<float>(n) + 0.25f);
    case SettingType::Fixed4: return "0.2500";
    case SettingType::Text:
        return key.Key == "ThematicColours" ? "0=255,50=65280" : "text, with = " + std::to_string(n);
    }
    return {};
}

// Runs the three separate saves one after the other. A failed ASSERT in a helper ends only the
// helper: the calling test goes on, with the startup defaults and the section ranges unsaved.
void SaveAll(MainSettings &s, const std::string &ini)
{
    ASSERT_TRUE(s.Save(ini, {}));
    s.SaveStartupDefaults();
    s.SaveSectionRanges(ini);
}

// Load reads just the groups it is given, so tests that look at every key pass this list.
const std::vector<SettingGroup> allGroups = {SettingGroup::StartupDefaults, SettingGroup::Options,
                                             SettingGroup::CDIPage, SettingGroup::SectionRanges,
                                             SettingGroup::WindowPositions};

} // namespace

TEST_F(SettingsTest, EveryKeyIsWrittenAndReadBackAfterARestartFromItsOwnStore)
{
    MainSettings written;
    int n = 0;
    // The counter is raised before use, so the first key gets n = 1 and no two Int keys share a
    // value.
    for (const auto &key : MainSettingKeys())
        written.SetText(key.Key, OtherValue(key, ++n));
    SaveAll(written, ini);

    // A second object stands for the restarted program: whatever it holds beyond the defaults must
    // have come from the stores.
    MainSettings restarted;
    restarted.Load(ini, allGroups);
    for (const auto &key : MainSettingKeys()) {
        SCOPED_TRACE(key.Key);
        // A write-only key is saved but ignored by Load, so for it only the presence in the stores
        // is checked below.
        if (key.Store != SettingStore::WriteOnly) {
            EXPECT_EQ(restarted.Text(key.Key), written.Text(key.Key));
        }
        // Where a key must be found follows from two fields. A File key or one of the CDIPage
        // group is in the file alone, a StartupDefault key in the registry alone, and the others,
        // write-only ones included, in both. The two checks below also fail when a key turns up in
        // a store it does not belong to.
        const bool fileOnly = key.Store == SettingStore::File || key.Group == SettingGroup::CDIPage;
        const bool registryOnly = key.Store == SettingStore::StartupDefault;
        EXPECT_EQ(InFile(key.Key), !registryOnly);
        EXPECT_EQ(InRegistry(key.Key), !fileOnly);
    }
}

TEST_F(SettingsTest, TheFileWinsOverTheRegistryWhereTheKeyReadsBoth)
{
    // The registry holds one value of every key and the file another: each key must come from the
    // store its rule names.
    NameValueList file;
    int n = 0;
    std::map<std::string, std::pair<std::string, std::string>> stored;
    for (const auto &key : MainSettingKeys()) {
        const std::string inRegistry = OtherValue(key, ++n);
        // The offset of 500 keeps the file's number away from the registry's. Where OtherValue
        // ignores n both texts would come out equal and the test could not tell the stores apart,
        // so the three lines below put in a different one.
        std::string inFile = OtherValue(key, n + 500);
        if (key.Type == SettingType::Flag)
            inFile = inRegistry == "1" ? "0" : "1";
        if (key.Type == SettingType::Fixed4)
            inFile = "0.7500";
        if (key.Key == "ThematicColours")
            inFile = "1=1,2=2";
        RegWriteString(key.Key, inRegistry, "Korvel");
        file.SetValue(key.Key, inFile);
        // Both texts are remembered by key, because which of them is expected is decided only
        // after the load.
        stored[key.Key] = {inRegistry, inFile};
    }
    ASSERT_TRUE(file.SaveToFile(ini));

    MainSettings s;
    s.Load(ini, allGroups);
    for (const auto &key : MainSettingKeys()) {
        SCOPED_TRACE(key.Key);
        const auto &[inRegistry, inFile] = stored[key.Key];
        // Three kinds of key take the file's value when both stores have one, two kinds ignore the
        // file although it holds the key, and a write-only key stays at its default although both
        // stores hold it.
        switch (key.Store) {
        case SettingStore::Combined:
        case SettingStore::RegistryThenFile:
        case SettingStore::File: EXPECT_EQ(s.Text(key.Key), inFile); break;
        case SettingStore::Registry:
        case SettingStore::StartupDefault: EXPECT_EQ(s.Text(key.Key), inRegistry); break;
        case SettingStore::WriteOnly: EXPECT_EQ(s.Text(key.Key), key.Default); break;
        }
    }
}

TEST_F(SettingsTest, MissingAndBadValuesFallBackByTheKeysRule)
{
    // Each row gives one key its text in both stores and the value held before the load. That last
    // one is chosen so that keeping it and falling back to the default mostly look different: for
    // Ranges.BotLayerThickness the bad text "x" gives 200, while keeping would give 0.
    struct Case {
        const char *key;
        const char *inRegistry;
        const char *inFile;
        const char *current;
        const char *expected;
    } cases[] = {
        {"Ranges.MinRL", "-150", "", "0", "-150"},            // an empty file value reads as absent
        {"Ranges.MinRL", "", "abc", "0", "0"},                // neither a number: the default
        {"Ranges.BotLayerThickness", "x", "", "0", "200"},    // a bad registry text: the default
        {"CDI.StnIDX", "9", "", "3", "3"},                    // file only: the current value is kept
        {"CDI.StnIDX", "", "seven", "3", "3"},                // not a number: kept
        {"GridSample.Factor", "", "0.25", "1", "0.25"},       // file only, round trip of 0.25
        {"ResBase.Threshold", "", "0.5", "0.3000", "0.5000"}, // the project's own threshold
        {"ResBase.Threshold", "0.8", "", "0.3000", "0.8000"}, // none in the file: the registry's
        {"ResBase.Threshold", "", "", "0.3000", "0.1000"},    // neither: 0.1
        {"RMSErrorThreshold.Value", "", "", "1.5", "1.5"},    // empty: unchanged
        {"RMSErrorThreshold.Value", "abc", "", "1.5", "0"},   // not a number: 0
        {"RMSErrorThreshold.Max", "abc", "", "5", "20"},      // not a number: 20
        {"ThematicColours", "1=1", "", "0=0", "1=1"},         // registry replaces
        {"ThematicColours", "", "", "0=0", "0=0"},            // nothing stored: unchanged
        {"_StartUp.PenWidth", "", "9", "5", "2"},             // registry only: the file is not read
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " registry '" + c.inRegistry + "' file '" + c.inFile + "'");
        // Both stores are written for every row, with an empty text where the row has none. That
        // also overwrites what an earlier row left under the same key, so rows for one key do not
        // affect each other.
        RegWriteString(c.key, c.inRegistry, "Korvel");
        NameValueList file;
        file.SetValue(c.key, c.inFile);
        ASSERT_TRUE(file.SaveToFile(ini));
        MainSettings s;
        // The current value has to be set before Load, since several rules leave it alone when the
        // stores give nothing usable.
        s.SetText(c.key, c.current);
        s.Load(ini, allGroups);
        EXPECT_EQ(s.Text(c.key), c.expected);
    }
}

TEST_F(SettingsTest, AWindowsProjectFileIsReadAndRewrittenWithoutLosingAKey)
{
    const std::string fixture = std::string(KORVEL_FIXTURES) + "/app/Korvel.ini";
    // The test works on a copy because the saves below rewrite the file.
    std::filesystem::copy_file(fixture, ini);
    NameValueList before;
    // The lines are kept from before the first save and are the measure for everything that
    // follows.
    ASSERT_TRUE(before.LoadFromFile(ini));

    MainSettings s;
    s.Load(ini, allGroups);
    // The texts must come through exactly as written: 1E-4 is not turned into 0.0001, and the
    // colour stops keep their order.
    EXPECT_EQ(s.Text("Res.Min"), "0.5");
    EXPECT_EQ(s.Text("Res.Max"), "250");
    EXPECT_EQ(s.Text("SectionCount"), "3");
    EXPECT_EQ(s.Text("GridSample.Factor"), "0.25");
    EXPECT_EQ(s.Text("CDI.CDINULLCond"), "1E-4");
    EXPECT_EQ(s.Text("ThematicColours"), "0=255,10=65280,100=16711680");
    EXPECT_EQ(s.Text("Application.Left"), "120");
    SaveAll(s, ini);

    const std::string text = ReadAll(ini);
    NameValueList after;
    ASSERT_TRUE(after.LoadFromFile(ini));
    // Every line of the old file is still there: foreign ones word for word, known ones once.
    for (const auto &line : before.Lines()) {
        SCOPED_TRACE(line);
        const std::string name(NameValueList::NameOf(line));
        // A line without a name cannot be looked up by key, so the whole line is searched for in
        // the new file.
        if (name.empty()) {
            EXPECT_NE(std::find(after.Lines().begin(), after.Lines().end(), line), after.Lines().end());
            continue;
        }
        // A match at position 0 means the name begins with that text. These families are not among
        // the settings saved here, so their values must be equal before and after. For the other
        // names only the number of copies is checked, as a save may write a known value in its own
        // form.
        if (name.rfind("Legacy", 0) == 0 || name.rfind("Title1", 0) == 0 || name.rfind("DH.", 0) == 0 ||
            name.rfind("FileTypes", 0) == 0 || name.rfind("Profiles", 0) == 0) {
            EXPECT_EQ(after.Value(name), before.Value(name));
        }
        // Names are compared without regard to case. A save that added its own spelling of a key
        // beside the old line, instead of replacing it, would give two copies here.
        int copies = 0;
        for (const auto &l : after.Lines())
            copies += QString::compare(ToUi(std::string(NameValueList::NameOf(l))), ToUi(name),
                                       Qt::CaseInsensitive) == 0;
        EXPECT_EQ(copies, 1);
    }
    // Both values contain an equals sign themselves, so the name must end at the first one and the
    // rest must stay whole.
    EXPECT_EQ(after.Value("Legacy.Query"), "SELECT * WHERE a=b");
    EXPECT_EQ(after.Value("Plan.FileName"), "C:\\Maps\\plan=v2.csv");
    // Sorted ignoring case, CR LF throughout.
    NameValueList sorted = after;
    // Sorting a copy and finding it unchanged proves that the saved file was in order already. The
    // last check compares totals: as many CR as LF.
    sorted.Sort();
    EXPECT_EQ(sorted.Lines(), after.Lines());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r'));
}

TEST_F(SettingsTest, AnUnreadableProjectFileIsNotOverwritten)
{
    // The length of 22 is passed because the text contains a zero byte: without it the string
    // would end after "binary" and the file would be ordinary text.
    std::ofstream(ini, std::ios::binary) << std::string("Res.Min=1\r\nbinary\0junk", 22);
    const std::string bytes = ReadAll(ini);
    MainSettings s;
    s.Load(ini, allGroups);
    // The first line alone would be a good setting, but nothing is taken from such a file: 0.01 is
    // the default, not the stored 1.
    EXPECT_EQ(s.Text("Res.Min"), "0.01");
    // Both ways of saving must refuse, since either one alone would replace the content. Comparing
    // the bytes afterwards shows that a refusal leaves no partial write.
    EXPECT_FALSE(s.Save(ini, {}));
    EXPECT_FALSE(s.SaveSectionRanges(ini));
    EXPECT_EQ(ReadAll(ini), bytes);
}

TEST_F(SettingsTest, SectionRangesAreWrittenOnlyWhenTheyChangeOrTheFileIsGone)
{
    MainSettings s;
    // The result says whether something was written. The first call writes although no value was
    // changed, because there is no file yet; the second finds the file there and the values as
    // saved.
    EXPECT_TRUE(s.SaveSectionRanges(ini)); // creates the file
    EXPECT_FALSE(s.SaveSectionRanges(ini));
    s.SetFloat("Res.Max", 500);
    EXPECT_TRUE(s.SaveSectionRanges(ini));
    EXPECT_EQ(RegReadString("Res.Max", "Korvel"), "500");
    // With the file gone the unchanged values are written again. Clip.Stn.Max was not touched in
    // this test, so finding it shows that the whole group is written and not just the value that
    // changed.
    std::filesystem::remove(ini);
    EXPECT_TRUE(s.SaveSectionRanges(ini));
    EXPECT_TRUE(InFile("Clip.Stn.Max"));
}

TEST(WindowPlacement, SavedPositionsArePulledOntoTheDesktop)
{
    const WindowPlace defaults{30, 30, 1723, 764};
    const DesktopArea desktop{0, 1920, 1080};
    // The size is settled first, then the position. 5000 becomes 1920 - 1723 = 197 and 2000
    // becomes 1080 - 600 = 480. The 2560 x 1440 window is cut to 1920 x 1080, which leaves no room
    // for a left edge of 10, so that moves to 0.
    struct Case {
        WindowPlace saved;
        WindowPlace expected;
    } cases[] = {
        {{5000, 10, 1723, 764}, {197, 10, 1723, 764}}, // off the right edge
        {{10, -100, 800, 600}, {10, 0, 800, 600}},     // above the top
        {{10, 2000, 800, 600}, {10, 480, 800, 600}},   // below the bottom
        {{10, 10, -5, -7}, {10, 10, 1723, 764}},       // negative size: the default
        {{-20, 10, 800, 600}, {-20, 10, 800, 600}},    // a little off the left edge is allowed
        {{-500, 10, 800, 600}, {0, 10, 800, 600}},     // far off it is not
        {{10, 10, 2560, 1440}, {0, 10, 1920, 1080}},   // from a larger screen: cut to this one
    };
    for (const auto &c : cases) {
        const WindowPlace p = PlaceOnDesktop(c.saved, defaults, desktop);
        EXPECT_EQ(p.Left, c.expected.Left);
        EXPECT_EQ(p.Top, c.expected.Top);
        EXPECT_EQ(p.Width, c.expected.Width);
        EXPECT_EQ(p.Height, c.expected.Height);
    }
}

TEST(WindowPlacement, AFirstStartFitsTheDesignedSizeOnTheScreen)
{
    // Thirty pixels are kept free on both sides: 1600 - 30 - 30 = 1540 is less than 1723 and is
    // taken, while 870 - 60 = 810 leaves the height at 764. On the 40 x 40 screen the sum is
    // negative and the size stops at 1, so it is never zero or less.
    struct Case {
        DesktopArea screen;
        int width, height;
    } cases[] = {
        {{0, 1920, 1050}, 1723, 764}, // room enough: as designed
        {{0, 1600, 870}, 1540, 764},  // the frame's margin stays free on the right
        {{0, 1280, 690}, 1220, 630},
        {{0, 40, 40}, 1, 1},
    };
    for (const auto &c : cases) {
        const WindowPlace p = FitOnDesktop({30, 30, 1723, 764}, c.screen);
        EXPECT_EQ(p.Width, c.width) << c.screen.Width;
        EXPECT_EQ(p.Height, c.height) << c.screen.Height;
        EXPECT_EQ(p.Left, 30);
    }
}

TEST_F(SettingsTest, StartupFolderKeysStayInTheRegistryAndFileTypesInTheFile)
{
    // These two keys are put in the registry before the form starts, so that the saves below have
    // something they could wrongly copy into the project file.
    RegWriteString("Startup.Path", folder, "Korvel");
    RegWriteString("Startup.Recent", folder + ",/data/other", "Korvel");

    TMainForm form;
    form.FormCreate();
    // The folder must be set before the settings are loaded, as it decides which project file is
    // read and later saved.
    form.CurrentFolder = folder;
    form.LoadStartupSettings();
    // Items 0 and 2 are ticked and 1 is left out, so the stored list must be joined from separate
    // entries: "*.mdb;*.cdi".
    form.TabSheetFileSetup->CheckListBoxFileTypes->item(0)->setCheckState(Qt::Checked);
    form.TabSheetFileSetup->CheckListBoxFileTypes->item(2)->setCheckState(Qt::Checked);
    form.TabSheetFileSetup->CheckBoxOverrideFileTypes->setChecked(true);

    form.ButtonSaveFileTypes_ToINIClick(); // no file yet: nothing written anywhere
    EXPECT_FALSE(std::filesystem::exists(ini));

    form.SaveSettings(); // the first close creates the file
    ASSERT_TRUE(std::filesystem::exists(ini));
    form.ButtonSaveFileTypes_ToINIClick();
    // The general save runs once more after the file types are stored, to show that it neither
    // drops them nor copies them to the registry.
    form.SaveSettings();

    EXPECT_FALSE(InFile("Startup.Path"));
    EXPECT_FALSE(InFile("Startup.Recent"));
    EXPECT_EQ(form.ReadProjectSetting("FileTypes"), "*.mdb;*.cdi");
    EXPECT_EQ(form.ReadProjectSetting("FileTypes.Override"), "1");
    EXPECT_EQ(RegReadString("FileTypes", "Korvel"), "");
    EXPECT_EQ(RegReadString("FileTypes.Override", "Korvel"), "");
    // The first close wrote the defaults of every option.
    EXPECT_EQ(form.ReadProjectSetting("Ranges.BotLayerThickness"), "200");
    // The width is compared with the form's own, because what is saved is the size the window
    // really has.
    EXPECT_EQ(form.ReadProjectSetting("Application.Width"), std::to_string(form.width()));
}

TEST_F(SettingsTest, StartUpNormalisesCountsAndRestoresTheOptionPagesAndRecords)
{
    NameValueList file;
    // The file mixes values that must be corrected (6 sections, a factor of 0) with values that
    // must arrive unchanged, in the form, in the option pages and in the numbered records.
    file.SetValue("SectionCount", "6");
    file.SetValue("Interpolate.Factor", "0");
    file.SetValue("Interp.Layer.Index", "3");
    file.SetValue("Interp.Layer.B.On", "1");
    file.SetValue("CDI.FirstIDX", "33");
    file.SetValue("GridSample.Factor", "0.25");
    file.SetValue("LineDirectionFile", "dirs.txt");
    file.SetValue("Plan.FileName", "plan=v2.csv");
    file.SetValue("DH.SearchRadius", "350");
    file.SetValue("Profiles.1.LastChannel", "12");
    file.SetValue("GridProfiles.3.Grid.0.file", "mag.grd");
    ASSERT_TRUE(file.SaveToFile(ini));

    TMainForm form;
    form.FormCreate();
    form.CurrentFolder = folder;
    form.LoadStartupSettings();
    // A section count of 6 and an interpolation factor of 0 are both replaced by 1; the test
    // expects no other trace of the stored numbers.
    EXPECT_EQ(form.View.Count, 1);
    EXPECT_EQ(form.InterpolationFactor, 1);
    // Loading fills the shared InterpLayer and Globals objects as well as the form. The letter B
    // in the key stands for index 1, and the numbers in the profile keys are used as indexes
    // directly.
    EXPECT_EQ(InterpLayer.Current, 3);
    EXPECT_EQ(InterpLayer.On[1], 1);
    EXPECT_EQ(Globals.CDISettings.FirstIDX, 33);
    EXPECT_FLOAT_EQ(Globals.GridSurfaceFactor, 0.25f);
    EXPECT_EQ(Globals.Profiles[1].LastChannel, 12);
    EXPECT_EQ(Globals.GridProfiles[3].Grids[0].file, "mag.grd");
    EXPECT_EQ(FromUi(form.TabSheetOptions->LabeledEditLineDirectionFile->text()), "dirs.txt");
    EXPECT_EQ(FromUi(form.TabSheetPrintSetup3->EditPlanMapFile->text()), "plan=v2.csv");

    // The change is made in Globals and not in a control, so the save must collect its values from
    // there. The empty registry text shows that CDI keys go to the file alone.
    Globals.CDISettings.FirstIDX = 12;
    form.SaveSettings();
    EXPECT_EQ(form.ReadProjectSetting("CDI.FirstIDX"), "12");
    EXPECT_EQ(RegReadString("CDI.FirstIDX", "Korvel"), "");
    // Values nobody changed must survive the save in the same form, including the file name with
    // an equals sign in it.
    EXPECT_EQ(form.ReadProjectSetting("GridSample.Factor"), "0.25");
    EXPECT_EQ(form.ReadProjectSetting("Plan.FileName"), "plan=v2.csv");
    EXPECT_EQ(form.ReadProjectSetting("DH.SearchRadius"), "350");
    // Setting one field of a record must write that field and leave its neighbour, LastChannel =
    // 12, as it was. The last line reads a grid record this test did not set: its default is
    // written too.
    Globals.Profiles[1].Tau = true;
    form.SaveSettings();
    EXPECT_EQ(form.ReadProjectSetting("Profiles.1.Tau"), "1");
    EXPECT_EQ(form.ReadProjectSetting("Profiles.1.LastChannel"), "12");
    EXPECT_EQ(form.ReadProjectSetting("GridProfiles.3.Grid.0.file"), "mag.grd");
    EXPECT_EQ(form.ReadProjectSetting("GridProfiles.0.Grid.2.axis"), "0");
}

// A project file edited by hand with numbers its questions and controls do not take: each is refused at
// start with its name and range, what is used in its place is what is drawn, and it is saved back so.
TEST_F(SettingsTest, NumbersOutOfTheRangeTheirQuestionsTakeAreRefusedAtStartByName)
{
    // A row holds the text in the file, the number the program must end up with, and how to read
    // that number from the running form, as some are kept in Globals and some on a menu item.
    struct Case {
        const char *key, *value;
        int used;
        std::function<int(TMainForm &)> read;
        const char *told; // the line naming it, none for a number in range
    };
    // Builds a reader for settings whose number is kept in the Tag property of a menu action. The
    // inner function captures only the pointer to the name, which is fine for string literals, as
    // they live as long as the program.
    const auto tag = [](const char *item) {
        return [item](TMainForm &w) {
            return w.findChild<QAction *>(QString::fromLatin1(item))->property("Tag").toInt();
        };
    };
    // A refused number gives way to the default and not to the nearest limit: 300 for the fade
    // luminance becomes 190, not 240, and 5 for the graph width becomes 100, not 10. Rows without
    // a message lie within the range, one of them exactly on the upper limit (240) and one below
    // zero (-300), and must be used as they are.
    const std::vector<Case> cases = {
        {"Ranges.BotLayerThickness", "-100", 200, tag("BottomLayerThickness1"),
         "The setting Ranges.BotLayerThickness=-100 is out of range (0 to 32767); 200 is used."},
        {"Ranges.MaxSectionDepth", "-5", 0, tag("MaxSectionDepth1"),
         "The setting Ranges.MaxSectionDepth=-5 is out of range (0 to 32767); 0 is used."},
        {"DH.SearchRadius", "-5", 200, [](TMainForm &) { return int(Globals.DHSettings.SearchRadius); },
         "The setting DH.SearchRadius=-5 is out of range (0 to 32767); 200 is used."},
        {"DH.HoleIDAngle", "120", 90, [](TMainForm &) { return int(Globals.DHSettings.HoleIDAngle); },
         "The setting DH.HoleIDAngle=120 is out of range (0 to 90); 90 is used."},
        {"DH.GraphWidth", "5", 100, [](TMainForm &) { return int(Globals.DHSettings.GraphWidth); },
         "The setting DH.GraphWidth=5 is out of range (10 to 500); 100 is used."},
        {"DH.LogNoToPlot", "4", 4, [](TMainForm &) { return int(Globals.DHSettings.LogNoToPlot); }, nullptr},
        {"CDI.StnSkip", "0", 1, [](TMainForm &) { return Globals.CDISettings.StnSkip; },
         "The setting CDI.StnSkip=0 is out of range (1 to 2147483647); 1 is used."},
        {"CDI.MaxDepth", "-3", 0, [](TMainForm &) { return Globals.CDISettings.MaxDepth; },
         "The setting CDI.MaxDepth=-3 is out of range (0 to 2147483647); 0 is used."},
        {"Section.FadeLastColorLum", "300", 190, [](TMainForm &) { return int(Globals.FadeLastLum); },
         "The setting Section.FadeLastColorLum=300 is out of range (0 to 240); 190 is used."},
        {"RMSErrorThreshold.ColourLum", "240", 240, [](TMainForm &) { return int(Globals.RMSFadeLuminance); },
         nullptr},
        {"Annotation.TextOffset", "-300", -300, tag("TextOffset1"), nullptr},
    };
    NameValueList file;
    for (const Case &c : cases)
        file.SetValue(c.key, c.value);
    ASSERT_TRUE(file.SaveToFile(ini));

    // Created before the form, so that the warnings given during the load are recorded.
    ScriptedInteraction ui;
    TMainForm form;
    form.FormCreate();
    form.CurrentFolder = folder;
    form.LoadStartupSettings();
    // The warnings are joined into one text, so the check does not depend on how many messages the
    // lines are spread over.
    std::string told;
    for (const std::string &warning : ui.Texts("warning"))
        told += warning + "\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.read(form), c.used);
        // For an accepted number the key followed by an equals sign must not occur anywhere in the
        // warnings.
        if (c.told)
            EXPECT_NE(told.find(c.told), std::string::npos) << told;
        else
            EXPECT_EQ(told.find(std::string(c.key) + "="), std::string::npos) << told;
    }
    // The drill-hole panel shows what is used, the number refused is not met again.
    EXPECT_EQ(FromUi(form.PanelDHControl->LabeledEditDHSearchRadius->text()), "200");
    // The save writes the number in use over the refused one, so the next start has nothing left
    // to complain about.
    form.SaveSettings();
    for (const Case &c : cases)
        EXPECT_EQ(form.ReadProjectSetting(c.key), std::to_string(c.used)) << c.key;
}

TEST_F(SettingsTest, SectionRangesFollowTheCentralLineAndTheViewComesBackOnlyWithItsLine)
{
    TMainForm form;
    form.FormCreate();
    form.CurrentFolder = folder;
    form.SaveSectionRanges(); // no lines: nothing written
    EXPECT_FALSE(std::filesystem::exists(ini));

    form.Data->AddDataSet("L1010.cdi");
    form.View.SetLines({0}, 0);
    // ClipMaxRes of the section is what is stored as Res.Max, in both stores; the view window's
    // smallest station goes into Clip.Stn.Min.
    form.Data->GetDataSet(0)->Section()->ClipMaxRes = 750;
    form.Data->ViewWindowSet = true;
    form.Data->ViewMinStation = 1200;
    form.SaveSectionRanges(); // creates the file
    EXPECT_EQ(form.ReadProjectSetting("Res.Max"), "750");
    EXPECT_EQ(RegReadString("Res.Max", "Korvel"), "750");
    EXPECT_EQ(form.ReadProjectSetting("Clip.Stn.Min"), "1200");

    // The same file is read by two new forms. The saved window fits just the line it was saved
    // for, so it is taken over only if that line's file was restored; otherwise the form must keep
    // its window unset and its own station limits.
    for (bool restored : {false, true}) {
        SCOPED_TRACE(restored);
        TMainForm next;
        next.FormCreate();
        next.CurrentFolder = folder;
        next.CentralFileRestored = restored;
        next.LoadSectionRanges();
        EXPECT_EQ(next.Data->ViewWindowSet, restored);
        // Comparing two truth values covers both rounds: 1200 must be there when restored and must
        // not be there when not.
        EXPECT_EQ(next.Data->ViewMinStation == 1200.0f, restored);
    }
}

TEST_F(SettingsTest, ARecreatedProjectFileGetsTheSectionRangesAndAJunkOneIsExplained)
{
    TMainForm form;
    form.FormCreate();
    form.CurrentFolder = folder;
    form.Data->AddDataSet("L1010.cdi");
    form.View.SetLines({0}, 0);
    // A value unlike the default, so that finding 750 later proves it came from this section.
    form.Data->GetDataSet(0)->Section()->ClipMaxRes = 750;
    form.SaveSettings();
    EXPECT_EQ(form.ReadProjectSetting("Res.Max"), "750");

    std::filesystem::remove(ini); // deleted while the program runs, then the program closes
    // Since the first save no range has changed, so a save that looked only for changes would
    // leave the new file without them. The missing file alone must be reason enough to write the
    // group.
    form.SaveSettings();
    EXPECT_EQ(form.ReadProjectSetting("Res.Max"), "750");
    EXPECT_NE(form.ReadProjectSetting("Clip.Stn.Max"), "");

    ScriptedInteraction ui;
    // The length of 10 carries the zero bytes into the file; they are what makes it something
    // other than text.
    std::ofstream(ini, std::ios::binary) << std::string("\x7F\x45\x4C\x46\0\0junk", 10);
    form.SaveSettings();
    const std::vector<std::string> errors = ui.Texts("error");
    // A close saves in several steps that all meet the same unreadable file, yet the user must get
    // one message, with the quoted path and the reason.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"" + ini + "\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("not a text file"), std::string::npos) << errors[0];
}

TEST_F(SettingsTest, WindowsStartWholeOnTheScreenAndKeepTheirPlaceFromRunToRun)
{
    const DesktopArea screen = DesktopOfScreens(true);
    std::vector<WindowPlace> saved;
    // Each round is a complete start and close with a new form. Three rounds are needed to see a
    // drift: a window restored a few pixels off and saved again would move further every time.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        TMainForm form;
        form.FormCreate();
        form.CurrentFolder = folder;
        form.Data->AddDataSet("L1010.cdi");
        form.RestoreWindowPositions();
        if (run == 0) {
            // A first start, with nothing saved: the designed 1723 x 764 cut to the screen.
            EXPECT_GE(form.x(), screen.Left);
            EXPECT_GE(form.y(), screen.Top);
            EXPECT_LE(form.x() + form.width(), screen.Left + screen.Width);
            EXPECT_LE(form.y() + form.height(), screen.Top + screen.Height);
            // Half the screen's size fits on any screen, so the later rounds have no cause to move
            // or shrink the window.
            form.setGeometry(40, 50, screen.Width / 2, screen.Height / 2);
        }
        form.SaveSettings();
        // The -1 stands for a key that is missing or not a number, and cannot be mistaken for one
        // of the expected positions.
        saved.push_back({StrToIntDefault(form.ReadProjectSetting("Application.Left"), -1),
                         StrToIntDefault(form.ReadProjectSetting("Application.Top"), -1),
                         StrToIntDefault(form.ReadProjectSetting("Application.Width"), -1),
                         StrToIntDefault(form.ReadProjectSetting("Application.Height"), -1)});
    }
    EXPECT_EQ(saved[0].Left, 40);
    EXPECT_EQ(saved[0].Top, 50);
    // The sizes are compared with the ones set in the first round and the positions with the first
    // save, so every later round has to agree with the start and not just with the round before.
    for (const WindowPlace &p : saved) {
        EXPECT_EQ(p.Left, saved[0].Left);
        EXPECT_EQ(p.Top, saved[0].Top);
        EXPECT_EQ(p.Width, screen.Width / 2);
        EXPECT_EQ(p.Height, screen.Height / 2);
    }
}

TEST_F(SettingsTest, EveryColouringControlIsRestoredAtStartUpAndSavedAgain)
{
    // A row follows one setting through its whole life: the text stored before the start, the
    // control's state after it, a change made through the control, and the text expected in the
    // same store afterwards.
    struct Case {
        const char *key;
        bool registry; // stored in the registry, else in the project file
        const char *stored;
        const char *shown; // the control's state right after start-up
        std::function<std::string(TMainForm &)> control;
        std::function<void(TMainForm &)> change;
        const char *saved;
    };
    // The next helpers build the functions for the common kinds of control, so a row can name just
    // the menu action or the page's member. Rows with a special control write their own functions.
    const auto tick = [](const char *name) {
        return [name](TMainForm &f) {
            return std::string(f.findChild<QAction *>(QString::fromLatin1(name))->isChecked() ? "1" : "0");
        };
    };
    const auto trigger = [](const char *name) {
        return [name](TMainForm &f) { f.findChild<QAction *>(QString::fromLatin1(name))->trigger(); };
    };
    // The argument is a pointer to a member of the page, not to a check box: no page exists yet
    // when the table is built, and the box is looked up in the form handed in later.
    const auto box = [](QCheckBox *ColouringPage::*member) {
        return [member](TMainForm &f) {
            return std::string((f.TabSheet4Colouring->*member)->isChecked() ? "1" : "0");
        };
    };
    // A click runs what is connected to a click by the user, which setting the tick in code would
    // pass over.
    const auto click = [](QCheckBox *ColouringPage::*member) {
        return [member](TMainForm &f) { (f.TabSheet4Colouring->*member)->click(); };
    };
    const auto text = [](QLineEdit *ColouringPage::*member) {
        return [member](TMainForm &f) { return FromUi((f.TabSheet4Colouring->*member)->text()); };
    };
    const auto type = [](QLineEdit *ColouringPage::*member, const char *typed) {
        return [member, typed](TMainForm &f) {
            (f.TabSheet4Colouring->*member)->setText(QString::fromLatin1(typed));
        };
    };
    // Declared before the table because two rows keep a reference to it and use it while the table
    // is worked through.
    ScriptedInteraction ui;
    const std::vector<Case> cases = {
        {"Res.Log", false, "1", "1", tick("LogResistivity1"), trigger("LogResistivity1"), "0"},
        {"Res.Invert", false, "1", "1", tick("InvertColour1"), trigger("InvertColour1"), "0"},
        {"Section.ColourByLayer", false, "1", "1", tick("ColourByLayer1"), trigger("ColourByLayer1"), "0"},
        // Never read: start-up always unticks it; the tick is written.
        {"Res.HistEq", false, "1", "0", tick("HistogramEqualise1"), trigger("HistogramEqualise1"), "1"},
        {"Section.ShowScaleBars.On", false, "0", "0", tick("ShowScaleBars1"), trigger("ShowScaleBars1"), "1"},
        {"ThematicColours", false, "0=255,2=65280", "0=255,2=65280",
         [](TMainForm &f) { return JoinedStops(f.TabSheet4Colouring->EditorStops()); },
         [](TMainForm &f) {
             // Changes the first stop's value from 0 to 1 directly in the table; the colour beside
             // it and the second stop must stay.
             f.TabSheet4Colouring->ValueListThematic->item(0, 0)->setText(QStringLiteral("1"));
         },
         "1=255,2=65280"},
        {"InterpLayer.Colour.2", false, "255", "255",
         [](TMainForm &f) {
             return std::to_string(
                 FromQColor(f.TabSheet4Colouring->ListBoxColours->item(2)->foreground().color()));
         },
         [](TMainForm &f) { f.TabSheet4Colouring->ButtonColoursResetDefaultClick(); }, "65535"},
        {"_StartUp.PenWidth", true, "4", "4",
         [](TMainForm &f) { return std::to_string(f.TabSheet4Colouring->CSpinEditPenWidth->value()); },
         [](TMainForm &f) { f.TabSheet4Colouring->CSpinEditPenWidth->setValue(5); }, "5"},
        {"_StartUp.SectionBG1", true, "255", "255",
         [](TMainForm &f) { return std::to_string(f.TabSheet4Colouring->ShapeColour(1)); },
         [&ui](TMainForm &f) {
             // The answer is prepared just before the click, since the button opens the colour
             // dialog at once. 65280 is the number the dialog hands back and the one that must be
             // saved.
             ui.ExpectDialog("colour", std::string("65280"));
             f.TabSheet4Colouring->Button11->click();
         },
         "65280"},
        {"_StartUp.SectionBG2", true, "16711680", "16711680",
         [](TMainForm &f) { return std::to_string(f.TabSheet4Colouring->ShapeColour(2)); },
         [&ui](TMainForm &f) {
             ui.ExpectDialog("colour", std::string("128"));
             f.TabSheet4Colouring->ButtonShape2->click();
         },
         "128"},
        {"_StartUp.SectionBG_TwoColours", true, "0", "0", box(&ColouringPage::CheckBoxTwoColours),
         click(&ColouringPage::CheckBoxTwoColours), "1"},
        {"Section.FadeLast", false, "1", "1", box(&ColouringPage::CheckBoxFadeLast),
         click(&ColouringPage::CheckBoxFadeLast), "0"},
        {"Section.FadeLastColorLum", false, "150", "150", text(&ColouringPage::EditFadeLastLum),
         type(&ColouringPage::EditFadeLastLum, "170"), "170"},
        {"RMSErrorThreshold.On", false, "1", "1", tick("HideaboveRMSerror1"), trigger("HideaboveRMSerror1"),
         "0"},
        {"RMSErrorThreshold.Value", true, "0.25", "0.25",
         [](TMainForm &f) { return FromUi(f.StatusPanels->EditRMSThresholdValue->text()); },
         [](TMainForm &f) { f.StatusPanels->TrackBarRMSThreshold->setValue(40); }, "0.4"},
        {"RMSErrorThreshold.Max", true, "5", "5/5",
         [](TMainForm &f) {
             // Shows the edit field and the slider together, because the stored maximum must reach
             // both. The slider counts in hundredths, so a maximum of 5 is 500 steps, and the
             // position 40 in the row before is saved as 0.4.
             return FromUi(f.TabSheet4Colouring->LabeledEditMaxRMS->text()) + "/" +
                    std::to_string(f.StatusPanels->TrackBarRMSThreshold->maximum() / 100);
         },
         [](TMainForm &f) { f.TabSheet4Colouring->LabeledEditMaxRMS->setText(QStringLiteral("8")); }, "8"},
        {"RMSErrorThreshold.Colour", false, "2", "2",
         [](TMainForm &f) { return std::to_string(f.TabSheet4Colouring->RadioGroupRMSColour->itemIndex()); },
         [](TMainForm &f) { f.TabSheet4Colouring->RadioGroupRMSColour->button(3)->click(); }, "3"},
        {"RMSErrorThreshold.AutoInterpSkip", false, "0", "0", box(&ColouringPage::CheckBoxSkipRMS),
         click(&ColouringPage::CheckBoxSkipRMS), "1"},
        {"RMSErrorThreshold.ColourFade", false, "1", "1", box(&ColouringPage::CheckBoxRMSFade),
         click(&ColouringPage::CheckBoxRMSFade), "0"},
        {"RMSErrorThreshold.ColourLum", false, "150", "150", text(&ColouringPage::EditRMSLum),
         type(&ColouringPage::EditRMSLum, "170"), "170"},
    };
    std::vector<std::pair<std::string, std::string>> inFile;
    for (const Case &c : cases) {
        // Guards the table itself: the key must exist, and the stored text must differ from the
        // default, as otherwise a control that is never restored would still pass.
        ASSERT_NE(FindSettingKey(c.key), nullptr) << c.key;
        EXPECT_NE(FindSettingKey(c.key)->Default, c.stored) << c.key << ": a stored default shows nothing";
        if (c.registry)
            RegWriteString(c.key, c.stored, "Korvel");
        else
            inFile.emplace_back(c.key, c.stored);
    }
    WriteIni(inFile);

    auto form = Started();
    // Each control is read before its own change but after those of the rows above, so a change
    // that spills over into a later control is caught as well.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.control(*form), c.shown);
        c.change(*form);
    }
    // The new maximum of 8 has reached the slider at once, as 8 x 100 steps, without a restart.
    EXPECT_EQ(form->StatusPanels->TrackBarRMSThreshold->maximum(), 800);
    EXPECT_TRUE(ui.AllUsed());
    // The startup defaults have a save of their own besides the general one. Both must have run
    // before the stores are compared.
    form->SaveSettings();
    form->SaveRegistryDefaults1Click();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.registry ? RegReadString(c.key, "Korvel") : form->ReadProjectSetting(c.key), c.saved);
    }
}

// A project file with lines the program does not understand: they are named once when the settings are
// read, and every one of them is still in the file after it is saved, beside the settings.
TEST_F(SettingsTest, LinesNotUnderstoodAreNamedAndKept)
{
    // Each line breaks the pattern of name and value in another way: no equals sign, nothing
    // before it, a section header, control bytes, or nothing at all.
    const std::vector<std::string> junk = {
        "just some words", "=orphan value", "== ==", "[Section]", "\x01\x02 control bytes", "=", ""};
    // Two proper lines come first: a known setting and a foreign key. They show that the odd lines
    // do not spoil the reading of the rest.
    std::string text = "Res.Min=0.5\r\nForeign.Key=kept as it is\r\n";
    for (const std::string &line : junk)
        text += line + "\r\n";
    std::ofstream(ini, std::ios::binary) << text;

    ScriptedInteraction ui;
    TMainForm form;
    form.FormCreate();
    form.CurrentFolder = folder;
    form.LoadStartupSettings();
    const auto said = ui.Texts("warning");
    // All the lines are gathered in one warning that names the file, not reported one by one.
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(ini), std::string::npos) << said[0];
    for (const std::string &line : junk) {
        if (line.empty())
            continue;
        // The line break in front of the searched text requires the line to begin a row of its own
        // in the message.
        EXPECT_NE(said[0].find("\r\n" + line), std::string::npos) << line;
    }
    // A foreign key has a proper name and value, so it is kept without being reported.
    EXPECT_EQ(said[0].find("Foreign.Key"), std::string::npos) << said[0];

    // Saving twice shows that the lines are not added again at each save; the count of exactly 1
    // below would catch both a loss and a doubling.
    form.SaveSettings();
    form.SaveSettings();
    NameValueList after;
    ASSERT_TRUE(after.LoadFromFile(ini));
    for (const std::string &line : junk) {
        if (line.empty())
            continue;
        EXPECT_EQ(std::count(after.Lines().begin(), after.Lines().end(), line), 1) << line;
    }
    EXPECT_EQ(after.Value("Foreign.Key"), "kept as it is");
    EXPECT_EQ(after.Value("Res.Min"), "0.5");
}

// A settings file whose links lead round in a loop cannot be read: the user hears so as the program
// starts, not first when the settings cannot be saved at its end, and nothing is made in its place.
TEST_F(SettingsTest, ASettingsFileOfLinksInALoopIsToldAtStartUp)
{
    namespace fs = std::filesystem;
    struct Case {
        const char *what;
        std::string path;
        const char *kind;
    };
    // The same loop is set up in turn for both stores. The kind differs: trouble with the
    // project's file comes as a warning, with the registry's as an error.
    for (const Case &c : {Case{"the project's file", ini, "warning"},
                          Case{"the registry's file", RegistryFilePath("Korvel"), "error"}}) {
        SCOPED_TRACE(c.what);
        const fs::path folderOf = fs::path(c.path).parent_path();
        fs::create_directories(folderOf);
        fs::remove(c.path); // written by the case before
        // The targets are plain names, looked up in the folder of the link itself. The first link
        // leads to the name with .other and the second leads back to Korvel.ini, so opening either
        // one goes round without reaching a file.
        fs::create_symlink("Korvel.ini.other", c.path);
        fs::create_symlink("Korvel.ini", c.path + ".other");
        // The names in the folder are noted before the start, to find any file that is made while
        // the form loads or saves.
        std::vector<std::string> before;
        for (const auto &entry : fs::directory_iterator(folderOf))
            before.push_back(entry.path().filename().string());

        ScriptedInteraction ui;
        TMainForm form;
        form.FormCreate();
        form.CurrentFolder = folder;
        form.LoadStartupSettings();
        const auto said = ui.Texts(c.kind);
        EXPECT_EQ(
            std::count_if(said.begin(), said.end(),
                          [&](const std::string &text) { return text.find(c.path) != std::string::npos; }),
            1)
            << "told once at start-up";

        // Saving is the step that could put a new file in the place of the link, so the folder is
        // listed again after it.
        form.SaveSettings();
        std::vector<std::string> after;
        for (const auto &entry : fs::directory_iterator(folderOf))
            after.push_back(entry.path().filename().string());
        // A directory listing comes in no fixed order, so both lists are sorted before they are
        // compared.
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before) << "nothing made beside the links";
        // This looks at the link itself without following it, so it holds for a loop too, and
        // fails if an ordinary file has taken the name.
        EXPECT_TRUE(fs::is_symlink(c.path));
        // Removing a link takes away the link and not its target. Both have to go, or the
        // project's loop would still be met when the registry's file is tried.
        fs::remove(c.path);
        fs::remove(c.path + ".other");
    }
}

// The system counts every link it meets while it opens a name, the folders' links too. A settings file
// it refuses for them was taken for missing and made anew with the section ranges alone, without a
// word; it is told at start-up as a loop is and left as it is. One just within the count is read and
// saved through its links.
TEST_F(SettingsTest, ASettingsFileTheSystemRefusesForItsLinksIsToldAtStartUpAndKept)
{
    namespace fs = std::filesystem;
    // A known text with a real setting in it: if the file is left alone it stays equal byte for
    // byte, and if it is saved it changes.
    const std::string old = "[General]\r\nVertical.Exaggeration=7\r\n";
    for (const bool projectFile : {true, false})
        for (const LinkCount &count : LinkCounts()) {
            SCOPED_TRACE(std::string(projectFile ? "the project's file, " : "the registry's file, ") +
                         count.what);
            QTemporaryDir root;
            const std::string hops = FromUi(root.path()) + "/hops";
            const std::string registryFile = RegistryFilePath("Korvel");
            // The project gets a new folder below the temporary one. The registry's place is
            // fixed, so its real folder is cleared and built again for each shape.
            const std::string at =
                projectFile ? FromUi(root.path()) + "/project" : TargetFolder(registryFile);
            // With an error code the calls below report trouble there instead of throwing, which
            // matters for a folder that does not exist yet and for a path the system refuses.
            std::error_code ec;
            fs::remove_all(at, ec);
            MakeFolderFor(count, at, hops);
            std::ofstream(at + "/L1010.cdi");
            const std::string path = at + '/' + TargetName(projectFile ? ini : registryFile);
            // The result is the path of the real file behind the links, or empty if the shape has
            // none; then there is no content to write here or to compare at the end.
            const std::string end = MakeLinksFor(count, path, hops);
            if (!end.empty())
                WriteBytes(end, old);
            // Checks the setup before the program: a path refused for its links counts as not
            // existing here, so the result must match what the shape promises.
            ASSERT_EQ(fs::exists(path, ec), count.opens) << "the shape is what the system counts";
            const auto folderNow = [&] {
                std::vector<std::string> names;
                for (const auto &entry : fs::directory_iterator(at))
                    names.push_back(entry.path().filename().string());
                std::sort(names.begin(), names.end());
                return names;
            };
            const std::vector<std::string> before = folderNow();

            ScriptedInteraction ui;
            TMainForm form;
            form.FormCreate();
            form.CurrentFolder = projectFile ? at : folder;
            form.LoadStartupSettings();
            const auto said = ui.Texts(projectFile ? "warning" : "error");
            // Only messages that name this path are counted, so one about something else does not
            // matter. For the project's file the system's own text for too many links must be in
            // it as well.
            const auto told = std::count_if(said.begin(), said.end(), [&](const std::string &text) {
                // The registry's message names no reason, for a loop as for any file it cannot read.
                return text.find(path) != std::string::npos &&
                       (!projectFile || text.find(std::strerror(ELOOP)) != std::string::npos);
            });
            EXPECT_EQ(told, count.opens ? 0 : 1) << "told once at start-up, with the system's reason";
            form.SaveSettings();
            // The links must still be the same entries after the save, whether the path opens or
            // not; a file written under a new name beside them would show here.
            EXPECT_EQ(folderNow(), before) << "nothing made beside the links";
            EXPECT_TRUE(fs::is_symlink(path));
            if (end.empty())
                continue;
            // If the path opens, the save must have reached the file at the end of the links; if
            // it is refused, that file must keep its old bytes.
            if (count.opens) {
                EXPECT_NE(ReadBytes(end), old) << "saved through the links";
            } else {
                EXPECT_EQ(ReadBytes(end), old) << "the file is left as it is";
            }
            // Clears the place for the next shape, which matters most for the registry's folder,
            // as it lies outside the temporary one made for this round.
            fs::remove_all(at, ec);
        }
}
