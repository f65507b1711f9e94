#pragma once
// Everything that calls GDAL lives in a module of its own, libkorvel_gdal.so, loaded at its first use:
// GDAL brings about a hundred shared libraries, and loading them costs a program that never reads a
// MapInfo table or a picture through GDAL most of its start-up. The programs call the functions of
// mitablayer.h and the two below as usual; tables/gdalloader.cpp forwards them to the module.
// This header is the one both sides agree on: a change to it rebuilds both.

#include "tables/mitablayer.h"

#include <QImage>
#include <QSize>

#include <optional>
#include <string>
#include <vector>

// A picture GDAL can read (three bands as red, green and blue, one band through its colour table or as
// grey), by the picture formats alone; null with the reason in error otherwise.
QImage ReadPictureThroughGdal(const std::string &fileName, std::string &error);
// Its size without reading it; invalid when GDAL cannot open it.
QSize PictureSizeThroughGdal(const std::string &fileName);

class ReplacingFileSet;

// What the module takes from the program that loads it.
struct GdalLayerHost {
    std::optional<std::string> (*resolvePathCase)(const std::string &path);
    // A table written is put in place as a set of files (core/replacingfileset.h): opened with the
    // folder its files are written into (null with the reason), then committed or discarded, which ends it.
    ReplacingFileSet *(*openFileSet)(const std::string &main, const std::vector<std::string> &extensions,
                                     std::string &folder, std::string &error);
    bool (*commitFileSet)(ReplacingFileSet *set, std::string &error);
    void (*discardFileSet)(ReplacingFileSet *set);
};

// The module's functions, one entry per function above and in mitablayer.h.
struct GdalLayerCalls {
    void (*registerGdalDrivers)();
    QImage (*readPicture)(const std::string &, std::string &);
    QSize (*pictureSize)(const std::string &);

    MitabDataset *(*open)(const std::string &);
    int (*getFieldCount)(MitabDataset *);
    std::string (*getFieldName)(MitabDataset *, int);
    int (*getFieldType)(MitabDataset *, int);
    int (*getFieldWidth)(MitabDataset *, int);
    int (*getFieldPrecision)(MitabDataset *, int);
    int64_t (*getFeatureCount)(MitabDataset *);
    int64_t (*nextFeatureId)(MitabDataset *, int64_t);
    MitabFeature *(*readFeature)(MitabDataset *, int64_t);
    int (*getType)(MitabFeature *);
    int (*getParts)(MitabFeature *);
    int (*getVertexCount)(MitabFeature *, int);
    double (*getVertexX)(MitabFeature *, int, int);
    double (*getVertexY)(MitabFeature *, int, int);
    void (*getVertices)(MitabFeature *, int, std::vector<double> &, std::vector<double> &);
    void (*getVerticesInto)(MitabFeature *, int, double *, double *, int);
    int (*getPenWidth)(MitabFeature *);
    int (*getPenColor)(MitabFeature *);
    int (*getPenPattern)(MitabFeature *);
    int (*getBrushBgcolor)(MitabFeature *);
    int (*getSymbolColor)(MitabFeature *);
    std::string (*getFieldAsString)(MitabFeature *, int);
    std::string (*getExtendedMifCoordsys)(MitabDataset *);
    bool (*close)(MitabDataset *);
    bool (*closeWith)(MitabDataset *, const std::function<std::string(const std::string &)> &);
    void (*abandon)(MitabDataset *);

    MitabDataset *(*create)(const std::string &, const std::string &, const std::string &, double, double,
                            double, double);
    bool (*addField)(MitabDataset *, const std::string &, int, int, int, int, int);
    MitabFeature *(*createFeature)(MitabDataset *, int);
    void (*setFont)(MitabFeature *, const std::string &);
    void (*setSymbol)(MitabFeature *, int, int, int);
    void (*setPen)(MitabFeature *, int, int, int);
    void (*setField)(MitabFeature *, int, const std::string &);
    void (*setArc)(MitabFeature *, double, double, double, double, double, double);
    void (*setPoints)(MitabFeature *, int, int, const double *, const double *);
    bool (*writeFeature)(MitabDataset *, MitabFeature *);
    void (*destroyFeature)(MitabFeature *);
    std::string (*lastError)();
};

// The module's one exported symbol.
#define KORVEL_GDAL_ENTRY "KorvelGdalLayer"
extern "C" const GdalLayerCalls *KorvelGdalLayer(const GdalLayerHost *host);
