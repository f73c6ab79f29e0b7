/*
 * Decodes a file's bytes into a document and encodes one page for a numeric save id, dispatching
 * to the format readers and writers and falling back to the general ImageMagick coder. Decoding
 * trusts a recognised byte signature first. For bytes it does not recognise it tries further
 * signatures and extension-gated readers in a fixed order. A reader that declines a variant clears
 * unterstuetzt, and the data then goes on to MagickDekodieren with a coder hint. Encoding accepts
 * only ids that GearKannSchreiben knows, and palette-only writers first get their page through
 * MitPalette.
 */
#include "GearCodec.h"
#include "GearEps.h"
#include "GearAltformate.h"
#include "GearBmp.h"
#include "GearFarbtiefe.h"
#include "GearFax.h"
#include "GearGif.h"
#include "GearHilfen.h"
#include "GearIff.h"
#include "GearIoca.h"
#include "GearJpeg.h"
#include "GearMagick.h"
#include "GearPcx.h"
#include "GearPng.h"
#include "GearTga.h"
#include "GearTiff.h"
#include "GearXpm.h"
#include <tiffio.h>
#include <QHash>
#include <cstring>
#include <unordered_map>

namespace {

// Formats whose first bytes identify them. Unbekannt sends GearDekodieren through its extension
// and signature chain.
enum class TSignatur { Unbekannt, Bmp, Jpeg, Png, Gif, Tiff };

// Each test checks the length first, so short inputs never read past the end. A one-byte file is
// Unbekannt unless it is "BM"-less BMP, which needs two bytes anyway.
TSignatur SignaturVon(const QByteArray& d)
{
    const auto* b = reinterpret_cast<const uint8_t*>(d.constData());
    const qsizetype n = d.size();
    if (n >= 2 && b[0] == 'B' && b[1] == 'M')
        return TSignatur::Bmp;
    if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return TSignatur::Jpeg;
    if (n >= 8 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0)
        return TSignatur::Png;
    if (n >= 6 && (std::memcmp(b, "GIF87a", 6) == 0 || std::memcmp(b, "GIF89a", 6) == 0))
        return TSignatur::Gif;
    // TIFF in either byte order: "II" is little-endian with the magic 42 (classic) or 43 (BigTIFF)
    // in byte 2, and "MM" is big-endian with it in byte 3.
    if (n >= 4 && ((b[0] == 'I' && b[1] == 'I' && (b[2] == 42 || b[2] == 43) && b[3] == 0)
                   || (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && (b[3] == 42 || b[3] == 43))))
        return TSignatur::Tiff;
    return TSignatur::Unbekannt;
}

// The coder an extension stands for, when the bytes do not say.
QString MagickHinweis(const QString& endung)
{
    // Several extensions share one coder, e.g. RLE and DIB both give "BMP" and RAS gives "SUN".
    static const QHash<QString, QString> karte = {
        {"BMP", "BMP"}, {"RLE", "BMP"}, {"DIB", "BMP"}, {"CAL", "CALS"}, {"CALS", "CALS"}, {"G3", "G3"},
        {"G4", "G4"}, {"CUT", "CUT"}, {"DCX", "DCX"}, {"EPS", "EPS"}, {"GIF", "GIF"}, {"ICO", "ICO"},
        {"JPG", "JPEG"}, {"JPEG", "JPEG"}, {"JPE", "JPEG"}, {"MAC", "MAC"}, {"PBM", "PBM"}, {"PGM", "PGM"},
        {"PPM", "PPM"}, {"PNM", "PNM"}, {"PCD", "PCD"}, {"PCT", "PICT"}, {"PICT", "PICT"}, {"PCX", "PCX"},
        {"PNG", "PNG"}, {"PSD", "PSD"}, {"RAS", "SUN"}, {"SUN", "SUN"}, {"SGI", "SGI"}, {"TGA", "TGA"},
        {"TIF", "TIFF"}, {"TIFF", "TIFF"}, {"WMF", "WMF"}, {"WPG", "WPG"}, {"XBM", "XBM"}, {"XPM", "XPM"},
        {"XWD", "XWD"}, {"WEBP", "WEBP"},
    };
    // Lookup ignores case. An extension not in the table yields an empty string, which
    // GearDekodieren reads as "no hint".
    return karte.value(endung.toUpper());
}

// Bytes of a Brooktrout fax file's header in front of its G3 data.
constexpr int BrooktroutKopf = 128;

// Formats offered for reading that no coder here understands.
bool OhneLeser(const QString& endung)
{
    // Only chooses the wording of the error when no reader at all matched. These extensions get
    // "cannot be read" instead of "unknown format".
    static const QStringList liste = {"GX2", "ICA", "KFX", "LV"};
    return liste.contains(endung.toUpper());
}

// Names a rejected save id in the error text. 327683 is 5 * 65536 + 3, the Brooktrout id; any
// other id is shown as its number.
QString UnschreibbaresFormat(int speicherId)
{
    switch (speicherId) {
    case 327683: return QStringLiteral("BRK (Brooktrout)");
    default: return QStringLiteral("mit der Kennung %1").arg(speicherId);
    }
}

// Palette-only coders get a palette page: the exact colours when there are
// at most 256, else an octree palette.
bool MitPalette(const TGearSeite& seite, TGearSeite& ziel, QString& fehler)
{
    // A page that is already indexed is passed on unchanged, palette and depth included.
    if (seite.bild.format() == QImage::Format_Indexed8) {
        ziel = seite;
        return true;
    }
    // Works on a 24-bit copy so every pixel is three bytes in blue, green, red order. Both images
    // are checked for a null result, which signals that allocation failed.
    const QImage bgr = GearAlsBgr888(seite);
    QImage q(bgr.width(), bgr.height(), QImage::Format_Indexed8);
    if (bgr.isNull() || q.isNull()) {
        fehler = QStringLiteral("Nicht genug Speicher für das Bild.");
        return false;
    }
    // Maps each packed colour to its palette index. Table order follows the first appearance of
    // each colour, row by row.
    std::unordered_map<uint32_t, uint8_t> index;
    QList<QRgb> tabelle;
    bool passt = true;
    for (int y = 0; y < bgr.height() && passt; ++y) {
        const uint8_t* s = bgr.constScanLine(y);
        uint8_t* z = q.scanLine(y);
        // No packed 24-bit colour can equal this value, so the first pixel of every row always
        // goes through the map. Runs of one colour then reuse letzterIndex without a lookup.
        uint32_t letzte = 0xFFFFFFFFu;
        uint8_t letzterIndex = 0;
        for (int x = 0; x < bgr.width(); ++x, s += 3) {
            // Packs B | G << 8 | R << 16. The palette entry below swaps the bytes back into qRgb's
            // red, green, blue order.
            const uint32_t c = uint32_t(s[0]) | (uint32_t(s[1]) << 8) | (uint32_t(s[2]) << 16);
            if (c != letzte) {
                auto it = index.find(c);
                if (it == index.end()) {
                    // A 257th distinct colour ends the exact pass. The half-filled q is then
                    // discarded.
                    if (tabelle.size() == 256) {
                        passt = false;
                        break;
                    }
                    it = index.emplace(c, uint8_t(tabelle.size())).first;
                    tabelle.append(qRgb(s[2], s[1], s[0]));
                }
                letzte = c;
                letzterIndex = it->second;
            }
            z[x] = letzterIndex;
        }
    }
    if (passt) {
        q.setColorTable(tabelle);
        ziel.bild = q;
        // The depth comes from the colour count, so for example a two-colour picture is reported
        // with the depth GearTiefeFuerFarben gives for 2.
        ziel.bpp = GearTiefeFuerFarben(int(tabelle.size()));
        return true;
    }
    // Falls back to an octree reduction of the original page. Success is judged only by whether
    // the result is indexed.
    ziel = seite;
    GearOctree(ziel, 8, 256);
    if (ziel.bild.format() != QImage::Format_Indexed8) {
        fehler = QStringLiteral("Die Farben können nicht auf eine Palette gebracht werden.");
        return false;
    }
    return true;
}

// Reads one ControlMode/ControlValue pair. When the mode is absent the caller's default applies.
int Wert(const std::map<int, int>& werte, int modus, int vorgabe)
{
    const auto it = werte.find(modus);
    return it == werte.end() ? vorgabe : it->second;
}

} // namespace

