#pragma once

#include <QString>
#include <cstdint>
#include <span>

// Writes bytes as the whole content of the file at path, so that the save
// lasts once this returns.
//
// Normally a new file is written beside the old one, synced and renamed
// over it, and the folder is synced; the old file stays whole until then,
// and a save killed before the rename leaves no file behind where the file
// system has unnamed files (elsewhere the new file has a hidden temporary
// name from the start). The new file gets the old one's owner, group, mode
// and extended attributes (its ACL among them); a call that would change
// nothing is not made.
//
// An existing file is rewritten in place instead where it has other hard
// links (they see the new bytes too), and where a step of the replacement
// is refused: a folder that cannot be read or takes no new file, a disk or
// quota without room for a second copy, an owner, ACL or user attribute
// that cannot be given or known, a rename refused. An error that means the
// device or file system is failing (EIO and the like) ends the save with
// the old file whole instead. A rewrite in place that fails part way (an
// I/O error, or a full copy-on-write file system, which needs room even
// there) leaves the file partly written. A symbolic link stays a link, even
// one to a missing file: the file it points to is written. A link on the
// way that cannot be looked at ends the save before anything is written.
//
// Raises EFCreateError when the file cannot be created or replaced, and
// EWriteError when not every byte reaches the disk.
void SaveFileContent(const QString &path, std::span<const uint8_t> bytes);

// For tests: the system calls of a save that a hook can make fail. The hook
// is called just before each such call is made (a call that would change
// nothing is not made); an error number it returns makes the call fail with
// that error, 0 lets it run. Not used on Windows.
enum class SaveStep {
    LookUpLink,         // lstat or readlink of a path on the chain of links
    ListAttributes,     // the old file's extended attributes, read first
    OpenFolder,         // the target's folder, for the new file and its sync
    CreateNewFile,      // the new file, unnamed where the file system allows
    WriteNewFile,
    GiveOwner,          // the old file's owner and group
    GiveAttribute,      // one of its extended attributes
    RemoveInheritedAcl, // an ACL that the folder gave the new file
    GiveMode,
    SyncNewFile,
    NameNewFile,        // a temporary name for an unnamed new file
    CloseNewFile,
    Replace,            // the rename over the target
    SyncFolder,
    WriteInPlace,       // the rewrite of the old file itself
    CutInPlace,         // cutting it to the new length
    SyncInPlace,
    CloseInPlace,
};
void SetSaveStepHook(int (*hook)(SaveStep));
