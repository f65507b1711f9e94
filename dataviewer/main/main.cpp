// Tabrix, the table viewer on its own: one window on the file named by the first argument (or
// "/clipboard", "/last", "/header").

#include "dataviewer/tabrixmainform.h"
#include "korvel_version.h"
#include "platform/fonts.h"
#include "platform/interaction.h"
#include "platform/ui/qtinteraction.h"

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Tabrix %s\n", KORVEL_VERSION);
            return 0;
        }
    }
    int result = 0;
    try {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Tabrix"));
        QApplication::setApplicationDisplayName(QStringLiteral("Tabrix"));
        QApplication::setOrganizationName(QStringLiteral("TRV"));
        // Numbers in files always use '.', whatever the user's locale.
        std::setlocale(LC_NUMERIC, "C");
        RegisterProgramFonts();
        QtInteraction interaction;
        SetUserInteraction(&interaction);
        {
            TCSVMainForm viewer(nullptr);
            interaction.SetParent(&viewer);
            viewer.showMaximized();
            result = QApplication::exec();
            interaction.SetParent(nullptr);
        }
        SetUserInteraction(nullptr);
    } catch (...) {
        // Nothing escapes the program; it ends quietly.
    }
    return result;
}
