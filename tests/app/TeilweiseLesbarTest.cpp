// Damaged files that can still be read in part: what decodes is shown, the
// rows never reached in the background colour, and the status bar says that
// the file is damaged.
#include <gtest/gtest.h>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <tiffio.h>
#include "Einstellungen.h"
#include "Global.h"
#include "KameraJpeg.h"
#include "TestHilfen.h"
#include "ZelvanoMain.h"
#include "gear/GearHilfen.h"
#include "widgets/PngTestHilfen.h"

namespace {

class TeilweiseLesbarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { HauptfensterFuerTestAnlegen(); }
    static void TearDownTestSuite() { delete frmZelvanoMain; }
    void SetUp() override
    {
        f = frmZelvanoMain;
        ASSERT_NE(f, nullptr);
        ordner = FrischerOrdner(QStringLiteral("teilweise"));
        BildBearbeitet = false;
        alteFarbe = HgFarbe;
        HgFarbe = 30 | (160 << 8) | (90 << 16);   // a colour no picture here has
    }
    void TearDown() override { HgFarbe = alteFarbe; }

    QString Datei(const QString& name, const QByteArray& daten)
    {
        const QString pfad = ordner + QLatin1Char('/') + name;
        DateiSchreiben(pfad, daten);
        return pfad;
    }
    // Shows the file as the main window does and returns the picture shown.
    QImage Anzeigen(const QString& pfad)
    {
        TMeldungsFaenger still;
        BildListe = {pfad};
        BildIndex = 0;
        f->BildAnzeigen();
        EXPECT_EQ(BildQuelle, BildQuelleDatei);
        return f->OriginalBild.Bild().convertToFormat(QImage::Format_RGB32);
    }
    QString DateiPanel() const { return f->StatusPanel[5]->text(); }

    static bool ZeileIn(const QImage& bild, int y, QRgb farbe)
    {
        const auto* z = reinterpret_cast<const QRgb*>(bild.constScanLine(y));
        for (int x = 0; x < bild.width(); ++x)
            if ((z[x] & 0xFFFFFF) != (farbe & 0xFFFFFF))
                return false;
        return true;
    }
    static bool ZeileGleich(const QImage& a, const QImage& b, int y)
    {
        return std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.width()) * 4) == 0;
    }
    // The first row from which on every row is the background; the height
    // when the last row is not.
    static int HintergrundAb(const QImage& bild)
    {
        int y = bild.height();
        while (y > 0 && ZeileIn(bild, y - 1, HgFarbeRgb()))
            --y;
        return y;
    }

    TfrmZelvanoMain* f = nullptr;
    QString ordner;
    int alteFarbe = 0;
};

// A TIFF of 64 x 64 pixels, Deflate, in strips of 8 rows or tiles of 16 x 16;
// the data of strip or tile nummer replaced by bytes that do not inflate.
QByteArray TiffMitKaputtemTeil(const QString& pfad, const QImage& bild, bool kacheln, bool grau, int nummer,
                               uint16_t orientierung = ORIENTATION_TOPLEFT)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(pfad).constData(), "w");
    if (!tif)
        return {};
    const int w = bild.width(), h = bild.height(), spp = grau ? 1 : 3;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(spp));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, grau ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, orientierung);
    auto probe = [&](int x, int y, uint8_t* z) {
        const QRgb c = bild.pixel(x, y);
        if (grau) {
            z[0] = uint8_t(qRed(c));
        } else {
            z[0] = uint8_t(qRed(c));
            z[1] = uint8_t(qGreen(c));
            z[2] = uint8_t(qBlue(c));
        }
    };
    if (kacheln) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(16));
        TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(16));
        std::vector<uint8_t> kachel(size_t(16 * 16 * spp));
        for (int ty = 0; ty < h; ty += 16)
            for (int tx = 0; tx < w; tx += 16) {
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x)
                        probe(tx + x, ty + y, &kachel[size_t((y * 16 + x) * spp)]);
                TIFFWriteTile(tif, kachel.data(), uint32_t(tx), uint32_t(ty), 0, 0);
            }
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(8));
        std::vector<uint8_t> zeile(size_t(w * spp));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                probe(x, y, &zeile[size_t(x * spp)]);
            TIFFWriteScanline(tif, zeile.data(), uint32_t(y), 0);
        }
    }
    TIFFClose(tif);
    tif = TIFFOpen(QFile::encodeName(pfad).constData(), "r");
    uint64_t* lagen = nullptr;
    uint64_t* groessen = nullptr;
    TIFFGetField(tif, kacheln ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS, &lagen);
    TIFFGetField(tif, kacheln ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &groessen);
    const qsizetype lage = qsizetype(lagen[nummer]), groesse = qsizetype(groessen[nummer]);
    TIFFClose(tif);
    QByteArray d = DateiBytes(pfad);
    d.replace(lage, groesse, QByteArray(groesse, char(0xFF)));
    return d;
}

