// Every writable row of the format table, saved from a 640 x 480 chart and
// read back by a reader that is not ours (ImageMagick, libtiff's fax2tiff,
// netpbm); the raw fax files and the XPM colours; our own readers on
// generated, truncated and corrupt files.
#include "gear/Gear.h"
#include "Global.h"
#include "IocaMuster.h"
#include "TestHilfen.h"
#include "gear/GearCodec.h"
#include "gear/GearFax.h"
#include "gear/GearHilfen.h"
#include "gear/GearMagick.h"
#include "gear/GearTiff.h"
#include "gear/GearTestnaht.h"
#include "pixelops/Sanitizer.h"
#include <QElapsedTimer>
#include <tiffio.h>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <array>
#include <set>

namespace {

// 640 x 480, 24 bits, more than 65,000 colours.
QImage Testbild24()
{
    // Format_BGR888 stores each pixel as blue, green, red bytes, so z[2] is red, z[1] green and
    // z[0] blue; red ramps with the column and green with the row.
    QImage b(640, 480, QImage::Format_BGR888);
    for (int y = 0; y < 480; ++y) {
        uint8_t* z = b.scanLine(y);
        for (int x = 0; x < 640; ++x, z += 3) {
            // Integer scaling maps column 0 to 0 and column 639 to 255; column 320 gives 81600 /
            // 639 = 127.
            z[2] = uint8_t(x * 255 / 639);
            z[1] = uint8_t(y * 255 / 479);
            // Blue is the low byte of x xor y, which changes sharply between neighbours and so
            // gives the chart its hard edges.
            z[0] = uint8_t((x ^ y) & 0xFF);
        }
    }
    return b;
}

// At most 256 x 256 colours.
QImage TestbildOhneBlau()
{
    // The chart is copied so its blue bytes can be cleared without touching the 24-bit chart used
    // elsewhere.
    QImage b = Testbild24();
    // In Format_BGR888 byte 3 * x of a row is the blue sample of pixel x; with blue at zero only
    // red and green vary, 256 x 256 = 65,536 colours at most.
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            b.scanLine(y)[3 * x] = 0;
    return b;
}

// n colours in diagonal bands; 2 colours are black and white.
QImage TestbildPalette(int n)
{
    // One byte per pixel, an index into the colour table set below.
    QImage b(640, 480, QImage::Format_Indexed8);
    QList<QRgb> t;
    // For two colours index 0 is black and index 1 white; later tests fill with index 1 for white
    // and treat colour 0 as black.
    if (n == 2)
        t = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    else
        for (int i = 0; i < n; ++i)
            t.append(qRgb((i * 67) % 256, (i * 151 + 40) % 256, (255 - i * 29) & 0xFF));
    b.setColorTable(t);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            b.scanLine(y)[x] = uint8_t(((x / 5) + (y / 3) + (x * y / 97)) % n);
    return b;
}

// Picks a chart whose colours fit the given bits per pixel: 2, 16 or 256 palette entries for 1, 4
// and 8 bits; every other depth gets the 24-bit chart.
QImage TestbildFuerTiefe(int tiefe)
{
    switch (tiefe) {
    case 1: return TestbildPalette(2);
    case 4: return TestbildPalette(16);
    case 8: return TestbildPalette(256);
    default: return Testbild24();
    }
}

// findExecutable searches the PATH, so a tool counts as present only if it can be started by name.
bool Vorhanden(const QString& programm) { return !QStandardPaths::findExecutable(programm).isEmpty(); }

// Runs a command line tool and returns its standard output; an empty result means it did not
// finish within 120 seconds, crashed or exited with a non-zero code, and callers rely on that
// empty result to see the failure.
QByteArray Ausgabe(const QString& programm, const QStringList& argumente)
{
    QProcess p;
    p.start(programm, argumente);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// The picture as ImageMagick reads it, through PNM.
QImage MagickLesen(const QString& spezifikation)
{
    // The [0] suffix keeps ImageMagick to the first frame or page, -depth 8 gives 8-bit samples
    // that Qt's PPM loader takes, and ppm:- sends the result to standard output.
    const QByteArray pnm = Ausgabe(QStringLiteral("convert"), {spezifikation + QStringLiteral("[0]"),
                                                                QStringLiteral("-depth"), QStringLiteral("8"),
                                                                QStringLiteral("ppm:-")});
    QImage b;
    // When the tool failed the data is empty, loading fails and a null 0 x 0 picture comes back,
    // which the callers' size checks reject.
    b.loadFromData(pnm, "PPM");
    return b;
}

QString MagickFormat(const QString& pfad)
{
    // identify prints the format name of the first frame followed by a space; trimmed drops that
    // space so the name can be compared by prefix.
    return QString::fromLatin1(Ausgabe(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m "),
                                                                    pfad + QStringLiteral("[0]")}))
        .trimmed();
}

// Raw fax data through libtiff's own converter, at the width given.
QImage FaxLesen(const QString& pfad, bool g4, int breite)
{
    // fax2tiff writes a TIFF next to the raw file, which ImageMagick then reads like any other
    // picture.
    const QString tif = pfad + QStringLiteral(".tif");
    // -4 or -1 tells fax2tiff to read G4 or G3 data, -M takes the bits as filled from the most
    // significant end, and -X gives the row width, which raw fax data does not carry.
    QStringList a = {g4 ? QStringLiteral("-4") : QStringLiteral("-1"), QStringLiteral("-M"), QStringLiteral("-X"),
                     QString::number(breite), QStringLiteral("-o"), tif, pfad};
    // QProcess::execute returns the exit code, or a negative value when the tool cannot start or
    // crashes, so anything but 0 yields a null picture.
    if (QProcess::execute(QStringLiteral("fax2tiff"), a) != 0)
        return {};
    return MagickLesen(tif);
}

// Counts pixels that differ in colour, or returns -1 when the sizes differ; a null picture against
// a real one is therefore -1, never 0.
int Abweichungen(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    // Both sides go to RGB32 first, so a palette picture and a true-colour picture are compared by
    // the colours shown, not by indices or storage layout.
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c)
            n += (x.pixel(c, r) & 0xFFFFFF) != (y.pixel(c, r) & 0xFFFFFF);
    return n;
}

// The device-independent bitmap of a clipboard file, with a BMP file
// header in front, by the published layout of both.
QString ClpAlsBmp(const QString& pfad)
{
    // Reads the clipboard file whole; le32 reads a little-endian 32-bit value at any byte offset
    // of it.
    const QByteArray d = DateiBytes(pfad);
    auto le32 = [&d](qsizetype i) {
        return quint32(uint8_t(d[i])) | quint32(uint8_t(d[i + 1])) << 8 | quint32(uint8_t(d[i + 2])) << 16
            | quint32(uint8_t(d[i + 3])) << 24;
    };
    // The first directory entry ends at byte 93 (a 4-byte file header, then 2 + 4 + 4 bytes and a
    // 79-byte name), and a 40-byte bitmap info header must follow; anything shorter returns an
    // empty path, so ImageMagick fails on it.
    if (d.size() < 93 + 40)
        return {};
    // Windows 3.1 entry: format (2 bytes), length (4), offset (4), name.
    const quint32 laenge = le32(6), offset = le32(10);
    // Length and offset of the first entry locate its device-independent bitmap within the file.
    const QByteArray dib = d.mid(offset, laenge);
    // Byte 14 of the bitmap info header is the bit count.
    const int bits = uint8_t(dib[14]);
    // Offset 32 of the info header holds the number of palette colours used; zero there means the
    // full 2^bits entries, and above 8 bits no palette is assumed.
    const quint32 farben = bits <= 8 ? (le32(offset + 32) ? le32(offset + 32) : 1u << bits) : 0;
    QByteArray bmp("BM");
    auto haengen = [&bmp](quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp.append(char(v >> (8 * i)));
    };
    // The 14-byte BMP file header holds the total file size, two reserved words and the offset of
    // the pixel data.
    haengen(quint32(14 + dib.size()));
    haengen(0);
    // Pixel data starts after the file header, the info header (its size is its first field) and 4
    // bytes per palette entry; an 8-bit bitmap with a 40-byte header and 256 colours gives 14 + 40
    // + 1024 = 1078.
    haengen(14 + le32(offset) + 4 * farben);
    bmp.append(dib);
    const QString ziel = pfad + QStringLiteral(".bmp");
    DateiSchreiben(ziel, bmp);
    return ziel;
}

