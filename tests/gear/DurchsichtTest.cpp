// Transparent and half-transparent pixels of TGA, of the formats ImageMagick
// decodes (PSD, SGI, Sun, PCX), of GIF, TIFF, IFF ILBM and clipboard files lie
// on the background colour the control is given, within 1 of
// round(c·a + hg·(1−a)) (c·a as stored for premultiplied alpha), as PNG's do;
// the page then says it was transparent. Files without alpha keep their
// stored colours.
#include "gear/Gear.h"
#include "GifMuster.h"
#include "TestHilfen.h"
#include <gtest/gtest.h>
#include <Magick++.h>
#include <tiffio.h>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

const QRgb Vorgabe = qRgb(56, 62, 66);   // the background colour of a new installation
const QRgb Zweite = qRgb(200, 230, 40);

QRgb Gemischt(QRgb c, int a, QRgb hg)
{
    const auto k = [a](int f, int h) { return int(std::lround((f * a + h * (255 - a)) / 255.0)); };
    return qRgb(k(qRed(c), qRed(hg)), k(qGreen(c), qGreen(hg)), k(qBlue(c), qBlue(hg)));
}

// Loads pfad on hintergrund and compares every pixel with soll(x, y).
void Vergleichen(const QString& pfad, QRgb hintergrund, QSize groesse, const std::function<QRgb(int, int)>& soll,
                 bool durchsichtig, const std::string& was, int seite = 1)
{
    TGear g;
    g.SetHintergrund(hintergrund);
    g.LoadImage(pfad);
    ASSERT_EQ(g.ErrCount(), 0) << was << ": " << g.LetzterFehler().toStdString();
    g.SetPage(seite);
    ASSERT_EQ(g.ErrCount(), 0) << was << ": " << g.LetzterFehler().toStdString();
    const QImage b = g.Picture();
    ASSERT_EQ(b.size(), groesse) << was;
    int abweichung = 0, falsch = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const QRgb ist = b.pixel(x, y), s = soll(x, y);
            const int d = std::max({std::abs(qRed(ist) - qRed(s)), std::abs(qGreen(ist) - qGreen(s)),
                                    std::abs(qBlue(ist) - qBlue(s))});
            if (d > 1 && falsch++ < 3)
                ADD_FAILURE() << was << " bei " << x << "," << y << ": " << std::hex << (ist & 0xFFFFFF) << " statt "
                              << (s & 0xFFFFFF);
            abweichung = std::max(abweichung, d);
        }
    EXPECT_LE(abweichung, 1) << was;
    EXPECT_EQ(g.Durchsichtig(), durchsichtig) << was;
}

// ---- TGA ---------------------------------------------------------------------------

// The test picture: 10 x 6 with pairs of equal pixels for the run packets.
// Index i picks colour and zone: zone 0 transparent, 1 half, 2 opaque.
const int TW = 10, TH = 6;
int TgaIndex(int x, int y) { return (x / 2 + 2 * y) % 12; }
int Zone(int i) { return i % 3; }
const int ZonenAlpha[3] = {0, 128, 255};
QRgb Farbe(int i) { return qRgb(255 - 15 * i, (i * 53) % 256, 30 + 17 * i); }
int Fuenf(int v) { return v >> 3; }
int Acht(int v5) { return (v5 * 255 + 15) / 31; }

enum class TArt { Rgb32, Rgb16, Grau16, Palette32 };

// Colour and alpha as the file means them.
QRgb TgaFarbe(TArt art, int x, int y)
{
    const int i = TgaIndex(x, y);
    const QRgb c = Farbe(i);
    switch (art) {
    case TArt::Rgb16: return qRgb(Acht(Fuenf(qRed(c))), Acht(Fuenf(qGreen(c))), Acht(Fuenf(qBlue(c))));
    case TArt::Grau16: {
        // Grey levels that come with more than one alpha.
        const int g = 20 + 40 * ((x / 2) % 4);
        return qRgb(g, g, g);
    }
    default: return c;
    }
}

int TgaAlpha(TArt art, int x, int y)
{
    const int a = ZonenAlpha[Zone(TgaIndex(x, y))];
    return art == TArt::Rgb16 ? (a ? 255 : 0) : a;
}

QByteArray TgaPixel(TArt art, int x, int y, int festesAlpha)
{
    const QRgb c = TgaFarbe(art, x, y);
    const char a = char(festesAlpha >= 0 ? festesAlpha : TgaAlpha(art, x, y));
    switch (art) {
    case TArt::Rgb32: return QByteArray() + char(qBlue(c)) + char(qGreen(c)) + char(qRed(c)) + a;
    case TArt::Rgb16: {
        const uint32_t v = uint32_t(Fuenf(qBlue(c)) | (Fuenf(qGreen(c)) << 5) | (Fuenf(qRed(c)) << 10)
                                    | (a ? 0x8000 : 0));
        return QByteArray() + char(v) + char(v >> 8);
    }
    case TArt::Grau16: return QByteArray() + char(qRed(c)) + a;
    case TArt::Palette32: return QByteArray(1, char(TgaIndex(x, y)));
    }
    return {};
}

// alphaBits goes into the descriptor as it is; festesAlpha, when not -1,
// is written as every pixel's alpha.
QByteArray Tga(TArt art, int alphaBits, bool rle, bool oben, int festesAlpha = -1)
{
    const bool pal = art == TArt::Palette32;
    QByteArray d(18, '\0');
    d[1] = char(pal ? 1 : 0);
    d[2] = char((pal ? 1 : art == TArt::Grau16 ? 3 : 2) + (rle ? 8 : 0));
    if (pal) {
        d[5] = 12;
        d[7] = 32;
    }
    d[12] = char(TW);
    d[14] = char(TH);
    d[16] = char(art == TArt::Rgb32 ? 32 : pal ? 8 : 16);
    d[17] = char(alphaBits | (oben ? 0x20 : 0));
    if (pal)
        for (int i = 0; i < 12; ++i)
            d += QByteArray() + char(qBlue(Farbe(i))) + char(qGreen(Farbe(i))) + char(qRed(Farbe(i)))
                + char(festesAlpha >= 0 ? festesAlpha : ZonenAlpha[Zone(i)]);
    for (int r = 0; r < TH; ++r) {
        const int y = oben ? r : TH - 1 - r;
        for (int x = 0; x < TW;) {
            const QByteArray p = TgaPixel(art, x, y, festesAlpha);
            int n = 1;
            while (rle && x + n < TW && TgaPixel(art, x + n, y, festesAlpha) == p)
                ++n;
            if (rle)
                d += char(n > 1 ? 0x80 | (n - 1) : 0);
            d += p;
            x += n;
        }
    }
    return d;
}

