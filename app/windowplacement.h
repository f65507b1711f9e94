#pragma once
// Keeps the program's windows on the screen: each window opens inside the screen's available area,
// its frame included, and at its first showing below the main window's menus and tool bar, so that
// it covers neither. Questions (dialogs) open over the windows they belong to instead
// (PlaceQuestionsOverTheirWindows).

#include <QObject>

class QWidget;

class WindowPlacement : public QObject {
    Q_OBJECT
public:
    // Watches every window of the application; owned by the main window. keepClear: the bottom of
    // this control (the main window's tool bar) is the top of a window's first place.
    WindowPlacement(QWidget *mainWindow, QWidget *keepClear);
    // The window opens centred on the main window at its first showing instead (still below the tool
    // bar and on the screen), and stays where the user puts it after that.
    static void OpenOverMainWindow(QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *mainWindow_;
    QWidget *keepClear_;
};
