// The section display of the main window driven headless on a copy of the demo project: which lines
// are displayed, their images, and that changes of the view redraw without writing any file.

#include "app/aemhistograms.h"
#include "app/aeminterp.h"
#include "app/appforms.h"
#include "app/colourcontroller.h"
#include "app/linetoolbar.h"
#include "app/sectionimage.h"
#include "app/statusbarpanels.h"
#include "core/namevaluelist.h"
#include "grids/ui/barchartview.h"
#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "platform/uitext.h"
#include "tests/app/windowfixture.h"
#include "tests/support/scriptedinteraction.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Every data, surface and annotation file of a folder with its time and a digest of its bytes: equal
// snapshots mean none was written. The project settings file is left out: the central line and the
// view window are remembered there by design.
std::map<std::string, std::string> FolderSnapshot(const std::string &folder)
{
    // Keyed by file name, so comparing two maps also catches a file that was created or deleted
    // between them, not just one whose content changed.
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::directory_iterator(folder)) {
        if (entry.path().filename() == "Korvel.ini")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // The time stands beside the hash because a save that writes identical bytes would leave
        // the hash alone. With both, even such a rewrite makes the snapshots differ.
        files[entry.path().filename().string()] =
            std::to_string(entry.last_write_time().time_since_epoch().count()) + ":" +
            std::to_string(std::hash<std::string>()(bytes.str()));
    }
    return files;
}

// The number of distinct colours of a picture, up to a limit.
int Colours(const QImage &image, int limit = 20)
{
    // Samples every second row and column, which is enough to tell a drawing from a blank. A blank
    // picture of one colour gives 1, a null image has no rows and gives 0, and the result is never
    // above the limit because the scan stops there.
    std::set<QRgb> seen;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            seen.insert(image.pixel(x, y));
            if (static_cast<int>(seen.size()) >= limit)
                return limit;
        }
    return static_cast<int>(seen.size());
}

// Finds a menu action by its object name. An unknown name gives null, and the callers pass the
// result straight on to the click handlers, so the names used in these tests have to match the
// actions.
QAction *Item(const std::vector<QAction *> &items, const char *name)
{
    for (QAction *item : items)
        if (item->objectName() == QLatin1String(name))
            return item;
    return nullptr;
}

class SectionDisplayTest : public DemoWindowTest {
protected:
    // The pictures of the displayed positions, top to bottom (null for an empty position).
    std::vector<QImage> Pictures() const
    {
        std::vector<QImage> out;
        // One entry is pushed for each displayed position, empty ones included, so an index into
        // the result is also an index into View.Lines().
        for (int line : MainForm->View.Lines()) {
            SectionImage *image = MainForm->SectionImageOf(line);
            // An image can still exist for a line that has left the display, so visibility is
            // tested as well as the pointer.
            out.push_back(image && image->isVisible() ? image->Picture() : QImage());
        }
        return out;
    }
    // Calls the handler directly with the action of the wanted count, since the handler receives
    // the chosen item as its argument.
    void SetCount(const char *name) { MainForm->SectCount1Click(Item(MainForm->SectCountItems, name)); }
};

} // namespace

TEST_F(SectionDisplayTest, FiveSectionsAreStackedInThePanelAndEachIsDrawn)
{
    TMainForm &form = Start();
    ASSERT_TRUE(form.Ready);
    form.ToolBar1->FilesComboBox->setCurrentIndex(3);
    form.FilesComboBoxChange();
    SetCount("SectCount5");
    EXPECT_EQ(FromUi(form.SectionCountMenu->title()), "Sections (5)");
    EXPECT_EQ(form.View.Lines(), (std::vector<int>{5, 4, 3, 2, 1}));

    // Integer division: a panel 503 high gives sections of 100, stacked at 0, 100, 200, 300 and
    // 400, with the last 3 rows left over. The expected geometry below uses the same rounding.
    const int h = form.PanelSectionsBG->height() / 5;
    ASSERT_GT(h, 20);
    for (int position = 0; position < 5; ++position) {
        SectionImage *image = form.SectionImageOf(form.View.Lines()[position]);
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->isVisible());
        EXPECT_EQ(image->parentWidget(), form.PanelSectionsBG);
        // The tag carries the line index, not the position, so it has to follow the line when the
        // order changes.
        EXPECT_EQ(image->Tag(), form.View.Lines()[position]);
        EXPECT_EQ(image->geometry(), QRect(0, h * position, form.PanelSectionsBG->width(), h));
        // The picture has exactly the size of its widget, so it is shown without scaling.
        EXPECT_EQ(image->Picture().size(), image->size());
        EXPECT_GE(Colours(image->Picture()), 8) << "position " << position;
    }
    // Lines no longer displayed are not shown.
    for (const auto &[line, image] : form.SectionImages)
        if (std::find(form.View.Lines().begin(), form.View.Lines().end(), line) == form.View.Lines().end()) {
            EXPECT_FALSE(image->isVisible()) << line;
        }
}

