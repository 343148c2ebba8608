#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <span>

// The fixed places of the in-game trades in each edition's ROM.

struct TradeLocation
{
    const char *name;
    int32_t offset; // file offset of the 14-byte trade record
};

// Size of one trade record and the offsets of its fields.
inline constexpr int32_t TradeRecordSize = 14;
inline constexpr int32_t GivenSpeciesByte = 0;
inline constexpr int32_t OfferedSpeciesByte = 1;
inline constexpr int32_t NicknameByte = 3;
inline constexpr int NicknameLength = 10;

using LocationTable = std::span<const TradeLocation>;

// The Yellow table for "Pokémon Yellow", the Red/Blue table for any other text.
LocationTable LocationTableFor(const QString &gameName);

QStringList LocationNames(LocationTable table);

// Record offset of a row; none for -1 or a row outside the table.
std::optional<int32_t> LocationOffset(LocationTable table, int row);

// Smallest image that holds every record of the table.
int64_t MinimumImageSize(LocationTable table);
