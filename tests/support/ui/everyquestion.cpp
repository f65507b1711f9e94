#include "tests/support/ui/everyquestion.h"

const std::string &LongSurveyFolder()
{
    static const std::string folder = "/home/survey/" + std::string(60, 'x') +
                                      "_airborne_EM_survey_of_the_northern_block_" + std::string(48, 'y') +
                                      "_geophysicist_Survey";
    return folder;
}

const std::vector<AskedQuestion> &EveryQuestion()
{
    static const std::string file = LongSurveyFolder() + "/L1000_export.csv";
    static const std::vector<AskedQuestion> questions = {
        {"Message",
         [](Interaction &i) {
             i.Message("Completed ALL Lines Export to: " + file, "Export", MessageKind::Information);
         }},
        {"Ask",
         [](Interaction &i) {
             i.Ask("Open File in Tabrix? " + file, "Tabrix", Buttons::YesNo, Answer::Yes);
         }},
        {"TimedNotice",
         [](Interaction &i) { i.TimedNotice("Saved to " + file, "Export", 3000, MessageKind::Information); }},
        {"InputText",
         [](Interaction &i) {
             std::string value;
             i.InputText("Line Label?", "Enter Line Number for " + file, value);
         }},
        {"OpenFile",
         [](Interaction &i) {
             i.OpenFile({"Open", "/tmp", "", "All files (*)", "", true});
         }},
        {"OpenFiles",
         [](Interaction &i) {
             i.OpenFiles({"Open", "/tmp", "", "All files (*)", "", true});
         }},
        {"SaveFile",
         [](Interaction &i) {
             i.SaveFile({"Save", "/tmp", "a.csv", "All files (*)", "csv", true});
         }},
        {"ChooseFolder", [](Interaction &i) { i.ChooseFolder("Folder", "/tmp"); }},
        {"ChooseColour", [](Interaction &i) { i.ChooseColour(0xFF); }},
        {"ChoosePrinter",
         [](Interaction &i) {
             PrinterChoice choice;
             i.ChoosePrinter("Print", choice);
         }},
    };
    return questions;
}
