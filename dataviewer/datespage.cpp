/*
 * Keeps a highlighted range of calendar days and two date edits in step, and shows the day numbers
 * worked out from the edits. A click runs through ClickDate and SetRange to RangeClicked, on which
 * the page copies the range to the edits; a changed edit goes the other way through SetDate or
 * SetEndDate. Both directions work only while the link box is ticked, and busy_ keeps the first
 * from setting off the second. The numbers come from the edits, not the calendar, so they are
 * refreshed with or without the link.
 */
#include "dataviewer/datespage.h"

#include "platform/uitext.h"
#include "tables/testingtools.h"
#include "ui_datespage.h"

#include "core/myutils_convert.h"

#include <QApplication>
#include <QEvent>
#include <QTextCharFormat>

namespace {

std::chrono::year_month_day Ymd(QDate date)
{
    return std::chrono::year_month_day(std::chrono::year(date.year()),
                                       std::chrono::month(static_cast<unsigned>(date.month())),
                                       std::chrono::day(static_cast<unsigned>(date.day())));
}

QDate FromYmd(const std::chrono::year_month_day &date)
{
    // The chrono month and day convert only to unsigned, hence the two casts to reach int.
    return QDate(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                 static_cast<int>(static_cast<unsigned>(date.day())));
}

// The date edits reach back before the Gregorian calendar began, as far as they can show.
const QDate FirstDate(100, 1, 1);
const QDate LastDate(9999, 12, 31);

} // namespace

