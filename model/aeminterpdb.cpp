/*
 * Reads stations, models, controls and runs from an inversion database through an InversionStore,
 * and writes changes back to it. Opening prefers a writable copy of the database where one exists,
 * then reads the line names; a store that fails either step is dropped, so store_ being set is the
 * mark of a usable connection. Single writes go through Write, which makes sure the store is
 * writable, opens a write, runs the given body and commits or rolls back. WriteCommand puts an
 * outer write around several of them, so they stand or fall together and report one problem.
 * EnsureWritable may replace store_ by the copy, so no reference to the store may be kept across
 * it.
 */
#include "model/aeminterpdb.h"

#include "core/inlines.h"
#include "model/sqlitestore.h"
#include "model/writablecopy.h"
#include "platform/interaction.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

namespace fs = std::filesystem;

namespace {

const char *const Caption = "Inversion database";
const char *const StationTable = "Station Inversions";
const char *const ModelTable = "Initial Inversion Models";
const char *const ControlTable = "Inversion Control";
const char *const QueueTable = "Process Control Table";
const char *const ReadingsTable = "Readings Data Table";
const char *const LineTable = "Location Lookup Table";

// No model or decay has anywhere near this many layers or channels; a larger count in a damaged
// row would only exhaust memory.
constexpr std::int64_t MaxRecordsPerRow = 4096;

// Values outside the 32-bit range are pinned to its ends instead of wrapping: 3,000,000,000
// becomes 2,147,483,647.
std::int32_t ClampToInt32(std::int64_t value)
{
    return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

StoreCondition Equal(const char *column, StoreValue value)
{
    return {StoreCondition::Kind::Equal, column, std::move(value)};
}

// A value that does not convert to a number counts as 0.
float FloatOf(const StoreValue &value)
{
    return float(AsDouble(value).value_or(0.0));
}

// Counts come from the file and size loops and allocations, so they are held to 0 to 4096: -3
// gives 0 and 5000 gives 4096.
std::int64_t CountOf(const StoreValue &value)
{
    return std::clamp<std::int64_t>(AsInteger(value).value_or(0), 0, MaxRecordsPerRow);
}

ChannelRow ChannelFromRecord(const FloatRecord &r)
{
    return {r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]};
}

// The LayerDefs BLOB of a model: NumLayers records, null records where the model has fewer layers.
Blob ModelLayers(const Model &model)
{
    // NumLayers decides the length, not the layer list: with NumLayers 5 and three layers, three
    // are copied and two stay default records; with NumLayers 2 the third layer is left out. A
    // negative count gives an empty list.
    std::vector<LayDef> layers(std::size_t(std::max(model.NumLayers, 0)));
    std::copy_n(model.Layers.begin(), std::min(layers.size(), model.Layers.size()), layers.begin());
    return EncodeLayers(layers);
}

} // namespace

AEMDB::AEMDB(AnsiString fileName, ProblemReports reports) : FileName(std::move(fileName)), reports_(reports)
{
    std::string extension = fs::path(FileName).extension().string();
    // A file whose content is not recognised still counts as a database when it is named .mdb, so
    // Open runs and reports the reason found by the detection. Other unrecognised files are merely
    // checked for existence.
    IsDatabase = DetectFileStoreKind(FileName) != StoreKind::Unknown || EqualIgnoringCase(extension, ".mdb");
    if (!IsDatabase)
        CheckFileExists();
    else
        Open();
}

// Takes over a store that is already open, so no writable copy is looked for. If its lines cannot
// be read the store is dropped and IsConnected returns false.
AEMDB::AEMDB(AnsiString fileName, std::unique_ptr<InversionStore> store)
    : FileName(std::move(fileName)), IsDatabase(true), store_(std::move(store))
{
    // OpenStore does not run on this path, so the flag is set here; EnsureWritable words its
    // question by it.
    accessSource_ = DetectFileStoreKind(FileName) == StoreKind::Access;
    if (store_ && !ReadSurveyLines())
        store_.reset();
}

AEMDB::~AEMDB() = default;

void AEMDB::CheckFileExists()
{
    // With an error code exists does not throw; a path that cannot be examined gives false and is
    // reported as missing too.
    std::error_code ec;
    if (!fs::exists(FileName, ec))
        ShowError("ERR # 666 - Oh no!!! - TEM File does not exist" + FileName);
}

