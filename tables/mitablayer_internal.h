#pragma once
// What the reading and the writing half of the MapInfo table layer share; nothing outside them uses it.

#include "tables/mitablayer.h"
#include "tables/mitablayer_style.h"

#include <cpl_error.h>
#include <gdal.h>
#include <ogr_api.h>

#include <string>
#include <vector>

class ReplacingFileSet;

struct MitabDataset {
    GDALDatasetH gdal = nullptr;
    OGRLayerH layer = nullptr;
    OGRFeatureH pending = nullptr;
    bool writing = false;
    bool failed = false;
    std::string error;
    std::string target;                // the table asked for
    ReplacingFileSet *files = nullptr; // where a table written goes before it takes the target's place
    std::string temporaryBase;         // its files there, without their extension
    std::vector<int> fieldCodes;
};

struct MitabFeature {
    MitabDataset *dataset = nullptr;
    OGRFeatureH ogr = nullptr;
    int featureClass = MitabClass::None;
    // Read features.
    MitabStyle style;
    std::vector<OGRGeometryH> parts;
    // Written features.
    std::vector<std::vector<double>> xs, ys;
    std::string font;
    bool symbolSet = false, penSet = false, arcSet = false;
    int symbol = 35, symbolSize = 12, symbolColour = 0;
    int penWidth = 1, penPattern = 2, penColour = 0;
    double arc[6] = {};
};

// GDAL's messages go to the caller rather than to standard error; the last one is kept.
class QuietErrors {
public:
    QuietErrors()
    {
        CPLPushErrorHandler(CPLQuietErrorHandler);
        CPLErrorReset();
    }
    ~QuietErrors() { CPLPopErrorHandler(); }
    QuietErrors(const QuietErrors &) = delete;
    QuietErrors &operator=(const QuietErrors &) = delete;
    bool Failed() const { return CPLGetLastErrorType() >= CE_Failure; }
    static std::string Message()
    {
        const char *text = CPLGetLastErrorMsg();
        return text && *text ? std::string(text) : std::string("GDAL gave no reason");
    }
};

void RegisterDrivers();
// The reason of the last failure on this thread.
std::string &MitabErrorText();
// The table being written gets the hidden folder its files are written into; false with the reason.
bool StartFileSet(MitabDataset &dataset);
// Throws away what is left of the table being written.
void EndFileSet(MitabDataset &dataset);
// The program's sets of files put in place whole (core/replacingfileset.h), through the module's host.
ReplacingFileSet *OpenFileSet(const std::string &main, const std::vector<std::string> &extensions,
                              std::string &folder, std::string &error);
bool CommitFileSet(ReplacingFileSet *set, std::string &error); // ends the set
void DiscardFileSet(ReplacingFileSet *set);                    // ends the set, when there is one
// Gives a table being written the field every native table needs, when it has none yet.
void EnsureField(MitabDataset *dataset);
