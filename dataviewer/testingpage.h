#pragma once
// The table viewer's "TESTING" tab: the induced-polarisation receiver header summary (also shown when a
// ".bi^" header is loaded), the receiver header rewrite, the northing fix and the formatted save of IP
// data files, and a bit table. The window's controller runs the commands; the page holds the controls.

#include <QWidget>

#include <memory>

namespace Ui {
class TestingPage;
}
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class TestingPage : public QWidget {
    Q_OBJECT
public:
    explicit TestingPage(QWidget *parent = nullptr);
    ~TestingPage() override;

    // Appends the bit table to Memo3.
    void Memo3DblClick();

    QTabWidget *PageControl4() const;
    QWidget *TabSheet13() const;
    QPlainTextEdit *Memo1() const;
    QPlainTextEdit *Memo3() const;
    QPushButton *Button12() const;
    QPushButton *Button14() const;
    QPushButton *Button15() const;

Q_SIGNALS:
    void Memo1DoubleClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TestingPage> ui_;
};
