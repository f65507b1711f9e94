#pragma once
// The table viewer's "Dates" tab: a calendar whose days are chosen as a range (a click, then a
// Shift-click), two date edits that follow it while "link" is ticked, and the Julian day numbers of the
// two dates, the days between them and the first date's day of the year. tables/testingtools.h works
// them out.

#include <QCalendarWidget>
#include <QDate>
#include <QWidget>

#include <memory>

namespace Ui {
class DatesPage;
}
class QCheckBox;
class QDateEdit;
class QLineEdit;

// A month calendar with a range of days selected and highlighted, at most MaxDays long.
class RangeCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    static constexpr int MaxDays = 3100;
    explicit RangeCalendar(QWidget *parent = nullptr);

    // A click on a day: with extend the range runs from the day clicked before to this one, else it is
    // this day alone.
    void ClickDate(QDate date, bool extend);
    // The range's first day; the range keeps its end while that is not before it.
    void SetDate(QDate date);
    // The range's last day; the range keeps its start while that is not after it.
    void SetEndDate(QDate date);
    QDate Date() const { return start_; }
    QDate EndDate() const { return end_; }

Q_SIGNALS:
    void RangeClicked();

private:
    void SetRange(QDate start, QDate end);

    QDate anchor_, start_, end_;
};

class DatesPage : public QWidget {
    Q_OBJECT
public:
    explicit DatesPage(QWidget *parent = nullptr);
    ~DatesPage() override;

    void ShowJulianDays();
    void MonthCalendarClick();
    void DateTimePicker1Change();
    void DateTimePicker2Change();
    void EditJulian1DblClick();

    RangeCalendar *MonthCalendar() const { return calendar_; }
    QCheckBox *CheckBoxLinkDates() const;
    QDateEdit *DateTimePicker1() const;
    QDateEdit *DateTimePicker2() const;
    QLineEdit *EditJulian1() const;
    QLineEdit *EditJulian2() const;
    QLineEdit *EditDaysRange() const;
    QLineEdit *EditJulianInYear() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::DatesPage> ui_;
    RangeCalendar *calendar_ = nullptr;
    // Set while the calendar writes to the date edits, so that they do not write back.
    bool busy_ = false;
};
