/*
 * Tests the print helpers against a PDF printer at 600 dpi: conversions between millimetres and
 * printer dots, the page and margin values read from the printer, and where pictures and text land
 * on the page. Each test gets a fresh folder whose seite.pdf becomes the printer's output file.
 * Drawing tests open a job with DruckBeginnen, draw, close it with DruckBeenden, and then inspect
 * the written PDF through helpers for its pages, embedded pictures, words and a rendered image.
 * Two tests point the printer at a folder that does not exist to check how a refused job is
 * reported and what it leaves behind.
 */
#include <gtest/gtest.h>
#include <QFont>
#include <QMap>
#include <QPrinter>
#include "DruckHilfen.h"
#include "TestHilfen.h"
#include "printing/GlobalDruck.h"

namespace {

class GlobalDruckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The printer is prepared first; the output name set afterwards points it at this test's
        // own folder.
        PdfDruckerEinrichten();
        ordner = FrischerOrdner(QStringLiteral("druck"));
        pdf = ordner + QStringLiteral("/seite.pdf");
        Drucker().setOutputFileName(pdf);
    }
    // DruckBeenden also runs here after tests that closed their job themselves, so it has to
    // tolerate being called without an open job.
    void TearDown() override { DruckBeenden(); }

    // A solid red picture, so RoteFlaeche can find it again in the rendered page.
    static QImage Rot(int breite, int hoehe)
    {
        QImage bild(breite, hoehe, QImage::Format_RGB888);
        bild.fill(Qt::red);
        return bild;
    }

    QString ordner, pdf;
};

TEST_F(GlobalDruckTest, Umrechnung_600DpiZollIst600Punkte)
{
    // 25.4 mm is one inch, so at 600 dpi it gives 600 dots in either direction and back.
    EXPECT_EQ(MmZuDruckpunktenX(25.4), 600);
    EXPECT_EQ(MmZuDruckpunktenY(25.4), 600);
    EXPECT_DOUBLE_EQ(DruckpunkteZuMmX(600), 25.4);
    EXPECT_DOUBLE_EQ(DruckpunkteZuMmY(300), 12.7);
    // -10 mm is -236.2 dots and rounds to -236, so negative positions convert like positive ones.
    EXPECT_EQ(MmZuDruckpunktenX(-10), -236);
}

TEST_F(GlobalDruckTest, Umrechnung_RundetStattAbzuschneiden)
{
    // 0.07 mm at 600 dpi are 1.65 dots, 0.05 mm 1.18 dots.
    EXPECT_EQ(MmZuDruckpunktenX(0.07), 2);
    EXPECT_EQ(MmZuDruckpunktenX(0.05), 1);
    // Negative values round away from zero as well: -0.07 mm is -1.65 dots, giving -2. In the next
    // check 10.3 mm is 243.3 dots and 0.3 mm 7.1, so 243 - 7 = 236, the same as 10 mm from 0.
    EXPECT_EQ(MmZuDruckpunktenY(-0.07), -2);
    // The size of a rectangle does not depend on where it starts.
    EXPECT_EQ(MmZuDruckpunktenX(10.3) - MmZuDruckpunktenX(0.3), MmZuDruckpunktenX(10) - MmZuDruckpunktenX(0));
    // Each direction with its own resolution.
    Drucker().setResolution(300);
    // After the change 25.4 mm gives 300 dots and 150 dots give 12.7 mm, so the conversions read
    // the current resolution on each call.
    EXPECT_EQ(MmZuDruckpunktenX(25.4), 300);
    EXPECT_DOUBLE_EQ(DruckpunkteZuMmY(150), 12.7);
}

TEST_F(GlobalDruckTest, Seitenwerte_A4Bei600DpiMitUngleichenRaendern)
{
    TDruckerWerte w;
    // Fills the struct with resolution, paper, margins and printable area, all in printer dots.
    DruckerWerteErmitteln(w);
    EXPECT_EQ(w.DpiX, 600);
    EXPECT_EQ(w.DpiY, 600);
    // The PDF engine keeps A4 and the margins in whole points (595 x 842),
    // so the values lie within a point (8.3 dots) of the millimetres.
    EXPECT_NEAR(w.PapierBreite, 4961, 4);
    // A4 at 600 dpi is 210 mm = 4960.6 dots by 297 mm = 7015.7 dots; the margins expected below
    // are 10, 15, 20 and 25 mm converted the same way.
    EXPECT_NEAR(w.PapierHoehe, 7016, 4);
    EXPECT_NEAR(w.RandLinks, 236, 5);
    EXPECT_NEAR(w.RandOben, 354, 5);
    EXPECT_NEAR(w.RandRechts, 472, 5);
    EXPECT_NEAR(w.RandUnten, 591, 5);
    // Margins plus printable area add up to the paper exactly in both directions, whatever
    // rounding the margins had.
    EXPECT_EQ(w.RandLinks + w.DruckbereichBreite + w.RandRechts, w.PapierBreite);
    EXPECT_EQ(w.RandOben + w.DruckbereichHoehe + w.RandUnten, w.PapierHoehe);
}

