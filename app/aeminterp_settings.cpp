// The main window's settings: the registry key "Korvel" and the project settings file.

#include "app/aeminterp.h"

#include "app/aemannotation.h"
#include "app/aemgridsample.h"
#include "app/aemhistograms.h"
#include "app/aemmultireviewprofile.h"
#include "app/aemplanmap.h"
#include "app/aemreviewdecay.h"
#include "app/annotationcontroller.h"
#include "app/colourcontroller.h"
#include "app/colourediting.h"
#include "app/drillingcontroller.h"
#include "app/editingcontroller.h"
#include "app/interpolationcontroller.h"
#include "app/linkcontroller.h"
#include "app/planmapcontroller.h"
#include "app/projectscan.h"
#include "app/settingskeys.h"
#include "app/tagguard.h"
#include "app/toolnavigation.h"
#include "core/myutils_convert.h"
#include "core/myutils_registry.h"
#include "core/namevaluelist.h"
#include "core/ui/formstate.h"
#include "core/ui/labelededit.h"
#include "core/ui/radiogroup.h"
#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include "app/statusbarpanels.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QSpinBox>

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include <filesystem>

// Moves the main window's state between its controls and globals, the Settings object in memory,
// and the stores behind it: the registry and the project's settings file. At start the current
// values are collected, the stored ones loaded over them, and the result applied; a save collects
// again and then writes. Section ranges and window positions are groups of their own, loaded by
// separate methods. Numbers that are refused give way to defaults, and the refusals are gathered
// and told together. Settings is the shared state throughout, so a value corrected while it is
// applied must be put back there.
std::string TMainForm::ProjectSettingsPath() const
{
    return CurrentFolder + "/" + std::string(ProjectSettingsFileName);
}

// The folder comes from SettingsFolderFor, so the file written can be another than the one
// ProjectSettingsPath names for reading. An empty result means there is no file to write:
// WriteProjectSetting then does nothing, and the saving methods leave out their report. Data is
// used here, so it must exist before the first call.
std::string TMainForm::ProjectSettingsWritePath() const
{
    const std::string folder = SettingsFolderFor(CurrentFolder, Data->ItemTexts());
    return folder.empty() ? std::string() : folder + "/" + std::string(ProjectSettingsFileName);
}

std::string TMainForm::ReadProjectSetting(const std::string &key) const
{
    return ReadProjectSettingFrom(ProjectSettingsPath(), key);
}

// Stores one value in the registry and the project file at once. It does not go through Settings,
// so the copy held there keeps its old value.
void TMainForm::WriteSetting(const std::string &key, const std::string &value)
{
    RegWriteString(key, value, "Korvel");
    WriteProjectSetting(key, value);
}

// Here the project value only goes into the caller's list, in memory; writing that list to a file
// is left to the caller. With a null list the registry alone is written.
void TMainForm::WriteSetting(const std::string &key, const std::string &value, NameValueList *list)
{
    RegWriteString(key, value, "Korvel");
    if (list)
        list->SetValue(key, value);
}

namespace {

// A write of the project's settings file, told as every settings file's write is: once per cause.
void ProjectSettingsWritten(const std::string &ini, bool written, const std::string &error)
{
    // A success is passed on too, with an empty error text, so SettingsWritten hears of both
    // outcomes. A write that failed without giving an error is passed over, as there is no cause
    // to tell.
    if (written || !error.empty())
        SettingsWritten(ini, written ? std::string() : error,
                        "The project settings were not saved: " + error);
}

} // namespace

void TMainForm::WriteProjectSetting(const std::string &key, const std::string &value)
{
    const std::string ini = ProjectSettingsWritePath();
    std::string error;
    // The error text is passed by reference and read only inside ProjectSettingsWritten, when the
    // write has already filled it. The order in which the arguments are evaluated therefore does
    // not matter; with a parameter taken by value it would.
    if (!ini.empty())
        ProjectSettingsWritten(ini, WriteProjectSettingTo(ini, key, value, &error), error);
}

