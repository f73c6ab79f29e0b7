// Loading a file into the imaging control, the transfer into the working
// bitmap and the colour depth fitted before saving.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <gtest/gtest.h>
#include <exiv2/exiv2.hpp>
#include "Einstellungen.h"
#include "ExifDaten.h"
#include "gear/Gear.h"
#include "Global.h"
#include "KameraJpeg.h"
#include "TestHilfen.h"
#include "ZelvanoMain.h"
#include "gear/GearBmp.h"
#include "gear/IcoMuster.h"
#include "pixelops/Bitmap.h"
#include "Testnaht.h"

namespace {

// Encodes a picture into bytes in memory with Qt's writer for the given format; if that write
// fails, the array stays empty.
QByteArray Kodiert(const QImage& bild, const char* format)
{
    QByteArray daten;
    QBuffer puffer(&daten);
    puffer.open(QIODevice::WriteOnly);
    bild.save(&puffer, format);
    return daten;
}

QImage Verlauf(int breite, int hoehe)
{
    // Red rises with x from 0 to 255, green with y, and blue takes the low byte of x*y. qMax(1, …)
    // keeps a width or height of 1 from dividing by zero. For width 20, x 19 gives 19*255/19 =
    // 255.
    QImage bild(breite, hoehe, QImage::Format_RGB888);
    for (int y = 0; y < hoehe; ++y)
        for (int x = 0; x < breite; ++x)
            bild.setPixel(x, y, qRgb((x * 255) / qMax(1, breite - 1), (y * 255) / qMax(1, hoehe - 1), (x * y) & 0xFF));
    return bild;
}

// A JPEG with a comment segment right after the start marker.
QByteArray JpegMitKommentar(const QByteArray& kommentar)
{
    // The comment goes in as a COM segment (FF FE) at offset 2, right after the SOI marker. Its
    // length field is big-endian and counts its own two bytes, so a 6-byte comment such as
    // "vorher" gives 8, written 00 08.
    QByteArray jpeg = Kodiert(Verlauf(16, 16), "JPG");
    const int laenge = int(kommentar.size()) + 2;
    QByteArray segment("\xFF\xFE", 2);
    segment.append(char(laenge >> 8)).append(char(laenge & 0xFF)).append(kommentar);
    jpeg.insert(2, segment);
    return jpeg;
}

bool IstFehlerBild(const TGear& gear)
{
    // Only a non-null picture equal to FehlerBild() after conversion to BGR888 counts, so an empty
    // control is never taken for the error picture.
    const QImage bild = gear.Picture();
    return !bild.isNull() && bild.convertToFormat(QImage::Format_BGR888) == FehlerBild();
}

// A 16- or 32-bit bitmap whose pixels carry alpha, bottom-up. kopf is the
// info header's size (56, 108, 124; or 40, with the masks after it), art its
// compression (0 BI_RGB, 3 BI_BITFIELDS, 6 BI_ALPHABITFIELDS); alphaMaske 0
// writes the same pixels without declaring their alpha.
QByteArray BmpMitAlpha(const QImage& argb, int kopf, uint32_t art, int bits = 32, bool alphaMaske = true)
{
    const int w = argb.width(), h = argb.height();
    // Channel masks are 8 bits each for 32-bit pixels, and 5-5-5 with the top bit as alpha for
    // 16-bit ones. alphaMaske false writes 0 as the fourth mask.
    const uint32_t masken[4] = {bits == 32 ? 0x00FF0000u : 0x7C00u, bits == 32 ? 0x0000FF00u : 0x03E0u,
                                bits == 32 ? 0x000000FFu : 0x001Fu,
                                alphaMaske ? (bits == 32 ? 0xFF000000u : 0x8000u) : 0u};
    // Masks stored after a 40-byte header take 16 bytes (four masks) for compression 6, 12 bytes
    // (three) for 3, and none for 0. Longer headers hold the masks inside themselves.
    const int nachKopf = kopf == 40 ? (art == 6 ? 16 : art == 3 ? 12 : 0) : 0;
    // Rows are padded to whole 4-byte words. 8 pixels give 32 bytes at 32 bits, and
    // ((128+31)/32)*4 = 16 bytes at 16 bits.
    const int stride = ((w * bits + 31) / 32) * 4;
    // Pixel data starts after the 14-byte file header, the info header and any masks; for kopf 40
    // and art 3 that is 14+40+12 = 66.
    const int ab = 14 + kopf + nachKopf;
    QByteArray d(ab + stride * h, '\0');
    // Writes v as n little-endian bytes at i, the byte order of every BMP field.
    auto le = [&](int i, uint32_t v, int n) {
        for (int k = 0; k < n; ++k)
            d[i + k] = char(v >> (8 * k));
    };
    d[0] = 'B';
    d[1] = 'M';
    // The file header holds the total size at 2 and the pixel offset at 10. The info header from
    // 14 holds its size, the width, a positive height (rows bottom-up), one plane, the bit depth,
    // the compression and the image size.
    le(2, uint32_t(d.size()), 4);
    le(10, uint32_t(ab), 4);
    le(14, uint32_t(kopf), 4);
    le(18, uint32_t(w), 4);
    le(22, uint32_t(h), 4);
    le(26, 1, 2);
    le(28, uint32_t(bits), 2);
    le(30, art, 4);
    le(34, uint32_t(stride * h), 4);
    // Masks begin at 54 in both layouts: right after a 40-byte header, or at the first mask field
    // inside a longer one. A header of 56 bytes or more takes four masks, anything shorter three.
    const int maskenAb = kopf == 40 ? 54 : 14 + 40;
    const int maskenZahl = kopf == 40 ? nachKopf / 4 : (kopf >= 56 ? 4 : 3);
    for (int k = 0; k < maskenZahl; ++k)
        le(maskenAb + 4 * k, masken[k], 4);
    if (kopf >= 108)
        le(14 + 56, 0x73524742, 4);   // sRGB
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = argb.pixel(x, y);
            // Row y of the picture goes to file row h-1-y, since a positive height stores the
            // bottom row first.
            const int i = ab + stride * (h - 1 - y) + x * bits / 8;
            // 32-bit pixels put alpha in the top byte over the RGB bytes. 16-bit ones keep one
            // alpha bit, set from 128 up, and the top 5 bits of each colour: opaque red gives
            // (255>>3)<<10 = 0x7C00, and the shadow's alpha 128 sets 0x8000.
            if (bits == 32)
                le(i, (uint32_t(qAlpha(c)) << 24) | (c & 0xFFFFFF), 4);
            else
                le(i, (qAlpha(c) >= 128 ? 0x8000u : 0u) | ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3), 2);
        }
    return d;
}

