#pragma once
// The about box: name, purpose and version of the program, a link to the maker's pages, and a notice
// when the maker has published a newer version. The check runs while the box is shown; nothing waits
// for it, and the server's text is never shown except as a checked version number.

#include <QDialog>

#include <memory>

namespace Ui {
class TFormAbout;
}
class VxVersion;

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget *owner = nullptr);
    ~TFormAbout() override;

    // Caption and version; starts the version check.
    void FormShow();
    void LabelLinkClick();
    void LabelHomeClick();
    void ButtonCloseClick();

    // The new-version line as it stands (tests).
    QString LinkText() const;
    bool LinkShown() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowVersionState();
    std::unique_ptr<Ui::TFormAbout> ui_;
    VxVersion *check_ = nullptr;
};