TEST_F(GlobalDruckTest, Seitenwerte_QuerformatGiltBeimNaechstenAufruf)
{
    // Turned before DruckerWerteErmitteln is called, the landscape page comes back with width and
    // height swapped.
    Drucker().setPageOrientation(QPageLayout::Landscape);
    TDruckerWerte w;
    DruckerWerteErmitteln(w);
    EXPECT_NEAR(w.PapierBreite, 7016, 4);
    EXPECT_NEAR(w.PapierHoehe, 4961, 4);
    EXPECT_EQ(w.RandLinks + w.DruckbereichBreite + w.RandRechts, w.PapierBreite);
}

TEST_F(GlobalDruckTest, Bild_LiegtInMillimeternVomPapierrand)
{
    ASSERT_TRUE(DruckBeginnen());
    // 20 mm from the left and 30 mm from the top, 25.4 mm wide and 12.7 mm high, all measured from
    // the paper's corner, not from the printable area.
    BitmapInMmDrucken(Rot(600, 300), 20, 30, 25.4, 12.7);
    DruckBeenden();
    EXPECT_EQ(PdfSeiten(pdf), 1);
    const QSizeF seite = PdfSeitenMm(pdf);
    EXPECT_NEAR(seite.width(), 210, 0.2);
    EXPECT_NEAR(seite.height(), 297, 0.2);
    // 10 pixels per millimetre from the paper's corner.
    const QRect rot = RoteFlaeche(PdfAlsBild(pdf));
    // The right edge at 20 + 25.4 = 45.4 mm is pixel 454, so the last red column is 453; the
    // bottom at 42.7 mm likewise ends at row 426.
    EXPECT_NEAR(rot.left(), 200, 1);
    EXPECT_NEAR(rot.right(), 453, 1);
    EXPECT_NEAR(rot.top(), 300, 1);
    EXPECT_NEAR(rot.bottom(), 426, 1);
}

TEST_F(GlobalDruckTest, Bild_NurBreiterAlsDasRechteckWirdVerkleinert)
{
    // 25.4 mm are 600 dots: 600 pixels go as they are, 601 are reduced to
    // 600, 300 are left for the printer to enlarge.
    ASSERT_TRUE(DruckBeginnen());
    // One rectangle each at 20, 40 and 60 mm down, all 25.4 mm = 600 dots wide.
    BitmapInMmDrucken(Rot(600, 10), 10, 20, 25.4, 5);
    BitmapInMmDrucken(Rot(601, 10), 10, 40, 25.4, 5);
    BitmapInMmDrucken(Rot(300, 10), 10, 60, 25.4, 5);
    DruckBeenden();
    const QList<QSize> bilder = PdfBilder(pdf);
    ASSERT_EQ(bilder.size(), 3);
    EXPECT_EQ(bilder.at(0).width(), 600);
    // The 601-pixel picture comes out 600 wide and 118 rows high, so the reduction also scales its
    // height to the rectangle.
    EXPECT_EQ(bilder.at(1).width(), 600);
    EXPECT_EQ(bilder.at(1).height(), 118);   // 5 mm at 600 dpi
    EXPECT_EQ(bilder.at(2).width(), 300);
}

TEST_F(GlobalDruckTest, Bild_LeeresRechteckZeichnetNichts)
{
    ASSERT_TRUE(DruckBeginnen());
    // Zero width, then zero height: neither embeds a picture in the PDF.
    BitmapInMmDrucken(Rot(100, 100), 10, 10, 0, 20);
    BitmapInMmDrucken(Rot(100, 100), 10, 10, 20, 0);
    DruckBeenden();
    EXPECT_TRUE(PdfBilder(pdf).isEmpty());
}

TEST_F(GlobalDruckTest, Bild_HoeherAufgeloestInYWirdOhneFehlerVerkleinert)
{
    // 300 x 600 dpi: the reduction asks for more rows than the picture has.
    Drucker().setResolution(300);
    ASSERT_TRUE(DruckBeginnen());
    // 25.4 mm at 300 dpi is 300 dots each way; the 400-pixel picture is wider and gets reduced
    // even though it has only 10 rows.
    BitmapInMmDrucken(Rot(400, 10), 0, 0, 25.4, 25.4);
    DruckBeenden();
    const QList<QSize> bilder = PdfBilder(pdf);
    ASSERT_EQ(bilder.size(), 1);
    EXPECT_EQ(bilder.at(0), QSize(300, 300));
}

