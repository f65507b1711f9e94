#pragma once
// The "File Tools" page of the tools: work on whole files of the project folder. The window reacts
// to what the page reports.

#include <QWidget>

class QVBoxLayout;

class FileToolsPage : public QWidget {
    Q_OBJECT
public:
    explicit FileToolsPage(QWidget *parent = nullptr);
    // A group of another concern's tools, below the groups already there. The page owns it.
    void AddGroup(QWidget *group);

Q_SIGNALS:
    void CombineAnnotationFilesClicked();

private:
    QVBoxLayout *layout_;
};