TEST_F(SectionDisplayTest, ViewChangesRedrawAndWriteNoFile)
{
    struct Case {
        const char *name;
        std::function<void(TMainForm &)> change;
    };
    // The cases run in order on one window, each starting from what the one before left. From
    // lines {2, 1} the count gives {3, 2, 1}, the central line {4, 3, 2}, the exaggeration keeps
    // those lines, and the reversal gives {2, 3, 4}. Reordering the cases changes what each one
    // proves.
    const std::vector<Case> cases = {
        {"section count", [this](TMainForm &) { SetCount("SectCount3"); }},
        {"central line",
         [](TMainForm &f) {
             f.ToolBar1->FilesComboBox->setCurrentIndex(f.ToolBar1->FilesComboBox->currentIndex() + 1);
             f.FilesComboBoxChange();
         }},
        {"vertical exaggeration", [](TMainForm &f) { f.VE1Click(Item(f.VEItems, "VE5")); }},
        {"reversed order",
         [](TMainForm &f) {
             f.ReverseSectionOrder1->setChecked(!f.ReverseSectionOrder1->isChecked());
             f.ReverseSectionOrder1Click();
         }},
    };
    TMainForm &form = Start();
    form.ToolBar1->FilesComboBox->setCurrentIndex(2);
    form.FilesComboBoxChange();
    SetCount("SectCount2");
    // A node on the central line, so a drawing that saved would write its surface file.
    AEMDataSet *central = form.Data->GetDataSet(form.View.CentralLine());
    ASSERT_NE(central, nullptr);
    const modelStation &s = central->Section()->Stations[10];
    // The node sits 20 below the top of the first layer at that station, and takes its easting and
    // northing from the station so that it lies on the line.
    central->Interp->AddNode(central->LineName, s.Station, central->Section()->LayersOf(s)[0].TopRL - 20,
                             s.East, s.North, 0, 0, 1, 0, 0, 0, 0, 0);
    for (const Case &c : cases) {
        // Taken anew for each case, after the node was added, so a difference can come only from
        // the change under test.
        const auto before = FolderSnapshot(project);
        const std::vector<QImage> pictures = Pictures();
        c.change(form);
        const std::vector<QImage> after = Pictures();
        // A different number of positions already counts as a change. Testing it first also keeps
        // the index into the earlier pictures within range in the loop.
        bool changed = pictures.size() != after.size();
        for (size_t i = 0; !changed && i < after.size(); ++i)
            changed = after[i] != pictures[i];
        EXPECT_TRUE(changed) << c.name;
        // Null pictures belong to positions without a line and have no colours to count.
        for (const QImage &picture : after)
            if (!picture.isNull()) {
                EXPECT_GE(Colours(picture), 8) << c.name;
            }
        EXPECT_EQ(FolderSnapshot(project), before) << c.name;
    }
}

TEST_F(SectionDisplayTest, AnEditDrawingSavesTheSurfaceAndAViewDrawingDoesNot)
{
    TMainForm &form = Start();
    AEMDataSet *ds = form.Data->GetDataSet(form.View.Lines()[0]);
    ASSERT_NE(ds, nullptr);
    const std::string file = ds->Interp->FileName;
    // The name must already be set, or the later check that the file does not exist would prove
    // nothing.
    ASSERT_FALSE(file.empty());
    const modelStation &s = ds->Section()->Stations[5];
    ds->Interp->AddNode(ds->LineName, s.Station, ds->Section()->LayersOf(s)[0].TopRL - 10, s.East, s.North, 0,
                        0, 1, 0, 0, 0, 0, 0);
    // The order matters: the plain redraw comes first, while the node is unsaved and no file
    // exists, so a file appearing here could come only from the redraw.
    form.RedrawView();
    EXPECT_FALSE(fs::exists(file));
    form.SaveAndRedraw();
    ASSERT_TRUE(fs::exists(file));
    const auto saved = FolderSnapshot(project);
    const modelStation &t = ds->Section()->Stations[9];
    // A second node makes the surface differ from its file again. Without it the last redraw would
    // have nothing to save and the comparison would pass whatever it did.
    ds->Interp->AddNode(ds->LineName, t.Station, ds->Section()->LayersOf(t)[0].TopRL - 10, t.East, t.North, 0,
                        0, 1, 0, 0, 0, 0, 0);
    form.RedrawView();
    EXPECT_EQ(FolderSnapshot(project), saved);
}

