/*
 * Moves whole files between disk and memory and turns each failure into one error message plus an
 * empty or false result, so callers need not report it again.
 */
#include "analyser/core/data_file_io.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include "platform/dialogs/message_hook.h"
#include "platform/files/atomic_write.h"

namespace analyser {

using platform::MessageKind;
using platform::showMessage;

namespace {

void reportOpenFailure(const std::string& path, const std::string& reason) {
    showMessage(MessageKind::Error, "Cannot open file \"" + path + "\". " + reason);
}

}  // namespace

std::optional<std::vector<uint8_t>> readDataFile(const std::string& path, std::size_t maxBytes) {
    const QString name = QString::fromStdString(path);
    // A folder is refused before the open, so its reason is this fixed text and not one from Qt.
    if (QFileInfo(name).isDir()) {
        reportOpenFailure(path, "Is a directory");
        return std::nullopt;
    }
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        reportOpenFailure(path, file.errorString().toStdString());
        return std::nullopt;
    }
    // The extra byte marks excess: with maxBytes = 100, a result of 101 bytes means the file is
    // too large, and rejecting it is left to the caller.
    const QByteArray content = file.read(static_cast<qint64>(maxBytes) + 1);
    if (file.error() != QFileDevice::NoError) {
        reportOpenFailure(path, file.errorString().toStdString());
        return std::nullopt;
    }
    return std::vector<uint8_t>(content.begin(), content.end());
}

bool writeFileAtomically(const std::string& path, std::span<const uint8_t> content) {
    const auto failure = platform::replaceFile(path, content);
    if (!failure) return true;
    std::string text = "Cannot create file \"" + path + "\". " + *failure;
    // Checked after the failure, so the sentence is added only if a regular file is there.
    if (QFileInfo(QString::fromStdString(path)).isFile()) text += "\rThe previous file is unchanged.";
    showMessage(MessageKind::Error, text);
    return false;
}

}  // namespace analyser
