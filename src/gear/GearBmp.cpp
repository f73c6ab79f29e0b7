/*
 * Decodes BMP files into a TGearSeite, encodes pages back to BMP, and moves 24-bit transfer files
 * straight between disk and image rows. BmpDekodieren runs KopfLesen, which gathers size, depth,
 * masks, palette and the pixel offset into a TBmpKopf, then PixelLesen, which fills an Indexed8 or
 * BGR888 image, handing RLE data to RleLesen and alpha to AlphaAnwenden. BmpKodieren builds a
 * whole file with a 40-byte header in memory, raw or run-length coded row by row through RleZeile.
 * BmpDateiSchreiben and BmpDateiLesen24 use ZeilenInBloecken for BGR888 rows and fall back to the
 * in-memory encoder or decoder otherwise.
 */
#include "GearBmp.h"
#include "GearHilfen.h"
#include "SicherErsetzen.h"
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// Unvollstaendig is used when data ends too early, Beschaedigt when the values themselves do not
// fit together.
const QString Unvollstaendig = QStringLiteral("Die Bitmap-Datei ist unvollständig.");
const QString Beschaedigt = QStringLiteral("Die Bitmap-Datei ist beschädigt.");

// One channel of a bit-field pixel scaled to 0..255.
struct TKanal {
    uint32_t maske = 0;
    int schiebe = 0;
    int bits = 0;
    // schiebe counts the trailing zero bits and bits the length of the lowest run of ones, so
    // 0x03E0 gives schiebe 5 and bits 5; a zero mask leaves bits 0, and Wert then yields 0.
    void Setze(uint32_t m)
    {
        maske = m;
        schiebe = 0;
        bits = 0;
        if (!m)
            return;
        while (!(m & 1)) {
            m >>= 1;
            ++schiebe;
        }
        while (m & 1) {
            m >>= 1;
            ++bits;
        }
    }
    // Eight or more bits keep their top eight; fewer are scaled with rounding, so a 5-bit value of
    // 16 gives (16*255+15)/31 = 132 and 31 gives 255.
    uint8_t Wert(uint32_t px) const
    {
        if (!bits)
            return 0;
        const uint32_t v = (px & maske) >> schiebe;
        if (bits >= 8)
            return uint8_t(v >> (bits - 8));
        const uint32_t max = (1u << bits) - 1;
        return uint8_t((v * 255 + max / 2) / max);
    }
};

// vonOben is set for a negative stored height, meaning rows run top-down; datenAb is the byte
// offset of the first pixel row.
struct TBmpKopf {
    int breite = 0;
    int hoehe = 0;
    bool vonOben = false;
    int bits = 0;
    uint32_t kompression = 0;
    qint64 datenAb = 0;
    QList<QRgb> palette;
    TKanal rot, gruen, blau, alpha;
};