namespace {

// The position in this array is the index into InterpLayer.On and the surface's index in the
// selection panel, so the order must stay. ApplySettings runs through it up to
// SurfaceSelectPanel::SurfaceCount, which must not be more than the five keys here.
const char *const layerOnKeys[] = {"Interp.Layer.A.On", "Interp.Layer.B.On", "Interp.Layer.C.On",
                                   "Interp.Layer.D.On", "Interp.Layer.E.On"};

// Even counts above 4 are not offered: a stored 6 fails here, and ApplySettings then shows one
// section.
bool ValidSectionCount(int count)
{
    for (int allowed : {1, 2, 3, 4, 5, 7, 9, 11})
        if (count == allowed)
            return true;
    return false;
}

// The hint is also the first part of the stored keys, as in "PlanMap.Width", so a changed spelling
// would lose the place saved under the old one. The result is null for an unknown hint and for a
// window whose pointer is not set; callers must test it.
QWidget *WindowOfHint(TMainForm *main, const std::string &hint)
{
    if (hint == "Application")
        return main;
    if (hint == "Annotation")
        return AEMAnnotForm;
    if (hint == "DecayFrom")
        return AEMDecayForm;
    if (hint == "Histogram")
        return AEMHistogramForm;
    if (hint == "MultiProfilePlot")
        return AEMMultiProfileForm;
    if (hint == "GridSampleForm")
        return AEMGridSampleForm;
    if (hint == "PlanMap")
        return AEMPlanMapForm;
    if (hint == "ToolNavigation")
        return FormNavigation;
    return nullptr;
}

// Settings that could not be taken as they were, in one message, naming the file they were read with.
void ReportRefusedSettings(const std::string &iniPath, const std::vector<std::string> &refused)
{
    // An empty list shows no message, so callers can pass their list on without looking at it.
    if (refused.empty())
        return;
    std::string text = "Some settings read with " + iniPath + " were refused:";
    for (const std::string &line : refused)
        text += "\r\n" + line;
    UserInteraction().Message(text, "Settings", MessageKind::Warning);
}

// Lines of the project file that are no settings: they stay in the file, and the user hears of them.
void ReportLinesNotUnderstood(const std::string &iniPath, const std::vector<std::string> &lines)
{
    if (lines.empty())
        return;
    // Bounds the height of the message: with 13 such lines, ten are listed and the last row says
    // "(and 3 more)".
    constexpr size_t Shown = 10;
    std::string text = "These lines of " + iniPath +
                       " were not understood as settings; they are kept in the file as they are:";
    for (size_t i = 0; i < lines.size() && i < Shown; ++i)
        text += "\r\n" + lines[i];
    if (lines.size() > Shown)
        text += "\r\n(and " + std::to_string(lines.size() - Shown) + " more)";
    UserInteraction().Message(text, "Settings", MessageKind::Warning);
}

} // namespace

