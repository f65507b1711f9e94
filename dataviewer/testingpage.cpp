/*
 * Builds the tab's controls and catches double clicks on two memos: one on Memo1 is passed on as a
 * signal for others to act on, while one on Memo3 is answered here with the lines of
 * BitTableLines.
 */
#include "dataviewer/testingpage.h"

#include "platform/uitext.h"
#include "tables/testingtools.h"
#include "ui_testingpage.h"

#include <QEvent>

TestingPage::TestingPage(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::TestingPage>())
{
    ui_->setupUi(this);
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    ui_->Memo1->setFont(courier);
    // A text edit receives its mouse events through its viewport, so a filter on the memo itself
    // would miss the double clicks.
    ui_->Memo1->viewport()->installEventFilter(this);
    ui_->Memo3->viewport()->installEventFilter(this);
}

TestingPage::~TestingPage() = default;

bool TestingPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == ui_->Memo1->viewport()) {
            Q_EMIT Memo1DoubleClicked();
            // Returning true ends the event here, so the memo does not also select the word under
            // the mouse.
            return true;
        }
        if (watched == ui_->Memo3->viewport()) {
            Memo3DblClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TestingPage::Memo3DblClick()
{
    for (const std::string &line : BitTableLines())
        ui_->Memo3->appendPlainText(ToUi(line));
}

QTabWidget *TestingPage::PageControl4() const
{
    return ui_->PageControl4;
}

QWidget *TestingPage::TabSheet13() const
{
    return ui_->TabSheet13;
}

QPlainTextEdit *TestingPage::Memo1() const
{
    return ui_->Memo1;
}

QPlainTextEdit *TestingPage::Memo3() const
{
    return ui_->Memo3;
}

QPushButton *TestingPage::Button12() const
{
    return ui_->Button12;
}

QPushButton *TestingPage::Button14() const
{
    return ui_->Button14;
}

QPushButton *TestingPage::Button15() const
{
    return ui_->Button15;
}
