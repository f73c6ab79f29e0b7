#include "GearTga.h"
#include "GearHilfen.h"
#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

const QString Unvollstaendig = QStringLiteral("Die TGA-Datei ist unvollständig.");
const QString Beschaedigt = QStringLiteral("Die TGA-Datei ist beschädigt.");

// 5 bits per channel scaled to 8, rounded.
inline uint8_t Acht(int v5) { return uint8_t((v5 * 255 + 15) / 31); }

// One stored colour (15, 16, 24 or 32 bits, little-endian BGR) as BGR bytes.
inline void Farbe(const uint8_t* p, int bytes, uint8_t* bgr)
{
    if (bytes == 2) {
        const int v = GearLe16(p);
        bgr[0] = Acht(v & 31);
        bgr[1] = Acht((v >> 5) & 31);
        bgr[2] = Acht((v >> 10) & 31);
    } else {
        bgr[0] = p[0];
        bgr[1] = p[1];
        bgr[2] = p[2];
    }
}

// What a file's alpha bits are. TGA 2.0's extension area says it in its
// attributes type; without one, or with a type the format leaves undefined,
// the bits are straight alpha unless they are 0 in every pixel.
enum class TAlphaArt { Unbekannt, Keine, Gerade, Vormultipliziert };

TAlphaArt AttributArt(const uint8_t* d, qint64 n)
{
    // The footer: extension offset, developer offset, signature.
    constexpr qint64 fuss = 26, bereich = 495;
    if (n < 18 + fuss || std::memcmp(d + n - 18, "TRUEVISION-XFILE.\0", 18) != 0)
        return TAlphaArt::Unbekannt;
    // 0 means no extension area; one that overlaps the header or the footer,
    // or gives another size, is damage, and the file is read as without it.
    const qint64 ab = GearLe32(d + n - fuss);
    if (ab < 18 || ab + bereich > n - fuss || GearLe16(d + ab) != bereich)
        return TAlphaArt::Unbekannt;
    switch (d[ab + 494]) {
    // 2 asks a writer to keep the bits, which are no alpha either: nothing
    // here writes them back, and shown as alpha they would hide the picture.
    case 0: case 1: case 2: return TAlphaArt::Keine;
    case 3: return TAlphaArt::Gerade;
    case 4: return TAlphaArt::Vormultipliziert;
    default: return TAlphaArt::Unbekannt;
    }
}

// Premultiplied colours are laid on the background as they are meant:
// c + (1 - a)·hg, rounded, at most 255. The page becomes 24 bits, since
// pixels of one index may differ in their alpha.
bool VormultipliziertAufHintergrund(TGearSeite& seite, const std::vector<uint8_t>& alpha, QRgb hintergrund,
                                    QString& fehler)
{
    if (std::all_of(alpha.begin(), alpha.end(), [](uint8_t a) { return a == 255; }))
        return true;
    const int w = seite.bild.width(), h = seite.bild.height();
    if (seite.bild.format() != QImage::Format_BGR888) {
        if (!GearSpeicherNehmen(qint64(w) * h * 3, fehler))
            return false;
        QImage bgr = GearAlsBgr888(seite);
        if (bgr.isNull()) {
            fehler = QStringLiteral("Nicht genug Speicher für das Bild.");
            return false;
        }
        seite.bild = std::move(bgr);
        seite.bpp = 24;
    }
    const int hg[3] = {qBlue(hintergrund), qGreen(hintergrund), qRed(hintergrund)};
    for (int y = 0; y < h; ++y) {
        uint8_t* z = seite.bild.scanLine(y);
        const uint8_t* a = alpha.data() + qint64(y) * w;
        for (int x = 0; x < w; ++x, z += 3) {
            const int rest = 255 - a[x];
            for (int k = 0; k < 3; ++k)
                z[k] = uint8_t(std::min(255, z[k] + (rest * hg[k] + 127) / 255));
        }
    }
    seite.durchsichtig = true;
    return true;
}

} // namespace

