#pragma once
// Option controls saved and restored without code per option. A control takes part when its "tag"
// property names its kind (1 check box, 2 edit box, 3 labelled edit, 4 radio group, 5 memo); its hint
// text (the tool tip) is the setting's key. Only the direct children of the page are visited, in the
// order they were created: controls inside a group box or panel on the page are left alone, and a
// control whose class is not that of its tag is skipped.
//
// Name=value text: a check box "1"/"0", an edit its text, a radio group its item index, a memo its
// line count under key + ".Lines" and each line under key + "." + line number (two digits when there
// are ten lines or more). The registry: only check boxes ("True"/"False") and edits.

#include "core/constants.h"
#include "core/windowplace.h"

#include <string>
#include <vector>

class NameValueList;
class QPlainTextEdit;
class QWidget;

enum ControlTag { TagCheckBox = 1, TagEdit = 2, TagLabeledEdit = 3, TagRadioGroup = 4, TagMemo = 5 };

// The control's hint text (tool tip), the key of its setting.
AnsiString HintOf(const QWidget *control);

// A memo's lines; none for an empty memo.
std::vector<std::string> MemoLines(const QPlainTextEdit *memo);

// Both do nothing unless the container is a page of a tab widget and a list is given. Reading gives
// the lines of the numbers refused: those out of the range their edit takes (StoredNumberRefused).
void ControlsToValues(QWidget *container, NameValueList *list);
std::vector<std::string> ValuesToControls(QWidget *container, const NameValueList *list);

// A page's values, sorted, into a file (merged into the file's other lines when merge is set).
// False when nothing was written; a failure is reported to the user.
bool SaveFormControls(QWidget *sheet, const AnsiString &fileName, bool merge);
// A page set from a file, when the file exists; a file that can't be read is reported. The lines of
// the numbers refused come back, as ValuesToControls gives them.
std::vector<std::string> LoadFormControls(QWidget *sheet, const AnsiString &fileName);

void SaveControlsToRegistry(QWidget *container, const AnsiString &subKey);
// A missing check-box value ticks the box; a missing edit value keeps the edit's text.
void LoadControlsFromRegistry(const AnsiString &subKey, QWidget *container);

// A window's place is that of its client area, frame left out: a window manager's frame is not known
// before the window is first shown, so a place that included it would move the window at every
// restart.
WindowPlace WindowPlaceOf(const QWidget *window);
void PlaceWindow(QWidget *window, const WindowPlace &place);
// The desktop of all screens, or the part of it that panels and task bars leave free.
DesktopArea DesktopOfScreens(bool available);

// The window's width, height, top and left under its hint text + ".Width", ".Height", ".Top", ".Left".
void SaveWindowPosition(QWidget *window, const AnsiString &subKey);
// Read back and pulled onto the desktop of all screens.
void RestoreWindowPosition(const AnsiString &subKey, QWidget *window);

// One control's text under a key of a name=value file.
bool SaveControlText(QWidget *control, const AnsiString &fileName, const AnsiString &key);
// When the file exists: the key's value (the empty text when absent) becomes the control's text.
void LoadControlText(QWidget *control, const AnsiString &fileName, const AnsiString &key);

// An open dialog for an edit box or labelled edit, starting at the file the edit names when that file
// exists; the chosen file becomes the edit's text.
void ChooseFileForEdit(QWidget *control, const AnsiString &mask);
