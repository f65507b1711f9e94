// The whole main window built headless: every menu command is wired to a handler, no two objects
// share a name and no shortcut is taken twice.

#include "app/aeminterp.h"
#include "app/navigationcontroller.h"
#include "platform/uitext.h"
#include "tests/app/windowfixture.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// Whether the window or one of its controllers handles the action. Menus and action groups listen
// to their actions too, so only connections to the window and to its controllers (its plain
// children named "...Controller") count; disconnecting is the only public way to ask.
bool HasHandler(QAction *action, const QObject *window)
{
    bool handled = QObject::disconnect(action, &QAction::triggered, window, nullptr);
    for (const QObject *child : window->findChildren<QObject *>(Qt::FindDirectChildrenOnly))
        if (!child->isWidgetType() && child->objectName().endsWith(QStringLiteral("Controller")))
            handled = QObject::disconnect(action, &QAction::triggered, child, nullptr) || handled;
    return handled;
}

bool IsQtInternal(const QObject *o)
{
    if (o->objectName().startsWith(QStringLiteral("qt_")))
        return true;
    for (const QObject *p = o->parent(); p; p = p->parent())
        if (qobject_cast<const QTabBar *>(p))
            return true;
    return false;
}

} // namespace

TEST(MainWindow, EveryMenuCommandHasAHandlerAndNamesAndShortcutsAreUnique)
{
    TMainForm form;

    std::map<QString, int> names;
    for (const QObject *o : form.findChildren<QObject *>())
        if (!o->objectName().isEmpty() && !IsQtInternal(o))
            ++names[o->objectName()];
    for (const auto &[name, count] : names)
        EXPECT_EQ(count, 1) << FromUi(name);
    EXPECT_GT(names.size(), 50u);

    std::map<QString, QString> shortcuts;
    const QList<QAction *> actions = form.findChildren<QAction *>();
    int commands = 0;
    for (QAction *action : actions) {
        if (action->isSeparator() || action->menu() || action->objectName().isEmpty())
            continue;
        ++commands;
        for (const QKeySequence &key : action->shortcuts()) {
            const QString text = key.toString();
            EXPECT_FALSE(shortcuts.count(text)) << FromUi(text) << " on " << FromUi(action->objectName())
                                                << " and " << FromUi(shortcuts[text]);
            shortcuts[text] = action->objectName();
        }
    }
    EXPECT_EQ(FromUi(shortcuts[QStringLiteral("Ctrl+O")]), "MenuOpenDirectory");
    EXPECT_GE(commands, 6);

    // Commands whose work is not built yet stay disabled; every other one must do something.
    for (QAction *action : actions) {
        if (action->isSeparator() || action->menu() || action->objectName().isEmpty())
            continue;
        if (action->isEnabled()) {
            EXPECT_TRUE(HasHandler(action, &form)) << FromUi(action->objectName());
        }
    }
}

TEST(MainWindow, TheHandlerCheckSeesAnActionWithoutOne)
{
    QObject window;
    QMenu menu;
    QAction *bare = menu.addAction(QStringLiteral("Nothing"));
    EXPECT_FALSE(HasHandler(bare, &window));
    QObject::connect(bare, &QAction::triggered, &window, [] {});
    EXPECT_TRUE(HasHandler(bare, &window));
}

TEST(MainWindow, TheHandlerCheckCountsTheWindowsControllersOnly)
{
    QObject window;
    auto *controller = new QObject(&window);
    controller->setObjectName(QStringLiteral("PlanMapController"));
    auto *group = new QActionGroup(&window);
    QObject stranger;
    stranger.setObjectName(QStringLiteral("StrayController"));
    QMenu menu;
    QAction *onController = menu.addAction(QStringLiteral("A"));
    QObject::connect(onController, &QAction::triggered, controller, [] {});
    EXPECT_TRUE(HasHandler(onController, &window));
    // An action group listens to its actions without handling them.
    QAction *inGroup = menu.addAction(QStringLiteral("B"));
    group->addAction(inGroup);
    EXPECT_FALSE(HasHandler(inGroup, &window));
    QAction *onStranger = menu.addAction(QStringLiteral("C"));
    QObject::connect(onStranger, &QAction::triggered, &stranger, [] {});
    EXPECT_FALSE(HasHandler(onStranger, &window));
}

namespace {

// Records the shortcut events that reach an action and keeps them from running its handler.
class ShortcutCatcher : public QObject {
public:
    std::set<QString> reached;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        reached.insert(watched->objectName());
        return true;
    }
};

} // namespace

class MainWindowKeys : public DemoWindowTest {};

TEST_F(MainWindowKeys, EveryShortcutReachesItsActionByKeyPress)
{
    TMainForm &form = Start();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 60000));

    // Both key layouts: the alternate one swaps the surface and layer keys.
    for (const bool alternate : {false, true}) {
        form.NavigationCommands->MenuUseAlternateHotKeys->setChecked(alternate);
        ShortcutCatcher catcher;
        std::map<QString, QKeySequence> expected;
        std::map<QString, QString> owner;
        for (QAction *action : form.findChildren<QAction *>()) {
            if (action->shortcut().isEmpty() || !action->isEnabled() || !action->isVisible())
                continue;
            action->installEventFilter(&catcher);
            expected[action->objectName()] = action->shortcut();
            const QString key = action->shortcut().toString();
            EXPECT_FALSE(owner.count(key))
                << FromUi(key) << " on " << FromUi(action->objectName()) << " and " << FromUi(owner[key]);
            owner[key] = action->objectName();
        }
        EXPECT_GE(expected.size(), 20u);
        for (const auto &[name, keys] : expected) {
            const QKeyCombination combination = keys[0];
            QTest::keyClick(&form, combination.key(), combination.keyboardModifiers());
            EXPECT_TRUE(catcher.reached.count(name)) << FromUi(keys.toString()) << " did not reach "
                                                     << FromUi(name) << (alternate ? " (alternate)" : "");
        }
        EXPECT_EQ(FromUi(owner[QStringLiteral("F1")]), alternate ? "BottomLayer11" : "Surface11");
        EXPECT_EQ(FromUi(owner[QStringLiteral("Ctrl+1")]), alternate ? "Surface11" : "BottomLayer11");
        for (QAction *action : form.findChildren<QAction *>())
            action->removeEventFilter(&catcher);
    }
}