// Inside a WriteCommand the first problem is kept and shown and later ones are dropped, since they
// usually follow from it: a refused copy would otherwise be reported again by each write in the
// command. The text is stored in lastProblem_ even when reports are not shown.
void AEMDB::Report(const std::string &text)
{
    if (commandDepth_ > 0) {
        if (commandReported_)
            return;
        commandReported_ = true;
    }
    lastProblem_ = text;
    if (reports_ == ProblemReports::Shown)
        ShowError(text, Caption);
}

// Tries the writable copy beside the file first, so that earlier edits are seen, and falls back to
// the file itself when the copy does not open. For an unrecognised file the error text is the one
// set by the detection.
bool AEMDB::OpenStore(std::string &error)
{
    const StoreKind kind = DetectFileStoreKind(FileName, &error);
    accessSource_ = kind == StoreKind::Access;
    if (kind != StoreKind::Unknown) {
        if (const std::string copy = FindWritableCopy(FileName); !copy.empty()) {
            std::string copyError;
            if (auto sqlite = SqliteStore::Open(copy, copyError)) {
                // The warning needs a recorded source to compare with; a copy without that record
                // is used without one. A changed source does not stop the copy from being used,
                // because it may hold edits.
                const auto recorded = ReadCopySource(*sqlite);
                if (recorded && SourceChangedSince(FileName, *recorded))
                    ShowMessage("The database \"" + FileName + "\" has changed since its writable copy \"" +
                                    copy +
                                    "\" was made. The copy is used, with the edits made in it; delete the "
                                    "copy to read "
                                    "the database itself again.",
                                Caption, MessageKind::Warning);
                store_ = std::move(sqlite);
                return true;
            }
            ShowMessage(copyError + " The database \"" + FileName + "\" is read instead.", Caption,
                        MessageKind::Warning);
        }
    }
    if (kind == StoreKind::Unknown)
        return false;
    store_ = OpenInversionStore(FileName, error);
    return store_ != nullptr;
}

// Both failures drop the store, so callers can test IsConnected instead of remembering this
// result.
bool AEMDB::Open()
{
    std::string error;
    if (!OpenStore(error)) {
        store_.reset();
        Report(error);
        return false;
    }
    if (!ReadSurveyLines()) {
        store_.reset();
        return false;
    }
    return true;
}

// Rebuilds SurveyLines from the lookup table and needs an open store. A missing table is how a
// database of another kind is recognised.
bool AEMDB::ReadSurveyLines()
{
    SurveyLines.clear();
    if (!store_->HasTable(LineTable)) {
        Report("\"" + StorePath() + "\" is not an inversion database: it has no table [" + LineTable + "].");
        return false;
    }
    std::vector<std::string> names;
    const bool read =
        store_->Select({LineTable, {"SurveyLine"}, {}, {}}, [&](std::span<const StoreValue> row) {
            // Rows without a line name are skipped; they could not be matched by the station
            // query.
            if (!IsNull(row[0]))
                names.push_back(AsText(row[0]));
            return true;
        });
    if (!read) {
        Report(store_->LastError());
        return false;
    }
    // The Access engine returns DISTINCT rows sorted, comparing text without regard to case.
    auto less = [](const std::string &a, const std::string &b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
    };
    // The query asks for no order, so sorting brings names that differ in case next to each other,
    // where the loop below drops the repeats. The stable sort keeps the spelling read first: "L2",
    // "L10", "l10" become "L10", "L2". The comparison and EqualIgnoringCase have to agree on what
    // is equal.
    std::stable_sort(names.begin(), names.end(), less);
    for (const std::string &name : names)
        if (SurveyLines.empty() || !EqualIgnoringCase(SurveyLines.back(), name))
            SurveyLines.push_back(name);
    return true;
}

bool AEMDB::IsConnected() const
{
    return store_ != nullptr;
}

// Once a copy is in use this is the copy's path, while FileName keeps naming the original file.
std::string AEMDB::StorePath() const
{
    return store_ ? store_->Path() : FileName;
}

bool AEMDB::StoreIsReadOnly() const
{
    // Without a store nothing can be written, so that counts as read-only too.
    return !store_ || store_->ReadOnly();
}

