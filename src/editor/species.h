#pragma once

#include <QStringList>
#include <cstdint>
#include <optional>

// The rows of the two species lists and their internal species codes.
inline constexpr int SpeciesCount = 152;

// The code of row 0 to 151.
uint8_t SpeciesCode(int row);

// The 152 row texts, in row order.
QStringList SpeciesNames();

// The row whose code this is; none for the codes that name no species.
std::optional<int> SpeciesRowForCode(uint8_t code);
