// Files that other readers show, on generated variants: a 1-bit PCX in the
// colours of its header, TIFF samples of every depth and sign, CMYK and CIE L*a*b*,
// and an EPS that never calls showpage. Where ImageMagick's command line
// reads a file correctly, it is the independent reader compared with.
#include "gear/Gear.h"
#include "gear/GearTestnaht.h"
#include "pixelops/Sanitizer.h"
#include "TestHilfen.h"
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <tiffio.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <sys/resource.h>

namespace {

bool Vorhanden(const QString& programm) { return !QStandardPaths::findExecutable(programm).isEmpty(); }

// The picture as ImageMagick's command line reads it, through PPM.
QImage MagickLesen(const QString& pfad)
{
    QProcess p;
    p.start(QStringLiteral("convert"), {pfad + QStringLiteral("[0]"), QStringLiteral("-depth"), QStringLiteral("8"),
                                        QStringLiteral("ppm:-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QImage b;
    b.loadFromData(p.readAllStandardOutput(), "PPM");
    return b.convertToFormat(QImage::Format_RGB32);
}

QImage Laden(const QString& pfad, QString* fehler = nullptr)
{
    TGear g;
    g.LoadImage(pfad);
    if (fehler)
        *fehler = g.LetzterFehler();
    if (g.ErrCount() > 0)
        return {};
    return g.Picture().convertToFormat(QImage::Format_RGB32);
}

// Largest difference of one channel between two pictures of one size.
int GroessteAbweichung(const QImage& a, const QImage& b)
{
    int m = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            m = std::max({m, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))});
        }
    return m;
}

// ---- PCX ----------------------------------------------------------------------

// A 1-bit, one-plane PCX, run-length coded; gesetzt says which pixels have
// their bit set. farbe0 and farbe1 are the header palette's first entries.
QByteArray Pcx1Bit(int w, int h, QRgb farbe0, QRgb farbe1, const std::function<bool(int, int)>& gesetzt)
{
    const int zeile = (w + 15) / 16 * 2;
    QByteArray d(128, '\0');
    auto le16 = [&](int i, int v) { d[i] = char(v); d[i + 1] = char(v >> 8); };
    d[0] = 10;
    d[1] = 5;
    d[2] = 1;
    d[3] = 1;
    le16(8, w - 1);
    le16(10, h - 1);
    le16(12, 72);
    le16(14, 72);
    for (int k = 0; k < 2; ++k) {
        const QRgb c = k ? farbe1 : farbe0;
        d[16 + 3 * k] = char(qRed(c));
        d[17 + 3 * k] = char(qGreen(c));
        d[18 + 3 * k] = char(qBlue(c));
    }
    d[65] = 1;
    le16(66, zeile);
    le16(68, 1);
    for (int y = 0; y < h; ++y) {
        QByteArray z(zeile, '\0');
        for (int x = 0; x < w; ++x)
            if (gesetzt(x, y))
                z[x / 8] = char(uint8_t(z[x / 8]) | (0x80 >> (x % 8)));
        // Runs of equal bytes, each at most 63 long.
        for (int i = 0; i < zeile;) {
            int n = 1;
            while (i + n < zeile && n < 63 && z[i + n] == z[i])
                ++n;
            if (n > 1 || uint8_t(z[i]) >= 0xC0)
                d.append(char(0xC0 | n));
            d.append(z[i]);
            i += n;
        }
    }
    return d;
}

// A black-and-white page of 21 x 5 in a two-entry palette, black as the
// first or the second entry.
QImage SchwarzWeissMuster(bool schwarzZuerst)
{
    QImage b(21, 5, QImage::Format_Indexed8);
    const QRgb schwarz = qRgb(0, 0, 0), weiss = qRgb(255, 255, 255);
    b.setColorTable(schwarzZuerst ? QList<QRgb>{schwarz, weiss} : QList<QRgb>{weiss, schwarz});
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 21; ++x)
            b.setPixel(x, y, (x + y) % 3 == 0);
    return b;
}

