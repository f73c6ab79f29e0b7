/*
 * Exercises the archive print dialog end to end: first the grid geometry from ArchivRaster and
 * ArchivBildRechteck, then full print runs written to PDF files and measured back. The suite
 * builds the main window and the dialog once. Each test gets a fresh folder, a PDF printer at 600
 * dpi with 10 mm margins, each job in its own file, and reset settings and fonts. Picture files
 * are one-colour PNGs, and the red ones are found on the rendered page to check cell positions in
 * millimetres. PdfWoerter and PdfBilder check the printed texts and images, and further tests
 * cover labels, title, cancelling, locked buttons and the empty list.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include "DruckHilfen.h"
#include "Einstellungen.h"
#include "gear/Gear.h"
#include "Global.h"
#include "TestHilfen.h"
#include "ZelvanoMain.h"
#include "printing/Archivdruck.h"
#include "printing/GlobalDruck.h"
#include <QPageSize>

namespace {

class ArchivdruckTest : public ::testing::Test {
protected:
    // Runs once for the suite. The dialog is parented to the main window, and SetUp finds it
    // through frmArchivdruck.
    static void SetUpTestSuite()
    {
        HauptfensterFuerTestAnlegen();
        new TfrmArchivdruck(frmZelvanoMain);
    }
    // Deleting the main window also deletes the dialog, as its child.
    static void TearDownTestSuite() { delete frmZelvanoMain; }

    void SetUp() override
    {
        d = frmArchivdruck;
        ASSERT_NE(d, nullptr);
        // The expected label texts are German; the locale is fixed before every test.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        PdfDruckerEinrichten(600, QMarginsF(10, 10, 10, 10));
        ordner = FrischerOrdner(QStringLiteral("archivdruck"));
        // Every job lands in its own file in the folder. auftraege lists those files in order, so
        // the last entry is the newest job.
        auftraege = &JedenAuftragInEigeneDatei(ordner);
        // The settings are globals shared by all tests, so each test starts from the same values:
        // no name or size line, title position 1 (centred), and grid 2.
        ArchivDruckBildname = ArchivDruckBildgroesse = false;
        ArchivDruckTitelPosition = 1;
        ArchivDruckBilderzahl = 2;
        // Both fonts get a fixed family, size and colour, so text heights and positions repeat.
        for (TDruckSchrift* s : {&ArchivDruckSeitenSchrift, &ArchivDruckBildSchrift}) {
            s->font = QFont(QStringLiteral("DejaVu Sans"), 10);
            s->farbe = 0;
        }
        d->edSeitentitel->clear();
        BildListe.clear();
    }
    void TearDown() override
    {
        // Closes the dialog if a test left it open, then releases the job hook and ends any print.
        if (d->isVisible())
            d->reject();
        AuftragsHakenLoesen();
        DruckBeenden();
    }

    // A picture file of one colour; red ones are found again on the page.
    QString Bild(const QString& name, int breite, int hoehe, QColor farbe = Qt::blue)
    {
        // RGB32 filled with one colour, saved as PNG in the test folder.
        QImage bild(breite, hoehe, QImage::Format_RGB32);
        bild.fill(farbe);
        const QString pfad = ordner + QLatin1Char('/') + name;
        bild.save(pfad, "PNG");
        return pfad;
    }
    // n files, those at the given indices red.
    void Liste(int n, std::initializer_list<int> rote)
    {
        BildListe.clear();
        for (int i = 0; i < n; ++i) {
            // Names are b00, b01 and so on, zero-padded to two digits.
            const bool rot = std::find(rote.begin(), rote.end(), i) != rote.end();
            BildListe << Bild(QStringLiteral("b%1.png").arg(i, 2, 10, QLatin1Char('0')), 60, 60,
                              rot ? Qt::red : Qt::blue);
        }
    }
    // Shows the dialog and lets its events run before clicking print. Returns the newest job file,
    // or an empty string when no job was written.
    QString Drucken()
    {
        d->show();
        QApplication::processEvents();
        d->btnDruckenClick();
        return auftraege->isEmpty() ? QString() : auftraege->last();
    }
    // Converts page-image pixels to millimetres at ten pixels per millimetre.
    static QRectF Mm(const QRect& r) { return QRectF(r.left() / 10.0, r.top() / 10.0, r.width() / 10.0, r.height() / 10.0); }

    TfrmArchivdruck* d = nullptr;
    QString ordner;
    QStringList* auftraege = nullptr;
};

// The default tolerance of 0.3 mm is three pixels of the rendered page at the scale Mm uses.
void ErwarteRechteck(const QRectF& ist, double x, double y, double w, double h, double tol = 0.3)
{
    EXPECT_NEAR(ist.left(), x, tol);
    EXPECT_NEAR(ist.top(), y, tol);
    EXPECT_NEAR(ist.width(), w, tol);
    EXPECT_NEAR(ist.height(), h, tol);
}

TEST(ArchivRaster, Zellen_StehenAufDemUnterenRandUndSindQuerMittig)
{
    // Grid 2 has three columns by four rows of 40 mm cells, the first cell at 22.5 mm from the
    // left and 30 mm from the top.
    const TArchivRaster r = ArchivRaster(2);
    // A 2 : 1 picture fills the cell's width at 40 × 20, centred across and standing on the bottom
    // edge: 30 + 40 − 20 = 50.
    const QRectF quer = ArchivBildRechteck(r, 1, 1, 2.0);
    EXPECT_DOUBLE_EQ(quer.left(), 22.5);
    EXPECT_DOUBLE_EQ(quer.top(), 50);
    EXPECT_DOUBLE_EQ(quer.width(), 40);
    EXPECT_DOUBLE_EQ(quer.height(), 20);
    // A 1 : 2 picture fills the height at 20 wide, centred: 22.5 + (40 − 20) / 2 = 32.5.
    const QRectF hoch = ArchivBildRechteck(r, 1, 1, 0.5);
    EXPECT_DOUBLE_EQ(hoch.left(), 32.5);
    EXPECT_DOUBLE_EQ(hoch.top(), 30);
    EXPECT_DOUBLE_EQ(hoch.width(), 20);
    EXPECT_DOUBLE_EQ(hoch.height(), 40);
    // Any other value is the 2 x 3 sheet.
    EXPECT_EQ(ArchivRaster(0).Spalten, 2);
    EXPECT_EQ(ArchivRaster(7).Zeilen, 3);
    // Grid 1, the 2 × 3 sheet, puts its second column at 117.4 mm.
    EXPECT_DOUBLE_EQ(ArchivBildRechteck(ArchivRaster(1), 2, 1, 1).left(), 117.4);
}

TEST_F(ArchivdruckTest, Anzeige_ZaehltDieListeUndZeigtDasErsteBild)
{
    // Thirteen blue pictures; the first is replaced by a 2 : 1 one to check the preview shape.
    Liste(13, {});
    BildListe[0] = Bild(QStringLiteral("quer.png"), 200, 100, Qt::red);
    ArchivDruckBilderzahl = 3;
    ArchivDruckTitelPosition = 3;
    ArchivDruckBildname = true;
    d->show();
    QApplication::processEvents();
    EXPECT_EQ(d->lblBilderzahl->text(), QStringLiteral("13 Bilder werden gedruckt."));
    // Setting 3 selects the 4 × 5 grid, and position 3 selects right alignment.
    EXPECT_TRUE(d->rb4x5->isChecked());
    EXPECT_TRUE(d->rbRechtsbuendig->isChecked());
    EXPECT_TRUE(d->cbBildnameDrucken->isChecked());
    EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("Archivdruck auf: ")));
    // The preview keeps the image's shape inside the frame with its 5-pixel border.
    EXPECT_DOUBLE_EQ(d->ArchivBildVerhaeltnis, 2.0);
    // The width fills the frame less 5 pixels on each side; the height follows from the ratio 2.
    EXPECT_EQ(d->Vorschau->width(), d->bevRahmen->width() - 10);
    EXPECT_EQ(d->Vorschau->height(), (d->bevRahmen->height() - 10) / 2);
    // The settings follow the controls at once.
    d->rb2x3->setChecked(true);
    d->rbLinksbuendig->setChecked(true);
    d->cbBildgroesseDrucken->setChecked(true);
    // 2 × 3 maps to setting 1, and left alignment maps to position 2.
    EXPECT_EQ(ArchivDruckBilderzahl, 1);
    EXPECT_EQ(ArchivDruckTitelPosition, 2);
    EXPECT_TRUE(ArchivDruckBildgroesse);
}

TEST_F(ArchivdruckTest, Raster3x4_13BilderZweiSeitenDieZweiteNurObenLinks)
{
    // Twelve pictures fill a 3 × 4 sheet, so 13 need a second page holding only picture 12. Red at
    // 0 and 11 marks the first and last cells of page one.
    Liste(13, {0, 11, 12});
    ArchivDruckBilderzahl = 2;
    const QString pdf = Drucken();
    ASSERT_EQ(auftraege->size(), 1);
    EXPECT_EQ(PdfSeiten(pdf), 2);
    // First and last cell of the first sheet span the grid.
    ErwarteRechteck(Mm(RoteFlaeche(PdfAlsBild(pdf, 1))), 22.5, 30, 3 * 40 + 2 * 22.5, 4 * 40 + 3 * 20);
    ErwarteRechteck(Mm(RoteFlaeche(PdfAlsBild(pdf, 2))), 22.5, 30, 40, 40);
    // After the run, the label names the last picture and the dialog has closed as accepted.
    EXPECT_EQ(d->lblBilderzahl->text(), QStringLiteral("Bild 13 wird gedruckt."));
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_FALSE(d->isVisible());
}

TEST_F(ArchivdruckTest, Raster3x4_12BilderGenauEineSeite)
{
    Liste(12, {5});
    ArchivDruckBilderzahl = 2;
    const QString pdf = Drucken();
    // Twelve fit one sheet, so there is no second page. Index 5 sits at 22.5 + 2 · 62.5 = 147.5 mm
    // across and 30 + 60 = 90 mm down.
    EXPECT_EQ(PdfSeiten(pdf), 1);
    // Row 2, column 3.
    ErwarteRechteck(Mm(RoteFlaeche(PdfAlsBild(pdf))), 147.5, 90, 40, 40);
}

TEST_F(ArchivdruckTest, Raster4x5_SpaltenUndZeilenInMillimetern)
{
    // Twenty per sheet: red 0 and 19 are the corners of page one, and 20 opens page two.
    Liste(21, {0, 19, 20});
    ArchivDruckBilderzahl = 3;
    const QString pdf = Drucken();
    EXPECT_EQ(PdfSeiten(pdf), 2);
    // Columns at 18 / 66 / 114 / 162, rows at 25 ... 225.
    ErwarteRechteck(Mm(RoteFlaeche(PdfAlsBild(pdf, 1))), 18, 25, 162 + 30 - 18, 225 + 30 - 25);
    // Page two holds only its first cell, 30 mm square.
    ErwarteRechteck(Mm(RoteFlaeche(PdfAlsBild(pdf, 2))), 18, 25, 30, 30);
}

TEST_F(ArchivdruckTest, Raster2x3_SpaltenUndZeilenInMillimetern)
{
    // Six pictures fill the 2 × 3 sheet; red 0 and 5 span from the first to the last of its 68 mm
    // cells.
    Liste(6, {0, 5});
    ArchivDruckBilderzahl = 1;
    const QString pdf = Drucken();
    EXPECT_EQ(PdfSeiten(pdf), 1);
    // Columns at 24.7 / 117.4, rows at 20 / 106 / 192.
    ErwarteRechteck(Mm(RoteFlaeche(PdfAlsBild(pdf))), 24.7, 20, 117.4 + 68 - 24.7, 192 + 68 - 20);
}

TEST_F(ArchivdruckTest, Seitenverhaeltnis_QuerUndHochInDerZelle)
{
    BildListe = {Bild(QStringLiteral("quer.png"), 200, 100, Qt::red), Bild(QStringLiteral("b.png"), 50, 50)};
    ArchivDruckBilderzahl = 2;
    // The same cell shapes as in the grid test, measured on the printed page.
    ErwarteRechteck(Mm(RoteFlaeche(PdfAlsBild(Drucken()))), 22.5, 50, 40, 20);
    BildListe = {Bild(QStringLiteral("hoch.png"), 100, 200, Qt::red), Bild(QStringLiteral("b.png"), 50, 50)};
    ErwarteRechteck(Mm(RoteFlaeche(PdfAlsBild(Drucken()))), 32.5, 30, 20, 40);
}

TEST_F(ArchivdruckTest, Titel_RueckenDasRasterUm5mmUndStehenAuf10mm)
{
    Liste(2, {0});
    ArchivDruckBilderzahl = 2;
    d->edSeitentitel->setText(QStringLiteral("Mitte"));
    QString pdf = Drucken();
    // A title moves the grid down by 5 mm, from 30 to 35.
    ErwarteRechteck(Mm(RoteFlaeche(PdfAlsBild(pdf))), 22.5, 35, 40, 40);
    auto woerter = PdfWoerter(pdf);
    ASSERT_EQ(woerter.size(), 1);
    // A centred title sits at half of the 210 mm width.
    EXPECT_NEAR(woerter[0].mm.center().x(), 105, 0.3);
    EXPECT_NEAR(woerter[0].mm.top(), 10, 1.5);

    d->edSeitentitel->setText(QStringLiteral("Links"));
    ArchivDruckTitelPosition = 2;
    woerter = PdfWoerter(Drucken());
    ASSERT_EQ(woerter.size(), 1);
    // A left title starts at the first column's edge.
    EXPECT_NEAR(woerter[0].mm.left(), 22.5, 0.5);

    // The right end stays at 210 mm less the gap, whatever the paper.
    Drucker().setPageSize(QPageSize(QPageSize::Letter));
    Drucker().setPageOrientation(QPageLayout::Landscape);
    d->edSeitentitel->setText(QStringLiteral("Rechts"));
    ArchivDruckTitelPosition = 3;
    woerter = PdfWoerter(Drucken());
    ASSERT_EQ(woerter.size(), 1);
    // The right end is at 210 − 22.5 = 187.5 mm even on the wider page.
    EXPECT_NEAR(woerter[0].mm.right(), 210 - 22.5, 0.5);

    // Blanks and control characters alone are no title.
    Drucker().setPageOrientation(QPageLayout::Portrait);
    Drucker().setPageSize(QPageSize(QPageSize::A4));
    d->edSeitentitel->setText(QStringLiteral("  \t "));
    pdf = Drucken();
    EXPECT_TRUE(PdfWoerter(pdf).isEmpty());
    // With no title the grid stays at 30 mm.
    ErwarteRechteck(Mm(RoteFlaeche(PdfAlsBild(pdf))), 22.5, 30, 40, 40);
}

TEST_F(ArchivdruckTest, Beschriftung_NameUnterDerZelleGroesseEineZeileTiefer)
{
    BildListe = {Bild(QStringLiteral("quer.png"), 200, 100, Qt::red), Bild(QStringLiteral("b.png"), 50, 50)};
    ArchivDruckBilderzahl = 2;
    ArchivDruckBildname = ArchivDruckBildgroesse = true;
    auto woerter = PdfWoerter(Drucken());
    QRectF name, mal;
    for (const TPdfWort& w : woerter) {
        if (w.text == QLatin1String("quer.png"))
            name = w.mm;
        // The size line contains an x. Only the x left of 70 mm belongs to the first cell, whose
        // centre is 42.5 mm.
        if (w.text == QLatin1String("x") && w.mm.center().x() < 70)
            mal = w.mm;
    }
    ASSERT_FALSE(name.isNull());
    ASSERT_FALSE(mal.isNull());
    // Centred on the cell, 4 mm below its bottom edge (not the image's).
    EXPECT_NEAR(name.center().x(), 42.5, 0.3);
    EXPECT_NEAR(name.top(), 74, 1.0);
    // The size line sits one text line of the picture font lower.
    const double zeile = DruckpunkteZuMmY(DruckTextHoehe(ArchivDruckBildSchrift.font));
    EXPECT_NEAR(mal.top() - name.top(), zeile, 0.3);
    EXPECT_NEAR(mal.center().x(), 42.5, 0.3);

    // Without the name line, the size line moves up into its place.
    ArchivDruckBildname = false;
    woerter = PdfWoerter(Drucken());
    for (const TPdfWort& w : woerter)
        if (w.text == QLatin1String("x") && w.mm.center().x() < 70)
            EXPECT_NEAR(w.mm.top(), name.top(), 0.3);
}

TEST_F(ArchivdruckTest, DefekteDatei_FehlerbildMitEigenemNamen)
{
    BildListe = {Bild(QStringLiteral("rot.png"), 300, 100, Qt::red), ordner + QStringLiteral("/kaputt.png"),
                 ordner + QStringLiteral("/fehlt.png")};
    // Overwrites the second entry so that it is not a loadable picture; the third file is never
    // created.
    DateiSchreiben(BildListe[1], QByteArray("\x89PNG\r\n\x1a\n kaputt", 16));
    ArchivDruckBilderzahl = 2;
    ArchivDruckBildname = ArchivDruckBildgroesse = true;
    const QString pdf = Drucken();
    // The broken files do not repeat the picture before them.
    EXPECT_EQ(PdfBilder(pdf), (QList<QSize>{QSize(300, 100), QSize(128, 128), QSize(128, 128)}));
    QStringList texte;
    for (const TPdfWort& w : PdfWoerter(pdf))
        texte << w.text;
    EXPECT_TRUE(texte.contains(QStringLiteral("kaputt.png")));
    EXPECT_TRUE(texte.contains(QStringLiteral("fehlt.png")));
    // Each of the two error entries prints 128 twice in its size line; the good picture prints 300
    // once.
    EXPECT_EQ(texte.count(QStringLiteral("128")), 4);
    EXPECT_EQ(texte.count(QStringLiteral("300")), 1);
}

TEST_F(ArchivdruckTest, Abbrechen_BeendetDenAuftragMitDenGedrucktenSeiten)
{
    Liste(30, {0});
    ArchivDruckBilderzahl = 3;
    // A zero-interval timer fires whenever the print run lets events through. It clicks cancel
    // once, when picture 5 is being printed.
    QTimer waechter;
    int geklickt = 0;
    QObject::connect(&waechter, &QTimer::timeout, [&] {
        if (!geklickt && d->lblBilderzahl->text() == QStringLiteral("Bild 5 wird gedruckt.")) {
            ++geklickt;
            d->btnAbbrechen->click();
        }
    });
    waechter.start(0);
    const QString pdf = Drucken();
    waechter.stop();
    EXPECT_EQ(geklickt, 1);
    EXPECT_FALSE(d->DruckLaeuft());
    EXPECT_FALSE(d->isVisible());
    // Cancelling ends the job with what was printed: one page with the first five pictures.
    EXPECT_EQ(PdfSeiten(pdf), 1);
    EXPECT_EQ(PdfBilder(pdf).size(), 5);
}

TEST_F(ArchivdruckTest, Drucker_UndSchriftartenGesperrtSolangeGedrucktWird)
{
    Liste(8, {});
    QList<QPushButton*> knoepfe{d->btnDrucker, d->btnSeitenSchrift, d->btnBildSchrift};
    // blicke counts the polls taken while printing; offen counts the enabled buttons seen in them.
    int blicke = 0, offen = 0;
    QTimer waechter;
    QObject::connect(&waechter, &QTimer::timeout, [&] {
        if (!d->DruckLaeuft())
            return;
        ++blicke;
        for (QPushButton* k : knoepfe)
            offen += k->isEnabled();
    });
    waechter.start(0);
    const QString pdf = Drucken();
    waechter.stop();
    EXPECT_GE(blicke, 8);   // once per picture at least
    // No button was ever seen enabled during the run.
    EXPECT_EQ(offen, 0);
    EXPECT_EQ(PdfBilder(pdf).size(), 8);
    // Usable again for the next run.
    d->show();
    QApplication::processEvents();
    for (QPushButton* k : knoepfe)
        EXPECT_TRUE(k->isEnabled()) << k->text().toStdString();
}

TEST_F(ArchivdruckTest, Titel_NenntDieDateiBeiDruckInEineDatei)
{
    // Without the job hook, output goes to the file set on the printer.
    AuftragsHakenLoesen();
    const QString ziel = ordner + QStringLiteral("/bogen.pdf");
    Drucker().setOutputFileName(ziel);
    Liste(2, {});
    d->show();
    QApplication::processEvents();
    // The title names the chosen output file.
    EXPECT_EQ(d->windowTitle().toStdString(), "Archivdruck auf: " + ziel.toStdString());
    d->btnDruckenClick();
    EXPECT_EQ(PdfSeiten(ziel), 1);
}

// Where the system has no printer, the PDF printer is the default one and
// nobody has picked a file yet: the caption names the file printing writes.
TEST_F(ArchivdruckTest, Titel_NenntBeimPdfDruckerOhneGewaehlteDateiDieDateiDesDrucks)
{
    AuftragsHakenLoesen();
    // A PDF printer with no file chosen. If the format does not stick, a system printer is set up
    // and the test is skipped.
    Drucker().setOutputFormat(QPrinter::PdfFormat);
    Drucker().setOutputFileName(QString());
    if (Drucker().outputFormat() != QPrinter::PdfFormat)
        GTEST_SKIP() << "ein Drucker des Systems ist eingerichtet";
    Liste(2, {});
    d->show();
    QApplication::processEvents();
    const QString kopf = QStringLiteral("Archivdruck auf: ");
    ASSERT_TRUE(d->windowTitle().startsWith(kopf)) << d->windowTitle().toStdString();
    // The path after the caption prefix must be absolute. It is removed before and after printing,
    // so the page count comes from this run.
    const QString datei = d->windowTitle().mid(kopf.size());
    ASSERT_FALSE(datei.trimmed().isEmpty());
    EXPECT_TRUE(QFileInfo(datei).isAbsolute()) << datei.toStdString();
    QFile::remove(datei);
    d->btnDruckenClick();
    EXPECT_EQ(PdfSeiten(datei), 1) << datei.toStdString();
    QFile::remove(datei);
}

TEST_F(ArchivdruckTest, LeereListe_KeinAuftragKeinAbsturz)
{
    d->show();
    QApplication::processEvents();
    EXPECT_EQ(d->lblBilderzahl->text(), QStringLiteral("0 Bilder werden gedruckt."));
    // With no pictures, printing writes no job and leaves the dialog open.
    d->btnDruckenClick();
    EXPECT_TRUE(auftraege->isEmpty());
    EXPECT_TRUE(d->isVisible());
}

TEST_F(ArchivdruckTest, Abbrechen_AusserhalbDesDrucksSchliesst)
{
    Liste(2, {});
    d->show();
    QApplication::processEvents();
    // Cancel outside a run rejects the dialog without writing a job.
    d->btnAbbrechen->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_TRUE(auftraege->isEmpty());
    // GearA holds an image of width 0 afterwards.
    EXPECT_EQ(d->GearA->ImageWidth(), 0);
}

TEST_F(ArchivdruckTest, PdfOhneDatei_FensterNenntDieDateiDesDrucks)
{
    // Runs only where no file is chosen for the PDF printer; otherwise the test is skipped.
    if (!PdfDruckerOhneDatei())
        GTEST_SKIP() << "ein Drucker des Systems ist eingerichtet";
    Liste(2, {});
    d->show();
    QApplication::processEvents();
    // A label in the dialog shows the default document name that the print will write.
    QLabel* ziel = LabelMitEnde(d, QStringLiteral("Zelvano.pdf"));
    ASSERT_NE(ziel, nullptr);
    d->btnDruckenClick();
    ASSERT_EQ(PdfSeiten(DokumentPfad(QStringLiteral("Zelvano.pdf"))), 1);

    // The next print goes to the next free name, and the window says so.
    d->show();
    QApplication::processEvents();
    EXPECT_TRUE(ziel->text().endsWith(QStringLiteral("Zelvano (2).pdf"))) << ziel->text().toStdString();
    EXPECT_TRUE(d->windowTitle().endsWith(QStringLiteral("Zelvano (2).pdf"))) << d->windowTitle().toStdString();
    d->btnDruckenClick();
    EXPECT_EQ(PdfSeiten(DokumentPfad(QStringLiteral("Zelvano (2).pdf"))), 1);
}

} // namespace
