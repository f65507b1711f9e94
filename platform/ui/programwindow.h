#pragma once
// The main program, the table viewer and the grid tool share one process when the main program opens
// the other two. Messages that name no caption carry the name of the program whose window the user
// brought to the front last (MessageProgram).

#include <string>

class QWidget;

// The window (and the windows it owns) belongs to the program: when it becomes the active window, the
// program's name becomes MessageProgram. Dialogs and message boxes do not change it: they belong to the
// program that opened them.
void NameProgramWindow(QWidget *window, const std::string &program);
