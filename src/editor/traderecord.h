#pragma once

#include <array>
#include <cstdint>
#include <optional>

class TMemoryStream;

// Field access to the 14-byte trade record at a file offset of the image.

// The species code stored at a byte of the record; none when the image ends
// before that byte.
std::optional<uint8_t> ReadRecordByte(TMemoryStream &image, int32_t recordOffset, int32_t field);

// Writes the record's species codes (bytes 0 and 1) and the ten nickname
// bytes (bytes 3 to 12), one positioned byte at a time. A species without a
// value keeps the byte the record holds. Byte 2 and byte 13 are never
// written.
void WriteTradeRecord(TMemoryStream &image, int32_t recordOffset, std::optional<uint8_t> givenSpecies,
                      std::optional<uint8_t> offeredSpecies, const std::array<uint8_t, 10> &nameBytes);