namespace {

// One row of the station query as a station: its layers from the LayerDefs records (each top RL
// is the surface RL less the thicknesses above it; the last layer is the half-space), its
// channels from the Channels records, and the decay values (mean misfit of each third of the used
// channels, and the absolute mean percent difference).
StationRow StationFromRow(std::span<const StoreValue> row, LineRows &line, bool &timesTaken)
{
    // The indexes into row follow the column list of the query in LoadLineRows, for instance 6 for
    // NumLayers and 11 for ID. A column added or moved there must be matched here.
    StationRow station;
    station.Station = TruncSaturated<std::int32_t>(AsDouble(row[0]).value_or(0.0));
    station.East = AsDouble(row[1]).value_or(0.0);
    station.North = AsDouble(row[2]).value_or(0.0);
    station.HeliZ = FloatOf(row[3]);
    station.DTM = FloatOf(row[4]);
    station.TotalTime = FloatOf(row[5]);
    station.RowID = ClampToInt32(AsInteger(row[11]).value_or(0));

    const std::int64_t numLayers = CountOf(row[6]);
    BlobRecordReader layers(AsBytes(row[7]));
    // Depth is summed in double so that rounding does not build up over many layers. With DTM 100
    // and thicknesses 5 and 10, the tops lie at 100, 95 and 85.
    double above = 0;
    station.Layers.reserve(std::size_t(numLayers));
    for (std::int64_t n = 1; n <= numLayers; ++n) {
        layers.Next(); // past the end of a short BLOB the buffer keeps its last values
        LayerRow layer;
        layer.Record = LayDef::FromRecord(layers.Record());
        layer.HasRecord = true;
        layer.TopRL = float(double(station.DTM) - above);
        // The last layer has no base, so its thickness becomes the marker -999.9; the stored
        // figure remains in Record.
        layer.Thickness = n == numLayers ? -999.9f : layer.Record.Thickness;
        layer.Resistivity = layer.Record.Resistivity;
        layer.Number = std::uint16_t(n);
        above += layer.Record.Thickness;
        station.Layers.push_back(layer);
    }
    line.MaxLayers = std::max(line.MaxLayers, int(numLayers));

    const std::int64_t maxChannels = CountOf(row[8]);
    BlobRecordReader channels(AsBytes(row[10]));
    // Whole-number division sets the size of a third: 20 channels give 6, so the thirds are 0-5,
    // 6-11 and 12-17, and channels 18 and 19 count only in the overall mean. Fewer than three
    // channels give 0, which the test of part below keeps from being a divisor.
    const std::int64_t part = maxChannels / 3;
    int counts[3] = {0, 0, 0};
    double sums[3] = {0, 0, 0};
    double total = 0;
    int used = 0;
    station.Channels.reserve(std::size_t(maxChannels));
    for (std::int64_t c = 0; c < maxChannels; ++c) {
        channels.Next();
        const ChannelRow channel = ChannelFromRecord(channels.Record());
        station.Channels.push_back(channel);
        // A station whose TotalTime is 0 adds nothing here, so all four of its decay values become
        // NullValue.
        if (station.TotalTime != 0 && channel.Use != 0) {
            // Channels past three whole parts (a count not divisible by 3) belong to no part.
            if (part > 0 && c / part < 3) {
                counts[c / part] += 1;
                // Each misfit loses its sign and its fraction before it is summed: -2.7 and 3.9
                // add 2 and 3, a mean of 2.5.
                sums[c / part] += TruncSaturated<std::int32_t>(std::fabs(channel.PercentDiff));
            }
            // The sign is kept here, so opposite differences cancel: +10 and -10 give an overall
            // value of 0, though their third shows 10.
            total += channel.PercentDiff;
            used += 1;
        }
    }
    // The order is fixed: the three thirds first, then the overall value. NullValue stands where
    // no channel was used, which also avoids dividing by zero.
    for (int p = 0; p < 3; ++p)
        station.DecayValues.push_back(counts[p] > 0 ? float(sums[p] / counts[p]) : NullValue);
    station.DecayValues.push_back(used > 0 ? float(std::fabs(total / used)) : NullValue);

    if (maxChannels > 0) {
        // The first station that has channels supplies the times for the whole line. Later
        // stations are compared by channel count alone; a different count sets the flag and leaves
        // the times as they are.
        if (!timesTaken) {
            for (const ChannelRow &channel : station.Channels)
                line.ChannelTimes.push_back({channel.Time, channel.Width});
            timesTaken = true;
        } else if (std::size_t(maxChannels) != line.ChannelTimes.size()) {
            line.MixedChannelCounts = true;
        }
    }
    return station;
}

} // namespace

