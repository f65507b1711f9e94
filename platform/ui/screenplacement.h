#pragma once
// Keeping the programs' windows on the screen, and their questions over the windows they belong to. The
// main program, the grid tool and the table viewer share it, also when they share one process.

#include <QMargins>
#include <QRect>
#include <QSize>

#include <climits>

class QWidget;

// The geometry (frame excluded) a window takes inside the available area: no larger than the area
// less the frame, never smaller than its least size, and moved in as little as it takes. With
// clearBelow the frame's top goes to that row and the window is shortened to the room below it, so
// that only a window whose least size is too tall for that room is moved up again.
QRect PlaceInside(const QRect &geometry, const QMargins &frame, const QRect &available, const QSize &least,
                  int clearBelow = INT_MIN);

// The frame the window system drew around the window; empty while it has drawn none.
QMargins FrameOf(const QWidget *window);
// Where the window shows on the screen with that frame. A widget's own frame geometry keeps the frame
// it read at its last move or resize, which may be one the window manager was still drawing.
QRect FramedGeometry(const QWidget *window);
// The least size the window can take: a box that fits itself to its text may be fixed below the size
// its unwrapped text asks for.
QSize LeastSize(const QWidget *window);

// A question of a program: a message, a file dialog, a chooser of its own (any dialog).
bool IsQuestion(const QWidget *window);

// From now on every question of the application opens with its frame over the middle of the window it
// belongs to (its parent's window), as far as the screen lets it and wholly on the screen, and keeps its
// middle as the program sizes it (a message fits itself to its text after it has shown); a move or a
// resize by the user is the user's. Each program's main window calls it; once is enough.
void PlaceQuestionsOverTheirWindows();

// While it lives, the questions that open or move keep clear of the widget a notice speaks of (a panel
// whose rows it names), moved from over their window's middle the least it takes, as far as the screen
// lets them.
class QuestionsKeepClear {
public:
    explicit QuestionsKeepClear(const QWidget &spokenOf);
    ~QuestionsKeepClear();
    QuestionsKeepClear(const QuestionsKeepClear &) = delete;
    QuestionsKeepClear &operator=(const QuestionsKeepClear &) = delete;

private:
    const QWidget *spokenOf_;
};
