/*
 * Reads and writes TIFF through libtiff, entirely in memory. TSpeicher and the callbacks below let
 * libtiff read from or write into a QByteArray, and Oeffnen attaches error and warning handlers
 * that record into that same TSpeicher. TTiffQuelle keeps a file open and runs SeiteLesen for each
 * page asked for. SeiteLesen checks the size, then decodes either with its own scanline path
 * (through TZeilenQuelle) or with libtiff's RGBA reader, and turns the result upright.
 * TiffKodieren writes one page as strips, TiffFaxStreifen takes the single raw fax strip out of
 * such a file, and TiffFaxZeilen wraps raw fax data in a TIFF built by FaxHuelle to decode it row
 * by row.
 */
#include "GearTiff.h"
#include "GearHilfen.h"
#include "GearTiffFarben.h"
#include <tiffio.h>
#include <QTransform>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// The handle libtiff passes back to every callback. Exactly one of lesen and schreiben is meant to
// be set, and pos is the one cursor that reading, writing and seeking share. The TSpeicher must
// outlive the TIFF handle, because the callbacks and handlers keep its address.
struct TSpeicher {
    const QByteArray* lesen = nullptr;
    QByteArray* schreiben = nullptr;
    qint64 pos = 0;
    // libtiff's first error. Only whether there was one counts: its text is
    // English, and the user reads ours.
    QString fehler;
    // Collects the codec's warnings while raw fax rows are decoded.
    QStringList* warnungen = nullptr;
};

// With lesen null this reads schreiben, so a TSpeicher with neither set must never reach libtiff.
qint64 Groesse(const TSpeicher* s) { return s->lesen ? s->lesen->size() : s->schreiben->size(); }

// Serves reads from the write buffer as well, so libtiff can read back what it has already written
// while it builds a file.
tmsize_t Lesen(thandle_t h, void* ziel, tmsize_t n)
{
    auto* s = static_cast<TSpeicher*>(h);
    const char* quelle = s->lesen ? s->lesen->constData() : s->schreiben->constData();
    // The clamp keeps the count in 0..n. For example, size 100, pos 90 and n 32 give 10 bytes, and
    // a cursor past the end gives 0 instead of a negative count.
    const qint64 k = std::clamp<qint64>(Groesse(s) - s->pos, 0, n);
    if (k > 0)
        std::memcpy(ziel, quelle + s->pos, size_t(k));
    s->pos += k;
    return tmsize_t(k);
}

tmsize_t Schreiben(thandle_t h, void* daten, tmsize_t n)
{
    auto* s = static_cast<TSpeicher*>(h);
    // A read-only handle, or a negative count, reports 0 bytes written, which libtiff takes as a
    // failed write.
    if (!s->schreiben || n < 0)
        return 0;
    // Writing past the current end grows the buffer to exactly pos + n, so a seek beyond the end
    // followed by a write also works.
    if (s->pos + n > s->schreiben->size())
        s->schreiben->resize(s->pos + n);
    std::memcpy(s->schreiben->data() + s->pos, daten, size_t(n));
    s->pos += n;
    return n;
}

toff_t Suchen(thandle_t h, toff_t off, int woher)
{
    auto* s = static_cast<TSpeicher*>(h);
    // SEEK_SET is the fall-through: off is taken as the absolute position.
    qint64 neu = qint64(off);
    if (woher == SEEK_CUR)
        neu = s->pos + qint64(off);
    else if (woher == SEEK_END)
        neu = Groesse(s) + qint64(off);
    // A position before the start is refused with -1 and the cursor stays where it was. A position
    // past the end is accepted, after which Lesen returns 0 bytes.
    if (neu < 0)
        return toff_t(-1);
    s->pos = neu;
    return toff_t(neu);
}

// Nothing to close: the buffers belong to whoever filled TSpeicher.
int Schliessen(thandle_t) { return 0; }
toff_t GroesseProc(thandle_t h) { return toff_t(Groesse(static_cast<TSpeicher*>(h))); }

// Offers the read buffer itself as libtiff's memory map. When writing it refuses with 0, so
// libtiff goes through Lesen instead. Opening with "rm" keeps libtiff from asking for a map at
// all.
int Abbilden(thandle_t h, void** basis, toff_t* groesse)
{
    auto* s = static_cast<TSpeicher*>(h);
    if (!s->lesen)
        return 0;
    *basis = const_cast<char*>(s->lesen->constData());
    *groesse = toff_t(s->lesen->size());
    return 1;
}

// Nothing to unmap, since the "map" is the QByteArray's own storage.
void Freigeben(thandle_t, void*, toff_t) {}

int Fehler(TIFF*, void* nutzer, const char* modul, const char* format, va_list ap)
{
    auto* s = static_cast<TSpeicher*>(nutzer);
    // Only the first message is kept. Callers test only whether fehler is empty; they clear it
    // before each page and check it after writing.
    if (s->fehler.isEmpty()) {
        char text[512];
        // vsnprintf truncates anything longer than 511 characters and always terminates the text.
        std::vsnprintf(text, sizeof text, format, ap);
        s->fehler = QString::fromUtf8(text);
    }
    // Returning 1 marks the message as handled, so libtiff does not also pass it to its
    // process-wide handler.
    return 1;
}

int Warnung(TIFF*, void* nutzer, const char*, const char* format, va_list ap)
{
    auto* s = static_cast<TSpeicher*>(nutzer);
    // Warnings are dropped unless a list is attached. Only TiffFaxZeilen attaches one, and it
    // parses these texts.
    if (s && s->warnungen) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, ap);
        s->warnungen->append(QString::fromUtf8(text));
    }
    return 1;
}

TIFF* Oeffnen(TSpeicher& s, const char* modus)
{
    TIFFOpenOptions* o = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(o, Fehler, &s);
    TIFFOpenOptionsSetWarningHandlerExtR(o, Warnung, &s);
    // Caps any single allocation libtiff makes for this handle at 2 GiB (1 << 31 bytes).
    TIFFOpenOptionsSetMaxSingleMemAlloc(o, tmsize_t(1) << 31);
    // The name is only a label for libtiff's messages. On failure this returns nullptr, and the
    // handlers may already have recorded why in s.fehler.
    TIFF* tif = TIFFClientOpenExt("Speicher", modus, &s, Lesen, Schreiben, Suchen, Schliessen, GroesseProc,
                                  Abbilden, Freigeben, o);
    // libtiff takes what it needs from the options during the open call, so they can be freed
    // right away.
    TIFFOpenOptionsFree(o);
    return tif;
}

QString KompressionsText(uint16_t c)
{
    // Turns a compression code into the name shown to the user. Both CCITT run-length variants,
    // old and new JPEG, and both Deflate codes share a name, and any other code gives UNKNOWN.
    switch (c) {
    case COMPRESSION_NONE: return QStringLiteral("UNCOMPRESSED");
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW: return QStringLiteral("CCITT HUFFMAN");
    case COMPRESSION_CCITTFAX3: return QStringLiteral("CCITT G3");
    case COMPRESSION_CCITTFAX4: return QStringLiteral("CCITT G4");
    case COMPRESSION_LZW: return QStringLiteral("LZW");
    case COMPRESSION_OJPEG:
    case COMPRESSION_JPEG: return QStringLiteral("JPEG");
    case COMPRESSION_PACKBITS: return QStringLiteral("PACKBITS");
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return QStringLiteral("DEFLATE");
    case COMPRESSION_LZMA: return QStringLiteral("LZMA");
    case COMPRESSION_ZSTD: return QStringLiteral("ZSTD");
    case COMPRESSION_WEBP: return QStringLiteral("WEBP");
    default: return QStringLiteral("UNKNOWN");
    }
}

