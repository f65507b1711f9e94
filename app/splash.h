#pragma once
// The splash window: the start-up log with its progress bar. Start-up runs without an event loop,
// so every step repaints the window at once.

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TFormSplash;
}
class QLabel;
class QPlainTextEdit;
class QProgressBar;

class TFormSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFormSplash(QWidget *parent = nullptr);
    ~TFormSplash() override;

    // Shows the window and waits (a second at most) until it is on the screen: a window shown by a
    // start-up that runs without an event loop would otherwise stay an empty box until it is hidden.
    void ShowOnScreen();
    // The cancel: a notice, then the program ends without saving settings.
    void LabelProductDblClick();
    // Colours the bar (0x00BBGGRR).
    void SetBarColour(uint32_t colour);
    // The logged lines, in order.
    std::vector<std::string> Lines() const;
    bool Cancelled() const { return cancelled_; }

    QLabel *ImageIcon;
    QLabel *LabelProduct;
    QPlainTextEdit *Memo1;
    QProgressBar *ProgressBar1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    std::unique_ptr<Ui::TFormSplash> ui_;
    bool cancelled_ = false;
};

extern TFormSplash *FormSplash;

// Colours a progress bar (0x00BBGGRR).
void ColourProgressBar(QProgressBar *bar, uint32_t colour);

// Adds a line to the splash log, steps its bar once and repaints it. Nothing without a splash.
void SplashStep(TFormSplash *splash, const std::string &message);