TEST(WieAndereLeser, Pcx1BitZeigtDieFarbenDerKopfpalette)
{
    // 447 x 144 as the file that was shown as its negative; the left half
    // has its bits set, and a diagonal line in the right half.
    const auto muster = [](int x, int y) { return x < 200 || x - 200 == y; };
    const QString ordner = FrischerOrdner(QStringLiteral("pcx1"));
    struct T { const char* name; QRgb farbe0, farbe1; };
    for (const T& t : {T{"sw.pcx", qRgb(0, 0, 0), qRgb(255, 255, 255)},
                       T{"ws.pcx", qRgb(255, 255, 255), qRgb(0, 0, 0)},
                       T{"farbig.pcx", qRgb(200, 30, 0), qRgb(0, 60, 255)}}) {
        SCOPED_TRACE(t.name);
        const QString pfad = ordner + QLatin1Char('/') + QLatin1String(t.name);
        DateiSchreiben(pfad, Pcx1Bit(447, 144, t.farbe0, t.farbe1, muster));
        TGear g;
        g.LoadImage(pfad);
        ASSERT_EQ(g.ErrCount(), 0) << g.LetzterFehler().toStdString();
        EXPECT_EQ(g.ImageType(), QStringLiteral("PCX"));
        EXPECT_EQ(g.ImageBitsPerPixel(), 1);
        const QImage b = g.Picture().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(b.size(), QSize(447, 144));
        EXPECT_EQ(b.pixel(10, 10), t.farbe1 | 0xFF000000u);
        EXPECT_EQ(b.pixel(300, 10), t.farbe0 | 0xFF000000u);
        EXPECT_EQ(b.pixel(300, 100), t.farbe1 | 0xFF000000u);
        EXPECT_EQ(b.pixel(446, 143), t.farbe0 | 0xFF000000u);
    }
    // Two equal entries say nothing about the colours (many writers leave
    // the palette empty): a set bit is white, as in the default.
    const QString leer = ordner + QStringLiteral("/leer.pcx");
    DateiSchreiben(leer, Pcx1Bit(16, 2, qRgb(0, 0, 0), qRgb(0, 0, 0), [](int x, int) { return x < 8; }));
    const QImage b = Laden(leer);
    ASSERT_FALSE(b.isNull());
    EXPECT_EQ(b.pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(b.pixel(12, 1), 0xFF000000u);
}

TEST(WieAndereLeser, Dcx1BitInDenFarbenDerKopfpaletteGelesenUndGeschrieben)
{
    // A DCX is a list of PCX files. Two 1-bit pages, each in its header
    // palette's colours, and a colour page after them.
    const QString ordner = FrischerOrdner(QStringLiteral("dcx1"));
    const QList<QByteArray> seiten = {
        Pcx1Bit(40, 10, qRgb(0, 0, 0), qRgb(255, 255, 255), [](int x, int) { return x < 20; }),
        Pcx1Bit(30, 8, qRgb(200, 30, 0), qRgb(0, 60, 255), [](int, int y) { return y < 4; })};
    QImage farbig(6, 4, QImage::Format_RGB888);
    farbig.fill(qRgb(10, 200, 90));
    TGear f;
    f.SetPicture(farbig);
    f.SetSaveFormat(31);
    const QString farbigPfad = ordner + QStringLiteral("/farbig.pcx");
    f.SaveImage(farbigPfad);
    ASSERT_EQ(f.ErrCount(), 0) << f.LetzterFehler().toStdString();
    QFile ff(farbigPfad);
    ASSERT_TRUE(ff.open(QIODevice::ReadOnly));
    const QList<QByteArray> alle = seiten + QList<QByteArray>{ff.readAll()};

    QByteArray dcx;
    const auto le32 = [&](quint32 v) { dcx.append(reinterpret_cast<const char*>(&v), 4); };   // the build is little-endian
    le32(0x3ADE68B1);
    quint32 lage = 4 + 4 * quint32(alle.size() + 1);
    for (const QByteArray& s : alle) {
        le32(lage);
        lage += quint32(s.size());
    }
    le32(0);
    for (const QByteArray& s : alle)
        dcx += s;
    const QString pfad = ordner + QStringLiteral("/drei.dcx");
    DateiSchreiben(pfad, dcx);
    TGear g;
    g.LoadImage(pfad);
    ASSERT_EQ(g.ErrCount(), 0) << g.LetzterFehler().toStdString();
    EXPECT_EQ(g.ImageType(), QStringLiteral("DCX"));
    ASSERT_EQ(g.PageCount(), 3);
    QImage b = g.Picture().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(b.size(), QSize(40, 10));
    EXPECT_EQ(b.pixel(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(b.pixel(30, 5), 0xFF000000u);
    g.SetPage(2);
    b = g.Picture().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(b.size(), QSize(30, 8));
    EXPECT_EQ(b.pixel(3, 1), qRgb(0, 60, 255));
    EXPECT_EQ(b.pixel(3, 6), qRgb(200, 30, 0));
    g.SetPage(3);
    b = g.Picture().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(b.size(), QSize(6, 4));
    EXPECT_EQ(b.pixel(2, 2), qRgb(10, 200, 90));

    // A black-and-white page saved as DCX: its PCX says in its header which
    // colour a set bit is, so the page reads the same as a PCX file alone,
    // with black as the first or as the second colour of the picture.
    int i = 0;
    for (bool schwarzZuerst : {true, false}) {
        SCOPED_TRACE(i);
        const QImage sw = SchwarzWeissMuster(schwarzZuerst);
        TGear s;
        s.SetPicture(sw);
        s.SetSaveFormat(8);
        const QString aus = ordner + QStringLiteral("/sw%1.dcx").arg(i++);
        s.SaveImage(aus);
        ASSERT_EQ(s.ErrCount(), 0) << s.LetzterFehler().toStdString();
        QFile d(aus);
        ASSERT_TRUE(d.open(QIODevice::ReadOnly));
        const QByteArray daten = d.readAll();
        ASSERT_GE(daten.size(), 12);
        quint32 erste;
        std::memcpy(&erste, daten.constData() + 4, 4);
        ASSERT_LT(erste, quint32(daten.size()));
        const QString alsPcx = aus + QStringLiteral(".pcx");
        DateiSchreiben(alsPcx, daten.mid(erste));
        const QImage zurueck = Laden(alsPcx);
        EXPECT_EQ(zurueck.convertToFormat(QImage::Format_RGB32), sw.convertToFormat(QImage::Format_RGB32));
        TGear l;
        l.LoadImage(aus);
        ASSERT_EQ(l.ErrCount(), 0) << l.LetzterFehler().toStdString();
        EXPECT_EQ(l.Picture().convertToFormat(QImage::Format_RGB32), sw.convertToFormat(QImage::Format_RGB32));
    }
}

TEST(WieAndereLeser, DcxSeitenWerdenErstBeimZeigenGelesen)
{
    // 1,023 offsets that all name one 1-bit page of 4096 x 4096, 16 MB once
    // decoded, in a file of 80 KB. Opening it decoded every page: 16 GB on a
    // machine that has them. Now a page is decoded when it is shown.
    const QByteArray seite = Pcx1Bit(4096, 4096, qRgb(0, 0, 0), qRgb(255, 255, 255),
                                     [](int x, int y) { return x == y; });
    QByteArray dcx;
    const auto le32 = [&](quint32 v) { dcx.append(reinterpret_cast<const char*>(&v), 4); };   // the build is little-endian
    le32(0x3ADE68B1);
    for (int i = 0; i < 1023; ++i)
        le32(4 + 4 * 1024);
    le32(0);
    dcx += seite;
    ASSERT_LT(dcx.size(), 100 * 1024);
    const QString pfad = FrischerOrdner(QStringLiteral("dcxviele")) + QStringLiteral("/viele.dcx");
    DateiSchreiben(pfad, dcx);

    // The machine pretends to have 256 MB: sixteen pages would fill them.
    struct TGrenze {
        TGrenze() { GearSpeicherGrenzeSetzen(qint64(256) << 20); }
        ~TGrenze() { GearSpeicherGrenzeSetzen(0); }
    } grenze;
    struct rusage vorher {}, nachher {};
    getrusage(RUSAGE_SELF, &vorher);
    QElapsedTimer uhr;
    uhr.start();
    TGear g;
    g.LoadImage(pfad);
    const qint64 ms = uhr.elapsed();
    ASSERT_EQ(g.ErrCount(), 0) << g.LetzterFehler().toStdString();
    EXPECT_LT(ms, ZELVANO_TSAN ? 20000 : 2000);
    EXPECT_EQ(g.ImageType(), QStringLiteral("DCX"));
    EXPECT_EQ(g.PageCount(), 1023);
    EXPECT_EQ(g.Page(), 1);
    // Pixels read on the palette picture itself: a converted copy would cost
    // more than the page.
    const auto pruefen = [&](int nr) {
        SCOPED_TRACE(nr);
        ASSERT_EQ(g.ErrCount(), 0) << g.LetzterFehler().toStdString();
        EXPECT_EQ(g.Page(), nr);
        const QImage b = g.Picture();
        ASSERT_EQ(b.size(), QSize(4096, 4096));
        EXPECT_EQ(b.pixel(1000, 1000), qRgb(255, 255, 255));
        EXPECT_EQ(b.pixel(1000, 1001), qRgb(0, 0, 0));
        EXPECT_EQ(b.pixel(4095, 4095), qRgb(255, 255, 255));
    };
    pruefen(1);
    g.SetPage(2);
    pruefen(2);
    g.SetPage(1023);
    pruefen(1023);
    getrusage(RUSAGE_SELF, &nachher);
    // A few pages at most were held at once (AddressSanitizer keeps freed
    // blocks for a while; ThreadSanitizer's shadow of what is touched counts
    // several times over).
    EXPECT_LT(nachher.ru_maxrss - vorher.ru_maxrss, (ZELVANO_TSAN ? 512 : 128) * 1024);   // KB
}

TEST(WieAndereLeser, Pcx1BitGespeichertZeigtJederLeserGleich)
{
    // A black-and-white page, with black as the first or the second colour,
    // saved as PCX: read back it is the same picture, and so it is for
    // Pillow, which takes a set bit for white whatever the header says.
    const QString ordner = FrischerOrdner(QStringLiteral("pcxrund"));
    const bool pillow = QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                          {QStringLiteral("-c"), QStringLiteral("import PIL")}) == 0;
    int i = 0;
    for (bool schwarzZuerst : {true, false}) {
        SCOPED_TRACE(i);
        const QImage b = SchwarzWeissMuster(schwarzZuerst);
        TGear g;
        g.SetPicture(b);
        ASSERT_EQ(g.ImageBitsPerPixel(), 1);
        g.SetSaveFormat(31);
        const QString pfad = ordner + QStringLiteral("/r%1.pcx").arg(i++);
        g.SaveImage(pfad);
        ASSERT_EQ(g.ErrCount(), 0) << g.LetzterFehler().toStdString();
        TGear l;
        l.LoadImage(pfad);
        ASSERT_EQ(l.ErrCount(), 0) << l.LetzterFehler().toStdString();
        EXPECT_EQ(l.ImageBitsPerPixel(), 1);
        const QImage zurueck = l.Picture().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(zurueck, b.convertToFormat(QImage::Format_RGB32));
        if (pillow) {
            QProcess p;
            p.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"),
                     QStringLiteral("import sys; from PIL import Image; Image.open(sys.argv[1]).convert('RGB').save(sys.stdout.buffer, 'PPM')"),
                     pfad});
            ASSERT_TRUE(p.waitForFinished(60000));
            QImage fremd;
            fremd.loadFromData(p.readAllStandardOutput(), "PPM");
            EXPECT_EQ(fremd.convertToFormat(QImage::Format_RGB32), zurueck);
        }
    }
}

