/*
 * Tests lossless JPEG rotation and flipping by comparing each result byte for byte with the
 * jpegtran command-line tool, and checks edge trimming, marker copying, rejection of broken input,
 * and in-place replacement that keeps file times and mode. Helpers build photo-like JPEGs with
 * TurboJPEG, splice in EXIF and comment segments, run jpegtran, and read picture sizes from
 * headers. Each test gets fresh folders, and TempVerzeichnis is pointed at its own folder until
 * TearDown restores it. The window tests create the main window once per suite and reuse one
 * dialog across tests, so each test sets the state it depends on.
 */
#include "files/JpgDrehen.h"
#include "TestHilfen.h"
#include "Global.h"
#include "ZelvanoMain.h"
#include "files/DatumZeitSetzen.h"
#include "gear/SicherErsetzen.h"
#include <cerrno>

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QLabel>
#include "AnzeigeBild.h"
#include "Symbole.h"
#include "widgets/PngImageList.h"
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <turbojpeg.h>

namespace {

// A photo-like picture: gradients and a little noise, so every block differs.
QByteArray JpegErzeugen(int w, int h, int unterabtastung, int qualitaet = 90, int flags = 0)
{
    std::vector<unsigned char> rgb(size_t(w) * h * 3);
    // A fixed seed makes the noise, and so every generated JPEG, the same on every run, which the
    // byte comparisons with jpegtran need.
    uint32_t z = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Linear congruential step; the noise comes from the higher bits, shifted into the
            // ranges 0..15 or 0..31.
            z = z * 1103515245u + 12345u;
            unsigned char* p = &rgb[(size_t(y) * w + x) * 3];
            // Red rises with x; for example, x = 50 and w = 100 give 127 plus up to 15 of noise.
            p[0] = uint8_t(x * 255 / w + ((z >> 16) & 15));
            p[1] = uint8_t(y * 255 / h + ((z >> 20) & 15));
            p[2] = uint8_t((x + y) * 127 / (w + h) + ((z >> 24) & 31));
        }
    tjhandle h_ = tjInitCompress();
    unsigned char* daten = nullptr;
    unsigned long groesse = 0;
    // With a pitch of 0, TurboJPEG takes w * 3 bytes per row; a null buffer and size 0 make the
    // library allocate the output, which is freed with tjFree once it has been copied.
    tjCompress2(h_, rgb.data(), w, 0, h, TJPF_RGB, &daten, &groesse, unterabtastung, qualitaet, flags);
    QByteArray ergebnis(reinterpret_cast<const char*>(daten), qsizetype(groesse));
    tjFree(daten);
    tjDestroy(h_);
    return ergebnis;
}

// Builds one JPEG marker segment whose big-endian length counts its own two bytes but not the
// marker; "Zelvano Test" is 12 bytes, which gives a length of 14, written as 0x00 0x0E. The
// content must stay below 65534 bytes to fit.
QByteArray Segment(uint8_t marker, const QByteArray& inhalt)
{
    QByteArray s;
    s.append(char(0xFF)).append(char(marker));
    const int laenge = int(inhalt.size()) + 2;
    s.append(char(laenge >> 8)).append(char(laenge & 0xFF));
    return s + inhalt;
}

// A minimal EXIF block: little-endian TIFF header and an IFD0 with one
// entry, Orientation = 6.
QByteArray ExifSegment()
{
    // The explicit length keeps the two NUL bytes, which a plain C-string constructor would stop
    // at.
    QByteArray e("Exif\0\0", 6);
    const unsigned char tiff[] = {'I', 'I', 42, 0, 8, 0, 0, 0,   // header, IFD0 at 8
                                  1, 0,                          // one entry
                                  0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0,   // Orientation SHORT 6
                                  0, 0, 0, 0};                   // no next IFD
    e.append(reinterpret_cast<const char*>(tiff), sizeof tiff);
    return Segment(0xE1, e);
}

