// The image files we write, read back by Qt's own readers, and the JPEG reader checked
// against Qt's.
#include "platform/image/halftone_palette.h"
#include "platform/image/indexed_image_writers.h"
#include "platform/image/jpeg_reader.h"
#include "testing/qt_application.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace platform::image;

namespace {

// A halftone-palette image where every row and column differs, as the graph's bitmap is.
QImage patterned(int width, int height) {
    QImage rgb(width, height, QImage::Format_RGB32);
    const auto& palette = halftonePalette();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Gives a table position, for example 35 + 26 + 0 = 61 at x = 5, y = 2. The indexed
            // copy can hold another index for the same colour: entry 10 is black like entry 0 and
            // comes back as 0. Tests therefore compare with the image's own pixelIndex, not with
            // this formula.
            const auto& c = palette[(x * 7 + y * 13 + (x * y) % 5) % 256];
            rgb.setPixel(x, y, qRgb(c.r, c.g, c.b));
        }
    return toHalftoneIndexed8(rgb);
}

QImage decoded(const std::vector<uint8_t>& bytes, const char* format) {
    testsupport::testApplication();
    // Data that Qt cannot read gives a null image, which the callers' size assertions catch.
    return QImage::fromData(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), format);
}

// Number of pixels whose colour differs.
int differingPixels(const QImage& a, const QImage& b) {
    // The loops run over a's size, so callers assert equal sizes first. Setting the top byte on
    // both sides leaves alpha out of the comparison.
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) differ += (a.pixel(x, y) | 0xFF000000) != (b.pixel(x, y) | 0xFF000000);
    return differ;
}

// The caller must make sure that four bytes exist from at onwards. The top byte is widened to
// unsigned before its shift because a value of 0x80 or more would not fit a signed int there.
uint32_t le32(const std::vector<uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

TEST(BmpWriter, GraphSizedFileHasTheExactHeaderAndPalette) {
    const QImage image = patterned(1024, 768);
    const std::vector<uint8_t> bmp = encodeBmp8(image);
    // 1078 + 1024 * 768; the width is already a multiple of 4, so no padding is added. Stopping
    // here on a mismatch also keeps the fixed offsets below within the vector.
    ASSERT_EQ(bmp.size(), 787510u);
    const uint8_t headers[] = {
        'B', 'M', 0x36, 0x04, 0x0C, 0x00, 0, 0, 0, 0, 0x36, 0x04, 0, 0,   // size 787510, offset 1078
        40, 0, 0, 0, 0x00, 0x04, 0, 0, 0x00, 0x03, 0, 0,                  // 1024 x 768
        1, 0, 8, 0, 0, 0, 0, 0, 0x00, 0x00, 0x0C, 0x00,                   // 8 bpp, BI_RGB, 786432 bytes
        0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01, 0, 0, 0, 0, 0, 0};            // 256 colours used
    ASSERT_EQ(0, std::memcmp(bmp.data(), headers, sizeof headers));
    for (int i = 0; i < 256; ++i) {
        const auto& c = halftonePalette()[i];
        // The palette follows the 14 + 40 header bytes, so entry i starts at 54 + 4 * i, blue
        // first.
        ASSERT_EQ(bmp[54 + 4 * i], c.b) << i;
        ASSERT_EQ(bmp[55 + 4 * i], c.g) << i;
        ASSERT_EQ(bmp[56 + 4 * i], c.r) << i;
        ASSERT_EQ(bmp[57 + 4 * i], 0) << i;
    }
    EXPECT_EQ(bmp[1078], image.pixelIndex(0, 767)) << "rows are stored bottom-up";
    // After 767 stored rows of 1024 bytes comes the image's top row; this is its column 5.
    EXPECT_EQ(bmp[1078 + 1024 * 767 + 5], image.pixelIndex(5, 0));

    const QImage back = decoded(bmp, "BMP");
    ASSERT_EQ(back.size(), image.size());
    EXPECT_EQ(differingPixels(back, image), 0);
}

TEST(ImageWriters, BothFormatsDecodeToTheSamePixelsAtAnyWidth) {
    // Odd widths pad BMP rows; a short colour table leaves the rest of the palette black.
    QImage shortTable(5, 3, QImage::Format_Indexed8);
    // Two colours only, so the encoders must supply the other 254 entries themselves.
    shortTable.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) shortTable.setPixel(x, y, uint((x + y) % 2));
    // The widths cover no padding (1024), one byte (3) and three bytes (13, 1 and 5).
    for (const QImage& image : {patterned(1024, 768), patterned(13, 7), patterned(1, 1), patterned(3, 300), shortTable}) {
        SCOPED_TRACE(std::to_string(image.width()) + "x" + std::to_string(image.height()));
        const std::vector<uint8_t> bmp = encodeBmp8(image);
        const std::vector<uint8_t> png = encodePng8(image);
        // Integer division rounds the row length up: 13 x 7 gives 1078 + 16 * 7 = 1190 bytes.
        ASSERT_EQ(bmp.size(), 1078 + ((image.width() + 3) / 4 * 4) * std::size_t(image.height()));
        ASSERT_EQ(le32(bmp, 2), bmp.size());
        ASSERT_EQ(std::string(png.begin(), png.begin() + 8), "\x89PNG\r\n\x1A\n");
        // Byte 24 follows the 8-byte signature, the chunk's length and type (4 + 4) and the width
        // and height (4 + 4).
        EXPECT_EQ(png[24], 8) << "bit depth";
        EXPECT_EQ(png[25], 3) << "palette colour type";

        const QImage fromBmp = decoded(bmp, "BMP");
        const QImage fromPng = decoded(png, "PNG");
        ASSERT_EQ(fromBmp.size(), image.size());
        ASSERT_EQ(fromPng.size(), image.size());
        EXPECT_EQ(differingPixels(fromBmp, image), 0);
        // Compared with the decoded BMP, which was just matched to the source, so the PNG is tied
        // to the source too.
        EXPECT_EQ(differingPixels(fromPng, fromBmp), 0);
    }
}

