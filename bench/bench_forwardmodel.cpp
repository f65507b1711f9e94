// "Alter Layer Resistivities Based on Annotation" on one line of an SQLite inversion database:
// 5,000 stations of 30 layers, one layer changed on every station (budget: at most 1.5 times
// sqlite3 applying the same 5,000 UPDATEs in one transaction to a copy of the database).
//
//   bench_forwardmodel make <folder> [stations]   L1010.mdb (SQLite) with its annotation file,
//                                                 L1010.copy.sqlite and alter.sql, the UPDATEs the
//                                                 command makes, for sqlite3 on the copy
//   bench_forwardmodel alter <folder>             the command's work on L1010.mdb: the line read
//                                                 through the write sequence, the changes planned
//                                                 from the annotations and written
//   bench_forwardmodel start <folder>             the program's start alone (it links Qt and the
//                                                 libraries behind the data model), to subtract
//
// Writing the same values again changes the same rows, so every run does the same work.

#include "model/aeminterpdata.h"
#include "model/aeminterpdb.h"
#include "model/annotline.h"
#include "model/forwardmodel.h"
#include "model/linewrite.h"
#include "model/modelsection.h"
#include "model/sqlitestore.h"
#include "model/writablecopy.h"
#include "platform/interaction.h"
#include "tests/model/invdbschema.h"

#include <QCoreApplication>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int Layers = 30;
constexpr int AlteredLayer = 5;

std::string LinePath(const std::string &folder)
{
    return folder + "/L1010.mdb";
}

bool MakeDatabase(const std::string &path, int stations)
{
    std::string error;
    auto store = SqliteStore::Create(path, error);
    if (!store) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    store->BeginWrite();
    for (const SchemaTable &table : InversionSchema())
        store->CreateTable(table.Name, table.Columns, table.Key);
    store->Insert("Location Lookup Table", {{"SurveyLine", std::string("L1010")}});
    std::vector<FloatRecord> layers(Layers);
    for (int s = 0; s < stations; ++s) {
        for (int l = 0; l < Layers; ++l)
            layers[size_t(l)] = {
                float(l * l), float(2 * l + 1), float(10 + (s + l) % 500), 1, 1, 10000, 1, 1};
        store->Insert("Station Inversions", {{"ID", std::int64_t(70000 + s)},
                                             {"Line", std::string("L1010")},
                                             {"InitialModelID", std::int64_t(1)},
                                             {"ControlID", std::int64_t(1)},
                                             {"Station", double(1000 + s)},
                                             {"East", 500000.0 + s * 10.0},
                                             {"North", 7000000.0},
                                             {"HeliZ", 30.0},
                                             {"DTM", 300.0 + s % 50},
                                             {"TotalTime", 1.5},
                                             {"NumLayers", std::int64_t(Layers)},
                                             {"LayerDefs", EncodeRecords(layers)},
                                             {"MaxChannels", std::int64_t(0)},
                                             {"NumChannels", std::int64_t(0)},
                                             {"Channels", Blob{}}});
    }
    IndexStationQuery(*store);
    if (!store->CommitWrite()) {
        std::fprintf(stderr, "%s\n", store->LastError().c_str());
        return false;
    }
    return true;
}

// Two points of one group at the line's ends: layer 5 from 10 to 1000 ohm-metres in log steps.
void WriteAnnotations(const std::string &path, int stations)
{
    AnnotLine annotations("L1010");
    annotations.Add("L1010", 1000, 100, 0, 0, false, 1, 90, AlteredLayer, 1, 0, 0, 10, 1, 1, 0, 0, "");
    annotations.Add("L1010", 1000 + stations - 1, 100, 0, 0, false, 1, 90, AlteredLayer, 1, 0, 0, 1000, 1, 1,
                    0, 0, "");
    annotations.SaveCSV(path + std::string(AnnotationFileSuffix));
}

// The command's work; the rows written, or -1.
std::int64_t Alter(const std::string &path, bool logVary)
{
    AnnotLine annotations;
    std::string problem;
    if (!annotations.ReadFile(path + std::string(AnnotationFileSuffix), nullptr, problem) || !problem.empty())
        return -1;
    const AlterationGroups groups = GroupAlterationPoints(annotations);
    AEMDataSet set(false);
    set.FilePath = path;
    std::vector<std::string> tooFew;
    const LineWriteResult result = WriteThroughLine(set, false, {}, [&](AEMDB &db) {
        const ModelSection &section = *set.Section();
        std::vector<std::int32_t> stations;
        for (const modelStation &s : section.Stations)
            stations.push_back(s.Station);
        return WriteLayerChanges(db, section, PlanLayerChanges(groups, stations, logVary), 1, "Seed", tooFew);
    });
    return result.Changed() ? result.Count.Rows : -1;
}

// The same UPDATEs as text: each station's 30 layers with layer 5 changed, by row ID.
bool WriteStatements(const std::string &path, const std::string &sqlPath)
{
    AnnotLine annotations;
    std::string problem;
    annotations.ReadFile(path + std::string(AnnotationFileSuffix), nullptr, problem);
    const AlterationGroups groups = GroupAlterationPoints(annotations);
    AEMDataSet set(false);
    set.FilePath = path;
    if (!set.Load(set.Section(), false, false, {}))
        return false;
    const ModelSection &section = *set.Section();
    std::vector<std::int32_t> stations;
    for (const modelStation &s : section.Stations)
        stations.push_back(s.Station);
    const LayerChanges changes = PlanLayerChanges(groups, stations, true);
    std::ofstream sql(sqlPath, std::ios::binary);
    sql << "BEGIN;\n";
    static const char digits[] = "0123456789ABCDEF";
    for (const modelStation &s : section.Stations) {
        std::vector<LayDef> layers = s.LayerRecords;
        layers[AlteredLayer - 1].Resistivity = static_cast<float>(changes.at({s.Station, AlteredLayer}));
        std::string hex;
        for (std::uint8_t b : EncodeLayers(layers)) {
            hex += digits[b >> 4];
            hex += digits[b & 15];
        }
        sql << "UPDATE \"Station Inversions\" SET \"NumLayers\" = " << layers.size() << ", \"LayerDefs\" = x'"
            << hex << "' WHERE \"ID\" = " << s.Identifier << ";\n";
    }
    sql << "COMMIT;\n";
    return bool(sql);
}

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const std::string mode = argc > 2 ? argv[1] : "";
    if (mode != "make" && mode != "alter" && mode != "start") {
        std::fprintf(stderr, "usage: bench_forwardmodel make|alter|start <folder> [stations]\n");
        return 2;
    }
    QuietInteraction quiet;
    SetUserInteraction(&quiet);
    const std::string folder = argv[2];
    const std::string path = LinePath(folder);
    if (mode == "make") {
        const int stations = argc > 3 ? std::max(2, std::atoi(argv[3])) : 5000;
        fs::create_directories(folder);
        fs::remove(path);
        if (!MakeDatabase(path, stations))
            return 1;
        WriteAnnotations(path, stations);
        if (!WriteStatements(path, folder + "/alter.sql"))
            return 1;
        fs::copy_file(path, folder + "/L1010.copy.sqlite", fs::copy_options::overwrite_existing);
        return 0;
    }
    if (mode == "start")
        return 0;
    const auto start = std::chrono::steady_clock::now();
    const std::int64_t rows = Alter(path, true);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (rows < 0) {
        std::fprintf(stderr, "nothing was written\n");
        return 1;
    }
    std::printf("Alter Layer Resistivities: %lld rows in %.3f s\n", static_cast<long long>(rows), seconds);
    return 0;
}
