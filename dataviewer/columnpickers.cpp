/*
 * Refills combo boxes and lists so that the user's choice survives. A fill notes what was chosen,
 * swaps the entries, looks for the choice among the new ones and selects it; a choice not found is
 * put aside as waiting. Combo boxes and text lists keep this state in dynamic properties of the
 * widget, PickerList in its members. A flag that is up during a fill lets the change handlers tell
 * it from a user's choice. Column pickers search with FollowColumnName and take up a waiting
 * choice just while a RestoringPickerChoices lives; text lists search by exact text at each fill.
 */
#include "dataviewer/columnpickers.h"

#include "platform/uitext.h"
#include "tables/viewerrules.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStringListModel>

#include <algorithm>

// The last converted names are kept with their texts, so a call with unchanged names costs one
// comparison of the two lists. A new list replaces the old one whole, and copies handed out
// earlier keep their texts. The statics have no lock, so calls belong on one thread.
QStringList PickerItems(const std::vector<std::string> &names)
{
    static std::vector<std::string> converted;
    static QStringList items;
    if (names != converted) {
        QStringList fresh;
        fresh.reserve(static_cast<qsizetype>(names.size()));
        for (const std::string &name : names)
            fresh.push_back(ToUi(name));
        items = std::move(fresh);
        converted = names;
    }
    return items;
}

namespace {

QStringList ModelItems(const QAbstractItemModel *model)
{
    QStringList items;
    if (const auto *list = qobject_cast<const QStringListModel *>(model))
        return list->stringList();
    if (model)
        for (int row = 0; row < model->rowCount(); ++row)
            items.push_back(model->index(row, 0).data().toString());
    return items;
}

// The names, each whole on hover: a name longer than its column shows shortened, its end kept.
class PickerModel : public QStringListModel {
public:
    using QStringListModel::QStringListModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        return QStringListModel::data(index, role == Qt::ToolTipRole ? Qt::DisplayRole : role);
    }
};

// The RestoringPickerChoices alive.
int restoringChoices = 0;
// A combo box's choice waiting for its name: the entries it was chosen among, and its place there.
const char *const WaitingNames = "waitingChoiceNames";
const char *const WaitingIndex = "waitingChoiceIndex";
const char *const Filling = "fillingPicker";
// The box's choice changes are watched already.
const char *const WaitingHooked = "waitingHooked";

// The box's waiting choice goes when its choice changes otherwise than by a fill.
void DropWaitingOnChange(QComboBox *box)
{
    // Connected once per box: this runs at every fill, and each further connect would add another
    // handler.
    if (box->property(WaitingHooked).toBool())
        return;
    box->setProperty(WaitingHooked, true);
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [box] {
        if (!box->property(Filling).toBool())
            box->setProperty(WaitingNames, QVariant());
    });
}

// A text list's chosen texts that it lost, and the mark of a text list.
const char *const WaitingTextsName = "waitingChosenTexts";
const char *const TextList = "textList";

void SetWaiting(QWidget *list, const QStringList &texts)
{
    // Setting an invalid QVariant removes the property, and WaitingTexts then reads an empty list.
    list->setProperty(WaitingTextsName, texts.isEmpty() ? QVariant() : QVariant(texts));
    if (auto *box = qobject_cast<QComboBox *>(list))
        box->setPlaceholderText(texts.isEmpty() ? QString()
                                                : texts.front() + QStringLiteral(" (not in the file)"));
}

// The list's waiting texts go when the user chooses otherwise.
void HookTextList(QWidget *list)
{
    if (list->property(TextList).toBool())
        return;
    list->setProperty(TextList, true);
    const auto drop = [list] {
        if (!list->property(Filling).toBool())
            SetWaiting(list, {});
    };
    if (auto *box = qobject_cast<QComboBox *>(list))
        QObject::connect(box, &QComboBox::currentIndexChanged, box, drop);
    else if (auto *view = qobject_cast<QListWidget *>(list))
        QObject::connect(view, &QListWidget::itemSelectionChanged, view, drop);
}

} // namespace

void SetTextListItems(QComboBox *box, const QStringList &texts)
{
    HookTextList(box);
    // A current choice wins over a waiting one. With B chosen and the new texts A, C, now is -1
    // and B waits; a next fill with A, B reads B from WaitingTexts and chooses index 1.
    const QStringList chosen = box->currentIndex() >= 0 ? QStringList{box->currentText()} : WaitingTexts(box);
    const int now = chosen.isEmpty() ? -1 : static_cast<int>(texts.indexOf(chosen.front()));
    box->setProperty(Filling, true);
    box->setModel(new QStringListModel(texts, box));
    // Set even for -1, as a box given a new model may take its first entry by itself.
    box->setCurrentIndex(now);
    box->setProperty(Filling, false);
    SetWaiting(box, now < 0 ? chosen : QStringList());
}

void SetTextListItems(QListWidget *list, const QStringList &texts)
{
    HookTextList(list);
    QStringList chosen;
    // Read before clear() deletes the items that hold the texts.
    for (int row : ChosenRows(list))
        chosen.push_back(list->item(row)->text());
    chosen += WaitingTexts(list);
    list->setProperty(Filling, true);
    list->clear();
    list->addItems(texts);
    QStringList waiting;
    for (const QString &text : chosen) {
        const auto row = static_cast<int>(texts.indexOf(text));
        if (row < 0) {
            waiting.push_back(text);
            continue;
        }
        if (list->selectedItems().isEmpty())
            list->setCurrentRow(row, QItemSelectionModel::NoUpdate);
        list->item(row)->setSelected(true);
    }
    list->setProperty(Filling, false);
    SetWaiting(list, waiting);
}