// unterstuetzt is cleared only for compressions the file names correctly but this reader does not
// decode; every other failure leaves it true and sets fehler.
bool KopfLesen(const QByteArray& daten, TBmpKopf& k, QString& fehler, bool& unterstuetzt)
{
    unterstuetzt = true;
    const auto* d = reinterpret_cast<const uint8_t*>(daten.constData());
    const qint64 n = daten.size();
    // 26 bytes cover the 14-byte file header plus the 12-byte core header, the smallest layout
    // read here.
    if (n < 26 || d[0] != 'B' || d[1] != 'M') {
        fehler = Beschaedigt;
        return false;
    }
    const uint32_t offBits = GearLe32(d + 10);
    const uint32_t kopfGroesse = GearLe32(d + 14);
    // A header size in range but longer than the file means truncation; one outside 12..1024 means
    // a damaged file.
    if (kopfGroesse < 12 || kopfGroesse > 1024 || 14 + qint64(kopfGroesse) > n) {
        fehler = kopfGroesse >= 12 && kopfGroesse <= 1024 ? Unvollstaendig : Beschaedigt;
        return false;
    }
    const uint8_t* h = d + 14;
    int eintrag = 4;
    qint64 farbenBenutzt = 0;
    int64_t hoehe = 0;
    // The 12-byte core header holds 16-bit sizes and three-byte palette entries without a pad
    // byte.
    if (kopfGroesse == 12) {
        k.breite = GearLe16(h + 4);
        hoehe = GearLe16(h + 6);
        k.bits = GearLe16(h + 10);
        eintrag = 3;
    } else {
        // Header sizes 13 to 15 cannot hold the bit count at offset 14.
        if (kopfGroesse < 16) {
            fehler = Beschaedigt;
            return false;
        }
        // Height is kept in a 64-bit variable so negating INT32_MIN below cannot overflow.
        k.breite = int32_t(GearLe32(h + 4));
        hoehe = int32_t(GearLe32(h + 8));
        k.bits = GearLe16(h + 14);
        if (kopfGroesse >= 20)
            k.kompression = GearLe32(h + 16);
        if (kopfGroesse >= 36)
            farbenBenutzt = GearLe32(h + 32);
    }
    // OS/2 2.x uses 3 and 4 for Huffman and RLE24.
    if (kopfGroesse == 64 && (k.kompression == 3 || k.kompression == 4)) {
        unterstuetzt = false;
        fehler = QStringLiteral("Diese Bitmap-Kompression wird nicht unterstützt.");
        return false;
    }
    if (k.kompression == 4 || k.kompression == 5) {   // embedded JPEG or PNG
        unterstuetzt = false;
        fehler = QStringLiteral("Diese Bitmap-Kompression wird nicht unterstützt.");
        return false;
    }
    if (k.breite <= 0 || hoehe == 0) {
        fehler = QStringLiteral("Das Bild hat keine gültige Größe.");
        return false;
    }
    k.vonOben = hoehe < 0;
    if (hoehe < 0)
        hoehe = -hoehe;
    if (hoehe > 1000000) {
        fehler = Beschaedigt;
        return false;
    }
    k.hoehe = int(hoehe);
    const int b = k.bits;
    const uint32_t c = k.kompression;
    // Accepted pairs: uncompressed at any usual depth, RLE8 only at 8 bits, RLE4 only at 4 bits,
    // and bit fields (3) or alpha bit fields (6) only at 16 or 32 bits.
    const bool gueltig = (c == 0 && (b == 1 || b == 2 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32))
        || (c == 1 && b == 8) || (c == 2 && b == 4) || ((c == 3 || c == 6) && (b == 16 || b == 32));
    if (!gueltig) {
        fehler = QStringLiteral("Die Bitmap hat eine ungültige Farbtiefe oder Kompression.");
        return false;
    }
    // palAb walks forward past the header, any separate masks and the palette to find where the
    // pixels may start.
    qint64 palAb = 14 + kopfGroesse;
    // Headers shorter than 52 bytes keep their masks after the header, 12 bytes or 16 with alpha,
    // and palAb moves past them; longer headers hold them at offset 40.
    if (c == 3 || c == 6) {
        const uint8_t* m = h + 40;
        if (kopfGroesse < 52) {
            m = d + palAb;
            palAb += c == 6 ? 16 : 12;
            if (palAb > n) {
                fehler = Unvollstaendig;
                return false;
            }
        }
        k.rot.Setze(GearLe32(m));
        k.gruen.Setze(GearLe32(m + 4));
        k.blau.Setze(GearLe32(m + 8));
        if (c == 6 && kopfGroesse < 52)
            k.alpha.Setze(GearLe32(m + 12));
    } else if (b == 16) {
        k.rot.Setze(0x7C00);
        k.gruen.Setze(0x03E0);
        k.blau.Setze(0x001F);
    } else if (b == 32) {
        k.rot.Setze(0xFF0000);
        k.gruen.Setze(0x00FF00);
        k.blau.Setze(0x0000FF);
    }
    // The header holds an alpha mask from its 56-byte form on (not OS/2's 64
    // bytes); it applies to BI_RGB pixels as well.
    if ((b == 16 || b == 32) && (kopfGroesse == 56 || kopfGroesse >= 108))
        k.alpha.Setze(GearLe32(h + 52));
    // The palette holds 2^bits entries, fewer if biClrUsed says so, and never more than fit before
    // the pixel offset (or the file end if that offset lies before the palette); for example 8
    // bits with 64 bytes of room and four-byte entries give 16 colours. An empty result falls back
    // to a grey ramp.
    if (b <= 8) {
        qint64 farben = qint64(1) << b;
        if (farbenBenutzt > 0 && farbenBenutzt < farben)
            farben = farbenBenutzt;
        const qint64 platz = std::max<qint64>(0, ((offBits >= palAb ? std::min<qint64>(offBits, n) : n) - palAb) / eintrag);
        farben = std::min(farben, platz);
        k.palette.reserve(int(farben));
        for (qint64 i = 0; i < farben; ++i) {
            const uint8_t* e = d + palAb + i * eintrag;
            k.palette.append(qRgb(e[2], e[1], e[0]));
        }
        if (k.palette.isEmpty())
            k.palette = GearGrauPalette(1 << b);
        palAb += farben * eintrag;
    }
    // An offset pointing into the header or palette, or an offset of 0, is replaced by the
    // position right after the palette.
    k.datenAb = offBits >= palAb ? qint64(offBits) : palAb;
    if (offBits == 0)
        k.datenAb = palAb;
    if (k.datenAb >= n) {
        fehler = Unvollstaendig;
        return false;
    }
    return true;
}