// The decoded rows of one plane, from strips or from tiles. Tiles are read a
// row of tiles at a time into a band as wide as the picture; tile widths are
// multiples of 16, so the tiles' rows join without a gap in the bit stream.
class TZeilenQuelle {
public:
    // breite is the picture's width, used to count the tiles needed across it.
    TZeilenQuelle(TIFF* tif, uint32_t breite) : m_tif(tif), m_kacheln(TIFFIsTiled(tif)), m_breite(breite) {}

    // Must be called, and succeed, before Zeile. For strips the band holds one scanline. For tiles
    // it holds a full row of tiles: width 1000 with 256-wide tiles gives m_quer = 4, so each band
    // row is 4 tile rows long and the band is that times the tile height. Both buffers get 8 spare
    // bytes past the data.
    bool Vorbereiten(QString& fehler)
    {
        if (!m_kacheln) {
            const tmsize_t n = TIFFScanlineSize(m_tif);
            m_zeilenBytes = n;
            return n > 0 ? GearPuffer(m_band, qint64(n) + 8, fehler) : Kaputt(fehler);
        }
        TIFFGetField(m_tif, TIFFTAG_TILEWIDTH, &m_kachelBreite);
        TIFFGetField(m_tif, TIFFTAG_TILELENGTH, &m_kachelHoehe);
        m_kachelZeile = TIFFTileRowSize(m_tif);
        const tmsize_t kachel = TIFFTileSize(m_tif);
        // Zero sizes, widths that are not multiples of 16, and tiles taller than 65536 rows are
        // all reported as a damaged file. The height cap bounds the size of the band.
        if (m_kachelBreite == 0 || m_kachelHoehe == 0 || m_kachelBreite % 16 || m_kachelZeile <= 0 || kachel <= 0
            || m_kachelHoehe > 65536)
            return Kaputt(fehler);
        m_quer = (m_breite + m_kachelBreite - 1) / m_kachelBreite;
        m_zeilenBytes = qint64(m_quer) * m_kachelZeile;
        return GearPuffer(m_kachel, kachel, fehler)
            && GearPuffer(m_band, m_zeilenBytes * m_kachelHoehe + 8, fehler);
    }

    // Row y of the plane; nullptr when its data cannot be decoded.
    const uint8_t* Zeile(uint32_t y, uint16_t ebene)
    {
        if (!m_kacheln)
            return TIFFReadScanline(m_tif, m_band.data(), y, ebene) < 0 ? nullptr : m_band.data();
        // For tiles, one row of tiles per plane is cached. With 256-row tiles, y = 300 falls in
        // tile row 1, and the pointer returned is band row 44.
        const int64_t reihe = y / m_kachelHoehe;
        if (reihe != m_reihe || ebene != m_ebene) {
            // The cache is marked empty before loading, so a tile that fails part-way leaves no
            // half-filled band to be served; the next call retries the whole row of tiles.
            m_reihe = -1;
            for (uint32_t k = 0; k < m_quer; ++k) {
                if (TIFFReadTile(m_tif, m_kachel.data(), k * m_kachelBreite, uint32_t(reihe) * m_kachelHoehe, 0, ebene)
                    < 0)
                    return nullptr;
                // Row r of tile k goes to offset k * m_kachelZeile within band row r, so the tiles
                // of a row lie side by side. The last tile can reach past the picture's width, and
                // the band is sized for whole tiles.
                for (uint32_t r = 0; r < m_kachelHoehe; ++r)
                    std::memcpy(m_band.data() + r * m_zeilenBytes + k * m_kachelZeile,
                                m_kachel.data() + r * m_kachelZeile, size_t(m_kachelZeile));
            }
            m_reihe = reihe;
            m_ebene = ebene;
        }
        return m_band.data() + (y % m_kachelHoehe) * m_zeilenBytes;
    }

private:
    // Sets the damaged-file message and returns false, so callers can return its result directly.
    static bool Kaputt(QString& fehler)
    {
        fehler = QStringLiteral("Die TIFF-Datei ist beschädigt.");
        return false;
    }
    TIFF* m_tif;
    bool m_kacheln;
    uint32_t m_breite;
    uint32_t m_kachelBreite = 0, m_kachelHoehe = 0, m_quer = 0;
    qint64 m_kachelZeile = 0, m_zeilenBytes = 0;
    // -1 means no row of tiles is loaded.
    int64_t m_reihe = -1;
    uint16_t m_ebene = 0;
    std::vector<uint8_t> m_kachel, m_band;
};

// Whether the page's strips or tiles can hold its declared size: every
// coding has a largest ratio between the pixels it gives and the bytes it
// needs, and a few kilobytes cannot fill gigabytes.
bool DatenReichen(TIFF* tif, qint64 dateiGroesse, uint32_t h, QString& fehler)
{
    uint16_t kompression = COMPRESSION_NONE, planar = PLANARCONFIG_CONTIG, spp = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &kompression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    const bool kacheln = TIFFIsTiled(tif);
    const qint64 anzahl = kacheln ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    uint64_t* groessen = nullptr;
    uint64_t* lagen = nullptr;
    // If the offsets or byte counts are missing, nothing counts as present, and every codec with a
    // bound then fails the check.
    const bool da = TIFFGetField(tif, kacheln ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &groessen)
        && TIFFGetField(tif, kacheln ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS, &lagen) && groessen && lagen;
    qint64 vorhanden = 0;
    // Strips or tiles that start at or past the end of the file add nothing, and the rest count
    // only as far as the file reaches. In a 10000-byte file, a strip at 9000 declaring 5000 bytes
    // counts as 1000.
    for (qint64 i = 0; da && i < anzahl; ++i)
        if (lagen[i] < uint64_t(dateiGroesse))
            vorhanden += qint64(std::min<uint64_t>(groessen[i], uint64_t(dateiGroesse) - lagen[i]));
    // With separate planes each row is stored once per sample. The tile count already includes
    // every plane, so only the strip case multiplies by ebenen.
    const qint64 ebenen = planar == PLANARCONFIG_SEPARATE ? std::max<int>(1, spp) : 1;
    const qint64 noetig = kacheln ? qint64(TIFFTileSize64(tif)) * anzahl : qint64(TIFFScanlineSize64(tif)) * h * ebenen;
    qint64 verhaeltnis = 0;
    // The largest output per byte of input each codec is allowed. For example, 4 KB of LZW may
    // stand for at most 8 MB of decoded pixels.
    switch (kompression) {
    case COMPRESSION_NONE: verhaeltnis = 1; break;
    case COMPRESSION_PACKBITS: verhaeltnis = 128; break;
    case COMPRESSION_LZW: verhaeltnis = 2048; break;
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE: verhaeltnis = 1100; break;
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG: verhaeltnis = 1024; break;
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
        // At least one bit per row, however long the row.
        if (vorhanden * 8 >= qint64(h) * ebenen)
            return true;
        break;
    default:
        return true;   // no known bound; the memory budget still holds
    }
    if (verhaeltnis > 0 && vorhanden * verhaeltnis >= noetig)
        return true;
    fehler = QStringLiteral("Die TIFF-Datei enthält zu wenig Bilddaten für ihre Größe.");
    return false;
}

