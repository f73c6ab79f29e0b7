#include "GearPng.h"
#include "GearHilfen.h"
#include <png.h>
#include <zlib.h>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct TPngLeser {
    const QByteArray* daten = nullptr;
    qsizetype pos = 0;
    QString fehler;
    // The message is the user's whole answer (no memory for the picture),
    // not a detail of a damaged file.
    bool fertigeMeldung = false;
    QImage bild;
    QList<QRgb> tabelle;
    int bpp = 0;
    // Transparent parts are laid on this colour, as an icon's are.
    QRgb hintergrund = qRgb(255, 255, 255);
    bool alpha = false;
    // The palette's entries with their own alpha, before they take the
    // background; and whether a pixel was not opaque.
    QList<QRgb> tabelleMitAlpha;
    bool durchsichtig = false;
    std::vector<png_bytep> zeilen;
    // Where the first image data block with a wrong checksum begins (-1:
    // none). The reader stops there, before a row takes in its bytes.
    qsizetype schadenAb = -1;
    // The file ends inside a block.
    bool abgeschnitten = false;
    // The data ended early or were damaged after some rows were read: the
    // rows from luecke on were never reached.
    bool beschaedigt = false;
    QRect luecke;
};

struct TPngSchreiber {
    QByteArray* aus = nullptr;
    std::vector<png_color> palette;
};

void Lesen(png_structp png, png_bytep ziel, size_t laenge)
{
    auto* l = static_cast<TPngLeser*>(png_get_io_ptr(png));
    if (l->pos + qsizetype(laenge) > l->daten->size())
        png_error(png, "Die PNG-Datei ist unvollständig.");
    if (l->schadenAb >= 0 && l->pos + qsizetype(laenge) > l->schadenAb)
        png_error(png, "Die PNG-Datei ist beschädigt.");
    std::memcpy(ziel, l->daten->constData() + l->pos, laenge);
    l->pos += qsizetype(laenge);
}

void LeseFehler(png_structp png, png_const_charp text)
{
    auto* l = static_cast<TPngLeser*>(png_get_error_ptr(png));
    if (l->fehler.isEmpty())
        l->fehler = QString::fromUtf8(text);
    png_longjmp(png, 1);
}

void SchreibFehler(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void Warnung(png_structp, png_const_charp) {}

void Schreiben(png_structp png, png_bytep daten, size_t laenge)
{
    auto* s = static_cast<TPngSchreiber*>(png_get_io_ptr(png));
    s->aus->append(reinterpret_cast<const char*>(daten), qsizetype(laenge));
}

void Leeren(png_structp) {}

// Walks the blocks after the signature: f(pos, laenge, typ) for each whose
// header and checksum would fit in the file, until f returns false, IEND or
// the end.
template <class F>
void BloeckeDurchgehen(const QByteArray& daten, F&& f)
{
    const auto* d = reinterpret_cast<const uint8_t*>(daten.constData());
    const qsizetype n = daten.size();
    for (qsizetype p = 8; p + 12 <= n;) {
        const qint64 laenge = GearBe32(d + p);
        if (!f(p, laenge, d + p + 4) || std::memcmp(d + p + 4, "IEND", 4) == 0)
            break;
        p += 12 + laenge;
    }
}

// Where the first image data block (IDAT) whose checksum does not fit
// begins; -1 when all fit. The library checks a block's checksum only after
// it has decoded rows from the block's bytes, so those rows would show
// whatever the damaged bytes gave. abgeschnitten: the file ends inside a
// block.
qsizetype ErsterKaputterDatenblock(const QByteArray& daten, bool& abgeschnitten)
{
    abgeschnitten = false;
    qsizetype kaputt = -1;
    BloeckeDurchgehen(daten, [&](qsizetype p, qint64 laenge, const uint8_t* typ) {
        if (laenge > daten.size() - p - 12) {
            abgeschnitten = true;   // the reader meets the end itself
            return false;
        }
        if (std::memcmp(typ, "IDAT", 4) == 0) {
            const uint8_t* c = typ + 4 + laenge;
            const uLong soll = GearBe32(c);
            if (crc32_z(crc32_z(0, nullptr, 0), typ, size_t(laenge + 4)) != soll) {
                kaputt = p;
                return false;
            }
        }
        return true;
    });
    return kaputt;
}

// The rows, straight into the picture. An interlaced file goes pass by
// pass, each pass spread over the pixels the later ones refine, so a file
// that ends early still covers the picture with what its passes gave.
bool ZeilenLesen(png_structp png, TPngLeser& l, int durchgaenge, const TFortschritt& fs)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    const int h = int(l.zeilen.size());
    TFortschrittsBand band(fs, 0, 100, durchgaenge * h);
    if (durchgaenge > 1) {
        for (int d = 0; d < durchgaenge; ++d)
            for (int y = 0; y < h; ++y) {
                png_read_row(png, nullptr, l.zeilen[size_t(y)]);
                if ((y & 63) == 0)
                    band.Zeile(d * h + y);
            }
        return true;
    }
    for (int y = 0; y < h; y += 64) {
        const int n = std::min(64, h - y);
        png_read_rows(png, l.zeilen.data() + y, nullptr, png_uint_32(n));
        band.Zeile(y);
    }
    return true;
}

