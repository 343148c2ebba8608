/*
 * Reads and writes single bytes of one trade record in the in-memory image, setting the stream
 * position before every access.
 */
#include "traderecord.h"

#include "memorystream.h"
#include "tradetables.h"

std::optional<uint8_t> ReadRecordByte(TMemoryStream &image, int32_t recordOffset, int32_t field)
{
    // Widened to 64 bits before the field is added, so the sum cannot overflow 32 bits.
    image.SetPosition(int64_t(recordOffset) + field);
    uint8_t value = 0;
    // A failed read means the image ends before this byte.
    if (image.Read(&value, 1) != 1)
        return std::nullopt;
    return value;
}

namespace {

void writeByte(TMemoryStream &image, int64_t offset, uint8_t value)
{
    image.SetPosition(offset);
    image.Write(&value, 1);
}

} // namespace

void WriteTradeRecord(TMemoryStream &image, int32_t recordOffset, std::optional<uint8_t> givenSpecies,
                      std::optional<uint8_t> offeredSpecies, const std::array<uint8_t, 10> &nameBytes)
{
    // An empty optional leaves that species byte as the image already holds it.
    if (givenSpecies)
        writeByte(image, int64_t(recordOffset) + GivenSpeciesByte, *givenSpecies);
    if (offeredSpecies)
        writeByte(image, int64_t(recordOffset) + OfferedSpeciesByte, *offeredSpecies);
    for (size_t i = 0; i < nameBytes.size(); ++i)
        writeByte(image, int64_t(recordOffset) + NicknameByte + int64_t(i), nameBytes[i]);
}