bool GearDekodieren(const QByteArray& daten, const QString& endung, TGearDokument& dok, QString& fehler,
                    const TFortschritt& fortschritt, QRgb hintergrund)
{
    // The document is reset first, so a failed decode never leaves pages from an earlier call.
    dok = TGearDokument();
    if (daten.isEmpty()) {
        fehler = QStringLiteral("Die Datei ist leer.");
        return false;
    }
    // Readers set this to false when the data is their format in a variant they do not handle.
    // Only then does a failed BMP or JPEG read continue to the general coder.
    bool unterstuetzt = true;
    QString hinweis;
    switch (SignaturVon(daten)) {
    case TSignatur::Bmp: {
        TGearSeite s;
        if (BmpDekodieren(daten, s, dok.kompression, fehler, unterstuetzt, fortschritt, hintergrund)) {
            dok.seiten.push_back(std::move(s));
            dok.typ = QStringLiteral("BMP");
            return true;
        }
        // The hint tells the general coder which format the bytes claimed, regardless of the
        // extension.
        hinweis = QStringLiteral("BMP");
        break;
    }
    case TSignatur::Jpeg: {
        TGearSeite s;
        if (JpegDekodieren(daten, s, fehler, unterstuetzt, fortschritt)) {
            dok.seiten.push_back(std::move(s));
            dok.typ = QStringLiteral("JPEG");
            dok.kompression = QStringLiteral("JPEG");
            return true;
        }
        hinweis = QStringLiteral("JPEG");
        break;
    }
    case TSignatur::Png: {
        TGearSeite s;
        // PNG, GIF and TIFF failures are final; they never reach the general coder.
        if (!PngDekodieren(daten, s, fehler, fortschritt, hintergrund))
            return false;
        dok.seiten.push_back(std::move(s));
        dok.typ = QStringLiteral("PNG");
        dok.kompression = QStringLiteral("DEFLATE");
        return true;
    }
    case TSignatur::Gif:
        if (!GifDekodieren(daten, dok, fehler, fortschritt, hintergrund))
            return false;
        dok.typ = QStringLiteral("GIF");
        dok.kompression = QStringLiteral("LZW");
        return true;
    case TSignatur::Tiff:
        if (!TiffDekodieren(daten, dok, fehler, fortschritt, hintergrund))
            return false;
        dok.typ = QStringLiteral("TIFF");
        return true;
    case TSignatur::Unbekannt:
        // From here on the extension matters. Its hint, possibly empty, is what the general coder
        // gets unless a later branch replaces it.
        hinweis = MagickHinweis(endung);
        if (EpsSignatur(daten)) {
            TGearSeite s;
            if (!EpsDekodieren(daten, s, fehler, fortschritt))
                return false;
            dok.seiten.push_back(std::move(s));
            dok.typ = QStringLiteral("EPS");
            dok.kompression = QStringLiteral("UNCOMPRESSED");
            return true;
        }
        // IFF and MSP are taken on their signature alone. CLP needs the CLP extension or no
        // ImageMagick signature, and an IMG extension is read as GEM only when ImageMagick
        // recognises nothing.
        if (IffSignatur(daten) || MspSignatur(daten)
            || (ClpSignatur(daten) && (endung.toUpper() == QLatin1String("CLP") || MagickSignatur(daten).isEmpty()))
            || (endung.toUpper() == QLatin1String("IMG") && MagickSignatur(daten).isEmpty())) {
            TGearSeite s;
            bool ok;
            // The signatures are tested again in the same precedence as the condition. The final
            // else is reached only through the IMG extension test.
            if (IffSignatur(daten)) {
                ok = IffDekodieren(daten, s, dok.kompression, fehler, fortschritt, hintergrund);
                dok.typ = QStringLiteral("IFF");
            } else if (MspSignatur(daten)) {
                ok = MspDekodieren(daten, s, dok.kompression, fehler, fortschritt);
                dok.typ = QStringLiteral("MSP");
            } else if (ClpSignatur(daten)) {
                ok = ClpDekodieren(daten, s, dok.kompression, fehler, fortschritt, hintergrund);
                dok.typ = QStringLiteral("CLP");
            } else {
                ok = GemDekodieren(daten, s, fehler, fortschritt);
                dok.typ = QStringLiteral("IMG");
                dok.kompression = QStringLiteral("RLE");
            }
            if (!ok)
                return false;
            dok.seiten.push_back(std::move(s));
            return true;
        }
        // If the XPM reader declines a variant, the hint becomes XPM and the remaining checks
        // still run before the general coder gets it.
        if (daten.startsWith("/* XPM */")) {
            TGearSeite s;
            if (XpmDekodieren(daten, s, fehler, unterstuetzt, fortschritt)) {
                dok.seiten.push_back(std::move(s));
                dok.typ = QStringLiteral("XPM");
                dok.kompression = QStringLiteral("UNCOMPRESSED");
                return true;
            }
            if (unterstuetzt)
                return false;
            hinweis = QStringLiteral("XPM");
        }
        // daten[0] is always in range because empty data was rejected above. An ICA file whose
        // first byte is not 0x70 goes on down the chain.
        if (endung.toUpper() == QLatin1String("ICA") && uint8_t(daten[0]) == 0x70) {
            TGearSeite s;
            if (!IocaDekodieren(daten, s, dok.kompression, fehler, fortschritt))
                return false;
            dok.seiten.push_back(std::move(s));
            dok.typ = QStringLiteral("IOCA");
            return true;
        }
        // A declined DCX variant falls through to the checks below; any other failure is final.
        if (DcxSignatur(daten)) {
            if (DcxDekodieren(daten, dok, fehler, unterstuetzt, fortschritt, hintergrund)) {
                dok.typ = QStringLiteral("DCX");
                return true;
            }
            if (unterstuetzt)
                return false;
        }
        // A PCX signature alone is not enough. The extension must map to PCX or ImageMagick must
        // identify the bytes as PCX.
        if (PcxSignatur(daten) && (hinweis == QLatin1String("PCX") || MagickSignatur(daten) == QLatin1String("PCX"))) {
            TGearSeite s;
            if (PcxDekodieren(daten, s, dok.kompression, fehler, unterstuetzt, fortschritt)) {
                dok.seiten.push_back(std::move(s));
                dok.typ = QStringLiteral("PCX");
                return true;
            }
            if (unterstuetzt)
                return false;
        }
        // A file of 128 bytes or fewer has no fax data after the header and skips this branch. The
        // reader gets only the bytes after the header, as G3 (false).
        if (endung.toUpper() == QLatin1String("BRK") && daten.size() > BrooktroutKopf) {
            // The header's fields are not published; the G3 rows after it
            // tell their own width.
            TGearSeite s;
            if (!FaxRohDekodieren(daten.mid(BrooktroutKopf), false, s, dok.kompression, fehler, fortschritt))
                return false;
            dok.seiten.push_back(std::move(s));
            dok.typ = QStringLiteral("BRK");
            return true;
        }
        // Raw fax data is recognised only by the G3 or G4 extension. The flag selects G4.
        if (hinweis == QLatin1String("G3") || hinweis == QLatin1String("G4")) {
            TGearSeite s;
            if (!FaxRohDekodieren(daten, hinweis == QLatin1String("G4"), s, dok.kompression, fehler, fortschritt))
                return false;
            dok.seiten.push_back(std::move(s));
            dok.typ = QStringLiteral("FAX");
            return true;
        }
        if (hinweis == QLatin1String("TGA")) {
            // TGA has no signature; its own reader knows the origin corners.
            TGearSeite s;
            if (TgaDekodieren(daten, s, dok.kompression, fehler, unterstuetzt, fortschritt, hintergrund)) {
                dok.seiten.push_back(std::move(s));
                dok.typ = QStringLiteral("TGA");
                return true;
            }
            if (unterstuetzt)
                return false;
        }
        // Fails only when neither the extension nor ImageMagick identifies the bytes; otherwise
        // the general coder decides.
        if (hinweis.isEmpty() && MagickSignatur(daten).isEmpty()) {
            fehler = OhneLeser(endung) ? QStringLiteral("Das Format %1 kann nicht gelesen werden.").arg(endung.toUpper())
                                       : QStringLiteral("Das Dateiformat ist unbekannt.");
            return false;
        }
        // The hint may be empty here when only ImageMagick's own signature test matched.
        return MagickDekodieren(daten, hinweis, dok, fehler, fortschritt, hintergrund);
    }
    // Our own reader declined a variant; the general coder may know it.
    if (unterstuetzt)
        return false;
    // Reached only from the BMP and JPEG cases, after their reader declined a variant.
    return MagickDekodieren(daten, hinweis, dok, fehler, fortschritt, hintergrund);
}