// Copies the live state into Settings and stores nothing; the callers decide where it goes. A key
// set here needs its reading in ApplySettings, under the same name, or the value would be saved
// and never come back. Section ranges and window places are not collected here but by
// SaveSectionRanges and SaveWindowPosition.
void TMainForm::CollectSettings()
{
    MainSettings &s = *Settings;
    s.SetInt("_StartUp.PenWidth", TabSheet4Colouring->PenWidth());
    s.SetInt("_StartUp.SectionBG1", static_cast<int>(Globals.SectionBG1));
    s.SetInt("_StartUp.SectionBG2", static_cast<int>(Globals.SectionBG2));
    s.SetFlag("_StartUp.SectionBG_TwoColours", Globals.SectionBGTwoColours);

    TicksToSettings();
    s.SetFlag("_StartUp.ShowAnnotation", Show1->isChecked());
    s.SetInt("_StartUp.SaveCursor", LinkCommands->GetCursorLinkMode());
    s.SetInt("Annotation.TextOffset", TagOf(TextOffset1));
    s.SetFlag("Annotation.AvoidOverlap", Avoidoverlappingtext1->isChecked());
    // These range items carry their number in the tag, so the tag is the state and there is no
    // separate variable to keep in step.
    s.SetInt("Ranges.MinRL", TagOf(MinRL));
    s.SetInt("Ranges.BotLayerThickness", TagOf(BottomLayerThickness1));
    s.SetInt("Ranges.MaxSectionDepth", TagOf(MaxSectionDepth1));
    s.SetInt("Section.DBSampleInterval", Globals.DBSampleInterval);
    s.SetFlag("Res.Log", Data->LogResistivity);
    s.SetInt("Interpolate.Factor", InterpolationFactor);
    s.SetInt("SectionCount", View.Count);
    s.SetFlag("SystemHeight.View", Globals.ShowSystemHeight);
    s.SetText("ThematicColours", JoinedStops(Globals.ThematicColours.Stops));
    for (int i = 0; i < 6; ++i)
        s.SetInt("InterpLayer.Colour." + std::to_string(i), static_cast<int>(InterpLayer.Colours[i]));
    s.SetInt("Interp.Layer.Index", InterpLayer.Current);
    for (int i = 0; i < 5; ++i)
        s.SetFlag(layerOnKeys[i], InterpLayer.On[i] != 0);
    s.SetFlag("Section.ShowCoords.On", Globals.ShowCoords);
    s.SetFlag("Section.ShowFileName.On", Globals.ShowFileName);
    s.SetFlag("Section.ShowLineDir.On", Globals.ShowLineDir);
    PlanMapCommands->ToSettings(s);
    s.SetFlag("GridSample.On", Globals.GridSurfaceOn);
    s.SetText("GridSample.Name", Globals.GridSurfaceFile);
    s.SetInt("GridSample.Colour", static_cast<int>(Globals.GridSurfaceColour));
    s.SetFloat("GridSample.Factor", Globals.GridSurfaceFactor);
    s.SetFloat("GridSample.Offset", Globals.GridSurfaceOffset);
    s.SetInt("GridSample.DisplayOrder", Globals.GridDisplayOrder);
    s.SetFloat("ResBase.Threshold", Globals.ResBaseThreshold);
    s.SetFlag("Section.FadeLast", Globals.FadeLast);
    s.SetInt("Section.FadeLastColorLum", Globals.FadeLastLum);
    s.SetFlag("RMSErrorThreshold.On", Globals.RMSThresholdOn);
    s.SetFlag("RMSErrorThreshold.ColourFade", Globals.RMSColourFade);
    s.SetInt("RMSErrorThreshold.ColourLum", Globals.RMSFadeLuminance);
    s.SetFloat("RMSErrorThreshold.Value", Globals.RMSThreshold);
    s.SetFloat("RMSErrorThreshold.Max", Globals.RMSThresholdMax);
    s.SetFlag("RMSErrorThreshold.AutoInterpSkip", Globals.RMSAutoInterpSkip);
    s.SetInt("RMSErrorThreshold.Colour", Globals.RMSColour);
    s.SetFloat("VerticalExaggeration", View.VerticalExaggeration);

    const CDI &c = Globals.CDISettings;
    s.SetInt("CDI.Style", c.Style);
    s.SetInt("CDI.MaxDepth", c.MaxDepth);
    s.SetInt("CDI.StnSkip", c.StnSkip);
    s.SetInt("CDI.LineIDX", c.LineIDX);
    s.SetText("CDI.CDINULLCond", c.NullCond);
    s.SetInt("CDI.StnIDX", c.StnIDX);
    s.SetInt("CDI.EastIDX", c.EastIDX);
    s.SetInt("CDI.NorthIDX", c.NorthIDX);
    s.SetInt("CDI.DtmIDX", c.DtmIDX);
    s.SetInt("CDI.FirstIDX", c.FirstIDX);
    s.SetInt("CDI.LastIDX", c.LastIDX);
    s.SetInt("CDI.CondThickness", c.CondThickness);
    s.SetInt("CDI.ThicknessColOffset", c.ThicknessColOffset);
    s.SetInt("CDI.ThicknessStyle", c.ThicknessStyle);
    s.SetFlag("CDI.LogCond", c.LogCond);
    s.SetInt("CDI.SensorHeightIDX", c.SensorHeightIDX);
    s.SetInt("CDI.ErrorIDX", c.ErrorIDX);
    s.SetInt("CDI.DataLabelIDX", c.DataLabelIDX);
    s.SetInt("CDI.DataType", c.DataType);
    s.SetFlag("CDI.RLBottomOfLayer", c.RLBottomOfLayer);
    s.SetFlag("CDI.CDIIncludeDuplicates", c.IncludeDuplicates);
}

