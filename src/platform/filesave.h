#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// Writes bytes as the whole content of the file at path, so that the save
// lasts once this returns.
//
// Normally a new file is written beside the old one, synced and renamed
// over it, and the folder is synced; the old file stays whole until then,
// and a save killed before the rename leaves no file behind where the file
// system has unnamed files. The new file gets the old one's owner, group,
// mode and extended attributes (its ACL among them). Where that cannot be
// done (a folder that cannot be read or takes no new file, a disk without
// room for a second copy, an owner or ACL that cannot be given, a rename
// refused), an existing file is rewritten in place instead. A symbolic link
// stays a link, even one to a missing file: the file it points to is
// written. A file-size limit fails the write; it does not end the program.
//
// Raises EFCreateError when the file cannot be created or replaced, and
// EWriteError when not every byte reaches the disk.
void SaveFileContent(const QString &path, const std::vector<uint8_t> &bytes);

// For tests: the steps of a save that a hook can make fail. The hook is
// called as each step begins; an error number it returns makes the step
// fail with that error, 0 lets it run. Not used on Windows.
enum class SaveStep { CreateNewFile, WriteNewFile, NameNewFile, Replace, SyncFolder };
void SetSaveStepHook(int (*hook)(SaveStep));
