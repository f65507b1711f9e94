#pragma once
// The tool bar above the sections: the line list (the central line) and the two line counters.

#include "ui_linetoolbar.h"

#include <QFrame>

#include <string>
#include <vector>

class LineToolBar : public QFrame, public Ui::LineToolBar {
    Q_OBJECT
public:
    explicit LineToolBar(QWidget *parent = nullptr);

    // A key in the line list lets the next choice through.
    void FilesComboBoxKeyDown();
    // While the list's Tag is 1 a choice is not reported.
    bool ChoiceHeld() const;

    void SetLines(const std::vector<std::string> &names);
    int LineCount() const;
    // The position of the central line in the list, -1 for none.
    int CurrentLine() const;
    void SetCurrentLine(int index);
    std::string CurrentName() const;
    // The position of a line name, -1 when it is not in the list.
    int Find(const std::string &name) const;
    // The list and the counters follow the number of lines.
    void SetLineTotal(int lines);

Q_SIGNALS:
    // The user chose a line in the list.
    void LineChosen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