// ---- TIFF ---------------------------------------------------------------------

struct TTiff {
    uint32_t w = 0, h = 0;
    uint16_t bits = 8, spp = 1, photo = PHOTOMETRIC_MINISBLACK;
    uint16_t format = SAMPLEFORMAT_UINT;
    bool kacheln = false, grossEndian = false;
};

// A palette's colour i: red rises, blue falls, so every index differs.
QRgb TiffKarte(int i) { return qRgb(i & 255, 60, 255 - (i & 255)); }

// Writes a TIFF whose samples are wert(x, y, channel), packed at the depth
// given (bit-packed from the top for depths that are no whole bytes, in the
// writer's byte order for 16, 24 and 32 bits, which libtiff swaps for a
// big-endian file). Tiles are 16 x 16; a palette is TiffKarte's.
QString TiffSchreiben(const QString& pfad, const TTiff& t, const std::function<uint32_t(int, int, int)>& wert)
{
    const uint32_t breite = t.kacheln ? 16 : t.w;
    const size_t zeile = (size_t(breite) * t.bits * t.spp + 7) / 8;
    TIFF* tif = TIFFOpen(pfad.toLocal8Bit().constData(), t.grossEndian ? "wb" : "wl");
    EXPECT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, t.w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, t.h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, t.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, t.spp);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, t.format);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, t.photo);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    if (t.photo == PHOTOMETRIC_SEPARATED)
        TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
    std::vector<uint16_t> karte[3];
    if (t.photo == PHOTOMETRIC_PALETTE) {
        for (uint32_t i = 0; i < (1u << t.bits); ++i) {
            const QRgb c = TiffKarte(int(i));
            karte[0].push_back(uint16_t(qRed(c) * 257));
            karte[1].push_back(uint16_t(qGreen(c) * 257));
            karte[2].push_back(uint16_t(qBlue(c) * 257));
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, karte[0].data(), karte[1].data(), karte[2].data());
    }
    if (t.kacheln) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16u);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, 16u);
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, t.h);
    }
    auto packen = [&](uint32_t y0, uint32_t x0, uint32_t n, uint32_t zeilen) {
        std::vector<uint8_t> roh(zeile * zeilen, 0);
        for (uint32_t r = 0; r < zeilen; ++r) {
            uint8_t* z = roh.data() + r * zeile;
            for (uint32_t x = 0; x < n; ++x)
                for (int c = 0; c < t.spp; ++c) {
                    const int gx = int(x0 + x), gy = int(y0 + r);
                    const uint32_t v = gx < int(t.w) && gy < int(t.h) ? wert(gx, gy, c) : 0;
                    const size_t i = size_t(x) * t.spp + size_t(c);
                    if (t.bits % 8 == 0) {
                        const uint64_t v64 = v;   // the host is little-endian
                        std::memcpy(z + i * (t.bits / 8), &v64, t.bits / 8);
                    } else {
                        for (int b = 0; b < t.bits; ++b)
                            if (v >> (t.bits - 1 - b) & 1) {
                                const size_t bit = i * t.bits + size_t(b);
                                z[bit / 8] |= uint8_t(0x80 >> (bit % 8));
                            }
                    }
                }
        }
        return roh;
    };
    if (t.kacheln) {
        for (uint32_t y = 0; y < t.h; y += 16)
            for (uint32_t x = 0; x < t.w; x += 16) {
                std::vector<uint8_t> roh = packen(y, x, 16, 16);
                TIFFWriteTile(tif, roh.data(), x, y, 0, 0);
            }
    } else {
        std::vector<uint8_t> roh = packen(0, 0, t.w, t.h);
        TIFFWriteEncodedStrip(tif, 0, roh.data(), tmsize_t(roh.size()));
    }
    TIFFWriteDirectory(tif);
    TIFFClose(tif);
    return pfad;
}