QStringList WaitingTexts(const QWidget *list)
{
    return list->property(WaitingTextsName).toStringList();
}

void ForgetChosenTexts(QComboBox *box)
{
    // With signals blocked the drop handler does not run, so the waiting texts are cleared by
    // hand.
    const QSignalBlocker block(box);
    box->setCurrentIndex(-1);
    SetWaiting(box, {});
}

void ForgetChosenTexts(QListWidget *list)
{
    const QSignalBlocker block(list);
    list->clearSelection();
    SetWaiting(list, {});
}

void ForgetChosenTexts(QObject *root)
{
    // The mark set by HookTextList picks out the text lists; other boxes and lists below root keep
    // their choice.
    for (QComboBox *box : root->findChildren<QComboBox *>())
        if (box->property(TextList).toBool())
            ForgetChosenTexts(box);
    for (QListWidget *list : root->findChildren<QListWidget *>())
        if (list->property(TextList).toBool())
            ForgetChosenTexts(list);
}

RestoringPickerChoices::RestoringPickerChoices()
{
    // Counted rather than flagged, so that with nested scopes the state ends with the last of
    // them.
    ++restoringChoices;
}

RestoringPickerChoices::~RestoringPickerChoices()
{
    --restoringChoices;
}

bool RestoringPickerChoices::Active()
{
    return restoringChoices > 0;
}

void ForgetWaitingChoices(QObject *root)
{
    for (QComboBox *box : root->findChildren<QComboBox *>())
        box->setProperty(WaitingNames, QVariant());
    for (PickerList *list : root->findChildren<PickerList *>())
        list->ForgetWaitingChoices();
}

void SetPickerItems(QComboBox *box, const QStringList &items)
{
    DropWaitingOnChange(box);
    const int chosen = box->currentIndex();
    const QStringList old = chosen >= 0 ? ModelItems(box->model()) : QStringList();
    int now = FollowColumnName(old, items, chosen);
    // The old names are stored along with the place, since FollowColumnName needs both to search
    // later. With nothing chosen and no restoring under way, an earlier waiting choice is left as
    // it is.
    if (chosen >= 0 && now < 0) {
        box->setProperty(WaitingNames, old);
        box->setProperty(WaitingIndex, chosen);
    } else if (chosen < 0 && RestoringPickerChoices::Active() && box->property(WaitingNames).isValid()) {
        now = FollowColumnName(box->property(WaitingNames).toStringList(), items,
                               box->property(WaitingIndex).toInt());
    }
    if (now >= 0)
        box->setProperty(WaitingNames, QVariant());
    box->setProperty(Filling, true);
    // Sized to the longest entry, a box measures every name whenever its size is asked for.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    box->setModel(new QStringListModel(items, box));
    // Signals are not blocked, so other listeners hear of an index that changes; Filling holds
    // back just the handler that drops the waiting choice.
    box->setCurrentIndex(now);
    box->setProperty(Filling, false);
}

void ChoosePickerEntry(QComboBox *box, int index)
{
    if (index != KeepPickerChoice)
        box->setCurrentIndex(index);
}

PickerList::PickerList(QWidget *parent) : QListView(parent), model_(new PickerModel(this))
{
    setTextElideMode(Qt::ElideLeft);
    // Comes before the connects, since setModel gives the view a new selection model.
    setModel(model_);
    // Rows of one height are laid out without measuring every name.
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Connected ahead of the signal below, so waiting_ is already cleared when listeners of
    // SelectionChanged run.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!filling_)
            waiting_.clear();
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &PickerList::SelectionChanged);
}

void PickerList::SetItems(const QStringList &items)
{
    const std::vector<int> chosen = ChosenRows(this);
    const QStringList old = chosen.empty() ? QStringList() : model_->stringList();
    const bool same = old == items;
    // The flag stays up to the end of the method, past the select call, and is restored on an
    // exception too.
    const QScopedValueRollback fill(filling_, true);
    model_->setStringList(items);
    // setStringList has reset the model and with it the selection. The rows are gathered first and
    // selected in one call, so listeners get one change rather than one for each row.
    QItemSelection selection;
    const auto choose = [&](int row) { selection.select(model_->index(row, 0), model_->index(row, 0)); };
    for (int row : chosen) {
        const int now = same ? row : FollowColumnName(old, items, row);
        if (now >= 0)
            choose(now);
        else
            waiting_.push_back({old, row});
    }
    if (RestoringPickerChoices::Active())
        std::erase_if(waiting_, [&](const Waiting &w) {
            // The predicate also chooses the row it finds, so an entry leaves waiting_ just when
            // its row is chosen again.
            const int now = FollowColumnName(w.names, items, w.row);
            if (now >= 0)
                choose(now);
            return now >= 0;
        });
    if (!selection.isEmpty())
        selectionModel()->select(selection, QItemSelectionModel::Select);
}

int ListCount(const QListView *list)
{
    return list->model() ? list->model()->rowCount() : 0;
}

QString ListText(const QListView *list, int row)
{
    return list->model() ? list->model()->index(row, 0).data().toString() : QString();
}

bool ListRowChosen(const QListView *list, int row)
{
    return list->selectionModel() && list->selectionModel()->isRowSelected(row);
}

void ChooseListRow(QListView *list, int row, bool on)
{
    if (!list->model() || !list->selectionModel() || row < 0 || row >= list->model()->rowCount())
        return;
    list->selectionModel()->select(list->model()->index(row, 0),
                                   on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

std::vector<int> ChosenRows(const QListView *list)
{
    std::vector<int> rows;
    if (!list->selectionModel())
        return rows;
    for (const QModelIndex &index : list->selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    // The selection promises no order, and unique drops only neighbouring repeats, so sorting
    // comes first: 5, 2, 5 becomes 2, 5.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}