// Takes the values in Settings into the globals, the controls and the data. The constant reference
// below names the same object that some lines write through Settings, so a corrected value is seen
// by later reads and is what a later save finds.
void TMainForm::ApplySettings()
{
    const MainSettings &s = *Settings;
    std::vector<std::string> refused;
    // Within [bottom, top] where the setting's question takes less than 16 bits hold.
    auto i16 = [this, &s, &refused](const char *key, int bottom = std::numeric_limits<int16_t>::min(),
                                    int top = std::numeric_limits<int16_t>::max()) {
        // The fallback is the key's default text read as a number, or 0 when that text is not one.
        const auto fallback = static_cast<int16_t>(StrToIntDefault(s.DefaultText(key), 0));
        const size_t before = refused.size();
        if (const std::optional<int16_t> value =
                ShortSetting(key, s.Text(key), fallback, refused, bottom, top))
            return *value;
        // An empty result has two meanings, told apart by the length of the refused list. If the
        // list has not grown, nothing was refused and the plain reading of the setting is used. If
        // it has grown, the default takes the value's place.
        if (refused.size() == before)
            return static_cast<int16_t>(s.Int(key));
        // The default is what is saved back, so the refused value is not met again.
        Settings->SetInt(key, fallback);
        return fallback;
    };
    // The same for a setting kept in a whole int.
    auto i32 = [this, &s, &refused](const char *key, int bottom, int top) {
        const int fallback = StrToIntDefault(s.DefaultText(key), 0);
        const size_t before = refused.size();
        if (const std::optional<int> value = WholeSetting(key, s.Text(key), fallback, refused, bottom, top))
            return *value;
        // The same test as in the 16-bit form. For the pen width, held to 1 to 10, a stored 25
        // that is refused adds a line to the list, and the default is then used and put back in
        // Settings.
        if (refused.size() == before)
            return s.Int(key);
        Settings->SetInt(key, fallback);
        return fallback;
    };
    // As the pen width's spin box on the Colouring page takes it.
    TabSheet4Colouring->SetPenWidth(i32("_StartUp.PenWidth", 1, 10));
    Globals.SectionBG1 = static_cast<TColor>(s.Int("_StartUp.SectionBG1"));
    Globals.SectionBG2 = static_cast<TColor>(s.Int("_StartUp.SectionBG2"));
    Globals.SectionBGTwoColours = s.Flag("_StartUp.SectionBG_TwoColours");
    Show1->setChecked(s.Flag("_StartUp.ShowAnnotation"));
    // The handler is called directly, so that the annotation follows the restored tick without
    // waiting for a click.
    AnnotationCommands->Show1Click();
    // The mode that SetCursorLinkMode returns is put back, so Settings holds the mode in force
    // even if it differs from the one stored.
    Settings->SetInt("_StartUp.SaveCursor", LinkCommands->SetCursorLinkMode(s.Int("_StartUp.SaveCursor")));

    SetTag(MinRL, s.Int("Ranges.MinRL"));
    // The sections and the annotation files hold these in 16 bits, and the thickness and depth questions
    // take none below 0: a stored number they cannot take is refused, never drawn as another.
    SetTag(BottomLayerThickness1, i16("Ranges.BotLayerThickness", 0));
    SetTag(MaxSectionDepth1, i16("Ranges.MaxSectionDepth", 0));
    Data->LogResistivity = s.Flag("Res.Log");
    // Turned off at each start whatever was stored. CollectSettings does not set this key, so it
    // is not turned on again from there.
    Settings->SetFlag("Res.HistEq", false);
    SetTag(TextOffset1, i16("Annotation.TextOffset"));
    Avoidoverlappingtext1->setChecked(s.Flag("Annotation.AvoidOverlap"));
    TicksFromSettings();
    // No bounds are given to i16 here, so 0 and negative numbers within 16 bits get through it;
    // the maximum then lifts them to 1. A stored 0 thus becomes a factor of 1, and the next line
    // puts that in Settings.
    InterpolationFactor = std::max<int16_t>(1, i16("Interpolate.Factor"));
    Settings->SetInt("Interpolate.Factor", InterpolationFactor);
    View.Count = ValidSectionCount(s.Int("SectionCount")) ? s.Int("SectionCount") : 1;
    Settings->SetInt("SectionCount", View.Count);
    Globals.ShowSystemHeight = s.Flag("SystemHeight.View");
    // An empty text keeps the colour stops already in use, where splitting it would replace them
    // with a list that holds no colours.
    if (!s.Text("ThematicColours").empty())
        Globals.ThematicColours.Stops = DelimitedToList(s.Text("ThematicColours"), ",");
    for (int i = 0; i < 6; ++i)
        InterpLayer.Colours[i] = static_cast<TColor>(s.Int("InterpLayer.Colour." + std::to_string(i)));
    // An index out of range is moved to the nearest surface without a message: 7 becomes 4 and -1
    // becomes 0. The index and the on flags go to the panel and not to InterpLayer, so
    // LoadStartupSettings must call ReadInterpLayerControls after this method.
    const int current = std::clamp(s.Int("Interp.Layer.Index"), 0, 4);
    PanelIntSurfaceSelect->ShowCurrent(current);
    std::array<bool, SurfaceSelectPanel::SurfaceCount> shown{};
    for (int i = 0; i < SurfaceSelectPanel::SurfaceCount; ++i)
        shown[static_cast<size_t>(i)] = s.Flag(layerOnKeys[i]);
    PanelIntSurfaceSelect->ShowSurfaces(shown);
    Globals.ShowCoords = s.Flag("Section.ShowCoords.On");
    // A folder scanned for grids has already asked for the file names; the stored flag can add it only.
    Globals.ShowFileName = s.Flag("Section.ShowFileName.On") || ShowFilename1->isChecked();
    Globals.ShowLineDir = s.Flag("Section.ShowLineDir.On");
    PlanMapCommands->FromSettings(s);
    Globals.GridSurfaceOn = s.Flag("GridSample.On");
    // As with the colours, an empty name does not clear the grid file already set.
    if (!s.Text("GridSample.Name").empty())
        Globals.GridSurfaceFile = s.Text("GridSample.Name");
    Globals.GridSurfaceColour = static_cast<TColor>(s.Int("GridSample.Colour"));
    Globals.GridSurfaceFactor = s.Float("GridSample.Factor");
    Globals.GridSurfaceOffset = s.Float("GridSample.Offset");
    Globals.GridDisplayOrder = i16("GridSample.DisplayOrder");
    Globals.ResBaseThreshold = s.Float("ResBase.Threshold");
    InterpolationCommands->ShowResBaseThreshold();
    Globals.FadeLast = s.Flag("Section.FadeLast");
    // Luminances on the 0 to 240 scale of the colour model.
    Globals.FadeLastLum = i16("Section.FadeLastColorLum", 0, MostLuminance);
    Globals.RMSThresholdOn = s.Flag("RMSErrorThreshold.On");
    Globals.RMSColourFade = s.Flag("RMSErrorThreshold.ColourFade");
    Globals.RMSFadeLuminance = i16("RMSErrorThreshold.ColourLum", 0, MostLuminance);
    Globals.RMSThreshold = s.Float("RMSErrorThreshold.Value");
    Globals.RMSThresholdMax = s.Float("RMSErrorThreshold.Max");
    Globals.RMSAutoInterpSkip = s.Flag("RMSErrorThreshold.AutoInterpSkip");
    Globals.RMSColour = static_cast<uint8_t>(s.Int("RMSErrorThreshold.Colour"));
    ColourCommands->FromSettings(s);
    View.VerticalExaggeration = s.Float("VerticalExaggeration");

    // A reference, not a copy: the assignments below change the global settings themselves.
    CDI &c = Globals.CDISettings;
    c.Style = s.Int("CDI.Style");
    // A depth of 0 cuts nothing; every station is read at a skip of 1.
    c.MaxDepth = i32("CDI.MaxDepth", 0, std::numeric_limits<int>::max());
    c.StnSkip = i32("CDI.StnSkip", 1, std::numeric_limits<int>::max());
    c.LineIDX = i16("CDI.LineIDX");
    c.NullCond = s.Text("CDI.CDINULLCond");
    c.StnIDX = i16("CDI.StnIDX");
    c.EastIDX = i16("CDI.EastIDX");
    c.NorthIDX = i16("CDI.NorthIDX");
    c.DtmIDX = i16("CDI.DtmIDX");
    c.FirstIDX = i16("CDI.FirstIDX");
    c.LastIDX = i16("CDI.LastIDX");
    c.CondThickness = i16("CDI.CondThickness");
    c.ThicknessColOffset = i16("CDI.ThicknessColOffset");
    c.ThicknessStyle = i16("CDI.ThicknessStyle");
    c.LogCond = s.Flag("CDI.LogCond");
    c.SensorHeightIDX = i16("CDI.SensorHeightIDX");
    c.ErrorIDX = i16("CDI.ErrorIDX");
    c.DataLabelIDX = i16("CDI.DataLabelIDX");
    c.DataType = i16("CDI.DataType");
    c.RLBottomOfLayer = s.Flag("CDI.RLBottomOfLayer");
    c.IncludeDuplicates = s.Flag("CDI.CDIIncludeDuplicates");
    // Comes after the last CDI field is set, because the page is filled from the whole structure
    // at once.
    ShowCDIOptions();
    // The item shows the interval the database reads use, which is never below 1.
    LinkCommands->ShowDatabaseSampleInterval(std::max<int16_t>(1, i16("Section.DBSampleInterval")));
    // One message for the refusals of the whole method, instead of one for each key.
    ReportRefusedSettings(ProjectSettingsPath(), refused);
}