TEST(WieAndereLeser, TiffProbenJederTiefeWerdenAufAchtBitGebracht)
{
    // A grey ramp of 16 x 3 at each depth, the top bits of each sample shown.
    const QString ordner = FrischerOrdner(QStringLiteral("tiefen"));
    const bool magick = Vorhanden(QStringLiteral("convert"));
    for (const int bits : {3, 5, 6, 10, 12, 14, 24, 32})
        for (const bool kacheln : {false, true})
            for (const bool gross : {false, true}) {
                SCOPED_TRACE(::testing::Message() << bits << " Bit" << (kacheln ? " Kacheln" : "")
                                                  << (gross ? " MM" : " II"));
                TTiff t;
                t.w = 16;
                t.h = 3;
                t.bits = uint16_t(bits);
                t.kacheln = kacheln;
                t.grossEndian = gross;
                const uint64_t max = (uint64_t(1) << bits) - 1;
                const auto wert = [&](int x, int y, int) { return uint32_t(max * uint64_t(x + 16 * y) / 47); };
                const QString pfad = TiffSchreiben(
                    ordner + QStringLiteral("/g%1%2%3.tif").arg(bits).arg(kacheln ? "k" : "").arg(gross ? "m" : ""), t,
                    wert);
                QString fehler;
                const QImage b = Laden(pfad, &fehler);
                ASSERT_FALSE(b.isNull()) << fehler.toStdString();
                ASSERT_EQ(b.size(), QSize(16, 3));
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 16; ++x) {
                        const int v = int(wert(x, y, 0));
                        // Depths below 8 keep their levels, spread over 0..255.
                        const int erwartet = bits < 8 ? v * 255 / int(max) : v >> (bits - 8);
                        ASSERT_EQ(b.pixel(x, y), qRgb(erwartet, erwartet, erwartet)) << x << "," << y;
                    }
                if (magick && !kacheln && bits != 24) {
                    const QImage fremd = MagickLesen(pfad);
                    ASSERT_EQ(fremd.size(), b.size());
                    EXPECT_LE(GroessteAbweichung(fremd, b), 1);
                }
            }
}