bool TgaDekodieren(const QByteArray& daten, TGearSeite& seite, QString& kompression, QString& fehler,
                   bool& unterstuetzt, const TFortschritt& fs, QRgb hintergrund)
{
    unterstuetzt = true;
    const auto* d = reinterpret_cast<const uint8_t*>(daten.constData());
    const qint64 n = daten.size();
    if (n < 18) {
        fehler = Unvollstaendig;
        return false;
    }
    const int idLaenge = d[0], kartenTyp = d[1], typ = d[2];
    const int kartenAnfang = GearLe16(d + 3), kartenLaenge = GearLe16(d + 5), kartenBits = d[7];
    const int w = GearLe16(d + 12), h = GearLe16(d + 14), bits = d[16], beschreibung = d[17];
    const bool rle = typ >= 9;
    const int art = rle ? typ - 8 : typ;   // 1 colour-mapped, 2 true colour, 3 grey
    const bool pal = art == 1, grau = art == 3;
    const bool gueltig = (pal && kartenTyp == 1 && bits == 8 && kartenLaenge > 0
                          && (kartenBits == 15 || kartenBits == 16 || kartenBits == 24 || kartenBits == 32))
        || (art == 2 && (bits == 15 || bits == 16 || bits == 24 || bits == 32))
        || (grau && (bits == 8 || bits == 16));
    if (!gueltig || kartenTyp > 1 || (beschreibung & 0xC0)) {
        unterstuetzt = false;
        fehler = QStringLiteral("Diese TGA-Variante wird nicht unterstützt.");
        return false;
    }
    if (w == 0 || h == 0) {
        fehler = QStringLiteral("Das Bild hat keine gültige Größe.");
        return false;
    }
    const int bpp = (bits + 7) / 8;
    // Bits 0-3 count the alpha bits of a pixel: the fourth byte of 32 bits,
    // the top bit of 16, the byte after a grey one, the fourth byte of a
    // 32-bit colour map entry. Without them those bits mean nothing.
    const bool alphaBits = (beschreibung & 0x0F) != 0
        && ((art == 2 && (bits == 32 || bits == 16)) || (grau && bits == 16) || (pal && kartenBits == 32));
    const TAlphaArt alphaArt = alphaBits ? AttributArt(d, n) : TAlphaArt::Keine;
    const bool mitAlpha = alphaArt != TAlphaArt::Keine;
    qint64 p = 18 + idLaenge;
    QList<QRgb> palette;
    uint8_t kartenAlpha[256];
    std::fill(std::begin(kartenAlpha), std::end(kartenAlpha), uint8_t(255));
    if (kartenTyp == 1) {
        const int eintrag = (kartenBits + 7) / 8;
        if (p + qint64(kartenLaenge) * eintrag > n) {
            fehler = Unvollstaendig;
            return false;
        }
        if (pal) {
            palette.fill(qRgb(0, 0, 0), std::min(256, kartenAnfang + kartenLaenge));
            for (int i = 0; i < kartenLaenge && kartenAnfang + i < 256; ++i) {
                uint8_t bgr[3];
                Farbe(d + p + qint64(i) * eintrag, eintrag, bgr);
                palette[kartenAnfang + i] = qRgb(bgr[2], bgr[1], bgr[0]);
                if (eintrag == 4)
                    kartenAlpha[kartenAnfang + i] = d[p + qint64(i) * eintrag + 3];
            }
        }
        p += qint64(kartenLaenge) * eintrag;
    }
    // The data must be able to fill the declared size before anything is
    // allocated: raw pixels one by one, runs at most 128 pixels a packet.
    const qint64 pixel = qint64(w) * h;
    const qint64 mindestens = rle ? (pixel + 127) / 128 * (1 + bpp) : pixel * bpp;
    if (n - p < mindestens) {
        fehler = Unvollstaendig;
        return false;
    }
    QImage bild = GearNeuesBild(w, h, pal || grau ? QImage::Format_Indexed8 : QImage::Format_BGR888, fehler);
    if (bild.isNull())
        return false;
    std::vector<uint8_t> alpha;
    if (mitAlpha && !GearPuffer(alpha, pixel, fehler))
        return false;
    // Bit 4: the first pixel of a row is its right end; bit 5: the first row
    // is the top one. The default is the bottom-left corner.
    const bool rechts = beschreibung & 0x10, oben = beschreibung & 0x20;
    const int ausBytes = pal || grau ? 1 : 3;
    TFortschrittsBand band(fs, 0, 100, h);
    qint64 k = 0;               // pixel in file order
    int lauf = 0;               // pixels left in the current packet
    bool wiederholen = false;
    const uint8_t* wert = nullptr;
    for (int r = 0; r < h; ++r) {
        const int y = oben ? r : h - 1 - r;
        uint8_t* z = bild.scanLine(y);
        uint8_t* a = mitAlpha ? alpha.data() + qint64(y) * w : nullptr;
        for (int s = 0; s < w; ++s, ++k) {
            if (rle) {
                if (lauf == 0) {
                    if (p >= n) {
                        fehler = Unvollstaendig;
                        return false;
                    }
                    wiederholen = d[p] & 0x80;
                    lauf = (d[p] & 0x7F) + 1;
                    ++p;
                    const qint64 bytes = wiederholen ? bpp : qint64(lauf) * bpp;
                    if (p + bytes > n) {
                        fehler = Unvollstaendig;
                        return false;
                    }
                    if (wiederholen) {
                        wert = d + p;
                        p += bpp;
                    }
                }
                if (!wiederholen) {
                    wert = d + p;
                    p += bpp;
                }
                --lauf;
            } else {
                wert = d + p;
                p += bpp;
            }
            const int x = rechts ? w - 1 - s : s;
            if (ausBytes == 1)
                z[x] = wert[0];   // index, or grey with its alpha after it
            else
                Farbe(wert, bpp, z + 3 * x);
            if (a)
                a[x] = pal ? kartenAlpha[wert[0]] : bpp == 2 && !grau ? ((wert[1] & 0x80) ? 255 : 0) : wert[bpp - 1];
        }
        if ((r & 63) == 0)
            band.Zeile(r);
    }
    if (pal) {
        bild.setColorTable(palette);
        GearIndizesAbsichern(bild);
        seite.bpp = 8;
    } else if (grau) {
        bild.setColorTable(GearGrauPalette(256));
        seite.bpp = 8;
    } else {
        seite.bpp = 24;
    }
    seite.bild = std::move(bild);
    if (alphaArt == TAlphaArt::Vormultipliziert) {
        if (!VormultipliziertAufHintergrund(seite, alpha, hintergrund, fehler))
            return false;
    } else if (mitAlpha && !(alphaArt == TAlphaArt::Unbekannt && GearAlphaLeer(alpha.data(), qint64(alpha.size())))
               && !GearAlphaAufHintergrund(seite, alpha, hintergrund, fehler)) {
        return false;
    }
    kompression = rle ? QStringLiteral("RLE") : QStringLiteral("UNCOMPRESSED");
    return true;
}
