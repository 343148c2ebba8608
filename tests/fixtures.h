#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <initializer_list>

// Test images made in code: a ROM of the given size with the edition letter
// at 0x13C and filler bytes elsewhere.
inline constexpr qsizetype OneMiB = 1024 * 1024;

QByteArray MakeRom(char editionLetter, qsizetype size = OneMiB);

// Puts a trade record at offset: the two species codes, byte 2 and the
// nickname bytes (terminator included when wanted).
void PutRecord(QByteArray &rom, int32_t offset, uint8_t given, uint8_t offered,
               std::initializer_list<uint8_t> nickname, uint8_t byte2 = 0x3C);

void PutBytes(QByteArray &rom, int64_t offset, std::initializer_list<uint8_t> bytes);

// Writes bytes to path, failing the test on error.
void WriteFile(const QString &path, const QByteArray &bytes);
QByteArray ReadFile(const QString &path);
