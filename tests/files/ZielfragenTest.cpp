// The target folder of the save and convert windows and the overwrite question.
#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include "TestHilfen.h"
#include "Global.h"
#include "ZelvanoMain.h"
#include "files/Zielfragen.h"

TEST(Zielfragen, Eingabe_LeerRelativUndAbsolut)
{
    // An empty input yields the base folder unchanged; a relative input is joined to the base and
    // its ".." resolved, giving "/a/b/d/" here.
    EXPECT_EQ(ZielOrdnerAusEingabe(QString(), QStringLiteral("/a/b/")), QStringLiteral("/a/b/"));
    EXPECT_EQ(ZielOrdnerAusEingabe(QStringLiteral("c/../d"), QStringLiteral("/a/b/")), QStringLiteral("/a/b/d/"));
    // An absolute input ignores the base, and the doubled slash collapses, so "/x//y" becomes
    // "/x/y/" with a trailing separator.
    EXPECT_EQ(ZielOrdnerAusEingabe(QStringLiteral("/x//y"), QStringLiteral("/a/")), QStringLiteral("/x/y/"));
    EXPECT_EQ(ZielOrdnerAusEingabe(QString(), QString()), QString());
}

TEST(Zielfragen, Anlegen_NurNachJaUndFehlschlagGemeldet)
{
    const QString basis = FrischerOrdner(QStringLiteral("zielfragen"));
    // Two missing levels below the fresh folder, so one Yes must create the whole chain, not just
    // the last folder.
    const QString neu = MitTrenner(basis) + QStringLiteral("neu/tief/");
    {
        // The catcher answers each box with No and records its text, so the test can check both
        // the question and its outcome.
        TMeldungsFaenger nein(mbNein);
        EXPECT_FALSE(ZielOrdnerAnlegen(neu));
        ASSERT_EQ(nein.texte.size(), 1);
        EXPECT_TRUE(nein.texte.first().contains(QStringLiteral("ist nicht vorhanden.")));
        EXPECT_FALSE(QFileInfo(neu).isDir());
    }
    {
        TMeldungsFaenger ja(mbJa);
        EXPECT_TRUE(ZielOrdnerAnlegen(neu));
        EXPECT_TRUE(QFileInfo(neu).isDir());
        // The second call finds the folder present and returns true without another box, which the
        // count of one below confirms.
        EXPECT_TRUE(ZielOrdnerAnlegen(neu));
        EXPECT_EQ(ja.texte.size(), 1);   // an existing folder is not asked for
    }
    {
        // Below a file no folder can be made.
        DateiSchreiben(MitTrenner(basis) + QStringLiteral("datei"), "x");
        TMeldungsFaenger ja(mbJa);
        // The question is still asked and answered Yes; creation then fails because "datei" is a
        // file, and a second box reports the failure.
        EXPECT_FALSE(ZielOrdnerAnlegen(MitTrenner(basis) + QStringLiteral("datei/unter/")));
        ASSERT_EQ(ja.texte.size(), 2);
        EXPECT_TRUE(ja.texte.at(1).contains(QStringLiteral("kann nicht angelegt werden.")));
    }
}

TEST(Zielfragen, Ueberschreiben_NenntDenPfadUndGibtDieAntwort)
{
    TMeldungsFaenger alle(mbAlle);
    // The result is whatever button the catcher pressed, passed through unchanged from the buttons
    // offered.
    EXPECT_EQ(UeberschreibenFragen(QStringLiteral("/a/b.png"), TMeldungArt::Information, mbJa | mbAlle), mbAlle);
    ASSERT_EQ(alle.texte.size(), 1);
    EXPECT_TRUE(alle.texte.first().contains(QStringLiteral("/a/b.png")));
    EXPECT_TRUE(alle.texte.first().contains(QStringLiteral("Soll die Datei überschrieben werden?")));
}