// Unpacks one row of 1/2/4-bit indices.
void Entpacken(const uint8_t* s, uint8_t* z, int w, int bits)
{
    const int proByte = 8 / bits;
    const int maske = (1 << bits) - 1;
    for (int x = 0; x < w; ++x) {
        const int byte = s[x / proByte];
        const int verschiebung = 8 - bits * (x % proByte + 1);
        z[x] = uint8_t((byte >> verschiebung) & maske);
    }
}

// Every literal block and delta must stay inside its row and the picture;
// the counters are 64-bit so no count of runs can wrap them. A file that asks
// for more is corrupt: nothing is written outside the picture. A run that
// goes past its row's end is cut there, as other readers show it, and the
// picture counts as damaged.
bool RleLesen(const uint8_t* d, qint64 n, const TBmpKopf& k, QImage& bild, bool& abgeschnitten, QString& fehler,
              TFortschrittsBand& band)
{
    // x is the column and r the row in file order; zeile maps a file row to an image row, flipping
    // for bottom-up files.
    const bool rle8 = k.kompression == 1;
    const qint64 w = k.breite, h = k.hoehe;
    // Pixels skipped by deltas or by rows that end early stay at index 0.
    bild.fill(0);
    qint64 p = k.datenAb;
    qint64 x = 0, r = 0;
    auto zeile = [&](qint64 reihe) { return bild.scanLine(int(k.vonOben ? reihe : h - 1 - reihe)); };
    uint8_t* z = zeile(0);
    auto beschaedigt = [&] {
        fehler = Beschaedigt;
        return false;
    };
    bool ende = false;
    // Each record is two bytes; decoding stops at an end-of-bitmap marker, after the last row, or
    // when fewer than two bytes remain.
    while (!ende && p + 1 < n) {
        int a = d[p];
        const int b = d[p + 1];
        p += 2;
        // An encoded run repeats b a times; in RLE4 its two nibbles alternate, high first, so a=5,
        // b=0x12 gives 1,2,1,2,1. Cutting the run sets abgeschnitten, which the caller passes as
        // seite.beschaedigt.
        if (a > 0) {
            if (x + a > w) {
                abgeschnitten = true;
                a = int(w - x);
            }
            if (rle8) {
                std::memset(z + x, b, size_t(a));
            } else {
                for (int i = 0; i < a; ++i)
                    z[x + i] = uint8_t((i & 1) ? (b & 15) : (b >> 4));
            }
            x += a;
            continue;
        }
        // Escape codes: 0 ends the row, 1 ends the bitmap, 2 is a delta, and 3 or more starts an
        // absolute run.
        switch (b) {
        case 0:
            x = 0;
            if (++r >= h)
                ende = true;
            else {
                z = zeile(r);
                band.Zeile(int(r));
            }
            break;
        case 1:
            ende = true;
            break;
        case 2:
            if (p + 1 >= n) {
                fehler = Unvollstaendig;
                return false;
            }
            x += d[p];
            r += d[p + 1];
            p += 2;
            // A delta may land exactly on the right or lower edge; reaching row h means no rows
            // remain, so decoding ends.
            if (x > w || r > h)
                return beschaedigt();
            if (r == h)
                ende = true;
            else
                z = zeile(r);
            break;
        default: {
            // An absolute run of b pixels takes b bytes in RLE8 or (b+1)/2 in RLE4 and is padded
            // to an even count, so RLE4 with b=5 reads 3 bytes and moves p by 4.
            const qint64 bytes = rle8 ? b : (b + 1) / 2;
            if (p + bytes > n) {
                fehler = Unvollstaendig;
                return false;
            }
            if (x + b > w)
                return beschaedigt();
            for (int i = 0; i < b; ++i)
                z[x + i] = rle8 ? d[p + i] : uint8_t((i & 1) ? (d[p + i / 2] & 15) : (d[p + i / 2] >> 4));
            x += b;
            p += bytes + (bytes & 1);
            break;
        }
        }
    }
    // A stream that runs out without an end marker is still accepted once its last row has been
    // reached.
    if (!ende && r < h - 1) {
        fehler = Unvollstaendig;
        return false;
    }
    return true;
}

