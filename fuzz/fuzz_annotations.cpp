// A line's annotation file, read without a section and with one (by the first byte), drawn, saved
// and read back: what was saved must read back to the same annotations that have a station, and
// the project's groups built from the line must equal those built from its file.
#include "fuzz/fuzzsupport.h"
#include "model/annotline.h"
#include "model/globalobject.h"
#include "model/modelsection.h"

#include <QImage>

#include <cstdlib>

namespace {

// A short straight line over two layers, stations 100 to 300 every 10.
ModelSection &Line()
{
    static ModelSection *const section = [] {
        auto *s = new ModelSection;
        s->LineName = "L1";
        for (int32_t station = 100; station <= 300; station += 10) {
            s->AddStation(station, static_cast<float>(station) * 2, 5000.0f - station, 180, 0);
            s->AddLayer(180.0f, 40.0f, 10.0f, uint16_t{1});
            s->AddLayer(140.0f, -999.9f, 1000.0f, uint16_t{2});
        }
        s->ComputeExtents();
        s->ImageWidth = 64;
        s->ImageHeight = 48;
        return s;
    }();
    return *section;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    ResetDisplaySettings();
    const std::string path = fuzz::Write(
        "L1.cdi-annotation.csv", std::string_view(reinterpret_cast<const char *>(data + 1), size - 1));
    AnnotLine line("L1");
    ModelSection *section = (data[0] & 1) != 0 ? &Line() : nullptr;
    line.LoadCSV(path, section ? &section : nullptr);
    line.AvoidOverlap = (data[0] & 2) != 0;
    line.ForwardModelLabels = (data[0] & 4) != 0;
    QImage image(64, 48, QImage::Format_RGB32);
    line.Draw(image, Line());
    line.Modified = true;
    const std::string copy = fuzz::Folder() + "copy.csv";
    if (line.SaveCSV(copy)) {
        int withStation = 0;
        for (const auto &[station, a] : line.annotations)
            withStation += !a->Deleted && station != -99999;
        AnnotLine back("L1");
        if (!back.LoadCSV(copy, nullptr) || back.Count(false) != withStation)
            std::abort();
        AnnotMap fromFile, fromMemory;
        fromFile.CollectFile(0, copy, "L1");
        fromMemory.SetLineFrom(0, line, "L1");
        if (fromFile.MemberCount() != fromMemory.MemberCount() ||
            fromFile.GroupList() != fromMemory.GroupList())
            std::abort();
    }
    return 0;
}