// Where a pixel of a w x h picture as stored lands in the turned picture.
QPoint OrientierterPunkt(QPoint p, int w, int h, uint16_t orientierung)
{
    const int x = p.x(), y = p.y();
    switch (orientierung) {
    case ORIENTATION_TOPRIGHT: return {w - 1 - x, y};
    case ORIENTATION_BOTRIGHT: return {w - 1 - x, h - 1 - y};
    case ORIENTATION_BOTLEFT: return {x, h - 1 - y};
    case ORIENTATION_LEFTTOP: return {y, x};
    case ORIENTATION_RIGHTTOP: return {h - 1 - y, x};
    case ORIENTATION_RIGHTBOT: return {h - 1 - y, w - 1 - x};
    case ORIENTATION_LEFTBOT: return {y, w - 1 - x};
    default: return p;
    }
}

// Turns the rows as stored into the picture the orientation tag describes;
// the page's gap turns with them.
bool Orientieren(QImage& bild, uint16_t orientierung, QRect& luecke, QString& fehler)
{
    // TOPLEFT and values outside 1..8 leave both the picture and the gap as they are.
    if (orientierung <= ORIENTATION_TOPLEFT || orientierung > ORIENTATION_LEFTBOT)
        return true;
    if (!luecke.isEmpty()) {
        // The gap is rebuilt from its two mapped corners with min and max, because turning can
        // swap which corner is top-left. bottomRight is inclusive, so the rebuilt rectangle keeps
        // the same pixels.
        const QPoint a = OrientierterPunkt(luecke.topLeft(), bild.width(), bild.height(), orientierung);
        const QPoint b = OrientierterPunkt(luecke.bottomRight(), bild.width(), bild.height(), orientierung);
        luecke = QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                       QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    }
    // Reserves room for the copy that mirrored and transformed produce, before either is called.
    if (!GearSpeicherNehmen(bild.sizeInBytes(), fehler))
        return false;
    QImage neu;
    switch (orientierung) {
    case ORIENTATION_TOPRIGHT: neu = bild.mirrored(true, false); break;
    case ORIENTATION_BOTRIGHT: neu = bild.mirrored(true, true); break;
    case ORIENTATION_BOTLEFT: neu = bild.mirrored(false, true); break;
    // Rotating 90 degrees clockwise maps (x, y) to (h-1-y, x). Mirroring that across the new width
    // then gives (y, x), a transpose, which matches OrientierterPunkt.
    case ORIENTATION_LEFTTOP: neu = bild.transformed(QTransform().rotate(90)).mirrored(true, false); break;
    case ORIENTATION_RIGHTTOP: neu = bild.transformed(QTransform().rotate(90)); break;
    case ORIENTATION_RIGHTBOT: neu = bild.transformed(QTransform().rotate(90)).mirrored(false, true); break;
    case ORIENTATION_LEFTBOT: neu = bild.transformed(QTransform().rotate(270)); break;
    }
    // A null result, or one whose format has changed, is reported as lack of memory, and the
    // picture is left as it was.
    if (neu.isNull() || neu.format() != bild.format()) {
        fehler = QStringLiteral("Nicht genug Speicher für das Bild.");
        return false;
    }
    bild = std::move(neu);
    return true;
}

// Whether the sample after a pixel's colour samples is alpha, and of which
// kind. As ImageMagick reads TIFF, every extra sample there is alpha, also
// one the file leaves unspecified or declares nowhere (libtiff then defaults
// it to unspecified); only associated alpha is premultiplied. An unspecified
// one that is 0 everywhere is no alpha, as in BMP.
enum class TAlpha { Keine, Gerade, Vormultipliziert, Unbestimmt };

// Only the first extra sample decides. A missing EXTRASAMPLES tag, a count of zero, or any kind
// other than associated or unassociated alpha all give Unbestimmt.
TAlpha AlphaArt(TIFF* tif, uint16_t spp, int kanaele)
{
    if (spp <= kanaele)
        return TAlpha::Keine;
    uint16_t anzahl = 0;
    uint16_t* arten = nullptr;
    if (!TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &anzahl, &arten) || anzahl == 0 || !arten)
        return TAlpha::Unbestimmt;
    return arten[0] == EXTRASAMPLE_ASSOCALPHA ? TAlpha::Vormultipliziert
        : arten[0] == EXTRASAMPLE_UNASSALPHA  ? TAlpha::Gerade
                                              : TAlpha::Unbestimmt;
}

// libtiff's RGBA reader turns only within the four unturned corners; asked
// for the file's own orientation it keeps the stored order, and Orientieren
// turns that as it turns the scanline path.
bool RgbaLesen(TIFF* tif, int w, int h, uint16_t orientierung, TGearSeite& seite, QString& fehler, TSpeicher& s)
{
    char text[1024] = {};
    // libtiff writes its reason into text, but the user only sees the fixed message.
    if (!TIFFRGBAImageOK(tif, text)) {
        fehler = QStringLiteral("Diese TIFF-Variante wird nicht unterstützt.");
        return false;
    }
    QImage bild = GearNeuesBild(w, h, QImage::Format_BGR888, fehler);
    if (bild.isNull())
        return false;
    std::vector<uint32_t> raster;
    if (!GearPuffer(raster, qint64(w) * h, fehler))
        return false;
    // Orientations outside 1..8 are read as TOPLEFT. The last argument, 1, makes the reader stop
    // at the first error instead of going on past it.
    const int ziel = orientierung >= ORIENTATION_TOPLEFT && orientierung <= ORIENTATION_LEFTBOT ? orientierung
                                                                                             : ORIENTATION_TOPLEFT;
    if (!TIFFReadRGBAImageOriented(tif, uint32_t(w), uint32_t(h), raster.data(), ziel, 1)) {
        // The reader goes through the strips or rows of tiles from the top
        // and stops at the damaged one. Without alpha every pixel it wrote is
        // opaque, so the first row with an untouched (all-zero) pixel is where
        // it stopped; with alpha a transparent black pixel may end it sooner.
        int erreicht = 0;
        // Counts whole rows from the top until the first row that holds a zero pixel. That row and
        // everything below it become the gap, in stored coordinates.
        while (erreicht < h) {
            const uint32_t* q = raster.data() + size_t(erreicht) * size_t(w);
            if (std::find(q, q + w, 0u) != q + w)
                break;
            ++erreicht;
        }
        // A failure before even the first row was complete fails the whole page.
        if (erreicht == 0) {
            fehler = QStringLiteral("Die TIFF-Datei ist beschädigt.");
            return false;
        }
        seite.beschaedigt = true;
        seite.luecke = QRect(0, erreicht, w, h - erreicht);
    }
    // libtiff packs each raster pixel as one 32-bit ABGR value. The bytes are laid out as B, G, R
    // in BGR888, and the raster's alpha is dropped.
    for (int y = 0; y < h; ++y) {
        const uint32_t* q = raster.data() + size_t(y) * size_t(w);
        uint8_t* z = bild.scanLine(y);
        for (int x = 0; x < w; ++x, z += 3) {
            z[0] = uint8_t(TIFFGetB(q[x]));
            z[1] = uint8_t(TIFFGetG(q[x]));
            z[2] = uint8_t(TIFFGetR(q[x]));
        }
    }
    // Turns the picture and its gap together. Only then is the page stored, with 24 bits.
    if (!Orientieren(bild, orientierung, seite.luecke, fehler))
        return false;
    seite.bild = std::move(bild);
    seite.bpp = 24;
    return true;
}