TEST(Durchsicht, TgaMitAlphaBitsLiegtAufDemHintergrund)
{
    const QString o = FrischerOrdner(QStringLiteral("tgaalpha"));
    const char* namen[] = {"rgb32", "rgb16", "grau16", "palette32"};
    for (TArt art : {TArt::Rgb32, TArt::Rgb16, TArt::Grau16, TArt::Palette32})
        for (int form = 0; form < 4; ++form) {
            const bool rle = form & 1, oben = form & 2;
            const std::string was = std::string(namen[int(art)]) + (rle ? " rle" : " roh") + (oben ? " oben" : " unten");
            const QString pfad = o + QStringLiteral("/%1_%2.tga").arg(QLatin1String(namen[int(art)])).arg(form);
            DateiSchreiben(pfad, Tga(art, art == TArt::Rgb16 ? 1 : 8, rle, oben));
            for (QRgb hg : {Vorgabe, Zweite})
                Vergleichen(pfad, hg, QSize(TW, TH),
                            [&](int x, int y) { return Gemischt(TgaFarbe(art, x, y), TgaAlpha(art, x, y), hg); },
                            true, was);
        }
    // A palette keeps its depth: its entries are laid on the background.
    TGear g;
    g.LoadImage(o + QStringLiteral("/palette32_0.tga"));
    EXPECT_EQ(g.ImageBitsPerPixel(), 8);
}

TEST(Durchsicht, TgaOhneAlphaBitsOderGanzDeckendBleibtWieGespeichert)
{
    // Without alpha bits in the descriptor the fourth byte means nothing;
    // with them and every pixel opaque nothing is laid on anything.
    const QString o = FrischerOrdner(QStringLiteral("tgaohne"));
    for (TArt art : {TArt::Rgb32, TArt::Grau16, TArt::Palette32})
        for (bool deckend : {false, true}) {
            const QString pfad = o + QStringLiteral("/%1_%2.tga").arg(int(art)).arg(deckend);
            DateiSchreiben(pfad, Tga(art, deckend ? 8 : 0, true, false, deckend ? 255 : -1));
            Vergleichen(pfad, Zweite, QSize(TW, TH), [&](int x, int y) { return TgaFarbe(art, x, y); }, false,
                        std::to_string(int(art)) + (deckend ? " deckend" : " ohne Alphabits"));
        }
}

// A TGA 2.0 extension area whose attributes type (its byte 494) is art, and
// the footer after it, pointing at ab (at the area itself when -1); groesse
// is the size the area gives in its first field.
QByteArray MitErweiterung(QByteArray tga, int art, qint64 ab = -1, int groesse = 495)
{
    const uint32_t zeiger = uint32_t(ab < 0 ? tga.size() : ab);
    QByteArray e(495, '\0');
    e[0] = char(groesse);
    e[1] = char(groesse >> 8);
    e[494] = char(art);
    tga += e;
    for (int k = 0; k < 4; ++k)
        tga += char(zeiger >> (8 * k));
    return tga + QByteArray(4, '\0') + QByteArray("TRUEVISION-XFILE.\0", 18);
}

// Premultiplied colour over the background: c as stored plus (1 - a)·hg.
QRgb Vormultipliziert(QRgb c, int a, QRgb hg)
{
    const auto k = [a](int f, int h) { return std::min(255, f + int(std::lround(h * (255 - a) / 255.0))); };
    return qRgb(k(qRed(c), qRed(hg)), k(qGreen(c), qGreen(hg)), k(qBlue(c), qBlue(hg)));
}

const char* const TgaNamen[] = {"rgb32", "rgb16", "grau16", "palette32"};

TEST(Durchsicht, TgaAlphaUeberallNullIstKeineDurchsicht)
{
    // As in BMP: alpha bits that are 0 in every pixel are bytes the writer
    // left empty, and the colours show as stored.
    const QString o = FrischerOrdner(QStringLiteral("tganull"));
    for (TArt art : {TArt::Rgb32, TArt::Rgb16, TArt::Grau16, TArt::Palette32})
        for (bool rle : {false, true}) {
            const QString pfad = o + QStringLiteral("/%1_%2.tga").arg(QLatin1String(TgaNamen[int(art)])).arg(rle);
            DateiSchreiben(pfad, Tga(art, art == TArt::Rgb16 ? 1 : 8, rle, false, 0));
            Vergleichen(pfad, Vorgabe, QSize(TW, TH), [&](int x, int y) { return TgaFarbe(art, x, y); }, false,
                        std::string(TgaNamen[int(art)]) + (rle ? " rle" : " roh"));
        }
}

TEST(Durchsicht, TgaErweiterungSagtWasDieAlphabitsSind)
{
    // Attributes type 0 (no alpha), 1 (undefined, ignore) and 2 (undefined,
    // retain) leave the stored colours whatever the bits hold; 3 is alpha,
    // also when it is 0 everywhere; 4 is premultiplied alpha.
    const QString o = FrischerOrdner(QStringLiteral("tgaerweiterung"));
    for (TArt art : {TArt::Rgb32, TArt::Rgb16, TArt::Grau16, TArt::Palette32})
        for (int typ : {0, 1, 2, 3, 4}) {
            const std::string was = std::string(TgaNamen[int(art)]) + " Typ " + std::to_string(typ);
            const QString pfad = o + QStringLiteral("/%1_%2.tga").arg(QLatin1String(TgaNamen[int(art)])).arg(typ);
            DateiSchreiben(pfad, MitErweiterung(Tga(art, art == TArt::Rgb16 ? 1 : 8, true, false), typ));
            Vergleichen(pfad, Vorgabe, QSize(TW, TH), [&](int x, int y) {
                const QRgb c = TgaFarbe(art, x, y);
                const int a = TgaAlpha(art, x, y);
                return typ < 3 ? c : typ == 3 ? Gemischt(c, a, Vorgabe) : Vormultipliziert(c, a, Vorgabe);
            }, typ >= 3, was);
        }
    const QString leer = o + QStringLiteral("/leer.tga");
    DateiSchreiben(leer, MitErweiterung(Tga(TArt::Rgb32, 8, false, false, 0), 3));
    Vergleichen(leer, Zweite, QSize(TW, TH), [](int, int) { return Zweite; }, true, "Typ 3, alles 0");

    // Stored (128, 0, 0) at alpha 128 on the background of a new
    // installation: premultiplied 128 + 56·127/255 = 155.9, straight
    // 128·128/255 + 27.9 = 92.1.
    const auto einPixel = [](int typ) {
        QByteArray d(18, '\0');
        d[2] = 2;
        d[12] = 1;
        d[14] = 1;
        d[16] = 32;
        d[17] = 8;
        return MitErweiterung(d + QByteArray("\x00\x00\x80\x80", 4), typ);
    };
    for (const auto& [typ, soll] : {std::pair{4, qRgb(156, 31, 33)}, std::pair{3, qRgb(92, 31, 33)}}) {
        DateiSchreiben(o + QStringLiteral("/pixel.tga"), einPixel(typ));
        TGear g;
        g.SetHintergrund(Vorgabe);
        g.LoadImage(o + QStringLiteral("/pixel.tga"));
        ASSERT_EQ(g.ErrCount(), 0) << typ;
        EXPECT_EQ(QColor(g.Picture().pixel(0, 0)), QColor(soll)) << typ;
    }
}

