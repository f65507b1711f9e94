#pragma once
// The pages' column pickers. A table may have hundreds of thousands of columns: the names are made
// into picker texts once for all the pages, and a picker (a combo box, or a PickerList) shows them as a
// list it shares with the others instead of holding an item object for each name, and does not
// measure every name to size itself.

#include "platform/uitext.h"

#include <QListView>
#include <QStringList>

#include <string>
#include <vector>

class QComboBox;
class QListWidget;
class QStringListModel;

// The names as picker texts. Every page is filled from the same names in turn: they are converted
// once, and each page gets a copy that shares the texts.
QStringList PickerItems(const std::vector<std::string> &names);

// A fill that keeps the picker's choice (by its name) in place of choosing the given column.
inline constexpr int KeepPickerChoice = -2;

// The combo box's entries become the items; a choice made among the old entries stays on the entry of
// that name (FollowColumnName), else none is chosen and the choice waits for its name
// (RestoringPickerChoices). Its width does not follow the longest entry.
void SetPickerItems(QComboBox *box, const QStringList &items);

// While one lives (the window reads its file again), the pickers filled give a choice that waits for its
// name that entry again when it is back: a column missing from one reading (a header half written) is
// chosen again at the next. A choice changed otherwise than by a fill waits no more.
class RestoringPickerChoices {
public:
    RestoringPickerChoices();
    ~RestoringPickerChoices();
    RestoringPickerChoices(const RestoringPickerChoices &) = delete;
    RestoringPickerChoices &operator=(const RestoringPickerChoices &) = delete;
    // One lives: the current file is being read again.
    static bool Active();
};
// The pickers under root forget the choices waiting for their names: the table shown is a new one.
void ForgetWaitingChoices(QObject *root);
// Chooses the entry, unless index is KeepPickerChoice.
void ChoosePickerEntry(QComboBox *box, int index);

// A list of a table's texts (a line column's lines, a TEM table's components) made again from the table
// as it is now: a chosen text stays chosen while the list holds it. One the list lost stays the choice,
// waiting for its text to come back (the box tells so), until the user chooses otherwise or the list is
// started anew (ForgetChosenTexts).
void SetTextListItems(QComboBox *box, const QStringList &texts);
void SetTextListItems(QListWidget *list, const QStringList &texts);
// The texts of a table's list entries (filter items, distinct values), for a text list.
template <class Items> QStringList ItemTexts(const Items &items)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(items.size()));
    for (const auto &item : items)
        texts.push_back(ToUi(item.text));
    return texts;
}
// The chosen texts waiting for the list to hold them again.
QStringList WaitingTexts(const QWidget *list);
// Nothing is chosen and nothing waits, in the lists given and in the text lists under a root (a new table).
void ForgetChosenTexts(QComboBox *box);
void ForgetChosenTexts(QListWidget *list);
void ForgetChosenTexts(QObject *root);

// A list to choose columns from, rows of one height.
class PickerList : public QListView {
    Q_OBJECT
public:
    explicit PickerList(QWidget *parent = nullptr);
    // The rows become the items; the rows chosen stay chosen by their names (FollowColumnName), and
    // those whose names are gone wait for them (RestoringPickerChoices).
    void SetItems(const QStringList &items);
    void ForgetWaitingChoices() { waiting_.clear(); }

Q_SIGNALS:
    // The rows chosen changed.
    void SelectionChanged();

private:
    // A row chosen among the names it was one of.
    struct Waiting {
        QStringList names;
        int row = -1;
    };
    QStringListModel *model_;
    std::vector<Waiting> waiting_;
    bool filling_ = false;
};

// The rows of a list view (a PickerList, or a QListWidget) by number.
int ListCount(const QListView *list);
QString ListText(const QListView *list, int row);
bool ListRowChosen(const QListView *list, int row);
void ChooseListRow(QListView *list, int row, bool on);
// The rows chosen, in ascending order.
std::vector<int> ChosenRows(const QListView *list);
