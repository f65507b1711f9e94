/*
 * Shows a ProjectionChoice in a dialog and passes the user's actions back to it. Each handler
 * first changes the choice and then calls ShowList, ShowSelection or ShowHistory to refill the
 * widgets from it, so the widgets hold no selection state of their own that matters. OK, cancel
 * and a double click in the history all end in done(), which closes the choice before the dialog
 * finishes. ChooseCoordSys wraps the whole run for callers that need just the clause.
 */
#include "tables/ui/projectionchooser.h"

#include "platform/interaction.h"
#include "platform/ui/qtinteraction.h"
#include "platform/uitext.h"
#include "ui_projectionchooser.h"

#include <QKeyEvent>
#include <QSignalBlocker>

TProjectionChooser::TProjectionChooser(QWidget *owner)
    : TProjectionChooser(owner, UserInteraction(), ProjectionChoice::Sources{})
{
}

TProjectionChooser::TProjectionChooser(QWidget *owner, Interaction &interaction,
                                       ProjectionChoice::Sources sources)
    : QDialog(owner), ui_(std::make_unique<Ui::TProjectionChooser>())
{
    ui_->setupUi(this);
    ListBoxHistory = ui_->ListBoxHistory;
    ComboBoxCat = ui_->ComboBoxCat;
    ComboBoxCatMembers = ui_->ComboBoxCatMembers;
    ButtonOK = ui_->ButtonOK;
    ButtonCancel = ui_->ButtonCancel;
    ButtonAdvanced = ui_->ButtonAdvanced;
    LabelProjDetails = ui_->LabelProjDetails;
    ButtonSelectProjFile = ui_->ButtonSelectProjFile;
    LabelProjectionFile = ui_->LabelProjectionFile;
    EditSearch = ui_->EditSearch;
    ButtonSearch = ui_->ButtonSearch;
    Label4 = ui_->Label4;
    PanelAdvanced = ui_->PanelAdvanced;

    setFixedWidth(460);
    PanelAdvanced->setVisible(false);
    setFixedHeight(CollapsedHeight);

    // The choice must exist before the Show methods below, which read everything from it.
    choice_ = std::make_unique<ProjectionChoice>(interaction, std::move(sources));
    ShowList();
    // Marks the newest row without selecting it in the choice; that takes a click. With an empty
    // history, -1 leaves no row current.
    ShowHistory(choice_->History().empty() ? -1 : 0);
    ShowSelection();

    // activated comes only from the user, not from setCurrentIndex, so refilling the boxes cannot
    // call these handlers back.
    connect(ComboBoxCat, &QComboBox::activated, this, [this] { ComboBoxCatChange(); });
    connect(ComboBoxCatMembers, &QComboBox::activated, this, [this] { ComboBoxCatMembersChange(); });
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonAdvanced, &QPushButton::clicked, this, [this] { ButtonAdvancedClick(); });
    connect(ButtonSelectProjFile, &QPushButton::clicked, this, [this] { ButtonSelectProjFileClick(); });
    connect(ButtonSearch, &QPushButton::clicked, this, [this] { ButtonSearchClick(); });
    connect(EditSearch, &QLineEdit::returnPressed, this, [this] { ButtonSearchClick(); });
    connect(ListBoxHistory, &QListWidget::itemClicked, this, [this] { ListBoxHistoryClick(); });
    connect(ListBoxHistory, &QListWidget::itemDoubleClicked, this, [this] { ListBoxHistoryDblClick(); });
}

// Defined here, where the generated Ui class is complete; in the header the unique_ptr could not
// delete it.
TProjectionChooser::~TProjectionChooser() = default;

void TProjectionChooser::ShowList()
{
    const QSignalBlocker block(ComboBoxCat);
    ComboBoxCat->clear();
    for (const auto &category : choice_->Categories())
        ComboBoxCat->addItem(ToUi(category.Name));
    LabelProjectionFile->setText(ToUi(choice_->ListFile()));
    LabelProjectionFile->setToolTip(LabelProjectionFile->text());
}

// The member box depends on the category, so it is refilled on every selection, and its index is
// set only once the names are in.
void TProjectionChooser::ShowSelection()
{
    const QSignalBlocker blockCat(ComboBoxCat), blockMembers(ComboBoxCatMembers);
    ComboBoxCat->setCurrentIndex(choice_->CategoryIndex());
    ComboBoxCatMembers->clear();
    for (const std::string &name : choice_->MemberNames())
        ComboBoxCatMembers->addItem(ToUi(name));
    ComboBoxCatMembers->setCurrentIndex(choice_->MemberIndex());
    LabelProjDetails->setText(ToUi(choice_->CoordSys));
}

