#include "app/drawnreport.h"

#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

void ReportSectionsDrawn(int count)
{
    const char *file = std::getenv("KORVEL_DRAWN_FILE");
    if (file == nullptr || *file == '\0')
        return;
    // The repaint is queued; a zero timer runs after the queued events, when the pixels are out.
    QTimer::singleShot(0, [path = std::string(file), count] {
        if (std::FILE *out = std::fopen(path.c_str(), "a")) {
            std::fprintf(out, "drawn %d\n", count);
            std::fclose(out);
        }
    });
}
