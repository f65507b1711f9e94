#pragma once
// The main program's window, for a test of the table viewer or the grid tool opened in the main
// program's process: named as the main program's and shown. When it goes, messages that name no caption
// carry the main program's name again, whichever window was in front last.

#include "platform/interaction.h"
#include "platform/ui/programwindow.h"

#include <QMainWindow>

class MainProgramHost {
public:
    MainProgramHost()
    {
        NameProgramWindow(&window_, "Korvel DB");
        window_.show();
    }
    QMainWindow *Window() { return &window_; }

private:
    // Declared first, so that it runs once the window is gone.
    struct RestoreProgram {
        ~RestoreProgram() { SetMessageProgram("Korvel DB"); }
    } restore_;
    QMainWindow window_;
};
