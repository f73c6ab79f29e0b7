/*
 * Reads and writes IFF ILBM pictures. IffDekodieren walks the chunks of a FORM, taking size, depth
 * and masking from BMHD, colours from CMAP and the display mode from CAMG, then turns each row of
 * BODY, plane by plane, into an Indexed8 or BGR888 page. Hold-and-modify and 24-plane pictures
 * become BGR888, the rest keep a palette, and alpha from a mask plane or transparent register is
 * laid on the background at the end. IffKodieren writes BMHD, CMAP for palettes and a
 * ByteRun1-packed BODY, with no CAMG chunk; Entpacken and Packen are the two halves of ByteRun1.
 */
#include "GearIff.h"
#include "GearHilfen.h"
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// ByteRun1 into exactly n bytes; false when the data runs out first.
bool Entpacken(const uint8_t*& p, const uint8_t* ende, uint8_t* ziel, qint64 n)
{
    // k counts the bytes written into ziel; a run reaching past n is cut at n, so a run may end a
    // plane row early without overflowing the buffer.
    qint64 k = 0;
    while (k < n) {
        if (p >= ende)
            return false;
        const int8_t c = int8_t(*p++);
        if (c >= 0) {
            const qint64 m = std::min<qint64>(c + 1, n - k);
            // The whole literal run must be present in the data even when only part of it fits
            // into ziel, and p skips all of it.
            if (ende - p < c + 1)
                return false;
            std::memcpy(ziel + k, p, size_t(m));
            p += c + 1;
            k += m;
        } else if (c != -128) {
            if (p >= ende)
                return false;
            // A control byte of -1..-127 repeats the next byte 2..128 times; -128 is a no-op that
            // consumes only itself.
            const qint64 m = std::min<qint64>(1 - c, n - k);
            std::memset(ziel + k, *p++, size_t(m));
            k += m;
        }
    }
    return true;
}

// Writes n bytes as ByteRun1: runs of three or more equal bytes as a repeat of up to 128,
// everything else as literal runs of up to 128 bytes.
void Packen(const uint8_t* q, int n, QByteArray& aus)
{
    int i = 0;
    while (i < n) {
        int lauf = 1;
        while (i + lauf < n && lauf < 128 && q[i + lauf] == q[i])
            ++lauf;
        if (lauf >= 3) {
            // Control byte 1 - lauf: lauf 3 gives -2 and lauf 128 gives -127, which Entpacken
            // expands back to 1 - c bytes.
            aus.append(char(1 - lauf));
            aus.append(char(q[i]));
            i += lauf;
            continue;
        }
        int roh = 0;
        // A literal run stops before the next three equal bytes so they become a repeat; it never
        // starts empty, because a triple at i was already taken as a repeat above.
        while (i + roh < n && roh < 128) {
            if (i + roh + 2 < n && q[i + roh] == q[i + roh + 1] && q[i + roh] == q[i + roh + 2])
                break;
            ++roh;
        }
        // Control byte roh - 1: 0..127 for 1..128 literal bytes.
        aus.append(char(roh - 1));
        aus.append(reinterpret_cast<const char*>(q + i), roh);
        i += roh;
    }
}

} // namespace

bool IffSignatur(const QByteArray& d)
{
    return d.size() >= 12 && d.startsWith("FORM") && d.mid(8, 4) == "ILBM";
}

