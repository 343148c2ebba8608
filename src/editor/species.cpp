/*
 * Maps the rows of the species lists to the games' internal species codes and back. One table in
 * row order serves all three functions. A row index in either list is therefore a row of this
 * table. SpeciesNames fills the lists, SpeciesCode turns a selected row into the byte to write,
 * and SpeciesRowForCode turns a byte read from a record into the row to select.
 */
#include "species.h"

#include <array>

namespace {

// One list row: the shown text and the code stored in a trade record for it.
struct SpeciesRow
{
    const char *name;
    uint8_t code;
};

// Row 0 and then the species in national index order, each with the
// games' internal species code.
constexpr std::array<SpeciesRow, SpeciesCount> SpeciesCodes{{
    {"Missingno.", 0x00},
    {"Bulbasaur", 0x99},
    {"Ivysaur", 0x09},
    {"Venusaur", 0x9A},
    {"Charmander", 0xB0},
    {"Charmeleon", 0xB2},
    {"Charizard", 0xB4},
    {"Squirtle", 0xB1},
    {"Wartortle", 0xB3},
    {"Blastoise", 0x1C},
    {"Caterpie", 0x7B},
    {"Metapod", 0x7C},
    {"Butterfree", 0x7D},
    {"Weedle", 0x70},
    {"Kakuna", 0x71},
    {"Beedrill", 0x72},
    {"Pidgey", 0x24},
    {"Pidgeotto", 0x96},
    {"Pidgeot", 0x97},
    {"Rattata", 0xA5},
    {"Raticate", 0xA6},
    {"Spearow", 0x05},
    {"Fearow", 0x23},
    {"Ekans", 0x6C},
    {"Arbok", 0x2D},
    {"Pikachu", 0x54},
    {"Raichu", 0x55},
    {"Sandshrew", 0x60},
    {"Sandslash", 0x61},
    {"Nidoran (f)", 0x0F},
    {"Nidorina", 0xA8},
    {"Nidoqueen", 0x10},
    {"Nidoran (m)", 0x03},
    {"Nidorino", 0xA7},
    {"Nidoking", 0x07},
    {"Clefairy", 0x04},
    {"Clefable", 0x8E},
    {"Vulpix", 0x52},
    {"Ninetales", 0x53},
    {"Jigglypuff", 0x64},
    {"Wigglytuff", 0x65},
    {"Zubat", 0x6B},
    {"Golbat", 0x82},
    {"Oddish", 0xB9},
    {"Gloom", 0xBA},
    {"Vileplume", 0xBB},
    {"Paras", 0x6D},
    {"Parasect", 0x2E},
    {"Venonat", 0x41},
    {"Venomoth", 0x77},
    {"Diglett", 0x3B},
    {"Dugtrio", 0x76},
    {"Meowth", 0x4D},
    {"Persian", 0x90},
    {"Psyduck", 0x2F},
    {"Golduck", 0x80},
    {"Mankey", 0x39},
    {"Primeape", 0x75},
    {"Growlithe", 0x21},
    {"Arcanine", 0x14},
    {"Poliwag", 0x47},
    {"Poliwhirl", 0x6E},
    {"Poliwrath", 0x6F},
    {"Abra", 0x94},
    {"Kadabra", 0x26},
    {"Alakazam", 0x95},
    {"Machop", 0x6A},
    {"Machoke", 0x29},
    {"Machamp", 0x7E},
    {"Bellsprout", 0xBC},
    {"Weepinbell", 0xBD},
    {"Victreebel", 0xBE},
    {"Tentacool", 0x18},
    {"Tentacruel", 0x9B},
    {"Geodude", 0xA9},
    {"Graveler", 0x27},
    {"Golem", 0x31},
    {"Ponyta", 0xA3},
    {"Rapidash", 0xA4},
    {"Slowpoke", 0x25},
    {"Slowbro", 0x08},
    {"Magnemite", 0xAD},
    {"Magneton", 0x36},
    {"Farfetch'd", 0x40},
    {"Doduo", 0x46},
    {"Dodrio", 0x74},
    {"Seel", 0x3A},
    {"Dewgong", 0x78},
    {"Grimer", 0x0D},
    {"Muk", 0x88},
    {"Shellder", 0x17},
    {"Cloyster", 0x8B},
    {"Gastly", 0x19},
    {"Haunter", 0x93},
    {"Gengar", 0x0E},
    {"Onix", 0x22},
    {"Drowzee", 0x30},
    {"Hypno", 0x81},
    {"Krabby", 0x4E},
    {"Kingler", 0x8A},
    {"Voltorb", 0x06},
    {"Electrode", 0x8D},
    {"Exeggcute", 0x0C},
    {"Exeggutor", 0x0A},
    {"Cubone", 0x11},
    {"Marowak", 0x91},
    {"Hitmonlee", 0x2B},
    {"Hitmonchan", 0x2C},
    {"Lickitung", 0x0B},
    {"Koffing", 0x37},
    {"Weezing", 0x8F},
    {"Rhyhorn", 0x12},
    {"Rhydon", 0x01},
    {"Chansey", 0x28},
    {"Tangela", 0x1E},
    {"Kangaskhan", 0x02},
    {"Horsea", 0x5C},
    {"Seadra", 0x5D},
    {"Goldeen", 0x9D},
    {"Seaking", 0x9E},
    {"Staryu", 0x1B},
    {"Starmie", 0x98},
    {"Mr. Mime", 0x2A},
    {"Scyther", 0x1A},
    {"Jynx", 0x48},
    {"Electabuzz", 0x35},
    {"Magmar", 0x33},
    {"Pinsir", 0x1D},
    {"Tauros", 0x3C},
    {"Magikarp", 0x85},
    {"Gyarados", 0x16},
    {"Lapras", 0x13},
    {"Ditto", 0x4C},
    {"Eevee", 0x66},
    {"Vaporeon", 0x69},
    {"Jolteon", 0x68},
    {"Flareon", 0x67},
    {"Porygon", 0xAA},
    {"Omanyte", 0x62},
    {"Omastar", 0x63},
    {"Kabuto", 0x5A},
    {"Kabutops", 0x5B},
    {"Aerodactyl", 0xAB},
    {"Snorlax", 0x84},
    {"Articuno", 0x4A},
    {"Zapdos", 0x4B},
    {"Moltres", 0x49},
    {"Dratini", 0x58},
    {"Dragonair", 0x59},
    {"Dragonite", 0x42},
    {"Mewtwo", 0x83},
    {"Mew", 0x15},
}};

} // namespace

// Gives the code for a row. at() throws std::out_of_range for a row outside 0 to 151, so callers
// check the row first, as the main window's selectedCode does for -1 or a row past the end.
uint8_t SpeciesCode(int row)
{
    // Example: row 1, Bulbasaur, gives 0x99; row 0 gives 0x00.
    return SpeciesCodes.at(static_cast<size_t>(row)).code;
}

// The texts come in table order, so a list filled from them has row n for table row n.
QStringList SpeciesNames()
{
    QStringList names;
    for (const SpeciesRow &row : SpeciesCodes)
        names << QString::fromLatin1(row.name);
    return names;
}

// Finds the row for a code by scanning the whole table, with no early exit.
std::optional<int> SpeciesRowForCode(uint8_t code)
{
    std::optional<int> found;
    // The loop does not stop at a match: if a code appeared in two rows, the later row would win.
    // Example: 0x99 gives row 1 and 0x00 gives row 0. A code found in no row leaves found empty,
    // and the caller then shows no selection.
    for (int row = 0; row < SpeciesCount; ++row) {
        if (SpeciesCodes[static_cast<size_t>(row)].code == code)
            found = row;
    }
    return found;
}