// The rows the reader had put into the picture when it stopped: all of them
// once the first of an interlaced file's passes is through.
int ErreichteZeilen(png_structp png, int durchgaenge, int hoehe)
{
    if (durchgaenge > 1 && png_get_current_pass_number(png) > 0)
        return hoehe;
    return int(std::min<png_uint_32>(png_get_current_row_number(png), png_uint_32(hoehe)));
}

// Everything that may jump back lives in l, outside this frame, so no
// destructor is skipped by the longjmp.
bool LesenRoh(png_structp png, png_infop info, TPngLeser& l, const TFortschritt& fs)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &l, Lesen);
    // The reader takes a block's data in pieces of this size and fails on a
    // piece the file no longer holds whole: small pieces lose little.
    if (l.abgeschnitten)
        png_set_compression_buffer_size(png, 256);
    png_set_user_limits(png, 1000000, 1000000);
    // Only the blocks the picture needs are read (IHDR, PLTE, tRNS, IDAT,
    // IEND); the others are passed over in small pieces. libpng takes a text
    // block and its kin whole, at whatever length it declares: its cap on one
    // block only warns.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int tiefe = 0, farbtyp = 0, verschachtelt = 0;
    png_get_IHDR(png, info, &w, &h, &tiefe, &farbtyp, &verschachtelt, nullptr, nullptr);
    if (tiefe == 16)
        png_set_strip_16(png);
    QImage::Format format = QImage::Format_Indexed8;
    QList<QRgb>& tabelle = l.tabelle;
    switch (farbtyp) {
    case PNG_COLOR_TYPE_PALETTE: {
        if (tiefe < 8)
            png_set_packing(png);
        png_colorp pal = nullptr;
        int n = 0;
        if (png_get_PLTE(png, info, &pal, &n) && pal)
            for (int i = 0; i < n; ++i)
                tabelle.append(qRgb(pal[i].red, pal[i].green, pal[i].blue));
        png_bytep durchsicht = nullptr;
        int m = 0;
        if (png_get_tRNS(png, info, &durchsicht, &m, nullptr) && durchsicht && m > 0) {
            // The entries take the background as their pixels would, so the
            // picture keeps its palette and depth.
            QImage eintraege(int(tabelle.size()), 1, QImage::Format_ARGB32);
            for (int i = 0; i < tabelle.size(); ++i)
                eintraege.setPixel(i, 0, i < m ? qRgba(qRed(tabelle[i]), qGreen(tabelle[i]), qBlue(tabelle[i]), durchsicht[i])
                                               : tabelle[i]);
            const QImage gemischt = eintraege.isNull() ? QImage() : GearAufHintergrund(eintraege, l.hintergrund, l.fehler);
            if (gemischt.isNull() && !tabelle.isEmpty()) {
                l.fertigeMeldung = true;
                return false;
            }
            for (int i = 0; i < tabelle.size(); ++i) {
                l.tabelleMitAlpha.append(eintraege.pixel(i, 0));
                tabelle[i] = gemischt.pixel(i, 0);
            }
        }
        l.bpp = GearTiefeFuerBits(tiefe);
        break;
    }
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        if (farbtyp == PNG_COLOR_TYPE_GRAY_ALPHA || png_get_valid(png, info, PNG_INFO_tRNS)) {
            // Grey with transparency becomes colour once laid on the background.
            png_set_tRNS_to_alpha(png);
            png_set_gray_to_rgb(png);
            png_set_bgr(png);
            format = QImage::Format_ARGB32;
            l.alpha = true;
            l.bpp = 24;
            break;
        }
        if (tiefe < 8) {
            png_set_packing(png);
            tabelle = GearGrauPalette(1 << tiefe);
        } else {
            tabelle = GearGrauPalette(256);
        }
        l.bpp = GearTiefeFuerBits(tiefe);
        break;
    default:
        png_set_bgr(png);
        format = QImage::Format_BGR888;
        if ((farbtyp & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS)) {
            png_set_tRNS_to_alpha(png);
            format = QImage::Format_ARGB32;   // B, G, R, A in memory, as libpng gives them
            l.alpha = true;
        }
        l.bpp = 24;
        break;
    }
    const int durchgaenge = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    l.bild = GearNeuesBild(w, h, format, l.fehler);
    if (l.bild.isNull()) {
        l.fertigeMeldung = true;
        return false;
    }
    if (png_get_rowbytes(png, info) > size_t(l.bild.bytesPerLine())) {
        l.fehler = QStringLiteral("Die PNG-Datei ist beschädigt.");
        return false;
    }
    if (format == QImage::Format_Indexed8) {
        if (tabelle.isEmpty())
            tabelle = GearGrauPalette(256);
        l.bild.setColorTable(tabelle);
    }
    l.zeilen.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        l.zeilen[y] = l.bild.scanLine(int(y));
    // From here on no library call may fail: the jump target set above
    // belongs to ZeilenLesen, which has returned.
    if (!ZeilenLesen(png, l, durchgaenge, fs)) {
        // The rows before the damage are the picture; with none, the file
        // is unreadable.
        const int erreicht = ErreichteZeilen(png, durchgaenge, int(h));
        if (erreicht <= 0)
            return false;
        l.beschaedigt = true;
        if (erreicht < int(h))
            l.luecke = QRect(0, erreicht, int(w), int(h) - erreicht);
    }
    // Only the rows read count; those never reached hold nothing of the file.
    const int gelesen = l.luecke.isEmpty() ? l.bild.height() : l.luecke.top();
    const QImage gelesenes(l.bild.constBits(), l.bild.width(), gelesen, l.bild.bytesPerLine(), l.bild.format());
    if (!l.tabelleMitAlpha.isEmpty())
        l.durchsichtig = GearHatDurchsicht(gelesenes, &l.tabelleMitAlpha);
    if (l.alpha) {
        l.zeilen.clear();
        l.durchsichtig = GearHatDurchsicht(gelesenes);
        l.bild = GearAufHintergrund(l.bild, l.hintergrund, l.fehler);
        if (l.bild.isNull()) {
            l.fertigeMeldung = true;
            return false;
        }
    }
    return true;
}

