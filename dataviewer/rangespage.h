#pragma once
// The viewer's "Ranges" page: every row of the table put into a class of one column's values, shown in
// a result grid that can be copied or opened in a new viewer (tables/viewerranges.h does the work).

#include "tables/stringgrid.h"
#include "tables/ui/stringgridview.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class RangesPage;
}

class ViewerDocument;
class QComboBox;
class QLineEdit;
class QPushButton;

class RangesPage : public QWidget {
    Q_OBJECT
public:
    // The page reads the document's table and data grid.
    RangesPage(ViewerDocument *document, QWidget *parent = nullptr);
    ~RangesPage() override;

    // The column picker gets the table's column names.
    void FillPickers(const std::vector<std::string> &names);
    // Another table was loaded: the figures drawn from the last one go, so that nothing shown or
    // clicked reads its rows; true when there were any.
    bool ClearFigures();

    // "Get Min Max": the field's minimum and maximum into the edits.
    void Button17Click();
    // "Generate Range Fields Values": the checks, then the result grid. True when the grid was made.
    bool Button18Click();
    // "Copy Results to Clipboard": the result grid's trimmed cells joined by the separator.
    void Button19Click(const std::string &separator);
    // The result grid sorted by its last column ("RangeIDX") as numbers, ready for a new viewer.
    void SortByRangeIndex();

    StringGrid Grid;
    StringGridView *StringGridRanges() const { return view_; }
    QComboBox *ComboBoxRangeField() const;
    QLineEdit *LERangeMin() const;
    QLineEdit *LERangeMax() const;
    QLineEdit *LERangeInc() const;
    QPushButton *Button19() const;
    QPushButton *Button20() const;

private:
    std::unique_ptr<Ui::RangesPage> ui_;
    ViewerDocument *document_;
    StringGridView *view_;
};
