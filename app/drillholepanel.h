#pragma once
// The floating "Drillhole Settings" panel over the sections: how holes, their names and their logs
// are drawn. Every change is reported once; the window reads the panel into the drill-hole options.

#include "ui_drillholepanel.h"

#include <QFrame>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <cstdint>

class DH;
class QEvent;
class QObject;

class DrillHolePanel : public QFrame, public Ui::DrillHolePanel {
    Q_OBJECT
public:
    explicit DrillHolePanel(QWidget *parent = nullptr);

    // The panel's options into the record (the file names and null value are not on the panel).
    void ReadSettings(DH &options) const;
    // The record into the panel without reporting a change.
    void ShowSettings(const DH &options);
    // Shown when hidden, hidden when shown.
    void Toggle();

    void CheckBoxDHShowLogsClick();
    void RadioGroupDHColourOptionClick();
    // The colour chosen for the wiggle trace, 0x00BBGGRR.
    uint32_t GraphColour() const;
    // Selects a colour, adding it to the box when it is none of the named ones.
    void SelectGraphColour(uint32_t colour);
    // The room the settings need in view at once, OK included, never narrower than designed.
    QSize sizeHint() const override;

Q_SIGNALS:
    // Any option changed by the user.
    void Changed();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The room the panel's settings need, inside its page.
    void Fit();
    // Follows the size of the page the panel floats over.
    void WatchPage();

    bool filling_ = false;
    // The width it was designed with, which it never goes below.
    int designedWidth_ = 0;
    QPointer<QWidget> watched_;
};