// Names the checks one save id gets when a reader outside this code reads its file back.
struct TLeser {
    QString format;        // what identify names, empty when another tool reads it
    // True when every pixel must come back unchanged; when false only the size is compared.
    bool verlustfrei;
};

// How each writable save id is checked.
std::map<int, TLeser> Leser()
{
    // Thirty entries; the ids with an empty format name (196634, 262170, 5 and 18) are read
    // through fax2tiff, through a BMP built from the clipboard file, or through ilbmtoppm, and
    // only 21 and 393256 are checked by size alone.
    return {
        {2, {"BMP", true}}, {4, {"CALS", true}}, {196634, {"", true}}, {262170, {"", true}},
        {8, {"DCX", true}}, {14, {"GIF", true}}, {21, {"JPEG", false}}, {28, {"PBM", true}}, {65564, {"PBM", true}},
        {30, {"PICT", true}}, {31, {"PCX", true}}, {33, {"PNG", true}}, {36, {"PSD", true}}, {37, {"SUN", true}},
        {458754, {"BMP", true}}, {38, {"SGI", true}}, {39, {"TGA", true}}, {524328, {"TIFF", true}},
        {40, {"TIFF", true}}, {393256, {"TIFF", false}}, {131112, {"TIFF", true}}, {196648, {"TIFF", true}},
        {327720, {"TIFF", true}}, {262184, {"TIFF", true}}, {65576, {"TIFF", true}}, {43, {"XBM", true}},
        {45, {"XPM", true}}, {47, {"XWD", true}}, {5, {"", true}}, {18, {"", true}},
    };
}

} // namespace

TEST(GearFormate, JedeSchreibbareZeileLiestEinFremderLeserGenau)
{
    // Both tools are needed by at least one row, so the whole test is skipped if either is
    // missing.
    if (!Vorhanden(QStringLiteral("convert")) || !Vorhanden(QStringLiteral("fax2tiff")))
        GTEST_SKIP() << "ImageMagick oder fax2tiff fehlt";
    // FormatTabelle is filled here; the loop below walks it.
    FormatTabelleAufbauen();
    const QString ordner = FrischerOrdner(QStringLiteral("fremd"));
    const auto leser = Leser();
    int geprueft = 0;
    for (const QString& zeile : FormatTabelle) {
        // Each row of the table yields a key, and the key yields the save id; rows whose id is 0
        // have nothing to write and are passed over.
        const QString schluessel = FormatSchluessel(zeile).trimmed();
        const int id = FormatSpeicherId(schluessel);
        if (id == 0)
            continue;
        SCOPED_TRACE(schluessel.toStdString());
        const auto it = leser.find(id);
        // This id is left out before the writability check, so it neither fails nor counts towards
        // the total at the end.
        if (id == 327683)
            continue;
        // Any other id the gear cannot write, or that has no entry in the map, is a failure, but
        // the loop goes on with the next row.
        if (!GearKannSchreiben(id) || it == leser.end()) {
            ADD_FAILURE() << "nicht schreibbar oder ohne unabhängigen Leser";
            continue;
        }
        // The chart is chosen by the highest depth the row allows, and the assertion makes sure
        // the gear sees exactly that depth before saving.
        const int tiefe = FormatHoechsteFarbtiefe(schluessel);
        // ImageMagick 6 reads XPM files of at most 65,536 colours.
        const QImage original = id == 45 ? TestbildOhneBlau() : TestbildFuerTiefe(tiefe);
        TGear g;
        g.SetPicture(original);
        ASSERT_EQ(g.ImageBitsPerPixel(), tiefe);
        g.SetSaveFormat(id);
        // The file is named after the id and the first three characters of the row, so the save id
        // 2 of a row that starts with BMP gives z2.bmp.
        const QString pfad = ordner + QStringLiteral("/z%1.%2").arg(id).arg(zeile.left(3).trimmed().toLower());
        g.SaveImage(pfad);
        ASSERT_EQ(g.ErrCount(), 0) << g.LetzterFehler().toStdString();
        QImage fremd;
        // Raw fax, IFF and clipboard files go to their special readers; every other file must
        // first be named as the expected format by identify, and is then read by ImageMagick.
        if (id == 196634 || id == 262170) {
            fremd = FaxLesen(pfad, id == 262170, 640);
        } else if (id == 18) {
            fremd.loadFromData(Ausgabe(QStringLiteral("ilbmtoppm"), {pfad}), "PPM");
        } else if (id == 5) {
            fremd = MagickLesen(ClpAlsBmp(pfad));
        } else {
            // MagickFormat is called a second time only to show the actual name when the prefix
            // check fails.
            EXPECT_TRUE(MagickFormat(pfad).startsWith(it->second.format)) << MagickFormat(pfad).toStdString();
            fremd = MagickLesen(pfad);
        }
        // fax2tiff counts the end-of-block code of G4 data as one more row.
        if (id == 262170 && fremd.height() == original.height() + 1)
            fremd = fremd.copy(0, 0, fremd.width(), original.height());
        // A null picture from a failed foreign reader also lands here, as its size is 0 x 0.
        if (fremd.size() != original.size()) {
            ADD_FAILURE() << "fremder Leser: " << fremd.width() << " x " << fremd.height();
            continue;
        }
        if (it->second.verlustfrei) {
            EXPECT_EQ(Abweichungen(fremd, original), 0);
        }
        // Only rows that got this far are counted.
        ++geprueft;
    }
    // Each of the thirty ids in the map must have come from exactly one row that passed the size
    // check.
    EXPECT_EQ(geprueft, int(leser.size()));
}

TEST(GearFormate, XpmBehaeltJedeFarbe)
{
    // The 24-bit chart has far more colours than one character per pixel can name.
    const QString pfad = FrischerOrdner(QStringLiteral("xpm")) + QStringLiteral("/bunt.xpm");
    TGear g;
    g.SetPicture(Testbild24());
    g.SetSaveFormat(45);
    g.SaveImage(pfad);
    ASSERT_EQ(g.ErrCount(), 0);
    // The XPM values line comes near the start of the file, so the first 200 bytes are enough to
    // find it.
    const QByteArray kopf = DateiBytes(pfad).left(200);
    // A set of the chart's pixel values gives the number of distinct colours the header must
    // announce.
    std::set<QRgb> farben;
    const QImage b = Testbild24();
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            farben.insert(b.pixel(x, y));
    // The header must read width, height, that colour count and 3 characters per pixel, with
    // quotes, as one string.
    EXPECT_TRUE(kopf.contains(QByteArray("\"640 480 ") + QByteArray::number(qsizetype(farben.size())) + " 3\""));
    // And our own reader takes it back unchanged.
    TGear l;
    // Our reader must take back every colour, so the count of differing pixels is 0.
    l.LoadImage(pfad);
    ASSERT_EQ(l.ErrCount(), 0);
    EXPECT_EQ(Abweichungen(l.Picture(), b), 0);
}

