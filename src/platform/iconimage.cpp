/*
 * Decodes the first picture of an icon file by hand. The header and first directory entry give the
 * picture's size and where its bitmap starts. The bitmap's own header must then match that size
 * and an uncompressed 24-bit layout. The colour rows and the one-bit mask rows are read together,
 * bottom row first, into an ARGB image.
 */
#include "iconimage.h"

#include <QFile>

#include <cstdint>

namespace {

constexpr qsizetype IconHeaderSize = 6;
constexpr qsizetype DirectoryEntrySize = 16;
constexpr qsizetype InfoHeaderSize = 40;

uint32_t u32(const uchar *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t u16(const uchar *p) { return uint16_t(p[0] | p[1] << 8); }

} // namespace

QImage LoadIconImage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 4 * 1024 * 1024)
        return {};
    const QByteArray bytes = file.readAll();
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size < IconHeaderSize + DirectoryEntrySize || u16(p) != 0 || u16(p + 2) != 1 || u16(p + 4) < 1)
        return {};

    const uchar *entry = p + IconHeaderSize;
    // A size byte of 0 stands for 256 pixels.
    const int width = entry[0] ? entry[0] : 256;
    const int height = entry[1] ? entry[1] : 256;
    const qsizetype offset = u32(entry + 12);
    if (offset < IconHeaderSize + DirectoryEntrySize || offset > size - InfoHeaderSize)
        return {};

    const uchar *info = p + offset;
    // The bitmap's height counts the colour rows and the mask rows together, so it must be twice
    // the entry's height.
    if (u32(info) != InfoHeaderSize || int32_t(u32(info + 4)) != width || int32_t(u32(info + 8)) != 2 * height ||
        u16(info + 12) != 1 || u16(info + 14) != 24 || u32(info + 16) != 0)
        return {};

    // Colour rows are padded to 4 bytes and mask rows to 32 bits, so a width of 10 gives rows of
    // 32 and 4 bytes.
    const qsizetype colourRow = (qsizetype(width) * 3 + 3) & ~qsizetype(3);
    const qsizetype maskRow = (qsizetype(width) + 31) / 32 * 4;
    const qsizetype colours = offset + InfoHeaderSize;
    const qsizetype mask = colours + colourRow * height;
    if (mask + maskRow * height > size)
        return {};

    QImage image(width, height, QImage::Format_ARGB32);
    for (int row = 0; row < height; ++row) {
        const uchar *c = p + colours + colourRow * row; // rows are stored bottom-up
        const uchar *m = p + mask + maskRow * row;
        auto *d = reinterpret_cast<QRgb *>(image.scanLine(height - 1 - row));
        for (int x = 0; x < width; ++x, c += 3) {
            const bool transparent = m[x / 8] & (0x80 >> (x % 8));
            d[x] = transparent ? qRgba(0, 0, 0, 0) : qRgb(c[2], c[1], c[0]);
        }
    }
    return image;
}