TEST(Durchsicht, TgaKaputterFussWirdUebergangen)
{
    // A footer whose offset points into the header, past the end, into the
    // footer, or at an area of another size: read as a file without one.
    const QString o = FrischerOrdner(QStringLiteral("tgafuss"));
    const QByteArray tga = Tga(TArt::Rgb32, 8, true, false);
    const qint64 n = tga.size();
    const QList<QByteArray> faelle = {
        MitErweiterung(tga, 0, 5),
        MitErweiterung(tga, 0, n + 495 + 26),
        MitErweiterung(tga, 0, 0xFFFFFFFFll),
        MitErweiterung(tga, 0, n + 10),
        MitErweiterung(tga, 0, -1, 494),
        MitErweiterung(tga, 0).remove(int(n) + 100, 300),
    };
    for (int i = 0; i < faelle.size(); ++i) {
        const QString pfad = o + QStringLiteral("/fuss%1.tga").arg(i);
        DateiSchreiben(pfad, faelle[i]);
        Vergleichen(pfad, Vorgabe, QSize(TW, TH),
                    [&](int x, int y) { return Gemischt(TgaFarbe(TArt::Rgb32, x, y), TgaAlpha(TArt::Rgb32, x, y), Vorgabe); },
                    true, "Fall " + std::to_string(i));
    }
}

// ---- Formats ImageMagick decodes --------------------------------------------------------

// RGBA bytes of the test picture; grau gives grey colours.
std::vector<uint8_t> Rgba(bool grau)
{
    std::vector<uint8_t> v;
    for (int y = 0; y < TH; ++y)
        for (int x = 0; x < TW; ++x) {
            const int i = TgaIndex(x, y);
            const QRgb c = grau ? qRgb(10 + 20 * i, 10 + 20 * i, 10 + 20 * i) : Farbe(i);
            v.insert(v.end(), {uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)), uint8_t(ZonenAlpha[Zone(i)])});
        }
    return v;
}

QByteArray MagickDatei(const char* format, bool grau)
{
    const std::vector<uint8_t> px = Rgba(grau);
    Magick::Image b(TW, TH, "RGBA", Magick::CharPixel, px.data());
    if (grau)
        b.type(Magick::GrayscaleMatteType);
    b.magick(format);
    Magick::Blob blob;
    b.write(&blob);
    return QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
}

TEST(Durchsicht, MagickFormateMitAlphaLiegenAufDemHintergrund)
{
    const QString o = FrischerOrdner(QStringLiteral("magickalpha"));
    for (const char* format : {"PSD", "SGI"})
        for (bool grau : {false, true}) {
            const std::string was = std::string(format) + (grau ? " grau" : " farbig");
            const QByteArray d = MagickDatei(format, grau);
            const QString pfad = o + QStringLiteral("/%1%2.%3").arg(grau).arg(QLatin1String(format)).arg(
                QString::fromLatin1(format).toLower());
            DateiSchreiben(pfad, d);
            // What the file holds, colour and alpha, as ImageMagick reads it
            // back (Photoshop's merged picture may shift a colour by one).
            Magick::Image zurueck(Magick::Blob(d.constData(), size_t(d.size())));
            std::vector<uint8_t> rgba(size_t(TW * TH * 4));
            zurueck.write(0, 0, TW, TH, "RGBA", Magick::CharPixel, rgba.data());
            for (int k = 0; k < TW * TH; ++k)
                ASSERT_EQ(rgba[size_t(4 * k + 3)], ZonenAlpha[Zone(TgaIndex(k % TW, k / TW))]) << was;
            for (QRgb hg : {Vorgabe, Zweite})
                Vergleichen(pfad, hg, QSize(TW, TH),
                            [&](int x, int y) {
                                const uint8_t* p = rgba.data() + 4 * (y * TW + x);
                                return Gemischt(qRgb(p[0], p[1], p[2]), p[3], hg);
                            },
                            true, was);
        }
}

TEST(Durchsicht, MagickAlphaUeberallNullIstKeineDurchsicht)
{
    // A 32-bit Sun raster's fourth byte is padding, left 0 by most writers,
    // and so is a 4-plane PCX's fourth plane; ImageMagick reads either as
    // alpha. Nothing at all transparent is a picture without alpha, as in
    // BMP; an alpha that varies is laid on the background.
    const QString o = FrischerOrdner(QStringLiteral("magickleer"));
    const auto farbe = [](int x, int y) { return qRgb(30 * x, 200 - 40 * y, 90 + 10 * x); };
    for (bool leer : {true, false}) {
        const auto a = [leer](int x) { return leer ? 0 : ZonenAlpha[x % 3]; };
        // Sun: standard type, 32 bits, no colour map, pixels as alpha (pad), B, G, R.
        QByteArray sun;
        for (uint32_t v : {0x59a66a95u, uint32_t(TW), uint32_t(TH), 32u, uint32_t(TW * TH * 4), 1u, 0u, 0u})
            for (int k = 3; k >= 0; --k)
                sun += char(v >> (8 * k));
        // PCX: version 5, raw, 8 bits in 4 planes (R, G, B, alpha) a row.
        QByteArray pcx(128, '\0');
        pcx[0] = 10;
        pcx[1] = 5;
        pcx[3] = 8;
        pcx[8] = char(TW - 1);
        pcx[10] = char(TH - 1);
        pcx[65] = 4;
        pcx[66] = char(TW);
        for (int y = 0; y < TH; ++y) {
            for (int x = 0; x < TW; ++x)
                sun += QByteArray() + char(a(x)) + char(qBlue(farbe(x, y))) + char(qGreen(farbe(x, y)))
                    + char(qRed(farbe(x, y)));
            for (int e = 0; e < 4; ++e)
                for (int x = 0; x < TW; ++x) {
                    const int v = e == 3 ? a(x) : e == 0 ? qRed(farbe(x, y)) : e == 1 ? qGreen(farbe(x, y))
                                                                                     : qBlue(farbe(x, y));
                    if (v >= 0xC0)
                        pcx += char(0xC1);   // a run of one: raw bytes this high would read as runs
                    pcx += char(v);
                }
        }
        pcx[2] = 1;
        for (const auto& [name, daten] : {std::pair{QStringLiteral("ras"), sun}, std::pair{QStringLiteral("pcx"), pcx}}) {
            const QString pfad = o + QStringLiteral("/%1.%2").arg(leer).arg(name);
            DateiSchreiben(pfad, daten);
            for (QRgb hg : {Vorgabe, Zweite})
                Vergleichen(pfad, hg, QSize(TW, TH),
                            [&](int x, int y) { return leer ? farbe(x, y) : Gemischt(farbe(x, y), a(x), hg); }, !leer,
                            name.toStdString() + (leer ? " Alpha 0" : " mit Alpha"));
        }
    }
}