bool SchreibenRoh(png_structp png, png_infop info, const QImage& bild, int bits, int farbtyp,
                  TPngSchreiber& s, const TFortschritt& fs)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &s, Schreiben, Leeren);
    png_set_IHDR(png, info, png_uint_32(bild.width()), png_uint_32(bild.height()), bits, farbtyp,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (farbtyp == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
    if (bild.dotsPerMeterX() > 0 && bild.dotsPerMeterY() > 0)
        png_set_pHYs(png, info, png_uint_32(bild.dotsPerMeterX()), png_uint_32(bild.dotsPerMeterY()),
                     PNG_RESOLUTION_METER);
    png_write_info(png, info);
    if (farbtyp == PNG_COLOR_TYPE_RGB)
        png_set_bgr(png);
    if (bits < 8)
        png_set_packing(png);
    TFortschrittsBand band(fs, 0, 100, bild.height());
    for (int y = 0; y < bild.height(); ++y) {
        png_write_row(png, const_cast<png_bytep>(bild.constScanLine(y)));
        if ((y & 63) == 0)
            band.Zeile(y);
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool PngBlockUeberGrenze(const QByteArray& daten)
{
    bool ueber = false;
    BloeckeDurchgehen(daten, [&](qsizetype, qint64 laenge, const uint8_t* typ) {
        ueber = std::memcmp(typ, "IDAT", 4) != 0 && laenge > PNG_USER_CHUNK_MALLOC_MAX;
        return !ueber;
    });
    return ueber;
}

bool PngDekodieren(const QByteArray& daten, TGearSeite& seite, QString& fehler, const TFortschritt& fs,
                   QRgb hintergrund)
{
    TPngLeser l;
    l.daten = &daten;
    l.hintergrund = hintergrund;
    l.schadenAb = ErsterKaputterDatenblock(daten, l.abgeschnitten);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &l, LeseFehler, Warnung);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        fehler = QStringLiteral("Der PNG-Dekoder kann nicht gestartet werden.");
        return false;
    }
    const bool ok = LesenRoh(png, info, l, fs);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        fehler = l.fertigeMeldung || l.fehler.startsWith(QLatin1String("Die ")) || l.fehler.startsWith(QLatin1String("Das ")) ||
                GearSpeicherFehler(l.fehler)
            ? l.fehler
            : QStringLiteral("Die PNG-Datei ist beschädigt.");   // libpng's own text is English
        return false;
    }
    if (l.bild.format() == QImage::Format_Indexed8)
        GearIndizesAbsichern(l.bild);
    seite.bild = std::move(l.bild);
    seite.bpp = l.bpp;
    seite.beschaedigt = l.beschaedigt;
    seite.luecke = l.luecke;
    seite.durchsichtig = l.durchsichtig;
    return true;
}

