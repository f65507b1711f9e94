#pragma once
// The table viewer's "Compositing" tab: consecutive samples of a downhole table with the same text in a
// chosen column (and the same hole) become intervals with their from and to depths, shown in a grid of
// the page's own that can be saved. The logic is tables/compositing.h; the data grid is the input.

#include "tables/stringgrid.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class CompositingPage;
}
class QCheckBox;
class QComboBox;
class QMenu;
class StringGridView;

class CompositingPage : public QWidget {
    Q_OBJECT
public:
    CompositingPage(const StringGrid *dataGrid, QWidget *parent = nullptr);
    ~CompositingPage() override;

    // The column lists take the loaded table's column names (kept selections where they still fit).
    void SetColumnNames(const std::vector<std::string> &names);
    void ButtonGoCompositingClick();
    // "Save To File" of the result grid's pop-up menu; true when written.
    bool SaveToFile1Click();

    QComboBox *ComboBoxHoleID() const;
    QComboBox *ComboBoxDepth() const;
    QComboBox *ComboBoxCompositing() const;
    QCheckBox *CheckBoxCaseSensitive() const;
    QCheckBox *CheckBoxComposotingFromTo() const;
    StringGridView *StringGridDepthFromTo() const { return view_; }
    QMenu *PopupMenu() const { return popup_; }

    StringGrid Result;
    // The data grid row of the first data line, and the folder a saved result goes to by default.
    std::function<int()> FirstDataRow;
    std::function<std::string()> TableFolder;
    // The loaded table's column names, read when the page is shown.
    std::function<std::vector<std::string>()> ColumnNames;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::CompositingPage> ui_;
    const StringGrid *data_;
    StringGridView *view_ = nullptr;
    QMenu *popup_ = nullptr;
    std::vector<std::string> names_;
};
