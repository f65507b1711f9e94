#pragma once
// The grid tool's multi-profile window: one chart per displayed grid, stacked, each the grid's values
// along the same profile line against the distance from its start. The grid tool owns its own window;
// the one made at the program's start-up is only shown and hidden.

#include <QWidget>

#include <memory>
#include <vector>

namespace Ui {
class TMultiProfileForm;
}

class QCustomPlot;
class VECTOR;

class TMultiProfileForm : public QWidget {
    Q_OBJECT
public:
    explicit TMultiProfileForm(QWidget *parent = nullptr);
    ~TMultiProfileForm() override;

    void ClearCharts();
    // A chart of one grid's profile points, titled with the profile's name.
    void AddProfileChart(const VECTOR &profile);
    // Each chart the height of the panel divided by the expected count, top to bottom.
    void ArrangeCharts();
    void Panel1Resize() { ArrangeCharts(); }

    QWidget *Panel1() const;
    const std::vector<QCustomPlot *> &Charts() const { return charts_; }
    // Which profile-point field is plotted across (2, the distance) and up (3, the value).
    int XField = 2;
    int YField = 3;
    int ExpectedCharts = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TMultiProfileForm> ui_;
    std::vector<QCustomPlot *> charts_;
};

extern TMultiProfileForm *MultiProfileForm;
