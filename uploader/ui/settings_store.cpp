#include "uploader/ui/settings_store.h"

namespace uploader::ui {

namespace {
const char* const SerialDevicesGroup = "Serial Devices";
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
    platform::ComMap map;
    m_settings->beginGroup(SerialDevicesGroup);
    for (const QString& key : m_settings->childKeys()) {
        bool ok = false;
        const int n = key.startsWith("COM", Qt::CaseInsensitive) ? key.mid(3).toInt(&ok) : 0;
        const QString path = m_settings->value(key).toString();
        if (ok && n >= 1 && !path.isEmpty()) map[n] = path.toStdString();
    }
    m_settings->endGroup();
    return map;
}

void Settings::writeComMap(const platform::ComMap& map) {
    m_settings->beginGroup(SerialDevicesGroup);
    m_settings->remove("");  // numbers the map no longer holds
    for (const auto& [n, path] : map) m_settings->setValue("COM" + QString::number(n), QString::fromStdString(path));
    m_settings->endGroup();
    m_settings->sync();
}

}  // namespace uploader::ui
