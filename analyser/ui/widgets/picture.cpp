/*
 * Reads a built-in JPEG whole into memory and decodes it to a pixmap; a name that cannot be opened
 * gives a null pixmap, just as a failed decode does.
 */
#include "analyser/ui/widgets/picture.h"

#include <QFile>

#include "platform/image/jpeg_reader.h"

namespace analyser::ui {

QPixmap windowPicture(const QString& name) {
    QFile file(":/pictures/" + name);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    const platform::image::JpegResult picture =
        platform::image::readJpeg(std::span<const uint8_t>(data, static_cast<std::size_t>(bytes.size())));
    return picture.image.isNull() ? QPixmap() : QPixmap::fromImage(picture.image);
}

}  // namespace analyser::ui