TEST_F(SectionDisplayTest, NothingIsDrawnBeforeReadyOrWhileClosing)
{
    // Builds the forms by hand instead of through Start(), so that the flags can be set before any
    // drawing has cleared NeedsRedraw.
    CreateApplicationForms({project});
    MainForm->resize(1000, 700);
    MainForm->FormShow();
    AEMDataSet *ds = MainForm->Data->GetDataSet(MainForm->View.Lines()[0]);
    ASSERT_NE(ds, nullptr);
    MainForm->Ready = false;
    MainForm->SaveAndRedraw();
    // NeedsRedraw is the witness throughout: a completed drawing clears it, so as long as it stays
    // true nothing was drawn.
    EXPECT_TRUE(ds->Section()->NeedsRedraw);
    MainForm->Ready = true;
    // Ready is true again here, so Closing alone has to hold back the full redraw, the saving of
    // one line and the redraw of one section.
    MainForm->Closing = true;
    MainForm->SaveAndRedraw();
    MainForm->SaveLine(MainForm->View.LineAt(0));
    MainForm->RedrawSection(MainForm->View.LineAt(0));
    EXPECT_TRUE(ds->Section()->NeedsRedraw);
    MainForm->Closing = false;
    // The third condition is tested by itself too, with Ready true and Closing false.
    MainForm->DataLoaded = false;
    MainForm->SaveAndRedraw();
    EXPECT_TRUE(ds->Section()->NeedsRedraw);
    MainForm->DataLoaded = true;
    // With all three flags restored the same call draws. This shows that the earlier calls were
    // held back by the flags and not by something else in the setup.
    MainForm->SaveAndRedraw();
    EXPECT_FALSE(ds->Section()->NeedsRedraw);
}

// The sections are drawn afresh and saved when their page comes back to the front, laid out for the
// size the page has then: a first drawing put off because another page was in front shows, and a
// window resized meanwhile gets sections that fit it.
TEST_F(SectionDisplayTest, TheSectionPageComingBackDrawsAndSavesTheSections)
{
    CreateApplicationForms({project});
    TMainForm &form = *MainForm;
    form.resize(1000, 700);
    form.show();
    // The other page is brought to the front before the timer handler first runs, so the first
    // drawing finds the sections hidden.
    form.PageControl1->setCurrentWidget(form.TabSheetTools);
    form.Timer3Timer();
    for (int line : form.View.Lines()) {
        SectionImage *image = form.SectionImageOf(line);
        ASSERT_NE(image, nullptr);
        // Exactly 1 means a blank picture that does have a size. A null picture would give 0 and
        // fail.
        ASSERT_EQ(Colours(image->Picture()), 1) << "nothing drawn while another page is in front";
    }
    // The height changes while the sections are hidden, so a layout kept from the first size would
    // give the wrong geometry below.
    form.resize(1000, 560);
    form.Timer3Timer();
    AEMDataSet *central = form.Data->GetDataSet(form.View.CentralLine());
    ASSERT_NE(central, nullptr);
    const modelStation &s = central->Section()->Stations[10];
    central->Interp->AddNode(central->LineName, s.Station, central->Section()->LayersOf(s)[0].TopRL - 20,
                             s.East, s.North, 0, 0, 1, 0, 0, 0, 0, 0);
    // Confirms that the node is still unsaved, so the file found at the end must have been written
    // by the page change.
    ASSERT_FALSE(fs::exists(central->Interp->FileName));

    // The page change is the sole trigger here: no redraw or save is called by the test, and both
    // must follow from it.
    form.PageControl1->setCurrentWidget(form.TabSheet1Line);
    const int h = form.PanelSectionsBG->height() / form.View.Count;
    for (int position = 0; position < form.View.Positions(); ++position) {
        SectionImage *image = form.SectionImageOf(form.View.LineAt(position));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->geometry(), QRect(0, h * position, form.PanelSectionsBG->width(), h));
        EXPECT_EQ(image->Picture().size(), image->size());
        EXPECT_GE(Colours(image->Picture()), 8) << "position " << position;
    }
    EXPECT_TRUE(fs::exists(central->Interp->FileName));
}

