#include "app/filetoolspage.h"

#include <QPushButton>
#include <QVBoxLayout>

FileToolsPage::FileToolsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheetFileTools"));
    auto *layout = new QVBoxLayout(this);
    auto *combine = new QPushButton(QStringLiteral("Combine Annotation Files into one..."), this);
    combine->setObjectName(QStringLiteral("ButtonCombineAnnotFiles"));
    layout->addWidget(combine);
    layout->addStretch();
    connect(combine, &QPushButton::clicked, this, &FileToolsPage::CombineAnnotationFilesClicked);
}
