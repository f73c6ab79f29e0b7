/*
 * Reads and writes clipboard files and reads MS Paint and GEM bit images, each into one page. The
 * clipboard reader picks a DIB entry from the file's directory, puts a BMP file header in front of
 * it and leaves the pixels to BmpDekodieren; the writer strips the header from BmpKodieren's
 * output and wraps the DIB in a one-entry directory. The Paint and GEM readers unpack their
 * run-length rows themselves into Format_Indexed8, one byte per pixel, and set the colour table at
 * the end. The readers check offsets against the byte count before reading and give a German
 * reason in fehler.
 */
#include "GearAltformate.h"
#include "GearBmp.h"
#include "GearHilfen.h"
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The id this writer uses; the other two ids ClpSignatur accepts set nt and the wider entry
// layout.
constexpr uint16_t ClpWin31 = 0xC350;
// Clipboard format numbers of the two DIB kinds; entries of any other format are skipped.
constexpr int CfDib = 8, CfDibV5 = 17;

} // namespace

// ---- Clipboard ----------------------------------------------------------

bool ClpSignatur(const QByteArray& d)
{
    // Four bytes hold the id and the entry count after it.
    if (d.size() < 4)
        return false;
    const uint16_t id = GearLe16(reinterpret_cast<const uint8_t*>(d.constData()));
    return id == 0xC350 || id == 0xC351 || id == 0xC352;
}

bool ClpDekodieren(const QByteArray& daten, TGearSeite& seite, QString& kompression, QString& fehler,
                   const TFortschritt& fs, QRgb hintergrund)
{
    if (!ClpSignatur(daten)) {
        fehler = QStringLiteral("Die Datei ist keine Zwischenablage-Datei.");
        return false;
    }
    const auto* d = reinterpret_cast<const uint8_t*>(daten.constData());
    const qint64 n = daten.size();
    const bool nt = GearLe16(d) != ClpWin31;
    // An entry is a format number, a length, an offset and a 79-character name; with nt the format
    // takes 4 bytes and each name character 2, giving 170 bytes instead of 89.
    const int eintrag = nt ? 4 + 4 + 4 + 79 * 2 : 2 + 4 + 4 + 79;
    const int anzahl = GearLe16(d + 2);
    qint64 bestesOffset = -1, besteLaenge = 0;
    int besteArt = 0;
    // Entries start at byte 4; the scan stops at the first entry that runs past the end, so a
    // count too large is cut to what is there.
    for (int i = 0; i < anzahl; ++i) {
        const qint64 e = 4 + qint64(i) * eintrag;
        if (e + eintrag > n)
            break;
        const uint32_t art = nt ? GearLe32(d + e) : GearLe16(d + e);
        const qint64 laenge = GearLe32(d + e + (nt ? 4 : 2));
        const qint64 offset = GearLe32(d + e + (nt ? 8 : 6));
        // A CF_DIB, once taken, is kept; a DIBV5 is taken only while no CF_DIB was. Example:
        // entries DIBV5, DIB, DIBV5 choose the middle one.
        if ((art == CfDib || art == CfDibV5) && offset >= 4 && laenge > 0 && offset + laenge <= n
            && (besteArt != CfDib)) {
            bestesOffset = offset;
            besteLaenge = laenge;
            besteArt = int(art);
        }
    }
    if (bestesOffset < 0) {
        fehler = QStringLiteral("Die Zwischenablage-Datei enthält kein Bild.");
        return false;
    }
    // A file header in front turns the DIB into a BMP file.
    const uint8_t* dib = d + bestesOffset;
    // 40 bytes cover the fields read below: bit count at 14, compression at 16, colours used at
    // 32.
    if (besteLaenge < 40) {
        fehler = QStringLiteral("Das Bild der Zwischenablage-Datei ist beschädigt.");
        return false;
    }
    const uint32_t kopf = GearLe32(dib);
    const int bits = GearLe16(dib + 14);
    const uint32_t art = GearLe32(dib + 16);
    uint32_t farben = kopf >= 40 ? GearLe32(dib + 32) : 0;
    // No colours given means the full palette at 8 bits or fewer, e.g. 16 at 4 bits; above 8 bits
    // no palette is counted.
    if (farben == 0 && bits <= 8)
        farben = 1u << bits;
    // Compression 3 with a 40-byte header has three 4-byte masks after the header.
    const qint64 masken = (art == 3 && kopf == 40) ? 12 : 0;
    // Pixel offset in the built file, e.g. 8 bits, 40-byte header and no colour count give 14 + 40
    // + 256 * 4 = 1078; the palette is capped at 256 entries and the offset at the file end.
    const qint64 bitsAb = 14 + qint64(kopf) + masken + qint64(std::min<uint32_t>(farben, 256)) * 4;
    QByteArray bmp("BM");
    GearLe32Anhaengen(bmp, uint32_t(14 + besteLaenge));
    GearLe32Anhaengen(bmp, 0);
    GearLe32Anhaengen(bmp, uint32_t(std::min<qint64>(bitsAb, 14 + besteLaenge)));
    bmp.append(reinterpret_cast<const char*>(dib), qsizetype(besteLaenge));
    // Filled by BmpDekodieren but not looked at here.
    bool unterstuetzt = true;
    if (!BmpDekodieren(bmp, seite, kompression, fehler, unterstuetzt, fs, hintergrund)) {
        if (fehler.isEmpty())
            fehler = QStringLiteral("Das Bild der Zwischenablage-Datei ist beschädigt.");
        return false;
    }
    return true;
}

