/*
 * Carries the contents of tagged controls, and the positions of windows, to and from settings
 * files and the registry. A control takes part when it is a direct child of the container and its
 * tag fits its class; its tooltip is the name its value is stored under. TaggedChildren makes this
 * choice for saving and loading alike, so both visit the same controls. The file functions go
 * through a NameValueList, with LoadList and SaveList reporting failures to the user, while the
 * registry functions read and write value by value.
 */
#include "core/ui/formstate.h"

#include "core/myutils_convert.h"
#include "core/myutils_registry.h"
#include "core/namevaluelist.h"
#include "core/ui/labelededit.h"
#include "core/ui/numberedits.h"
#include "core/ui/radiogroup.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

const char *const settingsCaption = "Settings";

// A damaged count in a settings file must not make a memo of millions of empty lines.
constexpr int maxMemoLines = 10000;

// A widget without the property gives an invalid QVariant, which converts to 0, so untagged
// widgets are never picked.
int TagOf(const QWidget *w)
{
    return w->property("tag").toInt();
}

// Qt keeps the pages of a QTabWidget in a QStackedWidget inside it, so the tab widget is two
// parents up. Null gives false.
bool IsTabSheet(QWidget *w)
{
    auto *stack = w ? qobject_cast<QStackedWidget *>(w->parentWidget()) : nullptr;
    auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(w) >= 0;
}

// Guards the static_casts made by tag alone in Ticked, Tick, ControlsToValues and
// ValuesToControls: a tag set on a widget of another class must not get that far. A new tag needs
// its case here, or its controls are passed over.
bool OfKind(const QWidget *w, int tag)
{
    switch (tag) {
    case TagCheckBox: return qobject_cast<const QCheckBox *>(w);
    case TagEdit: return qobject_cast<const QLineEdit *>(w);
    case TagLabeledEdit: return qobject_cast<const LabeledEdit *>(w);
    case TagRadioGroup: return qobject_cast<const RadioGroup *>(w);
    case TagMemo: return qobject_cast<const QPlainTextEdit *>(w);
    default: return false;
    }
}

// A control picked for saving or loading, with its tooltip as the storage name. The widget still
// belongs to its container, so a list of these must not outlive it.
struct Tagged {
    QWidget *widget;
    int tag;
    std::string hint;
};

// The direct children with a tag from 1 to lastTag whose class is that of their tag.
std::vector<Tagged> TaggedChildren(QWidget *container, int lastTag)
{
    std::vector<Tagged> out;
    for (QObject *child : container->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // children() also returns layouts and other objects that aren't widgets; they get tag 0
        // and drop out.
        const int tag = w ? TagOf(w) : 0;
        if (tag >= TagCheckBox && tag <= lastTag && OfKind(w, tag))
            out.push_back({w, tag, HintOf(w)});
    }
    return out;
}

bool Ticked(const Tagged &c)
{
    return static_cast<QCheckBox *>(c.widget)->isChecked();
}

void Tick(const Tagged &c, bool ticked)
{
    static_cast<QCheckBox *>(c.widget)->setChecked(ticked);
}

// Single-digit lines get a leading zero once there are ten or more: for a hint "Notes", 5 lines
// give Notes.1 to Notes.5 and 12 lines give Notes.01 to Notes.12. Reading must therefore pass a
// count on the same side of ten as writing did, or the names won't match.
std::string MemoLineKey(const std::string &hint, int line, int count)
{
    return hint + "." + (line < 10 && count >= 10 ? "0" : "") + std::to_string(line);
}

// Has to name the same classes as ControlText and SetControlText. It tells a control that has no
// text from one whose text is merely empty, which ControlText answers alike. Null gives false.
bool HasText(const QWidget *control)
{
    return qobject_cast<const QLineEdit *>(control) || qobject_cast<const LabeledEdit *>(control) ||
           qobject_cast<const QLabel *>(control) || qobject_cast<const QAbstractButton *>(control);
}

// The text of the controls that show one (edits, labels, buttons).
std::string ControlText(const QWidget *control)
{
    if (auto *e = qobject_cast<const QLineEdit *>(control))
        return FromUi(e->text());
    if (auto *l = qobject_cast<const LabeledEdit *>(control))
        return FromUi(l->text());
    if (auto *label = qobject_cast<const QLabel *>(control))
        return FromUi(label->text());
    if (auto *b = qobject_cast<const QAbstractButton *>(control))
        return FromUi(b->text());
    return {};
}