// Extensions read only through ImageMagick, as the header describes.
QStringList GearMagickLeseformate()
{
    return {QStringLiteral("CAL"), QStringLiteral("CUT"), QStringLiteral("DCX"), QStringLiteral("MAC"),
            QStringLiteral("PBM"), QStringLiteral("PCD"), QStringLiteral("PCT"), QStringLiteral("PCX"),
            QStringLiteral("PGM"), QStringLiteral("PNM"), QStringLiteral("PPM"), QStringLiteral("PSD"),
            QStringLiteral("RAS"), QStringLiteral("SGI"), QStringLiteral("WMF"), QStringLiteral("WPG"),
            QStringLiteral("XBM"), QStringLiteral("XWD")};
}

// Extensions written only through ImageMagick. TGA is here even though a native TGA reader exists.
QStringList GearMagickSchreibformate()
{
    return {QStringLiteral("CAL"), QStringLiteral("DCX"), QStringLiteral("PBM"), QStringLiteral("PCT"),
            QStringLiteral("PCX"), QStringLiteral("PSD"), QStringLiteral("RAS"), QStringLiteral("SGI"),
            QStringLiteral("TGA"), QStringLiteral("XBM"), QStringLiteral("XWD")};
}

// Every id accepted here has its own case in GearKodieren's switch, so the two lists change
// together. Ids follow compression * 65536 + format, e.g. 458754 is 7 * 65536 + 2, a BMP variant.
bool GearKannSchreiben(int speicherId)
{
    switch (speicherId) {
    case 2: case 458754: case 4: case 5: case 18: case 196634: case 262170: case 8: case 14: case 21: case 28: case 65564:
    case 30: case 31: case 33: case 36: case 37: case 38: case 39: case 524328: case 40: case 393256:
    case 131112: case 196648: case 327720: case 262184: case 65576: case 43: case 45: case 47:
        return true;
    default:
        return false;
    }
}

