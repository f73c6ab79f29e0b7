/*
 * Tests moving between the pictures of the list and between the pages of a multi-page file in the
 * main window, through menu actions, action triggers and key releases. The suite builds the one
 * main window once. Before each test a fresh folder gets three PNGs 10, 20 and 30 pixels wide, and
 * the first is shown, so a width tells which file is on screen. The tests set and read globals
 * that the window shares, such as BildIndex, BildBearbeitet, Einpassen and HgFarbe. SetUp and
 * TearDown reset the cut-mode flags and the background colour so that no test leaks into the next.
 * TMeldungsFaenger collects each message text and answers with its current antwort.
 */
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QLabel>
#include <QStatusBar>
#include <Magick++.h>
#include "Einstellungen.h"
#include "gear/Gear.h"
#include "Global.h"
#include "Menuset.h"
#include "Modi.h"
#include "TestHilfen.h"
#include "Testnaht.h"
#include "ZelvanoMain.h"
#include "gear/GifMuster.h"

namespace {

class NavigationTest : public ::testing::Test {
protected:
    // Creating the window once per suite keeps its cost out of every test; TearDownTestSuite
    // deletes the global window again.
    static void SetUpTestSuite()
    {
        HauptfensterFuerTestAnlegen();
    }
    static void TearDownTestSuite() { delete frmZelvanoMain; }

    void SetUp() override
    {
        // f only aliases the global window; the assertion stops every test if the suite setup left
        // no window.
        f = frmZelvanoMain;
        ASSERT_NE(f, nullptr);
        // All cut modes start off, since arrow keys do nothing while one is on (see
        // Pfeiltasten_OhneBildOderImSchnittmodusNichts).
        Ausschneiden = Fotoschnitt = Festschnitt = false;
        BildBearbeitet = false;
        Einpassen = true;
        alteFarbe = HgFarbe;
        // Packs the bytes 30, 160 and 90 from the lowest up: 30 + 40960 + 5898240 = 5939230.
        HgFarbe = 30 | (160 << 8) | (90 << 16);   // a colour none of the pictures here has
        ordner = FrischerOrdner(QStringLiteral("navigation"));
        // Three files told apart by their widths 10, 20, 30.
        BildListe.clear();
        // i = 1..3 gives widths 10, 20, 30 at height 5, so the shown width identifies the file.
        for (int i = 1; i <= 3; ++i) {
            const QString pfad = ordner + QStringLiteral("/bild%1.png").arg(i);
            QImage bild(10 * i, 5, QImage::Format_RGB888);
            bild.fill(Qt::yellow);
            bild.save(pfad);
            BildListe << pfad;
        }
        BildIndex = 0;
        f->BildAnzeigen();
        // Confirms the first file really loaded before any test relies on width 10.
        ASSERT_EQ(f->OriginalBild.Width(), 10);
    }
    void TearDown() override
    {
        Ausschneiden = Fotoschnitt = Festschnitt = false;
        HgFarbe = alteFarbe;
    }

    // A key released on the window, as the user's keyboard would deliver it.
    bool Loslassen(int taste, Qt::KeyboardModifiers umschalt = Qt::NoModifier, bool wiederholt = false)
    {
        // wiederholt sets the event's auto-repeat flag; the return value tells whether the window
        // accepted the release.
        QKeyEvent ereignis(QEvent::KeyRelease, taste, umschalt, QString(), wiederholt);
        QApplication::sendEvent(f, &ereignis);
        return ereignis.isAccepted();
    }

    QString DreiSeiten()
    {
        std::vector<Magick::Image> seiten;
        const char* farben[] = {"red", "lime", "blue"};
        for (int i = 0; i < 3; ++i) {
            // Pages 40, 41 and 42 wide, so after a page change the width tells which page is
            // shown.
            Magick::Image seite(Magick::Geometry(40 + i, 8), Magick::Color(farben[i]));
            seite.magick("TIFF");
            seiten.push_back(seite);
        }
        // The space in the name must reach the status panel unchanged (" Seite 2 von 3 von drei
        // seiten.tif").
        const QString pfad = ordner + QStringLiteral("/drei seiten.tif");
        Magick::writeImages(seiten.begin(), seiten.end(), pfad.toStdString());
        return pfad;
    }
    void DreiSeitenZeigen()
    {
        // The list holds only this file, so the list commands have nowhere to go and only the page
        // commands move.
        BildListe = {DreiSeiten()};
        BildIndex = 0;
        f->BildAnzeigen();
        ASSERT_EQ(f->Gear1->PageCount(), 3);
        ASSERT_EQ(f->OriginalBild.Width(), 40);
    }