// Reads the stations of one line, for the model, control and sampling interval held in the
// members, which must be set before the call.
bool AEMDB::LoadLineRows(LineRows &line)
{
    if (!IsConnected())
        return false;
    if (SurveyLines.empty())
        return true; // a database without a line: nothing to show, and the name stays "NOLINE"
    // SurveyLines is sorted, so this is the first name in text order, not the first in the table.
    LineName = SurveyLines.front();
    line.LineName = LineName;
    line.HasSystemRL = true;
    // Sampling goes by row ID, not by position along the line: an interval of 5 keeps IDs 5, 10,
    // 15 and so on. An interval below 1 is raised to 1, which keeps all rows. The stations come
    // ordered by Station.
    const StoreQuery query{
        StationTable,
        {"Station", "East", "North", "HeliZ", "DTM", "TotalTime", "NumLayers", "LayerDefs", "MaxChannels",
         "NumChannels", "Channels", "ID"},
        {Equal("Line", LineName),
         Equal("InitialModelID", std::int64_t(ModelID)),
         Equal("ControlID", std::int64_t(ControlID)),
         {StoreCondition::Kind::MultipleOf, "ID", std::int64_t(std::max(SampleInterval, 1))}},
        "Station"};
    bool timesTaken = false;
    const bool read = store_->Select(query, [&](std::span<const StoreValue> row) {
        line.Stations.push_back(StationFromRow(row, line, timesTaken));
        return true;
    });
    if (!read && line.Stations.empty()) {
        Report("The stations of line " + LineName + " could not be read. " + store_->LastError());
        return false;
    }
    // A read that breaks off keeps the stations already added to line but still returns false, so
    // a caller can show them and must not take false to mean that line is empty.
    if (!read) {
        const size_t n = line.Stations.size();
        Report("The read of line " + LineName + " from " + FileName + " was incomplete: it stopped after " +
               std::to_string(n) + (n == 1 ? " station" : " stations") +
               ", which are shown; the stations after them are missing.\n" + store_->LastError());
        return false;
    }
    return true;
}

// Fills the control with the stored inversion controls and models, then derives the runs from the
// pairs that occur in the station table. False means there was no store or no control; an
// incomplete read is reported but returns true.
bool AEMDB::LoadRuns(ModelControl *control)
{
    if (!IsConnected() || !control)
        return false;
    // Cleared first, because the rows below are appended and a second call would otherwise double
    // them.
    control->Clear();
    const bool controls = store_->Select(
        {ControlTable, {"ID", "Name", "ModelID", "Iterations", "Smoothness"}, {}, "ID"},
        [&](std::span<const StoreValue> row) {
            control->Controls.emplace_back(ClampToInt32(AsInteger(row[0]).value_or(0)), AsText(row[1]),
                                           ClampToInt32(AsInteger(row[2]).value_or(0)),
                                           ClampToInt32(AsInteger(row[3]).value_or(0)), FloatOf(row[4]));
            return true;
        });
    // Each query runs only if the one before it succeeded, so LastError below still belongs to the
    // query that failed.
    const bool models =
        controls &&
        store_->Select({ModelTable, {"ID", "Name", "NumLayers", "LayerDefs"}, {}, "ID"},
                       [&](std::span<const StoreValue> row) {
                           Model model(ClampToInt32(AsInteger(row[0]).value_or(0)), AsText(row[1]),
                                       std::int32_t(CountOf(row[2])));
                           // A record the BLOB does not hold stays null.
                           const auto bytes = AsBytes(row[3]);
                           // Each layer gets a reader of its own, starting at its record. One
                           // reader running on past the end would repeat the last record, as it
                           // does for stations, where here the layer has to stay null.
                           for (std::size_t i = 0; i < model.Layers.size(); ++i) {
                               const auto offset = i * BlobRecordBytes;
                               BlobRecordReader one(offset < bytes.size() ? bytes.subspan(offset)
                                                                          : std::span<const std::uint8_t>());
                               one.Next();
                               model.Layers[i] = LayDef::FromRecord(one.Record());
                           }
                           control->Models.push_back(std::move(model));
                           return true;
                       });
    // Many stations share one pair, and the set keeps each once, ordered by control ID and then
    // model ID.
    std::set<std::pair<std::int64_t, std::int64_t>> pairs;
    const bool runs = models && store_->Select({StationTable, {"ControlID", "InitialModelID"}, {}, {}},
                                               [&](std::span<const StoreValue> row) {
                                                   const auto c = AsInteger(row[0]), m = AsInteger(row[1]);
                                                   if (c && m)
                                                       pairs.emplace(*c, *m);
                                                   return true;
                                               });
    if (!runs) {
        // The lists keep what was read; the line itself still shows.
        Report("The inversion runs could not be read completely. " + store_->LastError());
        return true;
    }
    // A pair becomes a run only when both its control and its model were read, since the run needs
    // both names.
    for (const auto &[controlID, modelID] : pairs)
        for (const InvControl &c : control->Controls)
            if (c.ID == controlID)
                for (const Model &m : control->Models)
                    if (m.ID == modelID)
                        control->Runs.emplace_back(c.ID, m.ID, c.Name, m.Name);
    return true;
}