TEST(ImageWriters, RefuseImagesWithoutAPalette) {
    EXPECT_TRUE(encodeBmp8(QImage()).empty());
    EXPECT_TRUE(encodePng8(QImage()).empty());
    // A valid, filled image, so the refusal can come only from its format.
    QImage rgb(4, 4, QImage::Format_RGB32);
    rgb.fill(Qt::white);
    EXPECT_TRUE(encodeBmp8(rgb).empty());
    EXPECT_TRUE(encodePng8(rgb).empty());
}

// A JPEG made by Qt's writer from a smooth picture (JPEG keeps smooth pictures close).
QByteArray qtJpeg(const QImage& picture, int quality = 95) {
    testsupport::testApplication();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_TRUE(writer.write(picture)) << writer.errorString().toStdString();
    return bytes;
}

QImage smoothPicture(int width, int height, QImage::Format format = QImage::Format_RGB32) {
    QImage picture(width, height, QImage::Format_RGB32);
    // Red grows with x and green with y while blue stays at 128, so swapped channels or axes give
    // large differences. Integer division keeps the ramps below 255: the last column of 319 gives
    // 318 * 255 / 319 = 254.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    return picture.convertToFormat(format);
}

// A view without ownership: the byte array must outlive the span and stay unchanged while it is in
// use.
std::span<const uint8_t> spanOf(const QByteArray& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}

// Reports the worst single channel instead of an average, so one bad pixel cannot hide among many
// good ones. Both images must have the same size.
int largestChannelDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

TEST(JpegReader, DecodesAsQtsReaderDoes) {
    QTemporaryDir dir;
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_Grayscale8}) {
        SCOPED_TRACE(format);
        // Neither 319 nor 139 is a multiple of 8, so the picture ends inside JPEG blocks at the
        // right and bottom edges.
        const QByteArray jpeg = qtJpeg(smoothPicture(319, 139, format));
        const QString path = dir.filePath("picture.jpg");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jpeg);
        // Closing writes out buffered data before the reader opens the same path.
        file.close();

        const JpegResult ours = readJpegFile(path.toStdString());
        ASSERT_EQ(ours.error, "");
        const QImage theirs = QImage::fromData(jpeg, "JPEG");
        ASSERT_EQ(ours.image.size(), QSize(319, 139));
        ASSERT_EQ(theirs.size(), QSize(319, 139));
        // Two limits: decoding the same bytes may differ from Qt by rounding only, while the
        // comparison with the source picture also has to allow for JPEG's compression loss.
        EXPECT_LE(largestChannelDifference(ours.image, theirs), 2);
        EXPECT_LE(largestChannelDifference(ours.image, smoothPicture(319, 139, format)), 16);
    }
}

TEST(JpegReader, RefusesWhatIsNotAWholePicture) {
    const QByteArray good = qtJpeg(smoothPicture(64, 48));
    QByteArray damaged = good;
    // Leaves the first third and the two-byte end marker alone, so the damage falls in between.
    // XOR with a non-zero value changes each byte it touches.
    for (qsizetype i = good.size() / 3; i < good.size() - 2; i += 7) damaged[i] = char(damaged[i] ^ 0x5A);
    // The cases take different ways out of the reader: empty input is refused before libjpeg is
    // called, text makes libjpeg report an error and jump back, and a cut picture raises a warning
    // that is turned into a refusal after decoding.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("not a picture")},
        {"cut", good.left(good.size() / 2)},
        {"header only", good.left(200)},
        {"damaged", damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const JpegResult result = readJpeg(spanOf(c.bytes));
        // Checks the image as well as the error, since a warning can leave decoded rows that
        // readJpeg has to discard.
        EXPECT_TRUE(result.image.isNull());
        EXPECT_FALSE(result.error.empty());
    }
    // Here the refusal comes from opening the file, before there are bytes to decode.
    EXPECT_FALSE(readJpegFile("/nonexistent/picture.jpg").error.empty());
}

}  // namespace
