// Byte-exact writers for the picture files the program ships.
#pragma once

#include <QByteArray>
#include <QImage>

#include <vector>

namespace pictures {

class Canvas;

// 32-bit BI_RGB BMP, rows bottom-up, bytes blue, green, red, alpha (straight).
QByteArray bmp32(const Canvas &canvas);

// A one-image Windows icon: 24-bit colour plus a 1-bit AND mask (set =
// transparent). `pixels` holds 0xAARRGGBB rows top-down; alpha must be 0
// or 255, and transparent pixels are stored black.
QByteArray icon24(const std::vector<unsigned> &pixels, int size);

// PNG through Qt's writer, with a fixed resolution so the bytes never
// depend on the screen.
QByteArray png(QImage image);

} // namespace pictures