bool SeiteLesen(TIFF* tif, TGearSeite& seite, uint16_t& kompression, QString& fehler, TSpeicher& s,
                const TFortschritt& fs, int von, int bis, QRgb hintergrund)
{
    uint32_t w = 0, h = 0;
    // Both dimensions must be present and non-zero.
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h) || !w || !h) {
        fehler = QStringLiteral("Die TIFF-Datei ist beschädigt (keine Bildgröße).");
        return false;
    }
    // The size limits are checked, and then DatenReichen, before any buffer is sized from w and h.
    if (qint64(w) * h > GearMaxPixel || w > 1000000 || h > 1000000) {
        fehler = QStringLiteral("Das Bild ist zu groß (%1 x %2 Pixel).").arg(w).arg(h);
        return false;
    }
    if (!DatenReichen(tif, Groesse(&s), h, fehler))
        return false;
    uint16_t bits = 1, spp = 1, planar = PLANARCONFIG_CONTIG, photo = 0, orientierung = ORIENTATION_TOPLEFT;
    kompression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientierung);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &kompression);
    // A page without a photometric tag is taken as RGB when it has at least three samples, and as
    // min-is-white grey otherwise.
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photo))
        photo = spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE;
    uint16_t format = SAMPLEFORMAT_UINT, tinten = INKSET_CMYK;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &tinten);
    const bool gleitkomma = format == SAMPLEFORMAT_IEEEFP && (bits == 16 || bits == 32);
    const bool grau = photo == PHOTOMETRIC_MINISWHITE || photo == PHOTOMETRIC_MINISBLACK;
    // libtiff turns JPEG-coded YCbCr into RGB (see JPEGCOLORMODE below), so this case then goes
    // down the RGB path.
    const bool ycbcrJpeg = photo == PHOTOMETRIC_YCBCR && kompression == COMPRESSION_JPEG && bits == 8 && spp == 3;
    const bool rgb = (photo == PHOTOMETRIC_RGB && spp >= 3) || ycbcrJpeg;
    const bool cmyk = photo == PHOTOMETRIC_SEPARATED && tinten == INKSET_CMYK && spp >= 4;
    // Lab in floating point is not read as integer codes.
    const bool lab = (photo == PHOTOMETRIC_CIELAB || photo == PHOTOMETRIC_ICCLAB) && spp >= 3 && (bits == 8 || bits == 16)
        && format != SAMPLEFORMAT_IEEEFP;
    // Colour channels in the order stored; CMYK's black is kept apart and
    // laid over the other three at the end; Lab is converted at the end.
    const int kanaele = cmyk ? 4 : (rgb || lab) ? 3 : 1;
    const TAlpha alphaArt = AlphaArt(tif, spp, kanaele);
    const bool mitAlpha = alphaArt != TAlpha::Keine;
    // A palette page may carry extra samples only when they are alpha, and at most 8 bits index
    // the map.
    const bool pal = photo == PHOTOMETRIC_PALETTE && (spp == 1 || mitAlpha) && bits <= 8;
    const bool getrennt = planar == PLANARCONFIG_SEPARATE && spp > 1;
    // Signed samples run from black to white. A palette index and Lab's L*
    // have no sign (Lab's a* and b* always have one), and JPEG gives unsigned.
    const bool vorzeichen = format == SAMPLEFORMAT_INT && !pal && !lab && !ycbcrJpeg;
    const TTiffProbenArt art = gleitkomma ? TTiffProbenArt::Gleitkomma
        : vorzeichen                       ? TTiffProbenArt::Vorzeichen
                                           : TTiffProbenArt::Vorzeichenlos;
    // Floating point of another width (24 bits) is not read as integers.
    const bool eigen = (grau || pal || rgb || cmyk || lab) && bits >= 1 && bits <= 32 && !(getrennt && ycbcrJpeg)
        && (format != SAMPLEFORMAT_IEEEFP || gleitkomma);
    // Tiles that libtiff's RGBA reader shows as they are stay with it. Its
    // alpha is not ours (it premultiplies straight RGB but not grey, and
    // drops the alpha of CMYK and palettes), so tiles with alpha do not.
    const bool rgbaRichtig = (bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16)
        && art == TTiffProbenArt::Vorzeichenlos && !lab && !(rgb && bits < 8) && !(cmyk && bits != 8) && !mitAlpha;
    // Pages the own path cannot read, and tiled pages that the RGBA reader shows correctly, go to
    // RgbaLesen. Everything else continues below.
    if (!eigen || (TIFFIsTiled(tif) && rgbaRichtig))
        return RgbaLesen(tif, int(w), int(h), orientierung, seite, fehler, s);
    // Must be set before the first scanline is read, so that the rows come out as RGB.
    if (ycbcrJpeg)
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);

    // Colour pages become BGR888. Grey and palette pages become Indexed8 holding raw levels or
    // indices, with the colour table set later.
    QImage bild = GearNeuesBild(w, h, kanaele > 1 ? QImage::Format_BGR888 : QImage::Format_Indexed8, fehler);
    if (bild.isNull())
        return false;
    TZeilenQuelle quelle(tif, w);
    std::vector<uint8_t> schwarz, alpha;
    std::vector<uint16_t> labWerte;
    // Extra buffers sized to the whole page: the CMYK black plane, three 16-bit Lab values per
    // pixel, and one alpha byte per pixel.
    if (!quelle.Vorbereiten(fehler) || (cmyk && !GearPuffer(schwarz, qint64(w) * h, fehler))
        || (lab && !GearPuffer(labWerte, qint64(w) * h * 3, fehler))
        || (mitAlpha && !GearPuffer(alpha, qint64(w) * h, fehler)))
        return false;
    // Rows never read stay opaque: the gap is filled on its own.
    std::fill(alpha.begin(), alpha.end(), uint8_t(255));
    // Colour levels below 8 bits spread over 0..255; grey and palette keep
    // their values, which are indices. Alpha levels always spread.
    const int hoechster = bits < 8 ? (1 << bits) - 1 : 255;
    uint8_t pegel[256], alphaPegel[256];
    for (int i = 0; i < 256; ++i) {
        alphaPegel[i] = uint8_t(std::min(i, hoechster) * 255 / hoechster);
        pegel[i] = kanaele > 1 ? alphaPegel[i] : uint8_t(i);
    }
    // A separate-plane row holds one sample per pixel; a contiguous row holds all spp.
    const int proben = getrennt ? 1 : spp;
    // Separate samples: a pass per colour plane, then one for the alpha plane.
    const int durchgaenge = getrennt ? kanaele + (mitAlpha ? 1 : 0) : 1;
    // Progress runs over every pass, h rows each.
    TFortschrittsBand band(fs, von, bis, int(h) * durchgaenge);
    // Rows from here on were never read: a strip or tile that fails part-way
    // ends the picture there.
    uint32_t erreicht = h;
    // A pass that stopped early ends all passes, so erreicht bounds every later step.
    for (int d = 0; d < durchgaenge && erreicht == h; ++d) {
        for (uint32_t y = 0; y < h; ++y) {
            const uint8_t* q = quelle.Zeile(y, uint16_t(d));
            if (!q) {
                // A failure at row 0 fails the page in every pass, including the alpha pass.
                if (y == 0) {
                    fehler = QStringLiteral("Die TIFF-Datei ist beschädigt oder unvollständig.");
                    return false;
                }
                erreicht = y;
                break;
            }
            uint8_t* z = bild.scanLine(int(y));
            uint8_t* a = mitAlpha ? alpha.data() + qint64(y) * w : nullptr;
            if (d == kanaele) {
                for (uint32_t x = 0; x < w; ++x)
                    a[x] = alphaPegel[TiffProbe(q, x, bits, art)];
            } else if (kanaele == 1 && bits == 8 && proben == 1 && art == TTiffProbenArt::Vorzeichenlos) {
                std::memcpy(z, q, w);
            } else if (kanaele == 1) {
                for (uint32_t x = 0; x < w; ++x)
                    z[x] = uint8_t(TiffProbe(q, qint64(x) * proben, bits, art));
            } else {
                // Channel c goes to byte 2 - c of BGR, black to its plane,
                // Lab at full depth to its own buffer.
                const int erster = getrennt ? d : 0, letzter = getrennt ? d : kanaele - 1;
                for (int c = erster; c <= letzter; ++c) {
                    const qint64 erste = getrennt ? 0 : c;
                    if (lab) {
                        uint16_t* k = labWerte.data() + qint64(y) * w * 3 + c;
                        for (uint32_t x = 0; x < w; ++x, k += 3) {
                            const qint64 i = erste + qint64(x) * proben;
                            uint16_t v;
                            if (bits == 16)
                                std::memcpy(&v, q + 2 * i, 2);
                            else
                                v = uint16_t(c == 0 ? q[i] * 257 : q[i] << 8);
                            *k = v;
                        }
                        continue;
                    }
                    // For CMYK, C, M and Y go into bytes 2, 1 and 0 for now and are converted
                    // below; black goes into its own plane with a step of 1.
                    uint8_t* k = c == 3 ? schwarz.data() + qint64(y) * w : z + (2 - c);
                    const int schritt = c == 3 ? 1 : 3;
                    for (uint32_t x = 0; x < w; ++x, k += schritt)
                        *k = pegel[TiffProbe(q, erste + qint64(x) * proben, bits, art)];
                }
            }
            // In contiguous rows, alpha is the sample that follows the colour channels in each
            // pixel.
            if (a && !getrennt)
                for (uint32_t x = 0; x < w; ++x)
                    a[x] = alphaPegel[TiffProbe(q, kanaele + qint64(x) * proben, bits, art)];
            // Progress is reported every 64 rows.
            if ((y & 63) == 0)
                band.Zeile(int(d * h + y));
        }
    }
    // Grey is un-premultiplied against hoechster because its levels are not spread; colour has
    // already been spread to 0..255. Only the rows read are touched.
    if (alphaArt == TAlpha::Vormultipliziert && !pal && !lab) {
        // Made straight before any conversion, as ImageMagick does: CMYK's
        // inks are premultiplied, not the colours they give. (A palette
        // index and Lab's signed axes cannot be, and are taken as straight.)
        for (uint32_t y = 0; y < erreicht; ++y) {
            uint8_t* z = bild.scanLine(int(y));
            const uint8_t* a = alpha.data() + qint64(y) * w;
            for (uint32_t x = 0; x < w; ++x) {
                if (kanaele == 1) {
                    z[x] = TiffEntmultipliziert(z[x], a[x], hoechster);
                    continue;
                }
                for (int c = 0; c < 3; ++c)
                    z[3 * x + c] = TiffEntmultipliziert(z[3 * x + c], a[x], 255);
                if (cmyk)
                    schwarz[qint64(y) * w + x] = TiffEntmultipliziert(schwarz[qint64(y) * w + x], a[x], 255);
            }
        }
    }
    if (cmyk) {
        // As libtiff's reader gives 8-bit CMYK: each ink takes its share of
        // what the black leaves.
        for (uint32_t y = 0; y < erreicht; ++y) {
            uint8_t* z = bild.scanLine(int(y));
            const uint8_t* k = schwarz.data() + qint64(y) * w;
            for (uint32_t x = 0; x < w; ++x, z += 3) {
                // For example, K = 128 and C = 0 give 127 for red, and C = 255 gives 0 whatever
                // the black.
                const int rest = 255 - k[x];
                for (int c = 0; c < 3; ++c)
                    z[c] = uint8_t(rest * (255 - z[c]) / 255);
            }
        }
    } else if (lab) {
        // Converts only the rows read; the last argument selects the ICC form of Lab.
        TiffLabNachSrgb(labWerte, bild, int(erreicht), photo == PHOTOMETRIC_ICCLAB);
    }
    if (kanaele > 1) {
        seite.bpp = 24;
    } else if (pal) {
        uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
        // The map has 2^bits entries per channel.
        const int n = 1 << bits;
        QList<QRgb> t;
        if (TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) && r && g && b) {
            // Some writers store 8-bit values in the 16-bit map.
            bool achtBit = true;
            // If every entry is below 256, the map is taken as holding 8-bit values and used as
            // is. Otherwise each entry is shifted down, so 65535 becomes 255.
            for (int i = 0; i < n && achtBit; ++i)
                achtBit = r[i] < 256 && g[i] < 256 && b[i] < 256;
            const int schieben = achtBit ? 0 : 8;
            for (int i = 0; i < n; ++i)
                t.append(qRgb(r[i] >> schieben, g[i] >> schieben, b[i] >> schieben));
        } else {
            // A palette page without a map is shown as a grey ramp of 2^bits levels.
            t = GearGrauPalette(n);
        }
        bild.setColorTable(t);
        seite.bpp = GearTiefeFuerBits(bits);
    } else {
        // From 8 bits up, samples come down to 8-bit levels, so 256 entries are used. Min-is-white
        // reverses the ramp so that 0 is white.
        const int stufen = bits >= 8 ? 256 : 1 << bits;
        QList<QRgb> t = GearGrauPalette(stufen);
        if (photo == PHOTOMETRIC_MINISWHITE)
            std::reverse(t.begin(), t.end());
        bild.setColorTable(t);
        seite.bpp = bits >= 8 ? 8 : GearTiefeFuerBits(bits);
    }
    if (bild.format() == QImage::Format_Indexed8)
        GearIndizesAbsichern(bild);
    // The gap covers every row from the first unread one to the bottom, in stored coordinates;
    // Orientieren turns it below.
    if (erreicht < h) {
        seite.beschaedigt = true;
        seite.luecke = QRect(0, int(erreicht), int(w), int(h - erreicht));
    }
    seite.bild = std::move(bild);
    // Unspecified extra samples that are 0 in every row read are not treated as alpha, so the page
    // is not laid on the background.
    const bool leer = alphaArt == TAlpha::Unbestimmt && GearAlphaLeer(alpha.data(), qint64(erreicht) * w);
    if (mitAlpha && !leer && !GearAlphaAufHintergrund(seite, alpha, hintergrund, fehler))
        return false;
    // Orientation comes last, after the background and the gap have been set in stored
    // coordinates.
    return Orientieren(seite.bild, orientierung, seite.luecke, fehler);
}

} // namespace

