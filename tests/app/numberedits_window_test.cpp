// Every edit and question of the main window and its windows whose number is kept in fewer bits, or a
// narrower range, than its text can hold: keys typed into the real control and the control left, then
// what the control shows is what the program draws or reads with, what the project keeps, and what the
// control shows again when the project is opened again.

#include "app/aemgridsample.h"
#include "app/aemmultireviewprofile.h"
#include "app/aemreviewdecay.h"
#include "app/appforms.h"
#include "app/cdioptionspage.h"
#include "app/colourcontroller.h"
#include "app/colouringpage.h"
#include "app/colourrangepanel.h"
#include "app/drillholepanel.h"
#include "app/drillingpage.h"
#include "app/gridsurfacegroup.h"
#include "app/interpolationcontroller.h"
#include "app/interpolationpanel.h"
#include "app/planprintpage.h"
#include "app/printcontroller.h"
#include "app/printpage.h"
#include "app/printsheet.h"
#include "app/statusbarpanels.h"
#include "core/myutils_convert.h"
#include "core/myutils_registry.h"
#include "core/namevaluelist.h"
#include "core/ui/chartlib.h"
#include "core/ui/chartproperties.h"
#include "core/ui/charttools.h"
#include "core/ui/labelededit.h"
#include "core/ui/radiogroup.h"
#include "core/ui/setranges.h"
#include "model/aeminterpdata.h"
#include "model/annotline.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "platform/uitext.h"
#include "tests/app/windowfixture.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/ui/typing.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSlider>

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// Keys typed into a control and what it shows once left; for a number out of the control's range, what
// the user is told (part of it).
struct Typed {
    // A lone "\b" leaves the edit without a number, which tests what an emptied control falls back
    // to.
    const char *keys;
    // This text is also parsed as a number when the entry is the last of a saved edit, so there it
    // must read as one.
    const char *shown;
    // Null means the entry must raise no error at all. Otherwise the sweep wants exactly one
    // error, and this text must occur somewhere in it.
    const char *told = nullptr;
};

// An edit as a user reaches it: brought up and given, the number the program takes from it, the keys in
// turn (the last is what the project keeps), and its key in the project's file or the registry.
struct NumberEdit {
    std::string name;
    // Called before each entry and again on the reopened window, so it must be repeatable: the
    // rows bring a window up only when it is missing or hidden.
    std::function<QLineEdit *(TMainForm &)> open;
    // May act as well as read. Some rows press Apply or call the form's handler here first,
    // because the typed text reaches the chart or section only then.
    std::function<double(TMainForm &)> used;
    // The order matters, as each entry starts from what the one before it left. In {"40000",
    // "4000"}, {"\b", "4000"} the second expects the number kept by the first, so moving or
    // dropping an entry can change what a later one must show.
    std::vector<Typed> typed;
    // Null leaves the edit out of both later checks, the one of the saved value and the one after
    // the project is opened again.
    const char *saved = nullptr;
};

// A question from a menu item whose answer is kept in its Tag and shown in its caption.
struct Answered {
    const char *answer;
    // Empty means the Tag must stay as it was just before the question, whatever an earlier answer
    // made it.
    std::optional<int> kept; // the Tag afterwards
    // True demands exactly one error message, false demands none. An answer replaced by another
    // number, such as "abc" giving 50, counts as not refused.
    bool refused = false;    // told that the setting cannot hold it
};
// One menu item with its answers in the order given. After each answer the Tag, the caption and
// the number in use must agree, and the last Tag is what the project must have saved.
struct NumberQuestion {
    const char *item;
    std::function<double(TMainForm &)> used;
    std::vector<Answered> answers;
    // Unlike the key of an edit this one is looked up without a null check, so every question
    // needs it.
    const char *saved;
};

// Supplies the two tables that the first test sweeps, and the lookups that read a number back from
// the project or from the central section. The second test uses its dialogs alone and opens no
// main window.
class KorvelNumberEdits : public DemoWindowTest {
protected:
    void SetUp() override
    {
        DemoWindowTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the set-up would carry on with a half-made fixture.
        ASSERT_FALSE(HasFatalFailure());
        // The demo with its annotations, whose texts the offset places.
        project = CopyProject(std::filesystem::path(KORVEL_SOURCE_DIR) / "examples" / "demo", "annotated");
    }

    // What the project keeps under a key: the project's file first, else the registry.
    std::string Saved(const std::string &key) const
    {
        // Loaded afresh on each call, so the answer is what is on disk now and not what the window
        // holds in memory.
        NameValueList list;
        list.LoadFromFile(project + "/Korvel.ini");
        const std::string value = list.Value(key);
        // An empty value in the file counts as absent and falls through to the registry, so a key
        // stored empty cannot be told from one that is missing there.
        return value.empty() ? RegReadString(key, "Korvel") : value;
    }

