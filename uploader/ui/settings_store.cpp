#include "uploader/ui/settings_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>
#include <filesystem>
#include <system_error>

#include "platform/dialogs/message_hook.h"
#include "platform/files/atomic_write.h"

namespace uploader::ui {

namespace {

const char* const kSerialDevicesGroup = "Serial Devices";

QString key(const QString& section, const QString& name) { return section + "/" + name; }

// The whole file, or the reason it cannot be read.
std::optional<std::string> readWhole(const QString& path, QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return file.errorString().toStdString();
    content = file.readAll();
    if (file.error() != QFileDevice::NoError) return file.errorString().toStdString();
    return std::nullopt;
}

}  // namespace

Settings::Settings()
    : m_settings(std::make_unique<QSettings>("Vovira", "Viverav")), m_reporter(std::make_unique<QObject>()) {}

Settings::Settings(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)), m_reporter(std::make_unique<QObject>()) {}

Settings::~Settings() = default;

QString Settings::value(const QString& k, const QString& defaultValue) const {
    const auto chosen = m_chosen.find(k);
    if (chosen == m_chosen.end()) return m_settings->value(k, defaultValue).toString();
    return chosen->second.value_or(defaultValue);
}

QString Settings::ReadString(const QString& section, const QString& name, const QString& defaultValue) const {
    return value(key(section, name), defaultValue);
}

void Settings::WriteString(const QString& section, const QString& name, const QString& value) {
    choose(key(section, name), value);
    store();
}

std::set<QString> Settings::serialDeviceKeys() const {
    std::set<QString> names;
    m_settings->beginGroup(kSerialDevicesGroup);
    for (const QString& name : m_settings->childKeys()) names.insert(name);
    m_settings->endGroup();
    const QString prefix = key(kSerialDevicesGroup, "");
    for (const auto& [k, chosen] : m_chosen) {
        const QString name = k.mid(prefix.size());
        if (!k.startsWith(prefix) || name.contains('/')) continue;
        if (chosen) {
            names.insert(name);
        } else {
            names.erase(name);
        }
    }
    return names;
}

platform::ComMap Settings::readComMap() const {
    platform::SettingEntries stored;
    for (const QString& name : serialDeviceKeys())
        stored.emplace_back(name.toStdString(), value(key(kSerialDevicesGroup, name), QString()).toStdString());
    return platform::ParseComMap(stored);
}

void Settings::writeComMap(const platform::ComMap& map) {
    std::vector<std::string> storedKeys;
    for (const QString& name : serialDeviceKeys()) storedKeys.push_back(name.toStdString());
    const platform::ComMapEdit edit = platform::ComMapEditFor(storedKeys, map);
    for (const std::string& name : edit.remove) choose(key(kSerialDevicesGroup, QString::fromStdString(name)), {});
    for (const auto& [name, path] : edit.write)
        choose(key(kSerialDevicesGroup, QString::fromStdString(name)), QString::fromStdString(path));
    store();
}

void Settings::choose(const QString& k, std::optional<QString> value) {
    m_chosen[k] = std::move(value);
    m_unsaved.insert(k);
}

void Settings::store() {
    m_failure = save();
    if (!m_failure) {
        m_unsaved.clear();
        return;
    }
    if (!QCoreApplication::instance()) {   // no event loop to end an action: say it now
        reportFailure();
        return;
    }
    if (m_reportPending) return;
    m_reportPending = true;
    // Posted: it runs once the handler that wrote has returned to the event loop, after
    // every other write of the same action.
    QMetaObject::invokeMethod(m_reporter.get(), [this] { reportFailure(); }, Qt::QueuedConnection);
}

void Settings::reportFailure() {
    m_reportPending = false;
    if (!m_failure) return;
    const std::string text = "Cannot save the settings to " + fileName().toStdString() + ": " + *m_failure;
    platform::showMessage({platform::MessageKind::Plain, text, platform::MessageButtons::Ok, "Viverav"});
}

// The file with every unsaved value in it; nothing on success (or when the file holds
// every value already), else the reason.
std::optional<std::string> Settings::save() const {
    if (m_unsaved.empty()) return std::nullopt;
    const QString target = fileName();
    const std::string targetPath = QFile::encodeName(target).toStdString();
    // Asked before the file is read: a FIFO would hold the read. A refused regular file is
    // still read, to see whether the write changes anything in it (replaceFile refuses it
    // again when it does).
    const std::optional<std::string> refusal = platform::refusalToReplace(targetPath);
    if (refusal && !QFileInfo(target).isFile()) return refusal;
    // The folder is made when missing, as QSettings makes it.
    const std::filesystem::path folder = std::filesystem::path(targetPath).parent_path();
    std::error_code madeFolder;
    if (!folder.empty()) std::filesystem::create_directories(folder, madeFolder);
    if (madeFolder) return madeFolder.message();

    const bool exists = QFile::exists(target);
    QByteArray old;
    if (exists) {
        if (auto unread = readWhole(target, old)) return unread;
    }
    // QSettings writes its own form into a copy, with the values of other sections and of
    // other programs' writes kept as they stand in the file. The copy's path is new for
    // every save: QSettings keeps what it read of a path, and a copy of the same size
    // written within the same millisecond would look unchanged to it.
    const auto scratchFailure = [](const QString& reason) {
        return "the temporary folder " + QDir::tempPath().toStdString() + " cannot be used: " + reason.toStdString();
    };
    QTemporaryDir scratchFolder;
    if (!scratchFolder.isValid()) return scratchFailure(scratchFolder.errorString());
    const QString scratch = scratchFolder.filePath("settings.ini");
    {
        QFile copy(scratch);
        if (!copy.open(QIODevice::WriteOnly) || copy.write(old) != old.size() || !copy.flush())
            return scratchFailure(copy.errorString());
    }
    {
        QSettings ini(scratch, QSettings::IniFormat);
        for (const QString& k : m_unsaved) {
            const std::optional<QString>& chosen = m_chosen.at(k);
            if (chosen) {
                ini.setValue(k, *chosen);
            } else {
                ini.remove(k);
            }
        }
        ini.sync();
        // FormatError only says that lines of the file were not understood; they are left
        // out, as QSettings leaves them out of every file it writes.
        if (ini.status() == QSettings::AccessError) return scratchFailure("QSettings could not write its copy");
    }
    QByteArray content;
    if (auto unread = readWhole(scratch, content)) return unread;
    if (exists && content == old) return std::nullopt;   // nothing to change: nothing written
    return platform::replaceFile(targetPath,
                                 std::string_view(content.constData(), static_cast<std::size_t>(content.size())));
}

}  // namespace uploader::ui
