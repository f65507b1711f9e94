#pragma once
// A window's commands: every named, enabled menu command has a handler of the window connected (found
// by disconnecting it, so run this last), and no shortcut is taken twice. Returns how many commands
// were checked.

#include "platform/uitext.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

#include <gtest/gtest.h>
#include <map>

inline int CheckWindowCommands(QWidget &window, bool ticksNeedNoHandler)
{
    std::map<QString, QString> shortcuts;
    int commands = 0;
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->isSeparator() || action->menu() || action->objectName().isEmpty())
            continue;
        for (const QKeySequence &key : action->shortcuts()) {
            EXPECT_FALSE(shortcuts.count(key.toString())) << FromUi(key.toString());
            shortcuts[key.toString()] = action->objectName();
        }
        // Ticked items whose state a command reads need no handler of their own.
        if (!action->isEnabled() || (ticksNeedNoHandler && action->isCheckable()))
            continue;
        ++commands;
        // Menus listen to their actions too; disconnecting from the window is the public way to ask.
        EXPECT_TRUE(QObject::disconnect(action, &QAction::triggered, &window, nullptr))
            << FromUi(action->objectName());
    }
    return commands;
}
