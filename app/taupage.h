#pragma once
// The "Tau" page: the decay time constant of every station between two channels, for all lines or a
// range of them, into one file.

#include "ui_taupage.h"

#include <QWidget>

class TauPage : public QWidget, public Ui::TauPage {
    Q_OBJECT
public:
    explicit TauPage(QWidget *parent = nullptr);

    // The from list gets channels 1 to n - 1, the to list 2 to n; a chosen index still in its list
    // stays chosen. Nothing changes for fewer than two channels.
    void FillChannelLists(int channels);
    // The chosen channel numbers; 0 while a list has no choice.
    int FromChannel() const;
    int ToChannel() const;

Q_SIGNALS:
    void TimeConstantClicked();
    // The to-channel option chosen by the user.
    void ToChannelOptionChanged(int index);
};
