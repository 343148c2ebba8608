// Edition recognition, usable images, the location tables and the species
// code table.
#include "edition.h"
#include "fixtures.h"
#include "memorystream.h"
#include "species.h"
#include "tradetables.h"

#include <QTest>

namespace {
// The names as the user reads them, written out here, not taken from the
// program's own constants.
const QString Red = QStringLiteral("Pok\u00E9mon Red");
const QString Blue = QStringLiteral("Pok\u00E9mon Blue");
const QString Yellow = QStringLiteral("Pok\u00E9mon Yellow");

// Builds an in-memory image holding exactly the given bytes, which the test hands to both
// EditionTest and the size check.
TMemoryStream imageOf(const QByteArray &bytes)
{
    TMemoryStream s;
    s.Write(bytes.constData(), bytes.size());
    return s;
}
} // namespace

class TestTables : public QObject
{
    Q_OBJECT

private slots:
    // Recognition is case-sensitive: only 'R', 'B' and 'Y' name an edition, while lower case and
    // zero do not. A recognised name alone does not make an image usable. The paired size rows
    // differ by one and straddle each bound: 0x71C07 and 0x71CA9 are the highest Red/Blue and
    // Yellow location offsets plus 14, as locations() checks.
    void edition_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<QString>("gameName");
        QTest::addColumn<bool>("usable");
        QTest::newRow("R") << MakeRom('R') << Red << true;
        QTest::newRow("B") << MakeRom('B') << Blue << true;
        QTest::newRow("Y") << MakeRom('Y') << Yellow << true;
        QTest::newRow("r") << MakeRom('r') << QString() << false;
        QTest::newRow("b") << MakeRom('b') << QString() << false;
        QTest::newRow("y") << MakeRom('y') << QString() << false;
        QTest::newRow("0x00") << MakeRom('\0') << QString() << false;
        QTest::newRow("empty file") << QByteArray() << QString() << false;
        // A 0x13C-byte file yields no edition but a 0x13D-byte one does, so recognition needs at
        // least 0x13D bytes; that longer file is still far too short to be usable.
        QTest::newRow("0x13C bytes") << QByteArray(0x13C, 'Y') << QString() << false;
        QTest::newRow("0x13D bytes, Y last") << QByteArray(0x13D, 'Y') << Yellow << false;
        QTest::newRow("Red one byte short") << MakeRom('R', 0x71C06) << Red << false;
        QTest::newRow("Red exactly long enough") << MakeRom('R', 0x71C07) << Red << true;
        QTest::newRow("Blue exactly long enough") << MakeRom('B', 0x71C07) << Blue << true;
        QTest::newRow("Yellow one byte short") << MakeRom('Y', 0x71CA8) << Yellow << false;
        QTest::newRow("Yellow exactly long enough") << MakeRom('Y', 0x71CA9) << Yellow << true;
    }
    void edition()
    {
        QFETCH(QByteArray, image);
        QFETCH(QString, gameName);
        QFETCH(bool, usable);
        TMemoryStream s = imageOf(image);
        // Usability is judged from the recognised name and the stream size only, so an empty name
        // must also come out unusable.
        const QString found = EditionTest(s);
        QCOMPARE(found, gameName);
        QCOMPARE(ImageIsUsable(found, s.Size()), usable);
    }

    // Any name other than the exact Yellow text, including the empty one, gets the nine-row
    // Red/Blue table. Offsets are listed in row order, not sorted.
    void locations_data()
    {
        QTest::addColumn<QString>("gameName");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("offsets");
        const QStringList redBlue{"Route 2", "Cerulean City", "Route 5", "Vermillion City", "Route 11",
                                  "Route 18", "Cinnabar Island (1)", "Cinnabar Island (2)", "Cinnabar Island (3)"};
        const QList<int> redBlueOffsets{0x71B89, 0x71BCF, 0x71BF9, 0x71BB3, 0x71B7B,
                                        0x71BC1, 0x71BDD, 0x71BEB, 0x71BA5};
        QTest::newRow("Red") << Red << redBlue << redBlueOffsets;
        QTest::newRow("Blue") << Blue << redBlue << redBlueOffsets;
        QTest::newRow("no edition") << QString() << redBlue << redBlueOffsets;
        QTest::newRow("Yellow") << Yellow
                                << QStringList{"Route 2", "Route 5", "Route 11", "Route 18", "Cinnabar Island (1)",
                                               "Cinnabar Island (2)", "Cinnabar Island (3)"}
                                << QList<int>{0x71C2B, 0x71C9B, 0x71C1D, 0x71C63, 0x71C7F, 0x71C8D, 0x71C47};
        // Only the exact text selects the Yellow table.
        QTest::newRow("yellow without accent") << QStringLiteral("Pokemon Yellow") << redBlue << redBlueOffsets;
    }
    void locations()
    {
        QFETCH(QString, gameName);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, offsets);
        const LocationTable table = LocationTableFor(gameName);
        QCOMPARE(LocationNames(table), names);
        for (int row = 0; row < offsets.size(); ++row)
            QCOMPARE(LocationOffset(table, row), std::optional<int32_t>(offsets[row]));
        // Row indices outside 0..count-1, whether negative, one past the end or far past it, give
        // no offset rather than failing.
        QCOMPARE(LocationOffset(table, -1), std::nullopt);
        QCOMPARE(LocationOffset(table, int(offsets.size())), std::nullopt);
        QCOMPARE(LocationOffset(table, 1000), std::nullopt);
        // The bound is the highest offset plus 14: for Red/Blue 0x71BF9 + 14 = 0x71C07, and for
        // Yellow 0x71C9B + 14 = 0x71CA9.
        const int highest = *std::max_element(offsets.begin(), offsets.end());
        QCOMPARE(MinimumImageSize(table), int64_t(highest) + 14);
    }

    void speciesRows()
    {
        const QStringList names = SpeciesNames();
        QCOMPARE(names.size(), SpeciesCount);
        const QList<QPair<int, QString>> spotChecks{{0, "Missingno."}, {1, "Bulbasaur"}, {29, "Nidoran (f)"},
                                                    {32, "Nidoran (m)"}, {83, "Farfetch'd"}, {122, "Mr. Mime"},
                                                    {151, "Mew"}};
        for (const auto &[row, name] : spotChecks)
            QCOMPARE(names[row], name);

        // Every row round-trips through its code; 104 codes name no row.
        QSet<uint8_t> codes;
        for (int row = 0; row < SpeciesCount; ++row) {
            const uint8_t code = SpeciesCode(row);
            codes.insert(code);
            QCOMPARE(SpeciesRowForCode(code), std::optional<int>(row));
        }
        QCOMPARE(codes.size(), SpeciesCount);
        int unnamed = 0;
        for (int code = 0; code < 256; ++code)
            unnamed += SpeciesRowForCode(uint8_t(code)) ? 0 : 1;
        // names[151] needs at least 152 rows. The distinct, round-tripping row codes can use at
        // most the 256 - 104 = 152 codes that name a row. Together these pin SpeciesCount at 152,
        // with each naming code belonging to exactly one row.
        QCOMPARE(unnamed, 104);
    }

    void speciesCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("row"); // -1: no row
        // Codes do not follow row order: row 1 has 0x99 and row 151 has 0x15, and unnamed codes
        // occur low (0x1F, 0x50) as well as high.
        QTest::newRow("Bulbasaur") << 0x99 << 1;
        QTest::newRow("Mew") << 0x15 << 151;
        QTest::newRow("Missingno.") << 0x00 << 0;
        QTest::newRow("Rhydon") << 0x01 << 112;
        QTest::newRow("Victreebel, the highest") << 0xBE << 71;
        QTest::newRow("0x1F") << 0x1F << -1;
        QTest::newRow("0x50") << 0x50 << -1;
        QTest::newRow("0xBF") << 0xBF << -1;
        QTest::newRow("0xFF") << 0xFF << -1;
    }
    void speciesCodes()
    {
        QFETCH(int, code);
        QFETCH(int, row);
        const std::optional<int> found = SpeciesRowForCode(uint8_t(code));
        QCOMPARE(found.value_or(-1), row);
        // The reverse check runs only for codes that name a row, since -1 is no row index.
        if (row >= 0)
            QCOMPARE(int(SpeciesCode(row)), code);
    }
};

QTEST_GUILESS_MAIN(TestTables)
#include "tst_tables.moc"
