/*
 * Holds the application's settings as texts by key and moves them between memory, the registry and
 * a project's settings file. One table gives each key its type, store, default and group; loading
 * and saving walk that table, so a new setting needs only a new row there. Load checks numbers and
 * writes them in one form, while the setters change memory only, until one of the three save
 * methods is called. Startup defaults, section ranges and the remaining keys are saved separately,
 * and rangesWritten_ remembers the ranges last stored so that an unchanged set is not written
 * again.
 */
#include "app/settingskeys.h"

#include "core/myutils_convert.h"
#include "core/myutils_registry.h"
#include "model/globalobject.h"
#include "platform/linkchain.h"
#include "platform/settingsbatch.h"

#include <cerrno>
#include <charconv>
#include <filesystem>

namespace {

// Passed to each registry read and write below, so a change here would leave behind the settings
// stored so far.
const char *const registryKey = "Korvel";

// A row holds key, type, store, default text and group, then optionally EmptyKeeps and NotANumber,
// which ReadKey uses for numbers of the Registry store. Defaults are copied into the values
// without a check, so write them as the type would: decimal digits for colours, four decimals for
// Fixed4. The default of ThematicColours is taken from Thematic() at the moment the table is built
// and does not follow later changes there.
std::vector<SettingKey> BuildKeys()
{
    using T = SettingType;
    using S = SettingStore;
    using G = SettingGroup;
    std::vector<SettingKey> keys = {
        {"_StartUp.ShowNode", T::Flag, S::StartupDefault, "1", G::StartupDefaults},
        {"_StartUp.PenWidth", T::Int, S::StartupDefault, "2", G::StartupDefaults},
        {"_StartUp.ShowDrilling", T::Flag, S::StartupDefault, "1", G::StartupDefaults},
        {"_StartUp.SectionBG1", T::Colour, S::StartupDefault, std::to_string(0xC0DCC0), G::StartupDefaults},
        {"_StartUp.SectionBG2", T::Colour, S::StartupDefault, std::to_string(0xC0F8C0), G::StartupDefaults},
        {"_StartUp.SectionBG_TwoColours", T::Flag, S::StartupDefault, "1", G::StartupDefaults},
        {"_StartUp.ShowAnnotation", T::Flag, S::StartupDefault, "1", G::StartupDefaults},
        {"_StartUp.SaveCursor", T::Int, S::StartupDefault, "0", G::StartupDefaults},

        {"Ranges.MinRL", T::Int, S::Combined, "0", G::Options},
        {"Ranges.BotLayerThickness", T::Int, S::Combined, "200", G::Options},
        {"Ranges.MaxSectionDepth", T::Int, S::Combined, "0", G::Options},
        {"Section.DBSampleInterval", T::Int, S::Combined, "1", G::Options},
        {"Res.Log", T::Flag, S::Combined, "0", G::Options},
        {"Res.Invert", T::Flag, S::Combined, "0", G::Options},
        {"Section.ColourByLayer", T::Flag, S::Combined, "0", G::Options},
        {"Res.HistEq", T::Flag, S::WriteOnly, "0", G::Options},
        {"Annotation.TextOffset", T::Int, S::Combined, "50", G::Options},
        {"Annotation.AvoidOverlap", T::Flag, S::Combined, "1", G::Options},
        {"Interpolate.Auto", T::Flag, S::Combined, "1", G::Options},
        {"Interpolate.AlternateMode", T::Flag, S::Combined, "0", G::Options},
        {"Interpolate.Factor", T::Int, S::Combined, "1", G::Options},
        {"Section.ReverseOrder", T::Flag, S::Combined, "0", G::Options},
        {"SectionCount", T::Int, S::Combined, "1", G::Options},
        {"SystemHeight.View", T::Flag, S::Combined, "0", G::Options},
        {"PlanMap.X", T::Int, S::Combined, "5", G::Options},
        {"PlanMap.Y", T::Int, S::Combined, "5", G::Options},
        {"PlanMap.Rotation", T::Int, S::Combined, "0", G::Options},
        {"PlanMap.BGColour", T::Colour, S::Combined, std::to_string(0xFFFFFF), G::Options},
        {"ThematicColours", T::Text, S::RegistryThenFile, JoinedStops(Thematic().Stops), G::Options},
    };
    // One decimal colour number for each of the keys InterpLayer.Colour.0 to InterpLayer.Colour.5;
    // the loop's bound has to match the length of this array.
    const char *const layerColours[] = {"16777215", "16711935", "65535", "32896", "65280", "0"};
    for (int i = 0; i < 6; ++i)
        keys.push_back(
            {"InterpLayer.Colour." + std::to_string(i), T::Colour, S::Combined, layerColours[i], G::Options});
    keys.push_back({"Interp.Layer.Index", T::Int, S::Combined, "0", G::Options});
    for (const char *layer : {"A", "B", "C", "D", "E"})
        keys.push_back({std::string("Interp.Layer.") + layer + ".On", T::Flag, S::Combined, "0", G::Options});
    const std::vector<SettingKey> rest = {
        {"EscAction.Map.On", T::Flag, S::Combined, "1", G::Options},
        {"EscAction.Profile.On", T::Flag, S::Combined, "1", G::Options},
        {"EscAction.Navigation.On", T::Flag, S::Combined, "1", G::Options},
        {"EscAction.Decay.On", T::Flag, S::Combined, "0", G::Options},
        {"EscAction.GridProfile.On", T::Flag, S::Combined, "0", G::Options},
        {"Section.ShowCoords.On", T::Flag, S::Combined, "1", G::Options},
        {"Section.ShowFileName.On", T::Flag, S::Combined, "0", G::Options},
        {"Section.ShowLineDir.On", T::Flag, S::Combined, "1", G::Options},
        {"Section.ShowScaleBars.On", T::Flag, S::Combined, "1", G::Options},
        {"GridSample.On", T::Flag, S::Combined, "0", G::Options},
        {"GridSample.Name", T::Text, S::Registry, "", G::Options},
        {"GridSample.Colour", T::Colour, S::Combined, "0", G::Options},
        {"GridSample.Factor", T::Float, S::File, "1", G::Options},
        {"GridSample.Offset", T::Float, S::File, "0", G::Options},
        {"GridSample.DisplayOrder", T::Int, S::Combined, "0", G::Options},
        // A survey's resistivities decide it, so a project's file holds its own.
        {"ResBase.Threshold", T::Fixed4, S::Combined, "0.1000", G::Options},
        {"Section.FadeLast", T::Flag, S::Combined, "0", G::Options},
        {"Section.FadeLastColorLum", T::Int, S::Combined, "190", G::Options},
        {"RMSErrorThreshold.On", T::Flag, S::Combined, "0", G::Options},
        {"RMSErrorThreshold.ColourFade", T::Flag, S::Combined, "0", G::Options},
        {"RMSErrorThreshold.ColourLum", T::Int, S::Combined, "190", G::Options},
        {"RMSErrorThreshold.Value", T::Float, S::Registry, "0", G::Options, true, "0"},
        {"RMSErrorThreshold.Max", T::Float, S::Registry, "20", G::Options, true, "20"},
        {"RMSErrorThreshold.AutoInterpSkip", T::Flag, S::Combined, "1", G::Options},
        {"RMSErrorThreshold.Colour", T::Int, S::Combined, "0", G::Options},
        {"AlternateHotKeys", T::Flag, S::Combined, "0", G::Options},
        {"VerticalExaggeration", T::Float, S::Combined, "1", G::Options},

        {"CDI.Style", T::Int, S::Combined, "1", G::CDIPage},
        {"CDI.MaxDepth", T::Int, S::File, "0", G::CDIPage},
        {"CDI.StnSkip", T::Int, S::File, "1", G::CDIPage},
        {"CDI.LineIDX", T::Int, S::File, "0", G::CDIPage},
        {"CDI.CDINULLCond", T::Text, S::File, "0.0001", G::CDIPage},
        {"CDI.StnIDX", T::Int, S::File, "6", G::CDIPage},
        {"CDI.EastIDX", T::Int, S::File, "6", G::CDIPage},
        {"CDI.NorthIDX", T::Int, S::File, "7", G::CDIPage},
        {"CDI.DtmIDX", T::Int, S::File, "10", G::CDIPage},
        {"CDI.FirstIDX", T::Int, S::File, "20", G::CDIPage},
        {"CDI.LastIDX", T::Int, S::File, "40", G::CDIPage},
        {"CDI.CondThickness", T::Int, S::File, "5", G::CDIPage},
        {"CDI.ThicknessColOffset", T::Int, S::File, "-1", G::CDIPage},
        {"CDI.ThicknessStyle", T::Int, S::Combined, "0", G::CDIPage},
        {"CDI.LogCond", T::Flag, S::Combined, "0", G::CDIPage},
        {"CDI.SensorHeightIDX", T::Int, S::File, "9", G::CDIPage},
        {"CDI.ErrorIDX", T::Int, S::File, "0", G::CDIPage},
        {"CDI.DataLabelIDX", T::Int, S::File, "-1", G::CDIPage},
        {"CDI.DataType", T::Int, S::Combined, "2", G::CDIPage},
        {"CDI.RLBottomOfLayer", T::Flag, S::Combined, "0", G::CDIPage},
        {"CDI.CDIIncludeDuplicates", T::Flag, S::Combined, "0", G::CDIPage},

        {"Res.Fixed", T::Flag, S::Combined, "0", G::SectionRanges},
        {"Res.Min", T::Float, S::Combined, "0.01", G::SectionRanges},
        {"Res.Max", T::Float, S::Combined, "1000", G::SectionRanges},
        {"Res.MinLog", T::Float, S::Combined, "0", G::SectionRanges},
        {"Res.MaxLog", T::Float, S::Combined, "3", G::SectionRanges},
        {"Clip.RL", T::Flag, S::Combined, "0", G::SectionRanges},
        {"Clip.RL.Min", T::Float, S::Combined, "-200", G::SectionRanges},
        {"Clip.RL.Max", T::Float, S::Combined, "500", G::SectionRanges},
        {"Clip.Stn", T::Flag, S::Combined, "0", G::SectionRanges},
        {"Clip.Stn.Min", T::Float, S::Combined, "0", G::SectionRanges},
        {"Clip.Stn.Max", T::Float, S::Combined, "10000", G::SectionRanges},
    };
    keys.insert(keys.end(), rest.begin(), rest.end());

    // The hints are the same names as in WindowPositionHints, so a window added to one list
    // belongs in the other too.
    const struct {
        const char *hint;
        int width, height;
    } windows[] = {{"Application", 1723, 764}, {"Annotation", 380, 231},        {"DecayFrom", 1098, 763},
                   {"Histogram", 990, 764},    {"MultiProfilePlot", 1044, 712}, {"GridSampleForm", 1163, 940},
                   {"PlanMap", 1163, 940},     {"ToolNavigation", 0, 0}};
    // Each window yields four keys, for example PlanMap.Left, PlanMap.Top, PlanMap.Width and
    // PlanMap.Height. Left and Top start at 30 for all of them.
    for (const auto &w : windows) {
        const std::string hint = w.hint;
        keys.push_back({hint + ".Left", T::Int, S::Combined, "30", G::WindowPositions});
        keys.push_back({hint + ".Top", T::Int, S::Combined, "30", G::WindowPositions});
        keys.push_back({hint + ".Width", T::Int, S::Combined, std::to_string(w.width), G::WindowPositions});
        keys.push_back({hint + ".Height", T::Int, S::Combined, std::to_string(w.height), G::WindowPositions});
    }
    return keys;
}

// Flags and colours count as numbers, since they are stored as integers.
bool IsNumber(SettingType type)
{
    return type != SettingType::Text;
}

// The stored text as this key's type writes it; false when it is not a number of that type.
bool Normalised(SettingType type, std::string_view text, std::string &out)
{
    // A number that does not parse leaves out untouched, so a caller can pass the live value
    // itself and keep it on failure.
    switch (type) {
    case SettingType::Int:
    case SettingType::Flag:
    case SettingType::Colour: {
        // A flag is not reduced to 0 or 1: a stored 2 stays 2, and Flag reads it as on because it
        // is not zero.
        int v = 0;
        if (!TryParseInt(text, v))
            return false;
        out = std::to_string(v);
        return true;
    }
    case SettingType::Float:
    case SettingType::Fixed4: {
        float v = 0;
        if (!TryParseFloat(text, v))
            return false;
        out = type == SettingType::Fixed4 ? FloatToStrWidth(v, 6, 4) : FloatSettingText(v);
        return true;
    }
    // Text passes as it is, even when empty; callers for which empty means absent have to test for
    // that themselves.
    case SettingType::Text: out = std::string(text); return true;
    }
    return false;
}

// A file written inside a batch exists though the disk has not seen it yet.
bool FileExists(const std::string &path)
{
    // The batch is asked first because a look at the disk alone would report such a file as
    // missing.
    if (const SettingsWriteBatch *batch = SettingsWriteBatch::Holding(path); batch && batch->Held(path))
        return true;
    // With an error code the test does not throw; a path that cannot be examined counts as no
    // file.
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

} // namespace

std::string JoinedStops(const std::vector<std::string> &stops)
{
    std::string out;
    for (const auto &stop : stops) {
        if (!out.empty())
            out += ',';
        out += stop;
    }
    return out;
}

// Built on the first call and not changed afterwards, so references to the table and pointers to
// its rows stay valid while the program runs.
const std::vector<SettingKey> &MainSettingKeys()
{
    static const std::vector<SettingKey> keys = BuildKeys();
    return keys;
}

// Compares the whole key, upper and lower case being different, and gives null for a key that is
// not in the table. The pointer leads into the shared table and must not be deleted.
const SettingKey *FindSettingKey(std::string_view key)
{
    for (const auto &k : MainSettingKeys())
        if (k.Key == key)
            return &k;
    return nullptr;
}

const std::vector<std::string> &WindowPositionHints()
{
    static const std::vector<std::string> hints = {"Application", "Annotation",       "DecayFrom",
                                                   "Histogram",   "MultiProfilePlot", "GridSampleForm",
                                                   "PlanMap",     "ToolNavigation"};
    return hints;
}

std::string FloatSettingText(float value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // Starts as the widened value, so there is still a number to write if the text should not
    // parse.
    double shortest = value;
    TryParseDouble(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)), shortest);
    return FloatToStr(shortest);
}

