#pragma once
// The "Drilling" page of the tools: the collar file and logs folder of the drill holes, the null value
// of the logs and the list of log files. The window reacts to what the page reports.

#include "ui_drillingpage.h"

#include <QWidget>

#include <string>
#include <vector>

class DrillingPage : public QWidget, public Ui::DrillingPage {
    Q_OBJECT
public:
    explicit DrillingPage(QWidget *parent = nullptr);

    std::string CollarFile() const;
    std::string LogsFolder() const;
    // The null value typed, -999.25 when it is not a number.
    float NullValue() const;
    void ShowFiles(const std::string &collarFile, const std::string &logsFolder, float nullValue);
    // A collar file chosen with the file dialog into its edit.
    void ChooseCollarFile();
    void SetLogsFolder(const std::string &folder);
    // While the program fills the page (and the panel beside it), their change reports are ignored.
    bool Filling() const;
    void SetFilling(bool on);
    // Replaces the log list (it keeps itself sorted by name).
    void SetLogNames(const std::vector<std::string> &names);
    std::vector<std::string> LogNames() const;

Q_SIGNALS:
    // "..." beside the collar file, or a double click in it.
    void ChooseCollarClicked();
    void ChooseLogsFolderClicked();
    void ViewCollarClicked();
    void ListLogsClicked();
    // A log file of the list, by its name, was double-clicked.
    void LogChosen(const std::string &name);
    // A typed file name, folder or null value was finished.
    void Changed();
    // The page came into view.
    void Shown();

protected:
    void showEvent(QShowEvent *event) override;
};
