#pragma once
// What the table viewer's whole-process benchmarks share: the process without a screen, "Yes" to the
// large-file question, so the whole file is loaded, and the milliseconds since a moment.

#include "platform/interaction.h"

#include <QApplication>
#include <QtGlobal>

#include <chrono>
#include <clocale>
#include <string>

class YesInteraction : public QuietInteraction {
public:
    Answer Ask(const std::string &, const std::string &, Buttons, Answer) override { return Answer::Yes; }
};

inline double Ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// The viewer's application as a benchmark runs it: offscreen unless a platform is named, numbers
// written with '.', and every question answered "Yes".
class HeadlessViewer {
public:
    HeadlessViewer(int &argc, char **argv) : app_(OffscreenUnlessNamed(argc), argv)
    {
        std::setlocale(LC_NUMERIC, "C");
        SetUserInteraction(&yes_);
    }

private:
    static int &OffscreenUnlessNamed(int &argc)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
    QApplication app_;
    YesInteraction yes_;
};