// With 16 colours the XPM writer needs only one character per pixel, as the values line "640 480
// 16 1" shows.
TEST(GearFormate, XpmMitWenigFarbenEinZeichenJePixel)
{
    TGear g;
    g.SetPicture(TestbildPalette(16));
    g.SetSaveFormat(45);
    QByteArray aus;
    ASSERT_TRUE(g.SaveToBytes(aus));
    EXPECT_TRUE(aus.contains("\"640 480 16 1\""));
}

// Raw fax files: written at the picture's width, read back at it.
class FaxRoh : public ::testing::TestWithParam<std::tuple<bool, int>> {};

// Parameters are the coding, G4 or G3, and the width written; the height is always 200 rows.
TEST_P(FaxRoh, LiestDieGeschriebeneBreite)
{
    const auto [g4, breite] = GetParam();
    // The black and white chart is cut to at most 640 columns; for width 333 that is the left 333
    // columns.
    QImage bild = TestbildPalette(2).copy(0, 0, std::min(640, breite), 200);
    // Widths above 640 get a white row (index 1) with the 640-column chart copied in from column
    // 300; 300 + 640 = 940 fits in both 1728 and 2048.
    if (breite > 640) {
        QImage breit(breite, 200, QImage::Format_Indexed8);
        breit.setColorTable(bild.colorTable());
        breit.fill(1);
        for (int y = 0; y < 200; ++y)
            std::memcpy(breit.scanLine(y) + 300, bild.scanLine(y), 640);
        bild = breit;
    }
    const QString pfad = FrischerOrdner(QStringLiteral("faxroh")) + (g4 ? QStringLiteral("/a.g4") : QStringLiteral("/a.g3"));
    TGear g;
    g.SetPicture(bild);
    // 262170 is the G4 save id and 196634 the G3 one, as in the sample map further down.
    g.SetSaveFormat(g4 ? 262170 : 196634);
    g.SaveImage(pfad);
    ASSERT_EQ(g.ErrCount(), 0);
    TGear l;
    l.LoadImage(pfad);
    ASSERT_EQ(l.ErrCount(), 0) << l.LetzterFehler().toStdString();
    // Raw fax data has no header, so the reader must find the width itself and must arrive at the
    // width written.
    EXPECT_EQ(l.ImageWidth(), breite);
    EXPECT_EQ(l.ImageHeight(), 200);
    EXPECT_EQ(l.ImageBitsPerPixel(), 1);
    EXPECT_EQ(l.CompressType(), g4 ? QStringLiteral("CCITT G4") : QStringLiteral("CCITT G3"));
    EXPECT_EQ(Abweichungen(l.Picture(), bild), 0);
}

// Both codings at four widths, eight cases in all.
INSTANTIATE_TEST_SUITE_P(Breiten, FaxRoh,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(1728, 640, 2048, 333)));

TEST(GearFormate, G4IstEchtesGruppe4UndNichtG3)
{
    TGear g;
    g.SetPicture(TestbildPalette(2));
    QByteArray g3, g4;
    // The same picture is saved in both codings from one gear, so only the save format differs.
    g.SetSaveFormat(196634);
    ASSERT_TRUE(g.SaveToBytes(g3));
    g.SetSaveFormat(262170);
    ASSERT_TRUE(g.SaveToBytes(g4));
    EXPECT_NE(g3, g4);
    // G3 rows begin with an end-of-line code (eleven zeros, a one); T.6 has none.
    ASSERT_GE(g3.size(), 2);
    // A zero byte followed by a high nibble of 0001 is eight plus three zero bits and a one, the
    // G3 end-of-line code.
    EXPECT_TRUE(g3[0] == 0 && (uint8_t(g3[1]) & 0xF0) == 0x10);
    EXPECT_FALSE(g4[0] == 0 && (uint8_t(g4[1]) & 0xF0) == 0x10);
    TGearSeite seite;
    QString kompression, fehler;
    // The G4 bytes alone, with no width given, must decode to the 640 columns written.
    ASSERT_TRUE(FaxRohDekodieren(g4, true, seite, kompression, fehler));
    EXPECT_EQ(kompression, QStringLiteral("CCITT G4"));
    EXPECT_EQ(seite.bild.width(), 640);
}

TEST(GearFormate, G4OhneEndeDasBeiJederBreiteLiestBleibtSchnell)
{
    if (ZELVANO_TSAN)
        GTEST_SKIP() << "Unter ThreadSanitizer dekodiert der Faxleser rund dreißigmal langsamer (20 s statt 0,7 s), "
                        "weit über die 5 s dieses Tests";
    // Only V0 codes: every row repeats the white row above at any width,
    // and no end mark follows. The search over every width decoded all
    // 48,000 rows at each of them, 15 s here, minutes for a larger file.
    const QByteArray einsen(6000, char(0xFF));
    QElapsedTimer uhr;
    uhr.start();
    TGearSeite s;
    QString k, f;
    // With every width equally possible the decoder settles on 1728 columns.
    ASSERT_TRUE(FaxRohDekodieren(einsen, true, s, k, f)) << f.toStdString();
    // The limit of 5 seconds keeps the search over widths from decoding every row at every width.
    EXPECT_LT(uhr.elapsed(), 5000);
    EXPECT_EQ(s.bild.width(), 1728);
    EXPECT_EQ(s.bild.height(), 48000);
}

TEST(GearFormate, FaxRohKaputtOhneAbsturz)
{
    TGear g;
    g.SetPicture(TestbildPalette(2));
    QByteArray g4;
    g.SetSaveFormat(262170);
    ASSERT_TRUE(g.SaveToBytes(g4));
    // The G4 bytes are also fed to the G3 decoder, so data of the wrong coding is tried as well.
    for (bool alsG4 : {false, true}) {
        // Cuts after 1 byte, 7 bytes, a third and all but two bytes.
        for (qsizetype n : {qsizetype(1), qsizetype(7), g4.size() / 3, g4.size() - 2}) {
            TGearSeite s;
            QString k, f;
            // A cut file may still decode; then it must have a width and no more than the 480 rows
            // written, and otherwise an error text must be given.
            if (FaxRohDekodieren(g4.left(n), alsG4, s, k, f)) {
                EXPECT_GT(s.bild.width(), 0);
                EXPECT_LE(s.bild.height(), 480);
            } else {
                EXPECT_FALSE(f.isEmpty());
            }
        }
        // Filler bytes that follow no fax coding; the result is not checked, the decoder must only
        // come back.
        QByteArray muell(4000, '\0');
        for (int i = 0; i < muell.size(); ++i)
            muell[i] = char((i * 7919) >> 3);
        TGearSeite s;
        QString k, f;
        FaxRohDekodieren(muell, alsG4, s, k, f);
        TGearSeite leer;
        // Empty input must always fail, whatever the coding.
        EXPECT_FALSE(FaxRohDekodieren(QByteArray(), alsG4, leer, k, f));
    }
}

// ---- Lossless JPEG ------------------------------------------------------

namespace {

// Saves as save id 21 with control mode 1813 set to 1, the setting the lossless tests below use;
// the EXPECT reports a failed save in the calling test.
QByteArray Verlustfrei(const QImage& bild)
{
    TGear g;
    g.SetPicture(bild);
    g.SetSaveFormat(21);
    g.SetControlMode(1813);
    g.SetControlValue(1);
    QByteArray aus;
    EXPECT_TRUE(g.SaveToBytes(aus));
    return aus;
}

// Loads through a file and LoadImage, so the reading path is the one a user takes; any error gives
// a null picture and, if asked, its message.
QImage Zuruecklesen(const QByteArray& d, QString* fehler = nullptr)
{
    const QString pfad = FrischerOrdner(QStringLiteral("ljpeg")) + QStringLiteral("/z.jpg");
    DateiSchreiben(pfad, d);
    TGear l;
    l.LoadImage(pfad);
    if (fehler)
        *fehler = l.LetzterFehler();
    return l.ErrCount() == 0 ? l.Picture() : QImage();
}

} // namespace

