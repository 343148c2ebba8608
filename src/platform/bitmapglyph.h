#pragma once

#include <QImage>
#include <QString>

// Reads a 32-bit uncompressed (BI_RGB) BMP, keeping the fourth byte of each
// pixel as its alpha, which Qt's own BMP reader drops. Rows may be stored
// bottom-up (positive height) or top-down. A file whose fourth bytes are all
// zero carries no alpha and is read as opaque.
//
// Returns a QImage::Format_ARGB32 image, or a null image when the file is
// missing, is not such a BMP, is larger than 1024 pixels a side or is cut
// short.
QImage LoadGlyphBitmap(const QString &path);