bool ClpKodieren(const TGearSeite& seite, QByteArray& aus, QString& fehler, const TFortschritt& fs)
{
    QByteArray bmp;
    if (!BmpKodieren(seite, false, bmp, fehler, fs))
        return false;
    // Always the single-entry layout without nt: the DIB starts at 4 + 89 = 93, right after the
    // zeroed name.
    const int eintrag = 2 + 4 + 4 + 79;
    const QByteArray dib = bmp.mid(14);
    aus.clear();
    GearLe16Anhaengen(aus, ClpWin31);
    GearLe16Anhaengen(aus, 1);
    GearLe16Anhaengen(aus, CfDib);
    GearLe32Anhaengen(aus, uint32_t(dib.size()));
    GearLe32Anhaengen(aus, uint32_t(4 + eintrag));
    aus.append(QByteArray(79, '\0'));
    aus.append(dib);
    return true;
}

// ---- MS Paint -------------------------------------------------------------

bool MspSignatur(const QByteArray& d)
{
    return d.size() >= 32 && (d.startsWith("DanM") || d.startsWith("LinS"));
}

bool MspDekodieren(const QByteArray& daten, TGearSeite& seite, QString& kompression, QString& fehler,
                   const TFortschritt& fs)
{
    if (!MspSignatur(daten)) {
        fehler = QStringLiteral("Die Datei ist kein MS-Paint-Bild.");
        return false;
    }
    const auto* d = reinterpret_cast<const uint8_t*>(daten.constData());
    const qint64 n = daten.size();
    const bool v2 = daten.startsWith("LinS");
    // Width and height are little-endian words at 4 and 6; a row packs 8 pixels a byte, e.g. width
    // 100 gives 13 bytes.
    const int w = GearLe16(d + 4), h = GearLe16(d + 6);
    const int zeilenBytes = (w + 7) / 8;
    const QString kurz = QStringLiteral("Die MS-Paint-Datei ist unvollständig.");
    if (w == 0 || h == 0) {
        fehler = QStringLiteral("Die MS-Paint-Datei ist beschädigt.");
        return false;
    }
    // Version 1 stores every bit; version 2 a row table of h words.
    if ((!v2 && 32 + qint64(zeilenBytes) * h > n) || (v2 && 32 + 2 * qint64(h) > n)) {
        fehler = kurz;
        return false;
    }
    QImage bild = GearNeuesBild(w, h, QImage::Format_Indexed8, fehler);
    std::vector<uint8_t> zeile;
    if (bild.isNull() || !GearPuffer(zeile, zeilenBytes, fehler))
        return false;
    qint64 pos = 32 + (v2 ? 2 * qint64(h) : 0);
    TFortschrittsBand band(fs, 0, 100, h);
    for (int y = 0; y < h; ++y) {
        if (!v2) {
            std::memcpy(zeile.data(), d + pos, size_t(zeilenBytes));
            pos += zeilenBytes;
        } else {
            const qint64 laenge = GearLe16(d + 32 + 2 * y);
            // Each row uses exactly its table length: pos is set to this end afterwards, so an
            // overlong run cannot shift later rows.
            const qint64 zeilenEnde = pos + laenge;
            if (zeilenEnde > n) {
                fehler = kurz;
                return false;
            }
            // An empty row is white.
            std::fill(zeile.begin(), zeile.end(), uint8_t(0xFF));
            int k = 0;
            // A row whose runs stop early keeps white for the rest.
            while (pos < zeilenEnde && k < zeilenBytes) {
                const int art = d[pos++];
                // A 0 byte starts a fill run, count and value following, clipped to the row: 0 5
                // AA writes five bytes 0xAA.
                if (art == 0) {
                    if (pos + 2 > zeilenEnde)
                        break;
                    const int anzahl = d[pos], wert = d[pos + 1];
                    pos += 2;
                    const int m = std::min(anzahl, zeilenBytes - k);
                    std::memset(zeile.data() + k, wert, size_t(m));
                    k += m;
                } else {
                    const int m = int(std::min<qint64>({qint64(art), zeilenEnde - pos, qint64(zeilenBytes - k)}));
                    std::memcpy(zeile.data() + k, d + pos, size_t(m));
                    pos += art;
                    k += m;
                }
            }
            pos = zeilenEnde;
        }
        uint8_t* z = bild.scanLine(y);
        // A set bit is white.
        for (int x = 0; x < w; ++x)
            z[x] = uint8_t((zeile[size_t(x >> 3)] >> (7 - (x & 7))) & 1);
        band.Zeile(y);
    }
    bild.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    seite.bild = std::move(bild);
    seite.bpp = 1;
    kompression = v2 ? QStringLiteral("RLE") : QStringLiteral("UNCOMPRESSED");
    return true;
}