std::string Farbe(const QImage& bild, int x, int y)
{
    // Gives the colour as lowercase #rrggbb with alpha dropped, so a failure prints a readable
    // value.
    return QColor(bild.pixel(x, y)).name().toStdString();
}

// Left half transparent black, right half opaque red above a soft black
// shadow of alpha 128.
QImage BildMitSchatten()
{
    QImage bild(8, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            bild.setPixel(x, y, x < 4 ? qRgba(0, 0, 0, 0) : y < 2 ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 0, 128));
    return bild;
}

class LadenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test writes into its own new folder.
        m_ordner = FrischerOrdner(QStringLiteral("laden"));
        // The loader sets these globals; clearing them lets each check see only this test's loads.
        AktKommentar.clear();
        AktDateiDatum = QDateTime();
    }
    QString Datei(const QString& name, const QByteArray& daten)
    {
        // Writes the bytes under the fixture's folder. Reusing a name overwrites the file, which
        // the loops rely on.
        const QString pfad = m_ordner + QLatin1Char('/') + name;
        DateiSchreiben(pfad, daten);
        return pfad;
    }

    QString m_ordner;
    TGear m_gear;
};

class TransferTest : public ::testing::Test {
protected:
    // The transfer tests need the temp names in place. TearDown removes the temp folder and clears
    // the names, so no test finds another test's files.
    void SetUp() override { TempNamenAnlegen(); }
    void TearDown() override
    {
        TempAufraeumen();
        QDir(TempOrdnerPfad()).removeRecursively();
        TempVerzeichnis.clear();
        RueckgaengigPrefix.clear();
        TempBitmapDatei.clear();
        TempOptiDatei.clear();
    }
    TGear m_gear;
};

}  // namespace

// ---- LadeGearBild ---------------------------------------------------------

TEST_F(LadenTest, Laden_GutesPngMitDatum)
{
    const QString pfad = Datei(QStringLiteral("gut.png"), Kodiert(Verlauf(20, 10), "PNG"));
    // A PNG without a comment leaves AktKommentar empty and stores the file's modification time as
    // the date.
    LadeGearBild(m_gear, pfad);
    EXPECT_EQ(m_gear.ImageWidth(), 20);
    EXPECT_EQ(m_gear.ImageHeight(), 10);
    EXPECT_EQ(AktDateiDatum, QFileInfo(pfad).lastModified());
    EXPECT_EQ(AktKommentar, QString());
}

TEST_F(LadenTest, Laden_FehlendeDateiGibtFehlerbildUndBehaeltDatum)
{
    const QString gut = Datei(QStringLiteral("gut.jpg"), JpegMitKommentar("vorher"));
    LadeGearBild(m_gear, gut);
    ASSERT_EQ(AktKommentar, QStringLiteral("vorher"));
    const QDateTime datum = AktDateiDatum;
    ASSERT_TRUE(datum.isValid());

    // A missing file gives the 128 x 128 error picture and clears the comment, but the date stays
    // that of the JPEG read before.
    LadeGearBild(m_gear, m_ordner + QStringLiteral("/fehlt.jpg"));
    EXPECT_EQ(m_gear.ImageWidth(), 128);
    EXPECT_EQ(m_gear.ImageHeight(), 128);
    EXPECT_TRUE(IstFehlerBild(m_gear));
    EXPECT_EQ(AktKommentar, QString());
    EXPECT_EQ(AktDateiDatum, datum);
}

TEST_F(LadenTest, Laden_OrdnerStattDateiGiltAlsFehlend)
{
    // A folder path is treated like a missing file.
    LadeGearBild(m_gear, m_ordner);
    EXPECT_TRUE(IstFehlerBild(m_gear));
}

TEST_F(LadenTest, Laden_LeereDateiGibtFehlerbildMitIhremDatum)
{
    const QString pfad = Datei(QStringLiteral("leer.png"), QByteArray());
    // An empty but existing file also gives the error picture, yet it takes that file's own date,
    // unlike the missing file above.
    LadeGearBild(m_gear, pfad);
    EXPECT_TRUE(IstFehlerBild(m_gear));
    EXPECT_EQ(AktDateiDatum, QFileInfo(pfad).lastModified());
}

TEST_F(LadenTest, Laden_AbgeschnittenesJpegStuerztNicht)
{
    const QByteArray jpeg = Kodiert(Verlauf(64, 64), "JPG");
    // Each cut keeps 5, 40 or 90 percent of the bytes under the same file name. The result must be
    // either the full 64 x 64 size or the error picture.
    for (const double anteil : {0.05, 0.4, 0.9}) {
        const QString pfad = Datei(QStringLiteral("kurz.jpg"), jpeg.left(qsizetype(jpeg.size() * anteil)));
        LadeGearBild(m_gear, pfad);
        // Either the readable part or the error picture, never nothing.
        const QSize groesse(m_gear.ImageWidth(), m_gear.ImageHeight());
        EXPECT_TRUE(groesse == QSize(64, 64) || IstFehlerBild(m_gear)) << anteil;
    }
}

TEST_F(LadenTest, Laden_PngMitFalscherPruefsummeGibtFehlerbild)
{
    QByteArray png = Kodiert(Verlauf(8, 8), "PNG");
    // After the 8-byte signature, IHDR's 4-byte length, its 4-byte type and its 13 data bytes, the
    // CRC starts at 8+4+4+13 = 29; XOR with 0x5A breaks it.
    png[29] = char(png[29] ^ 0x5A);   // CRC of the IHDR chunk
    LadeGearBild(m_gear, Datei(QStringLiteral("kaputt.png"), png));
    EXPECT_TRUE(IstFehlerBild(m_gear));
}

TEST_F(LadenTest, Laden_FalscheEndungEntscheidetNicht)
{
    // PNG bytes under a .jpg name load at their true size, so the content, not the suffix, chooses
    // the decoder.
    LadeGearBild(m_gear, Datei(QStringLiteral("eigentlich_png.jpg"), Kodiert(Verlauf(20, 10), "PNG")));
    EXPECT_EQ(m_gear.ImageWidth(), 20);
    EXPECT_EQ(m_gear.ImageHeight(), 10);
    EXPECT_FALSE(IstFehlerBild(m_gear));
}

