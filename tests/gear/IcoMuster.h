#pragma once
#include <QByteArray>
#include <QRgb>
#include <cstdint>
#include "gear/GearHilfen.h"

// Windows icons built byte by byte: one bitmap entry of 8 x 4 with its AND
// mask. The left half is masked out over green pixels (the colours are
// stored, the mask hides them), the right half is red above blue. At 32 bits
// the alpha bytes say the same, the blue at alpha 128.

inline void IcoLe(QByteArray& d, int i, uint32_t v, int n)
{
    auto* p = reinterpret_cast<uint8_t*>(d.data()) + i;
    n == 2 ? GearLe16Setzen(p, v) : GearLe32Setzen(p, v);
}

// bits: 4 (a 16-colour palette), 24 or 32; kopf: the size of the entry's
// info header (40, or 124 for the V5 header, which carries the channel masks
// as writers fill them); art: the compression, 0 (BI_RGB) or 3 (BI_BITFIELDS,
// the masks after a 40-byte header); the directory says 8 x
// hoeheImVerzeichnis (0 standing for 256).
inline QByteArray IconMitMaske(int bits, int kopf = 40, int hoeheImVerzeichnis = 4, uint32_t art = 0)
{
    const int w = 8, h = 4;
    const int farben = bits == 4 ? 16 : 0;
    const QRgb tabelle[4] = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 255, 0)};
    QByteArray bmp(kopf + 4 * farben, '\0');
    IcoLe(bmp, 0, uint32_t(kopf), 4);
    IcoLe(bmp, 4, w, 4);
    IcoLe(bmp, 8, 2 * h, 4);
    IcoLe(bmp, 12, 1, 2);
    IcoLe(bmp, 14, uint32_t(bits), 2);
    IcoLe(bmp, 16, art, 4);
    const uint32_t masken[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
    if (bits == 32 && kopf >= 56)
        for (int k = 0; k < 4; ++k)
            IcoLe(bmp, 40 + 4 * k, masken[k], 4);
    else if (bits == 32 && art == 3)
        for (int k = 0; k < 3; ++k) {
            bmp.append(QByteArray(4, '\0'));
            IcoLe(bmp, kopf + 4 * k, masken[k], 4);
        }
    for (int i = 0; i < 4 && farben; ++i)   // BGR0
        IcoLe(bmp, kopf + 4 * i, tabelle[i] & 0xFFFFFFu, 4);
    for (int r = 0; r < h; ++r) {   // bottom row first
        const int y = h - 1 - r;
        QByteArray zeile;
        for (int x = 0; x < w; ++x) {
            const int index = x < 4 ? 3 : y < 2 ? 1 : 2;
            if (bits == 4) {
                if (x % 2 == 0)
                    zeile.append(char(index << 4));
                else
                    zeile[x / 2] = char(zeile[x / 2] | index);
            } else {
                zeile.append(char(qBlue(tabelle[index]))).append(char(qGreen(tabelle[index])))
                    .append(char(qRed(tabelle[index])));
                if (bits == 32)
                    zeile.append(char(index == 3 ? 0 : index == 2 ? 128 : 255));
            }
        }
        while (zeile.size() % 4)
            zeile.append('\0');
        bmp.append(zeile);
    }
    for (int r = 0; r < h; ++r)   // the mask: the left half set (transparent)
        bmp.append(QByteArray("\xF0\x00\x00\x00", 4));
    QByteArray d(6 + 16, '\0');
    IcoLe(d, 2, 1, 2);
    IcoLe(d, 4, 1, 2);
    d[6] = char(w);
    d[7] = char(hoeheImVerzeichnis);
    d[8] = char(farben);
    IcoLe(d, 10, 1, 2);
    IcoLe(d, 12, uint32_t(bits), 2);
    IcoLe(d, 14, uint32_t(bmp.size()), 4);
    IcoLe(d, 18, 22, 4);
    return d + bmp;
}