namespace {

// Keeps the file open between page changes: libtiff's directory walk is
// cheap, the pixels are read only for the page asked for.
class TTiffQuelle : public TGearSeitenQuelle {
public:
    explicit TTiffQuelle(QRgb hintergrund) : m_hintergrund(hintergrund) {}
    ~TTiffQuelle() override
    {
        if (m_tif)
            TIFFClose(m_tif);
    }
    // Keeps its own QByteArray, so the buffer libtiff reads lives as long as the handle.
    // m_speicher points into this object, so the object must stay where it is while m_tif is open.
    bool Oeffnen(const QByteArray& daten, QString& fehler)
    {
        m_daten = daten;
        m_speicher.lesen = &m_daten;
        m_tif = ::Oeffnen(m_speicher, "r");
        if (!m_tif) {
            fehler = QStringLiteral("Die TIFF-Datei ist beschädigt.");
            return false;
        }
        // The directory count is clamped to 1..100000.
        m_anzahl = std::clamp(int(TIFFNumberOfDirectories(m_tif)), 1, 100000);
        return true;
    }
    int Anzahl() const override { return m_anzahl; }
    bool Lesen(int index, TGearSeite& seite, QString& fehler, const TFortschritt& fs) override
    {
        // Clears the error left by an earlier page, so that each page starts clean.
        m_speicher.fehler.clear();
        // Page numbers in the message count from 1.
        if (index < 0 || index >= m_anzahl || !TIFFSetDirectory(m_tif, tdir_t(index))) {
            fehler = QStringLiteral("Die Seite %1 der TIFF-Datei ist beschädigt.").arg(index + 1);
            return false;
        }
        uint16_t k = 0;
        if (!SeiteLesen(m_tif, seite, k, fehler, m_speicher, fs, 0, 100, m_hintergrund))
            return false;
        // Changes only after a page has been read successfully. It is public so that
        // TiffDekodieren can read it after the first page.
        m_kompression = KompressionsText(k);
        return true;
    }
    QString m_kompression;

private:
    QByteArray m_daten;
    TSpeicher m_speicher;
    TIFF* m_tif = nullptr;
    int m_anzahl = 1;
    QRgb m_hintergrund;
};

} // namespace

