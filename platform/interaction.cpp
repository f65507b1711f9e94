/*
 * Routes messages and questions to the installed Interaction, or to a console fallback that prints
 * them to standard error and gives the default answer. The helper functions look up the target at
 * each call, so a newly installed one takes effect at once. The installed pointer, the count of
 * waits and the program's name are shared by the whole process without a lock.
 */
#include "platform/interaction.h"

#include <cstdio>

namespace {

// Prints what it would show and answers every question with its default.
class ConsoleInteraction final : public QuietInteraction {
public:
    void Message(const std::string &text, const std::string &caption, MessageKind) override
    {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }
    Answer Ask(const std::string &text, const std::string &caption, Buttons, Answer defaultAnswer) override
    {
        std::fprintf(stderr, "%s: %s (answered by default)\n", caption.c_str(), text.c_str());
        return defaultAnswer;
    }
    void TimedNotice(const std::string &text, const std::string &caption, int, MessageKind kind) override
    {
        Message(text, caption, kind);
    }
};

ConsoleInteraction consoleInteraction;
Interaction *currentInteraction = nullptr;
// A count and not a flag, as waits nest: a message opened inside a dialog takes it 1, 2, 1, and it
// is 0 again only when both have ended.
int userWaits = 0;

std::string &CurrentProgram()
{
    static std::string program = "Korvel DB";
    return program;
}

} // namespace

Interaction &UserInteraction()
{
    return currentInteraction ? *currentInteraction : consoleInteraction;
}

void SetUserInteraction(Interaction *interaction)
{
    currentInteraction = interaction;
}

UserWait::UserWait()
{
    ++userWaits;
}

UserWait::~UserWait()
{
    --userWaits;
}

bool WaitingOnUser()
{
    return userWaits > 0;
}

const std::string &MessageProgram()
{
    return CurrentProgram();
}

void SetMessageProgram(const std::string &program)
{
    CurrentProgram() = program;
}

void ShowMessage(const std::string &text, const std::string &caption, MessageKind kind)
{
    UserInteraction().Message(text, caption.empty() ? MessageProgram() : caption, kind);
}

void ShowError(const std::string &text, const std::string &caption)
{
    UserInteraction().Message(text, caption, MessageKind::Error);
}

bool AskYesNo(const std::string &text, const std::string &caption, bool defaultYes)
{
    // Any answer but Yes, Cancel included, counts as no.
    return UserInteraction().Ask(text, caption, Buttons::YesNo, defaultYes ? Answer::Yes : Answer::No) ==
           Answer::Yes;
}