// ---- GIF ----------------------------------------------------------------------------------

const QList<QRgb> Karte = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};

TEST(Durchsicht, GifDurchsichtigerIndexZeigtDenHintergrund)
{
    // 64 x 48, the left half the transparent index 1 (red under it), the
    // right half green and blue; also with two and with four colours in the
    // map, where the depth must stay as the file gives it.
    const QString o = FrischerOrdner(QStringLiteral("gifdurchsicht"));
    TGifTeil t = Flaeche(0, 0, 64, 48, 1);
    for (int y = 0; y < 48; ++y)
        for (int x = 32; x < 64; ++x)
            t.px[size_t(y * 64 + x)] = uint8_t(x < 48 ? 2 : 3);
    const auto soll = [&](QRgb hg) {
        return [hg](int x, int) { return x < 32 ? hg : Karte[x < 48 ? 2 : 3]; };
    };
    struct TFall { int kartenBits, tiefe; };
    for (const TFall& f : {TFall{8, 8}, TFall{2, 4}}) {
        t.transparent = 1;
        const QString pfad = o + QStringLiteral("/d%1.gif").arg(f.kartenBits);
        DateiSchreiben(pfad, Gif(64, 48, Karte, {t}, f.kartenBits));
        for (QRgb hg : {Vorgabe, Zweite})
            Vergleichen(pfad, hg, QSize(64, 48), soll(hg), true, "Karte " + std::to_string(f.kartenBits));
        TGear g;
        g.LoadImage(pfad);
        EXPECT_EQ(g.ImageBitsPerPixel(), f.tiefe);
    }
    // Two colours, the transparent one among them: still one bit.
    TGifTeil zwei = Flaeche(0, 0, 8, 4, 0);
    zwei.px[3] = 1;
    zwei.transparent = 0;
    const QString pfad = o + QStringLiteral("/zwei.gif");
    DateiSchreiben(pfad, Gif(8, 4, {qRgb(255, 255, 255), qRgb(0, 0, 0)}, {zwei}, 1));
    Vergleichen(pfad, Zweite, QSize(8, 4), [](int x, int y) { return x == 3 && y == 0 ? qRgb(0, 0, 0) : Zweite; },
                true, "zwei Farben");
    TGear g;
    g.LoadImage(pfad);
    EXPECT_EQ(g.ImageBitsPerPixel(), 1);
    // The transparent index declared but not used: the picture as stored.
    TGifTeil voll = Flaeche(0, 0, 8, 4, 2);
    voll.transparent = 1;
    DateiSchreiben(o + QStringLiteral("/ungenutzt.gif"), Gif(8, 4, Karte, {voll}, 2));
    Vergleichen(o + QStringLiteral("/ungenutzt.gif"), Zweite, QSize(8, 4), [](int, int) { return Karte[2]; }, false,
                "ungenutzt");
}

TEST(Durchsicht, GifAnimationZeigtDenHintergrundWoKeinRahmenDeckt)
{
    // An 8 x 6 screen. Frame 1: the left half, its first column the
    // transparent index. Frame 2: the top right quarter in blue, cleared to
    // the background afterwards. Frame 3: one green pixel at (0, 0).
    TGifTeil a = Flaeche(0, 0, 4, 6, 1);
    for (int y = 0; y < 6; ++y)
        a.px[size_t(y * 4)] = 0;
    a.transparent = 0;
    a.verzoegerung = 10;
    a.entsorgung = 1;
    TGifTeil b = Flaeche(4, 0, 4, 3, 3);
    b.verzoegerung = 10;
    b.entsorgung = 2;
    TGifTeil c = Flaeche(0, 0, 1, 1, 2);
    c.verzoegerung = 10;
    const QString pfad = FrischerOrdner(QStringLiteral("gifanimation")) + QStringLiteral("/a.gif");
    DateiSchreiben(pfad, Gif(8, 6, Karte, {a, b, c}));
    for (QRgb hg : {Vorgabe, Zweite})
        for (int seite : {1, 2, 3, 2})
            Vergleichen(pfad, hg, QSize(8, 6),
                        [&](int x, int y) {
                            if (seite == 3 && x == 0 && y == 0)
                                return Karte[2];
                            if (x >= 1 && x < 4)
                                return Karte[1];
                            if (seite == 2 && x >= 4 && y < 3)
                                return Karte[3];
                            return hg;
                        },
                        true, "Seite " + std::to_string(seite), seite);
}

TEST(Durchsicht, GifMitMehrAlsEinerPaletteZeigtDenHintergrund)
{
    // Two blocks with 256 colours of their own each make a 24-bit canvas;
    // the second block's transparent index shows the first block, and what
    // neither covers shows the background.
    QList<QRgb> k1, k2;
    for (int i = 0; i < 256; ++i) {
        k1.append(qRgb(i, 10, 20));
        k2.append(qRgb(30, i, 40));
    }
    TGifTeil a = Flaeche(0, 0, 4, 4, 0);
    a.karte = k1;
    for (size_t i = 0; i < a.px.size(); ++i)
        a.px[i] = uint8_t(i * 16);
    TGifTeil b = Flaeche(2, 0, 4, 4, 7);
    b.karte = k2;
    b.transparent = 7;
    for (int y = 0; y < 4; ++y)
        b.px[size_t(y * 4 + 3)] = uint8_t(100 + y);
    const QString pfad = FrischerOrdner(QStringLiteral("gifvollfarbig")) + QStringLiteral("/v.gif");
    DateiSchreiben(pfad, Gif(8, 4, Karte, {a, b}));
    for (QRgb hg : {Vorgabe, Zweite})
        Vergleichen(pfad, hg, QSize(8, 4),
                    [&](int x, int y) {
                        if (x == 5)
                            return k2[100 + y];
                        if (x < 4)
                            return k1[(y * 4 + x) * 16];
                        return hg;
                    },
                    true, "vollfarbig");
    TGear g;
    g.LoadImage(pfad);
    EXPECT_EQ(g.ImageBitsPerPixel(), 24);
}