TEST_F(LadenTest, Laden_MuellGibtFehlerbild)
{
    LadeGearBild(m_gear, Datei(QStringLiteral("muell.bmp"), QByteArray(300, 'x')));
    EXPECT_TRUE(IstFehlerBild(m_gear));
}

TEST_F(LadenTest, Icon_LeereDateiGibtFehlerbild)
{
    LadeGearBild(m_gear, Datei(QStringLiteral("leer.ico"), QByteArray()));
    EXPECT_TRUE(IstFehlerBild(m_gear));
}

TEST_F(LadenTest, Icon_DurchsichtigeStellenZeigenHintergrundfarbe)
{
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    for (int y = 0; y < 16; ++y)
        for (int x = 8; x < 16; ++x)
            icon.setPixel(x, y, qRgba(255, 0, 0, 255));
    // The test needs Qt to be able to write ICO and stops here if that format is not available.
    ASSERT_TRUE(QImageWriter::supportedImageFormats().contains("ico"));
    const QString pfad = Datei(QStringLiteral("bild.Ico"), Kodiert(icon, "ICO"));

    LadeGearBild(m_gear, pfad);
    const QImage bild = m_gear.Picture().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(bild.size(), QSize(16, 16));
    // The transparent left half shows the background colour, here at its default of 56, 62, 66;
    // the opaque right half keeps its red.
    EXPECT_EQ(QColor(bild.pixel(2, 5)), QColor(HgFarbeRgb()));
    EXPECT_EQ(QColor(bild.pixel(2, 5)), QColor(56, 62, 66));
    EXPECT_EQ(QColor(bild.pixel(12, 5)), QColor(255, 0, 0));
}

TEST_F(LadenTest, Bmp_DurchsichtigeStellenZeigenHintergrundfarbeWieBeimIcon)
{
    // Puts HgFarbe back when the scope ends, also when an ASSERT returns early, so later tests see
    // the default background.
    struct TZurueck { int farbe = HgFarbe; ~TZurueck() { HgFarbe = farbe; } } zurueck;
    HgFarbe = 0x336699;   // R 0x99, G 0x66, B 0x33
    const QImage quelle = BildMitSchatten();
    // The icon's rendering is the reference that each BMP variant must equal pixel for pixel.
    LadeGearBild(m_gear, Datei(QStringLiteral("bild.ico"), Kodiert(quelle, "ICO")));
    const QImage icon = m_gear.Picture().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(icon.size(), QSize(8, 4));
    struct T { int kopf; uint32_t art; };
    // Header size and compression pairs: 56, 108 and 124 with bit fields, 124 uncompressed, and a
    // 40-byte header followed by four masks with compression 6.
    for (const T& t : {T{56, 3}, T{108, 3}, T{124, 3}, T{124, 0}, T{40, 6}}) {
        LadeGearBild(m_gear, Datei(QStringLiteral("bild.bmp"), BmpMitAlpha(quelle, t.kopf, t.art)));
        ASSERT_EQ(m_gear.ErrCount(), 0) << t.kopf << "/" << t.art;
        // Flattened over the background, the result has 24 bits per pixel.
        EXPECT_EQ(m_gear.ImageBitsPerPixel(), 24);
        const QImage bild = m_gear.Picture().convertToFormat(QImage::Format_RGB32);
        // At (1,1) alpha 0 shows the background 99 66 33. At (6,3), black at alpha 128 over it
        // leaves 153*127/255 = 76 of its red, with 1 of slack for rounding.
        EXPECT_EQ(Farbe(bild, 1, 1), "#996633") << t.kopf << "/" << t.art;
        EXPECT_EQ(Farbe(bild, 5, 0), "#ff0000") << t.kopf << "/" << t.art;
        // The shadow darkens the background by half, as the icon's does.
        EXPECT_NEAR(qRed(bild.pixel(6, 3)), 0x99 * 127 / 255, 1) << t.kopf << "/" << t.art;
        EXPECT_EQ(bild, icon) << t.kopf << "/" << t.art;
    }
    // A 16-bit picture with one bit of alpha.
    LadeGearBild(m_gear, Datei(QStringLiteral("bild16.bmp"), BmpMitAlpha(quelle, 56, 3, 16)));
    // At 16 bits the shadow's alpha 128 sets the one alpha bit, so (5,3) is opaque black rather
    // than a blend.
    const QImage b16 = m_gear.Picture().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(Farbe(b16, 1, 1), "#996633");
    EXPECT_EQ(Farbe(b16, 5, 0), "#ff0000");
    EXPECT_EQ(Farbe(b16, 5, 3), "#000000");
}

