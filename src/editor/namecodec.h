#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>
#include <string_view>

class TMemoryStream;

// The games' character set: one byte a symbol, 0x50 ends a name.
inline constexpr uint8_t NameTerminator = 0x50;
inline constexpr uint8_t UnknownLetterCode = 0x25;
inline constexpr uint8_t TimesSignCode = 0xF1; // the multiplication sign

using CharacterTable = std::array<std::string_view, 256>;

// UTF-8 text of every code; "#" where the program knows no symbol. The two
// tables differ only at the terminator, which encodes from "@".
extern const CharacterTable DecodeTable;
extern const CharacterTable EncodeTable;

// The nickname box shows at most this many characters (its maximum length).
inline constexpr int NicknameBoxLength = 10;

// Decodes game text from offset up to the terminator or the end of the
// image, whichever comes first; returns UTF-8 text. Every code decodes to
// at least one character, so it stops after NicknameBoxLength codes: the
// rest could not be shown.
QByteArray DecodeNickname(TMemoryStream &image, int64_t offset);

// Ten letters into ten codes: for each letter the highest code whose entry
// equals it, UnknownLetterCode where none does.
std::array<uint8_t, 10> EncodeLetters(const std::array<QByteArray, 10> &letters);

// The nickname as Save writes it: the cleaned text (leading bytes of code
// 32 or less removed), split into letters of one byte each (the
// multiplication sign is one letter of two bytes), padded with "@" to ten
// letters; the first ten letters and their codes.
struct PreparedNickname
{
    QByteArray cleaned;
    QByteArray workingCopy; // the cleaned text padded to ten letters
    std::array<QByteArray, 10> letters;
    std::array<uint8_t, 10> bytes;
};
PreparedNickname PrepareNickname(const QByteArray &text);