    // Four frames of 32 x 24 noise, each in four colours of its own; with
    // kaputt, the LZW data of the second one breaks off in its middle.
    void VierRahmen(bool kaputt)
    {
        karte.clear();
        // Sixteen palette entries; frame i uses only the indices 4i to 4i+3, e.g. the second frame
        // (i = 1) uses 4 to 7, so no two frames share a colour.
        for (int i = 0; i < 16; ++i)
            karte.append(qRgb(i * 15, 255 - i * 13, (i * 71) & 255));
        rahmen.clear();
        // A fixed seed of 3 and a linear congruential step give the same noise on every run; (z >>
        // 16) % 4 picks one of the frame's four indices.
        uint32_t z = 3;
        for (int i = 0; i < 4; ++i) {
            TGifTeil t = Flaeche(0, 0, 32, 24, 0);
            for (uint8_t& p : t.px) {
                z = z * 1103515245u + 12345u;
                p = uint8_t(4 * i + (z >> 16) % 4);
            }
            t.verzoegerung = 10;
            rahmen.push_back(t);
        }
        QByteArray d = Gif(32, 24, karte, rahmen);
        if (kaputt)
            d = GifBlockBeschaedigen(d, 1, 0.5);
        const QString pfad = ordner + (kaputt ? QStringLiteral("/kaputt.gif") : QStringLiteral("/vier.gif"));
        DateiSchreiben(pfad, d);
        BildListe = {pfad};
        BildIndex = 0;
        f->BildAnzeigen();
    }
    // Whether row y of the working bitmap holds frame k's row (k from 1).
    bool ReiheVonRahmen(int k, int y) const
    {
        // Looks up each pixel's palette index in frame k - 1 of rahmen, since k counts from 1; px
        // is laid out row by row, 32 per row.
        for (int x = 0; x < 32; ++x)
            if (f->OriginalBild.Bild().pixel(x, y) != karte[rahmen[size_t(k - 1)].px[size_t(y * 32 + x)]])
                return false;
        return true;
    }
    bool ReiheImHintergrund(int y) const
    {
        for (int x = 0; x < 32; ++x)
            if ((f->OriginalBild.Bild().pixel(x, y) & 0xFFFFFF) != (HgFarbeRgb() & 0xFFFFFF))
                return false;
        return true;
    }

    TfrmZelvanoMain* f = nullptr;
    QString ordner;
    int alteFarbe = 0;
    // karte and rahmen keep what VierRahmen wrote, so the shown rows can be checked against it.
    QList<QRgb> karte;
    std::vector<TGifTeil> rahmen;
};

} // namespace

TEST_F(NavigationTest, Weiter_GehtZumNaechstenBild)
{
    // Forward moves to index 1 (width 20), back returns to index 0 (width 10).
    f->mAnsBildWeiterExecute();
    EXPECT_EQ(BildIndex, 1);
    EXPECT_EQ(f->OriginalBild.Width(), 20);
    f->mAnsBildZurueckExecute();
    EXPECT_EQ(BildIndex, 0);
    EXPECT_EQ(f->OriginalBild.Width(), 10);
}

TEST_F(NavigationTest, Listenenden_KeinUmlaufUndKeinNeuladen)
{
    // At the first picture back stays at 0 and does not wrap to the last.
    f->mAnsBildZurueckExecute();
    EXPECT_EQ(BildIndex, 0);
    BildIndex = 2;
    f->BildAnzeigen();
    // An edit that the list end must not throw away by reloading.
    f->OriginalBild.Assign(QImage(77, 3, QImage::Format_RGB888));
    f->mAnsBildWeiterExecute();
    EXPECT_EQ(BildIndex, 2);
    EXPECT_EQ(f->OriginalBild.Width(), 77);
}

TEST_F(NavigationTest, Listenenden_FragenTrotzdemNachDemBearbeitetenBild)
{
    // Back at index 0 still asks once about the edited picture; answering No keeps the index at 0.
    BildBearbeitet = true;
    TMeldungsFaenger faenger(mbNein);
    f->mAnsBildZurueckExecute();
    EXPECT_EQ(faenger.texte.size(), 1);
    EXPECT_EQ(BildIndex, 0);
}