TEST_F(SectionDisplayTest, DisplayedLinesAroundTheSelectedLine)
{
    struct Case {
        int selected, count;
        bool reversed;
        std::vector<int> lines;
    };
    // For count n the lines run from selected - n/2 to selected + (n-1)/2 in integer division,
    // listed downwards unless reversed. Selected 6 with count 4 gives 6-2=4 up to 6+1=7. The range
    // is not cut to the existing lines, so -1 and 7 appear as empty positions, and a count of 0
    // behaves like 1.
    const Case cases[] = {
        {2, 3, false, {3, 2, 1}},   {2, 3, true, {1, 2, 3}},
        {0, 3, false, {1, 0, -1}},  {2, 2, false, {2, 1}},
        {2, 1, false, {2}},         {3, 11, false, {8, 7, 6, 5, 4, 3, 2, 1, 0, -1, -2}},
        {6, 4, true, {4, 5, 6, 7}}, {1, 0, false, {1}},
    };
    TMainForm &form = Start();
    for (const Case &c : cases) {
        // Only the inputs are set and the list is rebuilt from them directly: selected index,
        // count and order.
        form.ToolBar1->FilesComboBox->setCurrentIndex(c.selected);
        form.View.Count = c.count;
        form.ReverseSectionOrder1->setChecked(c.reversed);
        form.BuildDisplayedList();
        EXPECT_EQ(form.View.Lines(), c.lines) << c.selected << " " << c.count << " " << c.reversed;
    }
    // With an even count the window's central position shows the line before the selected one.
    form.ToolBar1->FilesComboBox->setCurrentIndex(2);
    // The list is {2, 1}, and the central position is the second of the two.
    form.View.Count = 2;
    form.ReverseSectionOrder1->setChecked(false);
    form.BuildDisplayedList();
    EXPECT_EQ(form.View.CentralLine(), 1);
}

TEST_F(SectionDisplayTest, ElevenSectionsWithSevenLinesLeaveTheMissingPositionsEmpty)
{
    TMainForm &form = Start();
    form.ToolBar1->FilesComboBox->setCurrentIndex(3);
    form.FilesComboBoxChange();
    SetCount("SectCount11");
    const std::vector<QImage> pictures = Pictures();
    ASSERT_EQ(pictures.size(), 11u);
    for (size_t k = 0; k < pictures.size(); ++k) {
        const bool exists = form.Data->IsValid(form.View.Lines()[k]);
        EXPECT_EQ(!pictures[k].isNull(), exists) << k;
        if (exists) {
            // The bar is lower than in the other tests because each section gets just an eleventh
            // of the panel height.
            EXPECT_GE(Colours(pictures[k]), 4) << k;
        }
    }
}

TEST_F(SectionDisplayTest, PagingDownFromTheLastPageKeepsTheLastLine)
{
    TMainForm &form = Start();
    SetCount("SectCount3");
    form.ToolBar1->FilesComboBox->setCurrentIndex(5);
    // A page is as long as the section count, here 3. From 5 the step would reach 8 and is held at
    // 6, the last of the seven lines.
    form.SectionCountDOWN1Click();
    EXPECT_EQ(form.ToolBar1->FilesComboBox->currentIndex(), 6);
    form.SectionCountDOWN1Click();
    EXPECT_EQ(form.ToolBar1->FilesComboBox->currentIndex(), 6);
    // Going up takes the same step from the held index: 6 to 3, then 0, and a further step stays
    // at 0.
    form.SectionCountUP1Click();
    EXPECT_EQ(form.ToolBar1->FilesComboBox->currentIndex(), 3);
    form.SectionCountUP1Click();
    form.SectionCountUP1Click();
    EXPECT_EQ(form.ToolBar1->FilesComboBox->currentIndex(), 0);
}

