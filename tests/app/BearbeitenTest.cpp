// The edit menu's turns, delete, copy and paste, and scanning into the main
// window from SANE's "test" backend.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <unistd.h>
#include "AnzeigeBild.h"
#include "Einstellungen.h"
#include "gear/Gear.h"
#include "Global.h"
#include "Menuset.h"
#include "Modi.h"
#include "DialogHilfen.h"
#include "TestHilfen.h"
#include "ZelvanoMain.h"
#include "gear/GearScan.h"

namespace {

// SANE reads the folder named by SANE_CONFIG_DIR (set once for this program
// by the scanner tests' environment).
QString SaneOrdner()
{
    // Every call returns the same fixed folder under the system temp path, so each configuration
    // overwrites the files of the one before.
    return QDir::tempPath() + QStringLiteral("/sane-konfig");
}

// Writes the two SANE files: dll.conf names the "test" backend only when mitTest is true and is
// left empty otherwise, so no backend is listed. test.conf asks for one device at 100 dpi with a
// 20 x 10 scan area in colour mode.
void SaneKonfigurieren(bool mitTest)
{
    QDir().mkpath(SaneOrdner());
    // The last argument 1 replaces any value already set, and encodeName turns the path into the
    // local file-name encoding.
    setenv("SANE_CONFIG_DIR", QFile::encodeName(SaneOrdner()).constData(), 1);
    DateiSchreiben(SaneOrdner() + QStringLiteral("/dll.conf"), mitTest ? QByteArray("test\n") : QByteArray());
    DateiSchreiben(SaneOrdner() + QStringLiteral("/test.conf"),
                   "number_of_devices 1\nresolution 100\ntl_x 0\ntl_y 0\nbr_x 20\nbr_y 10\nmode Color\n");
    // The scanner interface is ended here so a running one is not kept with the configuration
    // written before.
    GearScanBeenden();
}


// One main window serves the whole suite, so every test starts from state that SetUp resets and
// TearDown clears.
class Bearbeiten : public ::testing::Test {
protected:
    // The message catcher lives only while the window is built. Messages raised by the constructor
    // or by FormShow are caught instead of blocking.
    static void SetUpTestSuite()
    {
        TMeldungsFaenger faenger;
        // The pointer is not kept; the tests reach the window through frmZelvanoMain, which SetUp
        // checks is not null and TearDownTestSuite deletes.
        new TfrmZelvanoMain();
        // The settings read by the constructor would start the open dialog.
        OeffnenFensterLaden = false;
        frmZelvanoMain->FormShow({});
    }
    static void TearDownTestSuite() { delete frmZelvanoMain; }

    // Because the window is shared, the globals that tests change (undo depth, edited flag, crop
    // modes, file list) are set again here before the first file is loaded through BildAnzeigen.
    void SetUp() override
    {
        f = frmZelvanoMain;
        ASSERT_NE(f, nullptr);
        // If a test hangs in a modal window, SIGALRM after 60 seconds ends the run; TearDown
        // cancels it with alarm(0).
        alarm(60);
        MaxRueck = 10;
        BildBearbeitet = false;
        Ausschneiden = Fotoschnitt = Festschnitt = false;
        ordner = FrischerOrdner(QStringLiteral("bearbeiten"));
        BildListe.clear();
        // Three files told apart by their widths 10, 20, 30.
        for (int i = 1; i <= 3; ++i) {
            const QString pfad = ordner + QStringLiteral("/bild%1.png").arg(i);
            QImage bild(10 * i, 5, QImage::Format_RGB888);
            bild.fill(Qt::yellow);
            bild.save(pfad);
            BildListe << pfad;
        }
        BildIndex = 0;
        f->BildAnzeigen();
        // The first file is 10 wide, so a width of 10 shows that the load of index 0 took effect.
        ASSERT_EQ(f->OriginalBild.Width(), 10);
    }
    void TearDown() override
    {
        alarm(0);
        // Undo steps are cleared so RueckgaengigAnzahl starts at zero in the next test on the
        // shared window.
        RueckgaengigLoeschen();
        BildBearbeitet = false;
        GearScanBeenden();
    }

    // Saves the picture, makes it the only list entry and loads it through BildAnzeigen, the same
    // path a file opened by the user takes. A failed save ends only this helper, not the test.
    void Zeigen(const QImage& bild, const QString& name)
    {
        const QString pfad = ordner + QLatin1Char('/') + name;
        ASSERT_TRUE(bild.save(pfad));
        BildListe = QStringList{pfad};
        BildIndex = 0;
        f->BildAnzeigen();
    }