bool TiffDekodieren(const QByteArray& daten, TGearDokument& dok, QString& fehler, const TFortschritt& fs,
                    QRgb hintergrund)
{
    // Opens the file, reads its first page through GearErsteSeite, and then takes the compression
    // name of the page that was read.
    auto quelle = std::make_shared<TTiffQuelle>(hintergrund);
    if (!quelle->Oeffnen(daten, fehler) || !GearErsteSeite(quelle, dok, fehler, fs))
        return false;
    dok.kompression = quelle->m_kompression;
    return true;
}

bool TiffKodieren(const TGearSeite& seite, int kompression, bool g3ZweiD, QByteArray& aus, QString& fehler,
                  const TFortschritt& fs)
{
    if (seite.Leer()) {
        fehler = QStringLiteral("Es ist kein Bild vorhanden.");
        return false;
    }
    // Refuses compression codes that this libtiff build cannot encode, before any conversion work
    // is done.
    if (!TIFFIsCODECConfigured(uint16_t(kompression))) {
        fehler = QStringLiteral("Diese TIFF-Kompression ist hier nicht verfügbar.");
        return false;
    }
    const bool fax = kompression == COMPRESSION_CCITTRLE || kompression == COMPRESSION_CCITTFAX3
        || kompression == COMPRESSION_CCITTFAX4;
    const bool jpeg = kompression == COMPRESSION_JPEG;
    const bool palette = seite.bild.format() == QImage::Format_Indexed8;
    const QList<QRgb> t = palette ? seite.bild.colorTable() : QList<QRgb>();
    bool nurGrau = palette;
    for (QRgb c : t)
        nurGrau = nurGrau && qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
    // Two entries, each pure black or pure white when alpha is ignored, and not equal to each
    // other.
    const bool schwarzWeiss = palette && t.size() == 2
        && ((t[0] & 0xFFFFFF) == 0 || (t[0] & 0xFFFFFF) == 0xFFFFFF)
        && ((t[1] & 0xFFFFFF) == 0 || (t[1] & 0xFFFFFF) == 0xFFFFFF) && t[0] != t[1];

    // Decide the sample layout; bild holds one byte per index or grey level,
    // or BGR888.
    QImage bild;
    int bits = 8, spp = 1;
    uint16_t photo = PHOTOMETRIC_MINISBLACK;
    // Fax codings always write 1-bit min-is-white. Other codings do so for a black-and-white
    // palette, except JPEG, which cannot code 1-bit data.
    if (fax || (!jpeg && schwarzWeiss)) {
        bild = GearAlsSchwarzWeiss(seite);
        bits = 1;
        photo = PHOTOMETRIC_MINISWHITE;
    } else if (palette && nurGrau && (jpeg || GearIstGrauRampe(t))) {
        bild = QImage(seite.bild.width(), seite.bild.height(), QImage::Format_Grayscale8);
        if (!bild.isNull()) {
            uint8_t lut[256] = {};
            for (int i = 0; i < t.size() && i < 256; ++i)
                lut[i] = uint8_t(qRed(t[i]));
            for (int y = 0; y < bild.height(); ++y) {
                const uint8_t* a = seite.bild.constScanLine(y);
                uint8_t* b = bild.scanLine(y);
                for (int x = 0; x < bild.width(); ++x)
                    b[x] = lut[a[x]];
            }
        }
    } else if (palette && !jpeg) {
        bild = seite.bild;
        photo = PHOTOMETRIC_PALETTE;
        // Keeps 1 or 4 bits when the page had them and otherwise writes 8, but never fewer than
        // GearTiefeFuerFarben asks for.
        bits = (seite.bpp == 1 || seite.bpp == 4) ? seite.bpp : 8;
        bits = std::max(bits, GearTiefeFuerFarben(int(t.size())));
    } else {
        // Anything else becomes 24-bit colour; JPEG stores it as YCbCr.
        bild = GearAlsBgr888(seite);
        spp = 3;
        photo = jpeg ? PHOTOMETRIC_YCBCR : PHOTOMETRIC_RGB;
    }
    if (bild.isNull()) {
        fehler = QStringLiteral("Nicht genug Speicher für das Bild.");
        return false;
    }
    const int w = bild.width(), h = bild.height();
    QByteArray puffer;
    TSpeicher s;
    s.schreiben = &puffer;
    TIFF* tif = Oeffnen(s, "w");
    if (!tif) {
        fehler = QStringLiteral("Die TIFF-Datei kann nicht erzeugt werden.");
        return false;
    }
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(bits));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(spp));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photo);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(kompression));
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    // Without a resolution, 2835 dots per metre are used, which is 2835 * 0.0254 ≈ 72 dots per
    // inch. A missing Y resolution takes X's.
    const double dpm = seite.bild.dotsPerMeterX() > 0 ? seite.bild.dotsPerMeterX() : 2835;
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(dpm * 0.0254));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, float((seite.bild.dotsPerMeterY() > 0 ? seite.bild.dotsPerMeterY() : dpm) * 0.0254));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (kompression == COMPRESSION_CCITTFAX3)
        TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, uint32_t(g3ZweiD ? GROUP3OPT_2DENCODING : 0));
    std::vector<uint16_t> karte[3];
    if (photo == PHOTOMETRIC_PALETTE) {
        // The map has 2^bits entries. Each 8-bit value is multiplied by 257 to give 16 bits (255
        // becomes 65535), and entries past the palette stay 0.
        const int n = 1 << bits;
        for (auto& k : karte)
            k.assign(size_t(n), 0);
        for (int i = 0; i < n && i < t.size(); ++i) {
            karte[0][size_t(i)] = uint16_t(qRed(t[i]) * 257);
            karte[1][size_t(i)] = uint16_t(qGreen(t[i]) * 257);
            karte[2][size_t(i)] = uint16_t(qBlue(t[i]) * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, karte[0].data(), karte[1].data(), karte[2].data());
    }
    // Rows are padded to whole bytes: width 1001 at 1 bit needs 126 bytes.
    const qint64 zeilenBytes = (qint64(w) * bits * spp + 7) / 8;
    int zeilenProStreifen;
    if (jpeg) {
        TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 75);
        if (spp == 3) {
            TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, uint16_t(2), uint16_t(2));
            TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        }
        // About 64 KiB per strip, in whole multiples of 16 rows. With 3000-byte rows, 65536 / 3000
        // = 21 and 21 / 16 = 1, so 16 rows. Rows wider than 4 KiB still get 16.
        zeilenProStreifen = int(std::max<qint64>(1, (1 << 16) / std::max<qint64>(1, zeilenBytes) / 16) * 16);
    } else if (fax) {
        // A fax page is written as one strip, which TiffFaxStreifen relies on.
        zeilenProStreifen = h;
    } else {
        // Other codings aim at about 64 KiB per strip: 3000-byte rows give 21 rows.
        zeilenProStreifen = int(std::max<qint64>(1, (1 << 16) / std::max<qint64>(1, zeilenBytes)));
    }
    // The strip never holds more rows than the page has, and never fewer than 1.
    zeilenProStreifen = std::min(zeilenProStreifen, std::max(h, 1));
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(zeilenProStreifen));

    std::vector<uint8_t> streifen(size_t(zeilenBytes) * size_t(zeilenProStreifen));
    TFortschrittsBand band(fs, 0, 100, h);
    bool ok = true;
    for (int y0 = 0, nr = 0; y0 < h && ok; y0 += zeilenProStreifen, ++nr) {
        const int n = std::min(zeilenProStreifen, h - y0);
        for (int i = 0; i < n; ++i) {
            const uint8_t* q = bild.constScanLine(y0 + i);
            uint8_t* z = streifen.data() + size_t(i) * size_t(zeilenBytes);
            if (spp == 3) {
                // BGR888 bytes are turned into the R, G, B order that TIFF stores.
                for (int x = 0; x < w; ++x, q += 3, z += 3) {
                    z[0] = q[2];
                    z[1] = q[1];
                    z[2] = q[0];
                }
            } else if (bits == 8) {
                std::memcpy(z, q, size_t(w));
            } else if (bits == 4) {
                // Two 4-bit indices per byte, the first in the high nibble. With an odd width, the
                // last index fills only the high half.
                for (int x = 0; x + 1 < w; x += 2)
                    z[x / 2] = uint8_t(((q[x] & 15) << 4) | (q[x + 1] & 15));
                if (w & 1)
                    z[w / 2] = uint8_t((q[w - 1] & 15) << 4);
            } else {
                std::memset(z, 0, size_t(zeilenBytes));
                // Only the low bit of each byte is used, packed with the first pixel in the top
                // bit, matching FILLORDER_MSB2LSB.
                for (int x = 0; x < w; ++x)
                    if (q[x] & 1)
                        z[x >> 3] |= uint8_t(0x80 >> (x & 7));
            }
        }
        // The last strip may be shorter, so only n rows' bytes are passed.
        ok = TIFFWriteEncodedStrip(tif, uint32_t(nr), streifen.data(), tmsize_t(zeilenBytes) * n) >= 0;
        band.Zeile(y0);
    }
    if (ok)
        ok = TIFFWriteDirectory(tif) != 0;
    TIFFClose(tif);
    // A message recorded by libtiff also fails the write, even when every call reported success.
    if (!ok || !s.fehler.isEmpty()) {
        fehler = QStringLiteral("Die TIFF-Datei kann nicht erzeugt werden.");
        return false;
    }
    // The output is replaced only on success.
    aus = std::move(puffer);
    return true;
}