    // Needs a central line that has a data set with a section, as nothing here is checked for
    // null. Callers fetch the section again for each reading instead of keeping the reference
    // across an edit.
    static const ModelSection &Central(TMainForm &w)
    {
        return *w.Data->GetDataSet(w.View.CentralLine())->Section();
    }

    // Builds the rows from small helpers, one for each kind of control. The returned functions
    // outlive this call, so every helper and argument they use is captured by value. A capture by
    // reference would dangle once the table is returned.
    static std::vector<NumberEdit> Edits()
    {
        const auto dh = [](TMainForm &w) -> DrillHolePanel & {
            // Triggered only while the panel is hidden, so opening the next edit on it leaves a
            // visible panel alone.
            if (w.PanelDHControl->isHidden())
                w.DHControl1->trigger();
            w.PanelDHControl->RadioGroupDHColourOption->setItemIndex(2); // Manual shows Min and Max
            return *w.PanelDHControl;
        };
        // The edit is named by a pointer to member, so one helper serves the whole page. A
        // thickness style of -1 leaves the radio group as it is, while 0 or above selects that
        // style before the edit is handed out.
        const auto cdi = [](TMainForm &w, QLineEdit *CDIOptionsPage::*edit, int thicknessStyle = -1) {
            if (thicknessStyle >= 0)
                w.TabSheetCDIOptions->RadioGroupThicknessStyle->setItemIndex(thicknessStyle);
            return w.TabSheetCDIOptions->*edit;
        };
        // The field is a 16-bit number, at most 32767. Of the keys 40000 the first four give 4000,
        // which fits, and the last would pass the limit, so 4000 is what must be shown and stored.
        const auto cdiRow = [cdi](const char *name, QLineEdit *CDIOptionsPage::*edit, int16_t CDI::*field,
                                  std::vector<Typed> typed, const char *saved, int style = -1) {
            return NumberEdit{std::string("CDI Options > ") + name,
                              [cdi, edit, style](TMainForm &w) { return cdi(w, edit, style); },
                              [field](TMainForm &) { return double(Globals.CDISettings.*field); }, typed,
                              saved};
        };
        // Covers the lower end too: -32769 is one below the smallest 16-bit number, so its last
        // digit is not taken and -3276 remains. The blank entry comes second to show that the last
        // number, 4000, is kept.
        const std::vector<Typed> column = {
            {"40000", "4000"}, {"\b", "4000"}, {"-32769", "-3276"}, {"12", "12"}};
        // A whole number of the print page, its default shown for an edit left without one.
        const auto print = [](const char *name, QLineEdit *PrintPage::*edit,
                              std::string PrintOptions::*option, const char *fallback,
                              std::vector<Typed> typed) {
            // The blank goes first and 12 goes last around the row's own entries. Model Height
            // therefore runs blank to 0, then 99999999999 to 99, -5 to 5, 100 to 100 and 12 to 12.
            // These rows give no saved key, so they are not looked up in the project afterwards.
            typed.insert(typed.begin(), {"\b", fallback});
            typed.push_back({"12", "12"});
            return NumberEdit{std::string("Print > ") + name,
                              [edit](TMainForm &w) { return w.TabSheetPrintSetup1->*edit; },
                              [option, fallback](TMainForm &w) {
                                  // The page keeps the option as text, so it is turned into a
                                  // number with the same fallback that a blank edit must show. A
                                  // fallback that differed from the one shown would fail on the
                                  // first entry.
                                  return double(PrintNumber(w.TabSheetPrintSetup1->Options().*option,
                                                            StrToIntDefault(fallback, 0)));
                              },
                              typed};
        };
        // Heights are percent of the sheet, none above 100 and none below 0.
        const std::vector<Typed> percent = {{"99999999999", "99"}, {"-5", "5"}, {"100", "100"}};
        // Font sizes the sheet draws: 1 to 200.
        const std::vector<Typed> fontSize = {
            {"99999999999", "99"}, {"0", "11", "must be a whole number from 1 to 200, not 0. 11 is used."}};
        // Serves edits with and without a box that fixes the limit; pass null for those without.
        // Both are found by object name and the box is used unchecked, so a wrong box name would
        // crash instead of failing neatly.
        const auto decay = [](TMainForm &w, const char *edit, const char *box) {
            // The form may not exist yet, or may be gone after the application's forms were
            // destroyed, so the pointer is tested before it is asked whether it is hidden.
            if (!AEMDecayForm || AEMDecayForm->isHidden())
                w.findChild<QAction *>(QStringLiteral("EMDecayShow"))->trigger();
            // A click flips the box, so it is given only when the box is unchecked. Clicking on
            // every call would free the limit again at the second entry.
            if (box)
                if (auto *b = AEMDecayForm->findChild<QCheckBox *>(QString::fromLatin1(box)); !b->isChecked())
                    b->click();
            return AEMDecayForm->findChild<QLineEdit *>(QString::fromLatin1(edit));
        };
        // A limit of the decay chart, fixed by its box and applied as Enter or a click on the edit does.
        const auto decayLimit = [decay](const char *name, const char *edit, const char *box,
                                        void (TAEMDecayForm::*apply)(), bool y, bool upper,
                                        std::vector<Typed> typed) {
            // Two flags pick the number to read: y chooses the vertical axis over the horizontal
            // one, and upper the top end of its range. Min X passes false for both and so reads
            // the lower end of the horizontal axis.
            return NumberEdit{
                std::string("EM decay > ") + name,
                [decay, edit, box](TMainForm &w) { return decay(w, edit, box); },
                [apply, y, upper](TMainForm &) {
                    (AEMDecayForm->*apply)();
                    // Read after the handler has run, since the axis takes the typed limit only
                    // then.
                    const QCPRange range =
                        (y ? AEMDecayForm->Chart(1)->yAxis : AEMDecayForm->Chart(1)->xAxis)->range();
                    return upper ? range.upper : range.lower;
                },
                typed};
        };
        // A limit of the section colours, applied with the range locked; read from the central line.
        const auto range = [](bool max, std::vector<Typed> typed) {
            // The same row serves both ends; max picks the edit and, later, the matching clip
            // limit. No saved key is given, so these limits are checked only while the window is
            // open.
            return NumberEdit{std::string("Section Colour Settings > ") + (max ? "Max" : "Min"),
                              [max](TMainForm &w) {
                                  if (w.PanelResRange->isHidden())
                                      w.ColourCommands->SetResRanges1Click();
                                  // Locked before the keys are typed, so that Apply works on the
                                  // locked range.
                                  w.PanelResRange->SetLocked(true);
                                  return max ? w.PanelResRange->MaxResEdit : w.PanelResRange->MinResEdit;
                              },
                              [max](TMainForm &w) {
                                  // Apply has to come before the section is fetched, or the limits
                                  // of the entry before would be read.
                                  w.PanelResRange->ButtonResRangeApply->click();
                                  const ModelSection &c = Central(w);
                                  // The section has a log pair and a plain pair of limits. The
                                  // data's LogResistivity flag decides which pair is compared with
                                  // the typed number.
                                  return double(w.Data->LogResistivity
                                                    ? (max ? c.ClipMaxLogRes : c.ClipMinLogRes)
                                                    : (max ? c.ClipMaxRes : c.ClipMinRes));
                              },
                              typed};
        };
        // Returns the form only after the action has had its chance to create it, so callers must
        // go through this helper and not hold the global pointer from before.
        const auto profile = [](TMainForm &w) {
            if (!AEMMultiProfileForm || AEMMultiProfileForm->isHidden())
                w.findChild<QAction *>(QStringLiteral("EMProfilePlots1"))->trigger();
            return AEMMultiProfileForm;
        };
        const auto gridSample = [](TMainForm &w) {
            if (!AEMGridSampleForm || AEMGridSampleForm->isHidden())
                w.findChild<QAction *>(QStringLiteral("GridSamplePlots1"))->trigger();
            return AEMGridSampleForm;
        };

        // Two kinds of bad number are mixed here. A key that would pass the limit is not taken,
        // with no message: of 99999999999 nine digits stay, as ten nines exceed 2147483647, and
        // 1e39 becomes 1e3, as the largest float is about 3.4e38. A number whose keys all go in
        // but which is out of range, such as a station skip of 0, is replaced on leaving the edit,
        // and the third text is what the user must be told.
        return {
            {"DH Control > Search Distance",
             [dh](TMainForm &w) { return dh(w).LabeledEditDHSearchRadius->edit(); },
             [](TMainForm &) { return double(Globals.DHSettings.SearchRadius); },
             {{"40000", "4000"}, {"-5", "5"}, {"\b", "200"}, {"32768", "3276"}, {"450", "450"}},
             "DH.SearchRadius"},
            {"DH Control > Min",
             [dh](TMainForm &w) { return dh(w).LabeledEditDHMin->edit(); },
             [](TMainForm &) { return double(Globals.DHSettings.MinVal); },
             {{"1e39", "1e3"}, {"\b", "0"}, {"0.001", "0.001"}},
             "DH.MinVal"},
            {"DH Control > Max",
             [dh](TMainForm &w) { return dh(w).LabeledEditDHMax->edit(); },
             [](TMainForm &) { return double(Globals.DHSettings.MaxVal); },
             {{"-4e38", "-4e3"}, {"\b", "0"}, {"250.5", "250.5"}},
             "DH.MaxVal"},
            {"Drilling > Null Value",
             [](TMainForm &w) { return w.TabSheetDrilling->EditDHNullValue->edit(); },
             [](TMainForm &) { return double(Globals.DHSettings.NullValue); },
             {{"1e39", "1e3"}, {"\b", "-999.25"}, {"-99999", "-99999"}},
             "DH.NULLValue"},
            cdiRow("Line", &CDIOptionsPage::EditLineIDX, &CDI::LineIDX,
                   {{"40000", "4000"}, {"\b", "4000"}, {"0", "0"}}, "CDI.LineIDX"),
            cdiRow("Station", &CDIOptionsPage::EditStnIDX, &CDI::StnIDX, {{"40000", "4000"}, {"6", "6"}},
                   "CDI.StnIDX"),
            cdiRow("East", &CDIOptionsPage::EditEastIDX, &CDI::EastIDX, {{"40000", "4000"}, {"6", "6"}},
                   "CDI.EastIDX"),
            cdiRow("North", &CDIOptionsPage::EditNorthIDX, &CDI::NorthIDX, {{"40000", "4000"}, {"7", "7"}},
                   "CDI.NorthIDX"),
            cdiRow("DTM", &CDIOptionsPage::EditDtmIDX, &CDI::DtmIDX, {{"40000", "4000"}, {"10", "10"}},
                   "CDI.DtmIDX"),
            cdiRow("First", &CDIOptionsPage::EditFirstIDX, &CDI::FirstIDX, {{"40000", "4000"}, {"20", "20"}},
                   "CDI.FirstIDX"),
            cdiRow("Last", &CDIOptionsPage::EditLastIDX, &CDI::LastIDX, {{"40000", "4000"}, {"40", "40"}},
                   "CDI.LastIDX"),
            cdiRow("Sensor", &CDIOptionsPage::EditSensorIDX, &CDI::SensorHeightIDX,
                   {{"40000", "4000"}, {"9", "9"}}, "CDI.SensorHeightIDX"),
            cdiRow("Error", &CDIOptionsPage::EditErrorIDX, &CDI::ErrorIDX, {{"40000", "4000"}, {"0", "0"}},
                   "CDI.ErrorIDX"),
            cdiRow("Thickness", &CDIOptionsPage::EditCondThickness, &CDI::CondThickness, column,
                   "CDI.CondThickness", 0),
            cdiRow("Data Label", &CDIOptionsPage::EditCDIDataLabel, &CDI::DataLabelIDX,
                   {{"40000", "4000"}, {"\b", "-1"}}, "CDI.DataLabelIDX"),
            cdiRow("Thickness Column Offset", &CDIOptionsPage::EditThicknessColOffset,
                   &CDI::ThicknessColOffset, {{"40000", "4000"}, {"\b", "-1"}, {"3", "3"}}, nullptr, 1),
            {"CDI Options > NULL Cond",
             [cdi](TMainForm &w) { return cdi(w, &CDIOptionsPage::EditCDINULLCond); },
             [](TMainForm &) { return double(StrToFloatDefault(Globals.CDISettings.NullCond, 0.0001f)); },
             {{"1e39", "1e3"}, {"\b", "0.0001"}},
             "CDI.CDINULLCond"},
            {"CDI Options > Max Depth",
             [cdi](TMainForm &w) { return cdi(w, &CDIOptionsPage::EditCDIMaxDepth); },
             [](TMainForm &) { return double(Globals.CDISettings.MaxDepth); },
             {{"99999999999", "999999999"}, {"\b", "999999999"}, {"-5", "5"}, {"300", "300"}},
             "CDI.MaxDepth"},
            {"CDI Options > Station Skip",
             [cdi](TMainForm &w) { return cdi(w, &CDIOptionsPage::EditCDIStationSkip); },
             [](TMainForm &) { return double(Globals.CDISettings.StnSkip); },
             {{"99999999999", "999999999"},
              {"0", "999999999",
               "Station increment must be a whole number from 1 to 2147483647, not 0. 999999999 is used."},
              {"2", "2"}},
             "CDI.StnSkip"},
            {"CDI Options > Layer Increment",
             [cdi](TMainForm &w) { return cdi(w, &CDIOptionsPage::EditCDILayerIncrement); },
             [](TMainForm &) { return double(Globals.CDISettings.LayerIncrement); },
             {{"99999999999", "999999999"},
              {"\b", "999999999"},
              {"1", "1"},
              {"0", "1", "Layer increment must be a whole number from 1 to 2147483647, not 0. 1 is used."}}},
            {"CDI Options > Thickness Multiplier",
             [cdi](TMainForm &w) { return cdi(w, &CDIOptionsPage::EditCondThicknessMultiplier, 2); },
             [](TMainForm &) { return double(Globals.CDISettings.ThicknessMultiplier); },
             {{"1e39", "1e3"},
              {"0", "1e3", "Thickness multiplier must be a number above 0, not 0. 1e3 is used."},
              {"1.2", "1.2"}}},
            {"Colouring > Fade Lum",
             [](TMainForm &w) { return w.TabSheet4Colouring->EditFadeLastLum; },
             [](TMainForm &) { return double(Globals.FadeLastLum); },
             {{"40000", "40"}, {"\b", "190"}, {"300", "30"}, {"-5", "5"}, {"210", "210"}},
             "Section.FadeLastColorLum"},
            {"Colouring > RMS Lum",
             [](TMainForm &w) { return w.TabSheet4Colouring->EditRMSLum; },
             [](TMainForm &) { return double(Globals.RMSFadeLuminance); },
             {{"40000", "40"}, {"\b", "190"}, {"241", "24"}, {"170", "170"}},
             "RMSErrorThreshold.ColourLum"},
            {"Colouring > Max Track Bar RMS Value",
             [](TMainForm &w) { return w.TabSheet4Colouring->LabeledEditMaxRMS->edit(); },
             [](TMainForm &w) { return w.StatusPanels->TrackBarRMSThreshold->maximum() / 100.0; },
             {{"99999999", "9999999"}, {"\b", "20"}, {"35", "35"}},
             "RMSErrorThreshold.Max"},
            {"status bar > RMS threshold",
             [](TMainForm &w) { return w.StatusPanels->EditRMSThresholdValue; },
             [](TMainForm &) { return double(Globals.RMSThreshold); },
             {{"0.07", "0.07"}, {"0", "0.07"}, {"1e39", "1e3"}, {"\b", "1e3"}, {"0.3", "0.3"}},
             "RMSErrorThreshold.Value"},
            {"Colouring > Grid Surface Factor",
             [](TMainForm &w) { return w.TabSheet4Colouring->GroupBoxSampleGrid->EditSampleGridFactor; },
             [](TMainForm &) { return double(Globals.GridSurfaceFactor); },
             {{"1e39", "1e3"}, {"\b", "1e3"}, {"2.5", "2.5"}},
             "GridSample.Factor"},
            {"Colouring > Grid Surface Offset",
             [](TMainForm &w) { return w.TabSheet4Colouring->GroupBoxSampleGrid->EditSampleGridOffset; },
             [](TMainForm &) { return double(Globals.GridSurfaceOffset); },
             {{"-1e39", "-1e3"}, {"-", "-1e3"}, {"-12", "-12"}},
             "GridSample.Offset"},
            {"Interpolation Control > Res Base Threshold",
             [](TMainForm &w) {
                 return w.InterpolationCommands->PanelInterpolationControl->EditResBaseThreshold;
             },
             [](TMainForm &) { return double(Globals.ResBaseThreshold); },
             {{"1e39", "1e3"}, {"\b", "1e3"}, {"0.5", "0.5"}},
             "ResBase.Threshold"},
            range(false, {{"-1e39", "-1e3"}, {"0.5", "0.5"}}),
            range(true, {{"1e39", "1e3"}, {"2.5", "2.5"}}),
            print("Grid Profile Height", &PrintPage::EditGridProfileHeight, &PrintOptions::gridProfileHeight,
                  "25", percent),
            print("TEM Profile Height", &PrintPage::EditTEMProfileHeight, &PrintOptions::temProfileHeight,
                  "75", percent),
            print("Model Height", &PrintPage::EditModelHeight, &PrintOptions::modelHeight, "0", percent),
            print("Plan Height", &PrintPage::EditPlanHeight, &PrintOptions::planHeight, "25", percent),
            // The chart is laid out at no resolution below 0 or above 900.
            print("Resolution", &PrintPage::EditPrintRes, &PrintOptions::resolution, "100",
                  {{"99999", "99"}, {"-40000", "400"}, {"900", "900"}, {"0", "0"}}),
            print("Text Block Font Size", &PrintPage::EditTextBlockFontSize, &PrintOptions::textBlockFontSize,
                  "11", fontSize),
            print("Title Font Size", &PrintPage::EditTBFontSize, &PrintOptions::titleFontSize, "11",
                  fontSize),
            {"Print > PDF Width",
             [](TMainForm &w) { return w.TabSheetPrintSetup1->EditWidth->edit(); },
             [](TMainForm &w) {
                 // The low end cannot be judged key by key, since 50 may be the start of 500, so
                 // it is replaced on leaving by the fallback 1470. The high end can: 50000 passes
                 // 20000 at its last digit, which leaves 5000.
                 return double(PdfSize(FromUi(w.TabSheetPrintSetup1->EditWidth->text()), 1470));
             },
             {{"50000", "5000"},
              {"50", "1470", "PDF Width must be a whole number from 100 to 20000, not 50. 1470 is used."},
              {"\b", "1470"},
              {"1500", "1500"}}},
            {"Print > PDF Height",
             [](TMainForm &w) { return w.TabSheetPrintSetup1->EditHeight->edit(); },
             [](TMainForm &w) {
                 // 99 is the first number below the range of 100 to 20000, so it tests the edge
                 // itself; it gives way to the fallback 1039.
                 return double(PdfSize(FromUi(w.TabSheetPrintSetup1->EditHeight->text()), 1039));
             },
             {{"30000", "3000"},
              {"99", "1039", "PDF Height must be a whole number from 100 to 20000, not 99. 1039 is used."},
              {"\b", "1039"},
              {"900", "900"}}},
            {"Plan Map print > CSV Viewer Width",
             [](TMainForm &w) { return w.TabSheetPrintSetup3->LabeledEditCSVWidth->edit(); },
             [](TMainForm &w) { return StrToDoubleDefault(w.TabSheetPrintSetup3->ViewerPlace().width, NAN); },
             {{"99999999999", "999999999"}, {"640", "640"}},
             "CSVPlanMap.Width"},
            decayLimit("Max Y", "EditMaxY", "CBMaxY", &TAEMDecayForm::CBMaxYClick, true, true,
                       {{"1e39", "1e3"}, {"250720", "250720"}}),
            decayLimit("Min Y", "EditMinY", "CBMinY", &TAEMDecayForm::CBMinYClick, true, false,
                       {{"1e39", "1e3"}, {"93.905", "93.905"}}),
            decayLimit("Min X", "EditMinX", "CBMinX", &TAEMDecayForm::CBMinXClick, false, false,
                       {{"-1e39", "-1e3"}, {"0.01", "0.01"}}),
            {"EM decay > Max Depth",
             [decay](TMainForm &w) { return decay(w, "EditMaxZ", nullptr); },
             [](TMainForm &) {
                 // Stands for Enter in the edit, which has to come first so that both numbers read
                 // below belong to the entry just typed.
                 AEMDecayForm->EditMaxZKeyDown(Qt::Key_Return);
                 // The kept depth and the axis must agree as floats. EXPECT is needed here,
                 // because a gtest ASSERT returns without a value and cannot be used in a function
                 // that returns a double.
                 EXPECT_FLOAT_EQ(AEMDecayForm->Series1Tag, AEMDecayForm->Chart(3)->yAxis->range().upper);
                 // A blank or a zero goes back to 600 and not to the last number: after 450.5,
                 // typing 0 must show 600. Station Skip differs, as there a 0 brings back the
                 // number accepted before it.
                 return double(AEMDecayForm->Series1Tag);
             },
             {{"1e39", "1e3"},
              {"\b", "600"},
              {"450.5", "450.5"},
              {"0", "600", "Max Depth must be a number above 0, not 0. 600 is used."},
              {"-5", "5"},
              {"450.5", "450.5"}}},
            {"EM decay > Max Res",
             [decay](TMainForm &w) { return decay(w, "EditMaxRes", nullptr); },
             [](TMainForm &) {
                 // The upper limit is applied through the same handler as the lower one, so this
                 // row and the next both call it before reading the axis.
                 AEMDecayForm->CBMinResClick();
                 return AEMDecayForm->Chart(3)->xAxis->range().upper;
             },
             {{"1e39", "1e3"},
              {"\b", "100"},
              {"0", "100", "Max Res must be a number above 0, not 0. 100 is used."}}},
            {"EM decay > Min Res",
             [decay](TMainForm &w) { return decay(w, "EditMinRes", nullptr); },
             [](TMainForm &) {
                 // The row before leaves the upper limit at 100, and every number expected here,
                 // from 0.1 to 2, lies below that. Swapping the rows or changing their last
                 // entries could turn the range round.
                 AEMDecayForm->CBMinResClick();
                 return AEMDecayForm->Chart(3)->xAxis->range().lower;
             },
             {{"0.5", "0.5"},
              {"0", "0.1", "Min Res must be a number above 0, not 0. 0.1 is used."},
              {"-2", "2"},
              {"\b", "0.1"}}},
            {"EM profiles > Min Y",
             [profile](TMainForm &w) {
                 return profile(w)->findChild<QLineEdit *>(QStringLiteral("EditMinY"));
             },
             [](TMainForm &) { return StrToDoubleDefault(Globals.Profiles[0].MinY, NAN); },
             {{"1e39", "1e3"}, {"\b", "0.001"}, {"0.01", "0.01"}},
             "Profiles.0.MinY"},
            {"EM profiles > Linear Limit",
             [profile](TMainForm &w) {
                 return profile(w)->findChild<QLineEdit *>(QStringLiteral("EditLinearLimit"));
             },
             [](TMainForm &) { return StrToDoubleDefault(Globals.Profiles[0].LinearLimit, NAN); },
             {{"1e39", "1e3"}, {"5", "5"}},
             "Profiles.0.LinearLimit"},
            {"EM profiles > First Channel",
             [profile](TMainForm &w) {
                 // A blank goes back to channel 1 and not to the 4000 typed before it, so the
                 // entry tells a fixed fallback from a kept number.
                 return profile(w)->findChild<QLineEdit *>(QStringLiteral("EditFirstChannel"));
             },
             [](TMainForm &) { return double(Globals.Profiles[0].FirstChannel); },
             {{"40000", "4000"}, {"\b", "1"}, {"3", "3"}},
             "Profiles.0.FirstChannel"},
            {"Grid sample > Max Y",
             [gridSample](TMainForm &w) {
                 return gridSample(w)->findChild<QLineEdit *>(QStringLiteral("EditMaxY"));
             },
             [](TMainForm &) { return StrToDoubleDefault(Globals.GridProfiles[0].MaxY, NAN); },
             {{"1e39", "1e3"}, {"\b", "10000"}, {"500", "500"}},
             "GridProfiles.0.MaxY"},
        };
    }

