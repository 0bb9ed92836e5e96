#pragma once
// The uploader's per-user settings: sections and string values ("File", "Comm", "EEprom",
// "Wirefold", "LockBit", "Startup") in the native QSettings store of the user ("Vovira",
// "Viverav": Vovira/Viverav.conf under $XDG_CONFIG_HOME or ~/.config), or in an INI file
// for tests. The group "Serial Devices" maps the names "COM1", "COM2", ... to device paths
// (the COM map; its entries follow the rule of platform/serial/com_map.h).
//
// Writing: every write is saved at once, so a choice survives a crash of the program. The
// file is replaced through platform/files, in QSettings' own INI form (QSettings writes the
// new content into a scratch copy of the file in the temporary folder, with everything
// else in the file as it was), so a file that may not be replaced (read-only for its user,
// no write bit for anyone even for root, not a regular file) is refused and left byte for
// byte with its mode, and a failure comes with the system's reason. QSettings itself only
// ever reads the user's file: it never writes it, neither on its own nor at its end.
//
// A save that fails: the value holds in memory (it reads back from this object until the
// program ends, and goes to the file with the next save that succeeds), and one message
// box, "Cannot save the settings to <file>: <reason>", says so once the action that wrote
// has ended: an action that writes several values gives one box, not several, and none
// when a later write of the same action saved everything. A write that changes nothing in
// the file writes nothing, so it cannot fail.
#include <QSettings>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/serial/com_map.h"

class QObject;

namespace uploader::ui {

class Settings {
public:
    Settings();                                  // the user's native store
    explicit Settings(const QString& iniPath);   // an INI file (tests)
    ~Settings();

    QString ReadString(const QString& section, const QString& name, const QString& defaultValue) const;
    void WriteString(const QString& section, const QString& name, const QString& value);

    platform::ComMap readComMap() const;
    void writeComMap(const platform::ComMap& map);

    // The file the settings are kept in.
    QString fileName() const { return m_settings->fileName(); }

private:
    QString value(const QString& key, const QString& defaultValue) const;
    std::set<QString> serialDeviceKeys() const;   // the keys of "Serial Devices", as stored
    void choose(const QString& key, std::optional<QString> value);
    void store();
    std::optional<std::string> save() const;
    void reportFailure();

    std::unique_ptr<QSettings> m_settings;   // reads only
    // Every value this program wrote, by "section/name"; empty when removed. It wins over
    // the file's, which may not hold it.
    std::map<QString, std::optional<QString>> m_chosen;
    std::set<QString> m_unsaved;             // the keys of m_chosen the file does not hold yet
    std::optional<std::string> m_failure;    // the reason of the last save, when it failed
    std::unique_ptr<QObject> m_reporter;     // carries the report to the end of the action
    bool m_reportPending = false;
};

}  // namespace uploader::ui