TEST(GearFormate, JpegVerlustfreiRundreiseFarbeUndGrau)
{
    // The chart's sharp edges give the largest differences the coder meets.
    const QImage bunt = Testbild24();
    // Every pixel of the 24-bit chart must survive the round trip.
    const QImage zurueck = Zuruecklesen(Verlustfrei(bunt));
    ASSERT_FALSE(zurueck.isNull());
    EXPECT_EQ(Abweichungen(zurueck, bunt), 0);

    // An odd width of 333 and 77 rows of grey levels, index i showing grey i.
    QImage grau(333, 77, QImage::Format_Indexed8);
    QList<QRgb> stufen;
    for (int i = 0; i < 256; ++i)
        stufen.append(qRgb(i, i, i));
    grau.setColorTable(stufen);
    for (int y = 0; y < grau.height(); ++y)
        for (int x = 0; x < grau.width(); ++x)
            grau.scanLine(y)[x] = uint8_t((x * 255 / 332) ^ (y * 37));
    const QByteArray d = Verlustfrei(grau);
    // After the lossless frame marker FF C3 come the length (2 bytes), precision (1), height (2)
    // and width (2), so byte 9 is the number of components; a grey picture must be written with
    // one.
    EXPECT_EQ(uint8_t(d[d.indexOf("\xFF\xC3") + 9]), 1);   // one component
    const QImage g = Zuruecklesen(d);
    ASSERT_FALSE(g.isNull());
    // One component must read back as an 8-bit palette picture.
    EXPECT_EQ(g.format(), QImage::Format_Indexed8);
    EXPECT_EQ(Abweichungen(g, grau), 0);
}

TEST(GearFormate, JpegVerlustfreiKaputtGibtFehlerOhneAbsturz)
{
    // A 64 x 48 piece keeps the file small enough to cut at many places.
    const QByteArray d = Verlustfrei(Testbild24().copy(0, 0, 64, 48));
    // Cut after 4 bytes, 30 bytes, half and all but three; every cut must fail with a message.
    for (qsizetype n : {qsizetype(4), qsizetype(30), d.size() / 2, d.size() - 3}) {
        QString fehler;
        EXPECT_TRUE(Zuruecklesen(d.left(n), &fehler).isNull()) << n;
        EXPECT_FALSE(fehler.isEmpty());
    }
    // Broken table, frame and scan header bytes.
    for (int stelle : {6, 25, 40, 45, 50, 60}) {
        QByteArray k = d;
        // 0xFF minus a byte flips all its bits.
        k[stelle] = char(0xFF - uint8_t(k[stelle]));
        // Only coming back matters here; the result is not checked.
        Zuruecklesen(k);
    }
    QByteArray riesig = d;
    const int sof = int(riesig.indexOf("\xFF\xC3"));
    // Bytes 5 to 8 after the frame marker are height and width; set to 0xFF each they claim 65535
    // x 65535 pixels that the data cannot fill, and the load must fail.
    riesig[sof + 5] = char(0xFF);
    riesig[sof + 6] = char(0xFF);
    riesig[sof + 7] = char(0xFF);
    riesig[sof + 8] = char(0xFF);
    EXPECT_TRUE(Zuruecklesen(riesig).isNull());
}

// ---- Our readers on files other programs wrote ---------------------------

namespace {

// Decodes bytes as the given file type and hands back the first page; the page is left as it was
// when decoding fails or yields no pages, while the return value is the decoder's own.
bool Dekodieren(const QByteArray& d, const QString& endung, TGearSeite& seite, QString* fehler = nullptr)
{
    TGearDokument dok;
    QString f;
    const bool ok = GearDekodieren(d, endung, dok, f);
    if (fehler)
        *fehler = f;
    if (ok && !dok.seiten.empty())
        seite = dok.seiten.front();
    return ok;
}

// A file written by a command line tool from a PNM of the picture.
QByteArray Fremdwerkzeug(const QImage& bild, const char* pnmFormat, const QString& programm, const QStringList& argumente)
{
    const QString pnm = FrischerOrdner(QStringLiteral("werkzeug")) + QStringLiteral("/ein.pnm");
    if (!bild.save(pnm, pnmFormat))
        return {};
    return Ausgabe(programm, argumente + QStringList{pnm});
}

// Every truncation and a run of flipped bytes: no crash, and a picture that
// comes back is no larger than the header allows.
void KaputtOhneAbsturz(const QByteArray& gut, const QString& endung)
{
    // About forty prefixes, the empty one included; for 2000 bytes the step is 50, giving cuts at
    // 0, 50, up to 1950.
    for (qsizetype n = 0; n < gut.size(); n += std::max<qsizetype>(1, gut.size() / 40)) {
        TGearSeite s;
        QString fehler;
        // A prefix may decode, but a failing one must explain itself.
        if (!Dekodieren(gut.left(n), endung, s, &fehler)) {
            EXPECT_FALSE(fehler.isEmpty()) << n;
        }
    }
    // About sixty single bytes are inverted in turn, each in a fresh copy of the good file.
    for (qsizetype i = 0; i < gut.size(); i += std::max<qsizetype>(1, gut.size() / 60)) {
        QByteArray k = gut;
        k[i] = char(~uint8_t(k[i]));
        TGearSeite s;
        Dekodieren(k, endung, s);
        // Whatever the outcome, a picture of more than 2^32 pixels must not come back; a fresh
        // page that stays empty passes with 0.
        EXPECT_LE(qint64(s.bild.width()) * s.bild.height(), qint64(1) << 32);
    }
}

} // namespace

TEST(GearFormate, IffVonPpmtoilbmFarbePaletteUngepackt)
{
    if (!Vorhanden(QStringLiteral("ppmtoilbm")))
        GTEST_SKIP() << "ppmtoilbm fehlt";
    // A small 131 x 47 piece of the 24-bit chart and a 77 x 33 piece of the 16-colour chart, the
    // latter as RGB888 so the PPM given to the tool carries colours.
    const QImage bunt = Testbild24().copy(0, 0, 131, 47);
    const QImage wenig = TestbildPalette(16).copy(0, 0, 77, 33).convertToFormat(QImage::Format_RGB888);
    struct TFall {
        QImage bild;
        QStringList argumente;
        int bpp;
    };
    // Compressed and uncompressed 24-bit files, a 16-colour file expected as 4 planes, and a file
    // with only the colour map, which bpp 0 marks as the case that must fail.
    for (const TFall& f : {TFall{bunt, {QStringLiteral("-24force")}, 24},
                           TFall{bunt, {QStringLiteral("-24force"), QStringLiteral("-nocompress")}, 24},
                           TFall{wenig, {QStringLiteral("-maxplanes"), QStringLiteral("8")}, 4},
                           TFall{wenig, {QStringLiteral("-cmaponly")}, 0}}) {
        SCOPED_TRACE(f.argumente.join(' ').toStdString());
        // Fremdwerkzeug returns empty when ppmtoilbm fails, which the assertion catches.
        const QByteArray d = Fremdwerkzeug(f.bild, "PPM", QStringLiteral("ppmtoilbm"), f.argumente);
        ASSERT_FALSE(d.isEmpty());
        TGearSeite s;
        QString fehler;
        if (f.bpp == 0) {
            // A colour map alone has no picture.
            EXPECT_FALSE(Dekodieren(d, QStringLiteral("IFF"), s, &fehler));
            EXPECT_FALSE(fehler.isEmpty());
            continue;
        }
        ASSERT_TRUE(Dekodieren(d, QStringLiteral("IFF"), s, &fehler)) << fehler.toStdString();
        EXPECT_EQ(s.bpp, f.bpp);
        EXPECT_EQ(Abweichungen(s.bild, f.bild), 0);
    }
}