// Only the file the picture shown was read from loses something when it is
// written over, also when it is named through a link; both losses are said
// in one question, which warns and waits for a No.
TEST(Zielfragen, Verlust_NurBeiDerQuelleUndBeideHinweiseInEinerFrage)
{
    const QString basis = FrischerOrdner(QStringLiteral("verlust"));
    const QString quelle = basis + QStringLiteral("/quelle.png"), andere = basis + QStringLiteral("/andere.png"),
                  verweis = basis + QStringLiteral("/verweis.png");
    DateiSchreiben(quelle, "q");
    DateiSchreiben(andere, "a");
    ASSERT_TRUE(QFile::link(quelle, verweis));
    // These globals describe the picture on screen; the test saves them here and restores them at
    // its end so later tests see the old state.
    const QStringList alteListe = BildListe;
    const int alterIndex = BildIndex, alteQuelle = BildQuelle;
    BildListe = {quelle};
    BildIndex = 0;
    BildQuelle = BildQuelleDatei;
    BildBeschaedigt = BildDurchsichtig = false;
    // With neither flag set, even the source file loses nothing.
    EXPECT_TRUE(VerlustBeimUeberschreiben(quelle).isEmpty());
    BildBeschaedigt = BildDurchsichtig = true;
    // Both flags are now set, yet a different file still loses nothing.
    EXPECT_TRUE(VerlustBeimUeberschreiben(andere).isEmpty());
    // The link resolves to the source, so both hints appear, combined into one text.
    const QString beide = VerlustBeimUeberschreiben(verweis);
    EXPECT_TRUE(beide.contains(QStringLiteral("nur teilweise gelesen")));
    EXPECT_TRUE(beide.contains(QStringLiteral("transparente Bereiche")));
    {
        TMeldungsFaenger nein(mbNein);
        EXPECT_EQ(UeberschreibenFragen(verweis, TMeldungArt::Bestaetigung, mbJa | mbNein, beide), mbNein);
        ASSERT_EQ(nein.texte.size(), 1);
        QString erwartet = QStringLiteral("Eine Datei mit dem Namen ") + verweis
                           + QStringLiteral("\nist bereits vorhanden.\n\n") + beide
                           + QStringLiteral("\n\nSoll die Datei überschrieben werden?\n\n");
        // The hints are joined with \r, as the "\r\r" split further down shows, while the caught
        // box text holds \n; the expectation is converted the same way so the two compare equal.
        erwartet.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        EXPECT_EQ(nein.texte.first(), erwartet);
    }
    // A picture taken from the clipboard has no source file, so even the source's path loses
    // nothing.
    BildQuelle = BildQuelleZwischenablage;
    EXPECT_TRUE(VerlustBeimUeberschreiben(quelle).isEmpty());
    BildBeschaedigt = BildDurchsichtig = false;
    BildListe = alteListe;
    BildIndex = alterIndex;
    BildQuelle = alteQuelle;
}

// Every writer writes one page: a second page is already lost, and what
// the pages are called follows the kind of file; another file loses nothing.
TEST(Zielfragen, Verlust_JedeSeiteUeberDerErstenGehtVerloren)
{
    const QString basis = FrischerOrdner(QStringLiteral("verlust-seiten"));
    const QString tif = basis + QStringLiteral("/a.tif"), gif = basis + QStringLiteral("/b.GIF"),
                  ico = basis + QStringLiteral("/c.ico");
    for (const QString& pfad : {tif, gif, ico})
        DateiSchreiben(pfad, "x");
    // The third argument carries the two flags and the page count; one page and no flags lose
    // nothing.
    EXPECT_TRUE(VerlustBeimUeberschreiben(tif, tif, {false, false, 1}).isEmpty());
    // The target differs from the source, so everything set still yields nothing.
    EXPECT_TRUE(VerlustBeimUeberschreiben(gif, tif, {true, true, 3}).isEmpty());
    EXPECT_EQ(VerlustBeimUeberschreiben(tif, tif, {false, false, 2}),
              QStringLiteral("Die Datei enthält 2 Seiten. Geschrieben wird nur die angezeigte Seite; die anderen "
                             "gehen verloren."));
    // The upper-case extension still counts as GIF, so pages are called Einzelbilder.
    EXPECT_TRUE(VerlustBeimUeberschreiben(gif, gif, {false, false, 5})
                    .startsWith(QStringLiteral("Die Datei enthält 5 Einzelbilder. Geschrieben wird nur das "
                                               "angezeigte Einzelbild;")));
    const QString alles = VerlustBeimUeberschreiben(ico, ico, {true, true, 7});
    // Paragraphs come in the order partial, transparent, pages, separated by "\r\r"; an icon's
    // pages are called Symbolbilder.
    const QStringList absaetze = alles.split(QStringLiteral("\r\r"));
    ASSERT_EQ(absaetze.size(), 3) << alles.toStdString();
    EXPECT_TRUE(absaetze[0].contains(QStringLiteral("nur teilweise gelesen")));
    EXPECT_TRUE(absaetze[1].contains(QStringLiteral("transparente Bereiche")));
    EXPECT_TRUE(absaetze[2].startsWith(QStringLiteral("Die Datei enthält 7 Symbolbilder.")));
}
