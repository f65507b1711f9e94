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
// that name (FollowColumnName), else none is chosen. Its width does not follow the longest entry.
void SetPickerItems(QComboBox *box, const QStringList &items);
// Chooses the entry, unless index is KeepPickerChoice.
void ChoosePickerEntry(QComboBox *box, int index);

// A list to choose columns from, rows of one height.
class PickerList : public QListView {
    Q_OBJECT
public:
    explicit PickerList(QWidget *parent = nullptr);
    // The rows become the items; the rows chosen stay chosen by their names (FollowColumnName).
    void SetItems(const QStringList &items);

Q_SIGNALS:
    // The rows chosen changed.
    void SelectionChanged();

private:
    QStringListModel *model_;
};

// The rows of a list view (a PickerList, or a QListWidget) by number.
int ListCount(const QListView *list);
QString ListText(const QListView *list, int row);
bool ListRowChosen(const QListView *list, int row);
void ChooseListRow(QListView *list, int row, bool on);
// The rows chosen, in ascending order.
std::vector<int> ChosenRows(const QListView *list);
