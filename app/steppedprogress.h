#pragma once
// The window's progress bar as a long run sees it: started with the count of items, stepped once per
// item. Either call may be empty (nothing shown).

#include "platform/progress.h"

#include <functional>
#include <utility>

class SteppedProgress final : public Progress {
public:
    SteppedProgress(std::function<void(int)> start, std::function<void()> step)
        : start_(std::move(start)), step_(std::move(step))
    {
    }
    void Start(int maximum) override
    {
        if (start_)
            start_(maximum);
    }
    void Set(int) override
    {
        if (step_)
            step_();
    }
    void Finish() override {}

private:
    std::function<void(int)> start_;
    std::function<void()> step_;
};
