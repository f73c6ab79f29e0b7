/*
 * Tests the thumbnail code in three groups. The first group checks pure geometry helpers: grid
 * columns, cell positions, JPEG scale factors, fitted sizes and the decoder route chosen by file
 * ending. The second group decodes JPEG, PNG, GIF, ICO and BMP files written into a fresh folder
 * per test, and transparent areas must come out white. The third group feeds broken files, which
 * must give an error flag and a null image, and runs the preloader, whose results must equal
 * single calls taken in list order. One GIF is made by running ImageMagick's convert, so that
 * program must be on the path.
 */
#include "viewing/VorschauLaden.h"
#include "TestHilfen.h"
#include "gear/IcoMuster.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>
#include <turbojpeg.h>
#include <sys/resource.h>

namespace {

// Compresses a picture to JPEG bytes with libjpeg-turbo at 4:2:0 chroma subsampling, so colours
// round-trip only approximately. The row pitch comes from bytesPerLine because QImage pads each
// RGB888 row to a multiple of four bytes. The turbojpeg buffer is copied into the QByteArray and
// freed before the handle is destroyed.
QByteArray JpegAusBild(const QImage& bild, int qualitaet = 90)
{
    const QImage rgb = bild.convertToFormat(QImage::Format_RGB888);
    tjhandle h = tjInitCompress();
    unsigned char* daten = nullptr;
    unsigned long groesse = 0;
    tjCompress2(h, rgb.constBits(), rgb.width(), int(rgb.bytesPerLine()), rgb.height(), TJPF_RGB, &daten, &groesse,
                TJSAMP_420, qualitaet, 0);
    QByteArray ergebnis(reinterpret_cast<const char*>(daten), qsizetype(groesse));
    tjFree(daten);
    tjDestroy(h);
    return ergebnis;
}

// A solid-colour RGB888 picture, used as the source for most files written here.
QImage Einfarbig(int w, int h, QColor farbe)
{
    QImage bild(w, h, QImage::Format_RGB888);
    bild.fill(farbe);
    return bild;
}

// Channel values of a pixel of a BGR888 picture, as a colour.
QColor Pixel(const QImage& bild, int x, int y)
{
    return bild.pixelColor(x, y);
}

// True when each of the three channels differs by at most the tolerance; the default of 6 absorbs
// JPEG and averaging error.
bool Nahe(QColor a, QColor b, int toleranz = 6)
{
    return std::abs(a.red() - b.red()) <= toleranz && std::abs(a.green() - b.green()) <= toleranz &&
           std::abs(a.blue() - b.blue()) <= toleranz;
}

// SetUp gives each test its own folder from FrischerOrdner, and Pfad joins a file name onto it.
class VorschauLadenTest : public ::testing::Test {
protected:
    void SetUp() override { ordner = FrischerOrdner(QStringLiteral("vorschauladen")); }
    QString Pfad(const QString& name) const { return ordner + QLatin1Char('/') + name; }
    QString ordner;
};

}   // namespace

TEST(VorschauGeometrie, SpaltenNachBreiteUndBalken)
{
    // The expected values fit a cell pitch of size plus 20 after the scroll bar width is taken
    // off. For 697 that gives 680 / 170 = 4, and for 696 it gives 679 / 170 = 3.
    EXPECT_EQ(VorschauSpalten(820, 17, 150), 4);   // (820 - 17) div 170
    EXPECT_EQ(VorschauSpalten(697, 17, 150), 4);
    EXPECT_EQ(VorschauSpalten(696, 17, 150), 3);
    // With size 50 the pitch is 70, so (300 - 17) / 70 = 4.
    EXPECT_EQ(VorschauSpalten(300, 17, 50), 4);
    // Narrower than one cell: one column, one thumbnail per row.
    EXPECT_EQ(VorschauSpalten(100, 17, 150), 1);
    // A width of zero still yields one column, never zero, so later index arithmetic has no zero
    // divisor.
    EXPECT_EQ(VorschauSpalten(0, 17, 150), 1);
}

