#pragma once
#include <QImage>
#include <QString>

// The first readable picture of a Windows icon file, its size taken from the
// picture's own header, not from the icon directory: the toolkit's reader
// trusts the directory and refuses an icon whose entry gives another height
// (32 for a 16 x 16 picture, as some writers store the doubled bitmap
// height). Bitmap entries go through our own BMP reader, their transparency
// from the alpha bytes of 32-bit pictures or else the AND mask; PNG entries
// through the toolkit's PNG reader. ARGB32 with the icon's transparency, or
// a null image when no entry can be read.
QImage IcoBildLesen(const QString& pfad);

// How many pictures an icon (or cursor) file lists in its directory, counting
// only the entries whose record lies inside the file; 0 for anything else.
int IcoEintraege(const QString& pfad);
