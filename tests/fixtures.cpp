/*
 * Builds ROM images in memory for tests, patches bytes into them, and moves them to and from disk.
 */
#include "fixtures.h"

#include <QFile>
#include <QTest>

QByteArray MakeRom(char editionLetter, qsizetype size)
{
    QByteArray rom(size, '\0');
    // A recognisable pattern, so that stray writes show in comparisons.
    for (qsizetype i = 0; i < size; ++i)
        rom[i] = char((i * 7 + 3) & 0xFF);
    // An image of 0x13C bytes or fewer has no room for the edition letter and keeps only the
    // pattern.
    if (size > 0x13C)
        rom[0x13C] = editionLetter;
    return rom;
}

void PutBytes(QByteArray &rom, int64_t offset, std::initializer_list<uint8_t> bytes)
{
    // offset up to offset plus the list length must lie inside rom.
    for (uint8_t b : bytes)
        rom[qsizetype(offset++)] = char(b);
}

void PutRecord(QByteArray &rom, int32_t offset, uint8_t given, uint8_t offered,
               std::initializer_list<uint8_t> nickname, uint8_t byte2)
{
    // byte2 follows the two species codes, so the nickname begins at offset + 3.
    PutBytes(rom, offset, {given, offered, byte2});
    PutBytes(rom, offset + 3, nickname);
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        QFAIL(qPrintable(QStringLiteral("cannot write fixture %1").arg(path)));
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, like an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
