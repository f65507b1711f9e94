#pragma once
// The memory monitor: this program's memory counters (core/procstats.h says what each is here) logged
// as text and drawn in eight small charts of the last 100 samples, on a timer or on "Check". A double
// click on the log adds a report of the processor load and the system's memory.

#include "core/procstats.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace Ui {
class TFormMemMon;
}
class QCustomPlot;
class QCPGraph;
class QCPTextElement;
class QTimer;

class TFormMemMon : public QWidget {
    Q_OBJECT
public:
    explicit TFormMemMon(QWidget *owner = nullptr);
    ~TFormMemMon() override;

    void SetUpCharts();
    // One sample of this program ("Check", and each tick while "Monitor" is ticked).
    void Button1Click();
    void SampleProcessMemory(const ProcessCounters &counters);
    void CheckBox1Click();
    void RadioGroup1Click();
    void Memo1DblClick();

    QTimer *Timer1 = nullptr;
    int SampleNumber() const { return sampleNumber_; }
    // The x range each chart shows.
    std::pair<double, double> AxisWindow(int chart) const;
    int PointCount(int chart) const;
    QString LogText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TFormMemMon> ui_;
    bool chartsBuilt_ = false;
    std::vector<QCustomPlot *> charts_;
    std::vector<QCPGraph *> series_;
    std::vector<QCPTextElement *> subTitles_;
    int sampleNumber_ = 0;
};
