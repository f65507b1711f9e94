#pragma once
// Lets a window check on a virtual display read where the window manager shows a notice that closes by
// itself, with no race against the notice's time: when the environment variable KORVEL_STOP_AT_NOTICES
// is set, the program stops itself (SIGSTOP) once the notice is shown and placed, and goes on when the
// check continues it (SIGCONT). Otherwise nothing changes. Only the program knows when it has placed a
// question (it moves it just after Qt has shown it), so a stop from outside could catch it before then.

class QWidget;

// Called before the notice is shown.
void StopOnceShownForWindowChecks(QWidget &notice);
