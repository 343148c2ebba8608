// velquin-pictures OUTDIR: draws the program's pictures and writes them
// into OUTDIR. The output depends on nothing but this code, so running it
// again gives the same bytes; resources/ holds its output.
#include "drawings.h"
#include "fileformats.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

using namespace pictures;

int main(int argc, char **argv)
{
    // Exactly one argument, the output directory, is accepted; anything else prints usage and
    // exits with status 2, apart from the status 1 used for later failures.
    if (argc != 2) {
        std::fprintf(stderr, "usage: velquin-pictures OUTDIR\n");
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    // mkpath also succeeds when the directory already exists, so running again overwrites the
    // earlier output in place.
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "velquin-pictures: cannot create %s\n", argv[1]);
        return 1;
    }
    try {
        // Every picture is drawn and encoded before any file is opened, so an exception thrown
        // while drawing or encoding leaves no file of this run written.
        const std::vector<std::pair<const char *, QByteArray>> files = {
            {"banner.png", png(banner().toImage(QImage::Format_ARGB32))},
            {"open.bmp", bmp32(openGlyph())},
            {"save.bmp", bmp32(saveGlyph())},
            {"quit.bmp", bmp32(quitGlyph())},
            {"about.bmp", bmp32(aboutGlyph())},
            {"MAINICON.ico", icon24(consoleIcon(), 64)},
            {"about.png", png(aboutPicture().toImage(QImage::Format_RGB32))},
        };
        for (const auto &[name, bytes] : files) {
            QFile f(QDir(outDir).filePath(QString::fromLatin1(name)));
            // Truncate drops longer old contents, and a short write counts as failure; the loop
            // stops at the first failing file, leaving the files before it written.
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
                std::fprintf(stderr, "velquin-pictures: cannot write %s: %s\n", qPrintable(f.fileName()),
                             qPrintable(f.errorString()));
                return 1;
            }
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "velquin-pictures: %s\n", e.what());
        return 1;
    }
    return 0;
}