// The order of steps counts: collect, load, apply, and then refresh the menus, labels and captions
// that show the applied values. Section ranges and window positions are not among the groups
// loaded here; LoadSectionRanges and RestoreWindowPositions bring those in.
void TMainForm::LoadStartupSettings()
{
    // Keys read from one store only keep the current value when that store has none.
    CollectSettings();
    std::string unreadable;
    // Load fills Settings and also returns the project file's own pairs. Drill holes, profiles,
    // grid profiles and the two option pages do not go through ApplySettings but read their values
    // from this list, so it has to live until the end of the method.
    NameValueList list = Settings->Load(
        ProjectSettingsPath(), {SettingGroup::StartupDefaults, SettingGroup::Options, SettingGroup::CDIPage},
        &unreadable);
    // Told now, not first when the settings cannot be saved at the end.
    if (!unreadable.empty())
        UserInteraction().Message(
            unreadable + ". The project settings take their defaults, and the file is left as it is.",
            "Settings", MessageKind::Warning);
    ReportLinesNotUnderstood(ProjectSettingsPath(), list.LinesNotPairs());
    ReportRefusedSettings(ProjectSettingsPath(), Globals.DHSettings.ReadSettings(&list));
    DrillingCommands->ShowDrillHoleSettings();
    DrillingCommands->ReadDrillHoleControls();
    ApplySettings();
    // These calls follow ApplySettings because they work from the surface panel it has just
    // filled; earlier they would take up the panel's old state.
    EditingCommands->ReadInterpLayerControls(false);
    EditingCommands->TickSurfaceItem();
    EditingCommands->UpdateInterpLayerLabels();
    ShowCountMenus();
    ShowVerticalExaggeration();
    ColourCommands->ShowGridSurfaceSettings(list);
    // A fresh list for the profiles and the two pages. ApplySettings and the drill hole settings
    // have told their own refusals by now, so none is shown twice.
    std::vector<std::string> refused;
    for (int panel = 0; panel < 4; ++panel)
        for (std::string &line : Globals.Profiles[panel].ReadSettings(list, panel))
            refused.push_back(std::move(line));
    for (int panel = 0; panel < 4; ++panel)
        Globals.GridProfiles[panel].ReadSettings(list, panel);
    // The casts give the two elements one type; a braced list of pointers to different page
    // classes could not be looped over.
    for (QWidget *page :
         {static_cast<QWidget *>(TabSheetOptions), static_cast<QWidget *>(TabSheetPrintSetup3)})
        for (std::string &line : ValuesToControls(page, &list))
            refused.push_back(std::move(line));
    ReportRefusedSettings(ProjectSettingsPath(), refused);
    LoadLineDirections();
    UpdateRangeCaptions();
    SyncSystemHeightMenu();
    ColourCommands->ShowColourSettings();
}

