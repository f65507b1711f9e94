// A line's annotation file, read without a section and with one (by the first byte), drawn, saved
// and read back: what was saved must read back to the same annotations that have a station, and
// the project's groups built from the line must equal those built from its file.
#include "fuzz/fuzzsupport.h"
#include "fuzz/sectionchecks.h"
#include "model/annotline.h"
#include "model/globalobject.h"
#include "model/modelsection.h"

#include <QImage>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    ResetDisplaySettings();
    const std::string path = fuzz::Write(
        "L1.cdi-annotation.csv", std::string_view(reinterpret_cast<const char *>(data + 1), size - 1));
    AnnotLine line("L1");
    ModelSection *section = (data[0] & 1) != 0 ? &fuzz::ShortLine() : nullptr;
    line.LoadCSV(path, section ? &section : nullptr);
    line.AvoidOverlap = (data[0] & 2) != 0;
    line.ForwardModelLabels = (data[0] & 4) != 0;
    QImage image(64, 48, QImage::Format_RGB32);
    line.Draw(image, fuzz::ShortLine());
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
