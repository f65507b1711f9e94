#pragma once
// The "File Tools" page of the tools: work on whole files of the project folder. The window reacts
// to what the page reports.

#include <QWidget>

class FileToolsPage : public QWidget {
    Q_OBJECT
public:
    explicit FileToolsPage(QWidget *parent = nullptr);

Q_SIGNALS:
    void CombineAnnotationFilesClicked();
};
