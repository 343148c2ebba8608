/*
 * Holds each edition's named trade-record offsets and derives from them the list texts, a row's
 * offset and the minimum image size.
 */
#include "tradetables.h"

#include "edition.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<TradeLocation, 9> RedBlueLocations{{
    {"Route 2", 0x71B89},
    {"Cerulean City", 0x71BCF},
    {"Route 5", 0x71BF9},
    {"Vermillion City", 0x71BB3},
    {"Route 11", 0x71B7B},
    {"Route 18", 0x71BC1},
    {"Cinnabar Island (1)", 0x71BDD},
    {"Cinnabar Island (2)", 0x71BEB},
    {"Cinnabar Island (3)", 0x71BA5},
}};

constexpr std::array<TradeLocation, 7> YellowLocations{{
    {"Route 2", 0x71C2B},
    {"Route 5", 0x71C9B},
    {"Route 11", 0x71C1D},
    {"Route 18", 0x71C63},
    {"Cinnabar Island (1)", 0x71C7F},
    {"Cinnabar Island (2)", 0x71C8D},
    {"Cinnabar Island (3)", 0x71C47},
}};

} // namespace

LocationTable LocationTableFor(const QString &gameName)
{
    // Exact comparison; any other text, even an empty one, gets the Red/Blue table.
    if (gameName == QString::fromUtf8(YellowGameName))
        return YellowLocations;
    return RedBlueLocations;
}

QStringList LocationNames(LocationTable table)
{
    QStringList names;
    for (const TradeLocation &location : table)
        names << QString::fromLatin1(location.name);
    return names;
}

std::optional<int32_t> LocationOffset(LocationTable table, int row)
{
    // A list with no selection reports row -1, which lands here and yields none.
    if (row < 0 || static_cast<size_t>(row) >= table.size())
        return std::nullopt;
    return table[static_cast<size_t>(row)].offset;
}

int64_t MinimumImageSize(LocationTable table)
{
    int32_t highest = 0;
    for (const TradeLocation &location : table)
        highest = std::max(highest, location.offset);
    // The highest record start plus one record. Example: Red/Blue's highest is 0x71BF9, plus 14
    // gives 0x71C07 bytes.
    return int64_t(highest) + TradeRecordSize;
}