    // The answers try the 16-bit limits: 40000 and -40000 are refused, while -32768, the lowest
    // that fits, is accepted. Text that is no number is not refused but gives a number of the
    // item's own, such as 50 for the text offset and 500 for the bottom layer. A sample interval
    // of -3 becomes 1.
    static std::vector<NumberQuestion> Questions()
    {
        const auto annotationOffset = [](TMainForm &w) {
            // Not every line need have annotations, so the first displayed line that has them
            // supplies the offset.
            for (int line : w.View.Lines())
                if (const AnnotLine *a = w.Data->GetDataSet(line)->Annotations.get())
                    return double(a->TextOffset);
            // FAIL would return without a value, which a function giving a double cannot do. The
            // failure is added instead, and the NAN returned next equals no Tag, so the comparison
            // fails as well.
            ADD_FAILURE() << "no displayed line has annotations";
            return double(NAN);
        };
        return {
            {"TextOffset1",
             annotationOffset,
             {{"40000", std::nullopt, true},
              {"-40000", std::nullopt, true},
              {"120", 120},
              {"abc", 50},
              {"-32768", -32768},
              {"75", 75}},
             "Annotation.TextOffset"},
            {"BottomLayerThickness1",
             [](TMainForm &w) { return double(Central(w).BottomLayerThickness); },
             {{"40000", std::nullopt, true}, {"abc", 500}, {"250", 250}},
             "Ranges.BotLayerThickness"},
            {"MaxSectionDepth1",
             [](TMainForm &w) { return double(Central(w).MaxSectionDepth); },
             {{"40000", std::nullopt, true}, {"300", 300}, {"abc", 300}, {"350", 350}},
             "Ranges.MaxSectionDepth"},
            {"MenuDatabaseSampleInterval",
             [](TMainForm &) { return double(Globals.DBSampleInterval); },
             {{"40000", std::nullopt, true}, {"3", 3}, {"-3", 1}, {"2", 2}},
             "Section.DBSampleInterval"},
        };
    }
};