// Null and widgets of other classes are passed over without a message.
void SetControlText(QWidget *control, const std::string &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(control))
        e->setText(ToUi(text));
    else if (auto *l = qobject_cast<LabeledEdit *>(control))
        l->setText(ToUi(text));
    else if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(ToUi(text));
    else if (auto *b = qobject_cast<QAbstractButton *>(control))
        b->setText(ToUi(text));
}

bool FileExists(const std::string &fileName)
{
    return QFileInfo::exists(ToUi(fileName));
}

// Loads an existing file, telling the user when it can't be read.
bool LoadList(NameValueList &list, const std::string &fileName, const char *consequence)
{
    std::string error;
    if (list.LoadFromFile(fileName, &error))
        return true;
    ShowError(error + ". " + consequence, settingsCaption);
    return false;
}

bool SaveList(const NameValueList &list, const std::string &fileName)
{
    std::string error;
    if (list.SaveToFile(fileName, &error))
        return true;
    ShowError(error + ". The settings were not saved.", settingsCaption);
    return false;
}

const char *const notUsed = "Its settings are not used.";
// Writing without the lines that could not be read would lose them.
const char *const leftUnchanged = "The file was left unchanged.";

} // namespace

std::vector<std::string> MemoLines(const QPlainTextEdit *memo)
{
    std::vector<std::string> out;
    const QString text = memo->toPlainText();
    // split would turn an empty text into one empty line; this way an empty memo has a count of 0.
    // A closing line break does count: "a" and a break give two lines, the second empty.
    if (!text.isEmpty())
        for (const QString &line : text.split(u'\n'))
            out.push_back(FromUi(line));
    return out;
}

AnsiString HintOf(const QWidget *control)
{
    return control ? FromUi(control->toolTip()) : std::string();
}

void ControlsToValues(QWidget *container, NameValueList *list)
{
    // Controls on anything but a page of a tab widget are not collected, and the list stays as it
    // was.
    if (!list || !IsTabSheet(container))
        return;
    for (const Tagged &c : TaggedChildren(container, TagMemo)) {
        switch (c.tag) {
        case TagCheckBox: list->SetValue(c.hint, Ticked(c) ? "1" : "0"); break;
        case TagEdit:
        case TagLabeledEdit: list->SetValue(c.hint, ControlText(c.widget)); break;
        case TagRadioGroup:
            list->SetValue(c.hint, std::to_string(static_cast<RadioGroup *>(c.widget)->itemIndex()));
            break;
        case TagMemo: {
            const std::vector<std::string> lines = MemoLines(static_cast<QPlainTextEdit *>(c.widget));
            const int count = static_cast<int>(lines.size());
            // Loading reads no further than this count, so line entries left in a merged file by
            // an earlier, longer memo are ignored.
            list->SetValue(c.hint + ".Lines", std::to_string(count));
            for (int j = 1; j <= count; ++j)
                list->SetValue(MemoLineKey(c.hint, j, count), lines[static_cast<size_t>(j - 1)]);
            break;
        }
        }
    }
}

// Fills the controls of a tab page from the list and returns one message for each edit whose
// stored number was refused. An empty result also comes back when there is no list or the
// container isn't a tab page.
std::vector<std::string> ValuesToControls(QWidget *container, const NameValueList *list)
{
    std::vector<std::string> refused;
    if (!list || !IsTabSheet(container))
        return refused;
    for (const Tagged &c : TaggedChildren(container, TagMemo)) {
        switch (c.tag) {
        // Only the exact text "1" ticks the box; any other value clears it.
        case TagCheckBox: Tick(c, list->Value(c.hint) == "1"); break;
        case TagEdit:
        case TagLabeledEdit: {
            const std::string stored = list->Value(c.hint);
            SetControlText(c.widget, stored);
            // The text is set before it is checked. The check needs the QLineEdit itself, which
            // for a LabeledEdit is the one inside it.
            const auto *labeled = qobject_cast<const LabeledEdit *>(c.widget);
            const QLineEdit *edit = labeled ? labeled->edit() : qobject_cast<const QLineEdit *>(c.widget);
            if (edit)
                if (std::string line = StoredNumberRefused(edit, c.hint, stored); !line.empty())
                    refused.push_back(std::move(line));
            break;
        }
        case TagRadioGroup:
            // Text that isn't a number selects the first item.
            static_cast<RadioGroup *>(c.widget)->setItemIndex(StrToIntDefault(list->Value(c.hint), 0));
            break;
        case TagMemo: {
            // A count above the limit is cut and the lines up to it are still loaded; as the limit
            // is far above ten, the zero padding of the names stays the same. A negative count,
            // such as -3, runs the loop no times and leaves the memo empty.
            const int count = std::min(StrToIntDefault(list->Value(c.hint + ".Lines"), 0), maxMemoLines);
            QStringList lines;
            for (int j = 1; j <= count; ++j)
                lines << ToUi(list->Value(MemoLineKey(c.hint, j, count)));
            static_cast<QPlainTextEdit *>(c.widget)->setPlainText(lines.join(u'\n'));
            break;
        }
        }
    }
    return refused;
}