// Lays a picture with alpha on the background; durchsichtig says whether it
// had to. An alpha of 0 everywhere is taken for an opaque picture whose
// writer left the bytes empty, and one of 255 everywhere needs nothing laid.
bool AlphaAnwenden(QImage& bild, const std::vector<uint8_t>& alpha, QRgb hintergrund, QString& fehler,
                   bool& durchsichtig)
{
    if (GearAlphaLeer(alpha.data(), qint64(alpha.size()))
        || std::all_of(alpha.begin(), alpha.end(), [](uint8_t a) { return a == 255; }))
        return true;
    durchsichtig = true;
    const int w = bild.width(), h = bild.height();
    QImage argb = GearNeuesBild(w, h, QImage::Format_ARGB32, fehler);
    if (argb.isNull())
        return false;
    // The BGR888 source holds blue, green, red per pixel; the alpha buffer is already indexed by
    // image row, not file row.
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = bild.constScanLine(y);
        const uint8_t* a = alpha.data() + qint64(y) * w;
        auto* z = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < w; ++x, s += 3)
            z[x] = qRgba(s[2], s[1], s[0], a[x]);
    }
    // Drops the BGR888 picture before compositing, so it is not held alongside argb and the
    // result.
    bild = QImage();
    bild = GearAufHintergrund(argb, hintergrund, fehler);
    return !bild.isNull();
}

// Palette depths decode to Indexed8 and all others to BGR888; the alpha buffer, one byte per
// pixel, is made only when an alpha mask has bits.
bool PixelLesen(const QByteArray& daten, const TBmpKopf& k, TGearSeite& seite, QString& fehler,
                const TFortschritt& fs, QRgb hintergrund)
{
    const auto* d = reinterpret_cast<const uint8_t*>(daten.constData());
    const qint64 n = daten.size();
    const int w = k.breite, h = k.hoehe, b = k.bits;
    const bool palette = b <= 8;
    QImage bild = GearNeuesBild(w, h, palette ? QImage::Format_Indexed8 : QImage::Format_BGR888, fehler);
    if (bild.isNull())
        return false;
    std::vector<uint8_t> alpha;
    if (k.alpha.bits && !GearPuffer(alpha, qint64(w) * h, fehler))
        return false;
    TFortschrittsBand band(fs, 0, 100, h);
    if (k.kompression == 1 || k.kompression == 2) {
        if (!RleLesen(d, n, k, bild, seite.beschaedigt, fehler, band))
            return false;
    } else {
        // Rows are padded to four bytes, so 3 pixels at 24 bits use 9 bytes within a stride of 12;
        // only the last row must supply its used bytes, not the padding.
        const qint64 stride = ((qint64(w) * b + 31) / 32) * 4;
        const qint64 nutz = (qint64(w) * b + 7) / 8;
        if (k.datenAb + stride * (h - 1) + nutz > n) {
            fehler = Unvollstaendig;
            return false;
        }
        for (int r = 0; r < h; ++r) {
            const uint8_t* s = d + k.datenAb + stride * r;
            const int y = k.vonOben ? r : h - 1 - r;
            uint8_t* z = bild.scanLine(y);
            // 8-bit indices and 24-bit BGR bytes match the image layout and are copied unchanged.
            if (b == 8 || b == 24) {
                std::memcpy(z, s, size_t(nutz));
            } else if (b < 8) {
                Entpacken(s, z, w, b);
            } else if (b == 32 && k.kompression == 0 && !k.alpha.bits) {
                for (int x = 0; x < w; ++x, s += 4, z += 3) {
                    z[0] = s[0];
                    z[1] = s[1];
                    z[2] = s[2];
                }
            } else {
                const int schritt = b / 8;
                for (int x = 0; x < w; ++x, s += schritt, z += 3) {
                    const uint32_t px = schritt == 2 ? GearLe16(s) : GearLe32(s);
                    z[0] = k.blau.Wert(px);
                    z[1] = k.gruen.Wert(px);
                    z[2] = k.rot.Wert(px);
                }
                if (k.alpha.bits) {
                    s = d + k.datenAb + stride * r;
                    uint8_t* a = alpha.data() + qint64(y) * w;
                    for (int x = 0; x < w; ++x, s += schritt)
                        a[x] = k.alpha.Wert(schritt == 2 ? GearLe16(s) : GearLe32(s));
                }
            }
            // Progress is reported every 64 rows.
            if ((r & 63) == 0)
                band.Zeile(r);
        }
    }
    if (palette) {
        bild.setColorTable(k.palette);
        GearIndizesAbsichern(bild);
    }
    if (!alpha.empty() && !AlphaAnwenden(bild, alpha, hintergrund, fehler, seite.durchsichtig))
        return false;
    seite.bild = std::move(bild);
    // Palette pictures report the file's own depth; all others count as 24 bits even when read
    // from 16 or 32.
    seite.bpp = palette ? GearTiefeFuerBits(b) : 24;
    return true;
}

