// Mosvane, the grid tool on its own: one window on the grid file, folder or "/last" named by the
// command line (several arguments are joined with blanks, so a path split at its blanks still works).

#include "gridtool/mosvaneform.h"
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
            std::printf("Mosvane %s\n", KORVEL_VERSION);
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mosvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Mosvane"));
    QApplication::setOrganizationName(QStringLiteral("TRV"));
    // Numbers in files always use '.', whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    RegisterProgramFonts();
    QtInteraction interaction;
    SetUserInteraction(&interaction);
    SetMessageProgram("Mosvane");
    const int result = RunProgramBody("Mosvane", ProgramHasDisplay(), [&] {
        // A report after a failure must not be parented to a window that is gone.
        const auto unparent = qScopeGuard([&] { interaction.SetParent(nullptr); });
        TMosvaneForm tool(nullptr);
        interaction.SetParent(&tool);
        tool.show();
        return QApplication::exec();
    });
    SetUserInteraction(nullptr);
    return result;
}
