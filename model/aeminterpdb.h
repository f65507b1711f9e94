#pragma once
// AEMDB: the reader and writer of one flight line's inversion database. The database is an Access
// file (read-only, through libmdb) or an SQLite file (read and write); an Access file that has a
// writable copy beside it is read and written through the copy. Reading fills plain rows
// (LineRows, ModelControl); every writer is a typed command with bound values that runs in one
// transaction and says whether it ran.

#include "core/constants.h"
#include "model/inversionrecords.h"
#include "model/inversionstore.h"
#include "model/linerows.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDI;
class ModelSection;

enum class WriteStatus {
    Done,     // the command ran; Rows says how many rows it changed
    Refused,  // nothing to do by the command's own rules (no database, an ID below 0, ...)
    ReadOnly, // the database cannot be written here; nothing was written
    Failed    // the database reported an error; everything the command changed was rolled back
};

struct WriteCount {
    WriteStatus Status = WriteStatus::Refused;
    std::int32_t Rows = 0;
    bool Ran() const { return Status == WriteStatus::Done; }
};

// Where the database's problems go: shown to the user at once, or kept for the caller, which
// reports them together (commands over many lines).
enum class ProblemReports { Shown, Kept };

class AEMDB {
public:
    explicit AEMDB(AnsiString fileName, ProblemReports reports = ProblemReports::Shown);
    // On a store the caller has opened already (for fileName).
    AEMDB(AnsiString fileName, std::unique_ptr<InversionStore> store);
    ~AEMDB();
    AEMDB(const AEMDB &) = delete;
    AEMDB &operator=(const AEMDB &) = delete;

    // Opens the database and reads its line names; called by the constructor.
    bool Open();
    bool IsConnected() const;
    // The constructor's check that a section file exists (with the message when it does not).
    void CheckFileExists();
    void SetControlID(std::int32_t id) { ControlID = id; }
    void SetModelID(std::int32_t id) { ModelID = id; }
    AnsiString GetLineName() const { return LineName; }
    // Stations whose row ID is a multiple of the interval are read; at least 1.
    void SetSampleInterval(std::int32_t interval) { SampleInterval = interval < 1 ? 1 : interval; }
    // False leaves the decays of the ".tem" file beside the line unread.
    void SetReadDecays(bool read) { WithDecays = read; }

    // Reads the stations of the chosen control and initial model, in station order, with their
    // layers, channels and decay values. False when nothing could be read or the read failed part
    // way (the message says why; the rows read before the failure stay in line).
    bool LoadLineRows(LineRows &line);
    // Fills the section from the line's file: an inversion database (with the decays of a ".tem" file
    // beside it), or a section file by its extension, read with the options given. Returns the load
    // result (for a database read that failed part-way: whether any station was read); the line name
    // is taken from what was read.
    bool LoadLine(ModelSection *section, const CDI &options);
    // Refills the controls, initial models and runs. False when the database is not connected.
    bool LoadRuns(ModelControl *control);

    // Writers. Each checks that the database is connected and writable (offering the writable
    // copy for an Access file), runs in one transaction and reports a failure to the user.
    // An insert over an ID that is stored already fails, saying so.
    bool SaveInitialModel(const Model *model, bool update);
    WriteCount UpdateStationModel(const Model *model, std::int32_t stationID);
    // The constant DTM and HeliZ of every station.
    WriteCount SetAllDTM(double value);
    WriteCount SetAllHeliZ(double value);
    WriteCount UpdateTxStationConfig(float height);
    bool SaveInversionControl(const InvControl *control, bool update);
    // Queued rows already in the queue are not queued again.
    WriteCount QueueStationsFromReadings(std::int32_t controlID, std::int32_t initialModelID,
                                         std::int32_t interval);
    WriteCount QueueUninvertedStations();
    WriteStatus LastWriteStatus() const { return lastWrite_.Status; }
    // What the last writer did, whichever kind of answer it gives.
    WriteCount LastWrite() const { return lastWrite_; }
    // The last problem met, shown or kept.
    const std::string &LastProblem() const { return lastProblem_; }
    // Answers beforehand the question whether to make the writable copy (a command over many lines
    // asks once for all of them).
    void AnswerCopyQuestion(bool make) { copyAnswer_ = make ? 1 : 0; }

    // Groups several writers into one transaction (a command that updates every station): all of
    // them are kept or none. Problems are reported once for the whole group.
    class WriteCommand {
    public:
        explicit WriteCommand(AEMDB &db);
        ~WriteCommand(); // rolls back unless committed
        bool Commit();

    private:
        AEMDB &db_;
        bool open_ = false;
        bool done_ = false;
    };

    // The file the data is read from and written to: the writable copy when there is one.
    std::string StorePath() const;
    bool StoreIsReadOnly() const;

    AnsiString FileName;
    AnsiString LineName = "NOLINE";
    std::int32_t ControlID = 1;
    std::int32_t ModelID = 1;
    std::int32_t SampleInterval = 1;
    bool WithDecays = true;
    bool IsDatabase = false;
    std::vector<std::string> SurveyLines;

private:
    WriteCount Write(const std::function<std::int64_t(InversionStore &)> &body);
    bool EnsureWritable();
    void Report(const std::string &text);
    bool OpenStore(std::string &error);
    bool ReadSurveyLines();

    std::unique_ptr<InversionStore> store_;
    bool accessSource_ = false; // FileName is an Access file, which is only ever read
    bool copyDeclined_ = false;
    int copyAnswer_ = -1; // -1: ask
    ProblemReports reports_ = ProblemReports::Shown;
    std::string lastProblem_;
    std::string failure_; // a writer's own reason for failing, in place of the store's
    int commandDepth_ = 0;
    bool commandReported_ = false;
    WriteCount lastWrite_;
};