// One row run-length coded; rle4 packs two indices per byte.
void RleZeile(const uint8_t* s, int w, bool rle4, QByteArray& aus)
{
    auto lauf = [&](int x) {
        int r = 1;
        while (x + r < w && r < 255 && s[x + r] == s[x])
            ++r;
        return r;
    };
    auto kodiert = [&](int x, int anzahl) {
        aus.append(char(anzahl));
        if (rle4) {
            // A two-pixel RLE4 run carries two different indices in its two nibbles, which the
            // reader alternates.
            const int a = s[x] & 15, b = anzahl > 1 ? (s[x + 1] & 15) : 0;
            aus.append(char((a << 4) | b));
        } else {
            aus.append(char(s[x]));
        }
    };
    int x = 0;
    while (x < w) {
        const int r = lauf(x);
        if (r >= 3 || x + r == w) {
            kodiert(x, r);   // a run of one value: both nibbles are the same
            x += r;
            continue;
        }
        // Gather pixels until the next run of three or more starts.
        int ende = x + r;
        while (ende < w && ende - x < 255) {
            const int r2 = lauf(ende);
            if (r2 >= 3)
                break;
            // The step is clipped so the gathered stretch never exceeds 255 pixels.
            ende += std::min(r2, 255 - (ende - x));
        }
        const int anzahl = ende - x;
        // Counts 0 to 2 after a zero byte are escapes, so short stretches are written as encoded
        // runs instead of an absolute run.
        if (anzahl < 3) {
            if (rle4 && anzahl == 2) {
                kodiert(x, 2);
            } else {
                for (int i = 0; i < anzahl; ++i)
                    kodiert(x + i, 1);
            }
        } else {
            aus.append(char(0));
            aus.append(char(anzahl));
            if (rle4) {
                const int bytes = (anzahl + 1) / 2;
                for (int i = 0; i < bytes; ++i) {
                    const int a = s[x + 2 * i] & 15;
                    const int b = 2 * i + 1 < anzahl ? (s[x + 2 * i + 1] & 15) : 0;
                    aus.append(char((a << 4) | b));
                }
                if (bytes & 1)
                    aus.append(char(0));
            } else {
                aus.append(reinterpret_cast<const char*>(s + x), anzahl);
                if (anzahl & 1)
                    aus.append(char(0));
            }
        }
        x = ende;
    }
    aus.append(char(0));
    aus.append(char(0));
}

} // namespace

// Bit-field files report UNCOMPRESSED as well; only compressions 1 and 2 count as RLE.
bool BmpDekodieren(const QByteArray& daten, TGearSeite& seite, QString& kompression, QString& fehler,
                   bool& unterstuetzt, const TFortschritt& fs, QRgb hintergrund)
{
    TBmpKopf k;
    if (!KopfLesen(daten, k, fehler, unterstuetzt))
        return false;
    if (!PixelLesen(daten, k, seite, fehler, fs, hintergrund))
        return false;
    kompression = (k.kompression == 1 || k.kompression == 2) ? QStringLiteral("RLE") : QStringLiteral("UNCOMPRESSED");
    return true;
}

// Any page the decoder accepts is converted to BGR888; a null conversion result is reported as
// lack of memory.
bool BmpLesen24(const QByteArray& daten, QImage& bgr888, QString& fehler)
{
    TGearSeite seite;
    QString kompression;
    bool unterstuetzt = true;
    if (!BmpDekodieren(daten, seite, kompression, fehler, unterstuetzt))
        return false;
    bgr888 = GearAlsBgr888(seite);
    if (bgr888.isNull()) {
        fehler = QStringLiteral("Nicht genug Speicher für das Bild.");
        return false;
    }
    return true;
}