// Uses the fixed form only if it reads back as the same float. With 4 decimals 0.5 can be shown as
// 0.5000, but 0.00001 would read back as 0 and is therefore shown by FloatSettingText instead.
std::string FloatShownWhole(float value, int width, int decimals)
{
    const std::string fixed = FloatToStrWidth(value, width, decimals);
    float shown = 0;
    return TryParseFloat(fixed, shown) && shown == value ? fixed : FloatSettingText(value);
}

// Tells a file that is absent from one that is there but cannot be read, because Save may create
// the first and must not overwrite the second. An empty path counts as missing. The test reads
// errno straight after FinalPathOf returns an empty path, so no other call may come between the
// two.
SettingsFileState LoadSettingsFile(const std::string &path, NameValueList &list, std::string *error)
{
    // Cleared before any return, so a missing file leaves an empty list and not what the caller
    // had in it.
    list.Clear();
    // A name whose links lead round in a loop is there but cannot be read: never taken for a missing
    // file, which a save would make anew.
    if (path.empty() || (!FileExists(path) && (!FinalPathOf(path).empty() || errno != ELOOP)))
        return SettingsFileState::Missing;
    return list.LoadFromFile(path, error) ? SettingsFileState::Loaded : SettingsFileState::Unreadable;
}

MainSettings::MainSettings()
{
    // Each object has its own copy of the defaults, so SetDefault leaves the table and other
    // objects alone.
    for (const auto &k : MainSettingKeys())
        defaults_[k.Key] = k.Default;
    Reset();
}

