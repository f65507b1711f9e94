#include "korvel_version.h"

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Korvel DB %s\n", KORVEL_VERSION);
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvel DB"));
    QApplication::setOrganizationName(QStringLiteral("TRV"));
    // Numbers in files always use '.', whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    std::printf("Korvel DB %s: the main window is not built yet.\n", KORVEL_VERSION);
    return 0;
}