TEST_F(SectionDisplayTest, VerticalExaggerationMenu)
{
    TMainForm &form = Start();
    // Joins the names of all ticked items, so two ticks at once, such as "VE2VE3", fail the
    // comparison just as no tick does.
    auto ticked = [&form] {
        std::string names;
        for (QAction *item : form.VEItems)
            if (item->isChecked())
                names += FromUi(item->objectName());
        return names;
    };
    // A value between two presets ticks the lower one when the custom flag is false: 2.5 gives
    // VE2, and 3.5 gives VE3 further down.
    form.View.VerticalExaggeration = 2.5f;
    form.SyncVEMenu(false);
    EXPECT_EQ(ticked(), "VE2");
    form.View.VerticalExaggeration = 7.0f;
    // With the flag true the custom item is ticked and the value is kept. The title then shows one
    // decimal, where a preset shows a whole number.
    form.SyncVEMenu(true);
    EXPECT_EQ(ticked(), "Custom1");
    EXPECT_FLOAT_EQ(form.View.VerticalExaggeration, 7.0f);
    EXPECT_EQ(FromUi(form.VerticalExaggeration1->title()), "Vertical Exaggeration (7.0)");

    form.VE1Click(Item(form.VEItems, "VE2"));
    EXPECT_FLOAT_EQ(form.View.VerticalExaggeration, 2.0f);
    EXPECT_EQ(FromUi(form.VerticalExaggeration1->title()), "Vertical Exaggeration (2)");

    // A typed value that is no number above 0 is refused with a message and the view stays.
    struct Typed {
        const char *typed;
        float expected;
        const char *ticked;
        bool refused;
    };
    // The entries build on each other: "abc" leaves the 2 set above, "3.5" is accepted, and "-2"
    // and "0" must then leave 3.5 and its tick in place.
    for (const Typed &a : {Typed{"abc", 2.0f, "VE2", true}, Typed{"3.5", 3.5f, "VE3", false},
                           Typed{"-2", 3.5f, "VE3", true}, Typed{"0", 3.5f, "VE3", true}}) {
        // A fresh script for each entry, so the error count covers that entry alone. The answer is
        // registered first because the dialog opens inside the click handler.
        ScriptedInteraction ui;
        ui.ExpectDialog("input", std::string(a.typed));
        const float lowRL = form.Data->ViewMinRL;
        form.VE1Click(form.Custom1);
        EXPECT_FLOAT_EQ(form.View.VerticalExaggeration, a.expected) << a.typed;
        EXPECT_EQ(ticked(), a.ticked) << a.typed;
        EXPECT_EQ(ui.Texts("error").size(), a.refused ? 1u : 0u) << a.typed;
        if (a.refused) {
            // Compared exactly: a refused value must leave the bottom of the view untouched, not
            // recompute it to nearly the same number.
            EXPECT_EQ(form.Data->ViewMinRL, lowRL) << a.typed;
        }
    }
}

TEST_F(SectionDisplayTest, AGreaterExaggerationShowsLessDepth)
{
    TMainForm &form = Start();
    form.VE1Click(Item(form.VEItems, "VE1"));
    const float span1 = form.Data->ViewMaxRL - form.Data->ViewMinRL;
    form.VE1Click(Item(form.VEItems, "VE5"));
    const float span5 = form.Data->ViewMaxRL - form.Data->ViewMinRL;
    // The visible elevation range shrinks in proportion to the exaggeration: a span of 500 at 1
    // becomes 100 at 5. The tolerance scales with the span because both ends are floats.
    EXPECT_NEAR(span5, span1 / 5, span1 * 1e-4);
    AEMDataSet *ds = form.Data->GetDataSet(form.View.CentralLine());
    // The section has to carry the new limit as well, not just the shared data object.
    EXPECT_FLOAT_EQ(ds->Section()->ViewMinRL, form.Data->ViewMinRL);
}

