#pragma once
// The floating XY plot window: a tool window on top of the others showing one panel of the viewer's
// multi-XY plot, drawn by a chart of its own. It shows the clicked value, passes clicks and item choices
// back to the viewer by signals, and keeps its place in the settings and in a file beside the table.

#include "model/multixyplan.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TFormXYPlot;
}
class ColouredPoints;
class QCheckBox;
class QComboBox;
class QCustomPlot;
class QLabel;

// One panel as the window draws it.
struct FloatingPanel {
    QString title;
    QString xTitle, yTitle;
    std::vector<double> x, y;
    std::vector<uint16_t> colour;
    std::vector<QColor> palette;
    std::vector<float> value; // the label of each point is its value with two decimals
    double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
    bool invertY = false;
    int shape = 0;
    int pointSize = 6;
    int markerSize = 8;
};

class TFormXYPlot : public QWidget {
    Q_OBJECT
public:
    explicit TFormXYPlot(QWidget *owner);
    ~TFormXYPlot() override;

    // The owner's position file; without it (an owner that is no viewer) only the settings are used.
    std::function<std::string()> PositionFile;

    void ShowPanel(const FloatingPanel &panel);
    void SetItems(const QStringList &items);
    void MarkPoint(double x, double y, int size);
    void SetPointSizes(int points, int marker);

    // ---- Handlers ----
    void ButtonSavePositionClick();
    void ButtonRestorePositionClick();
    void Series1ClickPointer(int index);
    void CheckBox1Click();
    void CheckBox3Click();
    void Button1Click(QObject *sender);
    void ComboBoxItemsChange(int index);

    QCustomPlot *Chart1() const { return chart_; }
    ColouredPoints *Series1() const { return series1_; }
    ColouredPoints *Series2() const { return series2_; }
    ColouredPoints *Series3() const { return series3_; }
    QLabel *StaticTextDataValue() const;
    QComboBox *ComboBoxItems() const;
    QCheckBox *Check(const char *name) const;
    QWidget *Child(const char *name) const;

Q_SIGNALS:
    // A point of the panel was clicked (its index in the panel's points).
    void PointClicked(int index);
    // An item of the list was chosen.
    void ItemChosen(int index);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowPos CurrentPos() const;
    void ApplyPos(const WindowPos &pos);

    std::unique_ptr<Ui::TFormXYPlot> ui_;
    QCustomPlot *chart_ = nullptr;
    ColouredPoints *series1_ = nullptr;
    ColouredPoints *series2_ = nullptr;
    ColouredPoints *series3_ = nullptr;
    std::vector<float> values_;
};
