#pragma once
// The viewer's "Update" page: one column of the data grid set, added to or multiplied where one or two
// conditions hold (tables/viewerupdate.h does the work). Only the grid changes.

#include "tables/viewerupdate.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class UpdatePage;
}

class ViewerDocument;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class UpdatePage : public QWidget {
    Q_OBJECT
public:
    UpdatePage(ViewerDocument *document, QWidget *parent = nullptr);
    ~UpdatePage() override;

    // The column pickers get the table's column names.
    void FillPickers(const std::vector<std::string> &names);
    // The request the controls describe; firstDataRow is 0-based.
    UpdateRequest Request(int firstDataRow) const;
    // "Apply Update": answers what changed, or nothing when the controls are incomplete.
    std::optional<UpdateOutcome> Button11Click(int firstDataRow);

    QComboBox *ComboBoxUPDField() const;
    QComboBox *ComboBoxUPDWhere1() const;
    QComboBox *ComboBoxUPDOperator1() const;
    QComboBox *ComboBoxUPDWhere2() const;
    QComboBox *ComboBoxUPDOperator2() const;
    QLineEdit *EditUPDValue() const;
    QLineEdit *EditUPDVal1() const;
    QLineEdit *EditUPDVal2() const;
    QPushButton *Button11() const;
    // Operation 0 "Set to", 1 "Add to", 2 "Multiply by".
    void SetOperation(int item);
    void SetEither(bool either);

Q_SIGNALS:
    // Some cells of the data grid changed.
    void GridUpdated();

private:
    std::unique_ptr<Ui::UpdatePage> ui_;
    ViewerDocument *document_;
};