TEST_F(SectionDisplayTest, TheHistogramWindowHasAChartPerDisplayedLine)
{
    TMainForm &form = Start();
    form.ToolBar1->FilesComboBox->setCurrentIndex(0);
    form.FilesComboBoxChange();
    SetCount("SectCount3"); // lines 1, 0 and none
    form.ColourCommands->AllSectionHistograms1Click();
    ASSERT_TRUE(AEMHistogramForm->isVisible());
    for (int position = 0; position < 3; ++position) {
        BarChartView *chart = AEMHistogramForm->Charts[position];
        const int line = form.View.Lines()[position];
        if (form.Data->IsValid(line)) {
            EXPECT_TRUE(chart->isVisible()) << position;
            EXPECT_EQ(chart->Chart().bars.size(), 35u);
            EXPECT_EQ(chart->Chart().title, form.Data->GetDataSet(line)->Section()->LineName);
            // The bars are seen: the painted chart holds coloured pixels, not only its frame and text.
            const QImage painted = chart->grab().toImage();
            // A pixel counts when its red, green and blue are not all equal: (200, 200, 200) adds
            // 0 and (200, 0, 0) adds 1, so black, white and grey are ignored.
            int coloured = 0;
            for (int y = 0; y < painted.height(); ++y)
                for (int x = 0; x < painted.width(); ++x) {
                    const QColor c = painted.pixelColor(x, y);
                    coloured += c.red() != c.green() || c.green() != c.blue();
                }
            EXPECT_GT(coloured, 200) << position;
        } else {
            EXPECT_FALSE(chart->isVisible()) << position;
            // The chart of an empty position is cleared as well as hidden, so no bars of an
            // earlier line remain in it.
            EXPECT_TRUE(chart->Chart().bars.empty());
        }
    }
    // The form holds more charts than there are displayed positions, and those beyond the third
    // have to stay hidden.
    for (size_t k = 3; k < AEMHistogramForm->Charts.size(); ++k)
        EXPECT_FALSE(AEMHistogramForm->Charts[k]->isVisible()) << k;
}

TEST_F(SectionDisplayTest, UnloadingReadsTheDisplayedLinesAgainWithoutAsking)
{
    TMainForm &form = Start();
    form.ToolBar1->FilesComboBox->setCurrentIndex(3);
    form.FilesComboBoxChange();
    SetCount("SectCount3");
    // A deep copy, so the reference stays independent of whatever unloading does to the image it
    // came from.
    const QImage picture = form.SectionImageOf(3)->Picture().copy();
    form.UnloadSections1Click(); // the strict interaction fails the test on any question
    EXPECT_EQ(form.Data->LineCount(), 7);
    for (int line : {4, 3, 2})
        EXPECT_TRUE(form.Data->GetDataSet(line)->Loaded) << line;
    for (int line : {0, 1, 5, 6})
        EXPECT_FALSE(form.Data->GetDataSet(line)->Loaded) << line;
    // Looked up again instead of reusing an earlier pointer, because unloading may replace the
    // image. Reading the same file must then give the same picture, pixel for pixel.
    ASSERT_NE(form.SectionImageOf(3), nullptr);
    EXPECT_EQ(form.SectionImageOf(3)->Picture(), picture);
}

TEST_F(SectionDisplayTest, ALineThatFailsToLoadAfterStartUpIsReportedAndShowsOnlyItsTitle)
{
    TMainForm &form = Start();
    SetCount("SectCount3");
    fs::remove(project + "/L1050.cdi"); // gone since the folder was read
    ScriptedInteraction ui;
    form.ToolBar1->FilesComboBox->setCurrentIndex(5);
    form.FilesComboBoxChange();
    EXPECT_TRUE(ui.Saw("Failed to load L1050.cdi"));
    EXPECT_FALSE(form.Data->GetDataSet(5)->Loaded);
    // The lines around it are drawn; it shows the section background with its title naming the file,
    // not a black box.
    EXPECT_EQ(form.View.Lines(), (std::vector<int>{6, 5, 4}));
    const QImage failed = form.SectionImageOf(5)->Picture();
    // Keeps the two regions counted below apart: above 60 rows the lower half starts past row 30,
    // well clear of the 20 title rows.
    ASSERT_GT(failed.height(), 60);
    EXPECT_EQ(form.Data->GetDataSet(5)->Section()->LineName, "L1050");
    int white = 0, black = 0;
    for (int y = 0; y < failed.height(); ++y)
        for (int x = 0; x < failed.width(); ++x) {
            // The mask drops the alpha byte, so the comparisons with white and black depend on the
            // colour alone.
            const QRgb pixel = failed.pixel(x, y) & 0xFFFFFF;
            if (y < 20)
                white += pixel == 0xFFFFFF;
            else if (y > failed.height() / 2)
                black += pixel == 0;
        }
    EXPECT_GT(white, 20) << "no title";
    EXPECT_EQ(black, 0) << "the body is not the section background";
    EXPECT_GE(Colours(form.SectionImageOf(6)->Picture()), 8);
}