// With merge, the file's entries are loaded first, so those of other sheets survive; without it,
// only this sheet's values are written. If an existing file can't be read, the save stops before
// anything is written. False means that nothing was saved.
bool SaveFormControls(QWidget *sheet, const AnsiString &fileName, bool merge)
{
    if (!sheet || fileName.empty())
        return false;
    NameValueList list;
    if (merge && FileExists(fileName) && !LoadList(list, fileName, leftUnchanged))
        return false;
    ControlsToValues(sheet, &list);
    list.Sort();
    return SaveList(list, fileName);
}

// A missing file is passed over silently, an unreadable one is reported by LoadList. Both leave
// the controls untouched and return no messages, so an empty result doesn't show that values were
// loaded.
std::vector<std::string> LoadFormControls(QWidget *sheet, const AnsiString &fileName)
{
    if (!sheet || fileName.empty() || !FileExists(fileName))
        return {};
    NameValueList list;
    if (LoadList(list, fileName, notUsed))
        return ValuesToControls(sheet, &list);
    return {};
}

// Tags stop at TagLabeledEdit, as ControlText can't read a memo. Unlike ControlsToValues, this
// takes any container, not just a tab page.
void SaveControlsToRegistry(QWidget *container, const AnsiString &subKey)
{
    if (!container)
        return;
    for (const Tagged &c : TaggedChildren(container, TagLabeledEdit))
        RegWriteString(c.hint, c.tag == TagCheckBox ? (Ticked(c) ? "True" : "False") : ControlText(c.widget),
                       subKey);
}

void LoadControlsFromRegistry(const AnsiString &subKey, QWidget *container)
{
    if (!container)
        return;
    for (const Tagged &c : TaggedChildren(container, TagLabeledEdit)) {
        const std::string s = RegReadString(c.hint, subKey);
        // An empty value ticks the box, whereas an edit keeps its present text. Case is ignored,
        // so the "True" written by SaveControlsToRegistry matches.
        if (c.tag == TagCheckBox)
            Tick(c, s.empty() || QString::compare(ToUi(s), QStringLiteral("true"), Qt::CaseInsensitive) == 0);
        else if (!s.empty())
            SetControlText(c.widget, s);
    }
}

// geometry() leaves out the window frame and PlaceWindow sets the same rectangle, so saving and
// restoring must both keep to it or the window would shift by the frame each time.
WindowPlace WindowPlaceOf(const QWidget *window)
{
    const QRect r = window->geometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

void PlaceWindow(QWidget *window, const WindowPlace &place)
{
    window->setGeometry(place.Left, place.Top, std::max(place.Width, 1), std::max(place.Height, 1));
}

// The rectangle spans all screens of the desktop, so Left and Top can be negative when a screen
// lies left of or above the primary one. With no screen at all, 1920 by 1080 at the origin is
// assumed. The values are given in the order Left, Width, Height, Top.
DesktopArea DesktopOfScreens(bool available)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {0, 1920, 1080, 0};
    const QRect r = available ? screen->availableVirtualGeometry() : screen->virtualGeometry();
    return {r.x(), r.width(), r.height(), r.y()};
}