// ---- TIFF ---------------------------------------------------------------------------

// 40 x 20: the left third fully transparent, the middle half-transparent,
// the right third opaque; the colours change from pixel to pixel.
const int FW = 40, FH = 20;
int TiffZone(int x) { return x < 13 ? 0 : x < 27 ? 1 : 2; }

struct TTiffFall {
    uint16_t photo = PHOTOMETRIC_RGB;
    int bits = 8;
    bool alpha = true;                    // an extra sample after the colours
    int extra = EXTRASAMPLE_UNASSALPHA;   // its ExtraSamples value; -1: no such tag
    bool getrennt = false, kacheln = false, gleitkomma = false;
    bool deckend = false;                 // every alpha full
    bool leer = false;                    // every alpha 0

    std::string Name() const
    {
        return "Photometrie " + std::to_string(photo) + ", " + std::to_string(bits) + (gleitkomma ? " Bit float" : " Bit")
            + (alpha ? ", Extra " + std::to_string(extra) : ", ohne Alpha") + (getrennt ? ", Ebenen" : "")
            + (kacheln ? ", Kacheln" : ", Streifen") + (deckend ? ", deckend" : "") + (leer ? ", Alpha 0" : "");
    }
};

int Hoechster(int bits) { return bits < 8 ? (1 << bits) - 1 : 255; }
int Farbproben(const TTiffFall& f)
{
    return f.photo == PHOTOMETRIC_RGB ? 3 : f.photo == PHOTOMETRIC_SEPARATED ? 4 : 1;
}
QRgb TiffKarte(int i) { return qRgb(255 - 13 * i, 40 + 11 * i, (90 * i) % 256); }
int TiffIndex(int x, int y) { return (x + 2 * y) % 16; }

// Channel k of a pixel as an 8-bit value the depth holds exactly.
int TiffFarbe(const TTiffFall& f, int x, int y, int k)
{
    const int m = Hoechster(f.bits);
    const int roh = x * 7 + y * 3 + k * 5 + (f.bits >= 8 ? x * 5 + k * 60 : 0);
    return f.bits < 8 ? (roh % (m + 1)) * 255 / m : roh % 256;
}

int TiffAlpha(const TTiffFall& f, int x)
{
    if (f.deckend || !f.alpha)
        return 255;
    if (f.leer)
        return 0;
    const int m = Hoechster(f.bits);
    const int halb = f.bits < 8 ? (m + 1) / 2 * 255 / m : 128;
    return TiffZone(x) == 0 ? 0 : TiffZone(x) == 1 ? halb : 255;
}

// What sample k of a pixel holds, 8-bit: colour (premultiplied for
// associated alpha), then alpha.
int TiffGespeichert(const TTiffFall& f, int x, int y, int k)
{
    const int a = TiffAlpha(f, x);
    if (k == Farbproben(f))
        return a;
    const int c = TiffFarbe(f, x, y, k);
    return f.extra == EXTRASAMPLE_ASSOCALPHA ? int(std::lround(c * a / 255.0)) : c;
}

// The 8-bit value as the file's depth codes it.
uint32_t TiffCode(const TTiffFall& f, int v8)
{
    if (f.gleitkomma) {
        const float v = float(v8 / 255.0);
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return u;
    }
    switch (f.bits) {
    case 8: return uint32_t(v8);
    case 16: return uint32_t(v8) * 257;
    case 32: return uint32_t(v8) * 0x01010101u;
    default: return uint32_t(v8 * Hoechster(f.bits) / 255);
    }
}

// The colour a pixel stands for, before its alpha.
QRgb TiffGemeint(const TTiffFall& f, int x, int y)
{
    switch (f.photo) {
    case PHOTOMETRIC_PALETTE: return TiffKarte(TiffIndex(x, y));
    case PHOTOMETRIC_MINISBLACK: {
        const int g = TiffFarbe(f, x, y, 0);
        return qRgb(g, g, g);
    }
    case PHOTOMETRIC_SEPARATED: {
        // Each ink takes its share of what the black leaves.
        const int rest = 255 - TiffFarbe(f, x, y, 3);
        const auto k = [&](int c) { return rest * (255 - TiffFarbe(f, x, y, c)) / 255; };
        return qRgb(k(0), k(1), k(2));
    }
    default: return qRgb(TiffFarbe(f, x, y, 0), TiffFarbe(f, x, y, 1), TiffFarbe(f, x, y, 2));
    }
}

QRgb TiffSoll(const TTiffFall& f, int x, int y, QRgb hg)
{
    const int a = TiffAlpha(f, x);
    if (f.extra != EXTRASAMPLE_ASSOCALPHA || !f.alpha)
        return Gemischt(TiffGemeint(f, x, y), a, hg);
    // Premultiplied: the colour as stored plus the background's share.
    const auto k = [&](int c, int h) { return int(std::lround(TiffGespeichert(f, x, y, c) + h * (255 - a) / 255.0)); };
    const int g = f.photo == PHOTOMETRIC_RGB;
    return qRgb(k(0, qRed(hg)), k(g, qGreen(hg)), k(2 * g, qBlue(hg)));
}