// The picture as cjpeg writes it with a restart marker after every row of
// blocks (16 rows in its default 4:2:0).
QByteArray JpegMitRestartMarkern(const QString& ordner, const QImage& bild)
{
    const QString ppm = ordner + QStringLiteral("/.motiv.ppm"), jpg = ordner + QStringLiteral("/.restart.jpg");
    if (!bild.save(ppm, "PPM"))
        return {};
    if (QProcess::execute(QStringLiteral("cjpeg"), {QStringLiteral("-restart"), QStringLiteral("1"),
                                                    QStringLiteral("-outfile"), jpg, ppm}) != 0)
        return {};
    const QByteArray d = DateiBytes(jpg);
    QFile::remove(ppm);
    QFile::remove(jpg);
    return d;
}

// Where each restart marker stands in the entropy-coded data.
QList<qsizetype> RestartMarker(const QByteArray& d)
{
    QList<qsizetype> lagen;
    for (qsizetype p = JpegScanAnfang(d); p > 0 && p + 1 < d.size(); ++p)
        if (uchar(d[p]) == 0xFF && uchar(d[p + 1]) >= 0xD0 && uchar(d[p + 1]) <= 0xD7)
            lagen.append(p);
    return lagen;
}

// The picture as a PNG of 8-bit RGB, or RGBA fully opaque, written by libpng
// in data blocks of 8 KB.
QByteArray MotivPng(const QImage& bild, bool verschachtelt, bool alpha = false)
{
    TPngBau b;
    b.typ = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    b.breite = bild.width();
    b.hoehe = bild.height();
    b.interlace = verschachtelt;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x) {
            const QRgb c = bild.pixel(x, y);
            b.daten.insert(b.daten.end(), {uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c))});
            if (alpha)
                b.daten.push_back(255);
        }
    return PngSchreiben(b);
}

// Where the PNG's data blocks (IDAT) start, at their length field.
QList<qsizetype> PngDatenbloecke(const QByteArray& d)
{
    QList<qsizetype> lagen;
    for (qsizetype p = 8; p + 12 <= d.size();) {
        const qsizetype laenge = (qsizetype(uchar(d[p])) << 24) | (uchar(d[p + 1]) << 16) | (uchar(d[p + 2]) << 8) |
                                 uchar(d[p + 3]);
        if (d.mid(p + 4, 4) == "IDAT")
            lagen.append(p);
        p += 12 + laenge;
    }
    return lagen;
}

} // namespace

TEST_F(TeilweiseLesbarTest, Png_InDerMitteAbgeschnittenZeigtDieZeilenDavor)
{
    const QImage motiv = KameraMotiv(400, 300).convertToFormat(QImage::Format_RGB32);
    for (const bool alpha : {false, true}) {
        const QByteArray ganz = MotivPng(motiv, false, alpha);
        const QString name = alpha ? QStringLiteral("halb-alpha.png") : QStringLiteral("halb.png");
        const QImage gezeigt = Anzeigen(Datei(name, ganz.left(ganz.size() / 2)));
        ASSERT_EQ(gezeigt.size(), QSize(400, 300)) << alpha;
        // The rows decoded, each exactly, then the background to the bottom.
        const int ab = HintergrundAb(gezeigt);
        EXPECT_GE(ab, 300 / 4) << alpha;
        EXPECT_LT(ab, 300) << alpha;
        for (int y = 0; y < ab; ++y)
            ASSERT_TRUE(ZeileGleich(gezeigt, motiv, y)) << alpha << " " << y;
        EXPECT_EQ(DateiPanel(), name + QStringLiteral(" (beschädigt)"));
        EXPECT_EQ(BildFarbtiefe, 24);
    }
}

