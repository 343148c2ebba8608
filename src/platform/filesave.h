#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// Writes bytes as the whole content of the file at path, so that the save
// lasts once this returns.
//
// Normally a new file is written beside the old one, synced and renamed
// over it, and the folder is synced; the old file stays whole until then.
// When the folder refuses a new file, an existing file is rewritten in
// place. A symbolic link stays a link: the file it points to is written.
// The replaced file keeps its mode, and its owner and group where the
// program may set them. A file-size limit fails the write; it does not end
// the program.
//
// Raises EFCreateError when the file cannot be created or replaced, and
// EWriteError when not every byte reaches the disk.
void SaveFileContent(const QString &path, const std::vector<uint8_t> &bytes);