TEST(VorschauGeometrie, ZellenZeilenweiseVonLinksOben)
{
    // The expected values fit a 10-pixel margin, a column pitch of size plus 20 and a row pitch of
    // size plus 40. Index 9 in 4 columns is column 1, row 2, giving (10 + 170, 10 + 2 * 190) =
    // (180, 390).
    EXPECT_EQ(VorschauZelle(0, 4, 150), QPoint(10, 10));
    EXPECT_EQ(VorschauZelle(3, 4, 150), QPoint(520, 10));
    EXPECT_EQ(VorschauZelle(4, 4, 150), QPoint(10, 200));
    EXPECT_EQ(VorschauZelle(9, 4, 150), QPoint(180, 390));
    EXPECT_EQ(VorschauZelle(2, 1, 150), QPoint(10, 390));
    // Index 5 in 3 columns with size 50 is column 2, row 1, giving (10 + 2 * 70, 10 + 90).
    EXPECT_EQ(VorschauZelle(5, 3, 50), QPoint(150, 100));
}

TEST(VorschauAenderung, BehaeltNurUnveraenderteEintraege)
{
    // Each entry is a file's name with what a change alters (time, size).
    const QStringList alt = {"a.jpg\n1\n10", "b.png\n1\n10", "c.bmp\n1\n10", "d.gif\n1\n10"};
    const QStringList neu = {"a.jpg\n1\n10", "a2.png\n1\n10", "c.bmp\n2\n10", "d.gif\n1\n10"};
    // For each new entry the result holds its index in the old list when the whole string matches,
    // else -1. a2.png is new, and c.bmp changed its time field, so both get -1.
    EXPECT_EQ(VorschauBehalten(alt, neu), (QVector<int>{0, -1, -1, 3}));
    EXPECT_EQ(VorschauBehalten(alt, {}), QVector<int>{});
    EXPECT_EQ(VorschauBehalten({}, alt), (QVector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(VorschauBehalten(alt, alt), (QVector<int>{0, 1, 2, 3}));
}

TEST(VorschauGeometrie, JpegSkalierungDieKleinsteDieNochDeckt)
{
    // The values fit the largest factor of 1, 2, 4 or 8 that keeps both sides at or above the
    // size. 4000 x 3000 over 8 is 500 x 375, which still covers 150.
    EXPECT_EQ(JpegSkalierung(4000, 3000, 150), 8);
    EXPECT_EQ(JpegSkalierung(200, 100, 150), 1);
    EXPECT_EQ(JpegSkalierung(600, 600, 150), 4);
    // Factor 4 would give 149 across, so the width forces factor 2, whatever the height allows.
    EXPECT_EQ(JpegSkalierung(599, 600, 150), 2);   // 599 div 4 = 149
    EXPECT_EQ(JpegSkalierung(300, 300, 150), 2);
    EXPECT_EQ(JpegSkalierung(299, 5000, 150), 1);
    EXPECT_EQ(JpegSkalierung(5000, 400, 50), 8);
}

TEST(VorschauGeometrie, BildgroesseSeitenverhaeltnisAbgeschnitten)
{
    // The picture is fitted into the square keeping its aspect ratio, with the shorter side
    // truncated: 375 * 150 / 500 = 112.5 becomes 112.
    EXPECT_EQ(VorschauGroesseFuer(500, 375, 150), QSize(150, 112));
    EXPECT_EQ(VorschauGroesseFuer(200, 100, 150), QSize(150, 75));
    // Pictures already inside the square are not enlarged.
    EXPECT_EQ(VorschauGroesseFuer(100, 80, 150), QSize(100, 80));
    EXPECT_EQ(VorschauGroesseFuer(375, 500, 150), QSize(112, 150));
    EXPECT_EQ(VorschauGroesseFuer(400, 400, 150), QSize(150, 150));
    // 150 x (100 / 300) is just below 50 in extended precision.
    EXPECT_EQ(VorschauGroesseFuer(100, 300, 150), QSize(49, 150));
    // A sliver keeps one row instead of vanishing.
    EXPECT_EQ(VorschauGroesseFuer(3000, 1, 150), QSize(150, 1));
    EXPECT_TRUE(VorschauGroesseFuer(0, 10, 150).isEmpty());
    EXPECT_TRUE(VorschauGroesseFuer(10, 0, 150).isEmpty());
}

TEST(VorschauGeometrie, WegNachEndung)
{
    // The ending is matched without regard to case; only tif, tiff and pcx here go the Gear route.
    EXPECT_EQ(VorschauWeg(QStringLiteral("/a/b.jpg")), TVorschauWeg::Direkt);
    EXPECT_EQ(VorschauWeg(QStringLiteral("/a/b.JPEG")), TVorschauWeg::Direkt);
    EXPECT_EQ(VorschauWeg(QStringLiteral("/a/b.Png")), TVorschauWeg::Direkt);
    EXPECT_EQ(VorschauWeg(QStringLiteral("/a/b.ico")), TVorschauWeg::Direkt);
    EXPECT_EQ(VorschauWeg(QStringLiteral("/a/b.tif")), TVorschauWeg::Gear);
    EXPECT_EQ(VorschauWeg(QStringLiteral("/a/b.tiff")), TVorschauWeg::Gear);
    EXPECT_EQ(VorschauWeg(QStringLiteral("/a/b.pcx")), TVorschauWeg::Gear);
    EXPECT_EQ(VorschauWeg(QStringLiteral("/a.d/ohne")), TVorschauWeg::Keiner);
    // A trailing dot with nothing after it counts as no ending.
    EXPECT_EQ(VorschauWeg(QStringLiteral("/a/punkt.")), TVorschauWeg::Keiner);
}

TEST_F(VorschauLadenTest, Jpeg_GrossWirdAufEinAchtelDekodiertUndVerkleinert)
{
    DateiSchreiben(Pfad(QStringLiteral("gross.jpg")), JpegAusBild(Einfarbig(4000, 3000, QColor(200, 60, 30))));
    const QImage bild = VorschauBildDekodieren(Pfad(QStringLiteral("gross.jpg")), 150);
    // 4000 x 3000 at factor 8 decodes to 500 x 375 before the final reduction to 150 x 112; (75,
    // 56) is its centre.
    EXPECT_EQ(bild.size(), QSize(500, 375));
    EXPECT_EQ(bild.format(), QImage::Format_BGR888);
    const TVorschauErgebnis e = VorschauErzeugen(Pfad(QStringLiteral("gross.jpg")), 150);
    EXPECT_FALSE(e.fehler);
    EXPECT_FALSE(e.gear);
    EXPECT_EQ(e.bild.size(), QSize(150, 112));
    EXPECT_EQ(e.groesse, QSize(150, 112));
    EXPECT_TRUE(Nahe(Pixel(e.bild, 75, 56), QColor(200, 60, 30)));
}

TEST_F(VorschauLadenTest, Jpeg_KleinVollDekodiertUndUnveraendertKopiert)
{
    DateiSchreiben(Pfad(QStringLiteral("b.jpg")), JpegAusBild(Einfarbig(200, 100, Qt::blue)));
    DateiSchreiben(Pfad(QStringLiteral("c.jpeg")), JpegAusBild(Einfarbig(96, 80, Qt::green)));
    // At 200 x 100 no factor above 1 keeps the sides at 150 or more, so the decode is full size
    // and only the final step shrinks it to 150 x 75.
    EXPECT_EQ(VorschauBildDekodieren(Pfad(QStringLiteral("b.jpg")), 150).size(), QSize(200, 100));
    EXPECT_EQ(VorschauErzeugen(Pfad(QStringLiteral("b.jpg")), 150).bild.size(), QSize(150, 75));
    const TVorschauErgebnis klein = VorschauErzeugen(Pfad(QStringLiteral("c.jpeg")), 150);
    EXPECT_EQ(klein.bild.size(), QSize(96, 80));
    // 96 x 80 already fits, so the thumbnail must be pixel-identical to the decoded picture.
    EXPECT_EQ(klein.bild, VorschauBildDekodieren(Pfad(QStringLiteral("c.jpeg")), 150));
}

TEST_F(VorschauLadenTest, Jpeg_SkalierteDekodierungNaheDerVollenVerkleinerung)
{
    // A smooth picture: the DCT-scaled decode and the full decode reduced by
    // area averaging may differ only slightly.
    QImage verlauf(1600, 1200, QImage::Format_RGB888);
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 1600; ++x)
            verlauf.setPixelColor(x, y, QColor(x * 255 / 1600, y * 255 / 1200, 128));
    DateiSchreiben(Pfad(QStringLiteral("v.jpg")), JpegAusBild(verlauf, 95));
    const QImage skaliert = VorschauErzeugen(Pfad(QStringLiteral("v.jpg")), 150).bild;
    // A size of 2000 keeps factor 1, so this is the full 1600 x 1200 decode, shrunk only by
    // VorschauVerkleinern.
    const QImage voll = VorschauVerkleinern(VorschauBildDekodieren(Pfad(QStringLiteral("v.jpg")), 2000), 150);
    ASSERT_EQ(skaliert.size(), voll.size());
    int groessteAbweichung = 0;
    for (int y = 0; y < voll.height(); ++y)
        for (int x = 0; x < voll.width(); ++x) {
            const QColor a = skaliert.pixelColor(x, y), b = voll.pixelColor(x, y);
            groessteAbweichung = std::max({groessteAbweichung, std::abs(a.red() - b.red()),
                                           std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
        }
    // The same per-channel bound as Nahe's default.
    EXPECT_LE(groessteAbweichung, 6);
}

TEST_F(VorschauLadenTest, Png_WeissBleibtAuchStarkVerkleinertWeiss)
{
    // A large white picture gives as white a thumbnail as a small one: each
    // thumbnail pixel of the 6000 x 1500 one averages some 1,600 pixels.
    for (const QSize groesse : {QSize(6000, 1500), QSize(800, 200)}) {
        const QString name = QStringLiteral("w%1.png").arg(groesse.width());
        ASSERT_TRUE(Einfarbig(groesse.width(), groesse.height(), Qt::white).save(Pfad(name)));
        const QImage b = VorschauErzeugen(Pfad(name), 150).bild;
        // 1500 * 150 / 6000 = 37.5 and 200 * 150 / 800 = 37.5, so both sizes truncate to 37 rows.
        ASSERT_EQ(b.size(), QSize(150, 37));
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x)
                ASSERT_EQ(Pixel(b, x, y).name().toStdString(), "#fefefe") << name.toStdString() << " " << x << "," << y;
    }
}

TEST_F(VorschauLadenTest, PngGifIcoBmp_DirektDekodiertTransparenzAufWeiss)
{
    QImage png(300, 200, QImage::Format_ARGB32);
    png.fill(Qt::transparent);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x)
            png.setPixelColor(x, y, QColor(255, 0, 0));
    png.save(Pfad(QStringLiteral("a.png")));
    const QImage p = VorschauBildDekodieren(Pfad(QStringLiteral("a.png")), 150);
    ASSERT_EQ(p.size(), QSize(300, 200));
    EXPECT_EQ(Pixel(p, 10, 10), QColor(255, 0, 0));
    // The lower 100 rows were left transparent and must be composited onto white.
    EXPECT_EQ(Pixel(p, 10, 150), QColor(255, 255, 255));

    // GIF: a 40 x 30 frame at (10, 5) of a 64 x 48 screen, half of it transparent, interlaced.
    ASSERT_EQ(QProcess::execute(QStringLiteral("convert"),
                                {QStringLiteral("-size"), QStringLiteral("40x30"), QStringLiteral("xc:blue"),
                                 QStringLiteral("-fill"), QStringLiteral("lime"), QStringLiteral("-draw"),
                                 QStringLiteral("rectangle 0,0 39,14"), QStringLiteral("-transparent"),
                                 QStringLiteral("lime"), QStringLiteral("-interlace"), QStringLiteral("GIF"),
                                 QStringLiteral("-page"), QStringLiteral("64x48+10+5"), Pfad(QStringLiteral("b.gif"))}),
              0);
    // The result has the logical screen size, not the frame size. The lime rows 0 to 14 of the
    // frame became transparent and cover screen rows 5 to 19.
    const QImage g = VorschauBildDekodieren(Pfad(QStringLiteral("b.gif")), 150);
    ASSERT_EQ(g.size(), QSize(64, 48));
    EXPECT_EQ(Pixel(g, 0, 0), QColor(255, 255, 255));       // screen outside the frame
    EXPECT_EQ(Pixel(g, 20, 10), QColor(255, 255, 255));     // transparent part
    EXPECT_EQ(Pixel(g, 20, 30), QColor(0, 0, 255));         // opaque part, right rows
    // The frame's last column and row sit at 10 + 39 = 49 and 5 + 29 = 34; one pixel further right
    // lies outside the frame.
    EXPECT_EQ(Pixel(g, 49, 34), QColor(0, 0, 255));
    EXPECT_EQ(Pixel(g, 50, 34), QColor(255, 255, 255));

    Einfarbig(32, 32, Qt::yellow).save(Pfad(QStringLiteral("c.ico")), "ICO");
    EXPECT_EQ(Pixel(VorschauBildDekodieren(Pfad(QStringLiteral("c.ico")), 150), 5, 5), QColor(255, 255, 0));
    Einfarbig(500, 250, Qt::cyan).save(Pfad(QStringLiteral("d.bmp")), "BMP");
    const TVorschauErgebnis b = VorschauErzeugen(Pfad(QStringLiteral("d.bmp")), 150);
    // 500 x 250 fits to 150 x 75; cyan is checked within a tolerance of 2 because of averaging.
    EXPECT_EQ(b.bild.size(), QSize(150, 75));
    EXPECT_TRUE(Nahe(Pixel(b.bild, 70, 30), QColor(0, 255, 255), 2));
}

TEST_F(VorschauLadenTest, Ico_HoeheImVerzeichnisFalschWirdAusDemBildGelesen)
{
    // The directory says 32 x 64 for a 32 x 32 picture; the left half is
    // transparent and shows white, as every icon does here.
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    for (int y = 0; y < 32; ++y)
        for (int x = 16; x < 32; ++x)
            icon.setPixel(x, y, qRgba(0, 0, 255, 255));
    icon.save(Pfad(QStringLiteral("e.ico")), "ICO");
    QByteArray d = DateiBytes(Pfad(QStringLiteral("e.ico")));
    // Byte 7 is the height field of the first ICO directory entry, right after the 6-byte file
    // header; Qt wrote 32 there.
    ASSERT_EQ(uint8_t(d[7]), 32);
    d[7] = char(64);
    DateiSchreiben(Pfad(QStringLiteral("e.ico")), d);
    const QImage b = VorschauBildDekodieren(Pfad(QStringLiteral("e.ico")), 150);
    // The decoder must take the size from the stored image, not from the altered directory entry.
    ASSERT_EQ(b.size(), QSize(32, 32));
    EXPECT_EQ(Pixel(b, 5, 20), QColor(255, 255, 255));
    EXPECT_EQ(Pixel(b, 25, 20), QColor(0, 0, 255));
}

TEST_F(VorschauLadenTest, Ico_MaskeUndV5KopfWieImHauptfenster)
{
    // A 24-bit entry's AND mask shows white over the colours stored under
    // it; a 124-byte info header leaves the pixels where they are.
    for (const int kopf : {40, 124}) {
        const QString pfad = Pfad(QStringLiteral("maske%1.ico").arg(kopf));
        // IconMitMaske builds the 8 x 4 icon with the given info header size. The left four
        // columns must come out white, and the right ones keep their stored colours.
        DateiSchreiben(pfad, IconMitMaske(24, kopf));
        const QImage b = VorschauBildDekodieren(pfad, 150);
        ASSERT_EQ(b.size(), QSize(8, 4)) << kopf;
        EXPECT_EQ(Pixel(b, 0, 0), QColor(255, 255, 255)) << kopf;
        EXPECT_EQ(Pixel(b, 3, 3), QColor(255, 255, 255)) << kopf;
        EXPECT_EQ(Pixel(b, 4, 0), QColor(255, 0, 0)) << kopf;
        EXPECT_EQ(Pixel(b, 7, 3), QColor(0, 0, 255)) << kopf;
    }
}

TEST_F(VorschauLadenTest, KaputteDateien_FehlerStattBild)
{
    const QByteArray jpeg = JpegAusBild(Einfarbig(64, 64, Qt::red));
    QImage png(20, 20, QImage::Format_RGB888);
    png.fill(Qt::red);
    png.save(Pfad(QStringLiteral("ok.png")));
    const QByteArray pngBytes = DateiBytes(Pfad(QStringLiteral("ok.png")));
    // Each case is named by the ending its decoder is chosen by. png.jpg holds valid PNG bytes
    // under a JPEG name and must still fail; muell.jpg keeps only the first two bytes of a real
    // JPEG.
    const QList<QPair<QString, QByteArray>> faelle = {
        {QStringLiteral("leer.jpg"), QByteArray()},
        {QStringLiteral("muell.jpg"), jpeg.left(2) + QByteArray(500, 'x')},
        {QStringLiteral("png.jpg"), pngBytes},
        {QStringLiteral("halb.png"), pngBytes.left(pngBytes.size() / 2)},
        {QStringLiteral("muell.gif"), QByteArray("GIF89a\xff\xff\xff\xff", 10)},
        {QStringLiteral("muell.bmp"), QByteArray("BM1234")},
        {QStringLiteral("muell.ico"), QByteArray(40, '\0')},
    };
    for (const auto& [name, inhalt] : faelle) {
        DateiSchreiben(Pfad(name), inhalt);
        const TVorschauErgebnis e = VorschauErzeugen(Pfad(name), 150);
        EXPECT_TRUE(e.fehler) << name.toStdString();
        EXPECT_TRUE(e.bild.isNull()) << name.toStdString();
    }
    // A missing file and a name without an ending both report an error. A tif is flagged for the
    // Gear route instead.
    EXPECT_TRUE(VorschauErzeugen(Pfad(QStringLiteral("fehlt.png")), 150).fehler);
    EXPECT_TRUE(VorschauErzeugen(Pfad(QStringLiteral("ohneendung")), 150).fehler);
    EXPECT_TRUE(VorschauErzeugen(Pfad(QStringLiteral("x.tif")), 150).gear);
    // A JPEG cut short shows what was decoded, as a viewer does.
    DateiSchreiben(Pfad(QStringLiteral("kurz.jpg")), JpegAusBild(Einfarbig(400, 400, Qt::red)).left(1500));
    // 400 x 400 decodes at factor 2, because factor 4 would give 100, so the partial picture is
    // 200 x 200.
    EXPECT_EQ(VorschauBildDekodieren(Pfad(QStringLiteral("kurz.jpg")), 150).size(), QSize(200, 200));
}

TEST_F(VorschauLadenTest, Png_RiesigerTextblockOhneSeinenSpeicherAbgelehnt)
{
    // 57 bytes whose text block (or another kind libpng reads whole)
    // declares 1 GiB: libpng took and cleared that gigabyte first, on each
    // thread that made a thumbnail.
    struct rusage vorher {}, nachher {};
    // ru_maxrss is the peak resident size, so any gigabyte allocation during the loop would raise
    // it.
    getrusage(RUSAGE_SELF, &vorher);
    for (const char* typ : {"tEXt", "zTXt", "iTXt", "pCAL", "sCAL", "sPLT", "iCCP", "eXIf"}) {
        DateiSchreiben(Pfad(QStringLiteral("block.png")), PngMitRiesigemBlock(typ));
        const TVorschauErgebnis e = VorschauErzeugen(Pfad(QStringLiteral("block.png")), 150);
        EXPECT_TRUE(e.fehler) << typ;
    }
    getrusage(RUSAGE_SELF, &nachher);
    // On Linux ru_maxrss is in kilobytes, so the peak may grow by less than 64 MiB across all
    // eight block kinds.
    EXPECT_LT(nachher.ru_maxrss - vorher.ru_maxrss, 64 * 1024);   // KB

    // A sound file with a text block keeps its thumbnail.
    QImage bild(20, 10, QImage::Format_RGB888);
    bild.fill(Qt::blue);
    bild.setText(QStringLiteral("Comment"), QStringLiteral("Ein Kommentar"));
    ASSERT_TRUE(bild.save(Pfad(QStringLiteral("text.png")), "PNG"));
    const TVorschauErgebnis e = VorschauErzeugen(Pfad(QStringLiteral("text.png")), 150);
    ASSERT_FALSE(e.fehler);
    EXPECT_EQ(Pixel(e.bild, 5, 5), QColor(0, 0, 255));
}

TEST_F(VorschauLadenTest, Vorlader_ErgebnisseInListenreihenfolgeWieEinzeln)
{
    QStringList pfade;
    for (int i = 0; i < 24; ++i) {
        // Every third file (i = 0, 3, …, 21) is PNG, the rest JPEG, each with its own size and
        // colour. A missing file and a tif are appended so that error and Gear results also pass
        // through.
        const QString pfad = Pfad(QStringLiteral("b%1.%2").arg(i).arg(i % 3 == 0 ? "png" : "jpg"));
        const QImage bild = Einfarbig(160 + 40 * i, 300 - 5 * i, QColor(10 * i, 255 - 10 * i, 7 * i));
        if (i % 3 == 0)
            bild.save(pfad, "PNG");
        else
            DateiSchreiben(pfad, JpegAusBild(bild));
        pfade << pfad;
    }
    pfade << Pfad(QStringLiteral("fehlt.jpg")) << Pfad(QStringLiteral("x.tif"));
    // The same list is run with one and with three threads; the results must match single calls in
    // the same order either way.
    for (const int threads : {1, 3}) {
        TVorschauVorlader vorlader(pfade, 150, threads, 4);
        for (int k = 0; k < pfade.size(); ++k) {
            TVorschauErgebnis e;
            // Holen fills e for index k and returns false if it cannot within the given limit.
            ASSERT_TRUE(vorlader.Holen(k, e, 20000)) << k;
            const TVorschauErgebnis einzeln = VorschauErzeugen(pfade.at(k), 150);
            EXPECT_EQ(e.bild, einzeln.bild) << k;
            EXPECT_EQ(e.groesse, einzeln.groesse) << k;
            EXPECT_EQ(e.fehler, einzeln.fehler) << k;
            EXPECT_EQ(e.gear, einzeln.gear) << k;
        }
    }
    // Stopped half-way, it ends without waiting for the rest.
    TVorschauVorlader vorlader(pfade, 150, 2, 2);
    TVorschauErgebnis e;
    ASSERT_TRUE(vorlader.Holen(0, e, 20000));
    vorlader.Stoppen();
    // After Stoppen, asking for the last index returns false within the short limit of 50 instead
    // of waiting for it to be decoded.
    EXPECT_FALSE(vorlader.Holen(pfade.size() - 1, e, 50));
}

TEST_F(VorschauLadenTest, Vorlader_SehrGrosseBilderNacheinanderOhneStillstand)
{
    // Above the size of which only two are decoded at a time: five of them
    // on four threads all arrive.
    const QString pfad = Pfad(QStringLiteral("riesig.bmp"));
    // A 5800 x 5800 BMP holds about 100 MB of pixel data. The same path is listed five times so
    // that several large decodes compete at once.
    ASSERT_TRUE(Einfarbig(5800, 5800, QColor(0, 128, 255)).save(pfad, "BMP"));
    const QStringList pfade(5, pfad);
    TVorschauVorlader vorlader(pfade, 150, 4, 5);
    for (int k = 0; k < pfade.size(); ++k) {
        TVorschauErgebnis e;
        ASSERT_TRUE(vorlader.Holen(k, e, 60000)) << k;
        EXPECT_EQ(e.bild.size(), QSize(150, 150)) << k;
        EXPECT_TRUE(Nahe(Pixel(e.bild, 70, 70), QColor(0, 128, 255), 2)) << k;
    }
    // The large file is removed right away rather than left in the test folder.
    QFile::remove(pfad);
}
