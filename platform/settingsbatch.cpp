/*
 * Batches on one thread form a stack, linked by outer_ from innermost, and Holding() walks it to
 * find the one that takes a file's writes. Values and whole contents collect per file until
 * Finish(), or the destructor in its stead, writes them. Batches must end in the reverse order of
 * their making, on the thread that made them, since the destructor puts innermost back to outer_.
 */
#include "platform/settingsbatch.h"

#include "platform/linkchain.h"
#include "platform/replacingfiledevice.h"
#include "platform/uitext.h"

#include <QSettings>

#include <unistd.h>

namespace {

thread_local SettingsWriteBatch *innermost = nullptr;

// The file itself, by whatever name or links it is reached (a chain that cannot be followed stays as
// named: its writes are refused).
std::string Key(const std::string &path)
{
    const std::string final = FinalPathOf(path);
    return final.empty() ? path : final;
}

} // namespace

SettingsWriteBatch::SettingsWriteBatch(const std::vector<std::string> &paths) : outer_(innermost)
{
    // A link and the file it leads to, both given, share one entry under the last name given.
    for (const auto &path : paths)
        if (!path.empty())
            files_.try_emplace(Key(path)).first->second.named = path;
    // Set last: had the loop thrown, no destructor would run to take a dead batch off the stack.
    innermost = this;
}

SettingsWriteBatch::~SettingsWriteBatch()
{
    if (!finished_) {
        std::string ignored; // nobody is left to tell: the pass ended early
        Finish(ignored);
    }
    innermost = outer_;
}

bool SettingsWriteBatch::Finish(std::string &reason)
{
    if (finished_)
        return true;
    // Set before the writing, so the destructor does not write again even when a file failed.
    finished_ = true;
    bool ok = true;
    const auto failed = [&](const std::string &path, const std::string &why) {
        ok = false;
        reason +=
            (reason.empty() ? "" : "\n") + std::string("Can't save settings to \"") + path + "\": " + why;
    };
    for (auto &[key, file] : files_) {
        const std::string &path = file.named;
        if (std::string why; !file.changes.empty() && !WriteSettingsValues(path, file.changes, why))
            failed(path, why);
        if (file.store) {
            // Released before its file is unlinked: a QSettings writes unsaved values when
            // destroyed, which could make the copy again.
            file.store.reset();
            ::unlink(file.storeCopy.c_str());
        }
        // The flag, not the size, decides, so a file held as empty is still written.
        if (file.contentHeld) {
            ReplacingFileDevice out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(file.content) != file.content.size() ||
                !out.commit())
                failed(path, FromUi(out.errorString()));
        }
    }
    files_.clear();
    return ok;
}

SettingsWriteBatch::File *SettingsWriteBatch::Find(const std::string &path)
{
    const auto it = files_.find(Key(path));
    return it == files_.end() ? nullptr : &it->second;
}

const SettingsWriteBatch::File *SettingsWriteBatch::Find(const std::string &path) const
{
    const auto it = files_.find(Key(path));
    return it == files_.end() ? nullptr : &it->second;
}

SettingsWriteBatch *SettingsWriteBatch::Holding(const std::string &path)
{
    if (path.empty())
        return nullptr;
    // A finished batch is passed over, so an outer one naming the same file takes the write.
    for (SettingsWriteBatch *batch = innermost; batch; batch = batch->outer_)
        if (!batch->finished_ && batch->Find(path))
            return batch;
    return nullptr;
}

std::shared_ptr<QSettings> SettingsWriteBatch::SharedStore(const std::string &path)
{
    File *file = Find(path);
    if (!file)
        return nullptr;
    if (!file->store) {
        file->storeCopy = HiddenSettingsCopy(path);
        if (file->storeCopy.empty())
            return nullptr;
        file->store = std::make_shared<QSettings>(ToUi(file->storeCopy), QSettings::IniFormat);
    }
    return file->store;
}

void SettingsWriteBatch::Changed(const std::string &path, const SettingsValues &values)
{
    // Appended in order and set in that order at the end, so a name set to 1 and then 2 ends as 2.
    if (File *file = Find(path))
        file->changes.insert(file->changes.end(), values.begin(), values.end());
}

void SettingsWriteBatch::Hold(const std::string &path, QByteArray content)
{
    if (File *file = Find(path)) {
        file->content = std::move(content);
        file->contentHeld = true;
    }
}

const QByteArray *SettingsWriteBatch::Held(const std::string &path) const
{
    const File *file = Find(path);
    return file && file->contentHeld ? &file->content : nullptr;
}