// Writes the pages uncompressed, in strips of 7 rows or tiles of 16 x 16.
void TiffAlphaSchreiben(const QString& pfad, const std::vector<TTiffFall>& seiten)
{
    TIFF* tif = TIFFOpen(pfad.toLocal8Bit().constData(), "wl");
    ASSERT_NE(tif, nullptr);
    for (const TTiffFall& f : seiten) {
        const int farben = Farbproben(f), spp = farben + (f.alpha ? 1 : 0);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(FW));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(FH));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(f.bits));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(spp));
        TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, uint16_t(f.gleitkomma ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, f.photo);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(f.getrennt ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG));
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        if (f.photo == PHOTOMETRIC_SEPARATED)
            TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
        if (f.alpha && f.extra >= 0) {
            const uint16_t e = uint16_t(f.extra);
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), &e);
        }
        std::vector<uint16_t> karte[3];
        if (f.photo == PHOTOMETRIC_PALETTE) {
            for (auto& k : karte)
                k.assign(size_t(1) << f.bits, 0);
            for (int i = 0; i < 16; ++i) {
                karte[0][size_t(i)] = uint16_t(qRed(TiffKarte(i)) * 257);
                karte[1][size_t(i)] = uint16_t(qGreen(TiffKarte(i)) * 257);
                karte[2][size_t(i)] = uint16_t(qBlue(TiffKarte(i)) * 257);
            }
            TIFFSetField(tif, TIFFTAG_COLORMAP, karte[0].data(), karte[1].data(), karte[2].data());
        }
        if (f.kacheln) {
            TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16u);
            TIFFSetField(tif, TIFFTAG_TILELENGTH, 16u);
        } else {
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 7u);
        }
        const int proben = f.getrennt ? 1 : spp, ebenen = f.getrennt ? spp : 1, breite = f.kacheln ? 16 : FW;
        const size_t zeile = (size_t(breite) * size_t(f.bits) * size_t(proben) + 7) / 8;
        // One row of a plane (or of all samples) from column x0, packed from
        // the top bit; whole bytes in the host's (little-endian) order.
        const auto packen = [&](int x0, int y, int ebene, uint8_t* z) {
            std::memset(z, 0, zeile);
            for (int x = 0; x < breite; ++x)
                for (int c = 0; c < proben; ++c) {
                    const int gx = x0 + x, k = f.getrennt ? ebene : c;
                    uint32_t v = 0;
                    if (gx < FW && y < FH)
                        v = f.photo == PHOTOMETRIC_PALETTE && k == 0 ? uint32_t(TiffIndex(gx, y))
                                                                    : TiffCode(f, TiffGespeichert(f, gx, y, k));
                    const size_t i = size_t(x) * size_t(proben) + size_t(c);
                    if (f.bits % 8 == 0) {
                        std::memcpy(z + i * size_t(f.bits / 8), &v, size_t(f.bits / 8));
                    } else {
                        for (int b = 0; b < f.bits; ++b)
                            if (v >> (f.bits - 1 - b) & 1) {
                                const size_t bit = i * size_t(f.bits) + size_t(b);
                                z[bit / 8] |= uint8_t(0x80 >> (bit % 8));
                            }
                    }
                }
        };
        if (f.kacheln) {
            std::vector<uint8_t> kachel(zeile * 16);
            for (int e = 0; e < ebenen; ++e)
                for (int ty = 0; ty < FH; ty += 16)
                    for (int tx = 0; tx < FW; tx += 16) {
                        for (int r = 0; r < 16; ++r)
                            packen(tx, ty + r, e, kachel.data() + size_t(r) * zeile);
                        ASSERT_GE(TIFFWriteTile(tif, kachel.data(), uint32_t(tx), uint32_t(ty), 0, uint16_t(e)), 0);
                    }
        } else {
            std::vector<uint8_t> z(zeile);
            for (int e = 0; e < ebenen; ++e)
                for (int y = 0; y < FH; ++y) {
                    packen(0, y, e, z.data());
                    ASSERT_EQ(TIFFWriteScanline(tif, z.data(), uint32_t(y), uint16_t(e)), 1);
                }
        }
        ASSERT_TRUE(TIFFWriteDirectory(tif));
    }
    TIFFClose(tif);
}

TTiffFall Fall(uint16_t photo, int bits, int extra, bool getrennt, bool kacheln)
{
    TTiffFall f;
    f.photo = photo;
    f.bits = bits;
    f.extra = extra;
    f.getrennt = getrennt;
    f.kacheln = kacheln;
    return f;
}

TEST(Durchsicht, TiffMitAlphaLiegtAufDemHintergrund)
{
    // Every depth and layout the reader takes: straight and premultiplied
    // alpha, an extra sample ImageMagick reads as alpha though its kind is
    // unspecified or missing, strips and tiles, contiguous and separate
    // samples, RGB, grey, palette and CMYK.
    constexpr uint16_t Rgb = PHOTOMETRIC_RGB, Grau = PHOTOMETRIC_MINISBLACK, Pal = PHOTOMETRIC_PALETTE,
                       Cmyk = PHOTOMETRIC_SEPARATED;
    constexpr int Un = EXTRASAMPLE_UNASSALPHA, Ass = EXTRASAMPLE_ASSOCALPHA, Offen = EXTRASAMPLE_UNSPECIFIED;
    std::vector<TTiffFall> faelle;
    for (bool getrennt : {false, true})
        for (bool kacheln : {false, true}) {
            faelle.push_back(Fall(Rgb, 8, Un, getrennt, kacheln));
            faelle.push_back(Fall(Rgb, 8, Ass, getrennt, kacheln));
            faelle.push_back(Fall(Grau, 8, Un, getrennt, kacheln));
        }
    faelle.push_back(Fall(Rgb, 16, Un, false, false));
    faelle.push_back(Fall(Rgb, 16, Ass, true, true));
    faelle.push_back(Fall(Rgb, 16, Un, false, true));
    faelle.push_back(Fall(Rgb, 4, Un, false, false));
    faelle.push_back(Fall(Rgb, 32, Un, false, false));
    faelle.push_back(Fall(Rgb, 32, Un, false, true));
    faelle.back().gleitkomma = true;
    faelle.push_back(Fall(Rgb, 8, Offen, false, false));
    faelle.push_back(Fall(Rgb, 8, -1, false, true));
    faelle.push_back(Fall(Grau, 16, Ass, false, true));
    faelle.push_back(Fall(Grau, 4, Un, false, false));
    faelle.push_back(Fall(Grau, 2, Un, true, true));
    faelle.push_back(Fall(Pal, 8, Un, false, false));
    faelle.push_back(Fall(Pal, 4, Un, false, true));
    faelle.push_back(Fall(Cmyk, 8, Un, false, false));
    faelle.push_back(Fall(Cmyk, 8, Un, true, true));
    const QString o = FrischerOrdner(QStringLiteral("tiffalpha"));
    for (size_t i = 0; i < faelle.size(); ++i) {
        const TTiffFall& f = faelle[i];
        const QString pfad = o + QStringLiteral("/a%1.tif").arg(i);
        TiffAlphaSchreiben(pfad, {f});
        for (QRgb hg : {Vorgabe, Zweite})
            Vergleichen(pfad, hg, QSize(FW, FH), [&](int x, int y) { return TiffSoll(f, x, y, hg); }, true, f.Name());
    }
    // With every alpha full nothing is laid on anything: the colours as
    // stored, and a grey picture keeps its depth.
    for (TTiffFall f : {Fall(Rgb, 8, Un, false, false), Fall(Grau, 8, Ass, true, true), Fall(Rgb, 16, Un, false, true)}) {
        f.deckend = true;
        const QString pfad = o + QStringLiteral("/deckend.tif");
        TiffAlphaSchreiben(pfad, {f});
        Vergleichen(pfad, Zweite, QSize(FW, FH), [&](int x, int y) { return TiffGemeint(f, x, y); }, false, f.Name());
        TGear g;
        g.LoadImage(pfad);
        EXPECT_EQ(g.ImageBitsPerPixel(), f.photo == Grau ? 8 : 24) << f.Name();
    }
}

