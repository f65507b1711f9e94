#pragma once
// The grid tool's text view over its grid panels: the details report of the selected grids (and the
// positions marked from the main window), and three pages of raw records of the open grid file.

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class GridDetailsPage;
}
class QPlainTextEdit;

class GridDetailsPage : public QWidget {
    Q_OBJECT
public:
    explicit GridDetailsPage(QWidget *parent = nullptr);
    ~GridDetailsPage() override;

    // 0 the details memo, 1 to 3 the record memos.
    QPlainTextEdit *Memo(int which) const;
    void SetLines(int which, const std::vector<std::string> &lines);
    void AddLine(int which, const std::string &line);
    std::string Text(int which) const;
    // The memos' type size, kept within 8 to 35 points.
    void StepFontSize(int step);
    int FontSize() const;

    // A double click on a memo.
    std::function<void(int which)> OnDoubleClick;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::GridDetailsPage> ui_;
};
