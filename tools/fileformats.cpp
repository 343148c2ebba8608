/*
 * Writes the shipped picture files as bytes. BMP and ICO headers are built field by field in
 * little-endian order through put16 and put32, with the shared 40-byte info header coming from
 * putInfoHeader, and pixel rows follow bottom-up. PNG goes through QImageWriter into an in-memory
 * buffer.
 */
#include "fileformats.h"

#include "raster.h"

#include <QBuffer>
#include <QImageWriter>

#include <stdexcept>

namespace pictures {

namespace {

void put16(QByteArray &out, unsigned v)
{
    // Low byte first. put32 builds on this, so every header field comes out little-endian.
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

void put32(QByteArray &out, unsigned v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// BITMAPINFOHEADER.
void putInfoHeader(QByteArray &out, int width, int height, unsigned bitCount, unsigned sizeImage,
                   unsigned pelsPerMetre)
{
    put32(out, 40);
    put32(out, unsigned(width));
    put32(out, unsigned(height));
    put16(out, 1); // planes
    put16(out, bitCount);
    put32(out, 0); // BI_RGB
    put32(out, sizeImage);
    put32(out, pelsPerMetre);
    put32(out, pelsPerMetre);
    put32(out, 0); // colours used
    put32(out, 0); // colours important
}

} // namespace

QByteArray bmp32(const Canvas &canvas)
{
    const int w = canvas.width(), h = canvas.height();
    // Example: 16 x 16 gives 1024 pixel bytes and a file size of 14 + 40 + 1024 = 1078.
    const unsigned pixelBytes = unsigned(w) * unsigned(h) * 4;
    QByteArray out;
    out.append("BM");
    put32(out, 14 + 40 + pixelBytes);
    put32(out, 0); // reserved
    put32(out, 14 + 40); // pixel offset
    putInfoHeader(out, w, h, 32, pixelBytes, 2835); // 72 dpi
    // Rows go bottom-up. Each 0xAARRGGBB word from Canvas::pixel is split low byte first into
    // blue, green, red and alpha; 4-byte pixels need no row padding.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const unsigned p = canvas.pixel(x, y);
            out.append(char(p & 0xff));
            out.append(char((p >> 8) & 0xff));
            out.append(char((p >> 16) & 0xff));
            out.append(char(p >> 24));
        }
    }
    return out;
}

QByteArray icon24(const std::vector<unsigned> &pixels, int size)
{
    // A multiple of 32 keeps both kinds of row 4-byte aligned. For 64, colour rows are 192 bytes
    // and mask rows 8, so imageBytes = 40 + 200 * 64 = 12840.
    if (pixels.size() != size_t(size) * size || size % 32 != 0)
        throw std::invalid_argument("icon24: bad size");
    const int colourRow = size * 3; // a multiple of 4 for sizes that are multiples of 4
    const int maskRow = size / 8;
    const unsigned imageBytes = 40 + unsigned(colourRow + maskRow) * unsigned(size);

    QByteArray out;
    // ICONDIR
    put16(out, 0);
    put16(out, 1); // icon
    put16(out, 1); // one image
    // ICONDIRENTRY
    out.append(char(size));
    out.append(char(size));
    out.append(char(0)); // colour count
    out.append(char(0)); // reserved
    put16(out, 1); // planes
    put16(out, 24); // bit count
    put32(out, imageBytes);
    // Image data starts after the 6-byte directory and the one 16-byte entry.
    put32(out, 6 + 16); // image offset
    // The image: the height counts the colour rows and the mask rows.
    putInfoHeader(out, size, size * 2, 24, 0, 96);
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const unsigned p = pixels[size_t(y) * size + x];
            const unsigned a = p >> 24;
            // Partial alpha throws before any mask byte is written, since a 1-bit mask cannot
            // express it.
            if (a != 0 && a != 255)
                throw std::invalid_argument("icon24: alpha must be 0 or 255");
            const unsigned c = a ? p : 0;
            out.append(char(c & 0xff));
            out.append(char((c >> 8) & 0xff));
            out.append(char((c >> 16) & 0xff));
        }
    }
    // A mask bit is set where alpha is 0, with the most significant bit for the leftmost of each 8
    // pixels.
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; x += 8) {
            unsigned bits = 0;
            for (int i = 0; i < 8; ++i)
                if ((pixels[size_t(y) * size + x + i] >> 24) == 0)
                    bits |= 0x80u >> i;
            out.append(char(bits));
        }
    }
    return out;
}

QByteArray png(QImage image)
{
    // Fixing the resolution keeps the output bytes independent of the incoming image's own
    // setting.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw std::runtime_error("png: " + writer.errorString().toStdString());
    return out;
}

} // namespace pictures