// Runs in a fixed order: type into every edit, answer every question, save, compare with the
// project, then destroy the forms and open the project again. The saved and reopened checks look
// only at the last entry of each row, so they rely on the sweep having finished.
TEST_F(KorvelNumberEdits, EveryNumberTypedIsTheNumberDrawnSavedAndShownAgain)
{
    ScriptedInteraction ui;
    TMainForm &w = Start();
    // Kept for the whole test, as the same rows are used again after reopening. They take the
    // window as an argument, so they hold nothing of the first one.
    const std::vector<NumberEdit> edits = Edits();
    for (const NumberEdit &e : edits) {
        SCOPED_TRACE(e.name);
        for (const Typed &t : e.typed) {
            // Forgets earlier messages, so the count below belongs to this entry alone.
            ui.Clear();
            ExpectTypedNumber(e.open(w), t.keys, t.shown, [&] { return e.used(w); });
            // Told once the edit is left, never swapped without a word.
            QCoreApplication::processEvents();
            // Taken only after pending events have run, as a message may be posted when the edit
            // loses focus and not shown at once.
            const std::vector<std::string> errors = ui.Texts("error");
            if (t.told) {
                // Fatal because the next line reads the first message, which does not exist when
                // the list is empty.
                ASSERT_EQ(errors.size(), 1u) << "typed " << t.keys;
                EXPECT_NE(errors[0].find(t.told), std::string::npos) << errors[0];
            } else {
                EXPECT_TRUE(errors.empty())
                    << "typed " << t.keys << ": " << (errors.empty() ? "" : errors[0]);
            }
        }
    }
    const std::vector<NumberQuestion> questions = Questions();
    for (const NumberQuestion &q : questions) {
        SCOPED_TRACE(q.item);
        QAction *item = w.findChild<QAction *>(QString::fromLatin1(q.item));
        // Fatal because the item is used straight away; a renamed menu item stops the test here
        // with its name in the trace.
        ASSERT_NE(item, nullptr);
        for (const Answered &a : q.answers) {
            SCOPED_TRACE(std::string("answered ") + a.answer);
            // Read before the item is triggered, since this is the number a refused answer must
            // leave in place.
            const int before = item->property("Tag").toInt();
            ui.Clear();
            // The answer has to be waiting before the trigger, because the question is asked and
            // answered within it.
            ui.ExpectDialog("input", a.answer);
            item->trigger();
            const int tag = item->property("Tag").toInt();
            EXPECT_EQ(tag, a.kept.value_or(before));
            EXPECT_EQ(ui.Texts("error").size(), a.refused ? 1u : 0u);
            // The tool tip holds the caption without its number. With a Tag of 120 the caption
            // must therefore be the tool tip followed by " (120)".
            EXPECT_EQ(FromUi(item->text()), FromUi(item->toolTip()) + " (" + std::to_string(tag) + ")");
            EXPECT_EQ(q.used(w), tag) << "drawn or read with another number than the caption shows";
        }
    }
    // An answer left over means that some item never asked its question, in which case a Tag that
    // happened to match would prove nothing.
    ASSERT_TRUE(ui.AllUsed());
    // The demo's sections are read with constant thicknesses, as they were before the sweep.
    w.TabSheetCDIOptions->RadioGroupThicknessStyle->setItemIndex(0);

    // Kept by the project as shown, and shown so when it is opened again.
    w.SaveSettings();
    for (const NumberEdit &e : edits)
        if (e.saved) {
            // Compared as numbers, so that 1e3 and 1000 count as the same. NAN is the fallback so
            // that an expected text which does not parse is not taken for a real number.
            EXPECT_PRED2(SameNumber, Saved(e.saved), StrToDoubleDefault(e.typed.back().shown, NAN))
                << e.saved;
        }
    for (const NumberQuestion &q : questions) {
        // Compared as text, unlike the edits: the project must hold the plain decimal digits of
        // the Tag, without padding or a fraction.
        EXPECT_EQ(
            Saved(q.saved),
            std::to_string(w.findChild<QAction *>(QString::fromLatin1(q.item))->property("Tag").toInt()))
            << q.saved;
    }
    // Copied out as strings now, because the actions that hold the captions belong to the window
    // about to be destroyed.
    std::vector<std::string> captions;
    for (const NumberQuestion &q : questions)
        captions.push_back(FromUi(w.findChild<QAction *>(QString::fromLatin1(q.item))->text()));
    // From here on w refers to a destroyed window and must not be used; everything below goes
    // through the new one.
    DestroyApplicationForms();
    // Globals lives outside the windows and would still hold the swept numbers. Display settings
    // are reset before the second start so that what is shown then has to come from the project.
    ResetDisplaySettings();
    TMainForm &again = Start();
    for (const NumberEdit &e : edits)
        if (e.saved) {
            SCOPED_TRACE(e.name + " opened again");
            QLineEdit *edit = e.open(again);
            EXPECT_PRED2(SameNumber, FromUi(edit->text()), StrToDoubleDefault(e.typed.back().shown, NAN));
            // Checks the number in use as well as the text, since an edit could show the saved
            // number while the program still worked with another.
            EXPECT_PRED2(SameNumber, FromUi(edit->text()), e.used(again));
        }
    // Goes by index, as the captions were gathered in the order of the questions.
    for (size_t i = 0; i < questions.size(); ++i) {
        QAction *item = again.findChild<QAction *>(QString::fromLatin1(questions[i].item));
        EXPECT_EQ(FromUi(item->text()), captions[i]);
        EXPECT_EQ(questions[i].used(again), item->property("Tag").toInt()) << questions[i].item;
    }
}

