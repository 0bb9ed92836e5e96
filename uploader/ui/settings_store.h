#pragma once
// The uploader's per-user settings: sections and string values as the program has
// always kept them ("File", "Comm", "EEprom", "Wirefold", "LockBit", "Startup"), in the
// native QSettings store of the user ("Vovira", "Viverav"), or in an INI file for tests.
// Every write is flushed at once, so a choice survives a crash of the program.
// The group "Serial Devices" maps the names "COM1", "COM2", ... to device paths (the
// COM map; its entries follow the rule of platform/serial/com_map.h).
#include <QSettings>
#include <QString>
#include <memory>

#include "platform/serial/com_map.h"

namespace uploader::ui {

class Settings {
public:
    Settings();                                  // the user's native store
    explicit Settings(const QString& iniPath);   // an INI file (tests)

    QString ReadString(const QString& section, const QString& name, const QString& defaultValue) const;
    void WriteString(const QString& section, const QString& name, const QString& value);

    platform::ComMap readComMap() const;
    void writeComMap(const platform::ComMap& map);

private:
    std::unique_ptr<QSettings> m_settings;
};

}  // namespace uploader::ui
