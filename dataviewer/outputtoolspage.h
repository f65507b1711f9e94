#pragma once
// The viewer's "Output Tools" page: the "Save MI Vectors" controls (the two ends' columns, all fields,
// the save button and its progress memo). The window's GIS outputs controller does the saving.

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class OutputToolsPage;
}
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

class OutputToolsPage : public QWidget {
    Q_OBJECT
public:
    explicit OutputToolsPage(QWidget *parent = nullptr);
    ~OutputToolsPage() override;

    // The four end pickers list the table's column names, none chosen.
    void FillPickers(const std::vector<std::string> &names);
    // X2 follows X1; Y2 takes the column after Y1 (none after the last).
    void ComboBoxPX1Change();
    void ComboBoxPY1Change();
    void AddMemoLine(const std::string &line);

    QComboBox *ComboBoxPX1() const;
    QComboBox *ComboBoxPY1() const;
    QComboBox *ComboBoxPX2() const;
    QComboBox *ComboBoxPY2() const;
    QCheckBox *CheckBoxSaveAllFields() const;
    QPushButton *Button7() const;
    QPlainTextEdit *MemoMIOutput() const;

Q_SIGNALS:
    void SaveClicked();

private:
    std::unique_ptr<Ui::OutputToolsPage> ui_;
};
