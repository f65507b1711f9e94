#pragma once
// What the table viewer's whole-process benchmarks share: "Yes" to the large-file question, so the
// whole file is loaded, and the milliseconds since a moment.

#include "platform/interaction.h"

#include <chrono>
#include <string>

class YesInteraction : public QuietInteraction {
public:
    Answer Ask(const std::string &, const std::string &, Buttons, Answer) override { return Answer::Yes; }
};

inline double Ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}