TEST(Durchsicht, TiffZusatzprobeOhneArtUeberallNullIstKeineDurchsicht)
{
    // An extra sample of unspecified kind (ExtraSamples 0, or none declared)
    // that is 0 everywhere is bytes its writer left empty, as in BMP: the
    // colours show, and a grey picture keeps its depth. Alpha declared as
    // such is meant: at 0 everywhere only the background shows.
    constexpr uint16_t Rgb = PHOTOMETRIC_RGB, Grau = PHOTOMETRIC_MINISBLACK, Pal = PHOTOMETRIC_PALETTE,
                       Cmyk = PHOTOMETRIC_SEPARATED;
    constexpr int Offen = EXTRASAMPLE_UNSPECIFIED;
    const QString o = FrischerOrdner(QStringLiteral("tiffleer"));
    int i = 0;
    for (TTiffFall f : {Fall(Rgb, 8, Offen, false, false), Fall(Rgb, 8, -1, false, true), Fall(Rgb, 16, Offen, true, true),
                        Fall(Grau, 16, Offen, false, false), Fall(Grau, 4, -1, true, false), Fall(Pal, 8, Offen, false, true),
                        Fall(Cmyk, 8, Offen, false, false), Fall(Rgb, 32, Offen, false, false)}) {
        f.leer = true;
        f.gleitkomma = f.bits == 32;
        const QString pfad = o + QStringLiteral("/l%1.tif").arg(i++);
        TiffAlphaSchreiben(pfad, {f});
        for (QRgb hg : {Vorgabe, Zweite})
            Vergleichen(pfad, hg, QSize(FW, FH), [&](int x, int y) { return TiffGemeint(f, x, y); }, false, f.Name());
        TGear g;
        g.LoadImage(pfad);
        EXPECT_EQ(g.ImageBitsPerPixel(), f.photo == Grau ? f.bits == 4 ? 4 : 8 : f.photo == Pal ? 8 : 24) << f.Name();
    }
    for (int art : {EXTRASAMPLE_UNASSALPHA, EXTRASAMPLE_ASSOCALPHA}) {
        TTiffFall f = Fall(Rgb, 8, art, false, false);
        f.leer = true;
        const QString pfad = o + QStringLiteral("/alpha%1.tif").arg(art);
        TiffAlphaSchreiben(pfad, {f});
        Vergleichen(pfad, Zweite, QSize(FW, FH), [](int, int) { return Zweite; }, true, f.Name());
    }
}

TEST(Durchsicht, TiffSeitenZeigenJedeIhrenHintergrund)
{
    // Each page of a multi-page file as it is read: an opaque RGB page, a
    // tiled grey page with alpha, a premultiplied RGB page.
    std::vector<TTiffFall> seiten = {Fall(PHOTOMETRIC_RGB, 8, EXTRASAMPLE_UNASSALPHA, false, false),
                                     Fall(PHOTOMETRIC_MINISBLACK, 8, EXTRASAMPLE_UNASSALPHA, false, true),
                                     Fall(PHOTOMETRIC_RGB, 16, EXTRASAMPLE_ASSOCALPHA, false, false)};
    seiten[0].alpha = false;
    const QString pfad = FrischerOrdner(QStringLiteral("tiffseiten")) + QStringLiteral("/s.tif");
    TiffAlphaSchreiben(pfad, seiten);
    for (QRgb hg : {Vorgabe, Zweite})
        for (int seite : {2, 1, 3}) {
            const TTiffFall& f = seiten[size_t(seite - 1)];
            Vergleichen(pfad, hg, QSize(FW, FH), [&](int x, int y) { return TiffSoll(f, x, y, hg); }, seite != 1,
                        "Seite " + std::to_string(seite), seite);
        }
}

TEST(Durchsicht, TiffVonImageMagickWieImageMagickSieLiest)
{
    // The files ImageMagick writes, straight and premultiplied, at 8 and 16
    // bits, look as ImageMagick reads them back, laid on the background.
    const QString o = FrischerOrdner(QStringLiteral("tiffmagick"));
    std::vector<uint8_t> px;
    for (int y = 0; y < FH; ++y)
        for (int x = 0; x < FW; ++x) {
            const int a = TiffZone(x) == 0 ? 0 : TiffZone(x) == 1 ? 128 : 255;
            px.insert(px.end(), {uint8_t(TiffZone(x) == 0 ? 255 : 6 * x), uint8_t(10 * y), uint8_t(255 - 3 * x),
                                 uint8_t(a)});
        }
    for (bool assoziiert : {false, true})
        for (int tiefe : {8, 16}) {
            const std::string was = std::string(assoziiert ? "associated " : "unassociated ") + std::to_string(tiefe);
            Magick::Image b(FW, FH, "RGBA", Magick::CharPixel, px.data());
            b.depth(size_t(tiefe));
            b.defineValue("tiff", "alpha", assoziiert ? "associated" : "unassociated");
            b.magick("TIFF");
            Magick::Blob blob;
            b.write(&blob);
            const QString pfad = o + QStringLiteral("/m%1%2.tif").arg(assoziiert).arg(tiefe);
            DateiSchreiben(pfad, QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length())));
            Magick::Image zurueck(blob);
            std::vector<uint8_t> rgba(size_t(FW * FH * 4));
            zurueck.write(0, 0, FW, FH, "RGBA", Magick::CharPixel, rgba.data());
            for (QRgb hg : {Vorgabe, Zweite})
                Vergleichen(pfad, hg, QSize(FW, FH),
                            [&](int x, int y) {
                                const uint8_t* p = rgba.data() + 4 * (y * FW + x);
                                return Gemischt(qRgb(p[0], p[1], p[2]), p[3], hg);
                            },
                            true, was);
        }
}

// ---- IFF ILBM -----------------------------------------------------------------------

// 16 x 6 with 4 planes (the colour map below) or 24. maske goes into the
// header as it is: 1 adds a mask plane (a set bit opaque) that hides the
// left six columns, 2 names transparent as the transparent colour.
// ByteRun1 writes every row as literal runs.
const int IW = 16, IH = 6;
QRgb IffKarte(int i) { return qRgb(17 * i, 255 - 9 * i, (70 * i) % 256); }
int IffIndex(int x, int y) { return (x + y) % 16; }
QRgb IffFarbe(int ebenen, int x, int y)
{
    return ebenen == 24 ? qRgb(15 * x, 40 * y, 255 - 7 * x) : IffKarte(IffIndex(x, y));
}
bool IffVerdeckt(int x) { return x < 6; }