// ---- GEM bit image ---------------------------------------------------------

bool GemDekodieren(const QByteArray& daten, TGearSeite& seite, QString& fehler, const TFortschritt& fs)
{
    const auto* d = reinterpret_cast<const uint8_t*>(daten.constData());
    const qint64 n = daten.size();
    const QString kaputt = QStringLiteral("Die GEM-Datei ist beschädigt.");
    if (n < 16) {
        fehler = kaputt;
        return false;
    }
    // Big-endian header words: length in words, planes, pattern length, then width and height at
    // 12 and 14; only their ranges are checked, no magic.
    const int kopfWorte = GearBe16(d + 2), ebenen = GearBe16(d + 4), musterLaenge = GearBe16(d + 6);
    const int w = GearBe16(d + 12), h = GearBe16(d + 14);
    if (kopfWorte < 8 || ebenen < 1 || ebenen > 8 || musterLaenge < 1 || musterLaenge > 8 || w == 0 || h == 0
        || 2 * qint64(kopfWorte) > n) {
        fehler = kaputt;
        return false;
    }
    QList<QRgb> karte;
    // XIMG: RGB levels 0..1000 for every colour.
    if (kopfWorte >= 11 && std::memcmp(d + 16, "XIMG", 4) == 0 && GearBe16(d + 20) == 0) {
        const int farben = 1 << ebenen;
        // Six-byte entries from byte 22, read only while inside the header; the rounding maps 500
        // to 128 and 1000 to 255.
        for (int i = 0; i < farben && 22 + 6 * (i + 1) <= 2 * kopfWorte; ++i) {
            const uint8_t* c = d + 22 + 6 * i;
            auto k = [](int v) { return std::clamp((v * 255 + 500) / 1000, 0, 255); };
            karte.append(qRgb(k(GearBe16(c)), k(GearBe16(c + 2)), k(GearBe16(c + 4))));
        }
    }
    // Too few entries replace the palette whole; one plane gives white for 0 and black for 1.
    if (karte.size() < (1 << ebenen)) {
        if (ebenen == 1) {
            karte = {qRgb(255, 255, 255), qRgb(0, 0, 0)};
        } else {
            // Grey levels, white for index 0 as on a GEM screen.
            karte.clear();
            const int stufen = 1 << ebenen;
            for (int i = 0; i < stufen; ++i) {
                // Two planes give 255, 170, 85 and 0.
                const int g = 255 - i * 255 / (stufen - 1);
                karte.append(qRgb(g, g, g));
            }
        }
    }
    const int zeilenBytes = (w + 7) / 8;
    QImage bild = GearNeuesBild(w, h, QImage::Format_Indexed8, fehler);
    std::vector<uint8_t> zeile;
    if (bild.isNull() || !GearPuffer(zeile, qint64(zeilenBytes) * ebenen, fehler))
        return false;
    qint64 pos = 2 * qint64(kopfWorte);
    const qint64 ebeneBytes = zeilenBytes;
    TFortschrittsBand band(fs, 0, 100, h);
    int y = 0;
    while (y < h) {
        int wiederholen = 1;
        // At a row's start, 00 00 FF n repeats the next decoded row n times, at least once.
        if (pos + 4 <= n && d[pos] == 0 && d[pos + 1] == 0 && d[pos + 2] == 0xFF) {
            wiederholen = std::max(1, int(d[pos + 3]));
            pos += 4;
        }
        // Runs are clipped to their plane and never spill into the next one.
        std::fill(zeile.begin(), zeile.end(), uint8_t(0));
        for (int e = 0; e < ebenen; ++e) {
            uint8_t* z = zeile.data() + e * ebeneBytes;
            qint64 k = 0;
            while (k < ebeneBytes) {
                if (pos >= n) {
                    fehler = QStringLiteral("Die GEM-Datei ist unvollständig.");
                    return false;
                }
                const uint8_t c = d[pos++];
                // A pattern run: a count, then musterLaenge bytes repeated that often; the pattern
                // is consumed even when the count is 0.
                if (c == 0) {
                    if (pos >= n) {
                        fehler = QStringLiteral("Die GEM-Datei ist unvollständig.");
                        return false;
                    }
                    const int anzahl = d[pos++];
                    if (pos + musterLaenge > n) {
                        fehler = QStringLiteral("Die GEM-Datei ist unvollständig.");
                        return false;
                    }
                    for (int r = 0; r < anzahl; ++r)
                        for (int m = 0; m < musterLaenge && k < ebeneBytes; ++m)
                            z[k++] = d[pos + m];
                    pos += musterLaenge;
                } else if (c == 0x80) {
                    if (pos >= n) {
                        fehler = QStringLiteral("Die GEM-Datei ist unvollständig.");
                        return false;
                    }
                    const int anzahl = d[pos++];
                    if (pos + anzahl > n) {
                        fehler = QStringLiteral("Die GEM-Datei ist unvollständig.");
                        return false;
                    }
                    for (int m = 0; m < anzahl && k < ebeneBytes; ++m)
                        z[k++] = d[pos + m];
                    pos += anzahl;
                } else {
                    // A solid run of c & 0x7F bytes, all ones when the high bit is set: 0x83 gives
                    // three 0xFF bytes.
                    const uint8_t wert = (c & 0x80) ? 0xFF : 0x00;
                    for (int m = 0; m < (c & 0x7F) && k < ebeneBytes; ++m)
                        z[k++] = wert;
                }
            }
        }
        for (int r = 0; r < wiederholen && y < h; ++r, ++y) {
            uint8_t* z = bild.scanLine(y);
            for (int x = 0; x < w; ++x) {
                int wert = 0;
                for (int e = 0; e < ebenen; ++e)
                    wert |= ((zeile[size_t(e * ebeneBytes + (x >> 3))] >> (7 - (x & 7))) & 1) << e;
                z[x] = uint8_t(wert);
            }
            band.Zeile(y);
        }
    }
    bild.setColorTable(karte.mid(0, 1 << ebenen));
    seite.bild = std::move(bild);
    seite.bpp = GearTiefeFuerBits(ebenen);
    return true;
}
