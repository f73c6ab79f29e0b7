#pragma once
#include <QByteArray>
#include <QString>
#include "GearSeite.h"

// Truevision TGA, our own reader: colour-mapped, true-colour (15, 16, 24 and
// 32 bits) and grey (8 bits, 16 with alpha), raw and run-length coded. The
// origin bits of the header decide the row and column order, so every file
// comes upright. Where the header declares alpha bits, pixels that are not
// opaque are laid on hintergrund; without them those bits are passed over.
// A TGA 2.0 extension area's attributes type says whether the bits are
// alpha (3), premultiplied alpha (4) or none (0, 1, 2); without it, bits
// that are 0 in every pixel are no alpha, as in BMP.

// False with a German reason; unterstuetzt is false for a kind this reader
// leaves to the general coder.
bool TgaDekodieren(const QByteArray& daten, TGearSeite& seite, QString& kompression, QString& fehler,
                   bool& unterstuetzt, const TFortschritt& fs = {}, QRgb hintergrund = qRgb(255, 255, 255));