bool TiffFaxStreifen(const TGearSeite& seite, int kompression, bool g3ZweiD, QByteArray& roh, QString& fehler)
{
    QByteArray datei;
    // Encodes the page as a complete TIFF, then reads back only the coded bytes of its strip,
    // without the TIFF structure around them.
    if (!TiffKodieren(seite, kompression, g3ZweiD, datei, fehler))
        return false;
    TSpeicher s;
    s.lesen = &datei;
    TIFF* tif = Oeffnen(s, "rm");
    uint64_t* laengen = nullptr;
    // Exactly one strip is required. Fax codings always write one, so other codings give more
    // strips for all but the shortest pages and fail here.
    bool ok = tif && TIFFNumberOfStrips(tif) == 1 && TIFFGetField(tif, TIFFTAG_STRIPBYTECOUNTS, &laengen) && laengen;
    if (ok) {
        roh.resize(qsizetype(laengen[0]));
        ok = TIFFReadRawStrip(tif, 0, roh.data(), tmsize_t(roh.size())) == tmsize_t(roh.size());
    }
    if (tif)
        TIFFClose(tif);
    if (!ok)
        fehler = QStringLiteral("Die Faxdaten können nicht erzeugt werden.");
    return ok;
}

namespace {

// A little-endian TIFF around raw fax data: one directory, one strip. The
// width search asks for the same data at many widths, so the last file is
// kept (holding the data, whose buffer therefore cannot be reused by other
// data) and only its width and length are changed.
QByteArray FaxHuelle(const QByteArray& roh, int kompression, bool g3ZweiD, bool lsbZuerst, int breite,
                     int maxZeilen)
{
    // The key of the cache, compared by buffer address and size rather than by content, together
    // with the finished file.
    struct TLetzte {
        QByteArray roh, huelle;
        int kompression = 0;
        bool zweiD = false, lsb = false;
    };
    // thread_local gives each thread its own cache, so searches on different threads do not
    // overwrite each other's file.
    thread_local TLetzte letzte;
    // 8 bytes of header, a 2-byte entry count, 11 entries of 12 bytes, and a 4-byte next-directory
    // offset of 0 (ending the chain) make 146 bytes; the raw data starts there.
    constexpr int Eintraege = 11, DatenAb = 8 + 2 + Eintraege * 12 + 4;
    auto setze32 = [](QByteArray& d, int an, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            d[an + i] = char(v >> (8 * i));
    };
    // The file is rebuilt only when the data buffer or a coding setting changes. Width and length
    // are patched in below on every call.
    if (letzte.roh.constData() != roh.constData() || letzte.roh.size() != roh.size()
        || letzte.kompression != kompression || letzte.zweiD != g3ZweiD || letzte.lsb != lsbZuerst) {
        QByteArray d(DatenAb, '\0');
        d[0] = 'I';
        d[1] = 'I';
        d[2] = 42;
        // Little-endian header: "II", the number 42, and the first directory at offset 8.
        setze32(d, 4, 8);
        d[8] = char(Eintraege);
        // Entries are listed in ascending tag order, as TIFF requires. Width, length and rows per
        // strip start at 0 and are set on every call.
        const uint32_t eintrag[Eintraege][3] = {
            {TIFFTAG_IMAGEWIDTH, TIFF_LONG, 0}, {TIFFTAG_IMAGELENGTH, TIFF_LONG, 0},
            {TIFFTAG_BITSPERSAMPLE, TIFF_SHORT, 1}, {TIFFTAG_COMPRESSION, TIFF_SHORT, uint32_t(kompression)},
            {TIFFTAG_PHOTOMETRIC, TIFF_SHORT, PHOTOMETRIC_MINISWHITE},
            {TIFFTAG_FILLORDER, TIFF_SHORT, uint32_t(lsbZuerst ? FILLORDER_LSB2MSB : FILLORDER_MSB2LSB)},
            {TIFFTAG_STRIPOFFSETS, TIFF_LONG, uint32_t(DatenAb)}, {TIFFTAG_SAMPLESPERPIXEL, TIFF_SHORT, 1},
            {TIFFTAG_ROWSPERSTRIP, TIFF_LONG, 0}, {TIFFTAG_STRIPBYTECOUNTS, TIFF_LONG, uint32_t(roh.size())},
            {uint32_t(kompression == COMPRESSION_CCITTFAX4 ? TIFFTAG_GROUP4OPTIONS : TIFFTAG_GROUP3OPTIONS), TIFF_LONG,
             uint32_t(kompression == COMPRESSION_CCITTFAX3 && g3ZweiD ? GROUP3OPT_2DENCODING : 0)}};
        // Each entry has a 2-byte tag, a type written into its low byte, a count of 1, and the
        // value in its last 4 bytes. For SHORT values, setze32's little-endian order puts the
        // number in the first two bytes, where TIFF reads it.
        for (int i = 0; i < Eintraege; ++i) {
            const int e = 10 + 12 * i;
            d[e] = char(eintrag[i][0]);
            d[e + 1] = char(eintrag[i][0] >> 8);
            d[e + 2] = char(eintrag[i][1]);
            setze32(d, e + 4, 1);
            setze32(d, e + 8, eintrag[i][2]);
        }
        letzte.roh = roh;
        letzte.huelle = d + roh;
        letzte.kompression = kompression;
        letzte.zweiD = g3ZweiD;
        letzte.lsb = lsbZuerst;
    }
    // The value slots of entry 0 (width, offset 18), entry 1 (length, offset 30) and entry 8 (rows
    // per strip, offset 114).
    setze32(letzte.huelle, 10 + 8, uint32_t(breite));
    setze32(letzte.huelle, 10 + 12 + 8, uint32_t(maxZeilen));
    setze32(letzte.huelle, 10 + 8 * 12 + 8, uint32_t(maxZeilen));
    return letzte.huelle;
}

} // namespace