// The two dialogs of number limits opened from the charts and colour bars, typed into as a user does.
TEST_F(KorvelNumberEdits, TheLimitDialogsTakeOnlyTheNumbersTheirChartsHold)
{
    TMinMaxForm range;
    // Starts Max at 10, so the 0 expected after a blank can only be the fallback and not the
    // number that was there before.
    range.SetRange(1, 10);
    ExpectTypedNumber(range.LabeledEditMin, "1e39", "1e3", [&] { return range.GetMin(); });
    ExpectTypedNumber(range.LabeledEditMax, "\b", "0", [&] { return range.GetMax(); });

    TChartEditor editor;
    ChartProperties p;
    p.xMin = 2;
    editor.SetProperties(p);
    auto *xMin = editor.findChild<QLineEdit *>(QStringLiteral("EditXMin"));
    // This limit is held as a double: 1e400 passes its largest value, about 1.8e308, so the last 0
    // is not taken. The 1e40 that remains would already be too large for a float.
    ExpectTypedNumber(xMin, "1e400", "1e40", [&] { return editor.Properties().xMin; });
    // A blank keeps the last accepted number here, neither the 2 set at the start nor a 0 as in
    // the range dialog above.
    ExpectTypedNumber(xMin, "\b", "1e40", [&] { return editor.Properties().xMin; });
}

} // namespace
