// Scratch folders in the system's temporary folder: one whose process is gone is removed by the next
// one made, one of a live process never, whatever became of the process's number.

#include "platform/scratchfolder.h"
#include "tests/support/processes.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A process that makes a scratch folder and keeps it until it is killed, as an export does.
class ProcessWithScratch {
public:
    // Returns once the child has sent its folder's path, so the folder exists by then. If the pipe
    // or fork fails, or the child ends early, Path() stays empty, which the test checks first.
    explicit ProcessWithScratch(const std::string &prefix)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const ScratchFolder scratch(prefix);
            const std::string line = scratch.Path() + '\n';
            if (::write(fds[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                std::_Exit(1);
            // The child never leaves this loop, so scratch is never destroyed and SIGKILL leaves
            // its folder behind. pause() returns after a handled signal, hence the loop.
            for (;;)
                ::pause();
        }
        ::close(fds[1]);
        // The parent's write end is closed by now, so a child that dies early ends the reading
        // instead of blocking it.
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            path_ += c;
        ::close(fds[0]);
    }
    ~ProcessWithScratch() { Kill(); }
    ProcessWithScratch(const ProcessWithScratch &) = delete;
    ProcessWithScratch &operator=(const ProcessWithScratch &) = delete;

    void Kill()
    {
        // Waiting reaps the child; until then its process number would still exist. Resetting pid_
        // lets the destructor follow an explicit Kill(), and the check keeps -1 from reaching
        // kill(), where it means every process that may be signalled.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    const std::string &Path() const { return path_; }

private:
    pid_t pid_ = -1;
    std::string path_;
};

std::string Name(const std::string &path)
{
    // Without a slash, npos + 1 wraps to 0 and the whole text is returned.
    return path.substr(path.find_last_of('/') + 1);
}

} // namespace

TEST(ScratchFolders, OneOfAProcessThatIsGoneIsRemovedAndNoOtherFolder)
{
    // Declared before the processes, so that their folders are made inside it and it outlives
    // them.
    const SystemTempFolder temp;
    ProcessWithScratch live("korvel-xlsx"), killed("korvel-xlsx");
    ASSERT_FALSE(live.Path().empty());
    ASSERT_FALSE(killed.Path().empty());
    // A file inside means that removing the folder has to remove its contents too.
    WriteBytes(killed.Path() + "/vlxw_scratch", "a part of a workbook");
    killed.Kill();
    // Near misses of the prefix, the first even containing it in full, must all survive the
    // clean-up.
    std::vector<std::string> others = {"korvel-xlsx-abc", "korvel-XXXXXX", "tabrix-xlsx-AbCdEf", "other"};
    for (const std::string &name : others)
        std::filesystem::create_directory(temp / name);
    {
        // Making this folder triggers the clean-up: the killed process's folder goes, the live
        // one's stays. Names are sorted at run time because the endings are not known beforehand.
        const ScratchFolder own("korvel-xlsx");
        ASSERT_FALSE(own.Path().empty());
        std::vector<std::string> expected = others;
        expected.push_back(Name(live.Path()));
        expected.push_back(Name(own.Path()));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FolderNames(temp.Path()), expected);
    }
    live.Kill();
    {
        const ScratchFolder next("korvel-xlsx");
        std::vector<std::string> expected = others;
        expected.push_back(Name(next.Path()));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FolderNames(temp.Path()), expected);
    }
    // With next destroyed as well, only the folders made by hand remain.
    std::sort(others.begin(), others.end());
    EXPECT_EQ(FolderNames(temp.Path()), others);
}
