#pragma once
// The "CDI Options" page: how .cdi section files are read. It shows a CDI record and reads one back;
// the window keeps the record in the display settings, where the readers take it from.

#include "model/globalobject.h"
#include "ui_cdioptionspage.h"

#include <QWidget>

class CDIOptionsPage : public QWidget, public Ui::CDIOptionsPage {
    Q_OBJECT
public:
    explicit CDIOptionsPage(QWidget *parent = nullptr);

    // The panels follow the chosen kind of file.
    void RadioGroupCDIStyleClick();
    // The thickness edits follow the chosen thickness style.
    void RadioGroupThicknessStyleClick();
    // The page over a record: a text that is no number keeps the record's value.
    CDI Options(const CDI &current) const;
    // Shows a record without running the edits' change handlers; then the panels follow the styles
    // and the page reports a change, which settles the column offset for the thickness style.
    void ShowOptions(CDI c);

Q_SIGNALS:
    // Something on the page was changed by the user (or the record was shown).
    void Changed();
};