TEST_F(TeilweiseLesbarTest, Png_KaputterSpaetererDatenblockZeigtDieZeilenDavor)
{
    const QImage motiv = KameraMotiv(400, 300).convertToFormat(QImage::Format_RGB32);
    QByteArray png = MotivPng(motiv, false);
    const QList<qsizetype> bloecke = PngDatenbloecke(png);
    ASSERT_GE(bloecke.size(), 8);
    // A few bytes inside a block at two thirds of the data; its checksum no
    // longer fits.
    const qsizetype block = bloecke[bloecke.size() * 2 / 3];
    for (int i = 0; i < 6; ++i)
        png[block + 100 + i] = char(uchar(png[block + 100 + i]) ^ 0x5A);
    const QImage gezeigt = Anzeigen(Datei(QStringLiteral("block.png"), png));
    ASSERT_EQ(gezeigt.size(), QSize(400, 300));
    const int ab = HintergrundAb(gezeigt);
    EXPECT_GE(ab, 300 / 2);
    EXPECT_LT(ab, 300);
    for (int y = 0; y < ab; ++y)
        ASSERT_TRUE(ZeileGleich(gezeigt, motiv, y)) << y;
    EXPECT_EQ(DateiPanel(), QStringLiteral("block.png (beschädigt)"));
}

