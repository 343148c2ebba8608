// The program's pictures: the icon, menu glyph and PNG files byte by byte,
// the glyph loader on good and malformed files, the resource aliases, and
// that the files in resources/ are what the picture generator draws.
#include "bitmapglyph.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <climits>
#include <optional>

namespace {

// The folder comes from the RESOURCES_DIR build definition, so the tests read the files in the
// source tree rather than copies next to the binary.
const QString ResourcesDir = QStringLiteral(RESOURCES_DIR);
// These are the files the picture generator must write, no more and no fewer. generatorOutput
// compares this list with the generator's folder after sorting both, so the order here does not
// matter.
const QStringList PictureFiles = {"MAINICON.ico", "about.bmp", "about.png", "banner.png",
                                  "open.bmp",     "quit.bmp",  "save.bmp"};

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // If the file cannot be opened, the result is empty instead of an error. Byte comparisons and
    // size checks then fail in the test itself.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray resourceFile(const QString &name) { return readFile(ResourcesDir + '/' + name); }

// There is no bounds check. Each caller first checks the file size so that every offset it reads
// lies inside the array. The bytes are widened before shifting, so le32 can move the high half up
// by 16 bits without losing it.
quint32 le16(const QByteArray &b, int at) { return quint8(b[at]) | quint8(b[at + 1]) << 8; }
quint32 le32(const QByteArray &b, int at) { return le16(b, at) | le16(b, at + 2) << 16; }
quint32 be32(const QByteArray &b, int at)
{
    // The first byte is cast to quint32 before the shift by 24. A byte above 0x7f would otherwise
    // be shifted as a signed int.
    return quint32(quint8(b[at])) << 24 | quint8(b[at + 1]) << 16 | quint8(b[at + 2]) << 8 | quint8(b[at + 3]);
}

void putLe16(QByteArray &b, quint32 v)
{
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}
void putLe32(QByteArray &b, quint32 v)
{
    // The value is written low half first, giving four little-endian bytes. For example, 70
    // becomes 46 00 00 00.
    putLe16(b, v & 0xffff);
    putLe16(b, v >> 16);
}

// A 32-bit BMP built field by field, so each fault can be made on its own.
struct BmpFields
{
    qint32 width = 2;
    qint32 height = 2; // negative: rows top-down
    quint32 infoSize = 40;
    quint16 planes = 1;
    quint16 bitCount = 32;
    quint32 compression = 0;
    int gap = 0; // bytes between the headers and the pixels
    QByteArray pixels; // as stored, blue, green, red, alpha

