#include "platform/image/jpeg_reader.h"

#include <QFile>
#include <QString>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace platform::image {

namespace {

// libjpeg reports errors through a callback that must not return: it jumps back to
// the decoder with the message. Warnings are kept and refuse the picture afterwards.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool warned;
};

void onError(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void onMessage(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    if (level < 0 && !errors->warned) {   // a warning: corrupt or cut data
        (*info->err->format_message)(info, errors->message);
        errors->warned = true;
    }
}

// Decodes into image, which the caller owns, so that an error's jump skips no
// destructor. Returns the reason of a refusal, or empty.
std::string decodeInto(std::span<const uint8_t> bytes, QImage& image) {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return errors.message;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space != JCS_GRAYSCALE && info.jpeg_color_space != JCS_YCbCr &&
        info.jpeg_color_space != JCS_RGB) {
        jpeg_destroy_decompress(&info);
        return "unsupported colour space";
    }
    if (std::size_t(info.image_width) * info.image_height > kMaxJpegPixels) {
        jpeg_destroy_decompress(&info);
        return "picture too large";
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    if (image.isNull()) {
        jpeg_destroy_decompress(&info);
        return "out of memory";
    }
    // From libjpeg's own pool, freed by jpeg_destroy_decompress even after an error.
    JSAMPARRAY rows = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                info.output_width * 3, 1);
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        jpeg_read_scanlines(&info, rows, 1);
        const JSAMPLE* row = rows[0];
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (JDIMENSION x = 0; x < info.output_width; ++x) out[x] = qRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return errors.warned ? std::string(errors.message) : std::string();
}

}  // namespace

JpegResult readJpeg(std::span<const uint8_t> bytes) {
    JpegResult result;
    if (bytes.empty()) {
        result.error = "empty file";
        return result;
    }
    result.error = decodeInto(bytes, result.image);
    if (!result.error.empty()) result.image = QImage();
    return result;
}

JpegResult readJpegFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return {QImage(), file.errorString().toStdString()};
    if (file.size() > qint64(kMaxJpegFileBytes)) return {QImage(), "file too large"};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return {QImage(), file.errorString().toStdString()};
    return readJpeg({reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size())});
}

}  // namespace platform::image