// Palette pages keep their recorded depth when it is 1, 4 or 8 and raise it when the colour count
// needs more; RLE needs a palette and writes 8-bit pages as RLE8, all others as RLE4. The file is
// the 14-byte header, a 40-byte info header, a 2^bits-entry palette and bottom-up rows.
bool BmpKodieren(const TGearSeite& seite, bool rle, QByteArray& aus, QString& fehler, const TFortschritt& fs)
{
    if (seite.Leer()) {
        fehler = QStringLiteral("Es ist kein Bild vorhanden.");
        return false;
    }
    const bool palette = seite.bild.format() == QImage::Format_Indexed8;
    const QImage bild = palette ? seite.bild : GearAlsBgr888(seite);
    int bits = 24;
    if (palette) {
        bits = (seite.bpp == 1 || seite.bpp == 4 || seite.bpp == 8) ? seite.bpp : GearTiefeFuerFarben(bild.colorCount());
        if (bits < GearTiefeFuerFarben(bild.colorCount()))
            bits = GearTiefeFuerFarben(bild.colorCount());
    }
    if (rle && !palette) {
        fehler = QStringLiteral("Nur Palettenbilder können lauflängenkodiert werden.");
        return false;
    }
    if (rle)
        bits = bits == 8 ? 8 : 4;
    const uint32_t kompression = rle ? (bits == 8 ? 1u : 2u) : 0u;
    const int w = bild.width(), h = bild.height();
    const int farben = bits <= 8 ? (1 << bits) : 0;
    // For example 4 bits give 16 palette entries and pixel data at 14+40+64 = 118.
    const qint64 datenAb = 14 + 40 + qint64(farben) * 4;
    const qint64 stride = ((qint64(w) * bits + 31) / 32) * 4;
    TFortschrittsBand band(fs, 0, 100, h);

    QByteArray pixel;
    if (rle) {
        // The reserve is capped at 16 MiB; the buffer grows further if needed.
        pixel.reserve(int(std::min<qint64>(stride * h, 1 << 24)));
        for (int r = 0; r < h; ++r) {
            RleZeile(bild.constScanLine(h - 1 - r), w, bits == 4, pixel);
            if ((r & 63) == 0)
                band.Zeile(r);
        }
        // The end-of-bitmap marker follows the last row's end-of-line marker.
        pixel.append(char(0));
        pixel.append(char(1));
    }
    const qint64 pixelGroesse = rle ? pixel.size() : stride * h;
    const qint64 gesamt = datenAb + pixelGroesse;
    // The BMP file size field is 32 bits wide.
    if (gesamt > qint64(0xFFFFFFFFu)) {
        fehler = QStringLiteral("Das Bild ist für eine Bitmap-Datei zu groß.");
        return false;
    }
    aus = QByteArray();
    aus.resize(gesamt);
    if (aus.size() != gesamt) {
        fehler = QStringLiteral("Nicht genug Speicher für die Bitmap-Datei.");
        return false;
    }
    auto* d = reinterpret_cast<uint8_t*>(aus.data());
    // Zeroing header and palette leaves unused fields, reserved bytes and surplus palette entries
    // at zero.
    std::memset(d, 0, size_t(datenAb));
    d[0] = 'B';
    d[1] = 'M';
    GearLe32Setzen(d + 2, uint32_t(gesamt));
    GearLe32Setzen(d + 10, uint32_t(datenAb));
    uint8_t* k = d + 14;
    GearLe32Setzen(k, 40);
    GearLe32Setzen(k + 4, uint32_t(w));
    GearLe32Setzen(k + 8, uint32_t(h));
    GearLe16Setzen(k + 12, 1);
    GearLe16Setzen(k + 14, uint32_t(bits));
    GearLe32Setzen(k + 16, kompression);
    GearLe32Setzen(k + 20, uint32_t(pixelGroesse));
    // Negative resolutions are written as 0.
    GearLe32Setzen(k + 24, uint32_t(std::max(0, bild.dotsPerMeterX())));
    GearLe32Setzen(k + 28, uint32_t(std::max(0, bild.dotsPerMeterY())));
    GearLe32Setzen(k + 32, uint32_t(farben));
    // Pad the colour map to 2^bpp so a reader keeps the page's depth.
    if (farben) {
        const QList<QRgb> t = bild.colorTable();
        uint8_t* p = d + 54;
        for (int i = 0; i < farben && i < t.size(); ++i, p += 4) {
            p[0] = uint8_t(qBlue(t[i]));
            p[1] = uint8_t(qGreen(t[i]));
            p[2] = uint8_t(qRed(t[i]));
        }
    }
    uint8_t* pix = d + datenAb;
    if (rle) {
        std::memcpy(pix, pixel.constData(), size_t(pixel.size()));
        return true;
    }
    const int nutz = int((qint64(w) * bits + 7) / 8);
    for (int r = 0; r < h; ++r) {
        const uint8_t* s = bild.constScanLine(h - 1 - r);
        uint8_t* z = pix + stride * r;
        if (bits == 24 || bits == 8) {
            std::memcpy(z, s, size_t(nutz));
        } else if (bits == 4) {
            // Two indices per byte, high nibble first; an odd width leaves the last index alone in
            // the high nibble.
            for (int x = 0; x + 1 < w; x += 2)
                z[x / 2] = uint8_t(((s[x] & 15) << 4) | (s[x + 1] & 15));
            if (w & 1)
                z[w / 2] = uint8_t((s[w - 1] & 15) << 4);
        } else {
            // Only the lowest bit of each index is kept, first pixel in the byte's top bit.
            std::memset(z, 0, size_t(nutz));
            for (int x = 0; x < w; ++x)
                if (s[x] & 1)
                    z[x >> 3] |= uint8_t(0x80 >> (x & 7));
        }
        // Row padding bytes are zeroed.
        std::memset(z + nutz, 0, size_t(stride - nutz));
        if ((r & 255) == 0)
            band.Zeile(r);
    }
    return true;
}