TEST_F(GlobalDruckTest, Text_DreiAusrichtungenAmPapierrand)
{
    QFont schrift(QStringLiteral("DejaVu Sans"));
    schrift.setPointSize(12);
    ASSERT_TRUE(DruckBeginnen());
    // The first argument picks the alignment: by the checks below, 0 puts the left edge, 1 the
    // centre and 2 the right edge at the given x.
    TextInMmDrucken(0, schrift, QStringLiteral("Links"), 30, 40);
    TextInMmDrucken(1, schrift, QStringLiteral("Mitte"), 105, 60);
    TextInMmDrucken(2, schrift, QStringLiteral("Rechts"), 180, 80);
    DruckBeenden();
    QMap<QString, QRectF> box;
    for (const TPdfWort& w : PdfWoerter(pdf))
        box[w.text] = w.mm;
    // Three distinct words, so each box is found by its text.
    ASSERT_EQ(box.size(), 3);
    EXPECT_NEAR(box[QStringLiteral("Links")].left(), 30, 0.5);
    EXPECT_NEAR(box[QStringLiteral("Mitte")].center().x(), 105, 0.5);
    EXPECT_NEAR(box[QStringLiteral("Rechts")].right(), 180, 0.5);
    // y is the top of the text, not its base line: the box starts at or just below it.
    EXPECT_GE(box[QStringLiteral("Links")].top(), 40 - 0.3);
    EXPECT_LT(box[QStringLiteral("Links")].top(), 41.5);
    EXPECT_GE(box[QStringLiteral("Mitte")].top(), 60 - 0.3);
    EXPECT_LT(box[QStringLiteral("Mitte")].top(), 61.5);
}

TEST_F(GlobalDruckTest, Ohne_OffenenAuftragZeichnetNichtsUndStuerztNicht)
{
    // With no job there is no canvas; both calls must return without drawing.
    BitmapInMmDrucken(Rot(10, 10), 0, 0, 10, 10);
    TextInMmDrucken(1, QFont(), QStringLiteral("x"), 0, 0);
    EXPECT_EQ(DruckerCanvas(), nullptr);
    // The text height is still measured without an open job.
    EXPECT_GT(DruckTextHoehe(QFont()), 0);
}

TEST_F(GlobalDruckTest, Auftrag_InNichtBeschreibbaresZielMeldetFehler)
{
    // Collects the messages the code reports, so the test can count them.
    TMeldungsFaenger faenger;
    Drucker().setOutputFileName(QStringLiteral("/nicht/vorhanden/x.pdf"));
    // The folder does not exist, so the job cannot start; exactly one message and no canvas
    // follow.
    EXPECT_FALSE(DruckBeginnen());
    EXPECT_EQ(faenger.texte.size(), 1);
    EXPECT_EQ(DruckerCanvas(), nullptr);
}

TEST_F(GlobalDruckTest, Auftrag_NachAbgelehntemAuftragDrucktDerNaechsteMitDenAltenEinstellungen)
{
    TMeldungsFaenger faenger;
    Drucker().setPageOrientation(QPageLayout::Landscape);
    // Settings that must survive the refused job.
    Drucker().setCopyCount(2);
    // A target that cannot be written.
    Drucker().setOutputFileName(QStringLiteral("/nicht/vorhanden/x.pdf"));
    ASSERT_FALSE(DruckBeginnen());

    // The user picks another target, as in the printer set-up dialog.
    Drucker().setOutputFileName(pdf);
    // The failed start left output format, resolution, orientation, copy count and the full-page
    // setting as they were.
    EXPECT_EQ(Drucker().outputFileName(), pdf);
    EXPECT_EQ(Drucker().outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(Drucker().resolution(), 600);
    EXPECT_EQ(Drucker().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(Drucker().copyCount(), 2);
    EXPECT_FALSE(Drucker().fullPage());
    ASSERT_TRUE(DruckBeginnen());
    BitmapInMmDrucken(Rot(10, 10), 0, 0, 10, 10);
    DruckBeenden();
    // Still one message: the successful job adds none.
    EXPECT_EQ(faenger.texte.size(), 1);
    // The file starts with the PDF signature, so a real document was written.
    EXPECT_TRUE(DateiBytes(pdf).startsWith("%PDF"));
}

} // namespace