// Returns true at once for a writable store. Otherwise it offers to make a copy, moves the
// connection to it and returns true; on failure the read-only store stays in use and the reason is
// reported.
bool AEMDB::EnsureWritable()
{
    if (!store_)
        return false;
    if (!store_->ReadOnly())
        return true;
    const std::string copyPath = WritableCopyPath(FileName);
    // Nothing is left to try when the question was already settled without success, or when the
    // read-only store is itself the copy.
    if (copyDeclined_ || EqualIgnoringCase(store_->Path(), copyPath)) {
        Report("Nothing was written: the inversion database \"" + StorePath() +
               "\" is read-only here (check the file's and its folder's permissions).");
        return false;
    }
    const std::string name = fs::path(FileName).filename().string();
    const std::string copyName = fs::path(copyPath).filename().string();
    const std::string why = accessSource_
                                ? "is an Access database, which this program reads but never changes"
                                : "cannot be written here";
    // A copyAnswer_ of 0 or more settles the question without asking: 1 makes the copy, other
    // values refuse it. A negative value asks the user.
    const bool make =
        copyAnswer_ >= 0
            ? copyAnswer_ == 1
            : AskYesNo("\"" + name + "\" " + why + ".\n\nMake a writable copy \"" + copyName +
                           "\" beside it? The line is then read from and written to the copy, and \"" + name +
                           "\" stays as it is.",
                       "Make a writable copy", true);
    copyDeclined_ = true; // asked once: a refusal or a failed copy is not asked again
    if (!make) {
        Report("Nothing was written: \"" + name + "\" stays read-only.");
        return false;
    }
    std::string error;
    // The copy is made from the open store, so store_ must stay in place until the new one has
    // been opened and found writable.
    if (!MakeWritableCopy(*store_, FileName, copyPath, error)) {
        Report(error + " Nothing was written.");
        return false;
    }
    auto copy = SqliteStore::Open(copyPath, error);
    if (!copy || copy->ReadOnly()) {
        Report((copy ? "The writable copy \"" + copyPath + "\" cannot be written." : error) +
               " Nothing was written.");
        return false;
    }
    store_ = std::move(copy);
    copyDeclined_ = false;
    return true;
}

// Runs body between BeginWrite and CommitWrite. The body returns the rows it changed, or a
// negative number to have everything undone; it may put its own reason in failure_. Inside a
// WriteCommand this write lies within the command's open one, so the store has to accept nested
// writes.
WriteCount AEMDB::Write(const std::function<std::int64_t(InversionStore &)> &body)
{
    WriteCount result;
    // Within a command the text is left alone, so that its first problem can still be read at the
    // end.
    if (commandDepth_ == 0)
        lastProblem_.clear();
    if (!IsConnected()) {
        result.Status = WriteStatus::Refused;
    } else if (!EnsureWritable()) {
        result.Status = WriteStatus::ReadOnly;
    } else if (!store_->BeginWrite()) {
        result.Status = WriteStatus::Failed;
        Report("Nothing was written. " + store_->LastError());
    } else {
        // Emptied before each body, so that a reason left by an earlier write is not reported for
        // this one.
        failure_.clear();
        const std::int64_t rows = body(*store_);
        if (rows < 0) {
            // The reason is taken before the rollback, which could replace the store's last error.
            const std::string reason = failure_.empty() ? store_->LastError() : failure_;
            store_->RollbackWrite();
            result.Status = WriteStatus::Failed;
            Report("Nothing was written. " + reason);
        } else if (!store_->CommitWrite()) {
            result.Status = WriteStatus::Failed;
            Report("Nothing was written. " + store_->LastError());
        } else {
            result.Status = WriteStatus::Done;
            result.Rows = ClampToInt32(rows);
        }
    }
    lastWrite_ = result;
    return result;
}

