#pragma once
// Handing files, folders and addresses to other programs. Programs are always started with an argument
// list, never through a shell, so a name taken from data stays one argument whatever it holds.

#include <string>
#include <vector>

struct ProcessCall {
    std::string program;
    std::vector<std::string> arguments;
    std::string workingFolder; // empty: the program's own current folder
};

// The call as one line for messages; never run.
std::string CommandText(const ProcessCall &call);

// The outside programs the user may choose (settings "Shell.Terminal", "Shell.FileManager" and
// "Shell.TextEditor"); each may carry leading arguments of its own.
struct ShellPrograms {
    std::string terminal = "x-terminal-emulator";
    std::string fileManager = "xdg-open";
    std::string textEditor = "xdg-open";
};
ShellPrograms ReadShellPrograms();

// True for files the desktop would run rather than show: executables and scripts, by name or content.
bool LooksLikeProgram(const std::string &path);

class Shell {
public:
    virtual ~Shell() = default;

    // The primitives each implementation provides.
    virtual bool StartDetached(const ProcessCall &call) = 0;
    // The exit code; -1 when the program could not run, crashed or ran past the time-out.
    virtual int RunAndWait(const ProcessCall &call, int timeoutMs) = 0;
    // The desktop's handler for a file:// or web address.
    virtual bool OpenUrl(const std::string &url) = 0;
    virtual void SetClipboardText(const std::string &text) = 0;
    // The running program's executable.
    virtual std::string ProgramFile() const = 0;

    // A file or folder that exists, by the desktop; programs and scripts are refused.
    bool OpenDocument(const std::string &path);
    // http, https and mailto addresses, file:// addresses and plain paths; anything else is refused.
    bool OpenAddress(const std::string &address);
    bool ShowInFileManager(const std::string &path);
    bool OpenTerminal(const std::string &folder);
    bool OpenInTextEditor(const std::string &path);
    bool RestartProgram(const std::vector<std::string> &arguments = {});
    // A table file in the table viewer "tabrix" installed beside this program; by the desktop while
    // there is none.
    bool OpenInTableViewer(const std::string &path);
};

// What those operations start, given the chosen programs.
ProcessCall TerminalCall(const std::string &folder, const ShellPrograms &programs);
ProcessCall FileManagerCall(const std::string &path, const ShellPrograms &programs);
ProcessCall TextEditorCall(const std::string &path, const ShellPrograms &programs);

// The shell in use: the desktop's unless another was installed.
Shell &ProgramShell();
// Installs a shell (not owned); nullptr restores the desktop's.
void SetProgramShell(Shell *shell);
