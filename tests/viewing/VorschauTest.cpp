/*
 * Tests the thumbnail preview window (TfrmVorschau) through the globals it shares with the rest of
 * the program. Each test fills a fresh folder with pictures of known sizes, shows the single
 * shared window and waits for VorschauLaedt to drop. It then checks cell geometry, captions,
 * button states, what a click does to the main window's picture list, and how the window follows
 * changes in the folder. The main window is created once per suite and the preview window lazily
 * on first use; both are deleted when the suite ends. Waiting polls a condition while processing
 * events, so the build and the folder watch can advance in between.
 */
#include "viewing/Vorschau.h"
#include "viewing/VorschauLaden.h"
#include "DialogHilfen.h"
#include "TestHilfen.h"
#include "AnzeigeBild.h"
#include "Einstellungen.h"
#include "Global.h"
#include "Menuset.h"
#include "ZelvanoMain.h"
#include "files/Formatoption.h"
#include "files/Oeffnen.h"
#include "gear/Gear.h"
#include "Symbole.h"
#include "Testnaht.h"
#include "widgets/PngImageList.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <Magick++.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <sys/stat.h>

namespace {

// Checks the condition, then processes pending events for up to 10 ms at a time, until the
// condition holds (true) or more than ms milliseconds have passed (false). A condition that
// already holds returns at once without processing any events. A condition that never holds, as in
// the hidden-window test, turns this into a delay of ms that still processes events.
template <typename F>
bool Warten(F bedingung, int ms = 10000)
{
    QElapsedTimer uhr;
    uhr.start();
    while (!bedingung()) {
        if (uhr.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Inode number of the file, or 0 when stat fails. It is used to prove that a copy rewrote the
// existing file in place rather than putting a new file in its place.
ino_t Inode(const QString& pfad)
{
    struct stat st {};
    return ::stat(QFile::encodeName(pfad).constData(), &st) == 0 ? st.st_ino : 0;
}

// Sends only a left-button release at local point (1, 1), with no press before it, straight to the
// widget. The click tests rely on the release alone reaching the thumbnail's click handling.
void Klicken(QWidget* w)
{
    QMouseEvent ereignis(QEvent::MouseButtonRelease, QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &ereignis);
}

// Whether a PNG button carries item index of the tool-button icon list.
bool TraegtSymbol(const TPngBitBtn* knopf, int index)
{
    // An empty button image never matches. Otherwise the button's image and the list entry are
    // compared by pixel content after conversion to QImage, not by object identity.
    return !knopf->PngImage().Empty()
           && knopf->PngImage().ToImage() == PngAusListe(ButtonBilderListe(), index).ToImage();
}

// Fixture shared by all preview tests; v points at the global frmVorschau, which lives across
// tests, so each test starts from whatever the last one left in it, apart from what SetUp resets.
class VorschauTest : public ::testing::Test {
protected:
    // The main window is needed because clicks and menu commands act on frmZelvanoMain; it is
    // built once for the whole suite.
    static void SetUpTestSuite() { HauptfensterFuerTestAnlegen(); }
    static void TearDownTestSuite()
    {
        delete frmVorschau;
        delete frmZelvanoMain;
    }

    void SetUp() override
    {
        // Resets the globals the tests change, so they cannot leak into the next test: cell size
        // 150 (the s used in the geometry checks), no full screen, the window stays open after a
        // click, and no unsaved edit.
        VorschauGroesse = 150;
        VorschauVollbild = false;
        VorschauFensterAus = false;
        BildBearbeitet = false;
        // The trailing slash matters: paths are compared as ordner + name and against BaumPfad()
        // and VorschauOrdner, which carry the separator.
        ordner = FrischerOrdner(QStringLiteral("vorschau")) + QLatin1Char('/');
        // Names in listing order (letter case ignored) with known sizes.
        Bild(QStringLiteral("a.jpg"), 4000, 3000);
        Bild(QStringLiteral("B.png"), 200, 100);
        Bild(QStringLiteral("c.bmp"), 100, 80);
        // The name promises a JPEG but the content is text, so this entry (index 3 in the listing)
        // cannot be decoded and must show the error picture.
        DateiSchreiben(ordner + QStringLiteral("d.jpg"), QByteArray("kein JPEG"));
        // Written by Magick++ rather than QImage, as a 300 x 300 red TIFF that the tests expect to
        // come through the imaging control.
        Magick::Image tif(Magick::Geometry(300, 300), Magick::Color("red"));
        tif.write((ordner + QStringLiteral("e.tif")).toStdString());
        // Taller than wide, so its thumbnail is limited by height rather than width.
        Bild(QStringLiteral("f.png"), 120, 360);
        if (!frmVorschau)
            frmVorschau = new TfrmVorschau();
        v = frmVorschau;
        // 825 x 550; the width decides how many columns the grid gets.
        v->resize(825 + 280 - 280, 550);
        // Set after the window exists; the window takes its folder from LadeVerzeichnis when it is
        // shown or refreshed.
        LadeVerzeichnis = ordner;
    }
    void TearDown() override
    {
        // A test may leave a build running. Asking it to stop and waiting for VorschauLaedt to
        // clear before hiding keeps that build from running on into the next test.
        if (v->isVisible()) {
            VorschauStopp = true;
            Warten([] { return !VorschauLaedt; });
            v->hide();
        }
    }

    // Writes a solid-coloured picture of w x h. QImage::save picks the format from the file
    // extension.
    void Bild(const QString& name, int w, int h)
    {
        QImage bild(w, h, QImage::Format_RGB888);
        bild.fill(QColor(40, 90, 160));
        bild.save(ordner + name);
    }

    // Shows the window and builds the thumbnails of LadeVerzeichnis (a
    // later showing alone keeps those of the test before).
    void ZeigenUndBauen()
    {
        // Showing may start a load of its own; that is waited out first. The explicit refresh then
        // builds this test's folder, and the second wait ends when it is done. An ASSERT failing
        // here returns only from this helper, not from the calling test.
        v->show();
        ASSERT_TRUE(Warten([] { return !VorschauLaedt; }));
        v->bbtnAktualisierenClick();
        ASSERT_TRUE(Warten([] { return !VorschauLaedt; }));
    }

    // Fresh folder of the current test, with trailing separator.
    QString ordner;
    TfrmVorschau* v = nullptr;
};

}   // namespace

TEST_F(VorschauTest, Zeigen_BautAlleBilderImRasterDerBreite)
{
    ZeigenUndBauen();
    // Showing again after the load folder changed moves the tree but keeps
    // the thumbnails.
    v->hide();
    const QString anderer = FrischerOrdner(QStringLiteral("vorschaunachher")) + QLatin1Char('/');
    LadeVerzeichnis = anderer;
    v->show();
    // The tree follows the new LadeVerzeichnis, while count and thumbnails are still the six from
    // the old folder.
    ASSERT_TRUE(Warten([&] { return v->BaumPfad() == anderer; }));
    EXPECT_EQ(VorschauAnzahl, 6);
    EXPECT_EQ(v->VorschauBilder.size(), 6);
    // Refreshing rebuilds from LadeVerzeichnis, so the tree and VorschauOrdner move back to the
    // first folder.
    LadeVerzeichnis = ordner;
    v->bbtnAktualisierenClick();
    EXPECT_EQ(VorschauOrdner, ordner);
    EXPECT_EQ(v->BaumPfad(), ordner);
    EXPECT_EQ(VorschauAnzahl, 6);
    // Letter case is ignored in the listing, so B.png sits between a.jpg and c.bmp.
    EXPECT_EQ(v->flbVorschau, (QStringList{"a.jpg", "B.png", "c.bmp", "d.jpg", "e.tif", "f.png"}));
    EXPECT_EQ(v->lblBildAnzahl->text(), QStringLiteral("6"));
    EXPECT_EQ(v->lblBilddateien->text(), QStringLiteral("von 6 geladen"));
    // With no build running, the stop button carries the close caption.
    EXPECT_EQ(v->bbtnStopSchliessen->text(), QStringLiteral("Schließen"));
    EXPECT_TRUE(v->bbtnAktualisieren->isEnabled());
    EXPECT_TRUE(v->stvVorschau->isEnabled());

    const int s = 150;
    // The column count depends on the viewport width, the scroll bar width and the cell size.
    // Every cell position below is derived from it through VorschauZelle.
    const int spalten = VorschauSpalten(v->SBoxVorschau->width(), v->style()->pixelMetric(QStyle::PM_ScrollBarExtent), s);
    ASSERT_GE(spalten, 1);
    // Each picture fits into the 150 square with its aspect ratio kept, and is never enlarged. For
    // example 4000 x 3000 gives 150 x 112 (150 * 3000 / 4000 = 112.5, truncated); 200 x 100 gives
    // 150 x 75; 100 x 80 stays as it is; and 300 x 300 gives 150 x 150. The undecodable d.jpg gets
    // the 128 x 128 error picture.
    const QSize erwartet[] = {{150, 112}, {150, 75}, {100, 80}, {128, 128}, {150, 150}, {49, 150}};
    for (int k = 0; k < 6; ++k) {
        ASSERT_NE(v->VorschauBilder[k], nullptr);
        // The picture is centred in its cell. For B.png at 150 x 75 that gives x + 0 and y + (150
        // - 75) / 2 = y + 37.
        const QPoint z = VorschauZelle(k, spalten, s);
        const QSize g = erwartet[k];
        EXPECT_EQ(v->VorschauBilder[k]->size(), g) << k;
        EXPECT_EQ(v->VorschauBilder[k]->pos(), QPoint(z.x() + (s - g.width()) / 2, z.y() + (s - g.height()) / 2)) << k;
        // The frame extends 4 px around the cell on each side, so it is s + 8 = 158 px square.
        EXPECT_EQ(v->VorschauRahmen[k]->geometry(), QRect(z.x() - 4, z.y() - 4, s + 8, s + 8)) << k;
        // The name label starts at the frame's left edge, 5 px below the cell, and is as wide as
        // the frame.
        EXPECT_EQ(v->VorschauNamen[k]->pos(), QPoint(z.x() - 4, z.y() + s + 5)) << k;
        EXPECT_EQ(v->VorschauNamen[k]->width(), s + 8) << k;
        EXPECT_EQ(v->VorschauNamen[k]->text(), v->flbVorschau[k]) << k;
    }
    // The undecodable file shows the error picture.
    EXPECT_EQ(v->VorschauBilder[3]->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              FehlerBild().convertToFormat(QImage::Format_RGB32));
    // The content reaches below the last name.
    EXPECT_GE(v->SBoxInhalt->height(), v->VorschauNamen[5]->geometry().bottom());
}

TEST_F(VorschauTest, VerlustfreiesJpeg_KommtUeberDieBildsteuerung)
{
    // TurboJPEG cannot decode the lossless process; the imaging control can.
    QImage bild(300, 200, QImage::Format_BGR888);
    bild.fill(QColor(200, 30, 30));
    // JpegTyp is changed only for the save and restored before the first assertion, so a failing
    // ASSERT cannot leave it changed for other tests.
    const int alterTyp = JpegTyp;
    JpegTyp = 1;
    TGear gear;
    gear.SetPicture(bild);
    JpgOptionenSetzen(gear);
    gear.SetSaveFormat(21);
    gear.SaveImage(ordner + QStringLiteral("g.jpg"));
    JpegTyp = alterTyp;
    ASSERT_EQ(gear.ErrCount(), 0);

    ZeigenUndBauen();
    // g.jpg sorts after f.png, so it is the seventh entry, at index 6.
    ASSERT_EQ(v->flbVorschau.value(6), QStringLiteral("g.jpg"));
    ASSERT_NE(v->VorschauBilder[6], nullptr);
    // 300 x 200 scaled into 150 gives 150 x 100; its centre pixel is at (75, 50).
    EXPECT_EQ(v->VorschauBilder[6]->size(), QSize(150, 100));
    // The file's own red, not the error picture (the reduction may round by one).
    const QRgb mitte = v->VorschauBilder[6]->pixmap().toImage().pixel(75, 50);
    EXPECT_NEAR(qRed(mitte), 200, 2);
    EXPECT_NEAR(qGreen(mitte), 30, 2);
    EXPECT_NEAR(qBlue(mitte), 30, 2);
}

TEST_F(VorschauTest, Groesse_WechseltSpaltenUndVerschiebtNur)
{
    ZeigenUndBauen();
    const QSize vorher = v->VorschauBilder[0]->size();
    // A window 480 px wide leaves room for one column only. Processing events lets the resize
    // reach the layout before the checks.
    v->resize(280 + 200, 550);   // one column
    QCoreApplication::processEvents();
    ASSERT_EQ(VorschauSpalten(v->SBoxVorschau->width(), v->style()->pixelMetric(QStyle::PM_ScrollBarExtent), 150), 1);
    // With one column, frame k moves down by 190 px per row and the pictures keep their size: the
    // change only moves cells.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(v->VorschauRahmen[k]->pos(), QPoint(6, 190 * k + 6)) << k;
    EXPECT_EQ(v->VorschauBilder[0]->size(), vorher);
    // The content reaches at least to the last row, which starts at 190 * 5 = 950 and is 150 tall.
    EXPECT_GE(v->SBoxInhalt->height(), 190 * 5 + 150);
}

TEST_F(VorschauTest, Laden_AendertDatumUndKommentarDesHauptbildsNicht)
{
    const QDateTime datum(QDate(2001, 2, 3), QTime(4, 5, 6));
    // Date and comment of the main picture are set beforehand, so any overwrite by loading the
    // thumbnails would show.
    AktDateiDatum = datum;
    AktKommentar = QStringLiteral("Hauptbild");
    ZeigenUndBauen();
    EXPECT_EQ(AktDateiDatum, datum);
    EXPECT_EQ(AktKommentar, QStringLiteral("Hauptbild"));
    // The tif went through the imaging control and is there, red.
    const QImage tif = v->VorschauBilder[4]->pixmap().toImage();
    // 254 is the red value the test expects in the middle of the TIFF's thumbnail.
    EXPECT_EQ(tif.pixelColor(75, 75).red(), 254);
}

TEST_F(VorschauTest, LeererOrdner_KeineBilderNullGeladen)
{
    const QString leer = FrischerOrdner(QStringLiteral("vorschauleer")) + QLatin1Char('/');
    LadeVerzeichnis = leer;
    ZeigenUndBauen();
    EXPECT_EQ(VorschauOrdner, leer);
    // Lets pending events run before the count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(VorschauAnzahl, 0);
    EXPECT_TRUE(v->VorschauBilder.isEmpty());
    EXPECT_EQ(v->lblBilddateien->text(), QStringLiteral("von 0 geladen"));
}

TEST_F(VorschauTest, FehlenderOrdner_FaelltAufDokumenteZurueck)
{
    // The folder does not exist, so showing the window must fall back to the user's documents
    // folder, with a trailing separator.
    LadeVerzeichnis = ordner + QStringLiteral("gibtsnicht/");
    ZeigenUndBauen();
    EXPECT_EQ(LadeVerzeichnis, MitTrenner(SpezialOrdnerPfad(CSIDL_PERSONAL)));
}

TEST_F(VorschauTest, Klick_MachtOrdnerZurListeUndZeigtBild)
{
    ZeigenUndBauen();
    // A one-entry list from elsewhere, which the click must replace.
    BildListe = {QStringLiteral("/alt.png")};
    // Clicking c.bmp (index 2) makes the whole folder the image list, in listing order, with
    // BildIndex on the clicked entry; the main picture is then c.bmp, 100 px wide.
    Klicken(v->VorschauBilder[2]);
    ASSERT_EQ(BildListe.size(), 6);
    EXPECT_EQ(BildListe[0], ordner + QStringLiteral("a.jpg"));
    EXPECT_EQ(BildListe[5], ordner + QStringLiteral("f.png"));
    EXPECT_EQ(BildIndex, 2);
    EXPECT_EQ(LadeVerzeichnis, ordner);
    EXPECT_EQ(frmZelvanoMain->OriginalBild.Width(), 100);
    EXPECT_EQ(BildQuelle, BildQuelleDatei);
    EXPECT_TRUE(v->isVisible());

    // With VorschauFensterAus set, the click also hides the preview window.
    VorschauFensterAus = true;
    Klicken(v->VorschauBilder[1]);
    EXPECT_EQ(frmZelvanoMain->OriginalBild.Width(), 200);
    EXPECT_FALSE(v->isVisible());
}

TEST_F(VorschauTest, Klick_VerschwundeneDateiSchliesstNurAufWunsch)
{
    ZeigenUndBauen();
    BildListe = {QStringLiteral("/alt.png")};
    // With c.bmp deleted after the build, a click on its thumbnail leaves the image list
    // untouched. Only VorschauFensterAus decides whether the window still closes.
    QFile::remove(ordner + QStringLiteral("c.bmp"));
    Klicken(v->VorschauBilder[2]);
    EXPECT_EQ(BildListe, QStringList{QStringLiteral("/alt.png")});
    EXPECT_TRUE(v->isVisible());
    VorschauFensterAus = true;
    Klicken(v->VorschauBilder[2]);
    EXPECT_EQ(BildListe, QStringList{QStringLiteral("/alt.png")});
    EXPECT_FALSE(v->isVisible());
}

TEST_F(VorschauTest, Klick_BearbeitetesBildFragtErst)
{
    ZeigenUndBauen();
    BildListe = {QStringLiteral("/alt.png")};
    // Marks the displayed picture as edited, so a click has to ask before replacing it.
    BildIndex = 0;
    BildBearbeitet = true;
    {
        // Captures the messages shown within this scope; the test expects exactly one, answered
        // with cancel, which keeps the old list.
        TMeldungsFaenger faenger(mbAbbrechen);
        Klicken(v->VorschauBilder[0]);
        ASSERT_EQ(faenger.texte.size(), 1);
        EXPECT_TRUE(faenger.texte[0].startsWith(QStringLiteral("Das Bild in der Anzeige wurde noch nicht gespeichert.")));
    }
    EXPECT_EQ(BildListe, QStringList{QStringLiteral("/alt.png")});
    {
        // Answering no loads the folder and clears BildBearbeitet.
        TMeldungsFaenger faenger(mbNein);
        Klicken(v->VorschauBilder[0]);
        EXPECT_EQ(faenger.texte.size(), 1);
    }
    EXPECT_EQ(BildListe.size(), 6);
    EXPECT_FALSE(BildBearbeitet);
}

TEST_F(VorschauTest, Stop_BehaeltGebauteUndSchliessenWirdNurStop)
{
    // Many files, so the build is still running when the timer fires.
    for (int i = 0; i < 60; ++i)
        QFile::copy(ordner + QStringLiteral("a.jpg"), ordner + QStringLiteral("z%1.jpg").arg(i, 2, 10, QChar('0')));
    v->show();
    ASSERT_TRUE(Warten([] { return !VorschauLaedt; }));
    int gebautBeimStop = -1;
    // Polled from the build's own message processing.
    QTimer pruefer;
    // The 2 ms timer fires while the build processes events. The lambda acts once: while loading,
    // and after at least two thumbnails are done.
    pruefer.setInterval(2);
    QObject::connect(&pruefer, &QTimer::timeout, v, [&] {
        if (gebautBeimStop >= 0 || !VorschauLaedt || v->lblBildAnzahl->text().toInt() < 2)
            return;
        // During a build the button shows Stop with icon 14, is the default button, and refreshing
        // is disabled.
        EXPECT_EQ(v->bbtnStopSchliessen->text(), QStringLiteral("Stop"));
        EXPECT_TRUE(TraegtSymbol(v->bbtnStopSchliessen, 14));
        EXPECT_TRUE(v->bbtnStopSchliessen->isDefault());
        EXPECT_FALSE(v->bbtnAktualisieren->isEnabled());
        // A close request during the build only stops it.
        v->close();
        EXPECT_TRUE(v->isVisible());
        EXPECT_TRUE(VorschauStopp);
        EXPECT_EQ(v->bbtnStopSchliessen->text(), QStringLiteral("Schließen"));
        EXPECT_TRUE(TraegtSymbol(v->bbtnStopSchliessen, 20));
        // Records how many thumbnails the counter showed when the stop was requested.
        gebautBeimStop = v->lblBildAnzahl->text().toInt();
    });
    pruefer.start();
    v->bbtnAktualisierenClick();
    ASSERT_TRUE(Warten([&] { return gebautBeimStop >= 0 && !VorschauLaedt; }));
    EXPECT_EQ(VorschauAnzahl, 66);
    // Entries not yet built are null labels, so counting non-null labels gives the number built.
    const int gebaut = int(std::count_if(v->VorschauBilder.begin(), v->VorschauBilder.end(), [](QLabel* l) { return l; }));
    EXPECT_LT(gebaut, 66);
    EXPECT_GE(gebaut, 2);
    // At most one more thumbnail than counted at the stop may finish. VorschauStopp is cleared
    // again once the build has ended.
    EXPECT_LE(gebaut, gebautBeimStop + 1);
    EXPECT_FALSE(VorschauStopp);
    // A second close request closes.
    v->close();
    EXPECT_FALSE(v->isVisible());
}

TEST_F(VorschauTest, Baum_WechselAlleinBautNichtKlickSchon)
{
    ZeigenUndBauen();
    const QString anderer = FrischerOrdner(QStringLiteral("vorschauanders")) + QLatin1Char('/');
    // Writes x.png into the other folder by a path relative to ordner, so that folder holds
    // exactly one picture.
    Bild(QStringLiteral("../") + QDir(anderer).dirName() + QStringLiteral("/x.png"), 30, 30);
    v->BaumPfadSetzen(anderer);
    // Moving the tree alone only marks the folder as changed; VorschauOrdner and the six
    // thumbnails stay.
    v->stvVorschauChange();
    EXPECT_TRUE(VorschauOrdnerGeaendert);
    EXPECT_EQ(VorschauOrdner, ordner);
    EXPECT_EQ(VorschauAnzahl, 6);
    // The click on the tree loads its folder: LadeVerzeichnis follows, and the changed flag is
    // cleared.
    v->stvVorschauClick();
    ASSERT_TRUE(Warten([] { return !VorschauLaedt; }));
    EXPECT_EQ(VorschauOrdner, anderer);
    EXPECT_EQ(LadeVerzeichnis, anderer);
    EXPECT_EQ(VorschauAnzahl, 1);
    EXPECT_FALSE(VorschauOrdnerGeaendert);
}

TEST_F(VorschauTest, Ordner_NeueDateiWirdBemerkt)
{
    ZeigenUndBauen();
    Bild(QStringLiteral("g.png"), 50, 50);
    // The new file is noticed without a refresh, within 5 s.
    EXPECT_TRUE(Warten([] { return VorschauAnzahl == 7 && !VorschauLaedt; }, 5000));
    EXPECT_EQ(v->lblBildAnzahl->text(), QStringLiteral("7"));
    // A file replaced by renaming (as the lossless rotation replaces it) is
    // drawn anew.
    QImage hoch(80, 100, QImage::Format_RGB888);
    hoch.fill(Qt::red);
    hoch.save(ordner + QStringLiteral("neu.tmp"), "BMP");
    // rename gives c.bmp a new 80 x 100 picture. It fits the cell unscaled, so its thumbnail at
    // index 2 must take that size.
    ASSERT_EQ(std::rename(QFile::encodeName(ordner + QStringLiteral("neu.tmp")).constData(),
                          QFile::encodeName(ordner + QStringLiteral("c.bmp")).constData()),
              0);
    EXPECT_TRUE(Warten([this] { return v->VorschauBilder.size() == 7 && v->VorschauBilder[2] &&
                                       v->VorschauBilder[2]->size() == QSize(80, 100) && !VorschauLaedt; },
                       5000));
}

TEST_F(VorschauTest, Ordner_AenderungBehaeltLageUndErneuertNurDieBetroffenen)
{
    // 30 extra files r00 to r29 sort after f.png, at indexes 6 to 35, which makes the content tall
    // enough to scroll.
    for (int i = 0; i < 30; ++i)
        Bild(QStringLiteral("r%1.png").arg(i, 2, 10, QChar('0')), 20, 20);
    ZeigenUndBauen();
    ASSERT_EQ(VorschauAnzahl, 36);
    QScrollBar* balken = v->SBoxVorschau->verticalScrollBar();
    ASSERT_GT(balken->maximum(), 600);
    // The scroll position that every later change must keep.
    balken->setValue(400);
    // The user has moved the tree to another folder without clicking it yet.
    const QString anderer = FrischerOrdner(QStringLiteral("vorschauwahl")) + QLatin1Char('/');
    Bild(QStringLiteral("../") + QDir(anderer).dirName() + QStringLiteral("/x.png"), 30, 30);
    v->BaumPfadSetzen(anderer);
    v->stvVorschauChange();
    ASSERT_EQ(v->BaumPfad(), anderer);
    // Each thumbnail built so far carries its index; one built anew does not.
    for (int k = 0; k < v->VorschauBilder.size(); ++k)
        v->VorschauBilder[k]->setProperty("vorher", k);
    // True when the label now at the name's index is the same label that earlier stood at
    // altIndex.
    auto gleichGeblieben = [&](const QString& name, int altIndex) {
        const int k = int(v->flbVorschau.indexOf(name));
        QLabel* bild = v->VorschauBilder.value(k);
        return bild && bild->property("vorher").isValid() && bild->property("vorher").toInt() == altIndex;
    };
    // After every change: scroll position kept, tree still on the unclicked folder, changed flag
    // still set.
    auto lageUnveraendert = [&] {
        EXPECT_EQ(balken->value(), 400);
        EXPECT_EQ(v->BaumPfad().toStdString(), anderer.toStdString());
        EXPECT_TRUE(VorschauOrdnerGeaendert);
    };

    // touch: the file's own entry is drawn anew, the others stay as they are.
    ASSERT_EQ(QProcess::execute(QStringLiteral("touch"), {ordner + QStringLiteral("r05.png")}), 0);
    ASSERT_TRUE(Warten([&] { return !VorschauLaedt && v->VorschauBilder.value(11) &&
                                    !v->VorschauBilder[11]->property("vorher").isValid(); }, 5000));
    lageUnveraendert();
    EXPECT_TRUE(gleichGeblieben(QStringLiteral("r04.png"), 10));
    EXPECT_TRUE(gleichGeblieben(QStringLiteral("a.jpg"), 0));
    EXPECT_TRUE(gleichGeblieben(QStringLiteral("r29.png"), 35));

    // A new file takes its place in the listing; the ones behind it move on one cell.
    QImage gruen(60, 60, QImage::Format_RGB888);
    gruen.fill(QColor(20, 200, 40));
    // b2.png sorts after B.png, since '.' comes before '2', and before c.bmp, so it takes index 2.
    gruen.save(ordner + QStringLiteral("b2.png"));
    ASSERT_TRUE(Warten([] { return VorschauAnzahl == 37 && !VorschauLaedt; }, 5000));
    lageUnveraendert();
    ASSERT_EQ(v->flbVorschau.value(2), QStringLiteral("b2.png"));
    ASSERT_NE(v->VorschauBilder[2], nullptr);
    EXPECT_EQ(v->VorschauBilder[2]->size(), QSize(60, 60));
    EXPECT_EQ(v->VorschauBilder[2]->pixmap().toImage().pixelColor(30, 30), QColor(20, 200, 40));
    EXPECT_EQ(v->VorschauNamen[2]->text(), QStringLiteral("b2.png"));
    // c.bmp moves on to index 3 but keeps its label, the one from index 2.
    EXPECT_TRUE(gleichGeblieben(QStringLiteral("c.bmp"), 2));
    const int spalten =
        VorschauSpalten(v->SBoxVorschau->width(), v->style()->pixelMetric(QStyle::PM_ScrollBarExtent), 150);
    const QPoint zelle3 = VorschauZelle(3, spalten, 150);
    EXPECT_EQ(v->VorschauRahmen[3]->pos(), zelle3 - QPoint(4, 4));
    // Its frame and picture are placed at cell 3: 100 x 80 centred gives offsets (150 - 100) / 2 =
    // 25 and (150 - 80) / 2 = 35.
    EXPECT_EQ(v->VorschauBilder[3]->pos(), zelle3 + QPoint(25, 35));   // c.bmp, 100 x 80
    EXPECT_EQ(v->lblBildAnzahl->text(), QStringLiteral("37"));
    EXPECT_EQ(v->lblBilddateien->text(), QStringLiteral("von 37 geladen"));
    EXPECT_GE(v->SBoxInhalt->height(), v->VorschauNamen[36]->geometry().bottom());

    // A removed file leaves, and the rest close up.
    ASSERT_TRUE(QFile::remove(ordner + QStringLiteral("a.jpg")));
    ASSERT_TRUE(Warten([] { return VorschauAnzahl == 36 && !VorschauLaedt; }, 5000));
    lageUnveraendert();
    EXPECT_EQ(v->flbVorschau.value(0), QStringLiteral("B.png"));
    EXPECT_TRUE(gleichGeblieben(QStringLiteral("B.png"), 1));
    EXPECT_EQ(v->VorschauRahmen[0]->pos(), VorschauZelle(0, spalten, 150) - QPoint(4, 4));
    EXPECT_EQ(v->VorschauBilder.size(), 36);
    EXPECT_EQ(v->lblBilddateien->text(), QStringLiteral("von 36 geladen"));

    // A save replaces the file through a temporary one: its new picture shows.
    QImage blau(100, 80, QImage::Format_RGB888);
    blau.fill(QColor(10, 20, 230));
    blau.save(ordner + QStringLiteral("neu.tmp"), "BMP");
    ASSERT_EQ(std::rename(QFile::encodeName(ordner + QStringLiteral("neu.tmp")).constData(),
                          QFile::encodeName(ordner + QStringLiteral("c.bmp")).constData()),
              0);
    // Waits until c.bmp, wherever it now sits, shows the blue of the new file at its centre (50,
    // 40).
    ASSERT_TRUE(Warten([this] {
        const int k = int(v->flbVorschau.indexOf(QStringLiteral("c.bmp")));
        return !VorschauLaedt && k >= 0 && v->VorschauBilder[k] &&
               v->VorschauBilder[k]->pixmap().toImage().pixelColor(50, 40) == QColor(10, 20, 230);
    }, 5000));
    lageUnveraendert();
    EXPECT_TRUE(gleichGeblieben(QStringLiteral("r29.png"), 35));

    // The tree's own choice still waits for its click.
    v->stvVorschauClick();
    ASSERT_TRUE(Warten([] { return !VorschauLaedt; }));
    EXPECT_EQ(VorschauOrdner, anderer);
    EXPECT_EQ(VorschauAnzahl, 1);
}

// Written into the same file: only its data and modification time change,
// which a watch on the folder's entries alone does not report. The timer
// that stands in for the system's watch sees it as well.
TEST_F(VorschauTest, Ordner_ImPlatzUeberschriebeneDateiBekommtIhrNeuesBild)
{
    for (int i = 0; i < 30; ++i)
        Bild(QStringLiteral("r%1.png").arg(i, 2, 10, QChar('0')), 20, 20);
    // The source lies in a separate folder, so writing it causes no change in the watched folder.
    const QString quelle = FrischerOrdner(QStringLiteral("vorschauquelle")) + QStringLiteral("/neu.bmp");
    const QString ziel = ordner + QStringLiteral("c.bmp");
    // Writes a BMP of the same size into the source, then copies it over c.bmp with cp. The
    // asserts check that size and inode stay the same, so only the data and the modification time
    // of the file change.
    auto ueberschreiben = [&](QColor farbe) {
        QImage neu(100, 80, QImage::Format_RGB888);
        neu.fill(farbe);
        neu.save(quelle, "BMP");
        ASSERT_EQ(QFileInfo(quelle).size(), QFileInfo(ziel).size());
        const ino_t inode = Inode(ziel);
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {quelle, ziel}), 0);
        ASSERT_EQ(Inode(ziel), inode);
    };
    // Waits up to 2 s for the thumbnail at k to show the colour at (50, 40).
    auto zeigt = [&](int k, QColor farbe) {
        return Warten([&] {
            return !VorschauLaedt && v->VorschauBilder.value(k) &&
                   v->VorschauBilder[k]->pixmap().toImage().pixelColor(50, 40) == farbe;
        }, 2000);
    };
    // Runs once with the system's folder watch and once with OrdnerWaechterOhneSystem, where the
    // timer alone must notice the rewrite.
    for (const bool ohneSystem : {false, true}) {
        OrdnerWaechterOhneSystem = ohneSystem;
        // Restores c.bmp at 100 x 80 before each round, so the copies above match it in size.
        Bild(QStringLiteral("c.bmp"), 100, 80);
        ZeigenUndBauen();
        QScrollBar* balken = v->SBoxVorschau->verticalScrollBar();
        balken->setValue(400);
        for (int k = 0; k < v->VorschauBilder.size(); ++k)
            v->VorschauBilder[k]->setProperty("vorher", k);
        const int k = int(v->flbVorschau.indexOf(QStringLiteral("c.bmp")));
        ASSERT_GE(k, 0);

        ueberschreiben(QColor(220, 30, 30));
        EXPECT_TRUE(zeigt(k, QColor(220, 30, 30))) << ohneSystem;
        EXPECT_EQ(balken->value(), 400);
        EXPECT_EQ(v->BaumPfad(), ordner);
        EXPECT_EQ(v->VorschauBilder[k]->size(), QSize(100, 80));
        // Every label except the one at k still carries its own index, so only c.bmp was rebuilt.
        for (int i = 0; i < v->VorschauBilder.size(); ++i)
            EXPECT_TRUE(i == k || v->VorschauBilder[i]->property("vorher").toInt() == i) << i;

        // Rewritten while the window is hidden: the new picture is there once it shows again.
        v->hide();
        ueberschreiben(QColor(30, 200, 30));
        // Waits 1.5 s with the window hidden, processing events, before showing it again.
        Warten([] { return false; }, 1500);
        v->show();
        EXPECT_TRUE(zeigt(k, QColor(30, 200, 30))) << ohneSystem;
        EXPECT_EQ(balken->value(), 400);
    }
    // Resets the global so the following tests use the system's watch again.
    OrdnerWaechterOhneSystem = false;
}

TEST_F(VorschauTest, Rad_RolltUmEineZelle)
{
    for (int i = 0; i < 30; ++i)
        Bild(QStringLiteral("r%1.png").arg(i, 2, 10, QChar('0')), 20, 20);
    ZeigenUndBauen();
    QScrollBar* balken = v->SBoxVorschau->verticalScrollBar();
    ASSERT_GT(balken->maximum(), 400);
    balken->setValue(0);
    QWidget* ansicht = v->SBoxVorschau->viewport();
    // One wheel notch (120) down is sent to the viewport; the test expects the bar to move from 0
    // to 170, and one notch up to bring it back to 0.
    QWheelEvent runter(QPointF(5, 5), ansicht->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(ansicht, &runter);
    EXPECT_EQ(balken->value(), 170);
    QWheelEvent hoch(QPointF(5, 5), ansicht->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(ansicht, &hoch);
    EXPECT_EQ(balken->value(), 0);
}

TEST_F(VorschauTest, Grenzen_WerdenVomFensterGeschrieben)
{
    // Setting the window's geometry must be reflected by VorschauFensterGrenzen.
    v->setGeometry(30, 40, 700, 500);
    const std::optional<QRect> g = VorschauFensterGrenzen();
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(*g, QRect(30, 40, 700, 500));
}

TEST_F(VorschauTest, Grenzen_AusserhalbJedesBildschirmsKommenAufDenHauptschirm)
{
    const QRect schirm = QGuiApplication::primaryScreen()->availableGeometry();
    const int vorher[4] = {VorschauVonLinks, VorschauVonOben, VorschauBreit, VorschauHoch};
    // Stored while a second monitor stood to the right of this one.
    VorschauVonLinks = schirm.right() + 400;
    VorschauVonOben = 30;
    VorschauBreit = 500;
    VorschauHoch = 300;
    // The globals are read while constructing the window and restored right after, so no other
    // test sees them; the size is kept and the position moved onto the screen.
    TfrmVorschau weit;
    VorschauVonLinks = vorher[0];
    VorschauVonOben = vorher[1];
    VorschauBreit = vorher[2];
    VorschauHoch = vorher[3];
    EXPECT_EQ(weit.geometry().size(), QSize(500, 300));
    EXPECT_TRUE(schirm.contains(weit.geometry())) << weit.geometry().x() << ", " << weit.geometry().y();
}

TEST_F(VorschauTest, Befehle_VorschauUndOeffnenErgebnis200ZeigenFenster)
{
    // The menu command shows the window; the wait lets its load finish before hiding.
    frmZelvanoMain->mDatVorschau->trigger();
    EXPECT_TRUE(v->isVisible());
    ASSERT_TRUE(Warten([] { return !VorschauLaedt; }));
    v->hide();

    // Edited image, answered with cancel: nothing opens.
    BildBearbeitet = true;
    {
        TMeldungsFaenger faenger(mbAbbrechen);
        // With an edited picture, answered with cancel, the command shows one message and opens
        // nothing.
        frmZelvanoMain->mDatVorschau->trigger();
        EXPECT_EQ(faenger.texte.size(), 1);
    }
    EXPECT_FALSE(v->isVisible());
    BildBearbeitet = false;

    // The open dialog's "Vorschau" button.
    TImModalenDialog vorschau([](QWidget* d) {
        if (d == frmOeffnen)
            frmOeffnen->bbtVorschauClick();
    });
    frmZelvanoMain->mDatOeffnenExecute();
    EXPECT_EQ(OeffnenErgebnis, 200);
    EXPECT_TRUE(v->isVisible());
}

TEST_F(VorschauTest, Knoepfe_TragenIhreSymboleDerButtonliste)
{
    TfrmVorschau neu;
    // A new window shows icon 20 on the close button and 38 on refresh; 14 is the one shown during
    // a build.
    EXPECT_TRUE(TraegtSymbol(neu.bbtnStopSchliessen, 20));
    EXPECT_TRUE(TraegtSymbol(neu.bbtnAktualisieren, 38));
    EXPECT_FALSE(TraegtSymbol(neu.bbtnStopSchliessen, 14));
    // After a build the close glyph is back and the refresh glyph unchanged.
    ZeigenUndBauen();
    EXPECT_TRUE(TraegtSymbol(v->bbtnStopSchliessen, 20));
    EXPECT_TRUE(TraegtSymbol(v->bbtnAktualisieren, 38));
    EXPECT_EQ(v->bbtnAktualisieren->Layout(), blGlyphLeft);
    EXPECT_EQ(v->bbtnAktualisieren->Spacing(), 4);
    // Painted left of its caption, with the automatic margin.
    v->bbtnAktualisieren->grab();
    const TGlyphUndText lage = v->bbtnAktualisieren->LetzteLage();
    EXPECT_GT(lage.Glyph.x(), 0);
    // The caption starts the icon's width plus the spacing of 4 px right of the icon.
    EXPECT_EQ(lage.Text.x(), lage.Glyph.x() + v->bbtnAktualisieren->PngImage().Width() + 4);
    v->hide();
}