    TfrmZelvanoMain* f = nullptr;
    QString ordner;
};

// Every pixel differs: red is 10, 50 or 90 by column and green 20 or 120 by row, so after a turn
// or flip one pixel shows where it came from; for example (2, 1) is (90, 120, 7).
QImage DreiMalZwei()
{
    QImage bild(3, 2, QImage::Format_RGB888);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            bild.setPixel(x, y, qRgb(40 * x + 10, 100 * y + 20, 7));
    return bild;
}

// ---- Turns ----------------------------------------------------------------

TEST_F(Bearbeiten, PlusUndMinusNeunzigStellenDasBildWiederHer)
{
    Zeigen(DreiMalZwei(), QStringLiteral("dm.png"));
    const TBitmap vorher(f->OriginalBild.Bild());
    // A clockwise turn makes the 3 x 2 picture 2 x 3. Each turn adds one undo step.
    f->mBeaPlus90GradExecute();
    EXPECT_EQ(f->OriginalBild.Width(), 2);
    EXPECT_EQ(f->OriginalBild.Height(), 3);
    // Clockwise: the top row is the left column read bottom-up.
    EXPECT_EQ(f->OriginalBild.Bild().pixel(0, 0), vorher.Bild().pixel(0, 1));
    EXPECT_EQ(RueckgaengigAnzahl, 1);
    f->mBeaMinus90GradExecute();
    EXPECT_EQ(RueckgaengigAnzahl, 2);
    EXPECT_TRUE(f->OriginalBild == vorher);
    EXPECT_TRUE(BildBearbeitet);

    // The first undo takes back only the minus turn, leaving the 2-wide picture still marked
    // edited. The second returns to the loaded state and the edited mark goes.
    f->mBeaRueckgaengigExecute();
    EXPECT_EQ(f->OriginalBild.Width(), 2);
    EXPECT_TRUE(BildBearbeitet);
    f->mBeaRueckgaengigExecute();
    EXPECT_TRUE(f->OriginalBild == vorher);
    EXPECT_FALSE(BildBearbeitet);
}

TEST_F(Bearbeiten, SpiegelnUndHalbeDrehungSetzenBearbeitet)
{
    Zeigen(DreiMalZwei(), QStringLiteral("dm.png"));
    const QImage vorher = f->OriginalBild.Bild();
    // Traced: the horizontal flip puts old (2, 0) at (0, 0); the vertical flip then brings old (2,
    // 1) there; the half turn maps that back to old (0, 0).
    f->mBeaHorizontalExecute();
    EXPECT_EQ(f->OriginalBild.Bild().pixel(0, 0), vorher.pixel(2, 0));
    f->mBeaVertikalExecute();
    EXPECT_EQ(f->OriginalBild.Bild().pixel(0, 0), vorher.pixel(2, 1));
    f->mBea180GradExecute();
    EXPECT_EQ(f->OriginalBild.Bild().pixel(0, 0), vorher.pixel(0, 0));
    EXPECT_EQ(RueckgaengigAnzahl, 3);
    EXPECT_TRUE(BildBearbeitet);
    EXPECT_EQ(f->StatusPanel[4]->text(), QStringLiteral("Bearbeitet"));
}

// ---- Delete ---------------------------------------------------------------

TEST_F(Bearbeiten, LoeschenFragtMitDemVollenPfad)
{
    const QString pfad = BildListe.at(0);
    // Answering no must leave the file on disk and all three list entries.
    TMeldungsFaenger faenger(mbNein);
    f->mBeaLoeschenExecute();
    ASSERT_EQ(faenger.texte.size(), 1);
    // The question text is compared exactly, spacing and line breaks included.
    EXPECT_EQ(faenger.texte.at(0), QStringLiteral("Soll die Datei mit dem Namen           \n\n") + pfad +
                                       QStringLiteral("\n\nwirklich gelöscht werden ?"));
    EXPECT_TRUE(QFileInfo::exists(pfad));
    EXPECT_EQ(BildListe.size(), 3);
}

TEST_F(Bearbeiten, LoeschenDerLetztenDateiZeigtDieNeueLetzte)
{
    // The third file is shown first, so the deletion removes the last list entry.
    BildIndex = 2;
    f->BildAnzeigen();
    const QString pfad = BildListe.at(2);
    TMeldungsFaenger faenger(mbJa);
    f->mBeaLoeschenExecute();
    EXPECT_FALSE(QFileInfo::exists(pfad));
    ASSERT_EQ(BildListe.size(), 2);
    // The index steps back from 2 to 1 and the 20-wide second file is shown.
    EXPECT_EQ(BildIndex, 1);
    EXPECT_EQ(f->OriginalBild.Width(), 20);
    EXPECT_EQ(BildQuelle, BildQuelleDatei);
}

TEST_F(Bearbeiten, LoeschenInDerMitteZeigtDieFolgende)
{
    // After deleting index 1 the index stays 1, which now holds the former third file, 30 wide.
    BildIndex = 1;
    f->BildAnzeigen();
    TMeldungsFaenger faenger(mbJa);
    f->mBeaLoeschenExecute();
    EXPECT_EQ(BildIndex, 1);
    EXPECT_EQ(f->OriginalBild.Width(), 30);
}

TEST_F(Bearbeiten, LoeschenDerEinzigenDateiLeertDasFenster)
{
    Zeigen(DreiMalZwei(), QStringLiteral("einzig.png"));
    const QString pfad = BildListe.at(0);
    f->mBeaHorizontalExecute();   // edited: deleting does not ask about the edit
    TMeldungsFaenger faenger(mbJa);
    f->mBeaLoeschenExecute();
    // Only the delete question is asked, although the picture was edited.
    EXPECT_EQ(faenger.texte.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(pfad));
    EXPECT_TRUE(BildListe.isEmpty());
    EXPECT_EQ(BildQuelle, BildQuelleKeine);
    EXPECT_EQ(f->Gear1->ImageBitsPerPixel(), 0);
    EXPECT_TRUE(f->AnzeigeBild->isHidden());
    EXPECT_EQ(RueckgaengigAnzahl, 0);
    EXPECT_FALSE(BildBearbeitet);
    // With nothing shown, these editing commands are all disabled.
    for (QAction* a : {f->mBeaHorizontal, f->mBeaPlus90Grad, f->mBeaKopieren, f->mBeaLoeschen, f->mBeaRueckgaengig})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
}

TEST_F(Bearbeiten, LoeschenEinerSchonFehlendenDateiMeldetDasUndLaesstAlles)
{
    const QString pfad = BildListe.at(0);
    // The file is gone before the delete command runs.
    QFile::remove(pfad);   // deleted by another program meanwhile
    TMeldungsFaenger faenger(mbJa);
    f->mBeaLoeschenExecute();
    // Two texts: the question, then the failure message. List, index and shown picture stay as
    // they were.
    ASSERT_EQ(faenger.texte.size(), 2);
    EXPECT_EQ(faenger.texte.at(1),
              QStringLiteral("Die Datei mit dem Namen \n") + pfad + QStringLiteral("\nkonnte nicht gelöscht werden."));
    EXPECT_EQ(BildListe.size(), 3);
    EXPECT_EQ(BildIndex, 0);
    EXPECT_EQ(f->OriginalBild.Width(), 10);
}

// ---- Clipboard ------------------------------------------------------------

TEST_F(Bearbeiten, KopieEinesEinBitBildesIstZweifarbig)
{
    // 17 is not a multiple of 8, so the last byte of each row is only partly used. Colour index 1
    // is white, so the even columns of row 2 are white and the odd ones black.
    QImage mono(17, 5, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(0);
    for (int x = 0; x < 17; x += 2)
        mono.setPixel(x, 2, 1);
    Zeigen(mono, QStringLiteral("mono.png"));
    ASSERT_EQ(BildFarbtiefe, 1);
    f->mBeaKopierenExecute();
    const QImage ablage = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(ablage.isNull());
    EXPECT_EQ(ablage.size(), QSize(17, 5));
    EXPECT_EQ(ablage.convertToFormat(QImage::Format_RGB32).pixel(0, 2), qRgb(255, 255, 255));
    EXPECT_EQ(ablage.convertToFormat(QImage::Format_RGB32).pixel(1, 2), qRgb(0, 0, 0));
    // The offscreen clipboard hands back what was put in.
    EXPECT_EQ(ablage.depth(), 1);
    EXPECT_EQ(ablage.colorCount(), 2);
}

TEST_F(Bearbeiten, EinfuegenEinesPalettenbildesGibtVierundzwanzigBit)
{
    // Twenty palette entries with index x in column x, so every column has its own colour.
    QImage bild(20, 4, QImage::Format_Indexed8);
    QList<QRgb> farben;
    for (int i = 0; i < 20; ++i)
        farben << qRgb(i * 12, 200 - i * 9, 50);
    bild.setColorTable(farben);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 20; ++x)
            bild.scanLine(y)[x] = uint8_t(x);
    Zeigen(bild, QStringLiteral("p8.png"));
    ASSERT_EQ(BildFarbtiefe, 8);
    f->mBeaKopierenExecute();
    // The clipboard holds the picture at its own depth; pasted, it arrives
    // without its palette.
    EXPECT_EQ(QGuiApplication::clipboard()->image().format(), QImage::Format_Indexed8);
    // The pasted picture comes as 24 bit, and the status bar's second panel says so; after
    // conversion to RGB32 its pixels equal the original's.
    f->mBeaEinfuegenExecute();
    EXPECT_EQ(BildQuelle, BildQuelleZwischenablage);
    EXPECT_EQ(BildFarbtiefe, 24);
    EXPECT_EQ(f->StatusPanel[1]->text(), QStringLiteral("Farbtiefe: 24 Bit"));
    EXPECT_EQ(f->OriginalBild.Bild().convertToFormat(QImage::Format_RGB32), bild.convertToFormat(QImage::Format_RGB32));
}

// Pasted alpha is laid on the background colour exactly as the same
// picture's alpha is when it is opened from a file, whatever colour lies
// under its transparent pixels.
TEST_F(Bearbeiten, EinfuegenLegtAlphaAufDieHintergrundfarbeWieBeimLaden)
{
    // Columns 0 and 1 are fully transparent red, 2 and 3 half transparent, 4 and 5 opaque. The
    // same picture is first loaded from a file so both results can be compared.
    QImage bild(6, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            bild.setPixel(x, y, x < 2   ? qRgba(255, 0, 0, 0)
                                : x < 4 ? qRgba(200, 100, 50, 128)
                                        : qRgba(10, 220, 30, 255));
    const QString datei = ordner + QStringLiteral("/alpha.png");
    ASSERT_TRUE(bild.save(datei));
    BildListe = {datei};
    BildIndex = 0;
    f->BildAnzeigen();
    const QImage geladen = f->OriginalBild.Bild().convertToFormat(QImage::Format_RGB32);

    QGuiApplication::clipboard()->setImage(bild);
    f->mBeaEinfuegenExecute();
    EXPECT_EQ(BildQuelle, BildQuelleZwischenablage);
    EXPECT_EQ(BildFarbtiefe, 24);
    // A pasted picture replaces the file list: the list is empty and the index 0, and the zoom is
    // back at 100 %.
    EXPECT_TRUE(BildListe.isEmpty());
    EXPECT_EQ(BildIndex, 0);
    ASSERT_EQ(f->OriginalBild.Width(), 6);
    const QImage eingefuegt = f->OriginalBild.Bild().convertToFormat(QImage::Format_RGB32);
    // The transparent red pixel comes out as the background colour; pixel() of an RGB32 image
    // always has alpha 0xFF, so the same bits are set in the expected value.
    EXPECT_EQ(eingefuegt.pixel(0, 0), HgFarbeRgb() | 0xFF000000u);
    EXPECT_EQ(eingefuegt.pixel(5, 2), qRgb(10, 220, 30));
    EXPECT_EQ(eingefuegt, geladen);
    EXPECT_DOUBLE_EQ(ZoomFaktor, 1.0);
}

TEST_F(Bearbeiten, EinfuegenNachNeinBehaeltBearbeitet)
{
    f->mBeaHorizontalExecute();
    ASSERT_TRUE(BildBearbeitet);
    QImage bild(7, 7, QImage::Format_RGB32);
    bild.fill(Qt::blue);
    QGuiApplication::clipboard()->setImage(bild);
    // No means do not save the edited picture; the paste still goes ahead, clears the undo steps
    // and leaves the new picture marked edited.
    TMeldungsFaenger faenger(mbNein);
    f->mBeaEinfuegenExecute();
    EXPECT_EQ(faenger.texte.size(), 1);
    EXPECT_EQ(f->OriginalBild.Width(), 7);
    EXPECT_EQ(RueckgaengigAnzahl, 0);
    EXPECT_TRUE(BildBearbeitet);
    EXPECT_EQ(f->StatusPanel[4]->text(), QStringLiteral("Bearbeitet"));
}

TEST_F(Bearbeiten, EinfuegenMitAbbrechenAendertNichts)
{
    f->mBeaHorizontalExecute();
    QImage bild(7, 7, QImage::Format_RGB32);
    bild.fill(Qt::blue);
    QGuiApplication::clipboard()->setImage(bild);
    // Cancel keeps the old 10-wide picture, its one undo step and its file source.
    TMeldungsFaenger faenger(mbAbbrechen);
    f->mBeaEinfuegenExecute();
    EXPECT_EQ(f->OriginalBild.Width(), 10);
    EXPECT_EQ(RueckgaengigAnzahl, 1);
    EXPECT_EQ(BildQuelle, BildQuelleDatei);
}

TEST_F(Bearbeiten, EinfuegenOhneBildInDerAblageAendertNichts)
{
    // Text on the clipboard is no picture: nothing changes and no message appears.
    QGuiApplication::clipboard()->setText(QStringLiteral("kein Bild"));
    TMeldungsFaenger faenger;
    f->mBeaEinfuegenExecute();
    EXPECT_TRUE(faenger.texte.isEmpty());
    EXPECT_EQ(BildQuelle, BildQuelleDatei);
    EXPECT_EQ(f->OriginalBild.Width(), 10);
    EXPECT_EQ(BildListe.size(), 3);
}

// ---- Scanner --------------------------------------------------------------

TEST_F(Bearbeiten, ScannenAusDemTestGeraetGibtEinBild)
{
    // The test backend is enabled and the shown picture is edited before scanning; the "no" answer
    // below is given to the question about the unsaved picture.
    SaneKonfigurieren(true);
    f->mBeaHorizontalExecute();
    // When the options dialog opens, its mode is set to the 8-bit grey entry and its resolution to
    // 100 before it is accepted.
    const TWennOffen<QDialog> optionen("dlgScanOptionen", [](QDialog* d) {
        auto* modus = d->findChild<QComboBox*>(QStringLiteral("cbModus"));
        modus->setCurrentIndex(modus->findText(QStringLiteral("Graustufen (8 Bit)")));
        auto* aufloesung = d->findChild<QComboBox*>(QStringLiteral("cbAufloesung"));
        aufloesung->setCurrentIndex(aufloesung->findText(QStringLiteral("100")));
        d->accept();
    });
    TMeldungsFaenger faenger(mbNein);
    f->mDatScannenExecute();
    EXPECT_EQ(BildQuelle, BildQuelleScanner);
    EXPECT_EQ(BildFarbtiefe, 8);
    // Traced: 20 mm is 20 / 25.4 inches, times 100 dpi gives about 78.7, so 78; 10 mm gives about
    // 39.4, so 39.
    EXPECT_EQ(f->OriginalBild.Width(), 78);    // 20 x 10 mm at 100 dpi
    EXPECT_EQ(f->OriginalBild.Height(), 39);
    EXPECT_TRUE(BildListe.isEmpty());
    EXPECT_EQ(RueckgaengigAnzahl, 0);
    EXPECT_TRUE(BildBearbeitet);   // left as it was
    EXPECT_FALSE(f->AnzeigeBild->isHidden());
}

TEST_F(Bearbeiten, AbgebrochenerScanLaesstKeinBild)
{
    SaneKonfigurieren(true);
    // Rejecting the options ends the scan without a message, yet the picture loaded in SetUp is
    // gone too and the editing commands are disabled.
    const TWennOffen<QDialog> optionen("dlgScanOptionen", [](QDialog* d) { d->reject(); });
    TMeldungsFaenger faenger;
    f->mDatScannenExecute();
    EXPECT_TRUE(faenger.texte.isEmpty());
    EXPECT_EQ(BildQuelle, BildQuelleKeine);
    EXPECT_EQ(f->Gear1->ImageBitsPerPixel(), 0);
    EXPECT_TRUE(BildListe.isEmpty());
    EXPECT_FALSE(f->mBeaHorizontal->isEnabled());
}

TEST_F(Bearbeiten, OhneScannerKommtEineMeldungStattHaengen)
{
    // With an empty backend list, choosing a scanner gives exactly one non-empty message and
    // returns.
    SaneKonfigurieren(false);
    TMeldungsFaenger faenger;
    f->mDatScannerauswaehlenExecute();
    ASSERT_EQ(faenger.texte.size(), 1);
    EXPECT_FALSE(faenger.texte.at(0).isEmpty());
    // The options dialog may come first; then the scan finds no device.
    const TWennOffen<QDialog> optionen("dlgScanOptionen", [](QDialog* d) { d->accept(); });
    // The scan adds a second message, and no picture is shown.
    f->mDatScannenExecute();
    ASSERT_EQ(faenger.texte.size(), 2);
    EXPECT_FALSE(faenger.texte.at(1).isEmpty());
    EXPECT_EQ(BildQuelle, BildQuelleKeine);
}

} // namespace