void TProjectionChooser::ShowHistory(int selected)
{
    const QSignalBlocker block(ListBoxHistory);
    ListBoxHistory->clear();
    for (const std::string &name : choice_->History())
        ListBoxHistory->addItem(ToUi(name));
    ListBoxHistory->setCurrentRow(selected);
}

// Refreshes the boxes whatever the outcome and hands back the clause from the choice;
// ButtonSearchClick treats an empty one as not found.
std::string TProjectionChooser::SelectCoordSys(const std::string &text)
{
    const std::string clause = choice_->SelectCoordSys(text);
    ShowSelection();
    return clause;
}

void TProjectionChooser::ComboBoxCatChange()
{
    choice_->SelectCategory(ComboBoxCat->currentIndex());
    ShowSelection();
}

void TProjectionChooser::ComboBoxCatMembersChange()
{
    choice_->SelectMember(ComboBoxCatMembers->currentIndex());
    ShowSelection();
}

void TProjectionChooser::ButtonOKClick()
{
    // Must come before accept(), which runs done() and so closes the choice.
    choice_->ConfirmOk();
    accept();
}

void TProjectionChooser::ButtonSelectProjFileClick()
{
    choice_->UseProjectionFile(choice_->ChooseProjectionFile());
    // A new list replaces the categories, and clearing the box loses its current index, so
    // ShowSelection has to follow ShowList.
    ShowList();
    ShowSelection();
}

void TProjectionChooser::ButtonAdvancedClick()
{
    expanded_ = !expanded_;
    PanelAdvanced->setVisible(expanded_);
    // The height is fixed, so showing the panel alone would not make room for it.
    setFixedHeight(expanded_ ? ExpandedHeight : CollapsedHeight);
    ButtonAdvanced->setText(expanded_ ? QStringLiteral("<<") : QStringLiteral(">>"));
}

void TProjectionChooser::ButtonSearchClick()
{
    if (EditSearch->text().isEmpty())
        return;
    // On a miss only the details label changes; the boxes stay as they were, and the next
    // ShowSelection overwrites the message.
    if (choice_->SelectCoordSys(FromUi(EditSearch->text())).empty())
        LabelProjDetails->setText(QStringLiteral("Not found: ") + EditSearch->text());
    else
        ShowSelection();
}

void TProjectionChooser::ListBoxHistoryClick()
{
    choice_->SelectHistory(ListBoxHistory->currentRow());
    ShowSelection();
}

void TProjectionChooser::ListBoxHistoryDblClick()
{
    // The first click of the pair has already selected the entry through itemClicked.
    if (ListBoxHistory->currentRow() >= 0)
        accept();
}

// True means the key is used up, even when there was no entry to remove; keyPressEvent passes the
// rest on to QDialog, which handles Escape and Enter.
bool TProjectionChooser::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (key != Qt::Key_Delete || !(modifiers & Qt::ShiftModifier))
        return false;
    const int row = ListBoxHistory->currentRow();
    if (ListBoxHistory->count() > 0 && row >= 0) {
        choice_->RemoveHistory(row);
        // The widget still holds the removed entry here, so count() - 2 is the last row of the new
        // list. Removing row 2 of 3 selects row 1, removing row 0 of 3 keeps row 0, and removing
        // the only entry gives -1, no selection.
        ShowHistory(std::min(row, ListBoxHistory->count() - 2));
    }
    return true;
}

void TProjectionChooser::keyPressEvent(QKeyEvent *event)
{
    if (!FormKeyDown(event->key(), event->modifiers()))
        QDialog::keyPressEvent(event);
}

void TProjectionChooser::FormClose()
{
    choice_->Close();
}

// accept(), reject() and closing the window all pass through here, so the history is stored after
// a cancel too.
void TProjectionChooser::done(int result)
{
    FormClose();
    QDialog::done(result);
}

std::optional<std::string> ChooseCoordSys(QWidget *owner)
{
    TProjectionChooser chooser(owner);
    if (RunDialog(chooser) != QDialog::Accepted)
        return std::nullopt;
    // Copied into the result before the chooser, which owns the string, is destroyed.
    return chooser.CoordSys();
}