// The JPEG with an EXIF block and a comment; exifZuerst puts the EXIF block
// in place of the JFIF header, as cameras write it.
QByteArray MitMarkern(const QByteArray& jpeg, bool exifZuerst)
{
    const QByteArray kommentar = Segment(0xFE, QByteArray("Zelvano Test"));
    if (exifZuerst) {
        // SOI, then skip the library's APP0.
        const int app0Laenge = (uint8_t(jpeg[4]) << 8) | uint8_t(jpeg[5]);
        // Keeps SOI, leaves out the whole APP0 from offset 2 up to 4 + length, and goes on with
        // the rest.
        return jpeg.left(2) + ExifSegment() + kommentar + jpeg.mid(4 + app0Laenge);
    }
    const int app0Ende = 4 + ((uint8_t(jpeg[4]) << 8) | uint8_t(jpeg[5]));
    // Inserts EXIF and the comment directly after the encoder's APP0, so the JFIF header stays
    // first.
    return jpeg.left(app0Ende) + ExifSegment() + kommentar + jpeg.mid(app0Ende);
}

// Runs jpegtran with the same options the code under test gets and returns its stdout. It returns
// an empty array if the process fails to start, runs longer than 20 s, or exits with a non-zero
// code. JpgKopiereAlle maps to "-copy all" and every other mode to "none"; a code outside the
// switch adds no transform.
QByteArray Jpegtran(const QString& quelle, uint8_t code, uint8_t kopierModus, bool trimmen)
{
    QStringList args{QStringLiteral("-copy"), kopierModus == JpgKopiereAlle ? QStringLiteral("all") : QStringLiteral("none")};
    if (trimmen)
        args << QStringLiteral("-trim");
    switch (code) {
    case JpgSpiegelnHorizontal: args << QStringLiteral("-flip") << QStringLiteral("horizontal"); break;
    case JpgSpiegelnVertikal: args << QStringLiteral("-flip") << QStringLiteral("vertical"); break;
    case JpgDrehen90: args << QStringLiteral("-rotate") << QStringLiteral("90"); break;
    case JpgDrehen180: args << QStringLiteral("-rotate") << QStringLiteral("180"); break;
    case JpgDrehen270: args << QStringLiteral("-rotate") << QStringLiteral("270"); break;
    }
    args << quelle;
    QProcess p;
    p.start(QStringLiteral("jpegtran"), args);
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// Reads only the header; if the data cannot be parsed, width and height stay 0 and the result is 0
// x 0.
QSize JpegGroesse(const QByteArray& jpeg)
{
    tjhandle h = tjInitDecompress();
    int w = 0, hh = 0, s = 0, c = 0;
    tjDecompressHeader3(h, reinterpret_cast<const unsigned char*>(jpeg.constData()), jpeg.size(), &w, &hh, &s, &c);
    tjDestroy(h);
    return {w, hh};
}

// The return value of stat is ignored, so a missing file yields a zeroed struct.
struct stat Stat(const QString& pfad)
{
    struct stat st {};
    ::stat(QFile::encodeName(pfad).constData(), &st);
    return st;
}

void ZeitenSetzen(const QString& pfad, time_t zugriff, time_t geschrieben)
{
    // The nanosecond parts are non-zero so the tests can see what happens to sub-second times;
    // utimensat takes the access time first and the modification time second.
    const timespec ts[2] = {{zugriff, 123456789}, {geschrieben, 987654321}};
    ::utimensat(AT_FDCWD, QFile::encodeName(pfad).constData(), ts, 0);
}

// All five operations offered; code 3 is left out, and a later test expects it to be rejected.
const uint8_t AlleCodes[] = {JpgDrehen270, JpgDrehen90, JpgDrehen180, JpgSpiegelnHorizontal, JpgSpiegelnVertikal};

class JpgDrehenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ordner = FrischerOrdner(QStringLiteral("jpgdrehen"));
        altTemp = TempVerzeichnis;
        // The trailing slash is part of the value, and the tests below expect that folder to stay
        // empty once an operation has finished.
        TempVerzeichnis = FrischerOrdner(QStringLiteral("jpgdrehen-temp")) + QLatin1Char('/');
    }
    // Restores the global so later tests, and the window fixture's altTemp, see the value from
    // before this test.
    void TearDown() override { TempVerzeichnis = altTemp; }

    QString Datei(const QString& name, const QByteArray& inhalt)
    {
        const QString pfad = ordner + QLatin1Char('/') + name;
        DateiSchreiben(pfad, inhalt);
        return pfad;
    }

    QString ordner, altTemp;
};

}   // namespace