TEST_F(NavigationTest, Weiter_AbbrechenBehaeltBearbeitetesBild)
{
    BildBearbeitet = true;
    TMeldungsFaenger faenger(mbAbbrechen);
    f->mAnsBildWeiterExecute();
    ASSERT_EQ(faenger.texte.size(), 1);
    // The text's start shows that the one message was the edited-picture question.
    EXPECT_TRUE(faenger.texte.first().startsWith(QStringLiteral("Das Bild in der Anzeige")));
    EXPECT_EQ(BildIndex, 0);
    EXPECT_TRUE(BildBearbeitet);
    // The second try, answered No, drops the edit and moves on.
    faenger.antwort = mbNein;
    f->mAnsBildWeiterExecute();
    EXPECT_EQ(BildIndex, 1);
    EXPECT_FALSE(BildBearbeitet);
}

TEST_F(NavigationTest, Pfeiltasten_SchrittJeDruckBeimLoslassen)
{
    EXPECT_TRUE(Loslassen(Qt::Key_Right));
    EXPECT_EQ(BildIndex, 1);
    // A held key repeats; only its real release steps.
    Loslassen(Qt::Key_Right, Qt::NoModifier, true);
    Loslassen(Qt::Key_Right, Qt::NoModifier, true);
    EXPECT_EQ(BildIndex, 1);
    Loslassen(Qt::Key_Right);
    EXPECT_EQ(BildIndex, 2);
    Loslassen(Qt::Key_Left);
    EXPECT_EQ(BildIndex, 1);
    EXPECT_EQ(f->OriginalBild.Width(), 20);
    // MenuesSetzen refreshes the panels: index 1 shows as "Bild 2 von 3", and panel 5 holds the
    // file name.
    MenuesSetzen();
    EXPECT_EQ(f->StatusPanel[0]->text(), QStringLiteral("Bild 2 von 3"));
    EXPECT_EQ(f->StatusPanel[5]->text(), QStringLiteral("bild2.png"));
}