void SaveWindowPosition(QWidget *window, const AnsiString &subKey)
{
    if (!window)
        return;
    // The window's tooltip is the prefix of the four names, so windows saved under the same subKey
    // need different tooltips.
    const std::string hint = HintOf(window);
    const WindowPlace p = WindowPlaceOf(window);
    RegWriteString(hint + ".Width", std::to_string(p.Width), subKey);
    RegWriteString(hint + ".Height", std::to_string(p.Height), subKey);
    RegWriteString(hint + ".Top", std::to_string(p.Top), subKey);
    RegWriteString(hint + ".Left", std::to_string(p.Left), subKey);
}

void RestoreWindowPosition(const AnsiString &subKey, QWidget *window)
{
    if (!window)
        return;
    const std::string hint = HintOf(window);
    // A size a window can take, else the current one; it also keeps the edge arithmetic below from
    // overflowing.
    const auto size = [&](const char *suffix, int current) {
        const int v = StrToIntDefault(RegReadString(hint + suffix, subKey), current);
        return v > 0 && v <= QWIDGETSIZE_MAX ? v : current;
    };
    const WindowPlace current = WindowPlaceOf(window);
    const DesktopArea desk = DesktopOfScreens(false);
    // The size is cut to the desktop before the position is worked out, because the edge limits
    // below depend on it.
    const int height = std::min(size(".Height", current.Height), desk.Height);
    const int width = std::min(size(".Width", current.Width), desk.Width);
    int left = StrToIntDefault(RegReadString(hint + ".Left", subKey), current.Left);
    int top = StrToIntDefault(RegReadString(hint + ".Top", subKey), current.Top);
    // On a desktop from 0 to 1920, a window 800 wide stored at 1500 moves to 1120, so that its
    // right edge fits. Hanging over the left edge by up to 10 pixels is allowed: -8 stays, -11
    // becomes 0.
    if (left > desk.Left + desk.Width - width)
        left = desk.Left + desk.Width - width;
    if (left < desk.Left - 10)
        left = desk.Left;
    // Measured from the desktop's top edge, so that screens above the primary one count.
    if (top > desk.Top + desk.Height)
        top = desk.Top + desk.Height - height;
    // Vertically only the top edge counts: on a desktop 1080 high, a window 600 high stored at 900
    // stays there, while one at 1200 moves up to 480. Up to 30 pixels above the desktop are
    // allowed.
    if (top < desk.Top - 30)
        top = desk.Top;
    PlaceWindow(window, {left, top, width, height});
}

// Changes one entry of the file. The rest is loaded first because the list is saved as a whole,
// and a file that can't be read is not overwritten.
bool SaveControlText(QWidget *control, const AnsiString &fileName, const AnsiString &key)
{
    if (!HasText(control))
        return false;
    NameValueList list;
    if (FileExists(fileName)) {
        if (!LoadList(list, fileName, leftUnchanged))
            return false;
        list.Sort();
    }
    list.SetValue(key, ControlText(control));
    return SaveList(list, fileName);
}

void LoadControlText(QWidget *control, const AnsiString &fileName, const AnsiString &key)
{
    if (!control || !FileExists(fileName))
        return;
    NameValueList list;
    // An empty value clears the control here, while LoadControlsFromRegistry would keep the
    // present text.
    if (LoadList(list, fileName, notUsed))
        SetControlText(control, list.Value(key));
}

void ChooseFileForEdit(QWidget *control, const AnsiString &mask)
{
    if (!qobject_cast<QLineEdit *>(control) && !qobject_cast<LabeledEdit *>(control))
        return;
    const std::string text = ControlText(control);
    FileDialogOptions options;
    options.caption = "Open";
    options.filter = "File Type (" + mask + ")";
    if (!text.empty()) {
        // The dialog starts at the file the edit already names. The text is tried as it stands
        // first, since a backslash is a legal character in a Linux file name; only when that finds
        // no file are backslashes taken as separators.
        QFileInfo named(ToUi(text));
        if (!named.isFile())
            named.setFile(ToUi(text).replace(u'\\', u'/')); // a path written on Windows
        if (named.isFile()) {
            options.folder = FromUi(named.absolutePath());
            options.fileName = FromUi(named.fileName());
        }
    }
    // When no file is chosen, the edit keeps its text.
    if (const auto chosen = UserInteraction().OpenFile(options))
        SetControlText(control, *chosen);
}