RangeCalendar::RangeCalendar(QWidget *parent) : QCalendarWidget(parent)
{
    setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    setGridVisible(true);
    setMinimumDate(FirstDate);
    setMaximumDate(LastDate);
    const QDate today = QDate::currentDate();
    // The anchor starts at today, so a Shift-click made before any plain click extends from today.
    anchor_ = start_ = end_ = today;
    SetRange(today, today);
    // The signal carries only the date, so the Shift key is read from the application at the
    // moment of the click.
    connect(this, &QCalendarWidget::clicked, this, [this](QDate date) {
        ClickDate(date, QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
    });
}

void RangeCalendar::SetRange(QDate start, QDate end)
{
    // A Shift-click before the anchor arrives with its ends reversed.
    if (end < start)
        std::swap(start, end);
    // MaxDays counts both end days, so they lie at most 3099 days apart. From 1 January 2000 to 1
    // January 2010 is 3653 days, so the end is moved to the start plus 3099; the start is kept.
    if (start.daysTo(end) >= MaxDays)
        end = start.addDays(MaxDays - 1);
    // The old days are cleared while start_ and end_ still hold the old range; after the
    // assignment, days outside the new range would stay highlighted.
    for (QDate d = start_; d.isValid() && d <= end_; d = d.addDays(1))
        setDateTextFormat(d, QTextCharFormat());
    start_ = start;
    end_ = end;
    QTextCharFormat range;
    range.setBackground(palette().color(QPalette::Highlight).lighter(160));
    for (QDate d = start_; d <= end_; d = d.addDays(1))
        setDateTextFormat(d, range);
    // Selecting a date from code emits selectionChanged, which is held back here.
    const QSignalBlocker block(this);
    setSelectedDate(start_);
}

void RangeCalendar::ClickDate(QDate date, bool extend)
{
    if (!date.isValid())
        return;
    // Shift-clicks leave the anchor in place. After a click on the 10th, Shift-clicking the 15th
    // gives 10 to 15, and then the 5th gives 5 to 10.
    if (!extend)
        anchor_ = date;
    SetRange(anchor_, date);
    Q_EMIT RangeClicked();
}

void RangeCalendar::SetDate(QDate date)
{
    anchor_ = date;
    // From a range of 10 to 15, the 12th gives 12 to 15, while the 20th lies past the end and
    // gives the 20th alone.
    SetRange(date, end_ < date ? date : end_);
}

void RangeCalendar::SetEndDate(QDate date)
{
    // From a range of 10 to 15, the 12th gives 10 to 12 and the 5th gives the 5th alone. The
    // anchor is not moved, unlike in SetDate.
    SetRange(start_ > date ? date : start_, date);
}

DatesPage::DatesPage(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::DatesPage>())
{
    ui_->setupUi(this);
    calendar_ = new RangeCalendar(ui_->CalendarHolder);
    calendar_->setObjectName(QStringLiteral("MonthCalendar"));
    ui_->calendarLayout->addWidget(calendar_);
    // The edits are filled before their signals are connected, so no handler runs yet; the call at
    // the end of the constructor shows the first numbers.
    for (QDateEdit *picker : {ui_->DateTimePicker1, ui_->DateTimePicker2}) {
        picker->setDateRange(FirstDate, LastDate);
        picker->setDate(calendar_->Date());
    }
    // QLineEdit has no double-click signal, so the page watches the edit's events.
    ui_->EditJulian1->installEventFilter(this);
    connect(calendar_, &RangeCalendar::RangeClicked, this, &DatesPage::MonthCalendarClick);
    connect(ui_->DateTimePicker1, &QDateEdit::dateChanged, this, &DatesPage::DateTimePicker1Change);
    connect(ui_->DateTimePicker2, &QDateEdit::dateChanged, this, &DatesPage::DateTimePicker2Change);
    ShowJulianDays();
}

DatesPage::~DatesPage() = default;

bool DatesPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->EditJulian1 && event->type() == QEvent::MouseButtonDblClick) {
        EditJulian1DblClick();
        // Returning true stops the event, so the edit does not also select the word under the
        // mouse.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DatesPage::ShowJulianDays()
{
    const JulianSummary s =
        SummariseDates(Ymd(ui_->DateTimePicker1->date()), Ymd(ui_->DateTimePicker2->date()));
    ui_->EditJulian1->setText(QString::number(s.first));
    ui_->EditJulian2->setText(QString::number(s.second));
    ui_->EditDaysRange->setText(QString::number(s.days));
    ui_->EditJulianInYear->setText(QString::number(s.dayOfYear));
}

void DatesPage::MonthCalendarClick()
{
    if (ui_->CheckBoxLinkDates->isChecked()) {
        // Each setDate calls its handler at once. Without busy_ the first would call SetDate and
        // move the anchor to the range's first day: after a click on the 10th and a Shift-click on
        // the 5th, the next Shift-click would extend from the 5th.
        busy_ = true;
        ui_->DateTimePicker1->setDate(calendar_->Date());
        ui_->DateTimePicker2->setDate(calendar_->EndDate());
        busy_ = false;
    }
    ShowJulianDays();
}

void DatesPage::DateTimePicker1Change()
{
    if (!busy_ && ui_->CheckBoxLinkDates->isChecked())
        calendar_->SetDate(ui_->DateTimePicker1->date());
    ShowJulianDays();
}

void DatesPage::DateTimePicker2Change()
{
    if (!busy_ && ui_->CheckBoxLinkDates->isChecked())
        calendar_->SetEndDate(ui_->DateTimePicker2->date());
    ShowJulianDays();
}

void DatesPage::EditJulian1DblClick()
{
    // Only the first date edit is set; its change handler then moves a linked calendar and
    // refreshes the numbers.
    ui_->DateTimePicker1->setDate(
        FromYmd(JulianDayToDate(JulianDayFromText(FromUi(ui_->EditJulian1->text())))));
}

QCheckBox *DatesPage::CheckBoxLinkDates() const
{
    return ui_->CheckBoxLinkDates;
}

QDateEdit *DatesPage::DateTimePicker1() const
{
    return ui_->DateTimePicker1;
}

QDateEdit *DatesPage::DateTimePicker2() const
{
    return ui_->DateTimePicker2;
}

QLineEdit *DatesPage::EditJulian1() const
{
    return ui_->EditJulian1;
}

QLineEdit *DatesPage::EditJulian2() const
{
    return ui_->EditJulian2;
}

QLineEdit *DatesPage::EditDaysRange() const
{
    return ui_->EditDaysRange;
}

QLineEdit *DatesPage::EditJulianInYear() const
{
    return ui_->EditJulianInYear;
}
