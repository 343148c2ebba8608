/*
 * Reads the 14-byte file header and the 40-byte info header in one read and checks their fields.
 * It then seeks to the pixel offset and reads all width*4*height bytes in one block. A first pass
 * over every fourth byte decides whether alpha is used. A second pass copies each pixel into a
 * QImage scan line, reversing the row order for bottom-up files.
 */
#include "bitmapglyph.h"

#include <QFile>

#include <cstdint>
#include <cstring>

namespace {

constexpr qint64 FileHeaderSize = 14;
constexpr qint64 InfoHeaderSize = 40; // BITMAPINFOHEADER; later versions are longer
constexpr qint64 MaxSide = 1024;

// Little-endian: the first byte is lowest, so bytes 0x36,0,0,0 give 54; i32 reinterprets the same
// bits as two's complement, so a stored height of -16 reads back negative.
uint32_t u32(const uchar *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t u16(const uchar *p) { return uint16_t(p[0] | p[1] << 8); }
int32_t i32(const uchar *p) { return int32_t(u32(p)); }

} // namespace

QImage LoadGlyphBitmap(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(FileHeaderSize + InfoHeaderSize);
    if (head.size() != FileHeaderSize + InfoHeaderSize)
        return {};
    const auto *h = reinterpret_cast<const uchar *>(head.constData());
    if (h[0] != 'B' || h[1] != 'M')
        return {};
    const qint64 pixelOffset = u32(h + 10);
    const qint64 infoSize = u32(h + 14);
    const qint64 width = i32(h + 18);
    const qint64 storedHeight = i32(h + 22);
    // A negative height marks rows stored top first; in qint64, even negating the 32-bit minimum
    // cannot overflow, and the result is refused below as too large.
    const bool topDown = storedHeight < 0;
    const qint64 height = topDown ? -storedHeight : storedHeight;
    // A longer info header is accepted with its extra fields unread, but the pixels must still
    // start after it: infoSize 124 needs pixelOffset of at least 138.
    if (infoSize < InfoHeaderSize || pixelOffset < FileHeaderSize + infoSize)
        return {};
    if (u16(h + 26) != 1 || u16(h + 28) != 32 || u32(h + 30) != 0) // planes, bits, BI_RGB
        return {};
    // The 1024 bound keeps pixelBytes at most 4 MiB and rejects negative widths.
    if (width < 1 || width > MaxSide || height < 1 || height > MaxSide)
        return {};

    const qint64 rowBytes = width * 4;
    const qint64 pixelBytes = rowBytes * height;
    // The size check refuses a short file before reading; rows need no padding because four-byte
    // pixels keep every row a multiple of four.
    if (file.size() < pixelOffset + pixelBytes || !file.seek(pixelOffset))
        return {};
    const QByteArray pixels = file.read(pixelBytes);
    if (pixels.size() != pixelBytes)
        return {};

    const auto *src = reinterpret_cast<const uchar *>(pixels.constData());
    bool anyAlpha = false;
    // Stops at the first nonzero fourth byte; when all are zero, every pixel gets alpha 255.
    for (qint64 i = 3; i < pixelBytes && !anyAlpha; i += 4)
        anyAlpha = src[i] != 0;

    QImage image(int(width), int(height), QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    for (qint64 row = 0; row < height; ++row) {
        const uchar *s = src + row * rowBytes;
        auto *d = reinterpret_cast<QRgb *>(image.scanLine(int(topDown ? row : height - 1 - row)));
        // Pixels are stored blue, green, red, fourth byte; qRgba takes red, green, blue, alpha.
        for (qint64 x = 0; x < width; ++x, s += 4)
            d[x] = qRgba(s[2], s[1], s[0], anyAlpha ? s[3] : 255);
    }
    return image;
}