// Returns true only when exactly one row was written. An update whose ID matches no row ends as
// Done with 0 rows, and so returns false without a report.
bool AEMDB::SaveInitialModel(const Model *model, bool update)
{
    if (!IsConnected() || !model || model->ID < 0) {
        // Reset so that the result of an earlier write is not mistaken for this call's.
        lastWrite_ = {};
        return false;
    }
    const Blob layers = ModelLayers(*model);
    const WriteCount result = Write([&](InversionStore &store) -> std::int64_t {
        if (update)
            return store.Update(
                ModelTable,
                {{"Name", model->Name}, {"NumLayers", std::int64_t(model->NumLayers)}, {"LayerDefs", layers}},
                {Equal("ID", std::int64_t(model->ID))});
        // The ID is not a key in every database: a second row of one ID would make the model
        // ambiguous.
        bool taken = false;
        // One match is enough, so the callback returns false to stop the read. The check runs
        // inside the write, together with the insert that relies on it.
        if (!store.Select({ModelTable, {"ID"}, {Equal("ID", std::int64_t(model->ID))}, {}},
                          [&](std::span<const StoreValue>) {
                              taken = true;
                              return false;
                          }))
            return -1;
        if (taken) {
            // The store has no error of its own here, so the reason is passed to Write through
            // failure_.
            failure_ = "The initial model ID " + std::to_string(model->ID) + " is stored already in \"" +
                       store.Path() + "\".";
            return -1;
        }
        return store.Insert(ModelTable, {{"ID", std::int64_t(model->ID)},
                                         {"Name", model->Name},
                                         {"NumLayers", std::int64_t(model->NumLayers)},
                                         {"LayerDefs", layers}})
                   ? 1
                   : -1;
    });
    return result.Ran() && result.Rows == 1;
}

// Replaces the layers of one station row; stationID is the row's ID, not its Station number. The
// names and IDs of the model are not stored with it.
WriteCount AEMDB::UpdateStationModel(const Model *model, std::int32_t stationID)
{
    if (!IsConnected() || !model || model->ID < 0) {
        lastWrite_ = {};
        return {};
    }
    const Blob layers = ModelLayers(*model);
    return Write([&](InversionStore &store) {
        return store.Update(StationTable,
                            {{"NumLayers", std::int64_t(model->NumLayers)}, {"LayerDefs", layers}},
                            {Equal("ID", std::int64_t(stationID))});
    });
}

WriteCount AEMDB::SetAllDTM(double value)
{
    // The empty condition list selects all rows, so this changes the stations of all lines, not
    // just the loaded one.
    return Write([&](InversionStore &store) { return store.Update(StationTable, {{"DTM", value}}, {}); });
}

WriteCount AEMDB::SetAllHeliZ(double value)
{
    return Write([&](InversionStore &store) { return store.Update(StationTable, {{"HeliZ", value}}, {}); });
}

WriteCount AEMDB::UpdateTxStationConfig(float height)
{
    return Write([&](InversionStore &store) -> std::int64_t {
        // The rows are collected before the first update, so the table is not changed while it is
        // being read.
        std::vector<std::pair<std::int64_t, Blob>> rows;
        if (!store.Select(
                {StationTable, {"ID", "TxStationConfig"}, {}, "ID"}, [&](std::span<const StoreValue> row) {
                    // A row without an ID could not be addressed by the update, so it is passed
                    // over.
                    if (const auto id = AsInteger(row[0]))
                        rows.emplace_back(*id, Blob(AsBytes(row[1]).begin(), AsBytes(row[1]).end()));
                    return true;
                }))
            return -1;
        std::int64_t total = 0;
        for (const auto &[id, config] : rows) {
            // Only the height (third float) changes; further records of a longer BLOB are kept.
            const std::int64_t changed = store.Update(
                StationTable, {{"TxStationConfig", PatchRecordFloat(config, 2, height)}}, {Equal("ID", id)});
            // One failed row makes Write roll back the heights already changed, so the table never
            // keeps a mix of old and new.
            if (changed < 0)
                return -1;
            total += changed;
        }
        return total;
    });
}

