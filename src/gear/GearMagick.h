#pragma once
#include <QByteArray>
#include <QString>
#include "GearSeite.h"

// The general coder on ImageMagick for every format we do not code
// ourselves. It is only handed bytes, never a file name.

// Sets ImageMagick up as the program runs it, once, before anything else
// uses the library and before other threads start: our allocation hooks
// (which hold each read to its memory budget), no pixel cache on disk, and
// temporary files only in tempOrdner, the program's private temporary
// folder (made when a read needs it). The program, its tests and the fuzz
// targets all call this.
void MagickEinrichten(const char* programm, const QString& tempOrdner);
// Moves ImageMagick's temporary files to another private folder: the one
// the program settles on for its session. One that is not safely this
// user's own keeps every file away from the library (the read or write
// fails and says why).
void MagickTempOrdnerSetzen(const QString& ordner);

// hinweis is the coder to try when the bytes' signature does not name one
// (e.g. "PICT", "TGA"); the signature wins where ImageMagick knows it. Only
// raster coders of an allow list are used. Pixels that are not opaque are
// laid on hintergrund.
bool MagickDekodieren(const QByteArray& daten, const QString& hinweis, TGearDokument& dok, QString& fehler,
                      const TFortschritt& fs = {}, QRgb hintergrund = qRgb(255, 255, 255));

// Writes one page with an ImageMagick coder ("PCX", "SUN", ...). For "PBM",
// ascii selects the plain "P1" form.
bool MagickKodieren(const TGearSeite& seite, const QString& coder, bool ascii, QByteArray& aus, QString& fehler,
                    const TFortschritt& fs = {});

// The coder the signature names, or an empty text.
QString MagickSignatur(const QByteArray& daten);
