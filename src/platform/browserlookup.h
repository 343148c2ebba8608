#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// Finding the program that opens web pages.
//
// The template (params) holds "%s" where the address goes; the caller passes
// path and the filled-in template to StartProcessDetached.
struct BrowserLookup
{
    QString path;   // full name of the program; empty when none was found
    QString params; // parameter template
};

// Looks through the folders of pathVariable (a PATH value split at
// separator) for, in this order:
//   - "rundll32" + exeSuffix: the template is "url.dll,FileProtocolHandler %s";
//   - else "xdg-open", "htmlview", "firefox", "mozilla", "galeon",
//     "konqueror", "safari", "netscape", "opera", "iexplore", each + exeSuffix
//     and each through all folders before the next: the template is "%s".
// When nothing is found the path is empty and the template stays
// "url.dll,FileProtocolHandler %s".
//
// A name is found in the first folder that holds a regular file of that name
// (outside Windows it must also be executable by this user, since a file
// that cannot be started is of no use and a later folder may hold one that
// can). Empty entries are skipped; relative ones are taken relative to
// currentFolder. Entries are taken as the file system takes them: nothing in
// them is folded by text, so "link/.." names the parent of the folder the
// link points to. The path returned is the folder (currentFolder joined in
// front of a relative entry) joined with the name, in native separators,
// without "." segments or doubled "/"; symbolic links and ".." are kept as
// found.
//
// Writes the outcome as a debug line (see debugoutput.h).
BrowserLookup FindDefaultBrowserIn(const QByteArray &pathVariable, QChar separator,
                                   const QString &exeSuffix, const QString &currentFolder);

// The same with this program's PATH and current folder, and the platform's
// conventions: ";" and ".exe" on Windows, ":" and no suffix elsewhere.
void FindDefaultBrowser(QString &path, QString &params);
