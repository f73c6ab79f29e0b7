#pragma once
#include <QByteArray>
#include <QString>
#include <vector>
#include "GearSeite.h"

// GIF, our own reader. Every frame becomes one page, composed onto the
// logical screen (transparent pixels keep what lies beneath, disposal is
// honoured), so paging shows whole pictures; image blocks without a delay
// after them are composed into the frame of the next block. The first page
// is decoded at once, the others by dok.quelle when they are asked for.
// In a file with a transparent index, what no block has painted shows
// hintergrund. A block whose data is damaged keeps the rows it decoded; its
// page is marked damaged and shows hintergrund where the block never
// reached, and the blocks after it are drawn as usual.
bool GifDekodieren(const QByteArray& daten, TGearDokument& dok, QString& fehler, const TFortschritt& fs = {},
                   QRgb hintergrund = qRgb(255, 255, 255));

// Writing goes through giflib.

// One palette page; the colour map is padded to 2^bpp entries.
bool GifKodieren(const TGearSeite& seite, QByteArray& aus, QString& fehler, const TFortschritt& fs = {});