// Decodes up to maxZeilen rows of raw fax data at the given width and passes each good row to
// zeile. Returns how many rows were passed on and describes in ende how decoding stopped.
int TiffFaxZeilen(const QByteArray& roh, int kompression, bool g3ZweiD, bool lsbZuerst, int breite, int maxZeilen,
                  const std::function<void(int, const uint8_t*)>& zeile, TFaxEnde& ende)
{
    ende = TFaxEnde();
    // Empty data, or a width or row limit that is not positive, decodes nothing.
    if (roh.isEmpty() || breite <= 0 || maxZeilen <= 0)
        return 0;
    // The raw data becomes the single strip of a TIFF in memory whose
    // length is only an upper bound; the codec then finds the real end.
    const QByteArray huelle = FaxHuelle(roh, kompression, g3ZweiD, lsbZuerst, breite, maxZeilen);
    QStringList warnungen;
    TSpeicher s;
    s.lesen = &huelle;
    s.warnungen = &warnungen;
    // "rm" keeps libtiff from mapping the buffer, so all reading goes through Lesen.
    TIFF* tif = Oeffnen(s, "rm");
    if (!tif)
        return 0;
    // One row of packed bits, rounded up to whole bytes.
    std::vector<uint8_t> puffer(size_t((qint64(breite) + 7) / 8));
    int n = 0;
    for (; n < maxZeilen; ++n) {
        warnungen.clear();
        const int r = TIFFReadScanline(tif, puffer.data(), uint32_t(n));
        // "(got 0, ...)": the row holds nothing but the end mark (RTC/EOFB).
        bool leer = false, anderes = false;
        // Sorts the warnings for this row. "Premature EOL" with 0 decoded pixels marks an empty
        // row. With a non-zero count on the first row, that count is kept as the width the codec
        // found. Any other warning makes the row suspect.
        for (const QString& w : std::as_const(warnungen)) {
            const int got = w.indexOf(QLatin1String("(got "));
            if (got >= 0 && w.startsWith(QLatin1String("Premature EOL"))) {
                const int zahl = w.mid(got + 5).section(QLatin1Char(','), 0, 0).toInt();
                if (zahl == 0)
                    leer = true;
                else if (n == 0)
                    ende.gemeldeteBreite = zahl;
                anderes = anderes || zahl != 0;
            } else {
                anderes = true;
            }
        }
        // An empty row with no other trouble may be the end mark. It is not passed on, so n counts
        // only the rows before it.
        if (leer && !anderes) {
            // A real end mark is followed by nothing but further empty rows
            // and the end of the data; a wrong width can run into an
            // empty row in the middle.
            bool nurEnde = true;
            // Looks at up to 8 further rows, stopping at the row limit. Each must hit the end of
            // the data or be empty again; any other warning means the empty row came mid-stream.
            for (int k = 1; k <= 8 && nurEnde && n + k < maxZeilen; ++k) {
                warnungen.clear();
                const int r2 = TIFFReadScanline(tif, puffer.data(), uint32_t(n + k));
                bool datenAus = r2 < 0, leer2 = false;
                for (const QString& w : std::as_const(warnungen)) {
                    if (w.startsWith(QLatin1String("Premature EOF")))
                        datenAus = true;
                    else if (w.startsWith(QLatin1String("Premature EOL")) && w.contains(QLatin1String("(got 0,")))
                        leer2 = true;
                    else
                        nurEnde = false;
                }
                nurEnde = nurEnde && (datenAus || leer2);
                if (datenAus)
                    break;
            }
            ende.endeMarke = nurEnde;
            ende.fehlerhaft = !nurEnde;
            break;
        }
        // A failed read, a suspect row, or a libtiff error ends decoding without passing that row
        // on. datenEnde marks a plain run-out of data, and fehlerhaft marks trouble or a failure
        // on the very first row.
        if (r < 0 || anderes || !s.fehler.isEmpty()) {
            ende.datenEnde = r < 0 && !anderes;
            ende.fehlerhaft = anderes || (r < 0 && n == 0);
            break;
        }
        // The callback is optional; without it the call only counts rows and fills ende.
        if (zeile)
            zeile(n, puffer.data());
    }
    TIFFClose(tif);
    return n;
}
