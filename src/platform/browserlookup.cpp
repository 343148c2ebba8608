/*
 * Splits the PATH value into folders, making relative entries absolute against the given current
 * folder. It then asks findInFolders for rundll32 and, failing that, for each of BrowserNames in
 * turn. findInFolders joins each folder and name with joinPath and returns the first candidate
 * that isStartableFile accepts. FindDefaultBrowser only supplies this process's PATH, current
 * folder and the platform's separator and suffix, and copies the result out.
 */
#include "browserlookup.h"

#include "debugoutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace {

// Earlier names win: a name earlier in this list beats a later one even when the later one sits in
// an earlier folder.
const char *const BrowserNames[] = {
    "xdg-open", "htmlview", "firefox", "mozilla", "galeon",
    "konqueror", "safari", "netscape", "opera", "iexplore",
};

bool isStartableFile(const QString &path)
{
    // Folders and missing names fail here.
    if (!QFileInfo(path).isFile()) // follows symbolic links
        return false;
#ifdef Q_OS_WIN
    return true;
#else
    // access checks the process's real user and group, not the effective ones.
    return ::access(QFile::encodeName(path).constData(), X_OK) == 0;
#endif
}

// folder + "/" + name, without "." segments or doubled "/". ".." stays for
// the file system to resolve, after any symbolic link before it (folding it
// by text would take the link's own folder instead).
QString joinPath(const QString &folder, const QString &name)
{
    // Example: "/usr/./bin/" and "firefox" join to "/usr/./bin//firefox", which splits into "",
    // "usr", ".", "bin", "", "firefox"; dropping the empty and "." segments gives
    // "usr/bin/firefox", and the leading "/" is restored as root.
    const QString joined = folder + QLatin1Char('/') + name;
    const QStringList segments = joined.split(QLatin1Char('/'));
    QStringList kept;
    for (const QString &segment : segments) {
        if (!segment.isEmpty() && segment != QLatin1String("."))
            kept << segment;
    }
    QString root;
    if (joined.startsWith(QLatin1Char('/')))
        root = QStringLiteral("/");
#ifdef Q_OS_WIN
    // Overrides the single "/" so a network path keeps both leading slashes, which the split would
    // lose.
    if (joined.startsWith(QLatin1String("//"))) // \\server\share
        root = QStringLiteral("//");
#endif
    return root + kept.join(QLatin1Char('/'));
}

// Full name of the first file called name in folders; empty when none.
QString findInFolders(const QStringList &folders, const QString &name)
{
    for (const QString &folder : folders) {
        const QString candidate = joinPath(folder, name);
        if (isStartableFile(candidate))
            return QDir::toNativeSeparators(candidate);
    }
    return {};
}

} // namespace

BrowserLookup FindDefaultBrowserIn(const QByteArray &pathVariable, QChar separator,
                                   const QString &exeSuffix, const QString &currentFolder)
{
    QStringList folders;
    // Empty entries, as in "a::b", are dropped rather than meaning the current folder.
    const QStringList entries = QFile::decodeName(pathVariable).split(separator, Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        const QString folder = QDir::fromNativeSeparators(entry);
        // Backslashes become "/" first, since joinPath splits only on "/".
        folders << (QDir::isRelativePath(folder) ? joinPath(currentFolder, folder) : folder);
    }

    BrowserLookup result;
    // Set before the search so it remains when nothing is found; only a hit among BrowserNames
    // replaces it.
    result.params = QStringLiteral("url.dll,FileProtocolHandler %s");
    result.path = findInFolders(folders, QLatin1String("rundll32") + exeSuffix);
    if (result.path.isEmpty()) {
        for (const char *name : BrowserNames) {
            result.path = findInFolders(folders, QLatin1String(name) + exeSuffix);
            if (!result.path.isEmpty()) {
                result.params = QStringLiteral("%s");
                break;
            }
        }
    }
    // Written even when the path is empty.
    DebugLn({QStringLiteral("THTMLBrowserHelpViewer.FindDefaultBrowser Browser="), result.path,
             QStringLiteral(" Params="), result.params});
    return result;
}

void FindDefaultBrowser(QString &path, QString &params)
{
#ifdef Q_OS_WIN
    const QChar separator = QLatin1Char(';');
    const QString exeSuffix = QStringLiteral(".exe");
#else
    const QChar separator = QLatin1Char(':');
    const QString exeSuffix;
#endif
    const BrowserLookup found =
        FindDefaultBrowserIn(qgetenv("PATH"), separator, exeSuffix, QDir::currentPath());
    path = found.path;
    params = found.params;
}
