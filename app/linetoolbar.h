#pragma once
// The tool bar above the sections: the line list (the central line) and the current surface with its
// description.

#include "ui_linetoolbar.h"

#include <QFrame>

#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QKeyEvent;
class QLabel;
class QWheelEvent;

// A surface label: the surface's name in its colour on a background that sets it off.
void ShowSurfaceLabel(QLabel *label, const std::string &name, uint32_t colour);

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
    // The bar is usable once there are lines.
    void SetLineTotal(int lines);
    // The current surface's name in its colour, and its description, without reporting an edit.
    void ShowSurface(const std::string &name, uint32_t colour, const std::string &description);
    std::string SurfaceDescription() const;
    void SetLogInfo(const std::string &text);
    // Tool buttons for the window's view commands, after the line list's controls.
    void AddTools(const std::vector<QAction *> &tools);
    // A key, or the wheel without its modifiers, handed to the line list to step through the lines
    // while the bar and the list are usable; false when the key was not handed on.
    bool PassKeyToLines(const QKeyEvent &event);
    void PassWheelToLines(const QWheelEvent &event);

Q_SIGNALS:
    // The user chose a line in the list.
    void LineChosen();
    // The user changed the current surface's description.
    void DescriptionEdited();
    // The drill-hole log label was double-clicked, or a button released over it.
    void LogLabelDoubleClicked();
    void LogLabelReleased(Qt::MouseButton button);
    // A button released over the current surface's name.
    void SurfaceNameReleased(Qt::MouseButton button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The down-hole log's read-out keeps the row while the row has room for its whole text, else it
    // takes a second row of its own.
    void PlaceLogInfo();
};
