// Tabrix, the table viewer on its own: one window on the file named by the first argument (or
// "/clipboard", "/last", "/header").

#include "dataviewer/tabrixmainform.h"
#include "korvel_version.h"
#include "platform/fonts.h"
#include "platform/interaction.h"
#include "platform/programrun.h"
#include "platform/ui/qtinteraction.h"

#include <QApplication>
#include <QScopeGuard>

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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tabrix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tabrix"));
    QApplication::setOrganizationName(QStringLiteral("TRV"));
    // Numbers in files always use '.', whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    RegisterProgramFonts();
    QtInteraction interaction;
    SetUserInteraction(&interaction);
    SetMessageProgram("Tabrix");
    const int result = RunProgramBody("Tabrix", ProgramHasDisplay(), [&] {
        // A report after a failure must not be parented to a window that is gone.
        const auto unparent = qScopeGuard([&] { interaction.SetParent(nullptr); });
        TCSVMainForm viewer(nullptr);
        interaction.SetParent(&viewer);
        viewer.showMaximized();
        return QApplication::exec();
    });
    SetUserInteraction(nullptr);
    return result;
}