TEST_F(NavigationTest, Pfeiltasten_AufEinemKindfensterErreichenDasHauptfenster)
{
    QKeyEvent ereignis(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    // The release goes to the status bar, a child of the window, and must still step the list.
    QApplication::sendEvent(f->StatusBar1, &ereignis);
    EXPECT_EQ(BildIndex, 1);
}

TEST_F(NavigationTest, Pfeiltasten_OhneBildOderImSchnittmodusNichts)
{
    // Three cases that must not step: cutting, a fixed cut, and no picture source. In the last
    // case FormKeyUp, which takes the key by reference, must leave it unchanged.
    Ausschneiden = true;
    Loslassen(Qt::Key_Right);
    EXPECT_EQ(BildIndex, 0);
    Ausschneiden = false;
    Festschnitt = true;
    Loslassen(Qt::Key_Right);
    EXPECT_EQ(BildIndex, 0);
    Festschnitt = false;
    BildQuelle = BildQuelleKeine;
    int taste = Qt::Key_Right;
    f->FormKeyUp(taste, Qt::NoModifier);
    EXPECT_EQ(taste, int(Qt::Key_Right));   // left to others
    EXPECT_EQ(BildIndex, 0);
}

TEST_F(NavigationTest, Einpasstasten_SchaltenEinpassenUm)
{
    // Five fit keys: each release flips Einpassen and leaves ZoomFaktor at 1.0, so after five
    // flips the starting true ends false.
    const std::pair<int, Qt::KeyboardModifiers> tasten[] = {
        {Qt::Key_Insert, Qt::NoModifier}, {Qt::Key_0, Qt::KeypadModifier},
        {Qt::Key_Minus, Qt::KeypadModifier}, {Qt::Key_Minus, Qt::NoModifier},
        {Qt::Key_Insert, Qt::KeypadModifier}};
    for (const auto& [taste, umschalt] : tasten) {
        const bool vorher = Einpassen;
        Loslassen(taste, umschalt);
        EXPECT_NE(Einpassen, vorher) << taste;
        EXPECT_EQ(ZoomFaktor, 1.0) << taste;
    }
    // The 0 above the letters is no fit key.
    const bool vorher = Einpassen;
    Loslassen(Qt::Key_0);
    EXPECT_EQ(Einpassen, vorher);
}

TEST_F(NavigationTest, Seiten_DreiseitigesTiffVorUndZurueck)
{
    DreiSeitenZeigen();
    ZoomFaktor = 1.0;
    Einpassen = false;
    // On page 1 Up has no earlier page, so the page stays 1.
    Loslassen(Qt::Key_Up);   // page 1: nothing before it
    EXPECT_EQ(f->Gear1->Page(), 1);
    Loslassen(Qt::Key_Down);
    EXPECT_EQ(f->Gear1->Page(), 2);
    EXPECT_EQ(f->OriginalBild.Width(), 41);
    EXPECT_EQ(f->StatusPanel[5]->text(), QStringLiteral(" Seite 2 von 3 von drei seiten.tif"));
    // The colour depth follows the bits per pixel that the control reports for the new page.
    EXPECT_EQ(BildFarbtiefe, f->Gear1->ImageBitsPerPixel());
    EXPECT_FALSE(Einpassen);
    f->mAnsSeiteVorExecute();
    EXPECT_EQ(f->Gear1->Page(), 3);
    // On the last page, forward stays on page 3 and does not wrap.
    f->mAnsSeiteVorExecute();   // the last page
    EXPECT_EQ(f->Gear1->Page(), 3);
    EXPECT_EQ(f->OriginalBild.Width(), 42);
    f->mAnsSeiteZurueckExecute();
    EXPECT_EQ(f->Gear1->Page(), 2);
    EXPECT_EQ(f->OriginalBild.Width(), 41);
}

TEST_F(NavigationTest, Seiten_EinseitigeDateiNichts)
{
    // A single-page PNG: neither page command nor Down changes the page or the 10-pixel width.
    f->mAnsSeiteVorExecute();
    f->mAnsSeiteZurueckExecute();
    Loslassen(Qt::Key_Down);
    EXPECT_EQ(f->Gear1->Page(), 1);
    EXPECT_EQ(f->OriginalBild.Width(), 10);
}

TEST_F(NavigationTest, Seiten_BearbeitetesBildFragtErst)
{
    DreiSeitenZeigen();
    // The 99-wide bitmap marks the edit; any reload of a page would show width 40, 41 or 42
    // instead.
    f->OriginalBild.Assign(QImage(99, 9, QImage::Format_RGB888));
    BildBearbeitet = true;
    TMeldungsFaenger faenger(mbAbbrechen);
    f->mAnsSeiteVorExecute();
    EXPECT_EQ(faenger.texte.size(), 1);
    EXPECT_EQ(f->Gear1->Page(), 1);
    EXPECT_EQ(f->OriginalBild.Width(), 99);
    EXPECT_TRUE(BildBearbeitet);

    // Yes opens the save command instead; the page stays too.
    faenger.antwort = mbJa;
    {
        // The block limits schliesser to this single call.
        TModalSchliesser schliesser;
        f->mAnsSeiteVorExecute();
    }
    EXPECT_EQ(f->Gear1->Page(), 1);
    EXPECT_EQ(f->OriginalBild.Width(), 99);

    // No gives the edit up: the next page shows as the file holds it.
    faenger.antwort = mbNein;
    f->mAnsSeiteVorExecute();
    EXPECT_EQ(f->Gear1->Page(), 2);
    EXPECT_EQ(f->OriginalBild.Width(), 41);
    EXPECT_FALSE(BildBearbeitet);
    // One question for each of Cancel, Yes and No makes three texts.
    EXPECT_EQ(faenger.texte.size(), 3);
}

TEST_F(NavigationTest, Menue_WeiterUndZurueckUeberDieAktionen)
{
    MenuesSetzen();
    // MenuesSetzen sets the actions' enabled state from the current index; trigger goes through
    // the QAction as a menu click would.
    ASSERT_TRUE(f->mAnsBildWeiter->isEnabled());
    f->mAnsBildWeiter->trigger();
    EXPECT_EQ(BildIndex, 1);
    MenuesSetzen();
    f->mAnsBildZurueck->trigger();
    EXPECT_EQ(BildIndex, 0);
    MenuesSetzen();
    // Back at index 0, the back action is disabled.
    EXPECT_FALSE(f->mAnsBildZurueck->isEnabled());
}

namespace {

TEST_F(NavigationTest, LadenLaesstSichNichtUnterbrechen)
{
    // A picture large enough to report its progress row band by row band.
    const QString gross = ordner + QStringLiteral("/gross.png");
    {
        // 2400 x 1600 with a pattern from x and y, so one pixel can be checked: (250, 240) gives
        // blue 60000 mod 239 = 11.
        QImage bild(2400, 1600, QImage::Format_RGB888);
        for (int y = 0; y < bild.height(); ++y)
            for (int x = 0; x < bild.width(); ++x)
                bild.setPixel(x, y, qRgb(x % 251, y % 241, (x * y) % 239));
        ASSERT_TRUE(bild.save(gross));
    }
    const QString fremd = ordner + QStringLiteral("/fremd.png");
    {
        QImage bild(70, 7, QImage::Format_RGB888);
        bild.fill(Qt::red);
        ASSERT_TRUE(bild.save(fremd));
    }
    // Inserting at index 1 makes the list four long with the large file second, which gives "Bild
    // 2 von 4".
    BildListe.insert(1, gross);
    const QStringList liste = BildListe;
    ASSERT_EQ(BildQuelle, BildQuelleDatei);

    // At 3 % the user presses the arrow, drops a file, asks to delete the
    // file and to close the window.
    QMimeData* abgelegt = new QMimeData;
    abgelegt->setUrls({QUrl::fromLocalFile(fremd)});
    bool gesendet = false;
    int meldungen = 0;
    TMeldungsFaenger faenger(mbJa);
    // The handler runs at each progress report; gesendet makes it act only once, at the first
    // report of 3 % or more.
    const auto verbindung = QObject::connect(f->Gear1, &TGear::OnStatusEvent, f, [&](int& prozent) {
        if (gesendet || prozent < 3)
            return;
        gesendet = true;
        QCoreApplication::postEvent(f, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier));
        QCoreApplication::postEvent(f, new QDropEvent(QPointF(5, 5), Qt::CopyAction, abgelegt, Qt::LeftButton,
                                                      Qt::NoModifier));
        QCoreApplication::postEvent(f, new QCloseEvent);
        // trigger runs at once, unlike the posted events, so meldungen counts any question the
        // delete asked during the load.
        f->mBeaLoeschen->trigger();
        meldungen = int(faenger.texte.size());
    });
    BildIndex = 1;
    f->BildAnzeigen();
    // Delivers whatever is still queued; the checks below require that none of the posted input
    // changed the list, the index or the picture.
    QCoreApplication::processEvents();
    QObject::disconnect(verbindung);
    // A QDropEvent does not own its mime data, so it is deleted here once the events are handled.
    delete abgelegt;

    ASSERT_TRUE(gesendet);
    EXPECT_EQ(meldungen, 0) << "no delete question during the load";
    EXPECT_TRUE(QFileInfo::exists(gross));
    EXPECT_EQ(BildListe, liste);
    ASSERT_EQ(BildIndex, 1);
    EXPECT_EQ(f->OriginalBild.Width(), 2400);
    EXPECT_EQ(f->OriginalBild.Bild().pixel(250, 240), qRgb(250, 240, (250 * 240) % 239));
    EXPECT_EQ(f->StatusPanel[0]->text(), QStringLiteral("Bild 2 von 4"));
    EXPECT_EQ(f->StatusPanel[5]->text(), QStringLiteral("gross.png"));
    EXPECT_FALSE(f->GearBeschaeftigt);
    EXPECT_TRUE(f->mAnsBildWeiter->isEnabled());

    // Input after the load acts again.
    Loslassen(Qt::Key_Right);
    EXPECT_EQ(BildIndex, 2);
    EXPECT_EQ(f->OriginalBild.Width(), 20);
}

TEST_F(NavigationTest, Seiten_AndereSeiteLeertDenRueckgaengigSpeicher)
{
    DreiSeitenZeigen();
    // Inverting colours marks the picture edited and stores an undo step.
    f->mFarInvertieren->trigger();
    ASSERT_TRUE(BildBearbeitet);
    ASSERT_GT(RueckgaengigAnzahl, 0);
    // Storing the step went through the control; give it the file's pages back.
    f->Gear1->LoadImage(BildListe.at(0));
    ASSERT_EQ(f->Gear1->PageCount(), 3);
    TMeldungsFaenger faenger(mbNein);
    // No gives up the edit; moving to page 2 must empty the undo store and disable its action.
    f->mAnsSeiteVorExecute();
    ASSERT_EQ(f->Gear1->Page(), 2);
    EXPECT_EQ(RueckgaengigAnzahl, 0);
    EXPECT_FALSE(f->mBeaRueckgaengig->isEnabled());
    // Undo cannot bring the first page's pixels onto the second.
    f->mBeaRueckgaengigExecute();
    EXPECT_EQ(f->OriginalBild.Width(), 41);
}

TEST_F(NavigationTest, Seiten_KaputterGifRahmenZeigtSeinenTeilUndDieRahmenDanach)
{
    // Damaged GIF; Down moves to the second frame, whose data breaks off.
    VierRahmen(true);
    ASSERT_EQ(f->Gear1->PageCount(), 4);
    Loslassen(Qt::Key_Down);
    ASSERT_EQ(f->Gear1->Page(), 2);
    // The second frame as far as it decodes, the rest in the background colour.
    int y = 0;
    // Counts the leading rows that match frame 2; between 5 and 19 means part of the frame
    // decoded, not none and not all.
    while (y < 24 && ReiheVonRahmen(2, y))
        ++y;
    EXPECT_GT(y, 4);
    EXPECT_LT(y, 20);
    for (; y < 24; ++y)
        EXPECT_TRUE(ReiheImHintergrund(y)) << y;
    // Only the damaged page adds " (beschädigt)"; pages 3 and 4 must decode fully and show without
    // it.
    EXPECT_EQ(f->StatusPanel[5]->text(), QStringLiteral(" Seite 2 von 4 von kaputt.gif (beschädigt)"));
    for (int seite : {3, 4}) {
        Loslassen(Qt::Key_Down);
        ASSERT_EQ(f->Gear1->Page(), seite);
        for (int r = 0; r < 24; ++r)
            EXPECT_TRUE(ReiheVonRahmen(seite, r)) << seite << "/" << r;
        EXPECT_EQ(f->StatusPanel[5]->text(), QStringLiteral(" Seite %1 von 4 von kaputt.gif").arg(seite));
    }
}

TEST_F(NavigationTest, Seiten_MisslungenerWechselLaesstSeiteSchritteUndBearbeitung)
{
    // Undamaged GIF, so only the simulated failures below stop the page change.
    VierRahmen(false);
    f->mFarInvertieren->trigger();
    ASSERT_TRUE(BildBearbeitet);
    ASSERT_GT(RueckgaengigAnzahl, 0);
    // Storing the step went through the control; give it the file's pages back.
    f->Gear1->LoadImage(BildListe.at(0));
    // A copy of the edited bitmap and the undo count, to prove that a failed change touches
    // neither.
    const QImage bearbeitet = f->OriginalBild.Bild().copy();
    const int schritte = RueckgaengigAnzahl;
    // The state that a failed page change must leave: page 1, the same pixels, still edited, the
    // same undo steps, undo enabled and panel 4 showing "Bearbeitet".
    auto wieVorher = [&] {
        EXPECT_EQ(f->Gear1->Page(), 1);
        EXPECT_EQ(f->OriginalBild.Bild(), bearbeitet);
        EXPECT_TRUE(BildBearbeitet);
        EXPECT_EQ(RueckgaengigAnzahl, schritte);
        EXPECT_TRUE(f->mBeaRueckgaengig->isEnabled());
        EXPECT_EQ(f->StatusPanel[4]->text(), QStringLiteral("Bearbeitet"));
    };
    // The user gives the edit up, but the next frame does not fit in memory.
    TMeldungsFaenger faenger(mbNein);
    // A memory limit of 100 makes the next frame fail; it is set back to 0 before the checks.
    GearSpeicherGrenzeSetzen(100);
    f->mAnsSeiteVorExecute();
    GearSpeicherGrenzeSetzen(0);
    // Two texts: the question answered No, then the reason the page cannot be shown.
    ASSERT_EQ(faenger.texte.size(), 2);
    const QString grund = faenger.texte[1];
    EXPECT_TRUE(grund.startsWith(QStringLiteral("Die Seite 2 kann nicht angezeigt werden."))) << grund.toStdString();
    EXPECT_TRUE(grund.contains(QStringLiteral("Arbeitsspeicher"))) << grund.toStdString();
    wieVorher();
    // The frame decodes, but its transfer into the working bitmap fails.
    TransferStoerungSetzen(true);
    f->mAnsSeiteVorExecute();
    TransferStoerungSetzen(false);
    ASSERT_EQ(faenger.texte.size(), 4);
    EXPECT_EQ(faenger.texte[3], QStringLiteral("Fehler beim Bitmaptransfer"));
    wieVorher();
    // With both in order the page changes, and the edit and its steps go.
    f->mAnsSeiteVorExecute();
    EXPECT_EQ(f->Gear1->Page(), 2);
    EXPECT_TRUE(ReiheVonRahmen(2, 0));
    EXPECT_FALSE(BildBearbeitet);
    EXPECT_EQ(RueckgaengigAnzahl, 0);
}

} // namespace