// Written at each depth, read back by our own reader with the same pixels
// and depth; the 8-bit file also truncated and corrupted.
void RundreiseJeTiefe(int speicherId, const QString& endung, std::initializer_list<int> tiefen)
{
    // Each depth gets its own chart, cut to 53 x 29 so the sizes are odd.
    for (int tiefe : tiefen) {
        SCOPED_TRACE(tiefe);
        const QImage bild = TestbildFuerTiefe(tiefe).copy(0, 0, 53, 29);
        TGear g;
        g.SetPicture(bild);
        g.SetSaveFormat(speicherId);
        QByteArray d;
        ASSERT_TRUE(g.SaveToBytes(d));
        TGearSeite s;
        ASSERT_TRUE(Dekodieren(d, endung, s));
        EXPECT_EQ(s.bpp, tiefe);
        EXPECT_EQ(Abweichungen(s.bild, bild), 0);
        // Only the 8-bit file is also cut and corrupted.
        if (tiefe == 8)
            KaputtOhneAbsturz(d, endung);
    }
}

TEST(GearFormate, IffRundreiseJedeTiefeUndKaputt)
{
    // 18 is the IFF save id.
    RundreiseJeTiefe(18, QStringLiteral("IFF"), {1, 4, 8, 24});
}

TEST(GearFormate, IffRiesigerKopfOhneDatenWirdAbgelehnt)
{
    TGear g;
    // A 16 x 2 picture keeps the body to a few bytes.
    g.SetPicture(TestbildFuerTiefe(24).copy(0, 0, 16, 2));
    g.SetSaveFormat(18);
    QByteArray d;
    ASSERT_TRUE(g.SaveToBytes(d));
    // Skipping the 4-byte chunk name and 4-byte length lands on the header's width and height, 2
    // bytes each.
    const int bmhd = int(d.indexOf("BMHD")) + 8;
    // Width and height become 65535 each while the body still holds 16 x 2 pixels, and the reader
    // must refuse it.
    d[bmhd] = d[bmhd + 1] = d[bmhd + 2] = d[bmhd + 3] = char(0xFF);
    TGearSeite s;
    QString fehler;
    EXPECT_FALSE(Dekodieren(d, QStringLiteral("IFF"), s, &fehler));
    EXPECT_FALSE(fehler.isEmpty());
}

TEST(GearFormate, GemVonPbmtogem)
{
    if (!Vorhanden(QStringLiteral("pbmtogem")))
        GTEST_SKIP() << "pbmtogem fehlt";
    // Odd width 203 so rows end inside a byte.
    QImage bild = TestbildPalette(2).copy(0, 0, 203, 61);
    // Blank rows let the writer use its repeated-row code.
    for (int y = 20; y < 30; ++y)
        std::memset(bild.scanLine(y), 1, size_t(bild.width()));
    // The PBM writer needs the one-bit Mono format.
    const QByteArray d = Fremdwerkzeug(bild.convertToFormat(QImage::Format_Mono), "PBM", QStringLiteral("pbmtogem"), {});
    ASSERT_FALSE(d.isEmpty());
    TGearSeite s;
    QString fehler;
    ASSERT_TRUE(Dekodieren(d, QStringLiteral("IMG"), s, &fehler)) << fehler.toStdString();
    EXPECT_EQ(s.bpp, 1);
    EXPECT_EQ(Abweichungen(s.bild, bild), 0);
    KaputtOhneAbsturz(d, QStringLiteral("IMG"));
}

TEST(GearFormate, MspVersionEinsVonPillowUndVersionZwei)
{
    // A 90 x 40 black and white piece, written to PBM and turned into MSP version 1 by Pillow.
    const QImage bild = TestbildPalette(2).copy(0, 0, 90, 40);
    const QString ordner = FrischerOrdner(QStringLiteral("msp"));
    const QString pbm = ordner + QStringLiteral("/ein.pbm"), msp = ordner + QStringLiteral("/aus.msp");
    ASSERT_TRUE(bild.convertToFormat(QImage::Format_Mono).save(pbm, "PBM"));
    // If python3 or Pillow fails, the test is skipped rather than failed.
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral("-c"), QStringLiteral("import sys; from PIL import Image; "
                                                                "Image.open(sys.argv[1]).save(sys.argv[2], 'MSP')"),
                           pbm, msp})
        != 0)
        GTEST_SKIP() << "Pillow fehlt";
    // Version 1 as read here is a 32-byte header followed by uncompressed rows.
    const QByteArray v1 = DateiBytes(msp);
    TGearSeite s;
    QString fehler;
    ASSERT_TRUE(Dekodieren(v1, QStringLiteral("MSP"), s, &fehler)) << fehler.toStdString();
    EXPECT_EQ(Abweichungen(s.bild, bild), 0);
    KaputtOhneAbsturz(v1, QStringLiteral("MSP"));

    // Version 2 from the same bits: per row a run of one byte value or a
    // literal run, and the row table in front.
    QByteArray v2 = v1.left(32);
    v2.replace(0, 4, "LinS");
    QByteArray zeilen, tabelle;
    // Bytes per row, rounded up: (90 + 7) / 8 = 12.
    const int zb = (bild.width() + 7) / 8;
    for (int y = 0; y < bild.height(); ++y) {
        const QByteArray roh = v1.mid(32 + y * zb, zb);
        QByteArray z;
        // Odd rows are one literal run: its length, then the 12 row bytes.
        if (y % 2) {
            z.append(char(zb));
            z.append(roh);
        } else {
            // Even rows are a run of five copies of the row's first byte (a zero, the count, the
            // value), then a literal run of the last 7 bytes.
            z.append('\0');
            z.append(char(5));
            z.append(roh[0]);
            z.append(char(zb - 5));
            z.append(roh.mid(5));
        }
        // Each row's packed size goes into the table as two little-endian bytes; even rows are 11
        // bytes, odd rows 13.
        tabelle.append(char(z.size() & 0xFF));
        tabelle.append(char(z.size() >> 8));
        zeilen.append(z);
    }
    // The row table comes right after the header and the packed rows after it.
    v2 += tabelle + zeilen;
    QImage erwartet = bild;
    // In even rows the first 40 pixels repeat the first byte's 8 pixels, so the expected pixel at
    // x is the one at x & 7.
    for (int y = 0; y < bild.height(); y += 2)
        for (int x = 0; x < 40; ++x)
            erwartet.scanLine(y)[x] = bild.scanLine(y)[x & 7];
    ASSERT_TRUE(Dekodieren(v2, QStringLiteral("MSP"), s, &fehler)) << fehler.toStdString();
    EXPECT_EQ(Abweichungen(s.bild, erwartet), 0);
    KaputtOhneAbsturz(v2, QStringLiteral("MSP"));
}

TEST(GearFormate, ClpRundreiseUndKaputt)
{
    // 5 is the clipboard save id.
    RundreiseJeTiefe(5, QStringLiteral("CLP"), {1, 4, 8, 24});
}

TEST(GearFormate, XpmUndFaxKaputtOhneAbsturz)
{
    TGear g;
    // A 30 x 20 colour piece keeps the XPM small.
    g.SetPicture(Testbild24().copy(0, 0, 30, 20));
    g.SetSaveFormat(45);
    QByteArray d;
    ASSERT_TRUE(g.SaveToBytes(d));
    KaputtOhneAbsturz(d, QStringLiteral("XPM"));
    // The same gear is reused for a 200 x 30 black and white G3 file.
    g.SetPicture(TestbildPalette(2).copy(0, 0, 200, 30));
    g.SetSaveFormat(196634);
    ASSERT_TRUE(g.SaveToBytes(d));
    KaputtOhneAbsturz(d, QStringLiteral("G3"));
}