bool AEMDB::SaveInversionControl(const InvControl *control, bool update)
{
    if (!IsConnected() || !control || control->ID < 0) {
        lastWrite_ = {};
        return false;
    }
    const WriteCount result = Write([&](InversionStore &store) -> std::int64_t {
        // An update leaves the NumberTx, NumberRx, NumberTxRxPairs and TxRxPairs columns as
        // stored; an insert gives them fixed starting values.
        if (update)
            return store.Update(ControlTable,
                                {{"Name", control->Name},
                                 {"ModelID", std::int64_t(control->ModelID)},
                                 {"Iterations", std::int64_t(control->Iterations)},
                                 {"Smoothness", double(control->Smoothness)}},
                                {Equal("ID", std::int64_t(control->ID))});
        return store.Insert(ControlTable, {{"ID", std::int64_t(control->ID)},
                                           {"Name", control->Name},
                                           {"ModelID", std::int64_t(control->ModelID)},
                                           {"Iterations", std::int64_t(control->Iterations)},
                                           {"Smoothness", double(control->Smoothness)},
                                           {"NumberTx", std::int64_t(1)},
                                           {"NumberRx", std::int64_t(1)},
                                           {"NumberTxRxPairs", std::int64_t(1)},
                                           {"TxRxPairs", std::string("1,1")}})
                   ? 1
                   : -1;
    });
    return result.Ran() && result.Rows == 1;
}

namespace {

// The order matters: the columns a query selects, followed by any constant values, must line up
// with these names.
const std::vector<std::string> QueueColumns{"Line", "Station", "ControlID", "InitialModelID"};

} // namespace

WriteCount AEMDB::QueueStationsFromReadings(std::int32_t controlID, std::int32_t initialModelID,
                                            std::int32_t interval)
{
    // An interval below 1 is refused here, not raised to 1 as in LoadLineRows. An interval of 10
    // takes readings 10, 20, 30 and so on.
    if (!IsConnected() || controlID < 0 || initialModelID < 0 || interval < 1) {
        lastWrite_ = {};
        return {};
    }
    const StoreValue control = std::int64_t(controlID), model = std::int64_t(initialModelID);
    const StoreQuery readings{ReadingsTable,
                              {"TxLine", "PlotPoint"},
                              {{StoreCondition::Kind::MultipleOf, "ReadingID", std::int64_t(interval)}},
                              "ReadingID"};
    return Write([&](InversionStore &store) {
        // TxLine and PlotPoint fill Line and Station, and the two constants fill ControlID and
        // InitialModelID.
        return store.InsertNew(QueueTable, QueueColumns, readings, {control, model});
    });
}

// Stations with a NumIterations of 0 are queued under the control and model IDs of their own rows,
// so no constants are passed.
WriteCount AEMDB::QueueUninvertedStations()
{
    const StoreQuery uninverted{StationTable,
                                {"Line", "Station", "ControlID", "InitialModelID"},
                                {Equal("NumIterations", std::int64_t(0))},
                                {}};
    return Write(
        [&](InversionStore &store) { return store.InsertNew(QueueTable, QueueColumns, uninverted, {}); });
}

// Opens the outer write. Commands may nest; only the outermost clears the earlier problem and
// allows a new report. The AEMDB must outlive the command, which holds a reference to it.
AEMDB::WriteCommand::WriteCommand(AEMDB &db) : db_(db)
{
    if (++db_.commandDepth_ == 1) {
        db_.commandReported_ = false;
        db_.lastProblem_.clear();
    }
    // Must come before BeginWrite: it may replace the store, and the write has to be opened on the
    // one that stays.
    if (!db_.IsConnected() || !db_.EnsureWritable())
        return;
    open_ = db_.store_->BeginWrite();
    if (!open_)
        db_.Report("Nothing was written. " + db_.store_->LastError());
}

AEMDB::WriteCommand::~WriteCommand()
{
    // Leaving the scope without Commit, by an early return or an exception, undoes the writes made
    // under the command.
    if (open_ && !done_)
        db_.store_->RollbackWrite();
    --db_.commandDepth_;
}

bool AEMDB::WriteCommand::Commit()
{
    if (!open_ || done_)
        return false;
    // Set before the commit is tried, so the destructor does not roll back after it and a second
    // Commit returns false, whether or not this one succeeds.
    done_ = true;
    if (db_.store_->CommitWrite())
        return true;
    db_.Report("Nothing was written. " + db_.store_->LastError());
    return false;
}
