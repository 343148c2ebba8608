#include "namecodec.h"

#include "memorystream.h"

#include <QByteArrayView>

#include <algorithm>
#include <vector>

namespace {

constexpr CharacterTable buildTable(std::string_view terminatorEntry)
{
    CharacterTable table{};
    for (auto &entry : table)
        entry = "#";

    table[0x1F] = " ";
    table[0x4F] = "\r\n";
    table[0x50] = terminatorEntry;
    table[0x51] = "\r\n\r\n";
    table[0x52] = "HIRO";
    table[0x53] = "GARY";
    table[0x54] = "POK\xC3\xA9";
    table[0x55] = "\r\n";
    // 0x58 is a control code of the games (wait for a button, end the
    // text); it is not a symbol and must never be written into a name.
    table[0x75] = "\xE2\x80\xA6"; // horizontal ellipsis
    table[0x7F] = " ";

    constexpr std::string_view upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    constexpr std::string_view lower = "abcdefghijklmnopqrstuvwxyz";
    constexpr std::string_view digits = "0123456789";
    for (size_t i = 0; i < upper.size(); ++i) {
        table[0x80 + i] = upper.substr(i, 1);
        table[0xA0 + i] = lower.substr(i, 1);
    }
    for (size_t i = 0; i < digits.size(); ++i)
        table[0xF6 + i] = digits.substr(i, 1);

    table[0x9C] = ":";
    table[0xD1] = "'l";
    table[0xD2] = "'m";
    table[0xD3] = "'r";
    table[0xD4] = "'s";
    table[0xD5] = "'t";
    table[0xD6] = "'v";
    table[0xE0] = "'";
    table[0xE3] = "-";
    table[0xE6] = "?";
    table[0xE7] = "!";
    table[0xE8] = ".";
    // 0xF1 is the games' multiplication sign, not a blank: a typed blank
    // must encode to 0x7F, the games' blank.
    table[TimesSignCode] = "\xC3\x97";
    table[0xF4] = ",";
    return table;
}

} // namespace

const CharacterTable DecodeTable = buildTable("#");
const CharacterTable EncodeTable = buildTable("@");

QByteArray DecodeNickname(TMemoryStream &image, int64_t offset)
{
    QByteArray text;
    image.SetPosition(offset);
    uint8_t code = 0;
    for (int codes = 0; codes < NicknameBoxLength; ++codes) {
        if (image.Read(&code, 1) != 1 || code == NameTerminator)
            break;
        const std::string_view entry = DecodeTable[code];
        text.append(entry.data(), static_cast<qsizetype>(entry.size()));
    }
    return text;
}

std::array<uint8_t, 10> EncodeLetters(const std::array<QByteArray, 10> &letters)
{
    std::array<uint8_t, 10> bytes;
    bytes.fill(UnknownLetterCode);
    for (size_t i = 0; i < letters.size(); ++i) {
        const std::string_view letter(letters[i].constData(), static_cast<size_t>(letters[i].size()));
        for (int code = 0; code <= 0xFF; ++code) {
            if (EncodeTable[static_cast<size_t>(code)] == letter)
                bytes[i] = static_cast<uint8_t>(code);
        }
    }
    return bytes;
}

namespace {

// The text's letters: one byte each, except the multiplication sign, whose
// two bytes are one letter, so that a name holding 0xF1 encodes back to it.
std::vector<QByteArray> splitLetters(const QByteArray &text)
{
    const std::string_view times = EncodeTable[TimesSignCode];
    const QByteArrayView timesSign(times.data(), qsizetype(times.size()));
    std::vector<QByteArray> letters;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = QByteArrayView(text).sliced(at).startsWith(timesSign) ? timesSign.size() : 1;
        letters.push_back(text.mid(at, length));
        at += length;
    }
    return letters;
}

} // namespace

PreparedNickname PrepareNickname(const QByteArray &text)
{
    PreparedNickname result;
    qsizetype start = 0;
    while (start < text.size() && static_cast<uint8_t>(text[start]) <= 32)
        ++start;
    result.cleaned = text.mid(start);

    std::vector<QByteArray> letters = splitLetters(result.cleaned);
    result.workingCopy = result.cleaned;
    while (letters.size() < result.letters.size()) {
        letters.push_back(QByteArray(1, '@'));
        result.workingCopy.append('@');
    }
    std::copy_n(letters.begin(), result.letters.size(), result.letters.begin());
    result.bytes = EncodeLetters(result.letters);
    return result;
}
