// Every edit of the table viewer whose number is kept in fewer bits, or a narrower range, than its text
// can hold: keys typed into the real control and the control left, then what it shows is what the
// viewer reads, what it keeps in its options, and what it shows when it is opened again.

#include "core/constants.h"
#include "core/myutils_convert.h"
#include "core/myutils_registry.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/xyplotpage.h"
#include "platform/uitext.h"
#include "tables/vieweroptions.h"
#include "tests/dataviewer/tabrixtesting.h"
#include "tests/support/ui/typing.h"

#include <QLineEdit>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Typed {
    const char *keys;
    const char *shown; // once the edit is left
};

struct NumberEdit {
    const char *name;
    std::function<QLineEdit *(TCSVMainForm &)> edit;
    std::function<double(TCSVMainForm &)> used;
    std::vector<Typed> typed;    // in turn; the last is what the options keep
    const char *saved = nullptr; // its value in the viewer's registry key
};

QLineEdit *Option(TCSVMainForm &form, const char *name)
{
    return form.Options()->findChild<QLineEdit *>(QString::fromLatin1(name));
}

TEST(TabrixNumberEdits, EveryNumberTypedIsTheNumberReadKeptAndShownAgain)
{
    const std::string table = "L,X,Y,C\r\nA,1,1,10\r\nA,2,2,20\r\nA,3,3,30\r\n";
    const auto plotted = [](TCSVMainForm &form) {
        XYPlotPage *page = form.XYPlot();
        form.Pages()->setCurrentWidget(page);
        page->Combo("ComboBoxX")->setCurrentIndex(1);
        page->Combo("ComboBoxY")->setCurrentIndex(2);
        page->Combo("ComboBoxColourBy")->setCurrentIndex(3);
        return page;
    };
    const std::vector<NumberEdit> edits = {
        {"Options > Grid sample No of decimal places",
         [](TCSVMainForm &f) { return Option(f, "LabeledEditGridSampleNoDecPlaces"); },
         [](TCSVMainForm &f) {
             return double(GridSampleDecimals(f.Options()->Text("LabeledEditGridSampleNoDecPlaces")));
         },
         {{"40", "4"}, {"16", "1"}, {"-1", "1"}, {"\b", "2"}, {"7", "7"}},
         "GridSample.NoDecimalPlaces"},
        {"Options > Save Fixed Width Format - Field Width",
         [](TCSVMainForm &f) { return Option(f, "LabeledEditFixedWidth"); },
         [](TCSVMainForm &f) {
             return double(IntegerOption(f.Options()->Text("LabeledEditFixedWidth"), 11));
         },
         {{"99999999999", "999999999"}, {"\b", "11"}, {"14", "14"}},
         "FixedWidth.Width"},
        {"Options > No of chars for string to number",
         [](TCSVMainForm &f) { return Option(f, "LabeledEditStatsStringWidth"); },
         [](TCSVMainForm &) { return double(TextKeyLength); },
         {{"99999999999", "999999999"}, {"\b", "5"}, {"6", "6"}},
         "Stats.StringWidth"},
        {"XY Plot > colour Min",
         [plotted](TCSVMainForm &f) { return plotted(f)->Edit("EditColMinVal"); },
         [](TCSVMainForm &f) { return double(f.XYPlot()->LastPlot().colours.GetMin()); },
         {{"1e39", "1e3"}, {"-4e38", "-4e3"}, {"15", "15"}}},
        {"XY Plot > colour Max",
         [plotted](TCSVMainForm &f) { return plotted(f)->Edit("EditColMaxVal"); },
         [](TCSVMainForm &f) { return double(f.XYPlot()->LastPlot().colours.GetMax()); },
         {{"1e39", "1e3"}, {"25.5", "25.5"}}},
    };
    {
        ViewerOnFile viewer("colours.csv", table);
        ASSERT_TRUE(viewer.opened);
        TCSVMainForm &form = viewer.form;
        form.resize(1200, 800);
        form.show();
        for (const NumberEdit &e : edits) {
            SCOPED_TRACE(e.name);
            for (const Typed &t : e.typed)
                ExpectTypedNumber(e.edit(form), t.keys, t.shown, [&] { return e.used(form); });
        }
        form.Options()->SaveOptions();
        for (const NumberEdit &e : edits)
            if (e.saved) {
                EXPECT_EQ(RegReadString(e.saved, "Tabrix"), e.typed.back().shown) << e.saved;
            }
    }
    // Opened again, each option shows what it kept and is read so.
    TCSVMainForm again(nullptr, false);
    for (const NumberEdit &e : edits)
        if (e.saved) {
            EXPECT_EQ(FromUi(e.edit(again)->text()), e.typed.back().shown) << e.name;
            EXPECT_PRED2(SameNumber, FromUi(e.edit(again)->text()), e.used(again)) << e.name;
        }
}

// Options written by an older version, or by hand, that the edits cannot hold show what is read.
TEST(TabrixNumberEdits, StoredOptionsTheEditsCannotHoldShowWhatIsRead)
{
    ScriptedInteraction ui;
    RegWriteString("GridSample.NoDecimalPlaces", "40", "Tabrix");
    RegWriteString("FixedWidth.Width", "99999999999", "Tabrix");
    TCSVMainForm form(nullptr, false);
    EXPECT_EQ(form.Options()->Text("LabeledEditGridSampleNoDecPlaces"), "2");
    EXPECT_EQ(form.Options()->Text("LabeledEditFixedWidth"), "11");
}

} // namespace
