#pragma once
// Progress of long work, shown by the window that started it (a progress bar); the work itself only
// says how far it has come.

class Progress {
public:
    virtual ~Progress() = default;
    // Shows the progress from 0 to maximum, at 0.
    virtual void Start(int maximum) = 0;
    virtual void Set(int position) = 0;
    // Hides it again.
    virtual void Finish() = 0;
};
