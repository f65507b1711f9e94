#pragma once
// The guard around a program's main: a failure that escapes the program's windows is reported and
// ends the program with a failure code, never with the code of a clean exit.

#include <functional>
#include <string>

constexpr int ProgramFailedExitCode = 1;

// True when the program's windows reach a screen (not the offscreen or minimal platform of batch runs
// and tests), so that a message box can be seen and answered.
bool ProgramHasDisplay();

// Runs body and returns its result. An exception that leaves it is written to standard error and,
// when showToUser is set, shown through the interaction in use, both naming the program and the
// reason; the result is then ProgramFailedExitCode.
int RunProgramBody(const std::string &program, bool showToUser, const std::function<int()> &body);