// ---- Transfer files ------------------------------------------------------

namespace {

// Writes or reads rows given in file order, in batches of iovecs.
template <class F>
bool ZeilenInBloecken(int fd, qint64 ab, qint64 zeile, int hoehe, F zeilenZeiger, bool schreiben)
{
    constexpr int Block = 512;
    iovec vektoren[Block];
    qint64 position = ab;
    for (int r = 0; r < hoehe;) {
        const int n = std::min(Block, hoehe - r);
        for (int i = 0; i < n; ++i) {
            vektoren[i].iov_base = zeilenZeiger(r + i);
            vektoren[i].iov_len = size_t(zeile);
        }
        const qint64 soll = zeile * n;
        qint64 erledigt = 0;
        int erster = 0;
        while (erledigt < soll) {
            const ssize_t k = schreiben ? ::pwritev(fd, vektoren + erster, n - erster, position + erledigt)
                                        : ::preadv(fd, vektoren + erster, n - erster, position + erledigt);
            if (k <= 0) {
                if (k == 0)   // no progress: a full disk when writing, the end when reading
                    errno = schreiben ? ENOSPC : EIO;
                return false;
            }
            erledigt += k;
            // Skip what was done, partial vectors included.
            qint64 rest = k;
            // With rows of 12 bytes and 30 bytes done, two vectors are skipped and the third
            // starts 6 bytes in with 6 left.
            while (erster < n && rest >= qint64(vektoren[erster].iov_len)) {
                rest -= qint64(vektoren[erster].iov_len);
                ++erster;
            }
            if (erster < n && rest > 0) {
                vektoren[erster].iov_base = static_cast<char*>(vektoren[erster].iov_base) + rest;
                vektoren[erster].iov_len -= size_t(rest);
            }
        }
        position += soll;
        r += n;
    }
    return true;
}

} // namespace