// Four encodings (4:2:0, 4:4:4, progressive 4:2:2, grey) times two marker layouts times five codes
// times trim on/off times two copy modes give 160 byte comparisons.
TEST_F(JpgDrehenTest, Transformieren_ByteGleichMitJpegtranFuerJedeOperation)
{
    // 100 x 75 is no multiple of the block size: trimming matters.
    struct Quelle {
        int abtastung;
        int flags;
    };
    for (const Quelle q : {Quelle{TJSAMP_420, 0}, Quelle{TJSAMP_444, 0}, Quelle{TJSAMP_422, TJFLAG_PROGRESSIVE},
                           Quelle{TJSAMP_GRAY, 0}}) {
        const int abtastung = q.abtastung;
        for (const bool exifZuerst : {false, true}) {
            const QString quelle =
                Datei(QStringLiteral("q.jpg"), MitMarkern(JpegErzeugen(100, 75, abtastung, 90, q.flags), exifZuerst));
            for (const uint8_t code : AlleCodes)
                for (const bool trimmen : {false, true})
                    for (const uint8_t modus : {JpgKopiereKeine, JpgKopiereAlle}) {
                        // One target path is reused each time, so JpgTransformieren has to
                        // overwrite an existing file.
                        const QString ziel = ordner + QStringLiteral("/z.jpg");
                        ASSERT_TRUE(JpgTransformieren(quelle, ziel, code, modus, trimmen));
                        // The reference is made from the same source after the code under test has
                        // run, which also shows that the source is left unchanged.
                        const QByteArray erwartet = Jpegtran(quelle, code, modus, trimmen);
                        ASSERT_FALSE(erwartet.isEmpty());
                        EXPECT_EQ(DateiBytes(ziel), erwartet)
                            << "Abtastung " << abtastung << " Code " << int(code) << " trimmen " << trimmen
                            << " Modus " << int(modus) << " EXIF zuerst " << exifZuerst;
                    }
        }
    }
}

TEST_F(JpgDrehenTest, Transformieren_TrimmenSchneidetRandbloeckeAb)
{
    const QString q420 = Datei(QStringLiteral("a.jpg"), JpegErzeugen(100, 75, TJSAMP_420));
    const QString q444 = Datei(QStringLiteral("b.jpg"), JpegErzeugen(100, 75, TJSAMP_444));
    const QString ziel = ordner + QStringLiteral("/z.jpg");
    struct Fall {
        uint8_t code;
        QSize ungetrimmt, getrimmt420, getrimmt444;
    };
    // Trimming drops only the partial MCU on an edge that the operation moves. With 100 x 75 the
    // MCU is 16 px for 4:2:0 and 8 px for 4:4:4: 75 becomes 64 (75 mod 16 = 11) or 72 (75 mod 8 =
    // 3), and 100 becomes 96 in both cases. Rotating by 270 keeps 75, and a horizontal flip keeps
    // the height.
    const Fall faelle[] = {{JpgDrehen90, {75, 100}, {64, 100}, {72, 100}},
                           {JpgDrehen180, {100, 75}, {96, 64}, {96, 72}},
                           {JpgDrehen270, {75, 100}, {75, 96}, {75, 96}},
                           {JpgSpiegelnHorizontal, {100, 75}, {96, 75}, {96, 75}},
                           {JpgSpiegelnVertikal, {100, 75}, {100, 64}, {100, 72}}};
    for (const Fall& f : faelle) {
        ASSERT_TRUE(JpgTransformieren(q420, ziel, f.code, JpgKopiereAlle, false));
        EXPECT_EQ(JpegGroesse(DateiBytes(ziel)), f.ungetrimmt) << int(f.code);
        ASSERT_TRUE(JpgTransformieren(q420, ziel, f.code, JpgKopiereAlle, true));
        EXPECT_EQ(JpegGroesse(DateiBytes(ziel)), f.getrimmt420) << int(f.code);
        ASSERT_TRUE(JpgTransformieren(q444, ziel, f.code, JpgKopiereAlle, true));
        EXPECT_EQ(JpegGroesse(DateiBytes(ziel)), f.getrimmt444) << int(f.code);
    }
}