QByteArray Iff(int ebenen, int maske, int transparent, bool packen)
{
    const auto be16 = [](QByteArray& a, int v) { a += char(v >> 8); a += char(v); };
    const auto be32 = [&](QByteArray& a, int v) { be16(a, v >> 16); be16(a, v & 0xFFFF); };
    QByteArray bmhd;
    be16(bmhd, IW);
    be16(bmhd, IH);
    be32(bmhd, 0);
    bmhd += char(ebenen);
    bmhd += char(maske);
    bmhd += char(packen ? 1 : 0);
    bmhd += '\0';
    be16(bmhd, transparent);
    bmhd += char(1);
    bmhd += char(1);
    be16(bmhd, IW);
    be16(bmhd, IH);
    QByteArray cmap;
    for (int i = 0; ebenen != 24 && i < 16; ++i)
        cmap += QByteArray() + char(qRed(IffKarte(i))) + char(qGreen(IffKarte(i))) + char(qBlue(IffKarte(i)));
    QByteArray body;
    const int zeilenBytes = 2;   // 16 pixels
    for (int y = 0; y < IH; ++y)
        for (int e = 0; e < ebenen + (maske == 1 ? 1 : 0); ++e) {
            QByteArray zeile(zeilenBytes, '\0');
            for (int x = 0; x < IW; ++x) {
                const QRgb c = IffFarbe(ebenen, x, y);
                const uint32_t wert = ebenen == 24 ? uint32_t(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16))
                                                   : uint32_t(IffIndex(x, y));
                const bool bit = e == ebenen ? !IffVerdeckt(x) : ((wert >> e) & 1) != 0;
                if (bit)
                    zeile[x >> 3] = char(zeile[x >> 3] | (0x80 >> (x & 7)));
            }
            if (packen)
                body += char(zeilenBytes - 1);
            body += zeile;
        }
    QByteArray inhalt("ILBM");
    for (const auto& [name, teil] : {std::pair{QByteArray("BMHD"), bmhd}, std::pair{QByteArray("CMAP"), cmap},
                                     std::pair{QByteArray("BODY"), body}}) {
        if (teil.isEmpty())
            continue;
        inhalt += name;
        be32(inhalt, int(teil.size()));
        inhalt += teil;
        if (teil.size() & 1)
            inhalt += '\0';
    }
    QByteArray d("FORM");
    be32(d, int(inhalt.size()));
    return d + inhalt;
}

TEST(Durchsicht, IffMaskeUndDurchsichtigeFarbeZeigenDenHintergrund)
{
    // ILBM knows no half-transparency: a mask plane or one transparent
    // colour register.
    const QString o = FrischerOrdner(QStringLiteral("iffmaske"));
    for (int ebenen : {4, 24})
        for (bool packen : {false, true}) {
            const std::string was = std::to_string(ebenen) + (packen ? " Ebenen, ByteRun1" : " Ebenen, roh");
            const QString pfad = o + QStringLiteral("/m%1%2.iff").arg(ebenen).arg(packen);
            DateiSchreiben(pfad, Iff(ebenen, 1, 0, packen));
            for (QRgb hg : {Vorgabe, Zweite})
                Vergleichen(pfad, hg, QSize(IW, IH),
                            [&](int x, int y) { return IffVerdeckt(x) ? hg : IffFarbe(ebenen, x, y); }, true,
                            "Maske, " + was);
        }
    const QString pfad = o + QStringLiteral("/t.iff");
    DateiSchreiben(pfad, Iff(4, 2, 3, true));
    for (QRgb hg : {Vorgabe, Zweite})
        Vergleichen(pfad, hg, QSize(IW, IH),
                    [&](int x, int y) { return IffIndex(x, y) == 3 ? hg : IffKarte(IffIndex(x, y)); }, true,
                    "durchsichtige Farbe");
    // The colour map stays: one entry is laid on the background.
    TGear g;
    g.LoadImage(pfad);
    EXPECT_EQ(g.ImageBitsPerPixel(), 4);
    // A transparent colour in the header means nothing without the masking
    // that names it.
    DateiSchreiben(pfad, Iff(4, 0, 3, true));
    Vergleichen(pfad, Zweite, QSize(IW, IH), [&](int x, int y) { return IffKarte(IffIndex(x, y)); }, false,
                "ohne Maskierung");
}

// ---- Windows clipboard file ---------------------------------------------------------------

TEST(Durchsicht, ClpMitAlphaLiegtAufDemHintergrund)
{
    // A Windows 3.1 clipboard file holding one CF_DIBV5: 32 bits with an
    // alpha mask, 6 x 4, bottom-up; the left columns transparent, the middle
    // ones half, the right ones opaque.
    const int w = 6, h = 4;
    const auto farbe = [](int x, int y) { return qRgb(40 * x, 60 * y, 250 - 30 * x); };
    const auto alpha = [](int x) { return x < 2 ? 0 : x < 4 ? 128 : 255; };
    const auto le16 = [](QByteArray& a, uint32_t v) { a += char(v); a += char(v >> 8); };
    const auto le32 = [&](QByteArray& a, uint32_t v) { le16(a, v & 0xFFFF); le16(a, v >> 16); };
    QByteArray dib;
    le32(dib, 124);
    le32(dib, w);
    le32(dib, h);
    le16(dib, 1);
    le16(dib, 32);
    le32(dib, 3);   // BI_BITFIELDS
    le32(dib, w * h * 4);
    for (int i = 0; i < 4; ++i)
        le32(dib, i < 2 ? 2835 : 0);
    for (uint32_t maske : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        le32(dib, maske);
    le32(dib, 0x73524742);   // 'sRGB'
    dib += QByteArray(124 - dib.size(), '\0');
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x)
            dib += QByteArray() + char(qBlue(farbe(x, y))) + char(qGreen(farbe(x, y))) + char(qRed(farbe(x, y)))
                + char(alpha(x));
    QByteArray clp;
    le16(clp, 0xC350);
    le16(clp, 1);
    le16(clp, 17);   // CF_DIBV5
    le32(clp, uint32_t(dib.size()));
    le32(clp, 4 + 89);
    clp += QByteArray(79, '\0');
    clp += dib;
    const QString pfad = FrischerOrdner(QStringLiteral("clpalpha")) + QStringLiteral("/a.clp");
    DateiSchreiben(pfad, clp);
    for (QRgb hg : {Vorgabe, Zweite})
        Vergleichen(pfad, hg, QSize(w, h), [&](int x, int y) { return Gemischt(farbe(x, y), alpha(x), hg); }, true,
                    "CF_DIBV5");
}

} // namespace
