#pragma once
// The pages of the table viewer's tab control that this window holds: "CSV DATA" (the data grid with
// its label-row spin edits), "Text" (raw text and its parsers) and "Options" (the stored options).

#include "tables/stringgrid.h"
#include "tables/ui/stringgridview.h"

#include <QWidget>

#include <memory>
#include <string>

namespace Ui {
class CsvDataPage;
class TextPage;
class ViewerOptionsPage;
} // namespace Ui

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QPushButton;

class CsvDataPage : public QWidget {
    Q_OBJECT
public:
    CsvDataPage(StringGrid *grid, QWidget *parent = nullptr);
    ~CsvDataPage() override;

    StringGridView *Grid() const { return view_; }
    QSpinBox *CSpinEditLabels() const;
    QSpinBox *CSpinEditFirstData() const;
    QPushButton *ButtonReload() const;
    QPushButton *ButtonMapLabels() const;

private:
    std::unique_ptr<Ui::CsvDataPage> ui_;
    StringGridView *view_;
};

class TextPage : public QWidget {
    Q_OBJECT
public:
    explicit TextPage(QWidget *parent = nullptr);
    ~TextPage() override;

    QPlainTextEdit *Memo() const;
    std::string CustomSeparator() const;
    // Shown above the text when only the head of a large file is in the memo.
    void SetCappedNotice(const std::string &text);

Q_SIGNALS:
    // Tag: 0 comma, 1 tab, 2 white space, 3 custom.
    void ParseClicked(int tag);
    void MemoDoubleClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TextPage> ui_;
};

class ViewerOptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit ViewerOptionsPage(QWidget *parent = nullptr);
    ~ViewerOptionsPage() override;

    // Every option from the "Tabrix" settings, the form's default where none is stored.
    void LoadOptions();
    void SaveOptions();
    bool Checked(const char *controlName) const;
    std::string Text(const char *controlName) const;
    void SetChecked(const char *controlName, bool ticked);
    void SetText(const char *controlName, const std::string &text);

Q_SIGNALS:
    void Saved();
    // A colour option changed: whatever is coloured is coloured again.
    void ColoursChanged();

private:
    std::unique_ptr<Ui::ViewerOptionsPage> ui_;
};
