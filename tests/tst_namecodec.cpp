// Game text: the character tables, decoding a nickname from the image and
// preparing and encoding the text that Save writes.
#include "fixtures.h"
#include "memorystream.h"
#include "namecodec.h"

#include <QTest>

namespace {
// Formats ten codes the way the expected "bytes" columns are written, as upper-case hex pairs with
// one blank between them. For example, {0x80, 0x81, 0x50, …} becomes "80 81 50 …".
QByteArray hex(const std::array<uint8_t, 10> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), 10).toHex(' ').toUpper();
}
} // namespace

// Data-driven checks of the character tables, of DecodeNickname reading from a stream, and of
// PrepareNickname turning box text into cleaned text, ten letters and ten codes. The last slot
// runs the two in a row and expects the original ten bytes back.
class TestNameCodec : public QObject
{
    Q_OBJECT

private slots:
    void tables()
    {
        // Counts the codes whose encode entry is not "#". Code 0x50 counts, because its encode
        // entry is "@".
        int symbols = 0;
        for (int code = 0; code < 256; ++code) {
            const std::string_view d = DecodeTable[size_t(code)];
            const std::string_view e = EncodeTable[size_t(code)];
            // "POK\xC3\xA9" is four letters but five bytes, since é takes two UTF-8 bytes, so it
            // reaches the limit.
            QVERIFY(!d.empty() && d.size() <= 5);
            // 0x50 is the one code where the two tables may differ.
            if (code != 0x50)
                QVERIFY(d == e);
            symbols += e != "#" ? 1 : 0;
        }
        QVERIFY(DecodeTable[0x50] == "#");
        // "@" is the padding letter, and PrepareNickname turns it into 0x50, as in the "A@B" row.
        QVERIFY(EncodeTable[0x50] == "@");
        // 0xF1 is the multiplication sign and 0x58 a control code.
        QVERIFY(DecodeTable[0xF1] == "\xC3\x97");
        QVERIFY(DecodeTable[0x58] == "#");
        QCOMPARE(symbols, 86);
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");  // from the nickname's first byte to the image's end
        QTest::addColumn<QByteArray>("text");   // UTF-8
        QTest::addColumn<int>("read");          // bytes read from the nickname's first byte
        // Decoding stops at the 0x50 terminator and counts it among the bytes read (4). The 0x81
        // after it stays unread.
        QTest::newRow("A b 1") << QByteArray("\x80\xA1\xF7\x50\x81", 5) << QByteArray("Ab1") << 4;
        // An empty name still consumes its terminator, so one byte is read.
        QTest::newRow("terminator first") << QByteArray("\x50\x80", 2) << QByteArray() << 1;
        // A code may decode to several letters and still counts as a single code toward the limit
        // of ten.
        QTest::newRow("HIRO GARY HIRO") << QByteArray("\x52\x53\x52\x50", 4) << QByteArray("HIROGARYHIRO") << 4;
        QTest::newRow("POKe") << QByteArray("\x54\x54\x50", 3) << QByteArray("POK\xC3\xA9POK\xC3\xA9") << 3;
        QTest::newRow("line breaks") << QByteArray("\x80\x4F\x81\x51\x82\x55\x50", 7)
                                     << QByteArray("A\r\nB\r\n\r\nC\r\n") << 7;
        // Codes without a symbol, including 0x00 and the control code 0x58, each become "#".
        QTest::newRow("no symbol") << QByteArray("\x00\x25\x58\x50", 4) << QByteArray("###") << 4;
        QTest::newRow("blank, times, ellipsis") << QByteArray("\x7F\x1F\xF1\x75\x50", 5)
                                                << QByteArray("  \xC3\x97\xE2\x80\xA6") << 5;
        // Every code gives at least one character, and the box shows ten:
        // decoding stops after the tenth code.
        QTest::newRow("stops after ten codes")
            << QByteArray("\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x50", 14)
            << QByteArray("ABCDEFGHIJ") << 10;
        // With no terminator, the ten-code limit keeps the read at 10 bytes of a 1 MiB image.
        QTest::newRow("large image of letters, no terminator")
            << QByteArray(OneMiB, '\x80') << QByteArray("AAAAAAAAAA") << 10;
        QTest::newRow("large image of POKe, no terminator")
            << QByteArray(OneMiB, '\x54') << QByteArray("POK\xC3\xA9").repeated(10) << 10;
        // Reading stops at the end of the image without error, so the position moves only by the
        // bytes that exist.
        QTest::newRow("image ends before the terminator") << QByteArray("\x80\x81", 2) << QByteArray("AB") << 2;
        QTest::newRow("image ends before the name") << QByteArray() << QByteArray() << 0;
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, text);
        QFETCH(int, read);
        TMemoryStream image;
        // The name starts after 40 bytes of 0x80, which would decode as letters. Reading from
        // anywhere but the given offset would therefore change the text.
        const QByteArray before(40, '\x80');
        image.Write(before.constData(), before.size());
        image.Write(bytes.constData(), bytes.size());
        QCOMPARE(DecodeNickname(image, before.size()), text);
        // The position is the offset plus the bytes consumed. For example, "A b 1" ends at 40 + 4
        // = 44.
        QCOMPARE(image.Position(), int64_t(before.size()) + read);
    }

    void prepare_data()
    {
        // The box text as typed, then the cleaned text, the ten letters padded with "@", and the
        // ten codes.
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<QByteArray>("cleaned");
        QTest::addColumn<QByteArray>("letters");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ABC") << QByteArray("ABC") << QByteArray("ABC") << QByteArray("ABC@@@@@@@")
                             << QByteArray("80 81 82 50 50 50 50 50 50 50");
        // Leading blanks and tabs are dropped, but trailing blanks are kept, as the "AB, then two
        // blanks" row shows.
        QTest::newRow("two blanks, then ABC") << QByteArray("  ABC") << QByteArray("ABC") << QByteArray("ABC@@@@@@@")
                                              << QByteArray("80 81 82 50 50 50 50 50 50 50");
        QTest::newRow("a tab, then AB") << QByteArray("\tAB") << QByteArray("AB") << QByteArray("AB@@@@@@@@")
                                        << QByteArray("80 81 50 50 50 50 50 50 50 50");
        QTest::newRow("AB, then two blanks") << QByteArray("AB  ") << QByteArray("AB  ") << QByteArray("AB  @@@@@@")
                                             << QByteArray("80 81 7F 7F 50 50 50 50 50 50");
        QTest::newRow("A, a blank, B") << QByteArray("A B") << QByteArray("A B") << QByteArray("A B@@@@@@@")
                                       << QByteArray("80 7F 81 50 50 50 50 50 50 50");
        QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray("@@@@@@@@@@")
                               << QByteArray("50 50 50 50 50 50 50 50 50 50");
        // A box of only blanks cleans to empty and encodes as ten 0x50.
        QTest::newRow("three blanks") << QByteArray("   ") << QByteArray() << QByteArray("@@@@@@@@@@")
                                      << QByteArray("50 50 50 50 50 50 50 50 50 50");
        QTest::newRow("ABCDEFGHIJ") << QByteArray("ABCDEFGHIJ") << QByteArray("ABCDEFGHIJ") << QByteArray("ABCDEFGHIJ")
                                    << QByteArray("80 81 82 83 84 85 86 87 88 89");
        // Cleaning keeps all twelve characters, while the letters and codes keep only the first
        // ten.
        QTest::newRow("ABCDEFGHIJKL") << QByteArray("ABCDEFGHIJKL") << QByteArray("ABCDEFGHIJKL")
                                      << QByteArray("ABCDEFGHIJ") << QByteArray("80 81 82 83 84 85 86 87 88 89");
        QTest::newRow("abc") << QByteArray("abc") << QByteArray("abc") << QByteArray("abc@@@@@@@")
                             << QByteArray("A0 A1 A2 50 50 50 50 50 50 50");
        QTest::newRow("A@B") << QByteArray("A@B") << QByteArray("A@B") << QByteArray("A@B@@@@@@@")
                             << QByteArray("80 50 81 50 50 50 50 50 50 50");
        // A typed "#" gets its own code, F5, unlike characters without a code, which get 25.
        QTest::newRow("A#B") << QByteArray("A#B") << QByteArray("A#B") << QByteArray("A#B@@@@@@@")
                             << QByteArray("80 F5 81 50 50 50 50 50 50 50");
        // é is split into two one-byte letters with no code, 25 25. With them, "Pokémon" fills
        // eight of the ten slots.
        QTest::newRow("Pokemon") << QByteArray("Pok\xC3\xA9mon") << QByteArray("Pok\xC3\xA9mon")
                                 << QByteArray("Pok\xC3\xA9mon@@") << QByteArray("8F AE AA 25 25 AC AE AD 50 50");
        // Because é takes two slots, "Pokémon12" fills all ten and the "3" is dropped.
        QTest::newRow("Pokemon123") << QByteArray("Pok\xC3\xA9mon123") << QByteArray("Pok\xC3\xA9mon123")
                                    << QByteArray("Pok\xC3\xA9mon12") << QByteArray("8F AE AA 25 25 AC AE AD F7 F8");
        // Encoding does not reverse the decoding of 0x54. P, O, K and é's two bytes give five
        // codes, not one.
        QTest::newRow("POKe") << QByteArray("POK\xC3\xA9") << QByteArray("POK\xC3\xA9") << QByteArray("POK\xC3\xA9@@@@@")
                              << QByteArray("8F 8E 8A 25 25 50 50 50 50 50");
        QTest::newRow("it's") << QByteArray("it's") << QByteArray("it's") << QByteArray("it's@@@@@@")
                              << QByteArray("A8 B3 E0 B2 50 50 50 50 50 50");
        QTest::newRow("dollar has no code") << QByteArray("$5") << QByteArray("$5") << QByteArray("$5@@@@@@@@")
                                            << QByteArray("25 FB 50 50 50 50 50 50 50 50");
        // The multiplication sign is two UTF-8 bytes but only one letter, coded F1.
        QTest::newRow("times sign is one letter")
            << QByteArray("\xC3\x97") << QByteArray("\xC3\x97") << QByteArray("\xC3\x97@@@@@@@@@")
            << QByteArray("F1 50 50 50 50 50 50 50 50 50");
        // This is fourteen bytes but exactly ten letters, so nothing is cut.
        QTest::newRow("times sign among ten letters")
            << QByteArray("AB\xC3\x97""CDEFGH\xC3\x97") << QByteArray("AB\xC3\x97""CDEFGH\xC3\x97")
            << QByteArray("AB\xC3\x97""CDEFGH\xC3\x97") << QByteArray("80 81 F1 82 83 84 85 86 87 F1");
        // Only the whole sign is a letter: its second byte alone, and the
        // first byte of another character, are bytes without a code.
        QTest::newRow("times sign cut, then e acute")
            << QByteArray("\x97\xC3\xA9") << QByteArray("\x97\xC3\xA9") << QByteArray("\x97\xC3\xA9@@@@@@@")
            << QByteArray("25 25 25 50 50 50 50 50 50 50");
        // The last three characters, "*~%", have no code.
        QTest::newRow("punctuation") << QByteArray(":-?!.,'*~%") << QByteArray(":-?!.,'*~%")
                                     << QByteArray(":-?!.,'*~%") << QByteArray("9C E3 E6 E7 E8 F4 E0 25 25 25");
    }
    void prepare()
    {
        QFETCH(QByteArray, box);
        QFETCH(QByteArray, cleaned);
        QFETCH(QByteArray, letters);
        QFETCH(QByteArray, bytes);
        const PreparedNickname p = PrepareNickname(box);
        QCOMPARE(p.cleaned, cleaned);
        QByteArray joined;
        for (const QByteArray &letter : p.letters) {
            // Every letter is one byte, except the whole multiplication sign, which is two.
            QCOMPARE(letter.size(), letter == "\xC3\x97" ? 2 : 1);
            joined += letter;
        }
        QCOMPARE(joined, letters);
        QCOMPARE(hex(p.bytes), bytes);
    }

    // A name of letters, digits, blanks, punctuation and the multiplication
    // sign, decoded into the box and prepared for Save, gives back its bytes.
    void savedNameEncodesBackToItsBytes_data()
    {
        // Each stored name fills all ten bytes, with 0x50 after the text where it is shorter.
        QTest::addColumn<QByteArray>("stored"); // the ten bytes of the name
        QTest::newRow("MR x MIME") << QByteArray::fromHex("8C91F18C888C84505050");
        QTest::newRow("sign first and last") << QByteArray::fromHex("F18081F6FFF4E8E6E7F1");
        QTest::newRow("blanks, apostrophe, signs") << QByteArray::fromHex("807FF1E0A0E3F1F19C50");
    }
    // Decoding stops at the first 0x50, and PrepareNickname pads back to ten with "@". So 0x50
    // reappears in the same places, as in "MR x MIME".
    void savedNameEncodesBackToItsBytes()
    {
        QFETCH(QByteArray, stored);
        TMemoryStream image;
        image.Write(stored.constData(), stored.size());
        const PreparedNickname p = PrepareNickname(DecodeNickname(image, 0));
        QCOMPARE(hex(p.bytes), stored.toHex(' ').toUpper());
    }
};

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestNameCodec)
#include "tst_namecodec.moc"