TEST(GearFormate, XpmKopfMitZahlenBisZweiHochDreiundsechzig)
{
    // Width times height, and colours plus rows, each wrapped round to a
    // small count (a fuzzer's find): the header is refused as it stands.
    for (const char* kopf : {"4611686018427387905 4 1 1", "1 1 9223372036854775807 1"}) {
        const QByteArray d = QByteArray("/* XPM */\nstatic char* b[] = {\n\"") + kopf
            + "\",\n\"a c #ff0000\",\n\"aaaa\",\n\"aaaa\",\n\"aaaa\",\n\"aaaa\"};\n";
        TGearSeite s;
        QString fehler;
        EXPECT_FALSE(Dekodieren(d, QStringLiteral("XPM"), s, &fehler)) << kopf;
        // The exact message for an incomplete file is expected, so the header must fail as a
        // header.
        EXPECT_EQ(fehler, QStringLiteral("Die XPM-Datei ist unvollständig.")) << kopf;
    }
}

TEST(GearFormate, OhneBeschreibungKlareMeldung)
{
    // File types no coder here understands; any content must fail with the cannot-be-read message.
    for (const char* endung : {"GX2", "ICA", "KFX", "LV"}) {
        TGearSeite s;
        QString fehler;
        // The length 14 is given so exactly those bytes are passed.
        EXPECT_FALSE(Dekodieren(QByteArray("\x01\x02\x03\x04 irgendwas", 14), QLatin1String(endung), s, &fehler));
        EXPECT_TRUE(fehler.contains(QStringLiteral("kann nicht gelesen werden"))) << fehler.toStdString();
    }
}

// ---- EPS through Ghostscript --------------------------------------------

