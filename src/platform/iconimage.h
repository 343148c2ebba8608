#pragma once

#include <QImage>
#include <QString>

// Reads the first picture of a Windows icon file holding an uncompressed
// 24-bit bitmap with its transparency mask, the mask's set bits becoming
// fully transparent pixels (Qt's own icon reader drops that mask for
// 24-bit pictures). Returns a null image for anything else.
QImage LoadIconImage(const QString &path);
