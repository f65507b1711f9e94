// An interpretation surface file, read without a section and with one (recomputing positions or not,
// by the first byte), saved and read back: what was saved must read back to the same live nodes.
#include "fuzz/fuzzsupport.h"
#include "fuzz/sectionchecks.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/modelsection.h"

#include <QImage>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    ResetDisplaySettings();
    const std::string path = fuzz::Write(
        "L1.cdi-interp1.csv", std::string_view(reinterpret_cast<const char *>(data + 1), size - 1));
    InterpLine plain;
    plain.FileName = path;
    plain.LoadCSV(path, nullptr, false);
    plain.Save(); // never over a file that did not read

    InterpLine surface;
    surface.LineName = "L1";
    const bool read = surface.LoadCSV(path, &fuzz::ShortLine(), (data[0] & 1) != 0);
    if (read != (surface.Loaded == 1))
        std::abort();
    QImage image(64, 48, QImage::Format_RGB32);
    surface.Draw(image, fuzz::ShortLine(), (data[0] & 2) != 0, (data[0] & 4) != 0);
    const std::string copy = fuzz::Folder() + "copy.csv";
    if (surface.SaveCSV(copy, false)) {
        InterpLine back;
        if (!back.LoadCSV(copy, nullptr, false) || back.CountNodes() != surface.CountNodes())
            std::abort();
    }
    return 0;
}
