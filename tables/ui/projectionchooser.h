#pragma once
// "Choose Projection/Datum": the user picks the MapInfo coordinate system of a table or image being
// written, from a projection list with a history of recent choices. The state and its rules live in
// ProjectionChoice; this dialog shows them.

#include "tables/projectionchoice.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>

namespace Ui {
class TProjectionChooser;
}
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TProjectionChooser : public QDialog {
    Q_OBJECT
public:
    // Reads the list and the history at once; may ask for the list file through the interaction.
    explicit TProjectionChooser(QWidget *owner = nullptr);
    TProjectionChooser(QWidget *owner, Interaction &interaction, ProjectionChoice::Sources sources);
    ~TProjectionChooser() override;

    // The chosen clause; the default clause until something is chosen.
    const std::string &CoordSys() const { return choice_->CoordSys; }
    const std::string &ProjectionName() const { return choice_->ProjectionName; }
    std::string SelectCoordSys(const std::string &text);
    ProjectionChoice &Choice() { return *choice_; }

    void ComboBoxCatChange();
    void ComboBoxCatMembersChange();
    void ButtonOKClick();
    void ButtonSelectProjFileClick();
    void ButtonAdvancedClick();
    void ButtonSearchClick();
    void ListBoxHistoryClick();
    void ListBoxHistoryDblClick();
    // Shift+Del on the history removes the selected entry.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Every close: the history is stored.
    void FormClose();

    static constexpr int CollapsedHeight = 257;
    static constexpr int ExpandedHeight = 356;

    QListWidget *ListBoxHistory;
    QComboBox *ComboBoxCat;
    QComboBox *ComboBoxCatMembers;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;
    QPushButton *ButtonAdvanced;
    QLabel *LabelProjDetails;
    QPushButton *ButtonSelectProjFile;
    QLabel *LabelProjectionFile;
    QLineEdit *EditSearch;
    QPushButton *ButtonSearch;
    QLabel *Label4;
    QWidget *PanelAdvanced;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    void ShowList();
    void ShowSelection();
    void ShowHistory(int selected);

    std::unique_ptr<Ui::TProjectionChooser> ui_;
    std::unique_ptr<ProjectionChoice> choice_;
    bool filling_ = false;
    bool expanded_ = false;
};

// Shows the chooser modally: the clause chosen with OK, nothing when cancelled.
std::optional<std::string> ChooseCoordSys(QWidget *owner);
