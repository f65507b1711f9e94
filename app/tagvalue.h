#pragma once
// A menu item that keeps a whole number in its "Tag" and shows it in its caption: "<tool tip> (n)".

#include <string>

class QAction;

// Asks for the item's number (title, prompt); a new whole number from bottom to top replaces the Tag
// and shows in the caption, a text that is no number stands for fallback. The message that refuses a
// number out of the range names the item by its tool tip, and unit. True when the number changed.
bool AskTagValue(QAction *item, const std::string &title, const std::string &prompt, int bottom, int top,
                 int fallback, const std::string &unit = "");
