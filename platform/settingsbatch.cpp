#include "platform/settingsbatch.h"

#include "platform/uitext.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

namespace {

thread_local SettingsWriteBatch *innermost = nullptr;

std::string Key(const std::string &path)
{
    return FromUi(QDir::cleanPath(QFileInfo(ToUi(path)).absoluteFilePath()));
}

} // namespace

SettingsWriteBatch::SettingsWriteBatch(const std::vector<std::string> &paths) : outer_(innermost)
{
    for (const auto &path : paths)
        if (!path.empty())
            files_.try_emplace(Key(path));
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
    finished_ = true;
    bool ok = true;
    const auto failed = [&](const std::string &path, const std::string &why) {
        ok = false;
        reason +=
            (reason.empty() ? "" : "\n") + std::string("Can't save settings to \"") + path + "\": " + why;
    };
    for (auto &[path, file] : files_) {
        if (file.store && file.storeChanged) {
            file.store->sync();
            if (file.store->status() == QSettings::AccessError)
                failed(path, "the file could not be written");
        }
        if (file.contentHeld) {
            QSaveFile out(ToUi(path));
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
    if (!file->store)
        file->store = std::make_shared<QSettings>(ToUi(path), QSettings::IniFormat);
    return file->store;
}

void SettingsWriteBatch::Changed(const std::string &path)
{
    if (File *file = Find(path))
        file->storeChanged = true;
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
