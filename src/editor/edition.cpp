/*
 * Tells the image's edition from one byte at a fixed offset, then checks that an image of that
 * edition is large enough for every trade record.
 */
#include "edition.h"

#include "memorystream.h"
#include "tradetables.h"

QString EditionTest(TMemoryStream &image)
{
    image.SetPosition(EditionLetterOffset);
    uint8_t letter = 0;
    // An image ending before the offset reads nothing and counts as no edition.
    if (image.Read(&letter, 1) != 1)
        return {};
    switch (letter) {
    case 0x42:
        return QString::fromUtf8(BlueGameName);
    case 0x52:
        return QString::fromUtf8(RedGameName);
    case 0x59:
        return QString::fromUtf8(YellowGameName);
    default:
        return {};
    }
}

bool ImageIsUsable(const QString &gameName, int64_t imageSize)
{
    if (gameName.isEmpty())
        return false;
    // Yellow images must reach at least 0x71CA9 bytes.
    return imageSize >= MinimumImageSize(LocationTableFor(gameName));
}