// Pages that are empty or not BGR888 are encoded in memory and written with a loop that retries on
// EINTR; BGR888 pages are written as a header plus their scanlines directly. Either way the file
// is created with mode 0600, truncated, and removed again on any error.
bool BmpDateiSchreiben(const TGearSeite& seite, const QString& pfad, QString& fehler)
{
    const QByteArray name = QFile::encodeName(pfad);
    if (seite.Leer() || seite.bild.format() != QImage::Format_BGR888) {
        QByteArray daten;
        if (!BmpKodieren(seite, false, daten, fehler))
            return false;
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) {
            fehler = SchreibfehlerText(pfad, errno);
            return false;
        }
        int e = 0;
        for (qint64 erledigt = 0; erledigt < daten.size() && e == 0;) {
            const ssize_t k = ::write(fd, daten.constData() + erledigt, size_t(daten.size() - erledigt));
            if (k > 0)
                erledigt += k;
            else if (k == 0)
                e = ENOSPC;
            else if (errno != EINTR)
                e = errno;
        }
        if (::close(fd) != 0 && e == 0)
            e = errno;
        if (e != 0) {
            ::unlink(name.constData());
            fehler = SchreibfehlerText(pfad, e);
            return false;
        }
        return true;
    }
    const QImage& bild = seite.bild;
    const int w = bild.width(), h = bild.height();
    // Row length padded to four bytes, as BMP rows require.
    const qint64 zeile = ((qint64(w) * 24 + 31) / 32) * 4;
    const qint64 gesamt = 54 + zeile * h;
    if (gesamt > qint64(0xFFFFFFFFu)) {
        fehler = QStringLiteral("Das Bild ist für eine Bitmap-Datei zu groß.");
        return false;
    }
    uint8_t kopf[54] = {};
    kopf[0] = 'B';
    kopf[1] = 'M';
    GearLe32Setzen(kopf + 2, uint32_t(gesamt));
    GearLe32Setzen(kopf + 10, 54);
    GearLe32Setzen(kopf + 14, 40);
    GearLe32Setzen(kopf + 18, uint32_t(w));
    GearLe32Setzen(kopf + 22, uint32_t(h));
    GearLe16Setzen(kopf + 26, 1);
    GearLe16Setzen(kopf + 28, 24);
    GearLe32Setzen(kopf + 34, uint32_t(zeile * h));
    // 2835 dots per metre is about 72 dots per inch.
    GearLe32Setzen(kopf + 38, 2835);
    GearLe32Setzen(kopf + 42, 2835);

    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        fehler = SchreibfehlerText(pfad, errno);
        return false;
    }
    // QImage rows of BGR888 are padded to 4 bytes exactly like BMP rows.
    int e = 0;
    const ssize_t k = ::pwrite(fd, kopf, sizeof kopf, 0);
    if (k != ssize_t(sizeof kopf))
        e = k < 0 ? errno : ENOSPC;
    else if (bild.bytesPerLine() != zeile)
        e = EINVAL;
    else if (!ZeilenInBloecken(fd, 54, zeile, h,
                               [&](int r) { return const_cast<uchar*>(bild.constScanLine(h - 1 - r)); }, true))
        e = errno;
    if (::close(fd) != 0 && e == 0)
        e = errno;
    if (e != 0) {
        ::unlink(name.constData());
        fehler = SchreibfehlerText(pfad, e);
        return false;
    }
    return true;
}

// The fast path needs an uncompressed 24-bit single-plane file with an info header of at least 40
// bytes, a size within GearMaxPixel and all rows inside the file, and reads them straight into
// scanlines. Any other file is reread through QFile and the full decoder; a fast-path read failure
// is returned without that fallback.
bool BmpDateiLesen24(const QString& pfad, QImage& bgr888, QString& fehler)
{
    const QByteArray name = QFile::encodeName(pfad);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fehler = QStringLiteral("Die Datei „%1“ kann nicht gelesen werden.").arg(pfad);
        return false;
    }
    struct stat st {};
    uint8_t kopf[54];
    bool schnell = ::fstat(fd, &st) == 0 && ::pread(fd, kopf, sizeof kopf, 0) == ssize_t(sizeof kopf)
        && kopf[0] == 'B' && kopf[1] == 'M' && GearLe32(kopf + 14) >= 40 && GearLe16(kopf + 26) == 1
        && GearLe16(kopf + 28) == 24 && GearLe32(kopf + 30) == 0;
    const int w = schnell ? int(GearLe32(kopf + 18)) : 0;
    const int hRoh = schnell ? int(GearLe32(kopf + 22)) : 0;
    const qint64 ab = schnell ? qint64(GearLe32(kopf + 10)) : 0;
    const int h = hRoh < 0 ? -hRoh : hRoh;
    const qint64 zeile = ((qint64(w) * 24 + 31) / 32) * 4;
    // INT32_MIN is excluded because its negation cannot be held in an int.
    schnell = schnell && w > 0 && h > 0 && hRoh != INT32_MIN && qint64(w) * h <= GearMaxPixel
        && ab >= 54 && ab + zeile * h <= qint64(st.st_size);
    if (schnell) {
        QImage bild = GearNeuesBild(w, h, QImage::Format_BGR888, fehler);
        const bool vonOben = hRoh < 0;
        const bool ok = !bild.isNull() && bild.bytesPerLine() == zeile
            && ZeilenInBloecken(fd, ab, zeile, h,
                                [&](int r) { return bild.scanLine(vonOben ? r : h - 1 - r); }, false);
        ::close(fd);
        if (!ok) {
            // GearNeuesBild may already have set a message; only a failed read gets the truncation
            // text.
            if (fehler.isEmpty())
                fehler = Unvollstaendig;
            return false;
        }
        bgr888 = bild;
        return true;
    }
    ::close(fd);
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) {
        fehler = QStringLiteral("Die Datei „%1“ kann nicht gelesen werden.").arg(pfad);
        return false;
    }
    return BmpLesen24(f.readAll(), bgr888, fehler);
}
