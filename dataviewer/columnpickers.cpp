#include "dataviewer/columnpickers.h"

#include "platform/uitext.h"
#include "tables/viewerrules.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QStringListModel>

#include <algorithm>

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
    if (box->property(WaitingHooked).toBool())
        return;
    box->setProperty(WaitingHooked, true);
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [box] {
        if (!box->property(Filling).toBool())
            box->setProperty(WaitingNames, QVariant());
    });
}

} // namespace

RestoringPickerChoices::RestoringPickerChoices()
{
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
    setModel(model_);
    // Rows of one height are laid out without measuring every name.
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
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
    const QScopedValueRollback fill(filling_, true);
    model_->setStringList(items);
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
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}