// Without copying, the EXIF block and the comment are gone and only the encoder's own JFIF header
// stays; with copying, both markers survive.
TEST_F(JpgDrehenTest, Transformieren_OhneKopieBleibtNurDasEigeneApp0)
{
    const QString quelle = Datei(QStringLiteral("q.jpg"), MitMarkern(JpegErzeugen(64, 48, TJSAMP_420), false));
    const QString ziel = ordner + QStringLiteral("/z.jpg");
    ASSERT_TRUE(JpgTransformieren(quelle, ziel, JpgDrehen180, JpgKopiereKeine, true));
    const QByteArray ohne = DateiBytes(ziel);
    EXPECT_FALSE(ohne.contains("Exif"));
    EXPECT_FALSE(ohne.contains("Zelvano Test"));
    EXPECT_TRUE(ohne.contains("JFIF"));
    ASSERT_TRUE(JpgTransformieren(quelle, ziel, JpgDrehen180, JpgKopiereAlle, true));
    const QByteArray mit = DateiBytes(ziel);
    EXPECT_TRUE(mit.contains("Exif"));
    EXPECT_TRUE(mit.contains("Zelvano Test"));
}

TEST_F(JpgDrehenTest, Transformieren_KaputteQuelleGibtFalschUndKeinZiel)
{
    const QByteArray gut = JpegErzeugen(64, 48, TJSAMP_420);
    const QString ziel = ordner + QStringLiteral("/z.jpg");
    // The truncated case is counted as a failure even though the decoder would only warn.
    const QList<QByteArray> kaputt = {gut.left(gut.size() / 2),                     // truncated: a warning
                                      gut.left(2) + QByteArray(200, char(0x55)),    // garbage after SOI
                                      QByteArray(),                                 // empty
                                      QByteArray("\x89PNG\r\n\x1a\n", 8)};
    for (const QByteArray& inhalt : kaputt) {
        const QString quelle = Datei(QStringLiteral("k.jpg"), inhalt);
        EXPECT_FALSE(JpgTransformieren(quelle, ziel, JpgDrehen90, JpgKopiereAlle, true)) << inhalt.size();
        // A failed transform must not leave a partial target file behind.
        EXPECT_FALSE(QFile::exists(ziel));
    }
    // A missing source, an unsupported code and a target folder that does not exist must each
    // return false.
    EXPECT_FALSE(JpgTransformieren(ordner + QStringLiteral("/fehlt.jpg"), ziel, JpgDrehen90, JpgKopiereAlle, true));
    const QString quelle = Datei(QStringLiteral("g.jpg"), gut);
    EXPECT_FALSE(JpgTransformieren(quelle, ziel, 3, JpgKopiereAlle, true));   // transpose is not offered
    EXPECT_FALSE(JpgTransformieren(quelle, ordner + QStringLiteral("/fehlt/z.jpg"), JpgDrehen90, JpgKopiereAlle, true));
}

TEST_F(JpgDrehenTest, DateiDrehen_ErsetztDateiUndBehaeltZeit)
{
    const QString pfad = Datei(QStringLiteral("foto.jpg"), MitMarkern(JpegErzeugen(96, 64, TJSAMP_420), true));
    // The reference is computed before the file is replaced in place.
    const QByteArray erwartet = Jpegtran(pfad, JpgDrehen90, JpgKopiereAlle, true);
    // An odd second with a fraction: the file keeps the even second below.
    const time_t alt = QDateTime(QDate(2021, 3, 4), QTime(10, 20, 31), Qt::LocalTime).toSecsSinceEpoch();
    ZeitenSetzen(pfad, alt + 5000, alt);
    ::chmod(QFile::encodeName(pfad).constData(), 0640);
    // Collects the messages shown during the call; a success must show none.
    TMeldungsFaenger faenger;
    ASSERT_TRUE(JpgDateiDrehen(pfad, JpgDrehen90, JpgKopiereAlle, true));
    EXPECT_TRUE(faenger.texte.isEmpty());
    const struct stat st = Stat(pfad);   // before reading, which moves the access time
    EXPECT_EQ(DateiBytes(pfad), erwartet);
    // alt falls on second 31; both times end up at second 30, so the access time follows the
    // modification time rather than the alt + 5000 set above.
    EXPECT_EQ(st.st_mtim.tv_sec, alt - 1);
    EXPECT_EQ(st.st_atim.tv_sec, alt - 1);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Neither the working file nor a replacement's temporary file is left.
    EXPECT_TRUE(QDir(TempVerzeichnis).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("foto.jpg")});
}

