/*
 * Serves four text memos through one index and reports double clicks on them with the same index.
 * Memo does the mapping for the other methods: 1 to 3 pick a record memo and any other number
 * gives the details memo. The type size is read from the details memo and set on all four.
 */
#include "gridtool/griddetailspage.h"

#include "platform/uitext.h"
#include "ui_griddetailspage.h"

#include <QEvent>

#include <algorithm>

GridDetailsPage::GridDetailsPage(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::GridDetailsPage>())
{
    ui_->setupUi(this);
    // A text edit receives its mouse events on its viewport, so the filter has to sit there.
    for (int k = 0; k < 4; ++k)
        Memo(k)->viewport()->installEventFilter(this);
}

// Defined here, where the generated Ui class is complete, as unique_ptr needs to delete it.
GridDetailsPage::~GridDetailsPage() = default;

QPlainTextEdit *GridDetailsPage::Memo(int which) const
{
    switch (which) {
    case 1: return ui_->Memo1;
    case 2: return ui_->Memo2;
    case 3: return ui_->Memo3;
    default: return ui_->DetailsMemo;
    }
}

void GridDetailsPage::SetLines(int which, const std::vector<std::string> &lines)
{
    QStringList all;
    for (const std::string &line : lines)
        all << ToUi(line);
    Memo(which)->setPlainText(all.join(QLatin1Char('\n')));
}

void GridDetailsPage::AddLine(int which, const std::string &line)
{
    Memo(which)->appendPlainText(ToUi(line));
}

std::string GridDetailsPage::Text(int which) const
{
    return FromUi(Memo(which)->toPlainText());
}

int GridDetailsPage::FontSize() const
{
    return ui_->DetailsMemo->font().pointSize();
}

void GridDetailsPage::StepFontSize(int step)
{
    const int size = std::clamp(FontSize() + step, 8, 35);
    for (int k = 0; k < 4; ++k) {
        QFont font = Memo(k)->font();
        font.setPointSize(size);
        Memo(k)->setFont(font);
    }
}

bool GridDetailsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && OnDoubleClick)
        for (int k = 0; k < 4; ++k)
            if (watched == Memo(k)->viewport()) {
                OnDoubleClick(k);
                // Ends the event, so the memo does not also select the word clicked.
                return true;
            }
    return QWidget::eventFilter(watched, event);
}
