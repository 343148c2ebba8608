#pragma once

#include <QString>
#include <cstdint>

class TMemoryStream;

// Edition texts, by the letter at file offset 0x13C of the cartridge title.
inline constexpr const char *BlueGameName = "Pok\xC3\xA9mon Blue";
inline constexpr const char *RedGameName = "Pok\xC3\xA9mon Red";
inline constexpr const char *YellowGameName = "Pok\xC3\xA9mon Yellow";
inline constexpr int64_t EditionLetterOffset = 0x13C;

// No Game Boy cartridge holds more than 8 MiB: a larger file is no ROM and
// is refused without being read.
inline constexpr int64_t MaximumImageSize = 8 * 1024 * 1024;

// Reads the edition letter; the edition's name, or an empty text when the
// image has no such byte or the byte names no edition.
QString EditionTest(TMemoryStream &image);

// True when the image is of a known edition and holds every trade record of
// that edition, so that every read and write of a record stays inside it.
bool ImageIsUsable(const QString &gameName, int64_t imageSize);
