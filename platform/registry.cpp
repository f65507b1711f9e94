#include "platform/registry.h"

#include "platform/linkchain.h"
#include "platform/settingsbatch.h"
#include "platform/settingsfile.h"
#include "platform/uitext.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>
#include <cstring>

namespace {

// QSettings reads '/' and '\' in a key as group separators; the registry allows both in a value
// name. '%' is escaped as well so that escaping stays one to one.
QString EscapedName(const std::string &name)
{
    if (name.empty())
        return QStringLiteral("%00"); // the registry's unnamed value; QSettings refuses an empty key
    QString out;
    for (const QChar c : ToUi(name)) {
        if (c == u'%')
            out += QStringLiteral("%25");
        else if (c == u'/')
            out += QStringLiteral("%2F");
        else if (c == u'\\')
            out += QStringLiteral("%5C");
        else
            out += c;
    }
    return out;
}

// A multi-string is held as the registry held it: each string followed by a NUL.
QByteArray MultiStringData(const std::vector<std::string> &strings)
{
    QByteArray data;
    for (const auto &s : strings) {
        data.append(s.data(), static_cast<qsizetype>(s.size()));
        data.append('\0');
    }
    return data;
}

std::vector<std::string> MultiStrings(const QByteArray &data)
{
    std::vector<std::string> out;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\0', start);
        if (end < 0)
            end = data.size();
        if (end == start)
            break; // an empty string ends the list
        out.emplace_back(data.constData() + start, static_cast<size_t>(end - start));
        start = end + 1;
    }
    return out;
}

// The file QSettings reads for a key: the one the system opens, as QSettings tidies ".." out of a path
// by its text (linkchain.h). Empty for a name whose links lead round in a loop; a name in no folder
// reads as a missing file.
QString ReadFrom(const std::string &path)
{
    const std::string final = FinalPathOf(path);
    if (final.empty())
        return errno == ELOOP ? QString() : ToUi(path);
    return ToUi(final);
}

} // namespace

std::string SettingsFolder()
{
    const QString env = qEnvironmentVariable("KORVEL_SETTINGS_DIR");
    if (!env.isEmpty())
        return FromUi(env);
    return FromUi(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

std::string RegistryFilePath(const std::string &subKey)
{
    QStringList parts;
    for (const QString &part : ToUi(subKey).split(QRegularExpression(QStringLiteral("[/\\\\]")))) {
        if (part.isEmpty())
            continue;
        if (part == u'.' || part == QStringLiteral(".."))
            return {};
        parts << part;
    }
    const QString folder = ToUi(SettingsFolder());
    if (parts.isEmpty())
        return FromUi(folder + QStringLiteral("/TRV.ini"));
    return FromUi(folder + QStringLiteral("/TRV/") + parts.join(u'/') + QStringLiteral(".ini"));
}

RegistryKey::RegistryKey(const std::string &subKey) : path_(RegistryFilePath(subKey))
{
    if (path_.empty()) {
        openStatus_ = RegistryStatus::BadKey;
        return;
    }
    // Inside a batch every key on the file shares one store, written when the batch ends.
    if (SettingsWriteBatch *batch = SettingsWriteBatch::Holding(path_)) {
        settings_ = batch->SharedStore(path_);
        if (settings_)
            batch_ = batch;
    }
    // Only read: a value set goes to the file through WriteSettingsValues. A name whose links lead
    // round in a loop cannot be read, nor written.
    const QString readFrom = ReadFrom(path_);
    if (!settings_ && readFrom.isEmpty()) {
        openStatus_ = RegistryStatus::Unreadable;
        writeFailure_ = std::strerror(ELOOP); // nor written
        return;
    }
    if (!settings_)
        settings_ = std::make_shared<QSettings>(readFrom, QSettings::IniFormat);
    switch (settings_->status()) {
    case QSettings::NoError: break;
    case QSettings::FormatError: openStatus_ = RegistryStatus::Damaged; break;
    case QSettings::AccessError:
        openStatus_ = RegistryStatus::Unreadable;
        writeFailure_ = std::strerror(EACCES); // nor written
        break;
    }
    // QSettings reports a folder in the file's place only on writing, and takes binary junk for
    // settings.
    const QFileInfo info(readFrom);
    if (info.exists() && !info.isFile()) {
        openStatus_ = RegistryStatus::Unreadable;
        writeFailure_ = std::strerror(info.isDir() ? EISDIR : EACCES);
    } else if (openStatus_ == RegistryStatus::Ok && info.exists()) {
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains('\0'))
            openStatus_ = RegistryStatus::Damaged;
    }
}

RegistryKey::~RegistryKey() = default;

QString RegistryKey::StoredName(const std::string &name) const
{
    const QString wanted = EscapedName(name);
    for (const QString &key : settings_->allKeys())
        if (key.compare(wanted, Qt::CaseInsensitive) == 0)
            return key;
    return wanted;
}

RegistryValue RegistryKey::Read(const std::string &name) const
{
    RegistryValue out;
    if (!settings_ || openStatus_ == RegistryStatus::Unreadable)
        return out;
    const QString key = StoredName(name);
    if (!settings_->contains(key))
        return out;
    const QVariant v = settings_->value(key);
    if (v.typeId() == QMetaType::QString) {
        out.type = RegistryValueType::String;
        out.text = FromUi(v.toString());
    } else if (v.typeId() == QMetaType::QByteArray) {
        out.type = RegistryValueType::MultiString;
        out.strings = MultiStrings(v.toByteArray());
    } else {
        out.type = RegistryValueType::Other;
    }
    return out;
}

RegistryStatus RegistryKey::Write(const std::string &name, const QVariant &value)
{
    return Stored({{name, value}});
}

RegistryStatus RegistryKey::WriteStrings(const std::vector<std::pair<std::string, std::string>> &values)
{
    std::vector<std::pair<std::string, QVariant>> set;
    for (const auto &[name, value] : values)
        set.emplace_back(name, ToUi(value));
    return Stored(set);
}

RegistryStatus RegistryKey::Stored(const std::vector<std::pair<std::string, QVariant>> &named)
{
    if (openStatus_ == RegistryStatus::Unreadable)
        return RegistryStatus::WriteFailed;
    if (!settings_)
        return RegistryStatus::BadKey;
    SettingsValues values;
    for (const auto &[name, value] : named)
        values.emplace_back(StoredName(name), value);
    if (batch_) {
        for (const auto &[key, value] : values)
            settings_->setValue(key, value);
        batch_->Changed(path_, values);
        return RegistryStatus::Ok;
    }
    writeFailure_.clear();
    if (!WriteSettingsValues(path_, values, writeFailure_))
        return RegistryStatus::WriteFailed;
    // Read afresh: the file now holds the values.
    settings_ = std::make_shared<QSettings>(ReadFrom(path_), QSettings::IniFormat);
    return RegistryStatus::Ok;
}

RegistryStatus RegistryKey::WriteString(const std::string &name, const std::string &value)
{
    return Write(name, ToUi(value));
}

RegistryStatus RegistryKey::WriteMultiString(const std::string &name, const std::vector<std::string> &strings)
{
    return Write(name, MultiStringData(strings));
}
