#pragma once
// Each kind of question the programs ask the user through their interaction, with texts that hold a path
// in a folder of 150 characters, as a survey's folders are named.

#include "platform/interaction.h"

#include <functional>
#include <string>
#include <vector>

// The survey's folder of 150 characters.
const std::string &LongSurveyFolder();

struct AskedQuestion {
    const char *what; // the interaction's call
    std::function<void(Interaction &)> ask;
};

// Message, Ask, TimedNotice, InputText, OpenFile, OpenFiles, SaveFile, ChooseFolder, ChooseColour and
// ChoosePrinter, in this order.
const std::vector<AskedQuestion> &EveryQuestion();
