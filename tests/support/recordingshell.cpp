#include "tests/support/recordingshell.h"

namespace {
// The installedShell shell is not exposed, so remember it here to put it back.
Shell *installedShell = nullptr;
} // namespace

RecordingShell::RecordingShell() : previous_(installedShell)
{
    installedShell = this;
    SetProgramShell(this);
}

RecordingShell::~RecordingShell()
{
    installedShell = previous_;
    SetProgramShell(previous_);
}

bool RecordingShell::StartDetached(const ProcessCall &call)
{
    started.push_back(call);
    return startSucceeds;
}

int RecordingShell::RunAndWait(const ProcessCall &call, int)
{
    waited.push_back(call);
    return exitCode;
}

bool RecordingShell::OpenUrl(const std::string &url)
{
    urls.push_back(url);
    return openSucceeds;
}

void RecordingShell::SetClipboardText(const std::string &text)
{
    clipboard.push_back(text);
}