bool IffDekodieren(const QByteArray& daten, TGearSeite& seite, QString& kompression, QString& fehler,
                   const TFortschritt& fs, QRgb hintergrund)
{
    const QString kaputt = QStringLiteral("Die IFF-Datei ist beschädigt.");
    if (!IffSignatur(daten)) {
        fehler = QStringLiteral("Die Datei ist kein IFF-ILBM-Bild.");
        return false;
    }
    const auto* d = reinterpret_cast<const uint8_t*>(daten.constData());
    // Chunks are read only within the FORM's own length plus its 8-byte head, and never beyond the
    // data.
    const qint64 n = std::min<qint64>(daten.size(), qint64(GearBe32(d + 4)) + 8);
    int w = 0, h = 0, ebenen = 0, maske = 0, packung = 0, durchsichtigesRegister = 0;
    uint32_t camg = 0;
    QList<QRgb> karte;
    const uint8_t* body = nullptr;
    qint64 bodyLaenge = 0;
    bool kopf = false;
    for (qint64 i = 12; i + 8 <= n;) {
        const uint32_t laenge = GearBe32(d + i + 4);
        const uint8_t* inhalt = d + i + 8;
        // da is the part of the chunk actually present, so a chunk cut short at the end yields
        // only that much; a later BMHD or BODY replaces an earlier one.
        const qint64 da = std::min<qint64>(laenge, n - i - 8);
        if (std::memcmp(d + i, "BMHD", 4) == 0 && da >= 20) {
            w = GearBe16(inhalt);
            h = GearBe16(inhalt + 2);
            ebenen = inhalt[8];
            maske = inhalt[9];
            packung = inhalt[10];
            durchsichtigesRegister = GearBe16(inhalt + 12);
            kopf = true;
        } else if (std::memcmp(d + i, "CMAP", 4) == 0) {
            for (qint64 k = 0; k + 3 <= da && karte.size() < 256; k += 3)
                karte.append(qRgb(inhalt[k], inhalt[k + 1], inhalt[k + 2]));
        } else if (std::memcmp(d + i, "CAMG", 4) == 0 && da >= 4) {
            camg = GearBe32(inhalt);
        } else if (std::memcmp(d + i, "BODY", 4) == 0) {
            body = inhalt;
            bodyLaenge = da;
        }
        // A chunk body of odd length is followed by one pad byte.
        i += 8 + qint64(laenge) + (laenge & 1);
    }
    // CAMG bit 0x800 marks hold-and-modify, bit 0x80 extra half-brite.
    const bool ham = (camg & 0x800) != 0, ehb = (camg & 0x80) != 0;
    // Hold-and-modify exists with 6 and 8 planes (4 or 6 data bits).
    const bool hamFalsch = ham && ebenen != 6 && ebenen != 8;
    if (!kopf || !body || w == 0 || h == 0 || packung > 1 || !(ebenen == 24 || (ebenen >= 1 && ebenen <= 8))
        || hamFalsch) {
        // Only a header that was found and asks for packing beyond ByteRun1, more than 8 planes
        // (but not 24) or HAM with another plane count is reported as an unsupported variant;
        // anything else counts as damage.
        fehler = kopf && (packung > 1 || ebenen > 8 || hamFalsch) && ebenen != 24
            ? QStringLiteral("Diese IFF-Variante wird nicht unterstützt.") : kaputt;
        return false;
    }
    // Each plane row is padded to whole 16-bit words: w = 20 gives 4 bytes. A mask plane is stored
    // as one more plane of the row.
    const int zeilenBytes = ((w + 15) / 16) * 2;
    const int alleEbenen = ebenen + (maske == 1 ? 1 : 0);
    const bool farbe = ebenen == 24 || ham;
    // The masking the header declares: a mask plane after the others (a set
    // bit opaque), or one colour register that is transparent (in a
    // picture of colour registers only).
    const bool maskenEbene = maske == 1;
    // A transparent register outside the planes' range could never match, so it is ignored.
    const bool durchsichtigeFarbe = maske == 2 && !farbe && durchsichtigesRegister < (1 << ebenen);
    QImage bild = GearNeuesBild(w, h, farbe ? QImage::Format_BGR888 : QImage::Format_Indexed8, fehler);
    std::vector<uint8_t> zeile, alpha;
    if (bild.isNull() || !GearPuffer(zeile, qint64(zeilenBytes) * alleEbenen, fehler)
        || ((maskenEbene || durchsichtigeFarbe) && !GearPuffer(alpha, qint64(w) * h, fehler)))
        return false;
    // Colour map: extra half-brite doubles it, missing entries are grey.
    if (ehb && karte.size() >= 32) {
        // Extra half-brite: entries 32..63 are entries 0..31 at half brightness, e.g. (200, 100,
        // 50) gives (100, 50, 25).
        karte.resize(32);
        for (int k = 0; k < 32; ++k)
            karte.append(qRgb(qRed(karte[k]) / 2, qGreen(karte[k]) / 2, qBlue(karte[k]) / 2));
    }
    // In HAM the top two planes are control bits, so 6 planes index 16 registers and 8 planes 64.
    const int palettenEbenen = ham ? ebenen - 2 : ebenen;
    // Without a colour map the planes are grey levels.
    if (ebenen != 24 && karte.isEmpty())
        karte = GearGrauPalette(1 << std::max(1, palettenEbenen));
    // Padding with black keeps every index a HAM row can produce inside the table, so karte[v]
    // below stays in range.
    while (ebenen != 24 && karte.size() < (1 << std::max(1, palettenEbenen)))
        karte.append(qRgb(0, 0, 0));
    const uint8_t* p = body;
    const uint8_t* ende = body + bodyLaenge;
    TFortschrittsBand band(fs, 0, 100, h);
    for (int y = 0; y < h; ++y) {
        if (packung == 1) {
            // With ByteRun1 each plane of a row is packed on its own, in plane order, the mask
            // plane last.
            for (int e = 0; e < alleEbenen; ++e)
                if (!Entpacken(p, ende, zeile.data() + size_t(e) * size_t(zeilenBytes), zeilenBytes)) {
                    fehler = QStringLiteral("Die IFF-Datei ist unvollständig.");
                    return false;
                }
        } else {
            const qint64 m = qint64(zeilenBytes) * alleEbenen;
            if (ende - p < m) {
                fehler = QStringLiteral("Die IFF-Datei ist unvollständig.");
                return false;
            }
            std::memcpy(zeile.data(), p, size_t(m));
            p += m;
        }
        uint8_t* z = bild.scanLine(y);
        int r = 0, g = 0, b = 0;
        // Each HAM row starts from colour register 0.
        if (ham && !karte.isEmpty()) {
            r = qRed(karte[0]);
            g = qGreen(karte[0]);
            b = qBlue(karte[0]);
        }
        for (int x = 0; x < w; ++x) {
            uint32_t wert = 0;
            const int byte = x >> 3, bit = 7 - (x & 7);
            // Plane e gives bit e of the pixel's value; the leftmost pixel is the high bit of the
            // first byte.
            for (int e = 0; e < ebenen; ++e)
                wert |= uint32_t((zeile[size_t(e) * size_t(zeilenBytes) + size_t(byte)] >> bit) & 1) << e;
            // With 24 planes, bits 0..7 are red, 8..15 green and 16..23 blue, stored in BGR byte
            // order.
            if (ebenen == 24) {
                z[3 * x + 2] = uint8_t(wert);
                z[3 * x + 1] = uint8_t(wert >> 8);
                z[3 * x] = uint8_t(wert >> 16);
            } else if (ham) {
                const int datenBits = ebenen - 2;
                // The top two bits choose the action: 0 takes a register, 1 sets blue, 2 red, 3
                // green, the other channels staying from the pixel to the left. With 4 data bits v
                // = 15 gives 255; with 6 bits v = 63 gives 252 | 3 = 255.
                const int steuer = int(wert >> datenBits) & 3;
                const int v = int(wert & ((1u << datenBits) - 1));
                // The modified channel keeps its low bits from the new value scaled up.
                const int voll = datenBits == 4 ? v * 17 : (v << 2) | (v >> 4);
                switch (steuer) {
                case 0:
                    r = qRed(karte[v]);
                    g = qGreen(karte[v]);
                    b = qBlue(karte[v]);
                    break;
                case 1: b = voll; break;
                case 2: r = voll; break;
                default: g = voll; break;
                }
                z[3 * x + 2] = uint8_t(r);
                z[3 * x + 1] = uint8_t(g);
                z[3 * x] = uint8_t(b);
            } else {
                // An index beyond the table is clamped to its last entry.
                z[x] = uint8_t(std::min<uint32_t>(wert, uint32_t(karte.size() - 1)));
            }
            if (maskenEbene)
                alpha[size_t(y) * size_t(w) + size_t(x)] =
                    (zeile[size_t(ebenen) * size_t(zeilenBytes) + size_t(byte)] >> bit) & 1 ? 255 : 0;
            else if (durchsichtigeFarbe)
                alpha[size_t(y) * size_t(w) + size_t(x)] = wert == uint32_t(durchsichtigesRegister) ? 0 : 255;
        }
        band.Zeile(y);
    }
    if (farbe) {
        seite.bpp = 24;
    } else {
        // At most 256 entries are kept, as Indexed8 allows.
        bild.setColorTable(karte.mid(0, std::min<qsizetype>(karte.size(), 256)));
        seite.bpp = GearTiefeFuerBits(ebenen);
    }
    seite.bild = std::move(bild);
    kompression = packung == 1 ? QStringLiteral("RLE") : QStringLiteral("UNCOMPRESSED");
    // Only a mask plane or transparent register leaves alpha to lay on hintergrund; otherwise the
    // page stays as decoded.
    return alpha.empty() || GearAlphaAufHintergrund(seite, alpha, hintergrund, fehler);
}