    // Writes the 14-byte file header and then the info header. The file size is offset plus pixel
    // bytes. With the defaults, offset is 14 + 40 + 0 = 54, and 16 pixel bytes give 70.
    QByteArray bytes() const
    {
        QByteArray b("BM");
        const quint32 offset = 14 + infoSize + gap;
        putLe32(b, offset + quint32(pixels.size()));
        putLe32(b, 0);
        putLe32(b, offset);
        putLe32(b, infoSize);
        putLe32(b, quint32(width));
        putLe32(b, quint32(height));
        putLe16(b, planes);
        putLe16(b, bitCount);
        putLe32(b, compression);
        // Only the first 20 bytes of the info header are written as fields: size, width, height,
        // planes, bit count and compression. The rest of the header is filled with zeros. That is
        // 20 zeros for 40 and 104 for 124.
        b.append(QByteArray(int(infoSize) - 20, '\0'));
        b.append(QByteArray(gap, '\0'));
        // Pixels are appended exactly as given, with no row padding. At 32 bits every row is
        // already a multiple of four bytes.
        b.append(pixels);
        return b;
    }
};

// Each colour is stored in BMP byte order: blue, green, red, then alpha. For example, qRgba(0x10,
// 0x20, 0x30, 0x40) becomes 30 20 10 40.
QByteArray bgra(std::initializer_list<QRgb> colours)
{
    QByteArray b;
    for (QRgb c : colours) {
        b.append(char(qBlue(c)));
        b.append(char(qGreen(c)));
        b.append(char(qRed(c)));
        b.append(char(qAlpha(c)));
    }
    return b;
}

// The icon's colour and transparency, rows top-down.
struct IconPixels
{
    static constexpr int Size = 64;
    QList<QRgb> colour; // opaque, 0xffRRGGBB; black where clear
    QList<bool> clear;
    QList<QByteArray> clearColourBytes; // the stored bytes of clear pixels
    // Takes image coordinates with rows top-down. There is no range check, so x and y must lie
    // within 0..63.
    bool at(int x, int y) const { return clear[y * Size + x]; }
};

IconPixels parseIcon(const QByteArray &ico)
{
    IconPixels p;
    // The 22-byte icon directory and the 40-byte BITMAPINFOHEADER come before the colour rows. The
    // colour data is 64 rows of 64 × 3 = 192 bytes, and 192 needs no row padding. The AND mask
    // follows it.
    const int colourStart = 22 + 40;
    const int maskStart = colourStart + 64 * 192;
    for (int y = 0; y < IconPixels::Size; ++y) {
        // Stored row 63 is the top of the picture. Both the colour rows and the mask rows are
        // turned the same way here.
        const int row = IconPixels::Size - 1 - y; // stored bottom row first
        for (int x = 0; x < IconPixels::Size; ++x) {
            const int c = colourStart + row * 192 + x * 3;
            // Each mask row holds 64 bits in 8 bytes, with the most significant bit on the left.
            // For example, x = 9 reads byte 1 with mask 0x40. A set bit marks a clear pixel.
            const bool clear = quint8(ico[maskStart + row * 8 + x / 8]) & (0x80 >> (x % 8));
            p.colour.append(qRgb(quint8(ico[c + 2]), quint8(ico[c + 1]), quint8(ico[c])));
            p.clear.append(clear);
            // The raw colour bytes of clear pixels are kept so iconPicture can check that they are
            // all zero.
            if (clear)
                p.clearColourBytes.append(ico.mid(c, 3));
        }
    }
    return p;
}

// Whether an opaque pixel shows the named ink.
bool shows(QRgb c, const QString &ink)
{
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    // Pixels with alpha below 200 count as no ink, which leaves soft edge pixels out.
    if (qAlpha(c) < 200)
        return false;
    if (ink == "green")
        return g > r + 60 && g > b + 60;
    if (ink == "blue")
        return b > r + 60 && b > g + 20;
    if (ink == "white")
        return r > 230 && g > 230 && b > 230;
    if (ink == "yellow")
        return r > 200 && g > 140 && b < 110;
    if (ink == "brown")
        return r > g + 30 && g > b + 20 && r < 220;
    return false;
}

// Loads bytes through a file, as the program loads its glyphs; none when
// the file cannot be written.
std::optional<QImage> loadGlyphBytes(const QByteArray &bytes)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("glyph.bmp")));
    // Returns nothing when the folder or the file cannot be made or written in full. The callers
    // fail on that through QVERIFY(loaded), so a null image always comes from the loader and never
    // from a write that did not happen.
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return std::nullopt;
    // The file is closed so the bytes are on disk before the loader opens it by name. The
    // temporary folder is removed only when this function returns.
    file.close();
    return LoadGlyphBitmap(file.fileName());
}

} // namespace

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void iconFile()
    {
        const QByteArray ico = resourceFile("MAINICON.ico");
        // 22 + 40 + 64 × 192 + 64 × 8 = 12862. The size is checked first, so every offset read
        // below lies inside the file.
        QCOMPARE(ico.size(), 12862);
        // ICONDIR: reserved, type icon, one image.
        QCOMPARE(le16(ico, 0), 0u);
        QCOMPARE(le16(ico, 2), 1u);
        QCOMPARE(le16(ico, 4), 1u);
        // ICONDIRENTRY
        QCOMPARE(quint8(ico[6]), quint8(64));
        QCOMPARE(quint8(ico[7]), quint8(64));
        QCOMPARE(quint8(ico[8]), quint8(0)); // colour count
        QCOMPARE(quint8(ico[9]), quint8(0)); // reserved
        QCOMPARE(le16(ico, 10), 1u);          // planes
        QCOMPARE(le16(ico, 12), 24u);         // bits
        // 40 header bytes + 12288 colour bytes + 512 mask bytes = 12840. This is the file size
        // minus the 22-byte directory.
        QCOMPARE(le32(ico, 14), 12840u);      // bytes in resource
        QCOMPARE(le32(ico, 18), 22u);         // image offset
        // BITMAPINFOHEADER: the height counts colour rows and mask rows.
        QCOMPARE(le32(ico, 22), 40u);
        QCOMPARE(le32(ico, 26), 64u);
        // Twice the width: 64 colour rows plus 64 mask rows.
        QCOMPARE(le32(ico, 30), 128u);
        QCOMPARE(le16(ico, 34), 1u);
        QCOMPARE(le16(ico, 36), 24u);
        QCOMPARE(le32(ico, 38), 0u); // BI_RGB
        QCOMPARE(le32(ico, 42), 0u); // size image
        QCOMPARE(le32(ico, 46), 96u);
        QCOMPARE(le32(ico, 50), 96u);
        QCOMPARE(le32(ico, 54), 0u); // colours used
        QCOMPARE(le32(ico, 58), 0u); // colours important
    }

    void iconPicture()
    {
        const QByteArray ico = resourceFile("MAINICON.ico");
        // The size check comes before parseIcon, which reads the whole file without bounds checks.
        QCOMPARE(ico.size(), 12862);
        const IconPixels p = parseIcon(ico);
        const int N = IconPixels::Size;

        QCOMPARE(p.clear.count(true), 1156);
        for (const QByteArray &bytes : p.clearColourBytes)
            QCOMPARE(bytes, QByteArray(3, '\0'));

        // Only the console's colours, each of them used.
        const QSet<QRgb> palette = {qRgb(0, 0, 0),          qRgb(0xff, 0xff, 0x00), qRgb(0xff, 0xcc, 0x00),
                                    qRgb(0x33, 0x33, 0x33), qRgb(0x99, 0x99, 0x33), qRgb(0xff, 0x00, 0x00)};
        QSet<QRgb> used;
        for (int i = 0; i < N * N; ++i)
            if (!p.clear[i])
                used.insert(p.colour[i]);
        // Comparing equal sets rejects both a colour outside the list and a listed colour that is
        // never drawn.
        QCOMPARE(used, palette);

        // The clear pixels lie outside the console: all reach the border.
        QList<bool> reached(N * N, false);
        QList<QPoint> todo;
        for (int i = 0; i < N; ++i)
            todo << QPoint(i, 0) << QPoint(i, N - 1) << QPoint(0, i) << QPoint(N - 1, i);
        int reachedCount = 0;
        while (!todo.isEmpty()) {
            const QPoint q = todo.takeLast();
            if (q.x() < 0 || q.y() < 0 || q.x() >= N || q.y() >= N || reached[q.y() * N + q.x()] || !p.at(q.x(), q.y()))
                continue;
            reached[q.y() * N + q.x()] = true;
            ++reachedCount;
            todo << q + QPoint(1, 0) << q - QPoint(1, 0) << q + QPoint(0, 1) << q - QPoint(0, 1);
        }
        // Only clear pixels are filled, starting from the border. The fill reaching the same count
        // as the mask shows that no clear pixel is enclosed by opaque ones.
        QCOMPARE(reachedCount, 1156);

        // A black outline: every opaque pixel beside a clear one is black.
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                if (p.at(x, y))
                    continue;
                // Border pixels count as edges before any neighbour is looked at. The
                // short-circuit therefore stops p.at from being called outside the 64 × 64 range.
                const bool edge = x == 0 || y == 0 || x == N - 1 || y == N - 1 || p.at(x - 1, y) || p.at(x + 1, y)
                                  || p.at(x, y - 1) || p.at(x, y + 1);
                if (edge && p.colour[y * N + x] != qRgb(0, 0, 0))
                    QFAIL(qPrintable(QString("outline pixel (%1, %2) is not black").arg(x).arg(y)));
            }

        // Qt's icon reader, through the resource alias, sees the same colours
        // the same way up.
        const QImage fromQrc(":/MAINICON");
        QCOMPARE(fromQrc.size(), QSize(N, N));
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x)
                if (!p.at(x, y))
                    QCOMPARE(fromQrc.pixel(x, y) | 0xff000000, p.colour[y * N + x]);
    }

    void glyphFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("inks"); // colours the glyph must show
        QTest::newRow("open") << "open.bmp" << QStringList{"yellow", "green"};
        QTest::newRow("save") << "save.bmp" << QStringList{"blue", "white"};
        QTest::newRow("quit") << "quit.bmp" << QStringList{"brown", "green"};
        QTest::newRow("about") << "about.bmp" << QStringList{"blue", "white"};
    }
    void glyphFile()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, inks);
        const QByteArray b = resourceFile(name);
        // 54 header bytes + 16 × 16 × 4 pixel bytes = 1078.
        QCOMPARE(b.size(), 1078);
        QCOMPARE(b.left(2), QByteArray("BM"));
        QCOMPARE(le32(b, 2), 1078u); // file size
        QCOMPARE(le32(b, 6), 0u);    // reserved
        QCOMPARE(le32(b, 10), 54u);  // pixel offset
        QCOMPARE(le32(b, 14), 40u);  // BITMAPINFOHEADER
        QCOMPARE(qint32(le32(b, 18)), 16);
        QCOMPARE(qint32(le32(b, 22)), 16); // positive: bottom-up
        QCOMPARE(le16(b, 26), 1u);
        QCOMPARE(le16(b, 28), 32u);
        QCOMPARE(le32(b, 30), 0u); // BI_RGB
        // The image-size field may be left as zero for BI_RGB, or it may give the 1024 pixel
        // bytes.
        QVERIFY(le32(b, 34) == 0 || le32(b, 34) == 1024);
        QCOMPARE(le32(b, 46), 0u); // no colour table
        QCOMPARE(le32(b, 50), 0u);

        // Read the stored pixels directly, rows bottom-up.
        QList<QRgb> stored(256);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Each row is 16 × 4 = 64 bytes, with the bottom row stored first. For example, y
                // = 0 reads from 54 + 15 × 64 = 1014.
                const int at = 54 + (15 - y) * 64 + x * 4;
                stored[y * 16 + x] = qRgba(quint8(b[at + 2]), quint8(b[at + 1]), quint8(b[at]), quint8(b[at + 3]));
            }
        for (const QPoint corner : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 15), QPoint(15, 15)})
            QCOMPARE(qAlpha(stored[corner.y() * 16 + corner.x()]), 0);
        int partly = 0, opaque = 0;
        for (QRgb c : stored) {
            // These counts require both soft edges and solid areas, so a glyph drawn without alpha
            // or left empty fails.
            partly += qAlpha(c) > 0 && qAlpha(c) < 255;
            opaque += qAlpha(c) == 255;
        }
        QVERIFY2(partly > 0, "no soft edge pixels");
        QVERIFY2(opaque > 0, "no solid pixels");
        for (const QString &ink : inks)
            QVERIFY2(std::any_of(stored.begin(), stored.end(), [&](QRgb c) { return shows(c, ink); }),
                     qPrintable("no " + ink + " pixels"));

        // The loader gives the same pixels, from the file and from the resources.
        for (const QString &path : {ResourcesDir + '/' + name, ":/" + name}) {
            // The loader's ARGB32 pixels, with alpha kept as stored, must equal the raw bytes for
            // both the file on disk and its resource copy.
            const QImage image = LoadGlyphBitmap(path);
            QCOMPARE(image.size(), QSize(16, 16));
            QCOMPARE(image.format(), QImage::Format_ARGB32);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    QCOMPARE(image.pixel(x, y), stored[y * 16 + x]);
        }
    }

    void loadGlyph_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<QRgb>>("expected"); // rows top-down

        const QRgb a = qRgba(0x10, 0x20, 0x30, 0x40), b = qRgba(0xa1, 0xb2, 0xc3, 0xff);
        const QRgb c = qRgba(0xff, 0x00, 0x7f, 0x00), d = qRgba(0x01, 0x02, 0x03, 0x80);
        BmpFields f;
        // Rows are two pixels, or 8 bytes, each. The stored first row is a b.
        f.pixels = bgra({a, b, c, d}); // stored first row: a b; second: c d
        // The height is positive, so the stored first row is the bottom. The image's top row is
        // therefore c d. Row c d keeps c's zero alpha because d's alpha is not zero.
        QTest::newRow("bottom-up") << f.bytes() << QSize(2, 2) << QList<QRgb>{c, d, a, b};
        // The same fields are reused with a negative height, so the stored first row becomes the
        // top.
        f.height = -2;
        QTest::newRow("top-down") << f.bytes() << QSize(2, 2) << QList<QRgb>{a, b, c, d};

        BmpFields wide;
        wide.width = 3;
        wide.height = 1;
        wide.pixels = bgra({a, b, d});
        wide.infoSize = 124; // BITMAPV5HEADER
        // The 6 zero bytes after the 124-byte header move the pixel offset to 14 + 124 + 6 = 144.
        // The loader must take the pixels from that offset, not from the end of the header.
        wide.gap = 6;
        QTest::newRow("longer header and a gap before the pixels")
            << wide.bytes() << QSize(3, 1) << QList<QRgb>{a, b, d};

        BmpFields noAlpha;
        noAlpha.height = 1;
        noAlpha.pixels = bgra({qRgba(1, 2, 3, 0), qRgba(4, 5, 6, 0)});
        // Only when every alpha byte in the file is zero are the pixels read as opaque. In the
        // bottom-up case above, one zero alpha stays transparent.
        QTest::newRow("all alpha bytes zero: opaque")
            << noAlpha.bytes() << QSize(2, 1) << QList<QRgb>{qRgb(1, 2, 3), qRgb(4, 5, 6)};
    }
    void loadGlyph()
    {
        QFETCH(QByteArray, file);
        QFETCH(QSize, size);
        QFETCH(QList<QRgb>, expected);
        const std::optional<QImage> loaded = loadGlyphBytes(file);
        QVERIFY(loaded);
        const QImage &image = *loaded;
        QCOMPARE(image.size(), size);
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                QCOMPARE(image.pixel(x, y), expected[y * size.width() + x]);
    }

    void loadGlyphRejects_data()
    {
        QTest::addColumn<QByteArray>("file");
        BmpFields good;
        // A 2 × 2 image of 32-bit pixels, 70 bytes in all. Each case below changes one thing in
        // it.
        good.pixels = bgra({1, 2, 3, 4});
        const QByteArray valid = good.bytes();
        QVERIFY(!valid.isEmpty());

        QTest::newRow("empty") << QByteArray("");
        // Cuts off in the middle of the 40-byte info header, which starts at byte 14.
        QTest::newRow("header cut short") << valid.left(30);
        // One pixel byte short: the headers are complete but the last pixel is not.
        QTest::newRow("pixels cut short") << valid.left(valid.size() - 1);
        QTest::newRow("not a BMP") << QByteArray("PK").append(valid.mid(2));

        // Each case copies the good fields and changes one of them, so every row has exactly one
        // fault.
        auto with = [&](auto change) {
            BmpFields f = good;
            change(f);
            return f.bytes();
        };
        QTest::newRow("24 bits") << with([](BmpFields &f) { f.bitCount = 24; });
        QTest::newRow("8 bits") << with([](BmpFields &f) { f.bitCount = 8; });
        QTest::newRow("run-length compressed") << with([](BmpFields &f) { f.compression = 1; });
        QTest::newRow("bit fields") << with([](BmpFields &f) { f.compression = 3; });
        QTest::newRow("two planes") << with([](BmpFields &f) { f.planes = 2; });
        QTest::newRow("zero width") << with([](BmpFields &f) { f.width = 0; });
        QTest::newRow("zero height") << with([](BmpFields &f) { f.height = 0; });
        QTest::newRow("negative width") << with([](BmpFields &f) { f.width = -2; });
        // A width of INT_MAX times four bytes per pixel goes past the int range.
        QTest::newRow("huge width") << with([](BmpFields &f) { f.width = INT_MAX; });
        // INT_MIN has no positive counterpart in qint32, so it cannot be turned into a top-down
        // row count.
        QTest::newRow("most negative height") << with([](BmpFields &f) { f.height = INT_MIN; });
        QTest::newRow("too large to be a glyph") << with([](BmpFields &f) {
            f.width = 2048;
            f.height = 1;
            // All 8192 pixel bytes are present, so the file is complete. Its only fault is its
            // size.
            f.pixels = QByteArray(2048 * 4, '\x7f');
        });

        // Header fields that point outside the file.
        QByteArray offsetPastEnd = valid;
        // The offset becomes 0xf0 = 240, beyond the 70-byte file.
        offsetPastEnd[10] = char(0xf0);
        QTest::newRow("pixel offset past the end") << offsetPastEnd;
        QByteArray offsetInHeader = valid;
        // The offset becomes 20, which points into the headers that end at 54.
        offsetInHeader[10] = 20;
        QTest::newRow("pixel offset inside the header") << offsetInHeader;
        QByteArray coreHeader = valid;
        // The rest of the bytes are left as they are. Only the header-size field claims the
        // 12-byte format.
        coreHeader[14] = 12; // BITMAPCOREHEADER has other fields
        QTest::newRow("core header") << coreHeader;
    }
    void loadGlyphRejects()
    {
        QFETCH(QByteArray, file);
        const std::optional<QImage> loaded = loadGlyphBytes(file);
        // This must succeed so that the null image below comes from the loader's rejection and not
        // from a failed write.
        QVERIFY(loaded);
        QVERIFY(loaded->isNull());
    }

    void loadGlyphMissingFile()
    {
        QVERIFY(LoadGlyphBitmap(QDir::temp().filePath("velquin-no-such-glyph.bmp")).isNull());
        QVERIFY(LoadGlyphBitmap(":/no-such-glyph.bmp").isNull());
        // The path exists but is a folder, which is a third way to fail besides a missing file and
        // a missing resource.
        QVERIFY(LoadGlyphBitmap(ResourcesDir).isNull()); // a folder
    }

    void pngFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("colourType");
        QTest::newRow("banner") << "banner.png" << QSize(431, 96) << 6; // RGBA
        QTest::newRow("about") << "about.png" << QSize(90, 119) << 2;   // RGB
    }
    void pngFile()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(int, colourType);
        const QByteArray b = resourceFile(name);
        // 8 signature bytes + 4 length + 4 type + 13 data + 4 CRC = 33. The file must hold more
        // than the signature and the IHDR chunk, and that covers every index read below.
        QVERIFY(b.size() > 33);
        QCOMPARE(b.left(8), QByteArray("\x89PNG\r\n\x1a\n"));
        QCOMPARE(be32(b, 8), 13u);
        QCOMPARE(b.mid(12, 4), QByteArray("IHDR"));
        QCOMPARE(int(be32(b, 16)), size.width());
        QCOMPARE(int(be32(b, 20)), size.height());
        QCOMPARE(int(b[24]), 8); // bit depth
        QCOMPARE(int(b[25]), colourType);
        // Byte 28 is the interlace method. Bytes 26 and 27, compression and filter, are not
        // checked.
        QCOMPARE(int(b[28]), 0); // not interlaced

        const QImage image = QImage::fromData(b, "png");
        QCOMPARE(image.size(), size);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 255)
                    QFAIL(qPrintable(QString("pixel (%1, %2) is not opaque").arg(x).arg(y)));
    }

    void bannerGround()
    {
        // Orange at the ends and corners, where no lettering is.
        const QImage image(":/banner.png");
        QCOMPARE(image.size(), QSize(431, 96));
        // The four corners and a point near the top middle. The colour is shown as six-digit hex
        // in the failure message.
        for (const QPoint p : {QPoint(0, 0), QPoint(430, 0), QPoint(0, 95), QPoint(430, 95), QPoint(215, 2)}) {
            const QRgb c = image.pixel(p);
            QVERIFY2(qRed(c) > 200 && qGreen(c) > 90 && qGreen(c) < 200 && qBlue(c) < 90,
                     qPrintable(QString("(%1, %2) is #%3").arg(p.x()).arg(p.y()).arg(c & 0xffffff, 6, 16, QChar('0'))));
        }
    }

    void aboutPictureLastRowPlain()
    {
        // The about box cuts the last row off, so it holds only background.
        const QImage image(":/about.png");
        QCOMPARE(image.size(), QSize(90, 119));
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixel(x, 118), image.pixel(0, 118));
    }

    void qrcAliases_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::newRow("banner") << ":/banner.png" << "banner.png" << QSize(431, 96);
        QTest::newRow("open") << ":/open.bmp" << "open.bmp" << QSize(16, 16);
        QTest::newRow("save") << ":/save.bmp" << "save.bmp" << QSize(16, 16);
        QTest::newRow("quit") << ":/quit.bmp" << "quit.bmp" << QSize(16, 16);
        QTest::newRow("about glyph") << ":/about.bmp" << "about.bmp" << QSize(16, 16);
        QTest::newRow("about picture") << ":/about.png" << "about.png" << QSize(90, 119);
        // The icon's alias has no extension, so it is loaded through QImage and not through the
        // glyph loader.
        QTest::newRow("icon") << ":/MAINICON" << "MAINICON.ico" << QSize(64, 64);
    }
    void qrcAliases()
    {
        QFETCH(QString, alias);
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QVERIFY2(QFile::exists(alias), qPrintable(alias));
        // The resource must be byte for byte the file in the resources folder, not just an image
        // of the same size.
        QCOMPARE(readFile(alias), resourceFile(file));
        // BMP glyphs go through the program's own loader, as the program loads them. Everything
        // else goes through Qt's readers.
        const QImage image = alias.endsWith(".bmp") ? LoadGlyphBitmap(alias) : QImage(alias);
        QCOMPARE(image.size(), size);
    }

    void generatorOutput()
    {
        // The committed pictures are the generator's output; after changing
        // a drawing, run `velquin-pictures resources` and commit the files.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcess generator;
        // PICTURES_TOOL comes from the build and is given the temporary folder to write into.
        generator.start(QStringLiteral(PICTURES_TOOL), {dir.path()});
        // Waits at most 50 seconds. If it times out, the test fails there instead of hanging.
        QVERIFY(generator.waitForFinished(50000));
        QCOMPARE(generator.exitStatus(), QProcess::NormalExit);
        // The generator's standard error becomes the failure message.
        QVERIFY2(generator.exitCode() == 0, generator.readAllStandardError().constData());

        QStringList written = QDir(dir.path()).entryList(QDir::Files);
        written.sort();
        QStringList expected = PictureFiles;
        expected.sort();
        QCOMPARE(written, expected);
        for (const QString &name : PictureFiles) {
            const QByteArray drawn = readFile(dir.filePath(name));
            // Checked before the comparison so that an empty or unreadable file is reported by
            // name.
            QVERIFY2(!drawn.isEmpty(), qPrintable(name));
            QVERIFY2(drawn == resourceFile(name), qPrintable(name + " differs from the generator's output"));
        }
    }
};

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
