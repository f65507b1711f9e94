#pragma once
// Shell for tests: records every program start, desktop open and clipboard text instead of doing it.

#include "platform/shell.h"

#include <string>
#include <vector>

class RecordingShell final : public Shell {
public:
    // Installs itself as the program's shell; the previous one comes back on destruction.
    RecordingShell();
    ~RecordingShell() override;

    bool StartDetached(const ProcessCall &call) override;
    int RunAndWait(const ProcessCall &call, int timeoutMs) override;
    bool OpenUrl(const std::string &url) override;
    void SetClipboardText(const std::string &text) override;
    std::string ProgramFile() const override { return programFile; }

    std::vector<ProcessCall> started;
    std::vector<ProcessCall> waited;
    std::vector<std::string> urls;
    std::vector<std::string> clipboard;

    // What the recorded calls report back.
    bool startSucceeds = true;
    bool openSucceeds = true;
    int exitCode = 0;
    std::string programFile = "/usr/lib/korvel/korvel";

private:
    Shell *previous_;
};
