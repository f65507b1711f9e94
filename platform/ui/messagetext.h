#pragma once
// The text of a message, question or prompt, shown whole in its dialog whatever the length of its names
// and lines: in a label of its own that wraps at blanks, after a path's separators and, where one word
// alone is wider than the label, inside it; the label as high as its text needs at the width it has; the
// dialog within the screen and wide enough for its caption; the text scrolled only where it is taller
// than the screen allows.

#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QString>

class QEvent;
class QLabel;
class QScrollArea;
class QWidget;

// The width a window needs for the window system to show its caption whole in the title bar, followed
// by the program's name, beside the window's icon and buttons.
int CaptionWidth(const QString &caption);

class MessageText {
public:
    // The text beside `beside` (an icon, or none), in a row made for the dialog: the dialog puts Row()
    // into its layout, which is a box layout from top to bottom.
    MessageText(QWidget &dialog, const QString &text, QWidget *beside = nullptr);
    MessageText(const MessageText &) = delete;
    MessageText &operator=(const MessageText &) = delete;

    QWidget &Row() const { return *row_; }
    QLabel &Label() const { return *label_; }
    QScrollArea &Area() const { return *area_; }

    // Sizes the text's room and fixes the dialog's size for the screen the dialog shows on and its other
    // rows (above and below the text's, laid out from top to bottom by the dialog's layout): the text as
    // wide as its longest line up to the width a message takes before it wraps, wider for the dialog's
    // caption and its other rows, and as wide as the screen allows where that spares scrolling. Sets
    // nothing that is so already, so that it may run at every relayout.
    void Fit();
    // Fits the text again after the dialog handled an event that may change its room: the dialog shown
    // or laid out anew, a new font or style, a frame from the window system other than the one taken.
    void Refit(const QEvent &event);

private:
    QWidget *dialog_;
    QPointer<QWidget> beside_;
    QWidget *row_;
    QScrollArea *area_;
    QLabel *label_;
    QMargins frame_;
};