bool IffKodieren(const TGearSeite& seite, QByteArray& aus, QString& fehler, const TFortschritt& fs)
{
    const bool palette = seite.bild.format() == QImage::Format_Indexed8;
    const QImage bild = palette ? seite.bild : GearAlsBgr888(seite);
    if (bild.isNull()) {
        fehler = QStringLiteral("Nicht genug Speicher für das Bild.");
        return false;
    }
    const int w = bild.width(), h = bild.height();
    if (w > 65535 || h > 65535) {
        fehler = QStringLiteral("Das Bild ist für IFF zu groß (höchstens 65535 Pixel je Seite).");
        return false;
    }
    const QList<QRgb> karte = palette ? bild.colorTable() : QList<QRgb>();
    int ebenen = 24;
    // Planes follow the page's depth, 1 or 4 staying and anything else becoming 8, raised when the
    // table holds more colours: bpp 1 with 5 colours gives 4 planes.
    if (palette)
        ebenen = std::max({seite.bpp == 1 || seite.bpp == 4 ? seite.bpp : 8, GearTiefeFuerFarben(int(karte.size()))});
    const int zeilenBytes = ((w + 15) / 16) * 2;
    QByteArray kopf;
    GearBe16Anhaengen(kopf, w);
    GearBe16Anhaengen(kopf, h);
    GearBe32Anhaengen(kopf, 0);            // x, y
    kopf.append(char(ebenen));
    kopf.append(char(0));          // no mask
    kopf.append(char(1));          // ByteRun1
    kopf.append(char(0));
    GearBe16Anhaengen(kopf, 0);            // transparent colour
    kopf.append(char(1));          // aspect 1:1
    kopf.append(char(1));
    GearBe16Anhaengen(kopf, w);
    GearBe16Anhaengen(kopf, h);
    QByteArray inhalt("ILBM");
    // Each chunk is its name, its length without the pad byte, its data and a zero pad after an
    // odd length, as the reader's chunk walk expects.
    auto abschnitt = [&inhalt](const char* name, const QByteArray& teil) {
        inhalt.append(name, 4);
        GearBe32Anhaengen(inhalt, uint32_t(teil.size()));
        inhalt.append(teil);
        if (teil.size() & 1)
            inhalt.append('\0');
    };
    abschnitt("BMHD", kopf);
    if (palette) {
        QByteArray cmap;
        // CMAP always holds 1 << ebenen entries, the unused ones black.
        for (int i = 0; i < (1 << ebenen); ++i) {
            const QRgb c = i < karte.size() ? karte[i] : qRgb(0, 0, 0);
            cmap.append(char(qRed(c)));
            cmap.append(char(qGreen(c)));
            cmap.append(char(qBlue(c)));
        }
        abschnitt("CMAP", cmap);
    }
    QByteArray body;
    std::vector<uint8_t> ebene(static_cast<size_t>(zeilenBytes));
    TFortschrittsBand band(fs, 0, 100, h);
    for (int y = 0; y < h; ++y) {
        const uint8_t* q = bild.constScanLine(y);
        // As the reader expects, each plane of each row is packed separately in plane order; for
        // BGR888, planes 0..23 are the bits of red, green and blue in turn.
        for (int e = 0; e < ebenen; ++e) {
            std::fill(ebene.begin(), ebene.end(), 0);
            for (int x = 0; x < w; ++x) {
                uint32_t wert;
                if (palette)
                    wert = q[x];
                else
                    wert = uint32_t(q[3 * x + 2]) | (uint32_t(q[3 * x + 1]) << 8) | (uint32_t(q[3 * x]) << 16);
                if ((wert >> e) & 1)
                    ebene[size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
            }
            Packen(ebene.data(), zeilenBytes, body);
        }
        band.Zeile(y);
    }
    abschnitt("BODY", body);
    // The FORM length counts everything after its own 8-byte head.
    aus = QByteArray("FORM");
    GearBe32Anhaengen(aus, uint32_t(inhalt.size()));
    aus.append(inhalt);
    return true;
}