TEST_F(SectionDisplayTest, TheConductanceBarRecomputesConductanceBeforeARedraw)
{
    struct Case {
        const char *name;
        bool barOn, needsRedraw, recomputed;
    };
    // Both conditions are needed for a recomputation: the bar switched on and a section waiting to
    // be redrawn. The second and third cases each leave out one of them.
    const std::vector<Case> cases = {
        {"bar on, section changed", true, true, true},
        {"bar on, picture still valid", true, false, false},
        {"bar off", false, true, false},
    };
    TMainForm &form = Start();
    AEMDataSet *ds = form.Data->GetDataSet(form.View.CentralLine());
    ASSERT_NE(ds, nullptr);
    ModelSection &section = *ds->Section();
    ASSERT_GT(section.Stations.size(), 10u);
    const modelStation &s = section.Stations[10];
    ds->Interp->AddNode(ds->LineName, s.Station, s.SurfaceRL - 30, s.East, s.North, 0, 0, 1, 0, 0, 30, 3, 0);
    Globals.ColourBars[0].Min = 0;
    Globals.ColourBars[0].Max = 40;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The marker is written to all stations before each case, so a 7 that survives the redraw
        // shows that nothing was computed.
        for (modelStation &station : section.Stations)
            station.Conductance = 7; // not a value the computation gives here
        Globals.ColourBars[0].On = c.barOn;
        section.NeedsRedraw = c.needsRedraw;
        form.RedrawSection(form.View.CentralLine());
        if (c.recomputed) {
            EXPECT_GT(section.Stations[10].Conductance, 0.0f);
            EXPECT_NE(section.Stations[10].Conductance, 7.0f);
            // The computed value is stored in the node as well as in its station, and the two must
            // agree.
            EXPECT_EQ(ds->Interp->Nodes.at(s.Station).Conductance, section.Stations[10].Conductance);
            // The recomputation covers the whole line: a station without a node loses the marker
            // and gets 0. The node count below shows that no nodes are added on the way.
            EXPECT_EQ(section.Stations[0].Conductance, 0.0f) << "a station without a node";
            EXPECT_EQ(ds->Interp->CountNodes(), 1);
        } else {
            EXPECT_EQ(section.Stations[10].Conductance, 7.0f);
            EXPECT_EQ(section.Stations[0].Conductance, 7.0f);
        }
    }
}

