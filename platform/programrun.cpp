/*
 * Runs a program's body behind a catch-all that turns an escaped exception into a report and a
 * failure exit code, and tells from Qt's platform name whether windows can be seen.
 */
#include "platform/programrun.h"

#include "platform/interaction.h"

#include <QGuiApplication>

#include <cstdio>
#include <exception>

bool ProgramHasDisplay()
{
    if (!QGuiApplication::instance())
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal");
}

int RunProgramBody(const std::string &program, bool showToUser, const std::function<int()> &body)
{
    std::string reason;
    try {
        return body();
    } catch (const std::exception &e) {
        reason = e.what();
    } catch (...) {
        reason = "an error of unknown kind";
    }
    if (reason.empty())
        reason = "an error without a description";
    const std::string text = program + " stopped because of an unexpected error: " + reason;
    // Standard error comes first and is flushed, so the report is out even if the message box
    // fails or is never closed.
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    if (showToUser) {
        // The report must not turn into a second failure that hides the first.
        try {
            ShowError(text, program);
        } catch (...) {
        }
    }
    return ProgramFailedExitCode;
}