TEST_F(JpgDrehenTest, DateiDrehen_FehlschlagLaesstOriginalUnberuehrt)
{
    const QByteArray gut = JpegErzeugen(64, 48, TJSAMP_420);
    struct Fall {
        const char* name;
        QByteArray inhalt;
        bool schreibgeschuetzt;
        bool ohneTemp;
    };
    // Three unreadable pictures, a write-protected file, and an empty TempVerzeichnis; each must
    // fail without touching the file.
    const Fall faelle[] = {{"abgeschnitten", gut.left(gut.size() * 2 / 3), false, false},
                           {"muell", gut.left(2) + QByteArray(300, char(0x33)), false, false},
                           {"png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\0", 12), false, false},
                           {"schreibgeschuetzt", gut, true, false},
                           {"ohne Temp-Ordner", gut, false, true}};
    for (const Fall& f : faelle) {
        const QString pfad = Datei(QStringLiteral("foto.jpg"), f.inhalt);
        // An odd modification second that must survive exactly, with no rounding, when the
        // operation fails.
        ZeitenSetzen(pfad, 1000000000, 1100000001);
        if (f.schreibgeschuetzt)
            ::chmod(QFile::encodeName(pfad).constData(), 0444);
        // The global is saved and restored around the call, so the checks below look in the real
        // temp folder.
        const QString temp = TempVerzeichnis;
        if (f.ohneTemp)
            TempVerzeichnis.clear();
        TMeldungsFaenger faenger;
        EXPECT_FALSE(JpgDateiDrehen(pfad, JpgDrehen270, JpgKopiereAlle, true)) << f.name;
        TempVerzeichnis = temp;
        // A file the turned picture cannot replace is named with the reason.
        const QString erwartet = f.schreibgeschuetzt
                                     ? QStringLiteral("Das Bild konnte nicht gedreht werden.\n\n") +
                                           SchreibfehlerText(pfad, EACCES)
                                     : QStringLiteral("Das Bild konnte nicht gedreht werden.");
        EXPECT_EQ(faenger.texte, QStringList{erwartet}) << f.name;
        EXPECT_EQ(DateiBytes(pfad), f.inhalt) << f.name;
        EXPECT_EQ(Stat(pfad).st_mtim.tv_sec, 1100000001) << f.name;
        EXPECT_TRUE(QDir(TempVerzeichnis).entryList(QDir::Files | QDir::Hidden).isEmpty()) << f.name;
        EXPECT_EQ(QDir(ordner).entryList(QDir::Files | QDir::Hidden).size(), 1) << f.name;
        ::chmod(QFile::encodeName(pfad).constData(), 0644);
        QFile::remove(pfad);
    }
    TMeldungsFaenger faenger;
    // A file that does not exist fails without any message.
    EXPECT_FALSE(JpgDateiDrehen(ordner + QStringLiteral("/fehlt.jpg"), JpgDrehen90, JpgKopiereAlle, true));
    EXPECT_TRUE(faenger.texte.isEmpty());
}

// ---- The window -------------------------------------------------------------

class JpgDrehenFensterTest : public JpgDrehenTest {
protected:
    // The main window is built once for the whole suite, and all tests share it.
    static void SetUpTestSuite() { HauptfensterFuerTestAnlegen(); }
    static void TearDownTestSuite()
    {
        // The global is cleared so a later suite that checks it builds a new dialog.
        delete frmJpgDrehen;
        frmJpgDrehen = nullptr;
        delete frmZelvanoMain;
    }
    void SetUp() override
    {
        JpgDrehenTest::SetUp();
        // Undoes the base fixture's redirect: the window tests use the temp folder that was in
        // place before.
        TempVerzeichnis = altTemp;   // the main window's own folder for its transfers
        // The dialog is reused across tests, so each test sets the widget state it depends on.
        if (!frmJpgDrehen)
            frmJpgDrehen = new TfrmJpgDrehen();
        d = frmJpgDrehen;
    }
    TfrmJpgDrehen* d = nullptr;
};

TEST_F(JpgDrehenFensterTest, Zeigen_KopiermodusFolgtDemKaestchen)
{
    // Showing the dialog takes the copy mode from the checkbox and overrides the global set just
    // before.
    d->cbBildinfo->setChecked(false);
    SegmentKopierModus = JpgKopiereAlle;
    d->show();
    EXPECT_EQ(SegmentKopierModus, JpgKopiereKeine);
    // Clicking the checkbox changes the mode at once, and hiding and showing again keeps it.
    d->cbBildinfo->click();
    EXPECT_EQ(SegmentKopierModus, JpgKopiereAlle);
    d->hide();
    d->show();
    EXPECT_EQ(SegmentKopierModus, JpgKopiereAlle);
    d->hide();
}

