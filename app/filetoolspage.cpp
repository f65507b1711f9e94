/*
 * Stacks its own button, the added groups in the order they come, and a closing stretch that keeps
 * them at the top.
 */
#include "app/filetoolspage.h"

#include <QPushButton>
#include <QVBoxLayout>

FileToolsPage::FileToolsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheetFileTools"));
    layout_ = new QVBoxLayout(this);
    auto *combine = new QPushButton(QStringLiteral("Combine Annotation Files into one..."), this);
    combine->setObjectName(QStringLiteral("ButtonCombineAnnotFiles"));
    layout_->addWidget(combine);
    layout_->addStretch();
    connect(combine, &QPushButton::clicked, this, &FileToolsPage::CombineAnnotationFilesClicked);
}

void FileToolsPage::AddGroup(QWidget *group)
{
    group->setParent(this);
    // With just the button and the stretch, count() is 2 and the group goes in at 1.
    layout_->insertWidget(layout_->count() - 1, group); // above the closing stretch
}