// Never writes "Startup.Path": only the choice of a project folder does, so a copy that closes for a
// restart cannot undo the folder chosen for the new copy.
void TMainForm::SaveSettings()
{
    CollectSettings();
    // A window that does not exist in this run is skipped, so the place loaded for it stays in
    // Settings and is not overwritten.
    for (const auto &hint : WindowPositionHints())
        if (QWidget *window = WindowOfHint(this, hint))
            SaveWindowPosition(window, hint);
    // The counterpart of the reads from the list in LoadStartupSettings, handed to Save so that
    // these groups go into the same write as the rest. A group added to one of the two places must
    // be added to the other.
    const auto othersKeys = [this](NameValueList &list) {
        Globals.DHSettings.WriteSettings(&list);
        for (int panel = 0; panel < 4; ++panel)
            Globals.Profiles[panel].WriteSettings(list, panel);
        for (int panel = 0; panel < 4; ++panel)
            Globals.GridProfiles[panel].WriteSettings(list, panel);
        ControlsToValues(TabSheetOptions, &list);
        ControlsToValues(TabSheetPrintSetup3, &list);
    };
    std::string error;
    // Save is called with an empty path too; only the report about the project file is left out
    // then.
    const std::string ini = ProjectSettingsWritePath();
    const bool saved = Settings->Save(ini, othersKeys, &error);
    if (!ini.empty())
        ProjectSettingsWritten(ini, saved, error);
    SaveSectionRanges();
}

