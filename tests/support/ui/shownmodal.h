#pragma once
// A modal dialog looked at while it shows, for tests of what the dialogs of the programs look like.

#include <functional>

class QDialog;

// Runs `open`, which shows a modal dialog, runs `check` on that dialog once it shows, then closes it.
// Whatever still shows after a minute is closed, so that a test fails instead of hanging (a busy machine
// may take seconds to show a dialog). Whether a dialog showed.
bool WhileModalShown(const std::function<void()> &open, const std::function<void(QDialog &)> &check);
// Runs `open`, which shows modal dialogs one after another, running `check` on each as it shows and then
// closing it. How many showed.
int EachModalShown(const std::function<void()> &open, const std::function<void(QDialog &)> &check);