TEST(WieAndereLeser, TiffZwoelfBitGrauUndRgbWieImageMagick)
{
    if (!Vorhanden(QStringLiteral("convert")))
        GTEST_SKIP() << "ImageMagick fehlt";
    const QString ordner = FrischerOrdner(QStringLiteral("zwoelf"));
    // Min-is-black grey, min-is-white grey and RGB, uncompressed.
    for (const uint16_t photo : {uint16_t(PHOTOMETRIC_MINISBLACK), uint16_t(PHOTOMETRIC_MINISWHITE),
                                 uint16_t(PHOTOMETRIC_RGB)}) {
        SCOPED_TRACE(photo);
        TTiff t;
        t.w = 37;
        t.h = 21;
        t.bits = 12;
        t.photo = photo;
        t.spp = photo == PHOTOMETRIC_RGB ? 3 : 1;
        const QString pfad = TiffSchreiben(ordner + QStringLiteral("/z%1.tif").arg(photo), t, [](int x, int y, int c) {
            return uint32_t((x * 97 + y * 331 + c * 1201) % 4096);
        });
        QString fehler;
        const QImage b = Laden(pfad, &fehler);
        ASSERT_FALSE(b.isNull()) << fehler.toStdString();
        QImage fremd = MagickLesen(pfad);
        ASSERT_EQ(fremd.size(), QSize(37, 21));
        // ImageMagick leaves min-is-white samples of 12 bits as stored.
        if (photo == PHOTOMETRIC_MINISWHITE)
            fremd.invertPixels();
        EXPECT_LE(GroessteAbweichung(fremd, b), 1);
    }
}

TEST(WieAndereLeser, TiffCmykMitAchtUndSechzehnBit)
{
    const QString ordner = FrischerOrdner(QStringLiteral("cmyk"));
    // Cyan, magenta, yellow and black in quarters, each at full and half
    // ink (255 and 128 at the top bits of every depth), and paper white.
    const auto tinte = [](int x, int y, int c) {
        return y == 2 || x / 8 != c ? 0 : y == 0 ? 255 : 128;
    };
    // As libtiff's reader gives 8-bit CMYK.
    const auto rgb = [&](int x, int y) {
        const int k = 255 - tinte(x, y, 3);
        return qRgb(k * (255 - tinte(x, y, 0)) / 255, k * (255 - tinte(x, y, 1)) / 255,
                    k * (255 - tinte(x, y, 2)) / 255);
    };
    for (const int bits : {8, 16})
        for (const bool kacheln : {false, true}) {
            SCOPED_TRACE(::testing::Message() << bits << " Bit" << (kacheln ? " Kacheln" : ""));
            TTiff t;
            t.w = 32;
            t.h = 3;
            t.bits = uint16_t(bits);
            t.spp = 4;
            t.photo = PHOTOMETRIC_SEPARATED;
            t.kacheln = kacheln;
            const int max = (1 << bits) - 1;
            const QString pfad = TiffSchreiben(ordner + QStringLiteral("/c%1%2.tif").arg(bits).arg(kacheln ? "k" : ""),
                                               t, [&](int x, int y, int c) {
                                                   const int v = tinte(x, y, c);
                                                   return uint32_t(v == 255 ? max : v ? (max + 1) / 2 : 0);
                                               });
            QString fehler;
            const QImage b = Laden(pfad, &fehler);
            ASSERT_FALSE(b.isNull()) << fehler.toStdString();
            ASSERT_EQ(b.size(), QSize(32, 3));
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 32; x += 3)
                    EXPECT_EQ(b.pixel(x, y), rgb(x, y) | 0xFF000000u) << x << "," << y;
            EXPECT_EQ(b.pixel(1, 0), qRgb(0, 255, 255));
            EXPECT_EQ(b.pixel(25, 0), qRgb(0, 0, 0));
            if (Vorhanden(QStringLiteral("convert")) && !kacheln) {
                const QImage fremd = MagickLesen(pfad);
                ASSERT_EQ(fremd.size(), b.size());
                EXPECT_LE(GroessteAbweichung(fremd, b), 1);
            }
        }
}