TEST(GearFormate, EpsZeichnetGhostscriptSicher)
{
    // EPS is drawn by Ghostscript, so without it the test is skipped.
    if (!Vorhanden(QStringLiteral("gs")))
        GTEST_SKIP() << "Ghostscript fehlt";
    const QString ordner = FrischerOrdner(QStringLiteral("eps"));
    const QString verboten = ordner + QStringLiteral("/geschrieben.txt");
    // A 40 x 30 bounding box, red in the left half and blue in the right, each over the full
    // height.
    const QByteArray eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 40 30\n%%EndComments\n"
                           "1 0 0 setrgbcolor 0 0 20 30 rectfill\n0 0 1 setrgbcolor 20 0 20 30 rectfill\nshowpage\n";
    TGearSeite s;
    QString fehler;
    ASSERT_TRUE(Dekodieren(eps, QStringLiteral("EPS"), s, &fehler)) << fehler.toStdString();
    ASSERT_EQ(s.bild.size(), QSize(40, 30));
    // Point (5, 5) lies in the red half and point (35, 25) in the blue one.
    EXPECT_EQ(s.bild.pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(s.bild.pixel(35, 25) & 0xFFFFFF, 0x0000FFu);

    // File access is refused, also in the temporary folder (which the safe
    // mode alone leaves writable): no file appears, the load fails.
    ASSERT_TRUE(verboten.startsWith(QDir::tempPath()));
    // PostScript that opens the forbidden path for writing and writes to it.
    const QByteArray boese = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n(" + verboten.toUtf8()
        + ") (w) file (x) writestring\nshowpage\n";
    EXPECT_FALSE(Dekodieren(boese, QStringLiteral("EPS"), s, &fehler));
    EXPECT_FALSE(QFile::exists(verboten));

    // No bounding box, an absurd one, and a cut-off file.
    EXPECT_FALSE(Dekodieren("%!PS-Adobe-3.0 EPSF-3.0\nshowpage\n", QStringLiteral("EPS"), s, &fehler));
    // A bounding box of 900000 x 900000 must be refused with a message.
    EXPECT_FALSE(Dekodieren("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 900000 900000\n", QStringLiteral("EPS"), s,
                            &fehler));
    EXPECT_FALSE(fehler.isEmpty());
    // A file cut after 70 bytes must only not crash; the result is not checked.
    Dekodieren(eps.left(70), QStringLiteral("EPS"), s, &fehler);
}

// ---- Brooktrout -----------------------------------------------------------

TEST(GearFormate, BrkLiestDieG3ZeilenHinterDemKopf)
{
    // A full-width 1728-column black and white picture coded in one dimension, and a narrow
    // 410-column one coded in two.
    const QImage bild = TestbildPalette(2).copy(0, 0, 1728, 90).convertToFormat(QImage::Format_Indexed8);
    QImage schmal = TestbildPalette(2).copy(0, 0, 410, 60);
    for (const auto& [quelle, zweiD] : {std::pair{bild, false}, std::pair{schmal, true}}) {
        TGearSeite seite;
        seite.bild = quelle;
        seite.bpp = 1;
        QByteArray g3;
        QString fehler;
        // TiffFaxStreifen gives the G3 data for one page, coded 2-D when the flag is set.
        ASSERT_TRUE(TiffFaxStreifen(seite, COMPRESSION_CCITTFAX3, zweiD, g3, fehler));
        // 128 bytes of filler stand before the G3 data; the reader must skip them and find the
        // rows behind.
        QByteArray datei(128, '\x5A');
        datei += g3;
        TGearSeite s;
        ASSERT_TRUE(Dekodieren(datei, QStringLiteral("BRK"), s, &fehler)) << fehler.toStdString();
        EXPECT_EQ(s.bild.size(), quelle.size());
        EXPECT_EQ(Abweichungen(s.bild, quelle), 0);
        // Only the 1-D file is corrupted, and only its first 4000 bytes are used.
        if (!zweiD)
            KaputtOhneAbsturz(datei.left(4000), QStringLiteral("BRK"));
    }
}

// ---- A sample of every readable row -------------------------------------

namespace {

// Types of the readable rows that no coder here understands.
const QStringList ohneBeschreibung = {"GX2", "ICA", "KFX", "LV"};
// No program here writes these; they are read through ImageMagick alone.
const QStringList ohneMuster = {"CUT", "WMF", "WPG"};

// A file of each readable row's type but those above, by type: written by
// our own writers, by ImageMagick or by other programs here; the rows no
// coder understands get bytes of no format. EPS only where Ghostscript is.
std::map<QString, QString> MusterDateien(const QString& ordner)
{
    // Maps each readable type to the path of its sample; a type gets only its first sample.
    std::map<QString, QString> muster;
    FormatTabelleAufbauen();
    const QImage bunt = Testbild24().copy(0, 0, 96, 64);
    // Both sample pictures are 96 x 64; sw is the black and white one.
    const QImage sw = TestbildPalette(2).copy(0, 0, 96, 64);
    const QString png = ordner + QStringLiteral("/quelle.png"), pbm = ordner + QStringLiteral("/quelle.pbm");
    EXPECT_TRUE(bunt.save(png));
    EXPECT_TRUE(sw.convertToFormat(QImage::Format_Mono).save(pbm, "PBM"));
    // Save ids of our own writers, by type.
    const std::map<QString, int> eigene = {
        {"BMP", 2}, {"CAL", 4}, {"G3", 196634}, {"G4", 262170}, {"CLP", 5}, {"DCX", 8}, {"GIF", 14}, {"IFF", 18},
        {"JPG", 21}, {"PBM", 28}, {"PCT", 30}, {"PCX", 31}, {"PNG", 33}, {"PSD", 36}, {"RAS", 37}, {"RLE", 458754},
        {"SGI", 38}, {"TGA", 39}, {"TIF", 40}, {"XBM", 43}, {"XPM", 45}, {"XWD", 47}};
    // Types only ImageMagick writes here: the PNG is converted, with the format prefix choosing
    // the output.
    const std::map<QString, QStringList> magick = {{"ICO", {png, "ico:%1"}}, {"PGM", {png, "pgm:%1"}},
                                                   {"PNM", {png, "pnm:%1"}}, {"PPM", {png, "ppm:%1"}},
                                                   {"PCD", {png, "pcd:%1"}}};
    for (const QString& zeile : FormatTabelle) {
        // A row counts as readable when its character 21 is L; shorter rows are skipped.
        if (zeile.size() < 22 || zeile[21] != QLatin1Char('L'))
            continue;
        const QString typ = zeile.left(3).trimmed();
        // Types already sampled, or on the list without samples, are skipped.
        if (muster.count(typ) || ohneMuster.contains(typ))
            continue;
        SCOPED_TRACE(typ.toStdString());
        const QString pfad = ordner + QStringLiteral("/muster.") + typ.toLower();
        if (const auto it = eigene.find(typ); it != eigene.end()) {
            TGear g;
            // The fax, XBM, PBM and CAL writers get the black and white picture, every other
            // writer the colour one.
            g.SetPicture(typ == QLatin1String("G3") || typ == QLatin1String("G4") || typ == QLatin1String("XBM")
                                 || typ == QLatin1String("PBM") || typ == QLatin1String("CAL")
                             ? sw
                             : bunt);
            g.SetSaveFormat(it->second);
            g.SaveImage(pfad);
            EXPECT_EQ(g.ErrCount(), 0);
        } else if (const auto m = magick.find(typ); m != magick.end()) {
            EXPECT_EQ(QProcess::execute(QStringLiteral("convert"), {m->second[0], m->second[1].arg(pfad)}), 0);
        } else if (typ == QLatin1String("MAC")) {
            DateiSchreiben(pfad, Ausgabe(QStringLiteral("pbmtomacp"), {pbm}));
        } else if (typ == QLatin1String("IMG")) {
            DateiSchreiben(pfad, Ausgabe(QStringLiteral("pbmtogem"), {pbm}));
        } else if (typ == QLatin1String("MSP")) {
            QProcess::execute(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"),
                               QStringLiteral("import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2], 'MSP')"),
                               pbm, pfad});
        } else if (typ == QLatin1String("EPS")) {
            // Without Ghostscript the EPS row gets no sample, which the count in the test below
            // allows for.
            if (!Vorhanden(QStringLiteral("gs")))
                continue;
            DateiSchreiben(pfad, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 30 20\n0 0 1 setrgbcolor 0 0 30 20 rectfill\n");
        } else if (typ == QLatin1String("BRK")) {
            TGear g;
            g.SetPicture(sw);
            g.SetSaveFormat(196634);
            QByteArray g3;
            EXPECT_TRUE(g.SaveToBytes(g3));
            // A G3 file behind 128 zero bytes, the layout the Brooktrout test above reads.
            DateiSchreiben(pfad, QByteArray(128, '\0') + g3);
        } else if (ohneBeschreibung.contains(typ)) {
            // 64 bytes of 0x11, matching no format, so the load must fail with the cannot-be-read
            // message.
            DateiSchreiben(pfad, QByteArray(64, '\x11'));
        } else {
            // A readable type without a way to make a sample fails and gets no path.
            ADD_FAILURE() << "kein Muster";
            continue;
        }
        muster[typ] = pfad;
    }
    return muster;
}

} // namespace

TEST(GearFormate, JedeLesbareZeileLiestEinErzeugtesMuster)
{
    if (!Vorhanden(QStringLiteral("convert")))
        GTEST_SKIP() << "ImageMagick fehlt";
    // Every sample is loaded by path through LoadImage.
    const auto muster = MusterDateien(FrischerOrdner(QStringLiteral("muster")));
    for (const auto& [typ, pfad] : muster) {
        SCOPED_TRACE(typ.toStdString());
        TGear l;
        l.LoadImage(pfad);
        // Types without a coder must fail with the cannot-be-read message.
        if (ohneBeschreibung.contains(typ)) {
            EXPECT_GT(l.ErrCount(), 0);
            EXPECT_TRUE(l.LetzterFehler().contains(QStringLiteral("kann nicht gelesen werden")));
            continue;
        }
        EXPECT_EQ(l.ErrCount(), 0) << l.LetzterFehler().toStdString();
        EXPECT_GT(l.ImageWidth(), 0);
    }
    // 39 readable types less the 3 without samples give 36; a missing Ghostscript removes the EPS
    // sample, which the added one makes up for.
    EXPECT_EQ(muster.size() + (Vorhanden(QStringLiteral("gs")) ? 0 : 1), size_t(39 - ohneMuster.size()));
}

TEST(GearFormate, OhneMagickOrdnerFehlenGenauDieGenanntenFormate)
{
    // The start-up warning names these when no temporary folder can be had.
    if (!Vorhanden(QStringLiteral("convert")))
        GTEST_SKIP() << "ImageMagick fehlt";
    // The same samples as the test above, made before ImageMagick loses its folder.
    const QString ordner = FrischerOrdner(QStringLiteral("ohnemagick"));
    const auto muster = MusterDateien(ordner);
    const QImage bunt = Testbild24().copy(0, 0, 96, 64);
    // ImageMagick's folder for its temporary files is a file.
    DateiSchreiben(ordner + QStringLiteral("/keinordner"), QByteArray("x"));
    // With a file where ImageMagick's temporary folder should be, everything that goes through
    // ImageMagick must fail.
    MagickTempOrdnerSetzen(ordner + QStringLiteral("/keinordner"));
    for (const auto& [typ, pfad] : muster) {
        if (ohneBeschreibung.contains(typ))
            continue;
        SCOPED_TRACE(typ.toStdString());
        TGear l;
        // A load must fail exactly for the types GearMagickLeseformate names and succeed for every
        // other.
        EXPECT_EQ(!LadeGearBild(l, pfad), GearMagickLeseformate().contains(typ)) << l.LetzterFehler().toStdString();
    }
    for (const QString& zeile : FormatTabelle) {
        const QString schluessel = FormatSchluessel(zeile);
        const int id = FormatSpeicherId(schluessel);
        // Rows with no save id or one the gear cannot write are skipped.
        if (id == 0 || !GearKannSchreiben(id))
            continue;
        const QString typ = zeile.left(3).trimmed();
        SCOPED_TRACE(schluessel.toStdString());
        TGear g;
        g.SetPicture(bunt);
        // FormatFarbtiefeVorbereiten is called with the key before the save format is set.
        FormatFarbtiefeVorbereiten(g, schluessel);
        g.SetSaveFormat(id);
        QByteArray aus;
        // A save must fail exactly for the types GearMagickSchreibformate names.
        EXPECT_EQ(!g.SaveToBytes(aus), GearMagickSchreibformate().contains(typ)) << g.LetzterFehler().toStdString();
    }
    // Only EXPECTs come between setting the file and this line, so the working temporary folder is
    // always restored for later tests.
    MagickTempOrdnerSetzen(TempOrdnerPfad());
}

namespace {

// An uncompressed ILBM of one row of 4 pixels with 6 planes.
QByteArray IlbmSechsEbenen(const std::array<int, 4>& werte, const QByteArray& cmap, uint32_t camg)
{
    // Appends a 32-bit value most significant byte first, as IFF chunks need.
    auto be32 = [](QByteArray& a, uint32_t v) {
        for (int i = 3; i >= 0; --i)
            a.append(char(v >> (8 * i)));
    };
    // The 20-byte body of the BMHD chunk.
    QByteArray bmhd("\x00\x04\x00\x01\x00\x00\x00\x00\x06\x00\x00\x00\x00\x00\x01\x01\x00\x04\x00\x01", 20);
    QByteArray body;
    // Each plane gets one row: 4 pixels fill the high four bits of one byte, and a zero byte pads
    // the row to 2 bytes.
    for (int e = 0; e < 6; ++e) {
        uint8_t b = 0;
        for (int x = 0; x < 4; ++x)
            if ((werte[size_t(x)] >> e) & 1)
                b |= uint8_t(0x80 >> x);
        body.append(char(b));
        body.append('\0');
    }
    QByteArray inhalt("ILBM");
    // Each chunk is its name, its big-endian length and its body; every body here has even length,
    // so no pad byte is needed.
    for (const auto& [name, teil] : {std::pair{QByteArray("BMHD"), bmhd}, std::pair{QByteArray("CMAP"), cmap},
                                     std::pair{QByteArray("BODY"), body}}) {
        inhalt += name;
        be32(inhalt, uint32_t(teil.size()));
        inhalt += teil;
    }
    // CAMG carries the display mode given by the caller.
    inhalt += "CAMG";
    be32(inhalt, 4);
    be32(inhalt, camg);
    QByteArray d("FORM");
    // The FORM length covers ILBM and every chunk after it.
    be32(d, uint32_t(inhalt.size()));
    return d + inhalt;
}

} // namespace

TEST(GearFormate, IffHoldAndModifyUndHalbeHelligkeit)
{
    // A 16-colour palette, all black but colour 1, which is 11 22 33.
    QByteArray cmap(16 * 3, '\0');
    cmap[3] = char(0x11);
    cmap[4] = char(0x22);
    cmap[5] = char(0x33);
    // Palette colour 1, then blue 15, red 2, green 0 changed in turn.
    TGearSeite s;
    // With 0x800 in CAMG the top two of the six bits choose palette (00), blue (01), red (10) or
    // green (11), and the low four bits are the value, scaled so 15 gives 0xFF and 2 gives 0x22.
    ASSERT_TRUE(Dekodieren(IlbmSechsEbenen({0x01, 0x1F, 0x22, 0x30}, cmap, 0x800), QStringLiteral("IFF"), s));
    ASSERT_EQ(s.bpp, 24);
    EXPECT_EQ(s.bild.pixel(0, 0) & 0xFFFFFF, 0x112233u);
    EXPECT_EQ(s.bild.pixel(1, 0) & 0xFFFFFF, 0x1122FFu);
    EXPECT_EQ(s.bild.pixel(2, 0) & 0xFFFFFF, 0x2222FFu);
    EXPECT_EQ(s.bild.pixel(3, 0) & 0xFFFFFF, 0x2200FFu);

    // 32 palette colours, all black but colour 1.
    QByteArray cmap32(32 * 3, '\0');
    cmap32[3] = char(0x80);
    cmap32[4] = char(0x40);
    cmap32[5] = char(0xFE);
    // With 0x80 in CAMG the sixth plane selects half brightness: 33 is 32 + 1, so colour 1 halved,
    // 80 40 FE to 40 20 7F.
    ASSERT_TRUE(Dekodieren(IlbmSechsEbenen({1, 33, 0, 32}, cmap32, 0x80), QStringLiteral("IFF"), s));
    EXPECT_EQ(s.bild.pixel(0, 0) & 0xFFFFFF, 0x8040FEu);
    EXPECT_EQ(s.bild.pixel(1, 0) & 0xFFFFFF, 0x40207Fu);

    // Hold-and-modify with a single plane would shift by -1: refused as a
    // variant this reader does not know (a fuzzer's find).
    const QByteArray einEbene = QByteArray::fromBase64(
        "Rk9STQAAAIZJTEJNQk1IRAAAABQAGBAQAAAAAAEAAQAAAAEBABgAEENBTUcAAAAHAAf//wD///9CT0RZBAAAUAMHwUlJUVUwlOwT14P2GhrZXbG8oE9PT09PT09PT09PT0g=");
    QString fehler;
    // The exact unsupported-variant message is expected, so the file must be refused as a variant,
    // not by another check.
    EXPECT_FALSE(Dekodieren(einEbene, QStringLiteral("IFF"), s, &fehler));
    EXPECT_EQ(fehler, QStringLiteral("Diese IFF-Variante wird nicht unterstützt."));
}

// ---- IOCA -------------------------------------------------------------------

TEST(GearFormate, IocaG4UndUngepackt)
{
    // Index 0 of the two-colour palette is black, so black pixels become set points in both
    // codings.
    const QImage bild = TestbildPalette(2).copy(0, 0, 300, 80);
    // Index 0 is black in the test picture; in IOCA a set point is black.
    TGearSeite seite;
    seite.bild = bild;
    seite.bpp = 1;
    QByteArray g4;
    QString fehler;
    // FaxRohKodieren with true gives raw G4 data for the page.
    ASSERT_TRUE(FaxRohKodieren(seite, true, g4, fehler));
    TGearSeite s;
    // IocaSegment wraps the data with width, height and the coding byte; 0x82 goes with the G4
    // data here.
    const QByteArray mitG4 = IocaSegment(300, 80, 0x82, g4);
    ASSERT_TRUE(Dekodieren(mitG4, QStringLiteral("ICA"), s, &fehler)) << fehler.toStdString();
    EXPECT_EQ(s.bpp, 1);
    EXPECT_EQ(Abweichungen(s.bild, bild), 0);
    KaputtOhneAbsturz(mitG4, QStringLiteral("ICA"));

    QByteArray roh;
    for (int y = 0; y < 80; ++y) {
        // 300 pixels need 37.5 bytes per row, rounded up to 38.
        QByteArray z(38, '\0');
        for (int x = 0; x < 300; ++x)
            if ((bild.pixel(x, y) & 0xFFFFFF) == 0)
                z[x >> 3] = char(uint8_t(z[x >> 3]) | (0x80 >> (x & 7)));
        roh += z;
    }
    // 0x03 goes with the raw rows; they must give the same picture as the G4 data.
    ASSERT_TRUE(Dekodieren(IocaSegment(300, 80, 0x03, roh), QStringLiteral("ICA"), s, &fehler)) << fehler.toStdString();
    EXPECT_EQ(Abweichungen(s.bild, bild), 0);
    // Too few rows, and a coding not built here.
    EXPECT_FALSE(Dekodieren(IocaSegment(300, 81, 0x03, roh), QStringLiteral("ICA"), s, &fehler));
    // The coding byte 0x08 has no decoder here and must be refused as unsupported.
    EXPECT_FALSE(Dekodieren(IocaSegment(300, 80, 0x08, roh), QStringLiteral("ICA"), s, &fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("nicht unterstützt")));
}

TEST(GearFormate, XpmUeberDemSpeicherrahmenWirdAbgelehnt)
{
    TGear g;
    // 4 x 3000 pixels need 12 KB; the table of 3000 row strings alone more than 40 KB.
    g.SetPicture(TestbildPalette(2).copy(0, 0, 4, 3000));
    // XPM with one character per pixel, as the two-colour picture allows.
    g.SetSaveFormat(45);
    QByteArray d;
    ASSERT_TRUE(g.SaveToBytes(d));
    // The limit of 40000 is set just for this decode, below what the row table needs.
    GearSpeicherGrenzeSetzen(40000);
    TGearSeite s;
    QString fehler;
    const bool ok = Dekodieren(d, QStringLiteral("XPM"), s, &fehler);
    // The limit is set back before the checks, and the decode after it must succeed with the same
    // bytes, so 0 lifts the limit here.
    GearSpeicherGrenzeSetzen(0);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(fehler.isEmpty());
    EXPECT_TRUE(Dekodieren(d, QStringLiteral("XPM"), s, &fehler)) << fehler.toStdString();
}
