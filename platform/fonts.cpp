/*
 * Adds the Tahoma files in Wine's font folder to Qt's font database, on the first call only;
 * without that folder it adds nothing.
 */
#include "platform/fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QStringList>

void RegisterProgramFonts()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QDir wineFonts(QStringLiteral("/usr/share/wine/fonts"));
    const QStringList files =
        wineFonts.entryList({QStringLiteral("tahoma*.ttf"), QStringLiteral("Tahoma*.ttf")}, QDir::Files);
    for (const QString &file : files)
        QFontDatabase::addApplicationFont(wineFonts.filePath(file));
}