TEST(WieAndereLeser, TiffGleitkommaUndUnlesbaresMitDeutscherMeldung)
{
    const QString ordner = FrischerOrdner(QStringLiteral("gleit"));
    // 32-bit floating-point grey from 0 to 1; values outside are clipped.
    TTiff t;
    t.w = 6;
    t.h = 1;
    t.bits = 32;
    t.format = SAMPLEFORMAT_IEEEFP;
    const float werte[6] = {-0.5f, 0.0f, 0.25f, 0.5f, 1.0f, 2.0f};
    const QString pfad = TiffSchreiben(ordner + QStringLiteral("/f.tif"), t, [&](int x, int, int) {
        uint32_t v;
        std::memcpy(&v, &werte[x], 4);
        return v;
    });
    QString fehler;
    const QImage b = Laden(pfad, &fehler);
    ASSERT_FALSE(b.isNull()) << fehler.toStdString();
    const int erwartet[6] = {0, 0, 64, 128, 255, 255};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(qRed(b.pixel(x, 0)), erwartet[x]) << x;

    // The same levels in 16-bit (half) floating point: sign, 5 bits of
    // exponent, 10 of mantissa; 0x3c00 is 1.0 and 0x0001 the smallest.
    const uint16_t halb[6] = {0xb800, 0x0001, 0x3400, 0x3800, 0x3c00, 0x7c00};
    t.bits = 16;
    const QString halbPfad = TiffSchreiben(ordner + QStringLiteral("/h.tif"), t, [&](int x, int, int) {
        return uint32_t(halb[x]);
    });
    const QImage hb = Laden(halbPfad, &fehler);
    ASSERT_FALSE(hb.isNull()) << fehler.toStdString();
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(qRed(hb.pixel(x, 0)), erwartet[x]) << "halb " << x;

    // Floating point of 24 and 64 bits is beyond every reader here (and is
    // not read as integers): the reason is given.
    for (int bits : {24, 64}) {
        TTiff s;
        s.w = 4;
        s.h = 1;
        s.bits = bits;
        s.format = SAMPLEFORMAT_IEEEFP;
        EXPECT_TRUE(Laden(TiffSchreiben(ordner + QStringLiteral("/d.tif"), s, [](int, int, int) { return 0x3f0000u; }),
                          &fehler)
                        .isNull())
            << bits;
        EXPECT_TRUE(fehler.startsWith(QStringLiteral("Diese TIFF-Variante wird nicht unterstützt"))) << fehler.toStdString();
    }
}

