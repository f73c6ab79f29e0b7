#pragma once
#include <QImage>
#include <QString>

// The first readable picture of a Windows icon file, its size taken from the
// picture's own header, not from the icon directory: the toolkit's reader
// trusts the directory and refuses an icon whose entry gives another height
// (32 for a 16 x 16 picture, as some writers store the doubled bitmap
// height), ignores the AND mask of 24-bit pictures and misplaces the pixels
// after a header longer than 40 bytes. Bitmap entries go through our own BMP
// reader, their transparency from the alpha bytes of 32-bit pictures or else
// the AND mask; PNG entries through the toolkit's PNG reader. Only a file
// none of whose entries we can read goes to the toolkit's icon reader.
// Every window reads icons here. ARGB32 with the icon's transparency, or a
// null image when nothing can be read.
QImage IcoBildLesen(const QString& pfad);

// How many pictures an icon (or cursor) file lists in its directory, counting
// only the entries whose record lies inside the file; 0 for anything else.
int IcoEintraege(const QString& pfad);
