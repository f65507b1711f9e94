/*
 * Answers a version request on the console or runs the whole windowed program. The user
 * interaction lives on main's stack but is registered globally, so it is registered before the
 * program body and withdrawn before main returns.
 */
#include "app/aeminterp.h"
#include "app/appforms.h"
#include "korvel_version.h"
#include "platform/fonts.h"
#include "platform/programrun.h"
#include "platform/ui/qtinteraction.h"
#include "platform/uitext.h"

#include <QApplication>
#include <QScopeGuard>

#include <clocale>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    // Handled before QApplication is built, so the version can be printed without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Korvel DB %s\n", KORVEL_VERSION);
            return 0;
        }
    }
    // Must come before the setlocale call below: on Unix, Qt adopts the user's locale here.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvel DB"));
    QApplication::setApplicationDisplayName(QStringLiteral("Korvel DB"));
    QApplication::setOrganizationName(QStringLiteral("TRV"));
    // Numbers in files always use '.', whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    RegisterProgramFonts();
    QtInteraction interaction;
    SetUserInteraction(&interaction);
    const int result = RunProgramBody("Korvel DB", ProgramHasDisplay(), [&] {
        // Clears the parent even if an exception leaves the body early.
        const auto unparent = qScopeGuard([&] { interaction.SetParent(nullptr); });
        std::vector<std::string> arguments;
        const QStringList args = QCoreApplication::arguments();
        for (int i = 1; i < args.size(); ++i)
            arguments.push_back(FromUi(args[i]));

        CreateApplicationForms(arguments);
        interaction.SetParent(MainForm);
        MainForm->show(); // runs the start-up
        // A restart chosen during start-up has already closed the window.
        int code = 0;
        if (!MainForm->Closing)
            code = QApplication::exec();
        // Dropped before the forms go, so no destroyed window stays as parent.
        interaction.SetParent(nullptr);
        DestroyApplicationForms();
        return code;
    });
    SetUserInteraction(nullptr);
    return result;
}
