#pragma once
// The table viewer's "TEM Profile" page: the chosen channels of a TEM table against station on the
// profile scale, and beside it the decay at the station under the mouse. What to plot is worked out by
// PlanTemProfile (tables/temprofile.h); the page draws it and answers the mouse.

#include "tables/temprofile.h"

#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TemProfilePage;
}
class QCheckBox;
class QComboBox;
class QCustomPlot;
class QLineEdit;
class PickerList;
class QPushButton;
class QSpinBox;
class ViewerDocument;

// What the page reads of its window when it plots.
struct TemProfileContext {
    bool active = true; // the page is the one shown
    bool rainbow = false;
    int xColumn = -1; // the XY plot's X column, the station when the table names none
    int firstDataRow = 1;
};

class TemProfilePage : public QWidget {
    Q_OBJECT
public:
    explicit TemProfilePage(ViewerDocument *document, QWidget *parent = nullptr);
    ~TemProfilePage() override;

    std::function<TemProfileContext()> Context;
    // Where "Print to Default Printer..." prints; empty for the default printer (a PDF file in tests).
    QString PrintOutputFile;

    // After a load: the channel list gets the column names; a TEM table's components fill the
    // chooser and its channel columns are chosen.
    void FillColumns(const std::vector<std::string> &names);
    void ChooseTemChannels();
    // Another table was loaded: the figures drawn from the last one go, so that nothing shown or
    // clicked reads its rows; true when there were any.
    bool ClearFigures();

    // ---- Handlers ----
    void ButtonGOTEMClick();
    // Mouse moves are gathered and the last one shown once the window is idle.
    void ChartTEMMouseMove(const QPoint &pos);
    void ButtonTEMSetMinClick();
    void ButtonTEMSetMaxClick();
    // True when the chart was printed.
    bool ButtonTEM_PrintClick();

    const TemProfile &Profile() const { return profile_; }
    QCustomPlot *ChartTEM() const { return chart_; }
    QCustomPlot *ChartDecay() const { return decay_; }
    QComboBox *ComboBoxComp() const;
    QComboBox *ComboBoxTEMPlotType() const;
    PickerList *ListBoxTEM() const;
    QLineEdit *LabeledEditLinearCutoff() const;
    QCheckBox *CheckBoxTEMBW() const;
    QCheckBox *CheckBoxTEMAutoRange() const;
    QSpinBox *SpinEditTEMFilter() const;
    QPushButton *ButtonGOTEM() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Connect();
    void SetYLimit(bool minimum);
    void ShowDecay(const QPoint &pos);
    void SetDecayAxis();

    std::unique_ptr<Ui::TemProfilePage> ui_;
    ViewerDocument *document_;
    QCustomPlot *chart_ = nullptr;
    QCustomPlot *decay_ = nullptr;
    TemProfile profile_;
    QTimer moveTimer_;
    QPoint lastMove_;
};