TEST_F(TeilweiseLesbarTest, Png_VerschachteltAbgeschnittenZeigtWasDieDurchgaengeGaben)
{
    // Cut in the last pass: the earlier passes cover the whole picture, the
    // first at every eighth pixel of every eighth row.
    const QImage motiv = KameraMotiv(400, 300).convertToFormat(QImage::Format_RGB32);
    const QByteArray ganz = MotivPng(motiv, true);
    EXPECT_TRUE(Anzeigen(Datei(QStringLiteral("ganz.png"), ganz)) == motiv);
    EXPECT_EQ(DateiPanel(), QStringLiteral("ganz.png"));
    const QImage gezeigt = Anzeigen(Datei(QStringLiteral("passagen.png"), ganz.left(ganz.size() * 3 / 4)));
    ASSERT_EQ(gezeigt.size(), QSize(400, 300));
    EXPECT_EQ(HintergrundAb(gezeigt), 300);
    for (int y = 0; y < 300; y += 8)
        for (int x = 0; x < 400; x += 8)
            ASSERT_EQ(gezeigt.pixel(x, y), motiv.pixel(x, y)) << x << "," << y;
    // The even rows come from the passes before the last one.
    for (int y = 0; y < 300; y += 2)
        ASSERT_TRUE(ZeileGleich(gezeigt, motiv, y)) << y;
    EXPECT_EQ(DateiPanel(), QStringLiteral("passagen.png (beschädigt)"));

    // Cut in the first pass: its rows down to the cut, then the background.
    const QImage frueh = Anzeigen(Datei(QStringLiteral("frueh.png"), ganz.left(ganz.size() / 128)));
    ASSERT_EQ(frueh.size(), QSize(400, 300));
    const int ab = HintergrundAb(frueh);
    EXPECT_GT(ab, 0);
    EXPECT_LT(ab, 300);
    EXPECT_EQ(ab % 8, 0);
    for (int y = 0; y < ab; y += 8)
        for (int x = 0; x < 400; x += 8)
            ASSERT_EQ(frueh.pixel(x, y), motiv.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(DateiPanel(), QStringLiteral("frueh.png (beschädigt)"));
}

TEST_F(TeilweiseLesbarTest, Png_OhneLesbareZeilenZeigtDasFehlerbild)
{
    const QByteArray ganz = MotivPng(KameraMotiv(400, 300), false);
    const qsizetype daten = PngDatenbloecke(ganz).value(0, -1);
    ASSERT_GT(daten, 0);
    // Cut in the header, and right after the header of the first data block.
    for (const qsizetype laenge : {qsizetype(20), daten + 8}) {
        const QImage gezeigt = Anzeigen(Datei(QStringLiteral("kopf.png"), ganz.left(laenge)));
        EXPECT_TRUE(gezeigt == FehlerBild().convertToFormat(QImage::Format_RGB32)) << laenge;
        EXPECT_EQ(DateiPanel(), QStringLiteral("kopf.png")) << laenge;
    }
}

TEST_F(TeilweiseLesbarTest, Jpeg_NachEinemKaputtenRestartAbschnittGehtEsWeiter)
{
    const QImage motiv = KameraMotiv(320, 480);
    const QByteArray heil = JpegMitRestartMarkern(ordner, motiv);
    ASSERT_FALSE(heil.isEmpty()) << "cjpeg";
    const QList<qsizetype> marker = RestartMarker(heil);
    ASSERT_EQ(marker.size(), 480 / 16 - 1);
    const QImage ganz = Anzeigen(Datei(QStringLiteral("heil.jpg"), heil));
    ASSERT_EQ(ganz.size(), QSize(320, 480));

    // 64 bytes lost from the middle of the eleventh row of blocks (rows 160
    // to 175): the decoder meets the next restart marker before the row is
    // complete, and goes on after it.
    QByteArray kaputt = heil;
    qsizetype p = (marker[9] + marker[10]) / 2;
    while (uchar(kaputt[p - 1]) == 0xFF)
        ++p;
    ASSERT_LT(p + 64, marker[10]);
    kaputt.remove(p, 64);
    const QImage gezeigt = Anzeigen(Datei(QStringLiteral("restart.jpg"), kaputt));
    ASSERT_EQ(gezeigt.size(), QSize(320, 480));
    int anders = 0;
    for (int y = 0; y < 480; ++y)
        anders += ZeileGleich(gezeigt, ganz, y) ? 0 : 1;
    EXPECT_LE(anders, 40);
    EXPECT_TRUE(ZeileGleich(gezeigt, ganz, 479));
    EXPECT_EQ(DateiPanel(), QStringLiteral("restart.jpg (beschädigt)"));

    // An end of image in place of the twentieth restart marker: nothing
    // follows, and from row 320 on the background shows.
    const QImage ende = Anzeigen(Datei(QStringLiteral("eoi.jpg"), heil.left(marker[19]) + QByteArray("\xFF\xD9")));
    ASSERT_EQ(ende.size(), QSize(320, 480));
    EXPECT_EQ(HintergrundAb(ende), 320);
    for (int y = 0; y < 319; ++y)
        ASSERT_TRUE(ZeileGleich(ende, ganz, y)) << y;
    EXPECT_EQ(DateiPanel(), QStringLiteral("eoi.jpg (beschädigt)"));
}

TEST_F(TeilweiseLesbarTest, Jpeg_FremdeBytesVorEinemMarkerZeigenDasBild)
{
    const QByteArray kamera = KameraJpeg(ordner, 320, 240);
    const QImage ganz = Anzeigen(Datei(QStringLiteral("ganz.jpg"), kamera));
    ASSERT_EQ(ganz.size(), QSize(320, 240));
    EXPECT_EQ(DateiPanel(), QStringLiteral("ganz.jpg"));

    // "Corrupt JPEG data: 2 extraneous bytes before marker 0xe1"
    QByteArray kaputt = kamera;
    const qsizetype app1 = JpegSegment(kaputt, 0xE1);
    ASSERT_GT(app1, 2);
    kaputt.insert(app1, "\x12\x34", 2);
    const QImage gezeigt = Anzeigen(Datei(QStringLiteral("fremd.jpg"), kaputt));
    EXPECT_TRUE(gezeigt == ganz);
    EXPECT_EQ(DateiPanel(), QStringLiteral("fremd.jpg (beschädigt)"));
}

TEST_F(TeilweiseLesbarTest, Jpeg_NachDreiViertelnDerBilddatenAbgeschnitten)
{
    const QByteArray kamera = KameraJpeg(ordner, 320, 240);
    const QImage ganz = Anzeigen(Datei(QStringLiteral("ganz.jpg"), kamera));
    const qsizetype anfang = JpegScanAnfang(kamera), ende = kamera.lastIndexOf("\xFF\xD9");
    ASSERT_GT(anfang, 0);
    ASSERT_GT(ende, anfang);
    const QImage gezeigt = Anzeigen(Datei(QStringLiteral("halb.jpg"), kamera.left(anfang + (ende - anfang) * 3 / 4)));
    ASSERT_EQ(gezeigt.size(), QSize(320, 240));
    // The rows decoded, then nothing but the background down to the bottom.
    const int ab = HintergrundAb(gezeigt);
    EXPECT_GE(ab, 240 / 2);
    EXPECT_LT(ab, 240);
    // The last row above the cut takes its colour half from the row below.
    int gleich = 0;
    while (gleich < ab && ZeileGleich(gezeigt, ganz, gleich))
        ++gleich;
    EXPECT_GE(gleich, ab - 1);
    EXPECT_EQ(DateiPanel(), QStringLiteral("halb.jpg (beschädigt)"));
}

TEST_F(TeilweiseLesbarTest, Tiff_KaputterStreifenZeigtDieZeilenDavor)
{
    const QImage motiv = KameraMotiv(64, 64);
    for (const bool grau : {false, true}) {
        const QString pfad = ordner + (grau ? QStringLiteral("/grau.tif") : QStringLiteral("/bunt.tif"));
        // Strip 3 holds rows 24 to 31.
        DateiSchreiben(pfad, TiffMitKaputtemTeil(pfad, motiv, false, grau, 3));
        const QImage gezeigt = Anzeigen(pfad);
        ASSERT_EQ(gezeigt.size(), QSize(64, 64)) << grau;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 64; ++x) {
                const QRgb c = motiv.pixel(x, y);
                ASSERT_EQ(gezeigt.pixel(x, y) & 0xFFFFFF, (grau ? qRgb(qRed(c), qRed(c), qRed(c)) : c) & 0xFFFFFF)
                    << grau << " " << x << "," << y;
            }
        EXPECT_EQ(HintergrundAb(gezeigt), 24) << grau;
        EXPECT_EQ(DateiPanel(), QFileInfo(pfad).fileName() + QStringLiteral(" (beschädigt)"));
    }
}