bool GearKodieren(const TGearSeite& seite, int speicherId, const std::map<int, int>& controlWerte, QByteArray& aus,
                  QString& fehler, const TFortschritt& fortschritt)
{
    // The output is emptied first, so the rejections below leave nothing behind.
    aus.clear();
    if (seite.Leer()) {
        fehler = QStringLiteral("Es ist kein Bild vorhanden.");
        return false;
    }
    if (!GearKannSchreiben(speicherId)) {
        fehler = QStringLiteral("Das Format %1 kann nicht geschrieben werden.").arg(UnschreibbaresFormat(speicherId));
        return false;
    }
    const TFortschritt& fs = fortschritt;
    switch (speicherId) {
    case 2:
        return BmpKodieren(seite, false, aus, fehler, fs);
    // Same BMP format 2 with compression 7. The page goes through MitPalette and the writer is
    // called with true.
    case 458754: {
        TGearSeite p;
        return MitPalette(seite, p, fehler) && BmpKodieren(p, true, aus, fehler, fs);
    }
    // GifKodieren rejects anything not indexed, so the page always gets a palette first.
    case 14: {
        TGearSeite p;
        return MitPalette(seite, p, fehler) && GifKodieren(p, aus, fehler, fs);
    }
    // Each JPEG option falls back to its default when the caller passed no pair for that mode:
    // 1813 gives 0, 277 gives 75 and 533 gives 0.
    case 21:
        return JpegKodieren(seite, Wert(controlWerte, 1813, 0), Wert(controlWerte, 277, 75),
                            JpegAufloesungDpi(Wert(controlWerte, 533, 0)), aus, fehler, fs);
    case 33:
        return PngKodieren(seite, aus, fehler, fs);
    case 4: return MagickKodieren(seite, QStringLiteral("CALS"), false, aus, fehler, fs);
    case 5: return ClpKodieren(seite, aus, fehler, fs);
    case 18: return IffKodieren(seite, aus, fehler, fs);
    // Format 26 with compression 3 (196634) or 4 (262170). Only the flag passed to FaxRohKodieren
    // differs.
    case 196634: return FaxRohKodieren(seite, false, aus, fehler);
    case 262170: return FaxRohKodieren(seite, true, aus, fehler);
    // Black-and-white pages use the built-in PCX writer, and the result is wrapped as a
    // single-page DCX. Other pages go to ImageMagick.
    case 8:
        if (PcxSchwarzWeiss(seite)) {
            QByteArray pcx;
            if (!PcxKodieren(seite, pcx, fehler, fs))
                return false;
            aus = DcxAusPcx({pcx});
            return true;
        }
        return MagickKodieren(seite, QStringLiteral("DCX"), false, aus, fehler, fs);
    case 28: return MagickKodieren(seite, QStringLiteral("PBM"), true, aus, fehler, fs);
    // 65564 is 1 * 65536 + 28, the same PBM coder as id 28 but with the flag false.
    case 65564: return MagickKodieren(seite, QStringLiteral("PBM"), false, aus, fehler, fs);
    case 30: return MagickKodieren(seite, QStringLiteral("PICT"), false, aus, fehler, fs);
    case 31:
        // Same split as DCX: black-and-white pages use the built-in writer, others go to
        // ImageMagick.
        if (PcxSchwarzWeiss(seite))
            return PcxKodieren(seite, aus, fehler, fs);
        return MagickKodieren(seite, QStringLiteral("PCX"), false, aus, fehler, fs);
    case 36: return MagickKodieren(seite, QStringLiteral("PSD"), false, aus, fehler, fs);
    case 37: return MagickKodieren(seite, QStringLiteral("SUN"), false, aus, fehler, fs);
    case 38: return MagickKodieren(seite, QStringLiteral("SGI"), false, aus, fehler, fs);
    case 39: return MagickKodieren(seite, QStringLiteral("TGA"), false, aus, fehler, fs);
    case 43: return MagickKodieren(seite, QStringLiteral("XBM"), false, aus, fehler, fs);
    case 45: return XpmKodieren(seite, aus, fehler, fs);
    case 47: return MagickKodieren(seite, QStringLiteral("XWD"), false, aus, fehler, fs);
    // Format 40 is TIFF. The compression part picks the libtiff scheme, e.g. 524328 = 8 * 65536 +
    // 40 gives LZW, and 40 itself is uncompressed.
    case 524328: return TiffKodieren(seite, COMPRESSION_LZW, false, aus, fehler, fs);
    case 40: return TiffKodieren(seite, COMPRESSION_NONE, false, aus, fehler, fs);
    case 393256: return TiffKodieren(seite, COMPRESSION_JPEG, false, aus, fehler, fs);
    case 131112: return TiffKodieren(seite, COMPRESSION_CCITTRLE, false, aus, fehler, fs);
    case 196648: return TiffKodieren(seite, COMPRESSION_CCITTFAX3, false, aus, fehler, fs);
    // Same Fax3 scheme as 196648 but with the third argument true; 327720 is 5 * 65536 + 40.
    case 327720: return TiffKodieren(seite, COMPRESSION_CCITTFAX3, true, aus, fehler, fs);
    case 262184: return TiffKodieren(seite, COMPRESSION_CCITTFAX4, false, aus, fehler, fs);
    case 65576: return TiffKodieren(seite, COMPRESSION_PACKBITS, false, aus, fehler, fs);
    default:
        // Unreachable for the ids GearKannSchreiben accepts, since each of them has a case above.
        fehler = QStringLiteral("Das Format %1 kann nicht geschrieben werden.").arg(UnschreibbaresFormat(speicherId));
        return false;
    }
}