// With no lines loaded, or no data for the central line, nothing is set or written, so the ranges
// stored earlier stay as they are. Closing an empty window therefore does not wipe them.
void TMainForm::SaveSectionRanges()
{
    if (Data->LineCount() == 0)
        return;
    AEMDataSet *central = Data->GetDataSet(View.CentralLine());
    if (!central)
        return;
    // The central line speaks for the others. Its linear and log limits are both stored, so that
    // LoadSectionRanges can show whichever pair the resistivity mode asks for.
    const ModelSection *section = central->Section();
    MainSettings &s = *Settings;
    s.SetFlag("Res.Fixed", PanelResRange->Locked());
    s.SetFloat("Res.Min", section->ClipMinRes);
    s.SetFloat("Res.Max", section->ClipMaxRes);
    s.SetFloat("Res.MinLog", section->ClipMinLogRes);
    s.SetFloat("Res.MaxLog", section->ClipMaxLogRes);
    s.SetFlag("Clip.RL", Data->RLWindowSet);
    s.SetFloat("Clip.RL.Min", Data->ViewMinRL);
    s.SetFloat("Clip.RL.Max", Data->ViewMaxRL);
    s.SetFlag("Clip.Stn", Data->ViewWindowSet);
    s.SetFloat("Clip.Stn.Min", Data->ViewMinStation);
    s.SetFloat("Clip.Stn.Max", Data->ViewMaxStation);
    const std::string ini = ProjectSettingsWritePath();
    std::string error;
    const bool written = s.SaveSectionRanges(ini, &error);
    if (!ini.empty())
        ProjectSettingsWritten(ini, written, error);
}

// ApplySettings must have run before this, as it sets the resistivity mode that chooses the limits
// shown. The lines must be loaded as well, because the limits are set line by line and a line
// without valid data is passed over.
void TMainForm::LoadSectionRanges()
{
    // Taken before the load but bound to the same object, so the reads below see the loaded
    // values.
    const MainSettings &s = *Settings;
    Settings->Load(ProjectSettingsPath(), {SettingGroup::SectionRanges});
    PanelResRange->SetLocked(s.Flag("Res.Fixed"));
    // The handler is called by hand so that the panel follows the restored lock. The texts are set
    // after it, so the stored limits are what the panel ends up with.
    PanelResRange->CheckBoxDefaultResClick();
    const bool log = Data->LogResistivity;
    PanelResRange->SetTexts(s.Text(log ? "Res.MinLog" : "Res.Min"), s.Text(log ? "Res.MaxLog" : "Res.Max"));
    // The level and station windows were saved from an earlier view. On another line the same
    // stations could lie outside the data, so they are taken only when the central file was
    // restored.
    if (CentralFileRestored) {
        Data->RLWindowSet = s.Flag("Clip.RL");
        Data->ViewMinRL = s.Float("Clip.RL.Min");
        Data->ViewMaxRL = s.Float("Clip.RL.Max");
        Data->ViewWindowSet = s.Flag("Clip.Stn");
        Data->ViewMinStation = s.Float("Clip.Stn.Min");
        Data->ViewMaxStation = s.Float("Clip.Stn.Max");
    }
    // The stored limits must be on the lines before the ranges are applied: with the panel
    // unlocked, the central line's clip limits are the source of the range spread to the others.
    for (int line : View.Lines())
        if (Data->IsValid(line))
            Data->SetClipRanges(line, s.Text("Res.Min"), s.Text("Res.Max"), s.Text("Res.MinLog"),
                                s.Text("Res.MaxLog"));
    ColourCommands->ApplyResRanges();
}

