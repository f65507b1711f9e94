#pragma once
// An edit box with its caption label, kept together as one control (above the edit or to its left).
// Option pages treat it as a control of its own kind, apart from a plain edit box.

#include <QWidget>

class QBoxLayout;
class QLabel;
class QLineEdit;

// The width a line edit needs to show a text whole: the text in the edit's font, its frame, its text
// margins and the few pixels it keeps beside its text.
int LineEditWidthFor(const QLineEdit &edit, const QString &text);
// Keeps an edit at least that wide for `widest`, the widest value it may show, whatever room a layout has.
void ShowWidest(QLineEdit &edit, const QString &widest);

class LabeledEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged USER true)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(LabelPosition labelPosition READ labelPosition WRITE setLabelPosition)

public:
    enum class LabelPosition { Above, Left };
    Q_ENUM(LabelPosition)

    explicit LabeledEdit(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QString caption() const;
    void setCaption(const QString &caption);
    LabelPosition labelPosition() const { return position_; }
    void setLabelPosition(LabelPosition position);

    QLineEdit *edit() const { return edit_; }
    QLabel *label() const { return label_; }
    // Keeps the edit wide enough for the widest value it may show (ShowWidest).
    void setWidestValue(const QString &widest);

Q_SIGNALS:
    void textChanged(const QString &text);
    void editingFinished();
    void doubleClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *label_;
    QLineEdit *edit_;
    QBoxLayout *layout_;
    LabelPosition position_ = LabelPosition::Above;
};
