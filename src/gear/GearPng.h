#pragma once
#include <QByteArray>
#include <QString>
#include "GearSeite.h"

// PNG through libpng. Reading keeps palette and grey files at their own bit
// depth (1, 2, 4 -> 4, 8) and cuts 16-bit samples to 8. Transparent parts are
// laid on hintergrund: a palette's entries in place, anything else as 24 bits.
bool PngDekodieren(const QByteArray& daten, TGearSeite& seite, QString& fehler, const TFortschritt& fs = {},
                   QRgb hintergrund = qRgb(255, 255, 255));

// Whether a block other than the image data declares more bytes than libpng
// allows one block (8,000,000). libpng only warns about such a block and then
// takes and clears the whole declared size, up to 2 GB, before it finds that
// the file holds less. A reader that cannot have libpng pass such blocks over
// (its simplified interface) refuses the file first.
bool PngBlockUeberGrenze(const QByteArray& daten);

// 24 bits as RGB, a grey ramp as grey, other palettes at the page's depth.
bool PngKodieren(const TGearSeite& seite, QByteArray& aus, QString& fehler, const TFortschritt& fs = {});