TEST_F(SectionDisplayTest, MovingAverageTestSmoothsTheCentralLineAndRedraws)
{
    TMainForm &form = Start();
    QMenu *view = form.findChild<QMenu *>(QStringLiteral("ViewMenu"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->actions().contains(form.MovngAverageTest1));
    EXPECT_EQ(FromUi(form.MovngAverageTest1->text()), "Moving Average Test");

    AEMDataSet *ds = form.Data->GetDataSet(form.View.CentralLine());
    ASSERT_NE(ds, nullptr);
    ModelSection &section = *ds->Section();
    ASSERT_GT(section.Stations.size(), 5u);
    // The first window of five reads only original stations.
    double mean = 0;
    // Stations 0 to 4 are the window centred on station 2, the first with two neighbours on either
    // side. The mean is taken before the action runs because smoothing overwrites the
    // resistivities.
    for (size_t i = 0; i < 5; ++i)
        mean += section.LayersOf(section.Stations[i])[0].Resistivity;
    mean /= 5;
    const float first = section.LayersOf(section.Stations[0])[0].Resistivity;
    const QImage before = form.SectionImageOf(form.View.CentralLine())->Picture().copy();

    form.MovngAverageTest1->trigger();
    EXPECT_NEAR(section.LayersOf(section.Stations[2])[0].Resistivity, mean, 1e-3 * mean);
    // Station 0 has no full window around it and keeps its value exactly.
    EXPECT_EQ(section.LayersOf(section.Stations[0])[0].Resistivity, first);
    // Smoothing changes resistivities, not geometry: the first layer still starts at the ground
    // surface.
    EXPECT_EQ(section.LayersOf(section.Stations[2])[0].TopRL, section.Stations[2].SurfaceRL);
    EXPECT_FALSE(section.NeedsRedraw);
    EXPECT_NE(form.SectionImageOf(form.View.CentralLine())->Picture(), before);
}

TEST_F(SectionDisplayTest, EachRedrawSpreadsTheCentralLinesRangeUnlessTheRangeIsLocked)
{
    // The typed range is one of resistivities, not of their logarithms.
    const std::string ini = project + "/Korvel.ini";
    // The setting is changed in the project file before Start(), so the window opens with it.
    NameValueList settings;
    ASSERT_TRUE(settings.LoadFromFile(ini));
    settings.SetValue("Res.Log", "0");
    ASSERT_TRUE(settings.SaveToFile(ini));
    TMainForm &form = Start();
    ASSERT_TRUE(form.Ready);
    form.ToolBar1->FilesComboBox->setCurrentIndex(3);
    form.FilesComboBoxChange();
    SetCount("SectCount3");
    const int central = form.View.CentralLine();
    // A reference, so MinRes and MaxRes are read after the click in each round and not frozen
    // here.
    const ModelSection &c = *form.Data->GetDataSet(central)->Section();
    struct Case {
        bool locked;
        float typedMin, typedMax;
    };
    // The same typed numbers serve both rounds. Unlocked, 2 and 300 give way to the central line's
    // own range; locked, they reach all displayed lines unchanged.
    for (const Case &t : {Case{false, 2.0f, 300.0f}, Case{true, 2.0f, 300.0f}}) {
        SCOPED_TRACE(t.locked ? "locked" : "unlocked");
        // The lock is set before the range is applied, because the redraw that follows the click
        // depends on it.
        form.PanelResRange->CheckBoxDefaultRes->setChecked(t.locked);
        form.PanelResRange->MinResEdit->setText(QString::number(t.typedMin));
        form.PanelResRange->MaxResEdit->setText(QString::number(t.typedMax));
        form.PanelResRange->ButtonResRangeApply->click(); // applies the typed range, then redraws
        const float lo = t.locked ? t.typedMin : c.MinRes;
        const float hi = t.locked ? t.typedMax : c.MaxRes;
        // The central range passes through the panel's five-decimal text on its way to the others.
        for (int line : form.View.Lines()) {
            SCOPED_TRACE(line);
            const AEMDataSet *ds = form.Data->GetDataSet(line);
            ASSERT_NE(ds, nullptr);
            // The fixed part of the tolerance covers the five decimals of the text, the relative
            // part the float precision: about 0.00003 at 2 and 0.003 at 300.
            EXPECT_NEAR(ds->Section()->ClipMinRes, lo, 1e-5 + 1e-5 * lo);
            EXPECT_NEAR(ds->Section()->ClipMaxRes, hi, 1e-5 + 1e-5 * hi);
        }
    }
}

// "Load All Files Into Memory" reads every line; the tab, the status bar and the line name keep
// naming the line shown, in one section and in several.
TEST_F(SectionDisplayTest, LoadingAllFilesKeepsTheShownLinesName)
{
    TMainForm &form = Start();
    QAction *loadAll = form.findChild<QAction *>(QStringLiteral("LoadAllFilesIntomemory1"));
    ASSERT_NE(loadAll, nullptr);
    const int page = form.PageControl1->indexOf(form.TabSheet1Line);
    for (const char *count : {"SectCount1", "SectCount3"}) {
        SCOPED_TRACE(count);
        SetCount(count);
        form.ToolBar1->SetCurrentLine(2);
        form.FilesComboBoxChange();
        const QString tab = form.PageControl1->tabText(page);
        const std::string status = form.StatusPanels->Text(0);
        const std::string name = form.CurrentLineName;
        loadAll->trigger();
        for (int line = 0; line < form.Data->LineCount(); ++line)
            EXPECT_TRUE(form.Data->GetDataSet(line)->Loaded) << line;
        EXPECT_EQ(FromUi(form.PageControl1->tabText(page)), FromUi(tab));
        EXPECT_EQ(form.StatusPanels->Text(0), status);
        EXPECT_EQ(form.CurrentLineName, name);
    }
}