TEST_F(LadenTest, Bmp_AlphaUeberallNullOderOhneMaskeBleibtDeckend)
{
    // Many writers leave the alpha bytes 0 in an opaque picture: with every
    // pixel at 0 the alpha says nothing, and the colours show as stored.
    QImage bild(8, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            bild.setPixel(x, y, x < 4 ? qRgba(0, 0, 255, 0) : qRgba(200, 100, 50, 0));
    // With all alpha at zero, in both the 56- and the 124-byte layout, blue and (200,100,50), that
    // is #c86432, come out as stored.
    for (const int kopf : {56, 124}) {
        LadeGearBild(m_gear, Datei(QStringLiteral("null.bmp"), BmpMitAlpha(bild, kopf, 3)));
        const QImage b = m_gear.Picture().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(Farbe(b, 1, 1), "#0000ff") << kopf;
        EXPECT_EQ(Farbe(b, 6, 2), "#c86432") << kopf;
    }
    // Without an alpha mask the fourth byte is no alpha, whatever it holds.
    LadeGearBild(m_gear, Datei(QStringLiteral("ohne.bmp"), BmpMitAlpha(BildMitSchatten(), 40, 0)));
    const QImage ohne = m_gear.Picture().convertToFormat(QImage::Format_RGB32);
    // Without masks the transparent left half is plain black, not the background.
    EXPECT_EQ(Farbe(ohne, 1, 1), "#000000");
    EXPECT_EQ(Farbe(ohne, 6, 3), "#000000");
    EXPECT_EQ(Farbe(ohne, 5, 0), "#ff0000");
}

TEST_F(LadenTest, Png_DurchsichtigeStellenZeigenHintergrundfarbeWieBeimIcon)
{
    struct TZurueck { int farbe = HgFarbe; ~TZurueck() { HgFarbe = farbe; } } zurueck;
    HgFarbe = 0x336699;
    const QImage quelle = BildMitSchatten();
    LadeGearBild(m_gear, Datei(QStringLiteral("bild.ico"), Kodiert(quelle, "ICO")));
    const QImage icon = m_gear.Picture().convertToFormat(QImage::Format_RGB32);

    // A 32-bit RGBA PNG is flattened to 24 bits and matches the icon.
    LadeGearBild(m_gear, Datei(QStringLiteral("rgba.png"), Kodiert(quelle, "PNG")));
    ASSERT_EQ(m_gear.ErrCount(), 0);
    EXPECT_EQ(m_gear.ImageBitsPerPixel(), 24);
    const QImage rgba = m_gear.Picture().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(Farbe(rgba, 1, 1), "#996633");
    EXPECT_EQ(Farbe(rgba, 5, 0), "#ff0000");
    EXPECT_EQ(rgba, icon);

    // A palette with transparent entries keeps its depth; the entries take
    // the background as the pixels would.
    QImage palette(quelle.size(), QImage::Format_Indexed8);
    palette.setColorTable({qRgba(0, 0, 0, 0), qRgba(255, 0, 0, 255), qRgba(0, 0, 0, 128)});
    for (int y = 0; y < palette.height(); ++y)
        for (int x = 0; x < palette.width(); ++x)
            palette.setPixel(x, y, x < 4 ? 0 : y < 2 ? 1 : 2);
    // The palette PNG stays at 8 bits. Only its entries are blended, and the result equals the
    // icon.
    LadeGearBild(m_gear, Datei(QStringLiteral("palette.png"), Kodiert(palette, "PNG")));
    ASSERT_EQ(m_gear.ErrCount(), 0);
    EXPECT_EQ(m_gear.ImageBitsPerPixel(), 8);
    EXPECT_EQ(m_gear.Picture().convertToFormat(QImage::Format_RGB32), icon);
}

TEST_F(LadenTest, Png_OhneDurchsichtigkeitBleibtWieGespeichert)
{
    struct TZurueck { int farbe = HgFarbe; ~TZurueck() { HgFarbe = farbe; } } zurueck;
    HgFarbe = 0x336699;
    QImage grau(8, 4, QImage::Format_Grayscale8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            grau.scanLine(y)[x] = uchar(x * 30);
    LadeGearBild(m_gear, Datei(QStringLiteral("grau.png"), Kodiert(grau, "PNG")));
    ASSERT_EQ(m_gear.ErrCount(), 0);
    EXPECT_EQ(m_gear.ImageBitsPerPixel(), 8);
    EXPECT_EQ(m_gear.Picture().convertToFormat(QImage::Format_Grayscale8), grau);
}

// The control says that a picture lost its transparency only where some
// pixel of the file really was transparent or half transparent.
TEST_F(LadenTest, Durchsichtig_NurWennEinPixelDesBildesDurchsichtigWar)
{
    const QImage schatten = BildMitSchatten();
    // deckend forces every alpha to 255. leer sets every alpha to 0, which by the rule in the
    // previous test counts as opaque.
    QImage deckend = schatten;
    for (int y = 0; y < deckend.height(); ++y)
        for (int x = 0; x < deckend.width(); ++x)
            deckend.setPixel(x, y, deckend.pixel(x, y) | 0xFF000000u);
    QImage leer = schatten;
    for (int y = 0; y < leer.height(); ++y)
        for (int x = 0; x < leer.width(); ++x)
            leer.setPixel(x, y, leer.pixel(x, y) & 0x00FFFFFFu);
    // A palette whose transparent entry no pixel uses, and then one that uses it.
    QImage palette(8, 4, QImage::Format_Indexed8);
    palette.setColorTable({qRgba(0, 0, 0, 0), qRgba(255, 0, 0, 255)});
    palette.fill(1);
    QImage paletteDurch = palette;
    // The single pixel that uses the transparent entry.
    paletteDurch.setPixel(3, 2, 0);
    QImage motiv = KameraMotiv(200, 150).convertToFormat(QImage::Format_ARGB32);
    const QByteArray halbDeckend = Kodiert(motiv, "PNG");
    // Row 1 falls within the half of the file that is kept, so the cut file still holds the
    // transparent pixel.
    motiv.setPixel(5, 1, qRgba(0, 0, 0, 0));
    const QByteArray halbDurch = Kodiert(motiv, "PNG");
    struct TFall {
        QString name;
        QByteArray daten;
        bool durchsichtig;
    };
    const TFall faelle[] = {
        {QStringLiteral("schatten.png"), Kodiert(schatten, "PNG"), true},
        {QStringLiteral("deckend.png"), Kodiert(deckend, "PNG"), false},
        {QStringLiteral("palette.png"), Kodiert(palette, "PNG"), false},
        {QStringLiteral("palette-durch.png"), Kodiert(paletteDurch, "PNG"), true},
        {QStringLiteral("schatten.bmp"), BmpMitAlpha(schatten, 124, 3), true},
        {QStringLiteral("deckend.bmp"), BmpMitAlpha(deckend, 124, 3), false},
        {QStringLiteral("null.bmp"), BmpMitAlpha(leer, 124, 3), false},
        {QStringLiteral("schatten.ico"), Kodiert(schatten, "ICO"), true},
        {QStringLiteral("deckend.ico"), Kodiert(deckend, "ICO"), false},
        {QStringLiteral("foto.jpg"), Kodiert(Verlauf(8, 4), "JPG"), false},
        // Cut in half: the rows never reached hold nothing of the file.
        {QStringLiteral("halb-deckend.png"), halbDeckend.left(halbDeckend.size() / 2), false},
        {QStringLiteral("halb-durch.png"), halbDurch.left(halbDurch.size() / 2), true},
    };
    for (const TFall& fall : faelle) {
        // Each case must load without an error and without the error picture, then report whether
        // the file held transparency.
        LadeGearBild(m_gear, Datei(fall.name, fall.daten));
        ASSERT_EQ(m_gear.ErrCount(), 0) << fall.name.toStdString();
        ASSERT_FALSE(IstFehlerBild(m_gear)) << fall.name.toStdString();
        EXPECT_EQ(m_gear.Durchsichtig(), fall.durchsichtig) << fall.name.toStdString();
    }
    // Another picture in the control has no transparency of the file.
    m_gear.SetPicture(deckend);
    EXPECT_FALSE(m_gear.Durchsichtig());
}

TEST_F(LadenTest, Icon_HoeheImVerzeichnisFalschGroesseAusDemBild)
{
    // The directory says 16 x 32 for a 16 x 16 picture, which the toolkit's
    // reader refuses; the picture's own header gives its size.
    struct TZurueck { int farbe = HgFarbe; ~TZurueck() { HgFarbe = farbe; } } zurueck;
    HgFarbe = 0x336699;
    const QImage quelle = BildMitSchatten();
    QByteArray ico = Kodiert(quelle, "ICO");
    // The directory entry starts after the 6-byte ICONDIR, so byte 7 is its height. It is 4 as
    // written and is made 8 here, to disagree with the picture's own header.
    ASSERT_EQ(uint8_t(ico[7]), 4);
    ico[7] = char(8);
    LadeGearBild(m_gear, Datei(QStringLiteral("hoch.ico"), ico));
    const QImage bild = m_gear.Picture().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(bild.size(), QSize(8, 4));
    EXPECT_EQ(Farbe(bild, 1, 1), "#996633");
    EXPECT_EQ(Farbe(bild, 5, 0), "#ff0000");
    // The shadow at alpha 128 over the background gives red 153*127/255 = 76 and blue 51*127/255 =
    // 25, each within 1.
    EXPECT_NEAR(qRed(bild.pixel(6, 3)), 0x99 * 127 / 255, 1);
    EXPECT_NEAR(qBlue(bild.pixel(6, 3)), 0x33 * 127 / 255, 1);

    // A palette icon's AND mask, the directory's height doubled or zero
    // (which stands for 256).
    for (const int hoehe : {8, 0}) {
        // The checks expect the left half to show the background, and the right half red at the
        // top and blue at the bottom, whatever the directory says.
        LadeGearBild(m_gear, Datei(QStringLiteral("palette%1.ico").arg(hoehe), IconMitMaske(4, 40, hoehe)));
        const QImage p = m_gear.Picture().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(p.size(), QSize(8, 4)) << hoehe;
        EXPECT_EQ(Farbe(p, 0, 0), "#996633") << hoehe;
        EXPECT_EQ(Farbe(p, 3, 3), "#996633") << hoehe;
        EXPECT_EQ(Farbe(p, 4, 0), "#ff0000") << hoehe;
        EXPECT_EQ(Farbe(p, 7, 3), "#0000ff") << hoehe;
        // The mask made pixels transparent, so the flag is set.
        EXPECT_TRUE(m_gear.Durchsichtig()) << hoehe;
    }
}

TEST_F(LadenTest, Icon_MaskeUndLangerKopfWieGespeichert)
{
    // The AND mask of a 24-bit entry hides the colours stored under it; an
    // entry with the 124-byte info header, or with bit fields after a 40-byte
    // one, has its pixels right after them; a 32-bit entry's alpha counts
    // once, whatever its header declares.
    struct TZurueck { int farbe = HgFarbe; ~TZurueck() { HgFarbe = farbe; } } zurueck;
    HgFarbe = 0x336699;
    struct TFall { int bits, kopf; uint32_t art; };
    // Depths 24, 4 and 32, each with a 40- or a 124-byte header; the 32-bit entries also come with
    // compression 3 after either header.
    for (const TFall& f : {TFall{24, 40, 0}, TFall{24, 124, 0}, TFall{4, 40, 0}, TFall{4, 124, 0}, TFall{32, 40, 0},
                           TFall{32, 124, 0}, TFall{32, 40, 3}, TFall{32, 124, 3}}) {
        const QString name = QStringLiteral("maske%1_%2_%3.ico").arg(f.bits).arg(f.kopf).arg(f.art);
        LadeGearBild(m_gear, Datei(name, IconMitMaske(f.bits, f.kopf, 4, f.art)));
        const QImage p = m_gear.Picture().convertToFormat(QImage::Format_RGB32);
        const std::string fall = name.toStdString();
        ASSERT_EQ(p.size(), QSize(8, 4)) << fall;
        for (const QPoint& q : {QPoint(0, 0), QPoint(3, 1), QPoint(2, 3)})
            EXPECT_EQ(Farbe(p, q.x(), q.y()), "#996633") << fall;
        EXPECT_EQ(Farbe(p, 4, 0), "#ff0000") << fall;
        EXPECT_EQ(Farbe(p, 7, 1), "#ff0000") << fall;
        if (f.bits == 32) {   // blue at alpha 128 over the background
            // Red is 153*127/255 = 76. Blue is 255*128/255 = 128 plus the background's 25, giving
            // 153.
            EXPECT_NEAR(qRed(p.pixel(7, 3)), 0x99 * 127 / 255, 1) << fall;
            EXPECT_NEAR(qBlue(p.pixel(7, 3)), 128 + 0x33 * 127 / 255, 1) << fall;
        } else {
            EXPECT_EQ(Farbe(p, 4, 2), "#0000ff") << fall;
            EXPECT_EQ(Farbe(p, 7, 3), "#0000ff") << fall;
        }
        EXPECT_TRUE(m_gear.Durchsichtig()) << fall;
    }
}

TEST_F(LadenTest, Icon_NurVomToolkitLesbarWirdDortGelesen)
{
    // An entry stored top-down (a negative height) is none our reader takes;
    // the toolkit's icon reader shows it (which way up is its own affair).
    struct TZurueck { int farbe = HgFarbe; ~TZurueck() { HgFarbe = farbe; } } zurueck;
    HgFarbe = 0x336699;
    QByteArray ico = IconMitMaske(4);
    // The 6-byte ICONDIR plus the 16-byte entry make 22, followed by the 40-byte header and 16
    // palette entries of 4 bytes. An 8-pixel row at 4 bits is 4 bytes.
    const int ab = 22 + 40 + 16 * 4;   // the colour rows, 4 bytes each, bottom row first
    const QByteArray zeilen = ico.mid(ab, 16);
    // Reverses the four colour rows so the top row comes first, as a top-down picture stores them.
    for (int r = 0; r < 4; ++r)
        ico.replace(ab + 4 * r, 4, zeilen.mid(4 * (3 - r), 4));
    // The height field sits 8 bytes into the info header. -8 is the doubled height made negative
    // for top-down storage.
    IcoLe(ico, 22 + 8, uint32_t(-8), 4);
    LadeGearBild(m_gear, Datei(QStringLiteral("oben.ico"), ico));
    ASSERT_FALSE(IstFehlerBild(m_gear));
    const QImage p = m_gear.Picture().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(p.size(), QSize(8, 4));
    // Only the masked left half is checked exactly. (4,0) must just differ from the background,
    // since which way up the picture comes is left to the toolkit.
    EXPECT_EQ(Farbe(p, 0, 0), "#996633");
    EXPECT_EQ(Farbe(p, 3, 3), "#996633");
    EXPECT_NE(Farbe(p, 4, 0), "#996633");
}

TEST_F(LadenTest, Icon_KeinIconGibtFehlerbild)
{
    // Text bytes under an .ICO name.
    LadeGearBild(m_gear, Datei(QStringLiteral("png_als.ICO"), QByteArray("kein icon")));
    EXPECT_TRUE(IstFehlerBild(m_gear));
}

TEST_F(LadenTest, Kommentar_BisZumErstenNullzeichen)
{
    // The length 7 keeps the NUL and "def" in the array, so the stop at the NUL comes from the
    // reader.
    LadeGearBild(m_gear, Datei(QStringLiteral("k.jpg"), JpegMitKommentar(QByteArray("abc\0def", 7))));
    EXPECT_EQ(AktKommentar, QStringLiteral("abc"));
}

TEST_F(LadenTest, Kommentar_AlsWindows1252)
{
    // \x65 is written apart because a hex escape takes every hex digit that follows, so \xDFe
    // would be one escape. The bytes FC, DF and 80 are ü, ß and € in Windows-1252.
    LadeGearBild(m_gear, Datei(QStringLiteral("k.jpeg"), JpegMitKommentar("Gr\xFC\xDF\x65 \x80 5")));
    EXPECT_EQ(AktKommentar, QStringLiteral("Grüße € 5"));
}

TEST_F(LadenTest, Kommentar_OhneSegmentLeer)
{
    // A comment left from before must be cleared by a JPEG without a COM segment.
    AktKommentar = QStringLiteral("alt");
    LadeGearBild(m_gear, Datei(QStringLiteral("ohne.jpg"), Kodiert(Verlauf(8, 8), "JPG")));
    EXPECT_EQ(AktKommentar, QString());
}

TEST_F(LadenTest, Schreibschutz_JpegNachBerechtigungsbits)
{
    const QString pfad = Datei(QStringLiteral("schutz.jpg"), Kodiert(Verlauf(8, 8), "JPG"));
    EXPECT_FALSE(DateiSchreibgeschuetzt(pfad));
    // Read bits only, with no write bit for anyone.
    QFile::setPermissions(pfad, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    EXPECT_TRUE(DateiSchreibgeschuetzt(pfad));
}

// ---- EXIF reader -----------------------------------------------------------

namespace {

// A JPEG whose EXIF block names maker and model, written by exiv2 itself.
QString JpegMitExif(const QString& pfad)
{
    // Starts from a JPEG with a COM segment, so the test can also read the comment after exiv2 has
    // rewritten the file.
    DateiSchreiben(pfad, JpegMitKommentar("mit exif"));
    auto bild = Exiv2::ImageFactory::open(pfad.toStdString());
    bild->readMetadata();
    // A new ExifData replaces whatever EXIF the file had when it is written back.
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "Zelvano Kamera";
    exif["Exif.Image.Model"] = "Z 1";
    exif["Exif.Photo.Flash"] = uint16_t(1);
    bild->setExifData(exif);
    bild->writeMetadata();
    return pfad;
}

}  // namespace

TEST_F(LadenTest, Exif_WerteUndRohblock)
{
    TExifDaten leser;
    const QString pfad = JpegMitExif(m_ordner + QStringLiteral("/exif.jpg"));
    ASSERT_TRUE(leser.Lesen(pfad));
    EXPECT_EQ(leser.FehlerText(), QStringLiteral("<none>"));
    EXPECT_EQ(leser.Dateiname(), pfad);
    EXPECT_TRUE(leser.HatExif());
    EXPECT_EQ(leser.Wert(QStringLiteral("Exif.Image.Make")), QStringLiteral("Zelvano Kamera"));
    // An absent tag and a key that is not valid both give an empty string.
    EXPECT_EQ(leser.Wert(QStringLiteral("Exif.Image.Artist")), QString());
    EXPECT_EQ(leser.Wert(QStringLiteral("kein.gueltiger.schluessel")), QString());
    EXPECT_EQ(leser.Kommentar(), QStringLiteral("mit exif"));

    const QByteArray block = leser.ExifBlock();
    ASSERT_GT(block.size(), 14);
    // The block starts with the 6-byte Exif header; the TIFF data after it is handed to exiv2's
    // parser.
    EXPECT_EQ(block.left(6), QByteArray("Exif\0\0", 6));
    // The TIFF part decodes again to the same maker.
    Exiv2::ExifData zurueck;
    Exiv2::ExifParser::decode(zurueck, reinterpret_cast<const Exiv2::byte*>(block.constData() + 6),
                              uint32_t(block.size() - 6));
    const auto hersteller = zurueck.findKey(Exiv2::ExifKey("Exif.Image.Make"));
    ASSERT_NE(hersteller, zurueck.end());
    EXPECT_EQ(hersteller->toString(), std::string("Zelvano Kamera"));
}

TEST_F(LadenTest, Exif_OhneExifKeinBlock)
{
    TExifDaten leser;
    ASSERT_TRUE(leser.Lesen(Datei(QStringLiteral("ohne.jpg"), Kodiert(Verlauf(8, 8), "JPG"))));
    EXPECT_FALSE(leser.HatExif());
    EXPECT_TRUE(leser.ExifBlock().isEmpty());
    EXPECT_FALSE(leser.KommentarGefunden());
}

TEST_F(LadenTest, Exif_UnlesbareDateienGebenFehlertext)
{
    TExifDaten leser;
    // A missing file, an empty one, garbage and a JPEG cut to 40 bytes: none of them yields EXIF
    // or a block, whatever Lesen returns.
    for (const QString& pfad : {m_ordner + QStringLiteral("/fehlt.jpg"),
                                Datei(QStringLiteral("leer.jpg"), QByteArray()),
                                Datei(QStringLiteral("muell.jpg"), QByteArray(100, '\x11')),
                                Datei(QStringLiteral("kurz.jpg"), JpegMitKommentar("abc").left(40))}) {
        leser.Lesen(pfad);
        EXPECT_FALSE(leser.HatExif()) << pfad.toStdString();
        EXPECT_TRUE(leser.ExifBlock().isEmpty());
    }
    EXPECT_FALSE(leser.Lesen(m_ordner + QStringLiteral("/fehlt.jpg")));
    EXPECT_NE(leser.FehlerText(), QStringLiteral("<none>"));
    leser.Leeren();
    EXPECT_EQ(leser.FehlerText(), QStringLiteral("<none>"));
}

TEST_F(LadenTest, Exif_BmpOhneAbsturz)
{
    TExifDaten leser;
    // A BMP has neither EXIF nor a JPEG comment segment.
    leser.Lesen(Datei(QStringLiteral("bild.bmp"), Kodiert(Verlauf(8, 8), "BMP")));
    EXPECT_FALSE(leser.HatExif());
    EXPECT_FALSE(leser.KommentarGefunden());
}

// ---- GearZuBitmap ---------------------------------------------------------

TEST_F(TransferTest, Transfer_BildKommtPixelgenauAn)
{
    // BGR888 goes in, the bitmap's own format, so the equality check is exact, and no temp
    // transfer file appears.
    const QImage quelle = Verlauf(5, 3).convertToFormat(QImage::Format_BGR888);
    m_gear.SetPicture(quelle);
    TBitmap bmp;
    TMeldungsFaenger faenger;
    ASSERT_TRUE(GearZuBitmap(m_gear, bmp));
    EXPECT_TRUE(faenger.texte.isEmpty());
    EXPECT_EQ(bmp.Bild().format(), QImage::Format_BGR888);
    EXPECT_EQ(bmp.Bild(), quelle);
    EXPECT_FALSE(QFileInfo::exists(TempBitmapDatei));
}

TEST_F(TransferTest, Transfer_ImSpeicherOhneTempOrdnerUndOhneDatei)
{
    // The rows reach the bitmap in memory: neither the folder nor the
    // working folder is written to.
    const QString ordner = FrischerOrdner(QStringLiteral("arbeit"));
    const QString vorher = QDir::currentPath();
    // The temp folder is deleted, the working folder is swapped for an empty one, and
    // TempBitmapDatei is cleared, so the transfer has nowhere to use a file.
    ASSERT_TRUE(QDir(TempVerzeichnis).removeRecursively());
    ASSERT_TRUE(QDir::setCurrent(ordner));
    TempBitmapDatei.clear();
    const QImage quelle = Verlauf(7, 5).convertToFormat(QImage::Format_BGR888);
    m_gear.SetPicture(quelle);
    TBitmap bmp;
    TMeldungsFaenger faenger;
    const bool ok = GearZuBitmap(m_gear, bmp);
    // Restored right after the call, before any check can end the test.
    QDir::setCurrent(vorher);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(faenger.texte.isEmpty());
    EXPECT_EQ(bmp.Bild(), quelle);
    // Nothing was written in the working folder, hidden files included, and the temp folder was
    // not made again.
    EXPECT_TRUE(QDir(ordner).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(TempVerzeichnis));
}

TEST_F(TransferTest, Transfer_VierundzwanzigBitOhneKopieUndGetrenntBeimAendern)
{
    m_gear.SetPicture(Verlauf(64, 48).convertToFormat(QImage::Format_BGR888));
    const QImage imGear = m_gear.Picture();
    TBitmap bmp;
    ASSERT_TRUE(GearZuBitmap(m_gear, bmp));
    // The same rows, not a copy of them.
    EXPECT_EQ(static_cast<const TBitmap&>(bmp).ScanLine(0), imGear.constBits());
    // 64 pixels of 3 bytes give 192, already a multiple of 4.
    EXPECT_EQ(bmp.Stride(), TBitmap::StrideFuer(64));
    // Changing either side leaves the other as it was.
    bmp.ScanLine(3)[5] = uint8_t(~bmp.ScanLine(3)[5]);
    EXPECT_EQ(m_gear.Picture(), imGear);
    EXPECT_NE(bmp.Bild(), imGear);
}

TEST_F(TransferTest, Transfer_PaletteWieUeberDieBmpDatei)
{
    // The in-memory road gives what the control's BMP file at its own depth
    // read back at 24 bits gives.
    for (const int tiefe : {1, 4, 8}) {
        m_gear.SetPicture(Verlauf(37, 11));
        // Reduces to 1, 4 or 8 bits, giving an indexed picture for the transfer to expand.
        FarbtiefeVorbereiten(m_gear, tiefe);
        ASSERT_EQ(m_gear.ImageBitsPerPixel(), tiefe);
        TBitmap bmp;
        ASSERT_TRUE(GearZuBitmap(m_gear, bmp));

        // A fresh folder for each depth. The saved file, read back at 24 bits, is the reference.
        const QString datei = FrischerOrdner(QStringLiteral("bmpweg")) + QStringLiteral("/weg.bmp");
        m_gear.SetSaveFormat(2);
        m_gear.SaveImage(datei);
        ASSERT_EQ(m_gear.ErrCount(), 0);
        QImage gelesen;
        QString grund;
        ASSERT_TRUE(BmpDateiLesen24(datei, gelesen, grund)) << grund.toStdString();
        EXPECT_EQ(bmp.Bild(), gelesen) << tiefe;
    }
}

TEST_F(TransferTest, Transfer_PaletteAlphaUndIndexAusserhalb)
{
    // A colour's alpha plays no part, and an index beyond the table is black.
    QImage bild(3, 1, QImage::Format_Indexed8);
    // Entry 0 is fully transparent and entry 1 half; index 7 lies past the two-entry table.
    bild.setColorTable({qRgba(10, 20, 30, 0), qRgba(200, 100, 50, 128)});
    bild.scanLine(0)[0] = 0;
    bild.scanLine(0)[1] = 1;
    bild.scanLine(0)[2] = 7;
    m_gear.SetPicture(bild);
    ASSERT_EQ(m_gear.Picture().format(), QImage::Format_Indexed8);
    TBitmap bmp;
    ASSERT_TRUE(GearZuBitmap(m_gear, bmp));
    ASSERT_EQ(bmp.Width(), 3);
    const uint8_t* z = static_cast<const TBitmap&>(bmp).ScanLine(0);
    // The bytes of each pixel come in B, G, R order. Entry 0 (10,20,30) gives 30,20,10, entry 1
    // (200,100,50) gives 50,100,200, and index 7 gives black.
    const uint8_t erwartet[9] = {30, 20, 10, 50, 100, 200, 0, 0, 0};
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(z), 9),
              QByteArray(reinterpret_cast<const char*>(erwartet), 9));
}

TEST_F(TransferTest, Transfer_ErzwungenerFehlschlagWarntUndLaesstBitmap)
{
    m_gear.SetPicture(Verlauf(4, 4));
    TBitmap bmp(2, 2);
    bmp.Fill(1, 2, 3);
    const TBitmap vorher = bmp;
    TMeldungsFaenger faenger;
    // Forces the transfer to fail. It is switched off straight after the call, so a failing check
    // cannot leave it on for other tests.
    TransferStoerungSetzen(true);
    const bool ok = GearZuBitmap(m_gear, bmp);
    TransferStoerungSetzen(false);
    EXPECT_FALSE(ok);
    EXPECT_EQ(faenger.texte, QStringList{QStringLiteral("Fehler beim Bitmaptransfer")});
    // The 2 x 2 bitmap filled with 1,2,3 is left as it was, and exactly one warning was shown.
    EXPECT_EQ(bmp, vorher);
}

TEST_F(TransferTest, Transfer_OhneBildSchlaegtFehl)
{
    // A left-over transfer file must not be taken for the picture of a
    // control that has none.
    m_gear.SetPicture(Verlauf(6, 6));
    // A transfer file holding a picture is left on disk before the control's picture is deleted.
    m_gear.SetSaveFormat(2);
    m_gear.SaveImage(TempBitmapDatei);
    ASSERT_TRUE(QFileInfo::exists(TempBitmapDatei));
    m_gear.DelImage();
    TBitmap bmp;
    TMeldungsFaenger faenger;
    // Without a picture the transfer fails with the warning and an empty bitmap, ignoring the
    // file.
    EXPECT_FALSE(GearZuBitmap(m_gear, bmp));
    EXPECT_TRUE(bmp.IsEmpty());
    EXPECT_EQ(faenger.texte, QStringList{QStringLiteral("Fehler beim Bitmaptransfer")});
}

TEST_F(TransferTest, Transfer_AchtBitBildKommtAls24BitAn)
{
    m_gear.SetPicture(Verlauf(9, 7));
    FarbtiefeVorbereiten(m_gear, 8);
    ASSERT_EQ(m_gear.ImageBitsPerPixel(), 8);
    TBitmap bmp;
    ASSERT_TRUE(GearZuBitmap(m_gear, bmp));
    EXPECT_EQ(bmp.Width(), 9);
    EXPECT_EQ(bmp.Height(), 7);
    // An 8-bit indexed picture arrives in the bitmap as BGR888 at its own size.
    EXPECT_EQ(bmp.Bild().format(), QImage::Format_BGR888);
}

// ---- Colour depth before saving -------------------------------------------

TEST(FarbtiefeTest, Tiefe_24Auf24AendertNichts)
{
    TGear gear;
    gear.SetPicture(Verlauf(12, 12));
    ASSERT_EQ(gear.ImageBitsPerPixel(), 24);
    const QImage vorher = gear.Picture();
    // An equal depth asked of a 24-bit picture must leave it untouched.
    FarbtiefeVorbereiten(gear, 24);
    EXPECT_EQ(gear.ImageBitsPerPixel(), 24);
    EXPECT_EQ(gear.Picture(), vorher);
}

TEST(FarbtiefeTest, Tiefe_8AufEinBitBildGibt8)
{
    TGear gear;
    gear.SetPicture(Verlauf(12, 12));
    // DiffusionMono makes a 1-bit picture. Asking for 8 raises the depth rather than keeping 1.
    gear.DiffusionMono();
    ASSERT_EQ(gear.ImageBitsPerPixel(), 1);
    FarbtiefeVorbereiten(gear, 8);
    EXPECT_EQ(gear.ImageBitsPerPixel(), 8);
}

TEST(FarbtiefeTest, Tiefe_ReduzierenAuf1_4_8)
{
    for (const int tiefe : {1, 4, 8}) {
        TGear gear;
        gear.SetPicture(Verlauf(12, 12));
        FarbtiefeVorbereiten(gear, tiefe);
        EXPECT_EQ(gear.ImageBitsPerPixel(), tiefe);
    }
}

TEST(FarbtiefeTest, Format_GifAuf24BitGibt8)
{
    TGear gear;
    gear.SetPicture(Verlauf(12, 12));
    // The format key matches with its trailing spaces, and GIF output gets 8 bits.
    FormatFarbtiefeVorbereiten(gear, QStringLiteral("GIF Gepackt      "));
    EXPECT_EQ(gear.ImageBitsPerPixel(), 8);
}

TEST(FarbtiefeTest, Format_PbmRawAuf24BitGibt1)
{
    TGear gear;
    gear.SetPicture(Verlauf(12, 12));
    // The PBM RAW key reduces the picture to 1 bit.
    FormatFarbtiefeVorbereiten(gear, QStringLiteral("PBM RAW"));
    EXPECT_EQ(gear.ImageBitsPerPixel(), 1);
}

TEST(FarbtiefeTest, Format_TifLzwBehaelt24Bit)
{
    TGear gear;
    gear.SetPicture(Verlauf(12, 12));
    const QImage vorher = gear.Picture();
    // The TIF LZW key keeps the 24-bit picture unchanged.
    FormatFarbtiefeVorbereiten(gear, QStringLiteral("TIF LZW gepackt"));
    EXPECT_EQ(gear.ImageBitsPerPixel(), 24);
    EXPECT_EQ(gear.Picture(), vorher);
}

TEST(FarbtiefeTest, Format_JpegAufEinBitBildGibt8)
{
    TGear gear;
    gear.SetPicture(Verlauf(12, 12));
    gear.DiffusionMono();
    ASSERT_EQ(gear.ImageBitsPerPixel(), 1);
    // A 1-bit picture saved as JPEG is raised to 8 bits.
    FormatFarbtiefeVorbereiten(gear, QStringLiteral("JPG JPEG-Bitmap"));
    EXPECT_EQ(gear.ImageBitsPerPixel(), 8);
}

TEST(FarbtiefeTest, Format_UnbekannterSchluesselAendertNichts)
{
    TGear gear;
    gear.SetPicture(Verlauf(12, 12));
    // This key differs from the GIF key in case and trailing spaces, and no key matches it, so the
    // depth stays 24.
    FormatFarbtiefeVorbereiten(gear, QStringLiteral("gif gepackt"));
    EXPECT_EQ(gear.ImageBitsPerPixel(), 24);
}
