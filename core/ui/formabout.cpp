/*
 * Fills the about dialog and starts a new version check each time it is shown. showEvent leads to
 * FormShow, which replaces the check object; its Finished signal leads to ShowVersionState, which
 * shows or hides the new-version line. Clicks on the two labels come in through eventFilter and
 * open the maker's pages.
 */
#include "core/ui/formabout.h"

#include "core/myutils_files.h"
#include "core/vxversion.h"
#include "platform/shell.h"
#include "platform/uitext.h"
#include "ui_formabout.h"

#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>

TFormAbout::TFormAbout(QWidget *owner) : QDialog(owner), ui_(std::make_unique<Ui::TFormAbout>())
{
    ui_->setupUi(this);
    ui_->LabelProduct->setText(QStringLiteral("Korvel"));
    ui_->LabelDescription->setText(
        QStringLiteral("For vewing and interpreting AEM profiles and inversion sections"));
    ui_->ImageIcon->setPixmap(QGuiApplication::windowIcon().pixmap(32, 32));
    ui_->LabelHome->setText(ToUi(MakerHomePage));
    ui_->LabelLink->hide();
    ui_->ButtonClose->setAutoDefault(true);
    connect(ui_->ButtonClose, &QPushButton::clicked, this, &TFormAbout::ButtonCloseClick);
    ui_->LabelLink->installEventFilter(this);
    ui_->LabelHome->installEventFilter(this);
}

// Defaulted here, where ui_formabout.h makes Ui::TFormAbout a complete type; the unique_ptr can't
// delete it from the header.
TFormAbout::~TFormAbout() = default;

void TFormAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

bool TFormAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == ui_->LabelLink)
            LabelLinkClick();
        else if (watched == ui_->LabelHome)
            LabelHomeClick();
    }
    return QDialog::eventFilter(watched, event);
}

void TFormAbout::FormShow()
{
    const std::string version = GetFileVersionString("v", 4);
    setWindowTitle(ToUi("About Korvel: " + version));
    ui_->LabelVersion->setText(ToUi(version));
    // One request per showing; an earlier one still under way is dropped with its object.
    delete check_;
    check_ = new VxVersion(VersionCheckAddress(), this);
    connect(check_, &VxVersion::Finished, this, &TFormAbout::ShowVersionState);
    // Called once before any answer, so the line already reflects the new check and not the one
    // just deleted.
    ShowVersionState();
}

void TFormAbout::ShowVersionState()
{
    // Without a check object, as before the first showing, nothing counts as newer.
    const bool newer = check_ && !check_->IsCurrent();
    // Only a version that was read as numbers gets here, and it is shown as plain text.
    ui_->LabelLink->setText(newer ? ToUi("New Version Available: " + check_->LatestVersion()) : QString());
    ui_->LabelLink->setVisible(newer);
}

void TFormAbout::LabelLinkClick()
{
    ProgramShell().OpenAddress(MakerDownloadPage);
}

void TFormAbout::LabelHomeClick()
{
    ProgramShell().OpenAddress(MakerHomePage);
}

void TFormAbout::ButtonCloseClick()
{
    accept();
}

QString TFormAbout::LinkText() const
{
    return ui_->LabelLink->text();
}

bool TFormAbout::LinkShown() const
{
    // isHidden and not isVisible, which would be false for a shown line too while the dialog
    // itself isn't on screen.
    return !ui_->LabelLink->isHidden();
}