TEST(WieAndereLeser, TiffMitVorzeichenVonSchwarzBisWeiss)
{
    // Signed samples (SampleFormat 2): the smallest value black, the largest
    // white, as if half the range were added and the samples unsigned.
    const QString ordner = FrischerOrdner(QStringLiteral("vorzeichen"));
    const bool magick = Vorhanden(QStringLiteral("convert"));
    // The ramp smallest, -1, 0, largest, in every channel shifted by one.
    const auto rampe = [](int bits, int i) {
        const int64_t halb = int64_t(1) << (bits - 1);
        const int64_t werte[4] = {-halb, -1, 0, halb - 1};
        return werte[i & 3];
    };
    // Its levels: the top 8 bits, or below 8 bits the level spread over 0..255.
    const auto soll = [](int bits, int i) {
        const int stufen[4] = {0, 127, 128, 255}, vierBit[4] = {0, 7 * 17, 8 * 17, 255};
        return bits == 4 ? vierBit[i & 3] : stufen[i & 3];
    };
    for (const uint16_t photo : {uint16_t(PHOTOMETRIC_MINISBLACK), uint16_t(PHOTOMETRIC_MINISWHITE),
                                 uint16_t(PHOTOMETRIC_RGB)})
        for (const int bits : {4, 8, 12, 16, 24, 32})
            for (const bool kacheln : {false, true}) {
                if (photo == PHOTOMETRIC_MINISWHITE && bits != 16)
                    continue;
                SCOPED_TRACE(::testing::Message() << "Photometrie " << photo << ", " << bits << " Bit"
                                                  << (kacheln ? ", Kacheln" : ""));
                const TTiff t{.w = 4, .h = 2, .bits = uint16_t(bits), .spp = uint16_t(photo == PHOTOMETRIC_RGB ? 3 : 1),
                              .photo = photo, .format = SAMPLEFORMAT_INT, .kacheln = kacheln};
                const QString pfad = TiffSchreiben(
                    ordner + QStringLiteral("/s%1_%2%3.tif").arg(photo).arg(bits).arg(kacheln ? "k" : ""), t,
                    [&](int x, int, int c) { return uint32_t(rampe(bits, x + c)); });
                QString fehler;
                const QImage b = Laden(pfad, &fehler);
                ASSERT_FALSE(b.isNull()) << fehler.toStdString();
                ASSERT_EQ(b.size(), QSize(4, 2));
                for (int x = 0; x < 4; ++x) {
                    const auto kanal = [&](int c) {
                        const int v = soll(bits, x + (photo == PHOTOMETRIC_RGB ? c : 0));
                        return photo == PHOTOMETRIC_MINISWHITE ? 255 - v : v;
                    };
                    EXPECT_EQ(b.pixel(x, 1), qRgb(kanal(0), kanal(1), kanal(2))) << x;
                }
                // ImageMagick takes only 16-bit grey (min-is-black) samples as signed.
                if (magick && bits == 16 && photo == PHOTOMETRIC_MINISBLACK && !kacheln) {
                    const QImage fremd = MagickLesen(pfad);
                    ASSERT_EQ(fremd.size(), b.size());
                    EXPECT_LE(GroessteAbweichung(fremd, b), 1);
                }
            }

    // A palette index points into the colour map and has no sign: the map's
    // entries show as they do for unsigned indices.
    const TTiff pal{.w = 4, .h = 1, .photo = PHOTOMETRIC_PALETTE, .format = SAMPLEFORMAT_INT};
    const int indizes[4] = {0x80, 0xff, 0, 0x7f};
    const QImage p = Laden(
        TiffSchreiben(ordner + QStringLiteral("/p.tif"), pal, [&](int x, int, int) { return uint32_t(indizes[x]); }));
    ASSERT_FALSE(p.isNull());
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(p.pixel(x, 0), TiffKarte(indizes[x])) << x;

    // A signed extra sample is alpha from transparent at the smallest value
    // to opaque at the largest: grey 0 (middle grey) over the background.
    const TTiff alpha{.w = 3, .h = 1, .spp = 2, .format = SAMPLEFORMAT_INT};
    const int8_t deckung[3] = {-128, 127, -1};
    const QString alphaPfad = TiffSchreiben(ordner + QStringLiteral("/a.tif"), alpha, [&](int x, int, int c) {
        return c == 0 ? 0u : uint32_t(uint8_t(deckung[x]));
    });
    TGear g;
    g.SetHintergrund(qRgb(0, 0, 255));
    g.LoadImage(alphaPfad);
    ASSERT_EQ(g.ErrCount(), 0) << g.LetzterFehler().toStdString();
    const QImage a = g.Picture().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(a.size(), QSize(3, 1));
    EXPECT_EQ(a.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(a.pixel(1, 0), qRgb(128, 128, 128));
    EXPECT_NEAR(qRed(a.pixel(2, 0)), 64, 1);   // half of 128 over half of the blue
    EXPECT_NEAR(qBlue(a.pixel(2, 0)), 192, 1);
}

// Lab in the TIFF codes: L 0..100, a and b signed; ICC Lab (photometric 9)
// stores a and b with an offset of half the range.
uint32_t LabCode(double wert, int kanal, int bits, bool icc)
{
    const double max = double((uint64_t(1) << bits) - 1);
    if (kanal == 0)
        return uint32_t(std::lround(wert / 100.0 * max));
    const double schritt = bits == 8 ? 1.0 : 256.0;
    const long v = std::lround(wert * schritt);
    if (icc)
        return uint32_t(v + (bits == 8 ? 128 : 32768));
    return uint32_t(v) & uint32_t(max);
}

TEST(WieAndereLeser, TiffLabWirdNachSrgbUmgerechnetUndGrauBleibtGrau)
{
    // D50 Lab values of the sRGB primaries and of greys: white, middle grey,
    // black, red, green, blue (each as the ICC's chromatic adaptation from
    // D65 gives it).
    struct TFarbe { double L, a, b; QRgb rgb; int toleranz; };
    const TFarbe farben[] = {
        {100, 0, 0, qRgb(255, 255, 255), 0}, {50, 0, 0, qRgb(119, 119, 119), 1}, {0, 0, 0, qRgb(0, 0, 0), 0},
        {54.29, 80.80, 69.89, qRgb(255, 0, 0), 2}, {87.82, -79.29, 80.99, qRgb(0, 255, 0), 2},
        {29.57, 68.30, -112.03, qRgb(0, 0, 255), 2},
    };
    const QString ordner = FrischerOrdner(QStringLiteral("lab"));
    for (const uint16_t photo : {uint16_t(PHOTOMETRIC_CIELAB), uint16_t(PHOTOMETRIC_ICCLAB)})
        for (const int bits : {8, 16})
            for (const bool kacheln : {false, true}) {
                SCOPED_TRACE(::testing::Message() << photo << " " << bits << " Bit" << (kacheln ? " Kacheln" : ""));
                TTiff t;
                t.w = 6;
                t.h = 2;
                t.bits = uint16_t(bits);
                t.spp = 3;
                t.photo = photo;
                t.kacheln = kacheln;
                const QString pfad = TiffSchreiben(
                    ordner + QStringLiteral("/l%1_%2%3.tif").arg(photo).arg(bits).arg(kacheln ? "k" : ""), t,
                    [&](int x, int, int c) {
                        const TFarbe& f = farben[x];
                        return LabCode(c == 0 ? f.L : c == 1 ? f.a : f.b, c, bits, photo == PHOTOMETRIC_ICCLAB);
                    });
                QString fehler;
                const QImage b = Laden(pfad, &fehler);
                ASSERT_FALSE(b.isNull()) << fehler.toStdString();
                ASSERT_EQ(b.size(), QSize(6, 2));
                for (int x = 0; x < 6; ++x) {
                    // 8 bits store a and b in whole units, which moves a
                    // channel near 0 by up to 10 on sRGB's steep dark end.
                    const int toleranz = bits == 8 && farben[x].toleranz ? 12 : farben[x].toleranz;
                    const QRgb p = b.pixel(x, 1), e = farben[x].rgb;
                    EXPECT_NEAR(qRed(p), qRed(e), toleranz) << x;
                    EXPECT_NEAR(qGreen(p), qGreen(e), toleranz) << x;
                    EXPECT_NEAR(qBlue(p), qBlue(e), toleranz) << x;
                }
                // Neutral stays neutral.
                EXPECT_EQ(qRed(b.pixel(1, 0)), qGreen(b.pixel(1, 0)));
                EXPECT_EQ(qGreen(b.pixel(1, 0)), qBlue(b.pixel(1, 0)));
            }
}

TEST(WieAndereLeser, TiffLabInGleitkommaWirdMitDeutscherMeldungAbgelehnt)
{
    // L*a*b* in 16- and 32-bit floating point, L* 100 and a* and b* 0 (white):
    // refused with the reason, never shown as integer codes.
    const QString ordner = FrischerOrdner(QStringLiteral("labgleit"));
    for (const uint16_t photo : {uint16_t(PHOTOMETRIC_CIELAB), uint16_t(PHOTOMETRIC_ICCLAB)})
        for (const int bits : {16, 32}) {
            SCOPED_TRACE(::testing::Message() << photo << " " << bits << " Bit");
            const TTiff t{.w = 2, .h = 1, .bits = uint16_t(bits), .spp = 3, .photo = photo, .format = SAMPLEFORMAT_IEEEFP};
            const float hundert = 100.0f;
            uint32_t hundert32;
            std::memcpy(&hundert32, &hundert, 4);
            const uint32_t weiss = bits == 16 ? 0x5640u : hundert32;   // 100 as a half and as a float
            const QString pfad = TiffSchreiben(ordner + QStringLiteral("/l%1_%2.tif").arg(photo).arg(bits), t,
                                               [&](int, int, int c) { return c == 0 ? weiss : 0u; });
            QString fehler;
            EXPECT_TRUE(Laden(pfad, &fehler).isNull());
            EXPECT_EQ(fehler.toStdString(), "Diese TIFF-Variante wird nicht unterstützt.");
        }
}

// ---- EPS ----------------------------------------------------------------------

TEST(WieAndereLeser, EpsOhneShowpageWirdGezeichnet)
{
    if (!Vorhanden(QStringLiteral("gs")))
        GTEST_SKIP() << "Ghostscript fehlt";
    const QString ordner = FrischerOrdner(QStringLiteral("epsseite"));
    const QByteArray rumpf = "%%BoundingBox: 10 20 50 50\n%%EndComments\n"
                             "1 0 0 setrgbcolor 10 20 20 30 rectfill\n0 0 1 setrgbcolor 30 20 20 30 rectfill\n";
    // Headers with and without the EPSF version, files with and without
    // their own showpage: one page each, cropped to the bounding box.
    int i = 0;
    for (const QByteArray& kopf : {QByteArray("%!PS-Adobe-3.0\n"), QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n"),
                                  QByteArray("%!PS-Adobe-2.0  EPSF-2.0\r\n")})
        for (const QByteArray& ende : {QByteArray(), QByteArray("showpage\n")}) {
            SCOPED_TRACE(::testing::Message() << kopf.trimmed().constData() << " / " << ende.trimmed().constData());
            const QString pfad = ordner + QStringLiteral("/e%1.eps").arg(i++);
            DateiSchreiben(pfad, kopf + rumpf + ende);
            QString fehler;
            const QImage b = Laden(pfad, &fehler);
            ASSERT_FALSE(b.isNull()) << fehler.toStdString();
            ASSERT_EQ(b.size(), QSize(40, 30));
            EXPECT_EQ(b.pixel(5, 5), qRgb(255, 0, 0));
            EXPECT_EQ(b.pixel(35, 25), qRgb(0, 0, 255));
        }
}

TEST(WieAndereLeser, EpsMitPostscriptFehlerMeldetNurDeutsch)
{
    if (!Vorhanden(QStringLiteral("gs")))
        GTEST_SKIP() << "Ghostscript fehlt";
    const QString pfad = FrischerOrdner(QStringLiteral("epsfehler")) + QStringLiteral("/f.eps");
    // Ghostscript stops on the undefined name and prints its own English report.
    DateiSchreiben(pfad, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 20 20\nkeinbefehl\nshowpage\n");
    QString fehler;
    EXPECT_TRUE(Laden(pfad, &fehler).isNull());
    EXPECT_EQ(fehler.toStdString(), "Ghostscript kann die EPS-Datei nicht zeichnen.");
}

} // namespace
