/*
 * Starts outside programs, opens documents and addresses through the desktop and fills the
 * clipboard. The public operations of Shell check their argument, build a ProcessCall or a URL and
 * end in the virtual StartDetached or OpenUrl, so an installed shell receives the finished call.
 * The chosen programs are read from the settings again for each operation that needs them, so a
 * changed setting counts from the next call. Paths and arguments travel as byte strings and become
 * QString only at the Qt calls.
 */
#include "platform/shell.h"

#include "platform/registry.h"
#include "platform/uitext.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace {

// Names reach the system as the bytes they are, so they convert as file names do.
QString Native(const std::string &text)
{
    return QFile::decodeName(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

std::string FromNative(const QString &text)
{
    const QByteArray bytes = QFile::encodeName(text);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// ASCII letters only, whatever the locale: the bytes of a multi-byte character pass through
// unchanged.
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != Lower(prefix[i]))
            return false;
    return true;
}

// stat follows symbolic links, so a link to a folder counts as one; a path that cannot be examined
// does not.
bool IsFolder(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A link whose target is gone counts as missing, since stat looks at the target.
bool Exists(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// A program setting may carry leading arguments ("code --new-window"); split it as a command line
// would be, without a shell.
ProcessCall CallOf(const std::string &setting, std::vector<std::string> arguments, std::string workingFolder)
{
    ProcessCall call;
    const QStringList parts = QProcess::splitCommand(Native(setting));
    if (!parts.isEmpty()) {
        call.program = FromNative(parts.front());
        for (qsizetype i = 1; i < parts.size(); ++i)
            call.arguments.push_back(FromNative(parts[i]));
    }
    // Added after the split, so a path with blanks stays whole: "code --new-window" with "/a b"
    // gives program "code" and arguments "--new-window" and "/a b".
    call.arguments.insert(call.arguments.end(), arguments.begin(), arguments.end());
    call.workingFolder = std::move(workingFolder);
    return call;
}

std::string FolderOf(const std::string &path)
{
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec)
        return path;
    // "/a/b/" ends in an empty name, and parent_path would merely take off the slash. Taking it
    // off first lets the next step go from a missing "/a/b/" to "/a", as it does from "/a/b".
    if (!absolute.has_filename())
        absolute = absolute.parent_path();
    if (!IsFolder(absolute.string()))
        absolute = absolute.parent_path();
    return absolute.string();
}

class DesktopShell final : public Shell {
public:
    bool StartDetached(const ProcessCall &call) override
    {
        QStringList arguments;
        for (const auto &a : call.arguments)
            arguments.append(Native(a));
        // True tells only that the program started; how it ends is not seen here.
        return QProcess::startDetached(Native(call.program), arguments, Native(call.workingFolder));
    }

    int RunAndWait(const ProcessCall &call, int timeoutMs) override
    {
        QProcess process;
        // The child writes straight to this program's own output and error streams, so nothing has
        // to be read from it while waiting.
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList arguments;
        for (const auto &a : call.arguments)
            arguments.append(Native(a));
        process.setProgram(Native(call.program));
        process.setArguments(arguments);
        if (!call.workingFolder.empty())
            process.setWorkingDirectory(Native(call.workingFolder));
        process.start();
        // Waiting for the start has Qt's own limit and is not counted in timeoutMs.
        if (!process.waitForStarted())
            return -1;
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            // Kill only sends the signal; this wait lets the child be collected before the
            // QProcess is destroyed.
            process.waitForFinished();
            return -1;
        }
        // After a crash the exit code means nothing, so the status is asked first.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    bool OpenUrl(const std::string &url) override { return QDesktopServices::openUrl(QUrl(ToUi(url))); }

    void SetClipboardText(const std::string &text) override
    {
        // The clipboard needs a GUI application; under a console one, or before any exists, the
        // call does nothing.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
            QGuiApplication::clipboard()->setText(ToUi(text));
    }

    std::string ProgramFile() const override
    {
        // Qt knows the path only once an application object exists. Before that the /proc link
        // answers, and a failure to read it gives an empty string.
        if (QCoreApplication::instance() != nullptr)
            return FromNative(QCoreApplication::applicationFilePath());
        std::error_code ec;
        return std::filesystem::read_symlink("/proc/self/exe", ec).string();
    }
};

DesktopShell desktopShell;
Shell *currentShell = nullptr;

} // namespace

std::string CommandText(const ProcessCall &call)
{
    std::string text = call.program;
    for (const auto &a : call.arguments) {
        text += ' ';
        // Quotes keep blanks and empty arguments visible: program "ed" with "a b" and "" reads ed
        // "a b" "".
        if (a.empty() || a.find_first_of(" \t\"'") != std::string::npos)
            text += '"' + a + '"';
        else
            text += a;
    }
    return text;
}

ShellPrograms ReadShellPrograms()
{
    ShellPrograms programs;
    const RegistryKey key("Korvel");
    const auto read = [&key](const std::string &name, std::string &program) {
        // A value that is absent, not a string or only blanks leaves the default from
        // ShellPrograms in place.
        const RegistryValue value = key.Read(name);
        if (value.type == RegistryValueType::String &&
            value.text.find_first_not_of(" \t") != std::string::npos)
            program = value.text;
    };
    read("Shell.Terminal", programs.terminal);
    read("Shell.FileManager", programs.fileManager);
    read("Shell.TextEditor", programs.textEditor);
    return programs;
}

bool LooksLikeProgram(const std::string &path)
{
    static constexpr std::string_view programExtensions[] = {
        ".desktop", ".sh",  ".bash", ".zsh", ".csh", ".ksh", ".fish", ".py",  ".pyw",      ".pl",
        ".rb",      ".php", ".lua",  ".tcl", ".js",  ".jar", ".exe",  ".com", ".bat",      ".cmd",
        ".msi",     ".ps1", ".vbs",  ".vbe", ".wsf", ".scr", ".lnk",  ".run", ".appimage", ".command"};
    const auto slash = path.find_last_of('/');
    // Only the last part is examined, so a dot in a folder's name, as in "/x.sh/readme", is not
    // taken for an extension.
    const std::string_view name =
        slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot != std::string_view::npos) {
        const std::string_view ext = name.substr(dot);
        for (const auto candidate : programExtensions)
            if (ext.size() == candidate.size() && StartsWithNoCase(ext, candidate))
                return true;
    }
    if (IsFolder(path))
        return false;
    // A script, a Linux program or a Windows program, whatever its name says.
    std::array<char, 4> head{};
    size_t got = 0;
    if (std::FILE *f = std::fopen(path.c_str(), "rb")) {
        got = std::fread(head.data(), 1, head.size(), f);
        std::fclose(f);
    }
    // Limited to the bytes read, so an empty or unreadable file gives an empty view and matches
    // none of the marks.
    const std::string_view start(head.data(), got);
    // The ELF mark is written in two pieces because "E" is a hex digit and would be drawn into the
    // \x7f escape.
    return start.substr(0, 2) == "#!" ||
           start == std::string_view("\x7f"
                                     "ELF",
                                     4) ||
           start.substr(0, 2) == "MZ";
}

