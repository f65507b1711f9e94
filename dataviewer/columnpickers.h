#pragma once
// The pages' column pickers. A table may have hundreds of thousands of columns: the names are made
// into picker texts once for all the pages, and a picker (a combo box, or a PickerList) shows them as a
// list it shares with the others instead of holding an item object for each name, and does not
// measure every name to size itself.

#include <QListView>
#include <QStringList>

#include <string>
#include <vector>

class QComboBox;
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
