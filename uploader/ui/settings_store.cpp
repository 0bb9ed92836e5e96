#include "uploader/ui/settings_store.h"

namespace uploader::ui {

namespace {
const char* const kSerialDevicesGroup = "Serial Devices";
}

Settings::Settings() : m_settings(std::make_unique<QSettings>("Vovira", "Viverav")) {}

Settings::Settings(const QString& iniPath) : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

QString Settings::ReadString(const QString& section, const QString& name, const QString& defaultValue) const {
    return m_settings->value(section + "/" + name, defaultValue).toString();
}

void Settings::WriteString(const QString& section, const QString& name, const QString& value) {
    m_settings->setValue(section + "/" + name, value);
    m_settings->sync();
}

platform::ComMap Settings::readComMap() const {
    platform::SettingEntries stored;
    m_settings->beginGroup(kSerialDevicesGroup);
    for (const QString& key : m_settings->childKeys())
        stored.emplace_back(key.toStdString(), m_settings->value(key).toString().toStdString());
    m_settings->endGroup();
    return platform::ParseComMap(stored);
}

void Settings::writeComMap(const platform::ComMap& map) {
    m_settings->beginGroup(kSerialDevicesGroup);
    std::vector<std::string> storedKeys;
    for (const QString& key : m_settings->childKeys()) storedKeys.push_back(key.toStdString());
    const platform::ComMapEdit edit = platform::ComMapEditFor(storedKeys, map);
    for (const std::string& key : edit.remove) m_settings->remove(QString::fromStdString(key));
    for (const auto& [key, path] : edit.write)
        m_settings->setValue(QString::fromStdString(key), QString::fromStdString(path));
    m_settings->endGroup();
    m_settings->sync();
}

}  // namespace uploader::ui