TEST_F(JpgDrehenFensterTest, Erklaerung_KnopfKlapptAufUndZu)
{
    d->show();
    const int zu = d->height();
    d->PngBitBtnInfo->click();
    EXPECT_GT(d->height(), zu);
    // While expanded, the dialog still reports its collapsed height.
    EXPECT_EQ(d->EingeklappteHoehe(), zu);
    d->PngBitBtnInfo->click();
    EXPECT_EQ(d->height(), zu);
    d->hide();
}

TEST_F(JpgDrehenFensterTest, Erklaerung_FensterBehaeltSeineBreiteUndDerTextPasst)
{
    d->show();
    // Lets pending layout and resize events run before sizes are measured.
    QCoreApplication::processEvents();
    const int breite = d->width();
    d->PngBitBtnInfo->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(d->width(), breite);
    // The explanation wraps inside the window and shows all of its lines.
    const QRect text(d->lblInfoText->mapTo(d, QPoint(0, 0)), d->lblInfoText->size());
    EXPECT_TRUE(d->rect().contains(text)) << text.x() << "," << text.y() << " " << text.width() << "x"
                                          << text.height() << " in " << d->width() << "x" << d->height();
    // The label is at least as tall as its text needs at its current width, so no line is cut off.
    EXPECT_GE(d->lblInfoText->height(), d->lblInfoText->heightForWidth(d->lblInfoText->width()));
    d->PngBitBtnInfo->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(d->width(), breite);
    d->hide();
    d->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(d->width(), breite);
    d->hide();
}

TEST_F(JpgDrehenFensterTest, Knoepfe_TragenIhreSymboleDerMenuelisteOhneText)
{
    // Each button is compared with the menu image list entry at the paired index.
    const std::pair<TPngBitBtn*, int> erwartet[] = {
        {d->PngBitBtnDrehMinus90, 24}, {d->PngBitBtnDrehPlus90, 25}, {d->PngBitBtnDreh180, 26},
        {d->PngBitBtnDrehHorizontal, 27}, {d->PngBitBtnDrehVertikal, 28}, {d->PngBitBtnInfo, 4}};
    for (const auto& [knopf, index] : erwartet) {
        const std::string name = knopf->objectName().toStdString();
        ASSERT_FALSE(knopf->PngImage().Empty()) << name;
        EXPECT_EQ(knopf->PngImage().ToImage(), PngAusListe(MenueBilderListe(), index).ToImage()) << name;
        EXPECT_TRUE(knopf->text().isEmpty()) << name;
        EXPECT_EQ(knopf->Layout(), blGlyphLeft) << name;
        EXPECT_EQ(knopf->Margin(), -1) << name;
        EXPECT_EQ(knopf->Spacing(), 4) << name;
    }
}

// The shown window: each captionless button draws its glyph centred, every
// opaque pixel of the icon on screen as it stands in the list.
TEST_F(JpgDrehenFensterTest, Bildschirm_GlyphenStehenMittigImKnopf)
{
    d->show();
    QCoreApplication::processEvents();
    const QImage fenster = d->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    for (TPngBitBtn* knopf : {d->PngBitBtnDrehMinus90, d->PngBitBtnDrehVertikal, d->PngBitBtnInfo}) {
        const std::string name = knopf->objectName().toStdString();
        const QImage glyph = knopf->PngImage().ToImage().convertToFormat(QImage::Format_ARGB32);
        // The horizontal offset rounds down and the vertical one rounds up; a 25 px tall button
        // with a 16 px glyph gives (25 - 16 + 1) / 2 = 5.
        const QPoint ecke = knopf->mapTo(d, QPoint((knopf->width() - glyph.width()) / 2,
                                                  (knopf->height() - glyph.height() + 1) / 2));
        // The button records where it last painted its glyph, in its own coordinates; that place
        // must match the centred spot.
        EXPECT_EQ(knopf->LetzteLage().Glyph, knopf->mapFrom(d, ecke)) << name;
        int deckend = 0, gleich = 0;
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x)
                if (qAlpha(glyph.pixel(x, y)) == 255) {
                    ++deckend;
                    // Compares RGB only, and only on fully opaque glyph pixels, where the
                    // background cannot show through.
                    gleich += (fenster.pixel(ecke + QPoint(x, y)) & 0xFFFFFF) == (glyph.pixel(x, y) & 0xFFFFFF);
                }
        // Requires more than an eighth of the glyph to be opaque (over 32 pixels for 16 x 16), so
        // the pixel check compares enough pixels to mean something.
        EXPECT_GT(deckend, glyph.width() * glyph.height() / 8) << name;
        EXPECT_EQ(gleich, deckend) << name;
    }
    d->hide();
}