TEST_F(TeilweiseLesbarTest, Tiff_KaputteKachelZeigtDieKachelreihenDavor)
{
    const QImage motiv = KameraMotiv(64, 64);
    const QString pfad = ordner + QStringLiteral("/kacheln.tif");
    // Tile 9: the second of the third row of tiles (rows 32 to 47).
    DateiSchreiben(pfad, TiffMitKaputtemTeil(pfad, motiv, true, false, 9));
    const QImage gezeigt = Anzeigen(pfad);
    ASSERT_EQ(gezeigt.size(), QSize(64, 64));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(gezeigt.pixel(x, y) & 0xFFFFFF, motiv.pixel(x, y) & 0xFFFFFF) << x << "," << y;
    EXPECT_EQ(HintergrundAb(gezeigt), 32);
    EXPECT_EQ(DateiPanel(), QStringLiteral("kacheln.tif (beschädigt)"));
}

TEST_F(TeilweiseLesbarTest, Tiff_GedrehtGespeichertDieLueckeDrehtMit)
{
    // Stored as a camera held on its side saves it: the stored rows are the
    // shown columns from the right, so the rows never read are the left.
    const QImage motiv = KameraMotiv(64, 48);
    const QString pfad = ordner + QStringLiteral("/hochkant.tif");
    DateiSchreiben(pfad, TiffMitKaputtemTeil(pfad, motiv, false, false, 3, ORIENTATION_RIGHTTOP));
    const QImage gezeigt = Anzeigen(pfad);
    ASSERT_EQ(gezeigt.size(), QSize(48, 64));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 48; ++x) {
            const QRgb erwartet = x < 48 - 24 ? HgFarbeRgb() : motiv.pixel(y, 47 - x);
            ASSERT_EQ(gezeigt.pixel(x, y) & 0xFFFFFF, erwartet & 0xFFFFFF) << x << "," << y;
        }
    EXPECT_EQ(DateiPanel(), QStringLiteral("hochkant.tif (beschädigt)"));
}

TEST_F(TeilweiseLesbarTest, Luecke_PaletteNimmtDieHintergrundfarbeAuf)
{
    // A two-colour page keeps its colours and takes the background as a
    // third one; a full grey ramp has no room and turns to 24 bits.
    QImage zwei(8, 8, QImage::Format_Indexed8);
    zwei.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    zwei.fill(1);
    TGearSeite seite{zwei, 1};
    seite.luecke = QRect(0, 5, 8, 3);
    ASSERT_TRUE(GearLueckeFuellen(seite, HgFarbeRgb()));
    EXPECT_EQ(seite.bpp, 4);
    EXPECT_EQ(seite.bild.pixel(3, 4), qRgb(255, 255, 255));
    EXPECT_EQ(seite.bild.pixel(3, 5), HgFarbeRgb() | 0xFF000000u);
    EXPECT_TRUE(seite.luecke.isEmpty());

    QImage grau(8, 8, QImage::Format_Indexed8);
    grau.setColorTable(GearGrauPalette(256));
    grau.fill(200);
    TGearSeite voll{grau, 8};
    voll.luecke = QRect(0, 6, 8, 2);
    ASSERT_TRUE(GearLueckeFuellen(voll, HgFarbeRgb()));
    EXPECT_EQ(voll.bpp, 24);
    EXPECT_EQ(voll.bild.pixel(0, 5), qRgb(200, 200, 200));
    EXPECT_EQ(voll.bild.pixel(7, 7), HgFarbeRgb() | 0xFF000000u);
}