// Only fills Settings; SaveSettings calls this before its Save, which does the writing.
void TMainForm::SaveWindowPosition(QWidget *window, const std::string &hint)
{
    const WindowPlace p = WindowPlaceOf(window);
    Settings->SetInt(hint + ".Width", p.Width);
    Settings->SetInt(hint + ".Height", p.Height);
    Settings->SetInt(hint + ".Top", p.Top);
    Settings->SetInt(hint + ".Left", p.Left);
}

void TMainForm::RestoreWindowPosition(QWidget *window, const std::string &hint)
{
    const MainSettings &s = *Settings;
    const WindowPlace saved{s.Int(hint + ".Left"), s.Int(hint + ".Top"), s.Int(hint + ".Width"),
                            s.Int(hint + ".Height")};
    // The place to fall back on: 30 from the left and top, with the default size.
    // RestoreWindowPositions has by then cut that size to fit the desktop, so this method relies
    // on being called after that step.
    const WindowPlace defaults{30, 30, StrToIntDefault(s.DefaultText(hint + ".Width"), 0),
                               StrToIntDefault(s.DefaultText(hint + ".Height"), 0)};
    PlaceWindow(window, PlaceOnDesktop(saved, defaults, DesktopOfScreens(false)));
}

// Works in three steps that cannot change places: set the default sizes, load the stored places,
// then move the windows. A default set after the load would come too late for a key that has no
// stored value.
void TMainForm::RestoreWindowPositions()
{
    // This window's default size is taken from its present one, less 30 each way: 400 by 300 gives
    // 370 by 270. It must be set before the loop below, which fits it to the desktop with the
    // others.
    if (FormNavigation) {
        Settings->SetDefault("ToolNavigation.Width", std::to_string(FormNavigation->width() - 30));
        Settings->SetDefault("ToolNavigation.Height", std::to_string(FormNavigation->height() - 30));
    }
    // A first start shows every window whole on this desktop, whatever size it was designed at.
    const DesktopArea available = DesktopOfScreens(true);
    for (const auto &hint : WindowPositionHints()) {
        const WindowPlace designed{30, 30, StrToIntDefault(Settings->DefaultText(hint + ".Width"), 0),
                                   StrToIntDefault(Settings->DefaultText(hint + ".Height"), 0)};
        const WindowPlace fitted = FitOnDesktop(designed, available);
        Settings->SetDefault(hint + ".Width", std::to_string(fitted.Width));
        Settings->SetDefault(hint + ".Height", std::to_string(fitted.Height));
    }
    Settings->Load(ProjectSettingsPath(), {SettingGroup::WindowPositions});
    // A window must be named here as well as in WindowPositionHints; with its hint missing from
    // this list, its place would be saved but not restored.
    for (const char *hint : {"Annotation", "DecayFrom", "Application", "Histogram", "MultiProfilePlot",
                             "GridSampleForm", "PlanMap", "ToolNavigation"})
        if (QWidget *window = WindowOfHint(this, hint))
            RestoreWindowPosition(window, hint);
}

void TMainForm::SaveRegistryDefaults1Click()
{
    // Collected first, so that the defaults saved are the state at the click and not that of the
    // last load or save.
    CollectSettings();
    Settings->SaveStartupDefaults();
}

// Goes to the project file alone, not to the registry, so the choice of file types stays with its
// folder. The override is kept as the text "1" or "0".
void TMainForm::ButtonSaveFileTypes_ToINIClick()
{
    WriteProjectSetting("FileTypes", TabSheetFileSetup->CheckedFileTypes());
    WriteProjectSetting("FileTypes.Override", TabSheetFileSetup->OverrideFileTypes() ? "1" : "0");
}

void TMainForm::ReadCDIOptions()
{
    // The page is filled once while the window is built, before there is any data.
    if (Data)
        MarkAllSectionsForRedraw();
    // The page is given the present options and its answer replaces the whole structure, so a
    // field absent from that answer would be lost.
    Globals.CDISettings = TabSheetCDIOptions->Options(Globals.CDISettings);
}

void TMainForm::ShowCDIOptions()
{
    TabSheetCDIOptions->ShowOptions(Globals.CDISettings);
}
