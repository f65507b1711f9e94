#pragma once
// Lets a script that drives the program on a virtual display know when the sections are on the
// screen, instead of guessing with a fixed wait.

// When the environment variable KORVEL_DRAWN_FILE names a file, appends "drawn <count>" to it once
// the window has painted the redraw that just finished; otherwise does nothing.
void ReportSectionsDrawn(int count);