TEST_F(JpgDrehenFensterTest, Klick_DrehtGezeigteDateiUndZeigtSieNeu)
{
    const QString pfad = Datei(QStringLiteral("quer.jpg"), JpegErzeugen(96, 64, TJSAMP_420));
    BildListe = {pfad};
    BildIndex = 0;
    frmZelvanoMain->BildAnzeigen();
    // Showing a JPEG must mark it as rotatable, or clicks do nothing.
    ASSERT_TRUE(JpgDrehbar);
    ASSERT_EQ(frmZelvanoMain->OriginalBild.Width(), 96);
    // The -90 button maps to the 270 code; 96 x 64 are multiples of 16, so trimming loses nothing
    // and the result is 64 x 96.
    const QByteArray erwartet = Jpegtran(pfad, JpgDrehen270, JpgKopiereAlle, true);
    d->show();
    d->PngBitBtnDrehMinus90->click();
    // A successful rotation closes the dialog, and the picture on display is reloaded from the
    // file.
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(DateiBytes(pfad), erwartet);
    EXPECT_EQ(frmZelvanoMain->OriginalBild.Width(), 64);
    EXPECT_EQ(frmZelvanoMain->OriginalBild.Height(), 96);
    EXPECT_FALSE(BildBearbeitet);

    // The label does what its button does.
    d->show();
    // The reference for rotating back is built from the file already turned once.
    const QByteArray zurueck = Jpegtran(pfad, JpgDrehen90, JpgKopiereAlle, true);
    {
        // A left-button release on the label alone triggers its button's action; no press event is
        // sent.
        QMouseEvent druck(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(d->lblDrehPlus90, &druck);
    }
    EXPECT_EQ(DateiBytes(pfad), zurueck);
    EXPECT_EQ(frmZelvanoMain->OriginalBild.Width(), 96);
}

TEST_F(JpgDrehenFensterTest, Klick_BearbeitetesBildOderNichtDrehbarTutNichts)
{
    const QString pfad = Datei(QStringLiteral("quer.jpg"), JpegErzeugen(96, 64, TJSAMP_420));
    BildListe = {pfad};
    BildIndex = 0;
    frmZelvanoMain->BildAnzeigen();
    const QByteArray vorher = DateiBytes(pfad);
    d->show();
    // An edited picture blocks rotation, and the dialog stays open.
    BildBearbeitet = true;
    d->PngBitBtnDreh180->click();
    EXPECT_EQ(DateiBytes(pfad), vorher);
    EXPECT_TRUE(d->isVisible());
    BildBearbeitet = false;
    // With the picture not rotatable, a click leaves the file unchanged.
    JpgDrehbar = false;
    d->PngBitBtnDrehVertikal->click();
    EXPECT_EQ(DateiBytes(pfad), vorher);
    d->hide();
}

TEST_F(JpgDrehenFensterTest, Befehl_OeffnetFensterModalUndIstVerbunden)
{
    const QString pfad = Datei(QStringLiteral("quer.jpg"), JpegErzeugen(96, 64, TJSAMP_420));
    BildListe = {pfad};
    BildIndex = 0;
    frmZelvanoMain->BildAnzeigen();
    ASSERT_TRUE(frmZelvanoMain->mBeaJpgDrehen->isEnabled());
    // Closes each modal dialog that opens; exactly one must open and close when the command is
    // triggered.
    TModalSchliesser schliesser;
    frmZelvanoMain->mBeaJpgDrehen->trigger();
    EXPECT_EQ(schliesser.geschlossen, 1);
    // After the dialog closes, the picture view is visible again, unless the main window itself is
    // hidden.
    EXPECT_TRUE(frmZelvanoMain->AnzeigeBild->isVisible() || !frmZelvanoMain->isVisible());
}