bool PngKodieren(const TGearSeite& seite, QByteArray& aus, QString& fehler, const TFortschritt& fs)
{
    if (seite.Leer()) {
        fehler = QStringLiteral("Es ist kein Bild vorhanden.");
        return false;
    }
    TPngSchreiber s;
    QByteArray puffer;
    s.aus = &puffer;
    QImage bild;
    int bits = 8, farbtyp = PNG_COLOR_TYPE_RGB;
    if (seite.bild.format() == QImage::Format_Indexed8) {
        bild = seite.bild;
        const QList<QRgb> t = bild.colorTable();
        if (GearIstGrauRampe(t)) {
            farbtyp = PNG_COLOR_TYPE_GRAY;
        } else {
            farbtyp = PNG_COLOR_TYPE_PALETTE;
            bits = (seite.bpp == 1 || seite.bpp == 4) ? seite.bpp : 8;
            if (bits < GearTiefeFuerFarben(int(t.size())))
                bits = GearTiefeFuerFarben(int(t.size()));
            for (int i = 0; i < t.size() && i < (1 << bits); ++i)
                s.palette.push_back(png_color{png_byte(qRed(t[i])), png_byte(qGreen(t[i])), png_byte(qBlue(t[i]))});
            if (s.palette.empty())
                s.palette.push_back(png_color{0, 0, 0});
        }
    } else {
        bild = GearAlsBgr888(seite);
    }
    if (bild.isNull()) {
        fehler = QStringLiteral("Nicht genug Speicher für das Bild.");
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, SchreibFehler, Warnung);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        fehler = QStringLiteral("Der PNG-Kodierer kann nicht gestartet werden.");
        return false;
    }
    const bool ok = SchreibenRoh(png, info, bild, bits, farbtyp, s, fs);
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        fehler = QStringLiteral("Die PNG-Datei kann nicht erzeugt werden.");
        return false;
    }
    aus = std::move(puffer);
    return true;
}