void MainSettings::Reset()
{
    // Clearing first also drops values set under keys that have no default.
    values_.clear();
    for (const auto &[key, text] : defaults_)
        values_[key] = text;
}

// Replaces the current value as well as the default, so call it before Load; afterwards it would
// overwrite what was loaded.
void MainSettings::SetDefault(const std::string &key, const std::string &text)
{
    defaults_[key] = text;
    values_[key] = text;
}

std::string MainSettings::DefaultText(std::string_view key) const
{
    const auto it = defaults_.find(key);
    return it == defaults_.end() ? std::string() : it->second;
}

std::string MainSettings::Text(std::string_view key) const
{
    // An unknown key gives an empty text and no error, so a misspelt key shows up only as 0 or
    // false in the number readers below.
    const auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

int MainSettings::Int(std::string_view key) const
{
    return StrToIntDefault(Text(key), 0);
}

float MainSettings::Float(std::string_view key) const
{
    return StrToFloatDefault(Text(key), 0.0f);
}

bool MainSettings::Flag(std::string_view key) const
{
    return Int(key) != 0;
}

void MainSettings::SetText(std::string_view key, const std::string &text)
{
    // The text is taken without a check against the key's type, and Save writes it as it stands. A
    // key outside the table can be set and read back, but is not saved, since saving walks the
    // table.
    values_[std::string(key)] = text;
}

void MainSettings::SetInt(std::string_view key, int value)
{
    SetText(key, std::to_string(value));
}

void MainSettings::SetFloat(std::string_view key, float value)
{
    // The type decides the form: 0.25 is kept as 0.2500 under ResBase.Threshold, the one Fixed4
    // key, and in its shortest form under others.
    const SettingKey *k = FindSettingKey(key);
    SetText(key,
            k && k->Type == SettingType::Fixed4 ? FloatToStrWidth(value, 6, 4) : FloatSettingText(value));
}

void MainSettings::SetFlag(std::string_view key, bool on)
{
    SetText(key, on ? "1" : "0");
}

// Sets one value from the stores its row names. The stores differ in which source wins and in what
// stays when nothing usable is found: some go back to the default, others keep the value from
// before the load, which is the default only if nothing has changed it since Reset.
void MainSettings::ReadKey(const SettingKey &key, const NameValueList &file)
{
    std::string &value = values_[key.Key];
    const std::string &fallback = defaults_[key.Key];
    std::string parsed;
    switch (key.Store) {
    // Nothing is read back, so the value stays what the program made it, though Save still writes
    // it.
    case SettingStore::WriteOnly: return;
    case SettingStore::StartupDefault:
        // An absent entry reads as empty, which is no number, and so leads to the default like any
        // other unusable text.
        value = Normalised(key.Type, RegReadString(key.Key, registryKey), parsed) ? parsed : fallback;
        return;
    // The file wins over the registry and the registry over the default. With 5 in the registry, a
    // 7 in the file gives 7, while a text in the file that is no number leaves 5. The test for an
    // empty result matters for Text keys only, as a number is never written as an empty text.
    case SettingStore::Combined: {
        value = Normalised(key.Type, RegReadString(key.Key, registryKey), parsed) && !parsed.empty()
                    ? parsed
                    : fallback;
        if (Normalised(key.Type, file.Value(key.Key), parsed) && !parsed.empty())
            value = parsed;
        return;
    }
    // A key that is absent or unusable in the file leaves the value as it was; neither the
    // registry nor the default is consulted.
    case SettingStore::File: {
        const std::string text = file.Value(key.Key);
        if (!text.empty() && Normalised(key.Type, text, parsed))
            value = parsed;
        return;
    }
    case SettingStore::Registry: {
        const std::string text = RegReadString(key.Key, registryKey);
        // Text is taken from the registry as it is, so an empty entry empties the value.
        if (!IsNumber(key.Type)) {
            value = text;
            return;
        }
        // Empty and unusable entries are treated apart. For RMSErrorThreshold.Max an empty entry
        // keeps the present value because EmptyKeeps is set, while a text that is no number gives
        // 20 from NotANumber.
        if (text.empty()) {
            if (!key.EmptyKeeps)
                value = fallback;
            return;
        }
        if (Normalised(key.Type, text, parsed))
            value = parsed;
        else
            Normalised(key.Type, key.NotANumber.empty() ? fallback : key.NotANumber, value);
        return;
    }
    // The file wins here too, but the texts are not checked, and an empty one in either place
    // counts as absent. With both empty the present value stays.
    case SettingStore::RegistryThenFile: {
        const std::string registry = RegReadString(key.Key, registryKey);
        if (!registry.empty())
            value = registry;
        const std::string inFile = file.Value(key.Key);
        if (!inFile.empty())
            value = inFile;
        return;
    }
    }
}

// Reads only the keys of the given groups and leaves other values alone. The list read from the
// file is returned, so the caller can take further keys from it without opening the file again.
NameValueList MainSettings::Load(const std::string &iniPath, const std::vector<SettingGroup> &groups,
                                 std::string *unreadable)
{
    NameValueList file;
    std::string reason;
    // A missing file is not reported, as its keys then come from the registry, the defaults or the
    // present values. The text at unreadable is written only on failure, so the caller has to pass
    // it in empty to tell the cases apart.
    if (LoadSettingsFile(iniPath, file, &reason) == SettingsFileState::Unreadable && unreadable)
        *unreadable = reason;
    for (const auto &key : MainSettingKeys())
        for (SettingGroup g : groups)
            if (key.Group == g)
                ReadKey(key, file);
    return file;
}

// Writes the registry first and the file second. False means that the file was not written; the
// registry has the new values even then.
bool MainSettings::Save(const std::string &iniPath, const std::function<void(NameValueList &)> &addOthers,
                        std::string *error)
{
    NameValueList list;
    std::string reason;
    // Starts from what the file holds now, so keys that this table does not know survive the
    // rewrite.
    const SettingsFileState state = LoadSettingsFile(iniPath, list, &reason);
    // Runs before the table's keys are set, so for a name that occurs in both the value held here
    // wins.
    if (addOthers)
        addOthers(list);
    std::vector<std::pair<std::string, std::string>> toRegistry;
    for (const auto &key : MainSettingKeys()) {
        // These two sets have their own methods, SaveStartupDefaults and SaveSectionRanges, and
        // are not touched here.
        if (key.Store == SettingStore::StartupDefault || key.Group == SettingGroup::SectionRanges)
            continue;
        const std::string &text = values_[key.Key];
        // The CDI page belongs to the project: its keys go to the file only, whatever store they
        // are read from.
        if (key.Store != SettingStore::File && key.Group != SettingGroup::CDIPage)
            toRegistry.emplace_back(key.Key, text);
        // Keys of the Registry and WriteOnly stores go into the file as well, although ReadKey
        // does not take them from there.
        list.SetValue(key.Key, text);
    }
    // Done before anything about the file can end the method, so the settings are kept even
    // without a project or with a file that cannot be written.
    RegWriteStrings(toRegistry, registryKey);
    // Without a path there is no project file to write, and the registry alone counts as success.
    if (iniPath.empty())
        return true;
    // Rewriting a file that could not be read would throw away every key in it.
    if (state == SettingsFileState::Unreadable) {
        if (error)
            *error = reason + ". The file was left as it is so that nothing in it is lost; rename or "
                              "delete it to have the settings written anew.";
        return false;
    }
    list.Sort();
    if (!list.SaveToFile(iniPath, error))
        return false;
    // A file made anew holds none of the section ranges, so the next save of them must not be skipped.
    if (state == SettingsFileState::Missing)
        rangesWritten_.clear();
    return true;
}

// Writes the startup defaults to the registry only, from the current values and not from the
// defaults held in memory; no project file receives them.
void MainSettings::SaveStartupDefaults() const
{
    std::vector<std::pair<std::string, std::string>> toRegistry;
    for (const auto &key : MainSettingKeys())
        if (key.Store == SettingStore::StartupDefault)
            toRegistry.emplace_back(key.Key, Text(key.Key));
    RegWriteStrings(toRegistry, registryKey);
}

// True only when the ranges were written. False covers both a failure and the ordinary case that
// nothing had changed, so it is no sign of an error by itself, and error is filled in only when
// saving the file fails.
bool MainSettings::SaveSectionRanges(const std::string &iniPath, std::string *error)
{
    std::map<std::string, std::string, std::less<>> ranges;
    for (const auto &key : MainSettingKeys())
        if (key.Group == SettingGroup::SectionRanges)
            ranges[key.Key] = Text(key.Key);
    // Before the first successful save rangesWritten_ is empty and differs from any set of ranges.
    // The look at the file makes sure that one deleted in the meantime gets its ranges again even
    // though no value changed.
    if (ranges == rangesWritten_ && (iniPath.empty() || FileExists(iniPath)))
        return false;
    NameValueList list;
    const SettingsFileState state = LoadSettingsFile(iniPath, list);
    std::vector<std::pair<std::string, std::string>> toRegistry;
    // The registry gets only what changed since the last write, the list gets the full set. If
    // only Res.Max changes, one value goes to the registry and all eleven to the file, so a file
    // made anew is complete.
    for (const auto &[key, text] : ranges) {
        const auto before = rangesWritten_.find(key);
        if (before == rangesWritten_.end() || before->second != text)
            toRegistry.emplace_back(key, text);
        list.SetValue(key, text);
    }
    RegWriteStrings(toRegistry, registryKey);
    // Leaves before rangesWritten_ is updated, so the next call tries again, and the file that
    // could not be read stays as it is.
    if (state == SettingsFileState::Unreadable)
        return false;
    if (!iniPath.empty()) {
        list.Sort();
        if (!list.SaveToFile(iniPath, error))
            return false;
    }
    // Remembered only once the writing has succeeded; set earlier, a failed save would make the
    // next call skip the same ranges.
    rangesWritten_ = std::move(ranges);
    return true;
}

// Opens and reads the file on each call, so it sees what was last saved and not what MainSettings
// holds in memory. The result of loading is not looked at: a missing file simply leaves the list
// empty.
std::string ReadProjectSettingFrom(const std::string &iniPath, const std::string &key)
{
    NameValueList list;
    LoadSettingsFile(iniPath, list);
    return list.Value(key);
}

bool WriteProjectSettingTo(const std::string &iniPath, const std::string &key, const std::string &value,
                           std::string *error)
{
    NameValueList list;
    // Changes an existing file only. A missing one is not created, since it would then hold this
    // single key, and one that cannot be read is not overwritten; both give false without filling
    // in error.
    if (LoadSettingsFile(iniPath, list) != SettingsFileState::Loaded)
        return false;
    // The list holds the whole file by now, so saving it keeps the other keys and replaces or adds
    // just this one.
    list.SetValue(key, value);
    list.Sort();
    return list.SaveToFile(iniPath, error);
}