bool Shell::OpenDocument(const std::string &path)
{
    if (path.empty() || !Exists(path) || LooksLikeProgram(path))
        return false;
    std::error_code ec;
    const std::string absolute = std::filesystem::absolute(path, ec).string();
    if (ec)
        return false;
    const QByteArray encoded = QUrl::fromLocalFile(Native(absolute)).toEncoded();
    return OpenUrl(std::string(encoded.constData(), static_cast<size_t>(encoded.size())));
}

bool Shell::OpenAddress(const std::string &address)
{
    if (StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://") ||
        StartsWithNoCase(address, "mailto:"))
        return OpenUrl(address);
    if (StartsWithNoCase(address, "file:")) {
        const QUrl url(ToUi(address));
        return url.isLocalFile() && OpenDocument(FromNative(url.toLocalFile()));
    }
    return OpenDocument(address);
}

bool Shell::ShowInFileManager(const std::string &path)
{
    return !path.empty() && StartDetached(FileManagerCall(path, ReadShellPrograms()));
}

bool Shell::OpenTerminal(const std::string &folder)
{
    // The folder is handed over as the working folder, not as an argument, so it must exist before
    // the start.
    return IsFolder(folder) && StartDetached(TerminalCall(folder, ReadShellPrograms()));
}

bool Shell::OpenInTextEditor(const std::string &path)
{
    const ShellPrograms programs = ReadShellPrograms();
    const ProcessCall call = TextEditorCall(path, programs);
    // The desktop's opener would run a program rather than show it.
    const auto slash = call.program.find_last_of('/');
    // Compared without its folder, so "/usr/bin/xdg-open" is recognised as well. Other editors may
    // be given scripts.
    const std::string tool = slash == std::string::npos ? call.program : call.program.substr(slash + 1);
    if (tool == "xdg-open" && LooksLikeProgram(path))
        return false;
    return StartDetached(call);
}

bool Shell::OpenInTableViewer(const std::string &path)
{
    if (path.empty() || !Exists(path))
        return false;
    const std::string viewer = FolderOf(ProgramFile()) + "/tabrix";
    std::error_code ec;
    // With the error code passed, a missing viewer gives false instead of throwing, and the
    // desktop takes over.
    if (std::filesystem::is_regular_file(viewer, ec))
        return StartDetached({viewer, {std::filesystem::absolute(path, ec).string()}, {}});
    return OpenDocument(path);
}

bool Shell::RestartProgram(const std::vector<std::string> &arguments)
{
    // Starts another instance with just these arguments; this one keeps running until the caller
    // ends it.
    return StartDetached({ProgramFile(), arguments, {}});
}

ProcessCall TerminalCall(const std::string &folder, const ShellPrograms &programs)
{
    return CallOf(programs.terminal, {}, folder);
}

ProcessCall FileManagerCall(const std::string &path, const ShellPrograms &programs)
{
    // The desktop's file manager cannot be asked portably to select a file, so it shows the folder.
    return CallOf(programs.fileManager, {FolderOf(path)}, {});
}

ProcessCall TextEditorCall(const std::string &path, const ShellPrograms &programs)
{
    // The path goes on as given: a relative one is resolved by the editor against the current
    // folder it inherits.
    return CallOf(programs.textEditor, {path}, {});
}

// Looked up at each call, so a reference kept across SetProgramShell may still name the earlier
// shell.
Shell &ProgramShell()
{
    return currentShell != nullptr ? *currentShell : desktopShell;
}

// The installed shell must outlive its use here: install another or nullptr before destroying it.
// The pointer is a plain one, so do not change it while another thread may be calling
// ProgramShell.
void SetProgramShell(Shell *shell)
{
    currentShell = shell;
}
