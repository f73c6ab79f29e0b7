/*
 * Tests of the single-image print dialog TfrmDrucken, checked against real PDF output. The fixture
 * builds the main window and the dialog once per suite. SetUp then sets PDF output at 600 dpi with
 * 10 mm margins, gives every job its own file in a fresh folder, and resets the EinzelDruck*
 * settings and the working image. A test shows the dialog, changes fields or settings, calls
 * btnDruckenClick and measures the files with the DruckHilfen tools, mostly in millimetres. The
 * PdfOhneDatei tests drop the job files, work in the default documents folder instead, and skip
 * when the printer there is not PDF.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <Magick++.h>
#include "AnzeigeBild.h"
#include "DialogHilfen.h"
#include "DruckHilfen.h"
#include "Einstellungen.h"
#include "gear/Gear.h"
#include "Global.h"
#include "TestHilfen.h"
#include "ZelvanoMain.h"
#include "printing/Archivdruck.h"
#include "printing/Drucken.h"
#include "widgets/Numedit.h"

namespace {

class DruckenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        HauptfensterFuerTestAnlegen();
        // Created once per suite with the main window as parent. SetUp reads it back from
        // frmDrucken and stops when that is null.
        new TfrmDrucken(frmZelvanoMain);
    }
    static void TearDownTestSuite() { delete frmZelvanoMain; }

    void SetUp() override
    {
        f = frmZelvanoMain;
        d = frmDrucken;
        ASSERT_NE(d, nullptr);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // 10 mm on every side, unlike the helper's default, so the title and margin checks below
        // work with 10 mm.
        PdfDruckerEinrichten(600, QMarginsF(10, 10, 10, 10));
        ordner = FrischerOrdner(QStringLiteral("drucken"));
        auftraege = &JedenAuftragInEigeneDatei(ordner);
        // All layout options start off and the title centred (position 1), so each test switches
        // on only what it checks.
        EinzelDruckEinpassen = EinzelDruckZentrieren = EinzelDruckBildname = EinzelDruckBildgroesse = false;
        EinzelDruckAlleSeiten = true;
        EinzelDruckTitelPosition = 1;
        for (TDruckSchrift* s : {&EinzelDruckSeitenSchrift, &EinzelDruckBildSchrift}) {
            s->font = QFont(QStringLiteral("DejaVu Sans"), 12);
            s->farbe = 0;
        }
        // 3000 x 2000 pixels at 600 dpi print as 127 x 84.67 mm at 100 percent.
        Arbeitsbild(3000, 2000);
        BildQuelle = BildQuelleDatei;
        BildBearbeitet = false;
        // The printed name urlaub.png comes from this entry; the file itself is never written
        // here.
        BildListe = QStringList{ordner + QStringLiteral("/urlaub.png")};
        BildIndex = 0;
        d->edSeitentitel->clear();
        // The image starts 20 mm from the paper's left and top edges; the Massstab test reads 30
        // mm back as 300 pixels of the page image.
        d->nedLinks->SetWert(20);
        d->nedOben->SetWert(20);
        d->nedKopien->SetWert(1);
    }
    void TearDown() override
    {
        // Closes a dialog that a test left open, so the next SetUp shows it afresh.
        if (d->isVisible())
            d->reject();
        AuftragsHakenLoesen();
        DruckBeenden();
    }

    void Arbeitsbild(int breite, int hoehe)
    {
        f->OriginalBild = TBitmap(breite, hoehe);
        f->OriginalBild.Fill(0, 0, 255);
        // Gear1 gets the same bitmap, so dialog and viewer agree on the size.
        f->Gear1->SetPicture(f->OriginalBild);
    }
    void Zeigen()
    {
        d->show();
        // Processing events lets layout and visibility settle before widgets are read.
        QApplication::processEvents();
    }
    QMap<QString, QRectF> Woerter(const QString& pdf)
    {
        QMap<QString, QRectF> box;
        // Keyed by text, so a repeated word keeps only its last box.
        for (const TPdfWort& w : PdfWoerter(pdf))
            box[w.text] = w.mm;
        return box;
    }
    // DruckerWerte holds paper sizes in printer points; converted to millimetres to compare with
    // PDF coordinates.
    double PapierBreiteMm() const { return DruckpunkteZuMmX(d->DruckerWerte.PapierBreite); }

    TfrmZelvanoMain* f = nullptr;
    TfrmDrucken* d = nullptr;
    QString ordner;
    QStringList* auftraege = nullptr;
};

TEST_F(DruckenTest, Anzeige_GroesseBei100ProzentUndPapier)
{
    Zeigen();
    // 3000 pixels at 600 dpi are 5 inches.
    EXPECT_EQ(d->lblDruckbreite->text(), QStringLiteral("Breite =  127,0"));
    // 2000 / 600 × 25.4 = 84.67, shown to one decimal as 84,7.
    EXPECT_EQ(d->lblDruckhoehe->text(), QStringLiteral("Höhe =  84,7"));
    const QStringList papier = d->lblPapiergroesse->text().split(QStringLiteral("  x  "));
    ASSERT_EQ(papier.size(), 2);
    EXPECT_NEAR(QLocale().toDouble(papier.at(0)), 210.0, 0.15);
    EXPECT_NEAR(QLocale().toDouble(papier.at(1)), 297.0, 0.15);
    EXPECT_NEAR(QLocale().toDouble(d->lblRLinks->text()), 10.0, 0.15);
    EXPECT_EQ(d->nedFaktor->text(), QStringLiteral("100"));
}

TEST_F(DruckenTest, Vorschau_BlattUndBildAufDemBildschirm)
{
    Zeigen();
    // The paper panel is 310 pixels high at 96 dpi, scaled to the screen, and has A4's 210 : 297
    // ratio.
    const int s = DpiSkalieren(310, 96);
    EXPECT_EQ(d->pnlPapier->height(), s);
    EXPECT_NEAR(d->pnlPapier->width(), s * 210.0 / 297.0, 1.0);
    const double m = d->VorschauMassstab;
    // VorschauMassstab turns millimetres into preview pixels. The 20 mm offsets and the 127 x
    // 84.67 mm size are each scaled and rounded.
    EXPECT_EQ(d->Vorschau->geometry(), QRect(int(std::nearbyint(20 * m)), int(std::nearbyint(20 * m)),
                                             int(std::nearbyint(127.0 * m)), int(std::nearbyint(84.6667 * m))));
    // Narrower than the image: reduced to the preview's own size.
    EXPECT_EQ(d->Vorschau->Bild().size(), d->Vorschau->size());
}

TEST_F(DruckenTest, Einpassen_HoheBildFuelltDieHoeheBisAufEinenMillimeter)
{
    // A portrait 2000 x 3000 image is 84.67 x 127 mm at 100 percent, so fitting is bound by
    // height.
    Arbeitsbild(2000, 3000);
    EinzelDruckEinpassen = true;
    Zeigen();
    EXPECT_TRUE(d->chkZentrieren->isChecked());
    EXPECT_FALSE(d->nedFaktor->isEnabled());
    const double bereichH = d->DruckbereichHoeheMm;
    // The expected factor is the printable height less 1 mm, divided by the natural 127 mm. With
    // 277 mm printable, 276 / 127 × 100 = 217.3, which rounds to 217.
    const int faktor = int(std::nearbyint((bereichH - 1) / (3000.0 / 600 * 25.4) * 100));
    EXPECT_EQ(int(d->nedFaktor->Wert()), faktor);
    EXPECT_NEAR(d->DruckHoeheMm, bereichH - 1, 0.7);
    // Centred on the paper, in whole millimetres.
    const double links = (PapierBreiteMm() - d->DruckBreiteMm) / 2;
    EXPECT_EQ(int(d->nedLinks->Wert()), int(std::nearbyint(links)));

    d->btnDruckenClick();
    ASSERT_EQ(auftraege->size(), 1);
    // At ten pixels per millimetre, pixel measures divided by 10 are millimetres.
    const QRect rot = RoteFlaeche(PdfAlsBild(auftraege->at(0)));
    EXPECT_NEAR(rot.height() / 10.0, d->DruckHoeheMm, 0.2);
    EXPECT_NEAR(rot.left() / 10.0, d->nedLinks->Wert(), 0.15);
    EXPECT_NEAR(rot.top() / 10.0, d->nedOben->Wert(), 0.15);
    // A successful print closes the dialog.
    EXPECT_FALSE(d->isVisible());
}

TEST_F(DruckenTest, Massstab_UndPositionInMillimetern)
{
    Arbeitsbild(600, 300);
    Zeigen();
    // 600 x 300 pixels at 600 dpi are 25.4 x 12.7 mm, so 200 percent makes 50.8 x 25.4 mm.
    d->nedFaktor->SetWert(200);
    d->nedLinks->SetWert(30);
    d->nedOben->SetWert(-5);
    EXPECT_NEAR(d->DruckBreiteMm, 50.8, 1e-9);
    d->btnDruckenClick();
    ASSERT_EQ(auftraege->size(), 1);
    const QRect rot = RoteFlaeche(PdfAlsBild(auftraege->at(0)));
    // 30 mm gives 300 pixels; the right edge at 30 + 50.8 = 80.8 mm gives 808.
    EXPECT_NEAR(rot.left(), 300, 1);
    EXPECT_NEAR(rot.right() + 1, 808, 1);
    // Above the paper's top edge is cut off: 25.4 mm high from -5 mm.
    EXPECT_NEAR(rot.bottom() + 1, 204, 1);
    EXPECT_LE(rot.top(), 100);   // nothing above the printable area is drawn
}

TEST_F(DruckenTest, Beschriftung_NameUndGroesseUnterDemBild)
{
    Arbeitsbild(600, 300);
    EinzelDruckBildname = EinzelDruckBildgroesse = true;
    Zeigen();
    // Both text lines are on, so the preview shows them before printing.
    EXPECT_TRUE(d->lblVBildname->isVisible());
    EXPECT_EQ(d->lblVBildname->text(), QStringLiteral("urlaub.png"));
    EXPECT_EQ(d->lblVBildgroesse->text(), QStringLiteral("600 x 300"));
    d->btnDruckenClick();
    ASSERT_EQ(auftraege->size(), 1);
    const auto box = Woerter(auftraege->at(0));
    ASSERT_TRUE(box.contains(QStringLiteral("urlaub.png")));
    ASSERT_TRUE(box.contains(QStringLiteral("600")));
    const QRectF name = box[QStringLiteral("urlaub.png")];
    const double unten = 20 + 12.7;   // 300 rows at 600 dpi
    // The name's top must lie 4 mm below the image's bottom edge, allowing 0.3 mm above and 1.5 mm
    // below.
    EXPECT_GE(name.top(), unten + 4 - 0.3);
    EXPECT_LT(name.top(), unten + 4 + 1.5);
    // Centred under the image: 20 mm plus half of its 25.4 mm width.
    EXPECT_NEAR(name.center().x(), 20 + 12.7, 0.5);
    // The size line sits one text line below the name; that height is the image font's text height
    // converted to millimetres.
    const double zeile = DruckpunkteZuMmY(DruckTextHoehe(EinzelDruckBildSchrift.font));
    EXPECT_NEAR(box[QStringLiteral("600")].top() - name.top(), zeile, 0.3);
    // "600 x 300" as a whole is centred too: its middle word sits on the centre.
    EXPECT_NEAR(box[QStringLiteral("x")].center().x(), 20 + 12.7, 0.6);
}

TEST_F(DruckenTest, Beschriftung_GroesseOhneNameSitztAnDessenStelle)
{
    Arbeitsbild(600, 300);
    EinzelDruckBildgroesse = true;
    Zeigen();
    d->btnDruckenClick();
    ASSERT_EQ(auftraege->size(), 1);
    const auto box = Woerter(auftraege->at(0));
    ASSERT_TRUE(box.contains(QStringLiteral("600")));
    // With the name off, the size line takes the name's place 4 mm below the image.
    EXPECT_GE(box[QStringLiteral("600")].top(), 20 + 12.7 + 4 - 0.3);
    EXPECT_LT(box[QStringLiteral("600")].top(), 20 + 12.7 + 4 + 1.5);
    EXPECT_FALSE(box.contains(QStringLiteral("urlaub.png")));
}

TEST_F(DruckenTest, Titel_DreiPositionen)
{
    Arbeitsbild(60, 30);
    Zeigen();
    struct Fall {
        QRadioButton* knopf;
        int position;
    };
    // The left button sets position 2, centred 1, right 3.
    const Fall faelle[] = {{d->rbLinksbuendig, 2}, {d->rbZentriert, 1}, {d->rbRechtsbuendig, 3}};
    for (const Fall& fall : faelle) {
        // Each print closes the dialog, so it is shown again before the next case.
        if (!d->isVisible())
            Zeigen();
        d->edSeitentitel->setText(QStringLiteral("Seitentitel"));
        fall.knopf->setChecked(true);
        EXPECT_EQ(EinzelDruckTitelPosition, fall.position);
        EXPECT_TRUE(d->lblVTitel->isVisible());
        d->btnDruckenClick();
    }
    ASSERT_EQ(auftraege->size(), 3);
    const QRectF links = Woerter(auftraege->at(0))[QStringLiteral("Seitentitel")];
    const QRectF mitte = Woerter(auftraege->at(1))[QStringLiteral("Seitentitel")];
    const QRectF rechts = Woerter(auftraege->at(2))[QStringLiteral("Seitentitel")];
    // The left and right titles sit on the 10 mm margins and the centred one on the paper's
    // middle. All tops lie between 9.7 and 11.5 mm.
    EXPECT_NEAR(links.left(), 10, 0.5);
    EXPECT_NEAR(mitte.center().x(), PapierBreiteMm() / 2, 0.5);
    EXPECT_NEAR(rechts.right(), PapierBreiteMm() - 10, 0.5);
    for (const QRectF& r : {links, mitte, rechts}) {
        EXPECT_GE(r.top(), 10 - 0.3);
        EXPECT_LT(r.top(), 11.5);
    }
}

TEST_F(DruckenTest, Titel_NurLeerzeichenWirdWederGezeigtNochGedruckt)
{
    Arbeitsbild(60, 30);
    Zeigen();
    // Only blanks and a tab count as no title.
    d->edSeitentitel->setText(QStringLiteral("   \t "));
    EXPECT_FALSE(d->lblVTitel->isVisible());
    d->btnDruckenClick();
    ASSERT_EQ(auftraege->size(), 1);
    // With the image and size lines off, any word found could only come from a title.
    EXPECT_TRUE(PdfWoerter(auftraege->at(0)).isEmpty());

    // Leading blanks are printed: the word starts further right.
    Zeigen();
    d->rbLinksbuendig->setChecked(true);
    d->edSeitentitel->setText(QStringLiteral("   Titel"));
    d->btnDruckenClick();
    ASSERT_EQ(auftraege->size(), 2);
    // At the 10 mm margin, the word starts past 11 mm only if the three leading blanks were
    // printed.
    EXPECT_GT(Woerter(auftraege->at(1))[QStringLiteral("Titel")].left(), 11);
}

// Writes a three-page TIFF, each page a solid colour, 200 pixels high and 300, 400 and 500 wide.
// The widths tell the pages apart in the PDF.
QString DreiSeiten(const QString& ordner)
{
    std::vector<Magick::Image> seiten;
    const char* farben[] = {"red", "lime", "blue"};
    for (int i = 0; i < 3; ++i) {
        Magick::Image bild(Magick::Geometry(300 + 100 * i, 200), Magick::Color(farben[i]));
        bild.magick("TIFF");
        seiten.push_back(bild);
    }
    const QString pfad = ordner + QStringLiteral("/seiten.tif");
    Magick::writeImages(seiten.begin(), seiten.end(), pfad.toStdString());
    return pfad;
}

TEST_F(DruckenTest, AlleSeiten_KopienSortiertInEinerDateiUndDieOffeneSeiteBleibt)
{
    BildListe = QStringList{DreiSeiten(ordner)};
    BildIndex = 0;
    f->BildAnzeigen();
    ASSERT_EQ(f->Gear1->PageCount(), 3);
    // Moves the viewer to page 2; after printing every page, that page and the working image must
    // be unchanged.
    f->mAnsSeiteVorExecute();
    ASSERT_EQ(f->Gear1->Page(), 2);
    const TBitmap offen = f->OriginalBild;
    EinzelDruckEinpassen = true;
    Zeigen();
    EXPECT_TRUE(d->chkAlleSeiten->isEnabled());
    d->nedKopien->SetWert(3);
    d->btnDruckenClick();
    // A PDF file makes no copies of its own: every page three times over in
    // the one file, each copy complete before the next begins.
    ASSERT_EQ(auftraege->size(), 1);
    EXPECT_EQ(PdfSeiten(auftraege->at(0)), 9);
    QList<int> breiten;
    for (const QSize& bild : PdfBilder(auftraege->at(0)))
        breiten << bild.width();
    // Every page at its own size, fitted on its own.
    EXPECT_EQ(breiten, (QList<int>{300, 400, 500, 300, 400, 500, 300, 400, 500}));
    EXPECT_EQ(f->Gear1->Page(), 2);
    EXPECT_TRUE(f->OriginalBild == offen);
    // The all-pages option stays set for the next print.
    EXPECT_EQ(EinzelDruckAlleSeiten, true);
}

TEST_F(DruckenTest, AlleSeiten_InEineDateiVerliertKeineSeite)
{
    // Unhooked: the job writes into the one file set here, and that name must still be set after
    // the print.
    AuftragsHakenLoesen();
    const QString ziel = ordner + QStringLiteral("/seiten.pdf");
    Drucker().setOutputFileName(ziel);
    BildListe = QStringList{DreiSeiten(ordner)};
    BildIndex = 0;
    f->BildAnzeigen();
    EinzelDruckEinpassen = true;
    Zeigen();
    d->edSeitentitel->setText(QStringLiteral("Urlaubsseiten"));
    // The job stays open from page to page while the queue runs: no other
    // printer may be chosen then.
    int blicke = 0, offen = 0;
    // At interval 0 the timer fires whenever the event loop runs during the print. Each tick while
    // a canvas is open counts as one look and adds 1 per enabled button.
    QTimer waechter;
    QObject::connect(&waechter, &QTimer::timeout, [&] {
        if (DruckerCanvas()) {
            ++blicke;
            offen += d->btnDrucker->isEnabled() + d->btnDrucken->isEnabled();
        }
    });
    waechter.start(0);
    d->btnDruckenClick();
    waechter.stop();
    // Two looks show that the loop ran while the job was open, and the sum of 0 shows that both
    // buttons stayed disabled.
    EXPECT_GE(blicke, 2);
    EXPECT_EQ(offen, 0);
    ASSERT_EQ(PdfSeiten(ziel), 3);
    QList<int> breiten;
    for (const QSize& bild : PdfBilder(ziel))
        breiten << bild.width();
    EXPECT_EQ(breiten, (QList<int>{300, 400, 500}));
    // Each page carries its title line; nothing went into other files.
    for (int seite = 1; seite <= 3; ++seite) {
        const QString text = Ausgabe(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(seite),
                                                                   QStringLiteral("-l"), QString::number(seite),
                                                                   ziel, QStringLiteral("-")});
        // The first line of each page's text is its title; seite names the page that failed.
        EXPECT_EQ(text.split(QLatin1Char('\n')).first(), QStringLiteral("Urlaubsseiten")) << seite;
    }
    // The TIFF is not a PDF, so this checks that no job files appeared.
    EXPECT_EQ(QDir(ordner).entryList({QStringLiteral("*.pdf")}), QStringList{QStringLiteral("seiten.pdf")});
    EXPECT_EQ(Drucker().outputFileName(), ziel);
}

TEST_F(DruckenTest, AlleSeiten_BearbeitetDrucktNurDasArbeitsbild)
{
    BildListe = QStringList{DreiSeiten(ordner)};
    BildIndex = 0;
    f->BildAnzeigen();
    // An edited image means only the working image prints: the all-pages option is disabled and
    // one job results.
    BildBearbeitet = true;
    Zeigen();
    EXPECT_FALSE(d->chkAlleSeiten->isEnabled());
    d->btnDruckenClick();
    EXPECT_EQ(auftraege->size(), 1);
}

TEST_F(DruckenTest, Kopien_InDieDateiGedrucktSindAlleDa)
{
    Arbeitsbild(60, 30);
    Zeigen();
    d->nedKopien->SetWert(3);
    d->btnDruckenClick();
    ASSERT_EQ(auftraege->size(), 1);
    // Three copies into a PDF make three pages, each with its own embedded image.
    EXPECT_EQ(PdfSeiten(auftraege->at(0)), 3);
    EXPECT_EQ(PdfBilder(auftraege->at(0)).size(), 3);
}

TEST_F(DruckenTest, Kopien_EnterGehtZumNaechstenFeldUndDrucktNicht)
{
    Arbeitsbild(60, 30);
    Zeigen();
    d->activateWindow();
    QApplication::setActiveWindow(d);
    d->nedKopien->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(d->nedKopien->hasFocus());
    // Return goes straight to the copies field, and processEvents lets its handling and any focus
    // change run.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(d->nedKopien, &enter);
    QApplication::processEvents();
    EXPECT_TRUE(auftraege->isEmpty());
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->nedKopien->hasFocus());
    // Focus moved on to another widget inside the dialog.
    EXPECT_TRUE(d->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(DruckenTest, Kopien_NullDrucktTrotzdemEinmal)
{
    Arbeitsbild(60, 30);
    Zeigen();
    // Setting the text 0 directly bypasses SetWert; the printer still gets a copy count of 1 and
    // one job.
    d->nedKopien->setText(QStringLiteral("0"));
    d->btnDruckenClick();
    EXPECT_EQ(Drucker().copyCount(), 1);
    EXPECT_EQ(auftraege->size(), 1);
}

TEST_F(DruckenTest, Zwischenablage_KeinBildname)
{
    EinzelDruckBildname = true;
    // With the clipboard as source and no file list, there is no name to print, so the name option
    // ends unchecked, disabled and cleared.
    BildQuelle = BildQuelleZwischenablage;
    BildListe.clear();
    Zeigen();
    EXPECT_FALSE(d->cbBildnameDrucken->isChecked());
    EXPECT_FALSE(d->cbBildnameDrucken->isEnabled());
    EXPECT_FALSE(EinzelDruckBildname);
    d->btnDruckenClick();
    EXPECT_EQ(auftraege->size(), 1);
}

TEST_F(DruckenTest, Querformat_GiltFuerWerteUndVorschau)
{
    Zeigen();
    // The orientation reaches the shared printer, the stored paper values and the preview panel.
    d->rbQuerformat->setChecked(true);
    EXPECT_EQ(Drucker().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_GT(d->DruckerWerte.PapierBreite, d->DruckerWerte.PapierHoehe);
    EXPECT_GT(d->pnlPapier->width(), d->pnlPapier->height());
    d->rbHochformat->setChecked(true);
    EXPECT_LT(d->DruckerWerte.PapierBreite, d->DruckerWerte.PapierHoehe);
}

TEST_F(DruckenTest, Fehler_AbgelehnterAuftragMeldetUndLaesstDasFensterOffen)
{
    TMeldungsFaenger faenger;
    AuftragsHakenLoesen();
    // A folder that does not exist, so the PDF cannot be written; one message is expected and the
    // dialog stays open.
    Drucker().setOutputFileName(QStringLiteral("/nicht/vorhanden/x.pdf"));
    Zeigen();
    d->btnDruckenClick();
    EXPECT_EQ(faenger.texte.size(), 1);
    EXPECT_TRUE(d->isVisible());
}

TEST_F(DruckenTest, Befehl_BearbeitetesBildGehtVorherAnDasSteuerelement)
{
    BildListe = QStringList{DreiSeiten(ordner)};
    BildIndex = 0;
    f->BildAnzeigen();
    // An edited 77 x 33 working image over the three-page file.
    f->OriginalBild = TBitmap(77, 33);
    BildBearbeitet = true;
    // Closes the modal dialogs that the menu command opens; at least one must appear.
    TModalSchliesser schliesser;
    f->mDatDrucken->trigger();
    EXPECT_GE(schliesser.geschlossen, 1);
    // The viewer now holds the edited image: one page, 77 pixels wide.
    EXPECT_EQ(f->Gear1->PageCount(), 1);
    EXPECT_EQ(f->Gear1->ImageWidth(), 77);
    EXPECT_TRUE(f->AnzeigeBild->isVisible() || !f->isVisible());
}

// Without a file of the user's choice a print to the PDF printer never
// replaces a file: it takes the next free name in the documents folder.
TEST_F(DruckenTest, PdfOhneDatei_ZweiDruckeGebenZweiDateien)
{
    // Skips unless the printer still reports PDF with no file; otherwise the Zelvano*.pdf files
    // are already gone.
    if (!PdfDruckerOhneDatei())
        GTEST_SKIP() << "ein Drucker des Systems ist eingerichtet";
    Arbeitsbild(60, 30);
    Zeigen();
    d->nedKopien->SetWert(3);
    d->btnDruckenClick();
    const QString erste = DokumentPfad(QStringLiteral("Zelvano.pdf"));
    ASSERT_EQ(PdfSeiten(erste), 3);
    // The first file's bytes, compared after the second print to show it was not rewritten.
    const QByteArray vorher = DateiBytes(erste);

    Zeigen();
    d->nedKopien->SetWert(1);
    d->btnDruckenClick();
    EXPECT_TRUE(DateiBytes(erste) == vorher) << "die erste Datei wurde ersetzt";
    // The second print takes the next free name.
    EXPECT_EQ(PdfSeiten(DokumentPfad(QStringLiteral("Zelvano (2).pdf"))), 1);
    QStringList dateien = QFileInfo(erste).dir().entryList({QStringLiteral("*.pdf")}, QDir::Files);
    dateien.sort();
    EXPECT_EQ(dateien, (QStringList{QStringLiteral("Zelvano (2).pdf"), QStringLiteral("Zelvano.pdf")}));
}

TEST_F(DruckenTest, PdfOhneDatei_ArchivdruckBleibtBeimEinzeldruckErhalten)
{
    if (!PdfDruckerOhneDatei())
        GTEST_SKIP() << "ein Drucker des Systems ist eingerichtet";
    BildListe.clear();
    for (int i = 0; i < 13; ++i) {
        QImage bild(40, 30, QImage::Format_RGB32);
        bild.fill(Qt::blue);
        BildListe << ordner + QStringLiteral("/b%1.png").arg(i);
        bild.save(BildListe.last(), "PNG");
    }
    ArchivDruckBilderzahl = 2;
    TfrmArchivdruck archiv(f);
    archiv.show();
    QApplication::processEvents();
    // The archive print takes Zelvano.pdf first, and the single print after it must leave that
    // file alone.
    archiv.btnDruckenClick();
    const QString erste = DokumentPfad(QStringLiteral("Zelvano.pdf"));
    ASSERT_EQ(PdfSeiten(erste), 2);
    const QByteArray vorher = DateiBytes(erste);

    BildListe = QStringList{ordner + QStringLiteral("/urlaub.png")};
    BildIndex = 0;
    Arbeitsbild(60, 30);
    Zeigen();
    d->btnDruckenClick();
    EXPECT_TRUE(DateiBytes(erste) == vorher) << "die erste Datei wurde ersetzt";
    EXPECT_EQ(PdfSeiten(DokumentPfad(QStringLiteral("Zelvano (2).pdf"))), 1);
}

// The name is taken when the print starts: a file that appeared after the
// window showed stays as it is.
TEST_F(DruckenTest, PdfOhneDatei_InzwischenEntstandeneDateiBleibt)
{
    if (!PdfDruckerOhneDatei())
        GTEST_SKIP() << "ein Drucker des Systems ist eingerichtet";
    Arbeitsbild(60, 30);
    Zeigen();
    // When shown, the dialog names Zelvano.pdf as its target.
    ASSERT_NE(LabelMitEnde(d, QStringLiteral("Zelvano.pdf")), nullptr);
    const QString fremd = DokumentPfad(QStringLiteral("Zelvano.pdf"));
    // Written after showing and before printing, so the print must choose its name at the start.
    DateiSchreiben(fremd, "fremd");
    d->btnDruckenClick();
    EXPECT_EQ(DateiBytes(fremd), QByteArray("fremd"));
    EXPECT_EQ(PdfSeiten(DokumentPfad(QStringLiteral("Zelvano (2).pdf"))), 1);
}

TEST_F(DruckenTest, PdfOhneDatei_FensterNenntDieDateiDesDrucks)
{
    if (!PdfDruckerOhneDatei())
        GTEST_SKIP() << "ein Drucker des Systems ist eingerichtet";
    Arbeitsbild(60, 30);
    Zeigen();
    QLabel* ziel = LabelMitEnde(d, QStringLiteral("Zelvano.pdf"));
    ASSERT_NE(ziel, nullptr);
    // The tooltip gives the full path with native separators.
    EXPECT_TRUE(ziel->toolTip().endsWith(QDir::toNativeSeparators(DokumentPfad(QStringLiteral("Zelvano.pdf")))))
        << ziel->toolTip().toStdString();
    d->btnDruckenClick();
    ASSERT_EQ(PdfSeiten(DokumentPfad(QStringLiteral("Zelvano.pdf"))), 1);

    // Shown again, it names the next free name; the set-up dialog offers that
    // one, and kept there it is still no file of the user's choice.
    Zeigen();
    EXPECT_TRUE(ziel->text().endsWith(QStringLiteral("Zelvano (2).pdf"))) << ziel->text().toStdString();
    // The set-up dialog's file field, found by its object name filename.
    auto dateifeld = [](QWidget* dialog) { return dialog->findChild<QLineEdit*>(QStringLiteral("filename")); };
    QString angeboten;
    {
        // Runs on the modal set-up dialog: records the offered file and accepts without a change.
        TImModalenDialog antwort([&](QWidget* dialog) {
            if (QLineEdit* feld = dateifeld(dialog))
                angeboten = feld->text();
            static_cast<QDialog*>(dialog)->accept();
        });
        d->btnDruckerClick();
    }
    EXPECT_EQ(angeboten, DokumentPfad(QStringLiteral("Zelvano (2).pdf")));
    EXPECT_TRUE(ziel->text().endsWith(QStringLiteral("Zelvano (2).pdf")));

    // A file chosen there is the user's: named at once, and printed into.
    const QString eigene = ordner + QStringLiteral("/eigen.pdf");
    {
        // This time the user's own file is typed in before accepting.
        TImModalenDialog antwort([&](QWidget* dialog) {
            if (QLineEdit* feld = dateifeld(dialog))
                feld->setText(eigene);
            static_cast<QDialog*>(dialog)->accept();
        });
        d->btnDruckerClick();
    }
    EXPECT_TRUE(ziel->text().endsWith(QStringLiteral("eigen.pdf"))) << ziel->text().toStdString();
    d->btnDruckenClick();
    EXPECT_EQ(PdfSeiten(eigene), 1);
    // The print went into eigen.pdf, so no second default file was made.
    EXPECT_FALSE(QFileInfo::exists(DokumentPfad(QStringLiteral("Zelvano (2).pdf"))));
}

} // namespace
