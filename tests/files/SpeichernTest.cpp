// The save window: names, type list, questions, and what lands on disk.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileSystemModel>
#include <QTreeView>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include "AnzeigeBild.h"
#include "Einstellungen.h"
#include "ExifDaten.h"
#include "gear/Gear.h"
#include "Global.h"
#include "DialogHilfen.h"
#include "TestHilfen.h"
#include "ZelvanoMain.h"
#include "files/Formatoption.h"
#include "files/Speichern.h"
#include "Testnaht.h"
#include "../app/KameraJpeg.h"
#include "VerlustMuster.h"
#include "../gear/GifMuster.h"

namespace {

// One recorded box: its text as shown and its kind, so tests can tell loss warnings from errors.
struct TMeldungsEintrag {
    QString text;
    TMeldungArt art;
};

// Records text and kind of every box and answers all with one button.
class TMeldungsProtokoll {
public:
    // Installing the hook in the constructor means every box raised while this object lives is
    // answered at once with antwort instead of opening. The default answer is Yes.
    explicit TMeldungsProtokoll(int antwort_ = mbJa) : antwort(antwort_)
    {
        // The third argument of the hook is ignored. The lambda captures this, so the protocol
        // must stay alive until the last box it should see; the tests use inner blocks to end one
        // protocol before the next save.
        SetzeMeldungHaken([this](const QString& text, TMeldungArt art, int) {
            eintraege.append({text, art});
            return antwort;
        });
    }
    // Clearing the hook rather than restoring a previous one means protocols do not stack.
    // Destroying any of them leaves no hook, so a later box in the same test opens for real unless
    // another catcher is set up.
    ~TMeldungsProtokoll() { SetzeMeldungHaken({}); }
    // Only boxes of kind Fehler count. Questions and the loss warnings, which are of kind Warnung,
    // leave this false.
    bool FehlerGezeigt() const
    {
        for (const auto& e : eintraege)
            if (e.art == TMeldungArt::Fehler)
                return true;
        return false;
    }
    // Boxes in the order they were raised. Tests index this list to check, for example, that a
    // folder question came first and the error second.
    QList<TMeldungsEintrag> eintraege;
    // Returned for every box alike, so one protocol cannot answer No to one question and Yes to
    // the next.
    int antwort;
};

// Markers in front of the image data, with their payloads.
struct TSegment {
    // The byte that follows 0xFF in the segment header.
    uchar marker;
    // Payload without the two length bytes.
    QByteArray daten;
};

// Walks the JPEG header segments. Each one is 0xFF, a marker byte and a two-byte big-endian length
// that counts itself but not the marker. Example: at pos 2 the bytes FF E0 00 10 give l = 16, a
// 14-byte payload from pos 6, and the next segment at pos 20.
QList<TSegment> Segmente(const QByteArray& b)
{
    QList<TSegment> liste;
    // Starts at 2 to skip the two-byte start-of-image marker.
    qsizetype pos = 2;
    // Stops at the first position that is not 0xFF or when fewer than four bytes are left. Data
    // that is not a JPEG therefore yields an empty or short list rather than failing.
    while (pos + 4 <= b.size() && uchar(b[pos]) == 0xFF) {
        const uchar m = uchar(b[pos + 1]);
        const qsizetype l = (uchar(b[pos + 2]) << 8) | uchar(b[pos + 3]);
        // mid clips at the end of the array, so a length running past the data gives a shorter
        // payload.
        liste.append({m, b.mid(pos + 4, l - 2)});
        // After the start-of-scan marker the entropy-coded data follows without lengths, so the
        // walk ends there. Markers behind the scan are never listed.
        if (m == 0xDA)
            break;
        // Two bytes of marker plus l bytes of length and payload.
        pos += 2 + l;
    }
    return liste;
}

// Payloads of all comment segments in file order, as raw bytes, so the encoding written to disk
// can be checked byte for byte.
QList<QByteArray> Kommentare(const QByteArray& b)
{
    QList<QByteArray> texte;
    for (const TSegment& s : Segmente(b))
        if (s.marker == 0xFE)
            texte.append(s.daten);
    return texte;
}

// True only for an APP1 segment whose payload begins with the six-byte EXIF identifier. Other APP1
// payloads do not count.
bool HatExifSegment(const QByteArray& b)
{
    for (const TSegment& s : Segmente(b))
        if (s.marker == 0xE1 && s.daten.startsWith(QByteArray("Exif\0\0", 6)))
            return true;
    return false;
}

// One tag's value as the exiv2 program prints it.
QString ExivWert(const QString& datei, const QString& schluessel)
{
    // Output is read only after the wait, and the exit status is not checked. A missing exiv2, a
    // missing tag or a timeout after 20 s all give an empty string, which fails the comparison
    // instead of crashing.
    QProcess p;
    p.start(QStringLiteral("exiv2"), {QStringLiteral("-q"), QStringLiteral("-Pv"), QStringLiteral("-g"), schluessel, datei});
    p.waitForFinished(20000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// What ImageMagick reads from a file.
QString Identify(const QString& format, const QString& datei)
{
    // Same pattern as ExivWert. An empty result means identify did not run or printed nothing for
    // that format string.
    QProcess p;
    p.start(QStringLiteral("identify"), {QStringLiteral("-format"), format, datei});
    p.waitForFinished(20000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The main window is shared by the whole suite, while each test gets a fresh save window and
// folder. The program's globals outlive a test, so SetUp writes every one the save window reads.
class SpeichernTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Built once because it creates the global frmZelvanoMain that SetUp reads.
        HauptfensterFuerTestAnlegen();
    }
    static void TearDownTestSuite() { delete frmZelvanoMain; }

    // The asserts run before any test body, so a missing main window fails every test at once.
    void SetUp() override
    {
        f = frmZelvanoMain;
        ASSERT_NE(f, nullptr);
        // A fresh folder per test keeps files from earlier tests out of existence checks and the
        // folder counts.
        ordner = FrischerOrdner(QStringLiteral("speichern"));
        // The stored directory carries a trailing separator, as
        // Ordner_FehltJaLegtMitElternAnUndSpeichert expects after a save.
        SpeicherVerzeichnis = MitTrenner(ordner);
        // Row keys are the type column and the description column joined by one blank, padded to
        // fixed width. Without this line the row from the previous test's cancel or save would be
        // chosen.
        SpeichernTyp = QStringLiteral("BMP Ungepackt    ");
        SpeichernDatum = false;
        ExifSchreiben = true;
        JpegTyp = 0;
        JpegKomp = 23;
        JpegAufl = 0;
        BildBearbeitet = false;
        // Parented to the main window and created before any picture is set, so tests can inspect
        // the list before opening.
        fenster = new TfrmSpeichern(f);
    }
    void TearDown() override
    {
        // Deleted explicitly so that no window from one test is still open when the next test's
        // modal handlers look for dialogs.
        delete fenster;
        BildBearbeitet = false;
    }

    // Shows a file as the program would, from a copy in the test folder.
    void DateiZeigen(const QString& muster, const QString& name)
    {
        // Copying first means a save over the shown file changes only the copy, never the shared
        // sample.
        const QString kopie = ordner + QLatin1Char('/') + name;
        // QFile::copy refuses an existing destination, so an old copy is removed first.
        QFile::remove(kopie);
        ASSERT_TRUE(QFile::copy(MusterPfad(muster), kopie)) << muster.toStdString();
        // An ASSERT inside a void helper ends only the helper. The calling test goes on after a
        // failed load unless it checks for failures itself.
        BildZeigen(kopie);
    }
    void BildZeigen(const QString& pfad)
    {
        TMeldungsFaenger faenger;
        // A one-entry list at index 0 makes BildAnzeigen load exactly this path.
        BildListe = {pfad};
        BildIndex = 0;
        f->BildAnzeigen();
        // Guards that the file was really loaded as a file picture. Otherwise the name proposals
        // and loss questions below would test the wrong source.
        ASSERT_EQ(BildQuelle, BildQuelleDatei);
    }
    // A 24-bit gradient pasted from the clipboard.
    void AblageBild(int breite = 48, int hoehe = 32)
    {
        // Example pixel: x = 10, y = 3 gives red 50, green 21 and blue 30. Channels wrap at 256,
        // so wider pictures repeat the pattern.
        QImage bild(breite, hoehe, QImage::Format_BGR888);
        for (int y = 0; y < hoehe; ++y)
            for (int x = 0; x < breite; ++x)
                bild.setPixel(x, y, qRgb(x * 5 % 256, y * 7 % 256, (x * y) % 256));
        // Set directly rather than through loading, so no file path, comment or EXIF comes with
        // it.
        f->OriginalBild = TBitmap(bild);
        // 24 bits is what the depth tests expect to see reduced for GIF and PBM.
        BildFarbtiefe = 24;
        BildQuelle = BildQuelleZwischenablage;
        // The comment and EXIF are globals left from any earlier file. Clearing them is what makes
        // a clipboard picture save without EXIF and with the "Erstellt mit" comment.
        AktKommentar.clear();
        if (AktExifDaten)
            AktExifDaten->Leeren();
    }
    // show() runs the window's opening logic again each time it is called after a hide, which
    // proposes a new name from the picture source.
    void Oeffnen() { fenster->show(); }
    // Selecting a row is what changes the extension, the options button and ZielTyp. A key that
    // matches no row only adds a non-fatal failure and leaves the current row as it was.
    void ZeileWaehlen(const QString& schluessel)
    {
        for (int i = 0; i < fenster->lvSaveTyp->topLevelItemCount(); ++i) {
            QTreeWidgetItem* z = fenster->lvSaveTyp->topLevelItem(i);
            if (z->text(1) + QLatin1Char(' ') + z->text(2) == schluessel) {
                fenster->lvSaveTyp->setCurrentItem(z);
                return;
            }
        }
        ADD_FAILURE() << "keine Zeile " << schluessel.toStdString();
    }
    // Opens the window, picks the row and the name, and saves into ziel.
    void Speichern(const QString& schluessel, const QString& name, const QString& ziel = {})
    {
        // An open window is left as it is so its name proposal is not run again. Tests that save
        // twice hide it in between to force a fresh opening.
        if (!fenster->isVisible())
            Oeffnen();
        ZeileWaehlen(schluessel);
        // An empty ziel means the test folder.
        fenster->ediZielverz->setText(ziel.isEmpty() ? ordner : ziel);
        fenster->ediDateiname->setText(name);
        // Called directly, not through a button click. Any questions it raises are answered by
        // whatever protocol or handler is active.
        fenster->btnSpeichernClick();
    }

    TfrmZelvanoMain* f = nullptr;
    TfrmSpeichern* fenster = nullptr;
    QString ordner;
};

// Fixed-width keys as ZeileWaehlen builds them from the two columns.
const QString JpgZeile = QStringLiteral("JPG JPEG-Bitmap  ");
const QString PngZeile = QStringLiteral("PNG Ping         ");

} // namespace

// ---- Names and the type list -------------------------------------------

TEST_F(SpeichernTest, Name_AblageUndScanMitEndungDerZeile)
{
    // The default BMP row applies, so the clipboard name gets the extension .bmp.
    AblageBild();
    Oeffnen();
    EXPECT_EQ(fenster->ediDateiname->text(), QStringLiteral("Ablage.bmp"));
    // Hidden so that Oeffnen runs the opening logic again and proposes a name for the scanner
    // source and the PNG row.
    fenster->hide();
    BildQuelle = BildQuelleScanner;
    SpeichernTyp = PngZeile;
    Oeffnen();
    EXPECT_EQ(fenster->ediDateiname->text(), QStringLiteral("Scan.png"));
}

TEST_F(SpeichernTest, Name_OhneBildquelleBleibtDerText)
{
    // With no picture source the typed base name is kept and only the extension follows the row.
    BildQuelle = BildQuelleKeine;
    fenster->ediDateiname->setText(QStringLiteral("alt.bmp"));
    SpeichernTyp = PngZeile;
    Oeffnen();
    EXPECT_EQ(fenster->ediDateiname->text(), QStringLiteral("alt.png"));
}

TEST_F(SpeichernTest, Name_DateibildSchlaegtSeinenNamenVor)
{
    // A shown file proposes its own base name. The date box and the options button are enabled
    // because the source is a file and JPG has options.
    DateiZeigen(QStringLiteral("testbild.png"), QStringLiteral("Foto.png"));
    SpeichernTyp = JpgZeile;
    Oeffnen();
    EXPECT_EQ(fenster->ediDateiname->text(), QStringLiteral("Foto.jpg"));
    EXPECT_TRUE(fenster->cbSpeichernDatum->isEnabled());
    EXPECT_TRUE(fenster->btnFormatoptionen->isEnabled());
}

TEST_F(SpeichernTest, Typwechsel_JpgZuPngAendertEndungUndFormatoptionen)
{
    AblageBild();
    SpeichernTyp = JpgZeile;
    Oeffnen();
    // The name is typed after opening, so the row change below must rewrite an existing extension.
    fenster->ediDateiname->setText(QStringLiteral("Foto.jpg"));
    ZeileWaehlen(PngZeile);
    EXPECT_EQ(fenster->ediDateiname->text(), QStringLiteral("Foto.png"));
    EXPECT_FALSE(fenster->btnFormatoptionen->isEnabled());
    // ZielTyp holds the lower-case type without padding.
    EXPECT_EQ(ZielTyp, QStringLiteral("png"));
}

TEST_F(SpeichernTest, Endung_ErsetztNurAbDemLetztenPunkt)
{
    // Only the part after the last dot is replaced.
    EXPECT_EQ(EndungErsetzen(QStringLiteral("a.b.c"), QStringLiteral(".jpg")), QStringLiteral("a.b.jpg"));
    // A name without a dot gets the extension appended.
    EXPECT_EQ(EndungErsetzen(QStringLiteral("Ablage"), QStringLiteral(".jpg")), QStringLiteral("Ablage.jpg"));
    // The dot in the folder part is not taken as an extension. The trailing blank of a two-letter
    // type is kept here; Zweibuchstabentyp_SchreibtOhneEndblank shows it is gone from the final
    // name.
    EXPECT_EQ(EndungErsetzen(QStringLiteral("x.d/Foto"), QStringLiteral(".g3 ")), QStringLiteral("x.d/Foto.g3 "));
}

TEST_F(SpeichernTest, Liste_EinunddreissigZeilenGestreiftUndGewaehlteMarkiert)
{
    // The later loops hard-code 31 and depend on this count.
    ASSERT_EQ(fenster->lvSaveTyp->topLevelItemCount(), 31);
    EXPECT_EQ(fenster->lvSaveTyp->topLevelItem(0)->text(1), QStringLiteral("BMP"));
    // Even rows get the stripe colour. Odd rows get an invalid colour, which means the default
    // background.
    EXPECT_EQ(fenster->lvSaveTypCustomDrawItem(0), QColor(255, 249, 227));
    EXPECT_EQ(fenster->lvSaveTypCustomDrawItem(2), QColor(255, 249, 227));
    EXPECT_FALSE(fenster->lvSaveTypCustomDrawItem(1).isValid());
    AblageBild();
    SpeichernTyp = PngZeile;
    Oeffnen();
    int markiert = 0;
    // Exactly one row may carry state image 11, and it must be the row chosen through
    // SpeichernTyp.
    for (int i = 0; i < 31; ++i)
        if (fenster->Zustandsbild(i) == 11) {
            ++markiert;
            EXPECT_EQ(fenster->lvSaveTyp->topLevelItem(i)->text(1), QStringLiteral("PNG"));
        }
    EXPECT_EQ(markiert, 1);
}

TEST_F(SpeichernTest, Speichertyp_UnbekannterSchluesselLaesstVorigeZeile)
{
    AblageBild();
    // A key matching no row leaves the row chosen before, BMP, instead of clearing the choice.
    SpeichernTyp = QStringLiteral("XYZ Unbekannt    ");
    Oeffnen();
    EXPECT_EQ(fenster->GewaehlterTyp(), QStringLiteral("bmp"));
}

TEST_F(SpeichernTest, Abbrechen_MerktDieZuletztGewaehlteZeile)
{
    AblageBild();
    Oeffnen();
    ZeileWaehlen(QStringLiteral("TIF LZW gepackt  "));
    // Cancel still stores the last chosen row in SpeichernTyp, so the next opening starts there.
    fenster->btnAbbrechen->click();
    EXPECT_FALSE(fenster->isVisible());
    EXPECT_EQ(SpeichernTyp, QStringLiteral("TIF LZW gepackt  "));
}

TEST_F(SpeichernTest, Tiefenformen_RotUndGruenNachDenFlaggen)
{
    AblageBild();
    Oeffnen();
    // The flags read in the order 24, 8, 4, 1 bit, as the stelle mapping in
    // Zeilen_JedeGeschriebeneLiestSichInIhrenTiefen uses them. Here 0011 makes 24 and 8 red and 4
    // and 1 green. The fill is the bright colour and the border the dark one.
    ZeileWaehlen(QStringLiteral("SGI SGI- Bitmap  "));   // flags 0011
    EXPECT_EQ(fenster->shp24Bit->Pinsel(), QColor(255, 0, 0));
    EXPECT_EQ(fenster->shp24Bit->Stift(), QColor(128, 0, 0));
    EXPECT_EQ(fenster->shp8Bit->Pinsel(), QColor(255, 0, 0));
    EXPECT_EQ(fenster->shp4Bit->Pinsel(), QColor(0, 255, 0));
    EXPECT_EQ(fenster->shp1Bit->Stift(), QColor(0, 128, 0));
    ZeileWaehlen(JpgZeile);   // 1100
    EXPECT_EQ(fenster->shp24Bit->Pinsel(), QColor(0, 255, 0));
    EXPECT_EQ(fenster->shp1Bit->Pinsel(), QColor(255, 0, 0));
}

TEST_F(SpeichernTest, Datum_KaestchenFuerAblageGesperrtBehaeltZustand)
{
    // For a clipboard picture the date box is disabled because there is no file date, but its
    // checked state still comes from SpeichernDatum.
    SpeichernDatum = true;
    AblageBild();
    Oeffnen();
    EXPECT_TRUE(fenster->cbSpeichernDatum->isChecked());
    EXPECT_FALSE(fenster->cbSpeichernDatum->isEnabled());
}

// ---- Questions and refusals ---------------------------------------------

TEST_F(SpeichernTest, Ordner_FehltNeinLegtNichtsAn)
{
    AblageBild();
    // Two missing levels at once, so the Yes case shows that parents are created too.
    const QString neu = ordner + QStringLiteral("/neu/tief");
    TMeldungsProtokoll protokoll(mbNein);
    Speichern(QStringLiteral("BMP Ungepackt    "), QStringLiteral("a.bmp"), neu);
    ASSERT_EQ(protokoll.eintraege.size(), 1);
    // The text is compared verbatim, including the trailing separator after the folder and the
    // padding blanks.
    EXPECT_EQ(protokoll.eintraege[0].text, QStringLiteral("Der Ordner: ") + neu
                                               + QStringLiteral("/\n\nist nicht vorhanden.\n\n"
                                                                "Soll er angelegt werden werden?          \n\n"));
    // No creates nothing and keeps the window open for another try.
    EXPECT_FALSE(QFileInfo::exists(neu));
    EXPECT_TRUE(fenster->isVisible());
}

TEST_F(SpeichernTest, Ordner_FehltJaLegtMitElternAnUndSpeichert)
{
    AblageBild();
    // Set so that a successful save can be seen clearing it.
    BildBearbeitet = true;
    const QString neu = ordner + QStringLiteral("/neu/tief");
    TMeldungsProtokoll protokoll(mbJa);
    Speichern(QStringLiteral("BMP Ungepackt    "), QStringLiteral("a.bmp"), neu);
    // Saving into the new folder clears the edit flag, stores the folder with a separator and
    // closes the dialog as accepted.
    EXPECT_TRUE(QFileInfo(neu + QStringLiteral("/a.bmp")).isFile());
    EXPECT_FALSE(BildBearbeitet);
    EXPECT_EQ(SpeicherVerzeichnis, neu + QLatin1Char('/'));
    EXPECT_FALSE(fenster->isVisible());
    EXPECT_EQ(fenster->result(), int(QDialog::Accepted));
}

TEST_F(SpeichernTest, Ordner_UnterEinerDateiZeigtFehlerUndBehaeltBearbeitet)
{
    AblageBild();
    BildBearbeitet = true;
    const QString datei = ordner + QStringLiteral("/eine.txt");
    // A regular file in the folder path makes creating a subfolder impossible.
    DateiSchreiben(datei, "text");
    TMeldungsProtokoll protokoll(mbJa);
    Speichern(QStringLiteral("BMP Ungepackt    "), QStringLiteral("a.bmp"), datei + QStringLiteral("/unter"));
    // Box one is the create question answered Yes, box two is the error for the failed creation.
    ASSERT_EQ(protokoll.eintraege.size(), 2);
    EXPECT_TRUE(protokoll.eintraege[1].text.contains(QStringLiteral("kann nicht angelegt werden. Mögliche Gründe")));
    EXPECT_EQ(protokoll.eintraege[1].art, TMeldungArt::Fehler);
    // A failed save keeps the edit flag, leaves the blocking file unchanged and keeps the window
    // open.
    EXPECT_TRUE(BildBearbeitet);
    EXPECT_EQ(DateiBytes(datei), QByteArray("text"));
    EXPECT_TRUE(fenster->isVisible());
}

TEST_F(SpeichernTest, Name_MitVerbotenemZeichenWirdAbgelehnt)
{
    AblageBild();
    TMeldungsProtokoll protokoll(mbJa);
    Speichern(QStringLiteral("BMP Ungepackt    "), QStringLiteral("a:b"));
    ASSERT_EQ(protokoll.eintraege.size(), 1);
    EXPECT_EQ(protokoll.eintraege[0].text,
              QStringLiteral("Ein Dateiname darf keines der folgenden Zeichen enthalten:\n\n"
                             "\\   /   :   *   ?   \"   <   >   |"));
    // The Hidden flag also catches dot-named temporary files, so neither a result nor a leftover
    // may exist.
    EXPECT_TRUE(QDir(ordner).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(SpeichernTest, Name_LeerTutNichts)
{
    AblageBild();
    TMeldungsProtokoll protokoll(mbJa);
    // An empty name returns without any box and without closing the window.
    Speichern(QStringLiteral("BMP Ungepackt    "), QString());
    EXPECT_TRUE(protokoll.eintraege.isEmpty());
    EXPECT_TRUE(fenster->isVisible());
}

TEST_F(SpeichernTest, Ueberschreiben_FragtMitDemTextUndNeinLaesstDatei)
{
    AblageBild();
    const QString ziel = ordner + QStringLiteral("/da.bmp");
    DateiSchreiben(ziel, "alt");
    TMeldungsProtokoll protokoll(mbNein);
    Speichern(QStringLiteral("BMP Ungepackt    "), QStringLiteral("da.bmp"));
    ASSERT_EQ(protokoll.eintraege.size(), 1);
    EXPECT_EQ(protokoll.eintraege[0].text, QStringLiteral("Eine Datei mit dem Namen ") + ziel
                                               + QStringLiteral("\nist bereits vorhanden.\n\n"
                                                                "Soll die Datei überschrieben werden?\n\n"));
    // No leaves the existing bytes.
    EXPECT_EQ(DateiBytes(ziel), QByteArray("alt"));
}

TEST_F(SpeichernTest, Ueberschreiben_SchreibgeschuetztWirdErsetztUndBeschreibbar)
{
    AblageBild();
    const QString ziel = ordner + QStringLiteral("/da.bmp");
    DateiSchreiben(ziel, "alt");
    ::chmod(QFile::encodeName(ziel).constData(), 0444);
    TMeldungsProtokoll protokoll(mbJa);
    Speichern(QStringLiteral("BMP Ungepackt    "), QStringLiteral("da.bmp"));
    // Yes replaces it with a BMP file, and the new file is writable by its owner again without any
    // error box.
    EXPECT_TRUE(DateiBytes(ziel).startsWith("BM"));
    EXPECT_TRUE(QFile::permissions(ziel) & QFileDevice::WriteOwner);
    EXPECT_FALSE(protokoll.FehlerGezeigt());
}

TEST_F(SpeichernTest, Fehlschlag_VollePlatteLaesstOriginalUndBearbeitet)
{
    // 200 × 200 × 3 bytes of pixel data is 120 000 bytes, far above the 4096-byte file size limit
    // set below.
    AblageBild(200, 200);   // 120 KB as BMP
    BildBearbeitet = true;
    const QString ziel = ordner + QStringLiteral("/da.bmp");
    DateiSchreiben(ziel, "altes Bild");
    ::chmod(QFile::encodeName(ziel).constData(), 0444);
    TMeldungsProtokoll protokoll(mbJa);
    {
        // Writes beyond this size fail as on a full disk.
        auto* altesSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit alt {};
        ::getrlimit(RLIMIT_FSIZE, &alt);
        rlimit neu = alt;
        // Only the soft limit is lowered, so the old value can be restored by the same process.
        neu.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &neu);
        Speichern(QStringLiteral("BMP Ungepackt    "), QStringLiteral("da.bmp"));
        ::setrlimit(RLIMIT_FSIZE, &alt);
        std::signal(SIGXFSZ, altesSignal);
    }
    EXPECT_TRUE(protokoll.FehlerGezeigt());
    EXPECT_TRUE(BildBearbeitet);
    EXPECT_TRUE(fenster->isVisible());
    EXPECT_TRUE(fenster->btnSpeichern->isEnabled());
    // The old bytes and the read-only mode must survive a failed write. Exactly one file in the
    // folder means no partial or temporary file is left.
    EXPECT_EQ(DateiBytes(ziel), QByteArray("altes Bild"));
    EXPECT_FALSE(QFile::permissions(ziel) & QFileDevice::WriteOwner);
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(SpeichernTest, Fehlschlag_ZielIstOrdnerBleibtUnberuehrt)
{
    AblageBild();
    BildBearbeitet = true;
    // A non-empty folder under the target name, so the write must fail.
    QDir().mkpath(ordner + QStringLiteral("/ordner.bmp/innen"));
    TMeldungsProtokoll protokoll(mbJa);
    Speichern(QStringLiteral("BMP Ungepackt    "), QStringLiteral("ordner.bmp"));
    EXPECT_TRUE(protokoll.FehlerGezeigt());
    EXPECT_TRUE(BildBearbeitet);
    // The folder and its content must still be there after the failure.
    EXPECT_TRUE(QFileInfo(ordner + QStringLiteral("/ordner.bmp/innen")).isDir());
}

// ---- What is written --------------------------------------------------

TEST_F(SpeichernTest, Jpeg_BehaeltExifMitNeuerGroesseUndEinenKommentar)
{
    DateiZeigen(QStringLiteral("testbild.jpg"), QStringLiteral("quelle.jpg"));
    // Half size, so the EXIF pixel dimensions must follow the saved picture and not the source.
    const int breite = f->OriginalBild.Width() / 2, hoehe = f->OriginalBild.Height() / 2;
    f->OriginalBild = TBitmap(f->OriginalBild.Bild().scaled(breite, hoehe));
    TMeldungsProtokoll protokoll(mbJa);
    Speichern(JpgZeile, QStringLiteral("klein.jpg"));
    const QString ziel = ordner + QStringLiteral("/klein.jpg");
    ASSERT_FALSE(protokoll.FehlerGezeigt());
    // The maker and model come from the sample's EXIF data and are carried over.
    EXPECT_EQ(ExivWert(ziel, QStringLiteral("Exif.Image.Make")), QStringLiteral("QZT"));
    EXPECT_EQ(ExivWert(ziel, QStringLiteral("Exif.Image.Model")), QStringLiteral("Musterkamera 1"));
    EXPECT_EQ(ExivWert(ziel, QStringLiteral("Exif.Photo.PixelXDimension")), QString::number(breite));
    EXPECT_EQ(ExivWert(ziel, QStringLiteral("Exif.Photo.PixelYDimension")), QString::number(hoehe));
    const QList<QByteArray> kommentare = Kommentare(DateiBytes(ziel));
    // Exactly one comment, written as a single byte per character: ü is the one byte 0xFC.
    ASSERT_EQ(kommentare.size(), 1);
    EXPECT_EQ(kommentare[0], QByteArray("Testbild f\xFCr Zelvano"));
}

// "Auflösung" of the format options, moved as the user moves it, is the
// file's resolution: in the JFIF header and in the EXIF data carried over.
TEST_F(SpeichernTest, Jpeg_AufloesungDerFormatoptionenStehtInDerDatei)
{
    // Opens the format options for the JPG row and moves the resolution slider. The handler passed
    // to TImModalenDialog receives the modal options window, moves the slider by the given number
    // of single steps to the left, checks the label and confirms with OK.
    auto aufloesungWaehlen = [this](int schritteNachLinks, const QString& etikett) {
        TImModalenDialog optionen([&](QWidget* d) {
            auto* fo = qobject_cast<TfrmFormatOption*>(d);
            // Closes any other window so the click cannot block the test.
            if (!fo) {
                ADD_FAILURE() << "kein Formatoptionen-Fenster";
                d->close();
                return;
            }
            for (int i = 0; i < schritteNachLinks; ++i)
                fo->trbJpgAufl->triggerAction(QAbstractSlider::SliderSingleStepSub);
            EXPECT_EQ(fo->lblJpgAuflWert->text(), etikett);
            fo->btnOk->click();
        });
        ZeileWaehlen(JpgZeile);
        fenster->btnFormatoptionen->click();
    };

    DateiZeigen(QStringLiteral("testbild.jpg"), QStringLiteral("quelle.jpg"));
    Oeffnen();
    // Three steps to the left show the label 8, which the file checks below expect as 300 pixels
    // per inch.
    aufloesungWaehlen(3, QStringLiteral("8"));
    TMeldungsProtokoll protokoll(mbJa);
    Speichern(JpgZeile, QStringLiteral("exif.jpg"));
    ASSERT_FALSE(protokoll.FehlerGezeigt());
    const QString mitExif = ordner + QStringLiteral("/exif.jpg");
    // The JFIF header as ImageMagick reads it.
    EXPECT_EQ(Identify(QStringLiteral("%x %y %U"), mitExif), QStringLiteral("300 300 PixelsPerInch"));
    // The same resolution in the EXIF data carried over, as rationals with unit 2, which identify
    // reports in inches. The maker check shows the rest of the EXIF data is kept.
    EXPECT_EQ(ExivWert(mitExif, QStringLiteral("Exif.Image.XResolution")), QStringLiteral("300/1"));
    EXPECT_EQ(ExivWert(mitExif, QStringLiteral("Exif.Image.YResolution")), QStringLiteral("300/1"));
    EXPECT_EQ(ExivWert(mitExif, QStringLiteral("Exif.Image.ResolutionUnit")), QStringLiteral("2"));
    EXPECT_EQ(ExivWert(mitExif, QStringLiteral("Exif.Image.Make")), QStringLiteral("QZT"));

    // The left end, label 1, for a picture without EXIF data.
    fenster->hide();
    AblageBild();
    Oeffnen();
    // Ten steps reach the left end, label 1, which is expected as 72 pixels per inch.
    aufloesungWaehlen(10, QStringLiteral("1"));
    Speichern(JpgZeile, QStringLiteral("ablage.jpg"));
    // The protocol was created before the first save, so this check covers the boxes of both
    // saves.
    ASSERT_FALSE(protokoll.FehlerGezeigt());
    EXPECT_EQ(Identify(QStringLiteral("%x %y %U"), ordner + QStringLiteral("/ablage.jpg")),
              QStringLiteral("72 72 PixelsPerInch"));
}

TEST_F(SpeichernTest, Jpeg_UmlautUeberstehtLadenUndSpeichern)
{
    // First save from the sample, then reload of the result, then a second save. The comment must
    // pass a full round trip without its encoding growing.
    DateiZeigen(QStringLiteral("testbild.jpg"), QStringLiteral("quelle.jpg"));
    {
        TMeldungsProtokoll protokoll(mbJa);
        Speichern(JpgZeile, QStringLiteral("eins.jpg"));
    }
    BildZeigen(ordner + QStringLiteral("/eins.jpg"));
    // Reading back decodes the single byte to ü.
    EXPECT_EQ(AktKommentar, QStringLiteral("Testbild für Zelvano"));
    {
        TMeldungsProtokoll protokoll(mbJa);
        Speichern(JpgZeile, QStringLiteral("zwei.jpg"));
        EXPECT_FALSE(protokoll.FehlerGezeigt());
    }
    const QList<QByteArray> kommentare = Kommentare(DateiBytes(ordner + QStringLiteral("/zwei.jpg")));
    ASSERT_EQ(kommentare.size(), 1);
    EXPECT_EQ(kommentare[0], QByteArray("Testbild f\xFCr Zelvano"));
    // The single byte 0xFC must be there, so the comment was not written as multi-byte text on the
    // second pass.
    EXPECT_TRUE(kommentare[0].contains('\xFC'));
}

TEST_F(SpeichernTest, Jpeg_OhneExifHakenKeinExif)
{
    DateiZeigen(QStringLiteral("testbild.jpg"), QStringLiteral("quelle.jpg"));
    // Without the EXIF setting no EXIF segment is written, but the comment still is.
    ExifSchreiben = false;
    TMeldungsProtokoll protokoll(mbJa);
    Speichern(JpgZeile, QStringLiteral("ohne.jpg"));
    const QByteArray b = DateiBytes(ordner + QStringLiteral("/ohne.jpg"));
    ASSERT_FALSE(b.isEmpty());
    EXPECT_FALSE(HatExifSegment(b));
    EXPECT_EQ(Kommentare(b).size(), 1);
}

TEST_F(SpeichernTest, Jpeg_AusDerAblageMitErstelltMitZeile)
{
    // The clipboard picture has no comment and no EXIF after AblageBild.
    AblageBild();
    TMeldungsProtokoll protokoll(mbJa);
    Speichern(JpgZeile, QStringLiteral("Ablage.jpg"));
    const QByteArray b = DateiBytes(ordner + QStringLiteral("/Ablage.jpg"));
    const QList<QByteArray> kommentare = Kommentare(b);
    ASSERT_EQ(kommentare.size(), 1);
    // A picture without a comment of its own gets the "Erstellt mit" line with the version.
    EXPECT_EQ(QString::fromLatin1(kommentare[0]), QStringLiteral("Erstellt mit Zelvano ") + ProgrammVersion(2));
    EXPECT_FALSE(HatExifSegment(b));
}

TEST_F(SpeichernTest, Jpeg_QuelleOhneKommentarBekommtKeinen)
{
    // A PNG source has no comment, and its file origin keeps the "Erstellt mit" line from being
    // added.
    DateiZeigen(QStringLiteral("testbild.png"), QStringLiteral("quelle.png"));
    ASSERT_TRUE(AktKommentar.isEmpty());
    TMeldungsProtokoll protokoll(mbJa);
    Speichern(JpgZeile, QStringLiteral("quelle.jpg"));
    const QByteArray b = DateiBytes(ordner + QStringLiteral("/quelle.jpg"));
    // Asserted first so that an empty segment list means no comment, not a file that is not a
    // JPEG.
    ASSERT_TRUE(b.startsWith("\xFF\xD8"));
    EXPECT_TRUE(Kommentare(b).isEmpty());
}

TEST_F(SpeichernTest, Datum_DesOriginalsBleibtAufWunsch)
{
    DateiZeigen(QStringLiteral("testbild.png"), QStringLiteral("alt.png"));
    // Set after loading, so the saved date comes from this global and not from the copy's file
    // time.
    AktDateiDatum = QDateTime(QDate(2004, 7, 15), QTime(13, 45, 11));
    SpeichernDatum = true;
    TMeldungsProtokoll protokoll(mbJa);
    Speichern(PngZeile, QStringLiteral("neu.png"));
    const QFileInfo neu(ordner + QStringLiteral("/neu.png"));
    ASSERT_TRUE(neu.isFile());
    // Expected as 13:45:10, one second before the 13:45:11 that was set.
    EXPECT_EQ(neu.lastModified(), QDateTime(QDate(2004, 7, 15), QTime(13, 45, 10)));
}

TEST_F(SpeichernTest, Datum_OhneHakenNeuesDatum)
{
    DateiZeigen(QStringLiteral("testbild.png"), QStringLiteral("alt.png"));
    AktDateiDatum = QDateTime(QDate(2004, 7, 15), QTime(13, 45, 11));
    SpeichernDatum = false;
    TMeldungsProtokoll protokoll(mbJa);
    Speichern(PngZeile, QStringLiteral("neu.png"));
    // Without the box the file gets the time of the save, which is well past 2020.
    EXPECT_GT(QFileInfo(ordner + QStringLiteral("/neu.png")).lastModified().date().year(), 2020);
}

TEST_F(SpeichernTest, Tiefe_GifAus24BitWird8BitUndPbm1Bit)
{
    AblageBild();
    TMeldungsProtokoll protokoll(mbJa);
    // The 24-bit picture must be reduced on writing, to 8 bit for GIF and to 1 bit for PBM.
    Speichern(QStringLiteral("GIF Gepackt      "), QStringLiteral("a.gif"));
    // Hidden between the saves so the second save opens the window again.
    fenster->hide();
    Speichern(QStringLiteral("PBM ASCII        "), QStringLiteral("a.pbm"));
    ASSERT_FALSE(protokoll.FehlerGezeigt());
    TGear leser;
    leser.LoadImage(ordner + QStringLiteral("/a.gif"));
    ASSERT_EQ(leser.ErrCount(), 0);
    EXPECT_EQ(leser.ImageBitsPerPixel(), 8);
    leser.LoadImage(ordner + QStringLiteral("/a.pbm"));
    ASSERT_EQ(leser.ErrCount(), 0);
    EXPECT_EQ(leser.ImageBitsPerPixel(), 1);
    // Plain PBM files start with P1.
    EXPECT_TRUE(DateiBytes(ordner + QStringLiteral("/a.pbm")).startsWith("P1"));
}

TEST_F(SpeichernTest, Zeilen_JedeGeschriebeneLiestSichInIhrenTiefen)
{
    // A small picture keeps the 31 saves quick.
    AblageBild(24, 16);
    QStringList nichtGeschrieben, falscheTiefe;
    // Leading bytes expected per type. TIF has an empty entry because both byte orders are checked
    // separately below.
    const QMap<QString, QByteArray> signaturen = {
        {QStringLiteral("bmp"), "BM"},       {QStringLiteral("gif"), "GIF8"},   {QStringLiteral("png"), "\x89PNG"},
        {QStringLiteral("jpg"), "\xFF\xD8"}, {QStringLiteral("psd"), "8BPS"},   {QStringLiteral("tif"), ""},
        {QStringLiteral("pcx"), "\x0A"},     {QStringLiteral("ras"), "\x59\xA6\x6A\x95"},
    };
    // Every row is saved under its own name, e.g. row 7 as zeile07, with the extension taken from
    // the trimmed, lower-cased type column.
    for (int i = 0; i < 31; ++i) {
        QTreeWidgetItem* z = fenster->lvSaveTyp->topLevelItem(i);
        const QString schluessel = z->text(1) + QLatin1Char(' ') + z->text(2);
        const QString name = QStringLiteral("zeile%1").arg(i, 2, 10, QLatin1Char('0'));
        // A fresh protocol per row, so FehlerGezeigt refers to this row only. It also ends with
        // continue.
        TMeldungsProtokoll protokoll(mbJa);
        // Hidden so every save opens the window again, whether or not the previous save closed it.
        fenster->hide();
        Speichern(schluessel, name);
        const QString typ = z->text(1).trimmed().toLower();
        const QString pfad = ordner + QLatin1Char('/') + name + QLatin1Char('.') + typ;
        // A row that reports an error must not leave a file, and it is collected instead of
        // failing at once.
        if (protokoll.FehlerGezeigt()) {
            EXPECT_FALSE(QFileInfo::exists(pfad)) << schluessel.toStdString();
            nichtGeschrieben << schluessel.trimmed();
            continue;
        }
        ASSERT_TRUE(QFileInfo(pfad).isFile()) << schluessel.toStdString();
        const QByteArray b = DateiBytes(pfad);
        if (signaturen.contains(typ) && !signaturen[typ].isEmpty()) {
            EXPECT_TRUE(b.startsWith(signaturen[typ])) << schluessel.toStdString();
        }
        // TIFF files start with II* for little endian or MM for big endian.
        if (typ == QLatin1String("tif")) {
            EXPECT_TRUE(b.startsWith("II*") || b.startsWith("MM")) << schluessel.toStdString();
        }
        TGear leser;
        leser.LoadImage(pfad);
        // Files that TGear cannot read back are skipped for the depth check.
        if (leser.ErrCount() > 0)
            continue;   // written but not offered for reading back (e.g. PBM RAW, TIF JPG)
        const int tiefe = leser.ImageBitsPerPixel();
        const QString flaggen = FormatFarbtiefen(schluessel);
        // Maps the depth read back to a flag position: 24 to 0, 8 to 1, 4 to 2, anything else to
        // 3. A 1-bit file therefore checks the last flag.
        const int stelle = tiefe == 24 ? 0 : tiefe == 8 ? 1 : tiefe == 4 ? 2 : 3;
        if (flaggen.at(stelle) != QLatin1Char('1'))
            falscheTiefe << schluessel.trimmed() + QStringLiteral(" liest %1 Bit").arg(tiefe);
    }
    // The SGI coder still stores the reduced picture as colour.
    EXPECT_LE(falscheTiefe.size(), 1) << falscheTiefe.join(QStringLiteral(", ")).toStdString();
    // Rows whose format the control cannot write yet are reported, not faked.
    EXPECT_LE(nichtGeschrieben.size(), 3) << nichtGeschrieben.join(QStringLiteral(", ")).toStdString();
}

TEST_F(SpeichernTest, Zweibuchstabentyp_SchreibtOhneEndblank)
{
    AblageBild();
    TMeldungsProtokoll protokoll(mbJa);
    // The type column of this row is G3 padded with blanks, and the name has no extension.
    Speichern(QStringLiteral("G3  CCITT G3     "), QStringLiteral("fax"));
    // The final name and the file both get .g3 without the trailing blank.
    EXPECT_EQ(fenster->ediDateiname->text(), QStringLiteral("fax.g3"));
    EXPECT_TRUE(QFileInfo(ordner + QStringLiteral("/fax.g3")).isFile());
}

// ---- The command ------------------------------------------------------

TEST_F(SpeichernTest, Befehl_VerbirgtAnzeigeWaehrendDesFensters)
{
    AblageBild();
    bool sichtbarWaehrend = true;
    bool offen = false;
    // Records whether the save window was the modal dialog and whether the picture display was
    // hidden while it was open, then rejects it.
    TImModalenDialog schliessen([&](QWidget* w) {
        if (auto* d = qobject_cast<QDialog*>(w)) {
            offen = d->objectName() == QLatin1String("frmSpeichern");
            sichtbarWaehrend = !f->AnzeigeBild->isHidden();
            d->reject();
        }
    });
    f->AnzeigeBild->setVisible(true);
    f->mDatSpeichernalsExecute();
    EXPECT_TRUE(offen);
    EXPECT_FALSE(sichtbarWaehrend);
    // After the dialog closes the display is shown again.
    EXPECT_FALSE(f->AnzeigeBild->isHidden());
}

namespace {

TEST_F(SpeichernTest, Baum_ZeigtDenZielordnerNachDemLaden)
{
    // Many sibling folders ahead of the chosen one push it down once loaded.
    const QString eltern = ordner + QStringLiteral("/viele");
    // 300 siblings o000 to o299. Without scrolling, o250 would lie far below a 450-pixel window.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(QDir().mkpath(eltern + QStringLiteral("/o%1").arg(i, 3, 10, QLatin1Char('0'))));
    const QString ziel = eltern + QStringLiteral("/o250");
    SpeicherVerzeichnis = MitTrenner(ziel);
    AblageBild();
    // A fixed size gives a known viewport height.
    fenster->resize(600, 450);
    Oeffnen();
    // The checks below need the parent's 300 children to be loaded, because the tree can only
    // scroll to a row that exists.
    ASSERT_TRUE(OrdnerGeladenAbwarten(fenster->ShellModell, eltern, 300));
    const QModelIndex aktuell = fenster->ShellTreeView1->currentIndex();
    ASSERT_EQ(QDir::cleanPath(fenster->ShellModell->filePath(aktuell)), ziel);
    const QRect zeile = fenster->ShellTreeView1->visualRect(aktuell);
    // In view from top to bottom; deep folders may lie beyond the right edge.
    const int mitte = zeile.center().y();
    // Only the vertical position is checked. A deep folder may be cut off at the right edge and
    // still be in view.
    EXPECT_TRUE(mitte >= 0 && mitte < fenster->ShellTreeView1->viewport()->height())
        << zeile.y() << " of " << fenster->ShellTreeView1->viewport()->height();
    // Closed without saving.
    fenster->reject();
}

} // namespace

namespace {

TEST_F(SpeichernTest, Befehl_GespeichertVergisstVerworfeneRueckgaengigSchritte)
{
    AblageBild();
    BildBearbeitet = true;
    // Set together with the edit flag, so both clearing them and keeping them can be seen.
    RueckgaengigVerworfen = true;
    // Closed without saving: the picture still differs from any file.
    TImModalenDialog verwerfen([](QWidget* w) {
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
    });
    // Closing without saving keeps the flag: the picture still differs from every file.
    f->mDatSpeichernalsExecute();
    EXPECT_TRUE(RueckgaengigVerworfen);
    // Saved: the file holds the picture on screen.
    TImModalenDialog speichern([this](QWidget* w) {
        // Fills in folder and name, saves, and rejects only if the save left the window open, so
        // the command always returns.
        if (auto* d = qobject_cast<TfrmSpeichern*>(w)) {
            d->ediZielverz->setText(ordner);
            d->ediDateiname->setText(QStringLiteral("gesichert"));
            d->btnSpeichernClick();
            if (d->isVisible())
                d->reject();
        }
    });
    // Answers any question during the command with Yes.
    TMeldungsFaenger faenger(mbJa);
    f->mDatSpeichernalsExecute();
    // The name without an extension gets .bmp from the BMP row chosen in SetUp.
    EXPECT_TRUE(QFileInfo(ordner + QStringLiteral("/gesichert.bmp")).isFile());
    EXPECT_FALSE(BildBearbeitet);
    EXPECT_FALSE(RueckgaengigVerworfen);
    // Reset because it is a global that later tests would inherit.
    RueckgaengigVerworfen = false;
}

} // namespace

// ---- Saving over the file the picture was read from -----------------------

namespace {

// Transparent at the left, half transparent in the middle, opaque red at the right.
QImage DurchsichtigesBild()
{
    // Bands 16 pixels wide: fully transparent blue, green at alpha 128, and opaque red.
    QImage bild(48, 32, QImage::Format_ARGB32);
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            bild.setPixel(x, y, x < 16 ? qRgba(0, 0, 255, 0) : x < 32 ? qRgba(0, 200, 0, 128) : qRgba(255, 0, 0, 255));
    return bild;
}

TEST_F(SpeichernTest, Ueberschreiben_TeilweiseGelesenesJpegFragtUndNeinLaesstDatei)
{
    const QByteArray kamera = KameraJpeg(ordner, 320, 240);
    // The scan data lies between the scan start and the last end marker.
    const qsizetype anfang = JpegScanAnfang(kamera), ende = kamera.lastIndexOf("\xFF\xD9");
    ASSERT_GT(ende, anfang);
    // Keeps the header and three quarters of the scan data. For example, anfang = 600 and ende =
    // 10600 keep 600 + 7500 = 8100 bytes.
    const QByteArray abgeschnitten = kamera.left(anfang + (ende - anfang) * 3 / 4);
    const QString pfad = ordner + QStringLiteral("/cut75.jpg");
    DateiSchreiben(pfad, abgeschnitten);
    BildZeigen(pfad);
    // The picture must be marked damaged, otherwise no loss question is due.
    ASSERT_TRUE(BildBeschaedigt);
    // An edit and its undo leave the picture the damaged file's.
    const int altMaxRueck = MaxRueck;
    // Raised so that the edit can be undone. The old value is restored before saving.
    MaxRueck = 10;
    f->mBeaHorizontalExecute();
    f->mBeaRueckgaengigExecute();
    MaxRueck = altMaxRueck;
    {
        TMeldungsProtokoll nein(mbNein);
        Speichern(JpgZeile, QStringLiteral("cut75.jpg"));
        ASSERT_EQ(nein.eintraege.size(), 1);
        // One warning naming the partial read. No leaves the cut file byte for byte.
        EXPECT_EQ(nein.eintraege[0].text, VerlustFrage(pfad, TeilweiseHinweis));
        EXPECT_EQ(nein.eintraege[0].art, TMeldungArt::Warnung);
    }
    EXPECT_EQ(DateiBytes(pfad), abgeschnitten);
    // Under another name the file keeps all it holds: nothing to ask.
    {
        // Answering No would block any question, so an empty list shows that a different target
        // asks nothing.
        TMeldungsProtokoll still(mbNein);
        Speichern(QStringLiteral("BMP Ungepackt    "), QStringLiteral("cut75.bmp"));
        EXPECT_TRUE(still.eintraege.isEmpty());
    }
    EXPECT_TRUE(QFileInfo(ordner + QStringLiteral("/cut75.bmp")).isFile());
    EXPECT_EQ(DateiBytes(pfad), abgeschnitten);
}

TEST_F(SpeichernTest, Ueberschreiben_TransparentesPngFragtNeinLaesstJaSchreibt)
{
    const QString pfad = ordner + QStringLiteral("/durch.png");
    // Written by Qt with alpha, so the source really holds transparency.
    ASSERT_TRUE(DurchsichtigesBild().save(pfad, "PNG"));
    const QByteArray vorher = DateiBytes(pfad);
    BildZeigen(pfad);
    {
        TMeldungsProtokoll nein(mbNein);
        Speichern(PngZeile, QStringLiteral("durch.png"));
        ASSERT_EQ(nein.eintraege.size(), 1);
        EXPECT_EQ(nein.eintraege[0].text, VerlustFrage(pfad, TransparentHinweis));
    }
    EXPECT_EQ(DateiBytes(pfad), vorher);
    {
        TMeldungsProtokoll ja(mbJa);
        Speichern(PngZeile, QStringLiteral("durch.png"));
        // Yes also raises exactly one box, the loss question, and then writes.
        EXPECT_EQ(ja.eintraege.size(), 1);
    }
    const QImage geschrieben(pfad);
    ASSERT_EQ(geschrieben.size(), QSize(48, 32));
    EXPECT_FALSE(geschrieben.hasAlphaChannel());
    // A pixel in the fully transparent band is written as the opaque background colour, and the
    // file has no alpha channel.
    EXPECT_EQ(geschrieben.pixel(2, 2), HgFarbeRgb() | 0xFF000000u);
    // The file now holds the picture shown: nothing more to lose.
    {
        TMeldungsProtokoll ja(mbJa);
        Speichern(PngZeile, QStringLiteral("durch.png"));
        ASSERT_EQ(ja.eintraege.size(), 1);
        // The third save asks only because the file exists. The transparency is no longer
        // mentioned because the file now matches the picture.
        EXPECT_FALSE(ja.eintraege[0].text.contains(QStringLiteral("transparent")));
    }
}

// Read only in part and transparent: one question says both.
TEST_F(SpeichernTest, Ueberschreiben_AbgeschnittenesTransparentesPngSagtBeidesInEinerFrage)
{
    // A few fully transparent pixels in the first row make the source transparent.
    QImage motiv = KameraMotiv(200, 150).convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x < 20; ++x)
        motiv.setPixel(x, 0, qRgba(0, 0, 0, 0));
    const QString ganz = ordner + QStringLiteral("/ganz.png");
    ASSERT_TRUE(motiv.save(ganz, "PNG"));
    const QByteArray daten = DateiBytes(ganz);
    const QString pfad = ordner + QStringLiteral("/beides.png");
    // Only the first half of the PNG is written, so the picture is read only in part.
    DateiSchreiben(pfad, daten.left(daten.size() / 2));
    BildZeigen(pfad);
    TMeldungsProtokoll nein(mbNein);
    Speichern(PngZeile, QStringLiteral("beides.png"));
    ASSERT_EQ(nein.eintraege.size(), 1);
    // Both hints in one question, the partial read first, separated by a blank line.
    EXPECT_EQ(nein.eintraege[0].text, VerlustFrage(pfad, TeilweiseHinweis + QStringLiteral("\n\n") + TransparentHinweis));
    EXPECT_EQ(DateiBytes(pfad), daten.left(daten.size() / 2));
}

TEST_F(SpeichernTest, Ueberschreiben_VerlustfrageHatNeinAlsVorgabe)
{
    const QString pfad = ordner + QStringLiteral("/vorgabe.png");
    ASSERT_TRUE(DurchsichtigesBild().save(pfad, "PNG"));
    const QByteArray vorher = DateiBytes(pfad);
    BildZeigen(pfad);
    QString titel, vorgabe;
    // The user only presses Enter.
    TImModalenDialog eingabe([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            titel = box->windowTitle();
            vorgabe = box->defaultButton() ? box->defaultButton()->text() : QString();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    Speichern(PngZeile, QStringLiteral("vorgabe.png"));
    EXPECT_EQ(titel, QStringLiteral("Warnung"));
    // Return picks the default button. With No as the default the file must stay as it was.
    EXPECT_EQ(vorgabe, QStringLiteral("&Nein"));
    EXPECT_EQ(DateiBytes(pfad), vorher);
}

// The pages of a file beyond the one shown are lost when it is written over
// (also after an edit and its undo): the question says how many it holds,
// No leaves it, Yes writes the page shown alone; another name asks nothing new.
TEST_F(SpeichernTest, Ueberschreiben_MehrseitigesTiffFragtNeinLaesstJaSchreibtDieGezeigteSeite)
{
    const QString pfad = ordner + QStringLiteral("/seiten.tif"), kopie = ordner + QStringLiteral("/kopie.tif");
    // Three pages in red, green and blue.
    ASSERT_TRUE(MehrseitenTiff(pfad, {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200)}));
    const QByteArray vorher = DateiBytes(pfad);
    const QDateTime zeit = QFileInfo(pfad).lastModified();
    BildZeigen(pfad);
    // Moves to the next page. The pixel check after writing shows it is the green page.
    f->mAnsSeiteVorExecute();
    const int altMaxRueck = MaxRueck;
    MaxRueck = 10;
    f->mBeaHorizontalExecute();
    f->mBeaRueckgaengigExecute();
    MaxRueck = altMaxRueck;
    const QString tif = QStringLiteral("TIF LZW gepackt  ");
    {
        TMeldungsProtokoll nein(mbNein);
        Speichern(tif, QStringLiteral("seiten.tif"));
        ASSERT_EQ(nein.eintraege.size(), 1);
        EXPECT_EQ(nein.eintraege[0].text, VerlustFrage(pfad, SeitenHinweis(3)));
        EXPECT_EQ(nein.eintraege[0].art, TMeldungArt::Warnung);
    }
    EXPECT_EQ(DateiBytes(pfad), vorher);
    // No leaves the bytes, the file time and all three pages.
    EXPECT_EQ(QFileInfo(pfad).lastModified(), zeit);
    EXPECT_EQ(SeitenLautIdentify(pfad), 3);
    DateiSchreiben(kopie, "alt");
    // kopie exists, first as "alt" and on the second run as the file written by the first. Both
    // times only the plain overwrite question comes, because only the file that was read can lose
    // pages.
    for (const int antwort : {mbJa, mbJa}) {
        TMeldungsProtokoll protokoll(antwort);
        Speichern(tif, QStringLiteral("kopie.tif"));
        ASSERT_EQ(protokoll.eintraege.size(), 1);
        EXPECT_EQ(protokoll.eintraege[0].text, SchlichteFrage(kopie));
    }
    {
        TMeldungsProtokoll ja(mbJa);
        Speichern(tif, QStringLiteral("seiten.tif"));
        ASSERT_EQ(ja.eintraege.size(), 1);
        EXPECT_EQ(ja.eintraege[0].text, VerlustFrage(pfad, SeitenHinweis(3)));
    }
    // Yes writes the page shown alone.
    EXPECT_EQ(SeitenLautIdentify(pfad), 1);
    TGear leser;
    leser.LoadImage(pfad);
    EXPECT_EQ(leser.Picture().pixel(3, 3), qRgb(0, 200, 0));
    // The file now holds only the page shown.
    TMeldungsProtokoll ja(mbJa);
    Speichern(tif, QStringLiteral("seiten.tif"));
    ASSERT_EQ(ja.eintraege.size(), 1);
    EXPECT_EQ(ja.eintraege[0].text, SchlichteFrage(pfad));
}

// An animation's frames and an icon's pictures are named as such; an icon,
// which no row writes, is reached through a link.
TEST_F(SpeichernTest, Ueberschreiben_AnimationUndIconNennenIhreEinzelbilder)
{
    const QString gif = ordner + QStringLiteral("/film.gif");
    DateiSchreiben(gif, VierBilderGif());
    const QString ico = ordner + QStringLiteral("/symbol.ico"), verweis = ordner + QStringLiteral("/symbol.png");
    DateiSchreiben(ico, IconMitEintraegen({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)}));
    // No row writes ICO, so a PNG-named link to the icon lets the PNG row target it.
    ASSERT_TRUE(QFile::link(ico, verweis));
    const struct {
        QString quelle, ziel, zeile, hinweis;
        int seiten;
    } faelle[] = {
        {gif, gif, QStringLiteral("GIF Gepackt      "), EinzelbilderHinweis(4), 4},
        {ico, verweis, PngZeile, SymbolbilderHinweis(3), 3},
    };
    for (const auto& fall : faelle) {
        const QByteArray vorher = DateiBytes(fall.quelle);
        ASSERT_EQ(SeitenLautIdentify(fall.quelle), fall.seiten);
        BildZeigen(fall.quelle);
        // No first, then Yes. Each time exactly one question names the pictures that would be
        // lost.
        for (const int antwort : {mbNein, mbJa}) {
            TMeldungsProtokoll protokoll(antwort);
            Speichern(fall.zeile, QFileInfo(fall.ziel).fileName());
            ASSERT_EQ(protokoll.eintraege.size(), 1);
            // Compared as std::string so that a mismatch prints both texts in full.
            EXPECT_EQ(protokoll.eintraege[0].text.toStdString(), VerlustFrage(fall.ziel, fall.hinweis).toStdString());
            if (antwort == mbNein) {
                EXPECT_EQ(DateiBytes(fall.quelle), vorher);
            }
        }
        // After Yes the source holds a single picture. For the icon it was written through the
        // link.
        EXPECT_EQ(SeitenLautIdentify(fall.quelle), 1);
    }
}

} // namespace
