#include "platform/ui/screenplacement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <vector>

QRect PlaceInside(const QRect &geometry, const QMargins &frame, const QRect &available, const QSize &least,
                  int clearBelow)
{
    QRect placed = geometry;
    if (placed.top() - frame.top() < clearBelow) {
        const int room = available.top() + available.height() - clearBelow - frame.top() - frame.bottom();
        placed.setHeight(std::max(std::min(placed.height(), room), least.height()));
        placed.moveTop(clearBelow + frame.top());
    }
    placed.setWidth(
        std::max(std::min(placed.width(), available.width() - frame.left() - frame.right()), least.width()));
    placed.setHeight(std::max(std::min(placed.height(), available.height() - frame.top() - frame.bottom()),
                              least.height()));
    // A window whose least size is larger than the area keeps its top left corner inside it.
    const int left = available.left() + frame.left(), top = available.top() + frame.top();
    const int right = available.left() + available.width() - frame.right() - placed.width();
    const int bottom = available.top() + available.height() - frame.bottom() - placed.height();
    placed.moveLeft(std::clamp(placed.left(), left, std::max(right, left)));
    placed.moveTop(std::clamp(placed.top(), top, std::max(bottom, top)));
    return placed;
}

QMargins FrameOf(const QWidget *window)
{
    // The window system's own answer: the frame a widget keeps is refreshed only when the widget moves
    // or resizes, so it stays empty for a window that the window manager framed after its last move.
    if (const QWindow *handle = window->windowHandle(); handle && handle->handle()) {
        const QMargins frame = handle->frameMargins();
        return {std::max(0, frame.left()), std::max(0, frame.top()), std::max(0, frame.right()),
                std::max(0, frame.bottom())};
    }
    // A window not yet on the screen may report its frame inside out: no frame then.
    const QRect frame = window->frameGeometry(), inner = window->geometry();
    return {std::max(0, inner.left() - frame.left()), std::max(0, inner.top() - frame.top()),
            std::max(0, frame.right() - inner.right()), std::max(0, frame.bottom() - inner.bottom())};
}

QRect FramedGeometry(const QWidget *window)
{
    return window->geometry().marginsAdded(FrameOf(window));
}

QSize LeastSize(const QWidget *window)
{
    return window->minimumSizeHint().expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
}

bool IsQuestion(const QWidget *window)
{
    return qobject_cast<const QDialog *>(window) != nullptr || window->windowType() == Qt::Dialog;
}

namespace {

constexpr const char *ShownProperty = "korvelQuestionShown";

// What the questions keep clear of (QuestionsKeepClear).
std::vector<QPointer<const QWidget>> &SpokenOf()
{
    static std::vector<QPointer<const QWidget>> widgets;
    return widgets;
}

// The question placed (frame excluded) moved the least it takes, up, down or aside, for its frame to keep
// clear of what it speaks of within the area; where no such place is, as it was placed.
QRect KeepClear(const QRect &placed, const QMargins &frame, const QRect &available)
{
    std::vector<QRect> clear;
    for (const QPointer<const QWidget> &widget : SpokenOf())
        if (widget && widget->isVisible())
            clear.emplace_back(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    const QRect framed = placed.marginsAdded(frame);
    const auto covers = [&clear](const QRect &r) {
        return std::any_of(clear.begin(), clear.end(), [&r](const QRect &c) { return c.intersects(r); });
    };
    if (!covers(framed))
        return placed;
    std::optional<QRect> best;
    const auto apart = [&framed](const QRect &r) { return (r.center() - framed.center()).manhattanLength(); };
    for (const QRect &c : clear) {
        if (!c.intersects(framed))
            continue;
        for (const QRect &moved : {framed.translated(0, c.top() - 1 - framed.bottom()),
                                   framed.translated(0, c.bottom() + 1 - framed.top()),
                                   framed.translated(c.left() - 1 - framed.right(), 0),
                                   framed.translated(c.right() + 1 - framed.left(), 0)})
            if (available.contains(moved) && !covers(moved) && (!best || apart(moved) < apart(*best)))
                best = moved;
    }
    return best ? best->marginsRemoved(frame) : placed;
}

// The question with its middle at centre, or with its frame over the middle of the window it belongs to
// when none is given; inside the screen, moved in as little as it takes.
void PlaceQuestion(QWidget *question, std::optional<QPoint> centre)
{
    const QScreen *screen = question->screen();
    if (!screen)
        return;
    const QWidget *owner = question->parentWidget() != nullptr ? question->parentWidget()->window() : nullptr;
    if (owner != nullptr && !owner->isVisible())
        owner = nullptr;
    // A question not yet framed by the window manager will be framed as the window it belongs to is.
    QMargins frame = FrameOf(question);
    if (frame.isNull() && owner != nullptr)
        frame = FrameOf(owner);
    QRect placed = question->geometry();
    if (centre)
        placed.moveCenter(*centre);
    else if (owner != nullptr)
        placed.translate(FramedGeometry(owner).center() - placed.marginsAdded(frame).center());
    placed = PlaceInside(placed, frame, screen->availableGeometry(), LeastSize(question));
    placed = KeepClear(placed, frame, screen->availableGeometry());
    if (placed != question->geometry())
        question->setGeometry(placed);
}

class QuestionPlacement final : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::ShowToParent && type != QEvent::Hide && type != QEvent::Move &&
             type != QEvent::Resize) ||
            !watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (!window->isWindow() || !IsQuestion(window))
            return false;
        // Placed once it has shown: Qt sizes a message to its text while it shows it, and would not
        // centre a dialog moved before.
        if (type == QEvent::Hide || type == QEvent::ShowToParent)
            window->setProperty(ShownProperty, type == QEvent::ShowToParent);
        if (event->spontaneous() || !window->property(ShownProperty).toBool())
            return false;
        if (type == QEvent::ShowToParent)
            PlaceQuestion(window, std::nullopt);
        else if (type == QEvent::Resize)
            PlaceQuestion(
                window,
                QRect(window->geometry().topLeft(), static_cast<QResizeEvent *>(event)->oldSize()).center());
        else
            PlaceQuestion(window, window->geometry().center());
        return false;
    }
};

} // namespace

void PlaceQuestionsOverTheirWindows()
{
    static QPointer<QuestionPlacement> placement;
    if (placement || !qApp)
        return;
    placement = new QuestionPlacement;
    placement->setParent(qApp);
    qApp->installEventFilter(placement);
}

QuestionsKeepClear::QuestionsKeepClear(const QWidget &spokenOf) : spokenOf_(&spokenOf)
{
    SpokenOf().emplace_back(&spokenOf);
}

QuestionsKeepClear::~QuestionsKeepClear()
{
    std::erase_if(SpokenOf(), [this](const QPointer<const QWidget> &w) { return !w || w == spokenOf_; });
}
