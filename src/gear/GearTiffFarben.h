#pragma once
#include <QImage>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

// The TIFF reader's samples and colour spaces: a sample of any depth or
// floating-point width as a level, premultiplied samples made straight, and
// CIE L*a*b* converted to sRGB.

// A floating-point level 0..1 as 0..255.
inline int TiffGleitPegel(float f)
{
    return f >= 1.0f ? 255 : f > 0.0f ? int(std::lround(f * 255.0f)) : 0;   // NaN too gives 0
}

// An IEEE half: sign, 5 bits of exponent (bias 15), 10 of mantissa.
inline float TiffHalb(uint16_t h)
{
    const int exponent = (h >> 10) & 0x1f, mantisse = h & 0x3ff;
    const float betrag = exponent == 0    ? std::ldexp(float(mantisse), -24)
                         : exponent == 31 ? (mantisse ? std::numeric_limits<float>::quiet_NaN()
                                                      : std::numeric_limits<float>::infinity())
                                          : std::ldexp(float(mantisse | 0x400), exponent - 25);
    return (h & 0x8000) ? -betrag : betrag;
}

// How a sample's bits are meant (the SampleFormat tag).
enum class TTiffProbenArt { Vorzeichenlos, Vorzeichen, Gleitkomma };

// Sample i of a row at any depth from 1 to 32 bits. Depths up to 8 give
// their value (an index, or a level the caller spreads); deeper ones their
// top 8 bits. libtiff hands 16, 24 and 32 bits over in the host's byte order;
// other depths are a bit stream from the top bit of each byte (the row
// buffers hold 8 bytes more than the row, for the 5-byte read). A 16- or
// 32-bit floating-point sample maps 0..1 to 0..255. A signed sample runs
// from its smallest value at 0 to its largest at the top.
inline int TiffProbe(const uint8_t* z, qint64 i, int bits, TTiffProbenArt art = TTiffProbenArt::Vorzeichenlos)
{
    const bool gleitkomma = art == TTiffProbenArt::Gleitkomma;
    int wert;
    switch (bits) {
    case 8: wert = z[i]; break;
    case 16: {
        uint16_t v;
        std::memcpy(&v, z + 2 * i, 2);
        if (gleitkomma)
            return TiffGleitPegel(TiffHalb(v));
        wert = v >> 8;
        break;
    }
    case 24: wert = z[3 * i + (Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? 2 : 0)]; break;
    case 32: {
        if (gleitkomma) {
            float f;
            std::memcpy(&f, z + 4 * i, 4);
            return TiffGleitPegel(f);
        }
        uint32_t v;
        std::memcpy(&v, z + 4 * i, 4);
        wert = int(v >> 24);
        break;
    }
    default: {
        const qint64 bit = i * bits;
        if (bits == 1 || bits == 2 || bits == 4) {
            wert = (z[bit >> 3] >> (8 - bits - (bit & 7))) & ((1 << bits) - 1);
            break;
        }
        // Other depths may cross a byte boundary.
        const uint8_t* p = z + (bit >> 3);
        uint64_t v = 0;
        for (int k = 0; k < 5; ++k)
            v = v << 8 | p[k];
        wert = int((v >> (40 - (bit & 7) - bits)) & ((uint64_t(1) << bits) - 1));
        if (bits > 8)
            wert >>= bits - 8;
    }
    }
    // Two's complement plus half the range is the top bit turned over.
    if (art == TTiffProbenArt::Vorzeichen)
        wert ^= bits >= 8 ? 0x80 : 1 << (bits - 1);
    return wert;
}

// A premultiplied sample made straight again (a level up to hoechster), so
// that the page is laid on the background as straight alpha is: c·a as
// stored plus the background's share. Where a is 0 the colour counts for
// nothing.
inline uint8_t TiffEntmultipliziert(uint8_t v, uint8_t a, int hoechster)
{
    return a == 0 ? v : uint8_t(std::min(hoechster, (v * 255 + a / 2) / a));
}

// CIE L*a*b* relative to D50 (as TIFF and ICC define it) to sRGB, into the
// first bisZeile rows of bild (BGR888). lab holds three 16-bit codes a
// pixel: L from 0 to 65535 for 0..100, a and b in 1/256 steps, signed for CIE
// Lab and with an offset of 32768 for ICC Lab.
void TiffLabNachSrgb(const std::vector<uint16_t>& lab, QImage& bild, int bisZeile, bool icc);
