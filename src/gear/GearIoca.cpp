/*
 * Decodes an IOCA image segment into a one-bit page. The loop walks the segment's self-defining
 * fields, each either a one-byte code with a one-byte length or an X'FE' code pair with a two-byte
 * length. It notes the size, compression and bits per element, and appends every image data chunk
 * in order. After the walk the settings are checked, and a white/black indexed picture is filled
 * from raw packed rows or through the CCITT G4 fax decoder.
 */
#include "GearIoca.h"
#include "GearHilfen.h"
#include "GearTiff.h"
#include <tiffio.h>
#include <cstring>

namespace {

constexpr uint8_t BeginSegment = 0x70, EndeSegment = 0x71, BeginInhalt = 0x91, EndeInhalt = 0x93;
constexpr uint8_t BildGroesse = 0x94, Kodierung = 0x95, IdeGroesse = 0x96;
constexpr uint8_t OhneKompression = 0x03, IbmMmr = 0x01, G4Mmr = 0x82;

} // namespace

bool IocaDekodieren(const QByteArray& daten, TGearSeite& seite, QString& kompression, QString& fehler,
                    const TFortschritt& fs)
{
    const auto* d = reinterpret_cast<const uint8_t*>(daten.constData());
    const qint64 n = daten.size();
    const QString kaputt = QStringLiteral("Die IOCA-Datei ist beschädigt.");
    if (n < 2 || d[0] != BeginSegment) {
        fehler = QStringLiteral("Die Datei ist kein IOCA-Bildsegment.");
        return false;
    }
    // These defaults apply when the segment names no compression or element size.
    int w = 0, h = 0, verfahren = OhneKompression, bits = 1;
    bool inhalt = false, ende = false;
    QByteArray bilddaten;
    for (qint64 i = 0; i < n && !ende;) {
        const uint8_t id = d[i];
        if (id == 0xFE) {
            // Two-byte code with a two-byte length: Image Data (X'FE92') and other extended parameters.
            if (i + 4 > n) {
                fehler = QStringLiteral("Die IOCA-Datei ist unvollständig.");
                return false;
            }
            const int laenge = GearBe16(d + i + 2);
            if (i + 4 + laenge > n) {
                fehler = QStringLiteral("Die IOCA-Datei ist unvollständig.");
                return false;
            }
            if (d[i + 1] == 0x92) {
                // Image data met before Begin Image Content is refused as damage; a refusal by
                // GearSpeicherNehmen keeps its own message.
                if (!inhalt || !GearSpeicherNehmen(laenge, fehler)) {
                    if (fehler.isEmpty())
                        fehler = kaputt;
                    return false;
                }
                bilddaten.append(reinterpret_cast<const char*>(d + i + 4), laenge);
            }
            i += 4 + laenge;
            continue;
        }
        // This checks first that the length byte exists, then that the whole parameter fits in the
        // file.
        if (i + 2 > n || i + 2 + d[i + 1] > n) {
            fehler = QStringLiteral("Die IOCA-Datei ist unvollständig.");
            return false;
        }
        const int laenge = d[i + 1];
        const uint8_t* p = d + i + 2;
        switch (id) {
        case BeginInhalt: inhalt = true; break;
        case BildGroesse:
            if (laenge < 9) {
                fehler = kaputt;
                return false;
            }
            // Width and height are big-endian 16-bit values at parameter offsets 5 and 7, which is
            // why at least 9 bytes are required.
            w = GearBe16(p + 5);
            h = GearBe16(p + 7);
            break;
        case Kodierung:
            if (laenge >= 1)
                verfahren = p[0];
            break;
        case IdeGroesse:
            if (laenge >= 1)
                bits = p[0];
            break;
        case EndeInhalt:
        // Either end stops the walk, so no later field or data chunk is read.
        case EndeSegment: ende = true; break;
        default: break;
        }
        i += 2 + laenge;
    }
    if (w <= 0 || h <= 0 || bilddaten.isEmpty()) {
        fehler = kaputt;
        return false;
    }
    // Both MMR codes go to the same G4 decoder below.
    if (bits != 1 || (verfahren != OhneKompression && verfahren != IbmMmr && verfahren != G4Mmr)) {
        fehler = QStringLiteral("Diese IOCA-Variante (Kompression %1, %2 Bit) wird nicht unterstützt.")
                     .arg(verfahren, 2, 16, QLatin1Char('0')).arg(bits);
        return false;
    }
    QImage bild = GearNeuesBild(w, h, QImage::Format_Indexed8, fehler);
    if (bild.isNull())
        return false;
    bild.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // Packed rows are padded to whole bytes: a width of 10 takes 2 bytes.
    const int zeilenBytes = (w + 7) / 8;
    // Bits are unpacked most significant first; a set bit becomes index 1, which is black.
    auto zeile = [&](int y, const uint8_t* q) {
        uint8_t* z = bild.scanLine(y);
        for (int x = 0; x < w; ++x)
            z[x] = uint8_t((q[x >> 3] >> (7 - (x & 7))) & 1);
    };
    TFortschrittsBand band(fs, 0, 100, h);
    int zeilen = 0;
    if (verfahren == OhneKompression) {
        // The row count is limited by the bytes present: with w=10, h=100 and 150 bytes, only 75
        // rows are filled, and the check below then fails.
        zeilen = int(std::min<qint64>(h, bilddaten.size() / zeilenBytes));
        for (int y = 0; y < zeilen; ++y) {
            zeile(y, reinterpret_cast<const uint8_t*>(bilddaten.constData()) + qint64(y) * zeilenBytes);
            band.Zeile(y);
        }
    } else {
        TFaxEnde faxEnde;
        zeilen = TiffFaxZeilen(bilddaten, COMPRESSION_CCITTFAX4, false, false, w, h,
                               [&](int y, const uint8_t* q) {
                                   zeile(y, q);
                                   band.Zeile(y);
                               },
                               faxEnde);
    }
    // Short data yields no page at all rather than a partial one.
    if (zeilen < h) {
        fehler = QStringLiteral("Die IOCA-Bilddaten sind unvollständig.");
        return false;
    }
    seite.bild = std::move(bild);
    seite.bpp = 1;
    kompression = verfahren == OhneKompression ? QStringLiteral("UNCOMPRESSED") : QStringLiteral("CCITT G4");
    return true;
}
