/*
 * Drives the main window with command-line paths through KommandozeileVerarbeiten and with dropped
 * files, either through DateienEmpfangen or through real drag-enter and drop events, and checks
 * the global picture list, index, source, load and save folders and the width of the picture
 * shown. One window, made once for the suite, serves every test, so SetUp resets the globals each
 * check reads and makes a new folder. The test pictures differ only in width, which tells which
 * file was loaded. Message texts raised during a call are collected by a TMeldungsFaenger and
 * checked.
 */
#include <gtest/gtest.h>
#include <Magick++.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QDropEvent>
#include "AnzeigeBild.h"
#include "Einstellungen.h"
#include "gear/Gear.h"
#include "Global.h"
#include "Menuset.h"
#include "TestHilfen.h"
#include "ZelvanoMain.h"

// Paths in failure messages as text.
static void PrintTo(const QString& text, std::ostream* aus)
{
    *aus << '"' << text.toStdString() << '"';
}

namespace {

// Fixture for the command-line and drop tests. The globals it resets are the ones the assertions
// read, so a test that does not set one gets SetUp's value.
class KommandozeileTest : public ::testing::Test {
protected:
    // Made once for the whole suite rather than per test, so SetUp must undo what each test leaves
    // in the window and the globals.
    static void SetUpTestSuite()
    {
        HauptfensterFuerTestAnlegen();
    }
    // Deletes the window the whole suite used, after the last test.
    static void TearDownTestSuite() { delete frmZelvanoMain; }

    void SetUp() override
    {
        f = frmZelvanoMain;
        // Stops the test early if the suite's window was not created, since every check goes
        // through f.
        ASSERT_NE(f, nullptr);
        // No list, index -1 and no source is the state that an empty command line or only missing
        // paths must leave untouched.
        BildListe.clear();
        BildIndex = -1;
        BildQuelle = BildQuelleKeine;
        BildBearbeitet = false;
        // With this on, a single file argument brings in the other images of its folder; tests
        // that want only the file turn it off.
        BeiStartAlleLaden = true;
        // The open dialog would wait for the user.
        OeffnenFensterLaden = false;
        // Marker folders that no test folder can equal, so a check can tell whether loading moved
        // the load or save folder.
        LadeVerzeichnis = QStringLiteral("/start/laden/");
        SpeicherVerzeichnis = QStringLiteral("/start/speichern/");
        // Emptied so that a width check can only pass through what the test's own call loaded.
        f->OriginalBild.Clear();
        // A new folder per test, so the folder listings compare against exactly the files that
        // test wrote.
        ordner = FrischerOrdner(QStringLiteral("kommandozeile"));
        // Kept because one test changes the working folder to resolve a bare name; TearDown
        // restores it.
        altesVerzeichnis = QDir::currentPath();
    }
    void TearDown() override
    {
        QDir::setCurrent(altesVerzeichnis);
        BeiStartAlleLaden = true;
    }

    // A small image whose width tells which file is shown.
    QString Bild(const QString& name, int breite, const char* format = nullptr)
    {
        const QString pfad = ordner + QLatin1Char('/') + name;
        QImage bild(breite, 7, QImage::Format_RGB888);
        bild.fill(QColor(200, 100, 50));
        // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
        // returning void. A null format lets QImage pick the format from the suffix, while a given
        // one writes that format under any name, as for fremd.xyz.
        EXPECT_TRUE(bild.save(pfad, format)) << qPrintable(pfad);
        return pfad;
    }
    // The same, written by ImageMagick for the formats Qt does not write.
    QString MagickBild(const QString& name, int breite, const char* format)
    {
        const QString pfad = ordner + QLatin1Char('/') + name;
        // Filled with one colour. magick() sets the written format, so the content can differ from
        // the suffix, as with B2.xyz holding PNG.
        Magick::Image bild(Magick::Geometry(size_t(breite), 7), Magick::Color("orange"));
        bild.magick(format);
        bild.write(pfad.toStdString());
        return pfad;
    }
    // Only builds the path; nothing is created.
    QString O(const QString& name) const { return ordner + QLatin1Char('/') + name; }

    TfrmZelvanoMain* f = nullptr;
    QString ordner;
    QString altesVerzeichnis;
};

} // namespace

TEST_F(KommandozeileTest, ZweiDateien_InArgumentfolgeErsteGezeigt)
{
    const QString b = Bild(QStringLiteral("b.png"), 11);
    const QString a = Bild(QStringLiteral("a.png"), 12);
    Bild(QStringLiteral("c.png"), 13);
    // With two arguments the folder is not listed. The list is the arguments in their given order,
    // b before a, and c.png stays out. The first argument is shown, the load folder becomes its
    // folder with a trailing slash, and the save folder is left alone.
    f->KommandozeileVerarbeiten({b, a});
    EXPECT_EQ(BildListe, QStringList({b, a}));
    EXPECT_EQ(BildIndex, 0);
    EXPECT_EQ(BildQuelle, BildQuelleDatei);
    EXPECT_EQ(f->OriginalBild.Width(), 11);
    EXPECT_EQ(LadeVerzeichnis, ordner + QLatin1Char('/'));
    EXPECT_EQ(SpeicherVerzeichnis, QStringLiteral("/start/speichern/"));
}

TEST_F(KommandozeileTest, FehlendeUndOrdnerWerdenUebergangen)
{
    const QString a = Bild(QStringLiteral("a.png"), 12);
    const QString b = Bild(QStringLiteral("b.png"), 14);
    QDir().mkpath(O(QStringLiteral("unter")));
    // A missing file and a folder are dropped from the list, and the files around them keep their
    // order.
    f->KommandozeileVerarbeiten({a, O(QStringLiteral("fehlt.png")), O(QStringLiteral("unter")), b});
    EXPECT_EQ(BildListe, QStringList({a, b}));
    EXPECT_EQ(f->OriginalBild.Width(), 12);
}

TEST_F(KommandozeileTest, EineDatei_GanzerOrdnerOhneGrossKleinSortiert)
{
    Bild(QStringLiteral("c.jpg"), 21, "JPG");
    Bild(QStringLiteral("A.BMP"), 22, "BMP");
    Bild(QStringLiteral("b.png"), 23);
    Bild(QStringLiteral("D.Png"), 24);
    DateiSchreiben(O(QStringLiteral("x.txt")), "kein Bild");
    QDir().mkpath(O(QStringLiteral("e.png")));   // a folder named like an image
    // One argument with the option on lists the folder's images sorted without regard to case:
    // A.BMP, b.png, c.jpg, D.Png. x.txt and the folder e.png are left out, and the index, 2,
    // points at the given c.jpg.
    f->KommandozeileVerarbeiten({O(QStringLiteral("c.jpg"))});
    EXPECT_EQ(BildListe, QStringList({O(QStringLiteral("A.BMP")), O(QStringLiteral("b.png")),
                                      O(QStringLiteral("c.jpg")), O(QStringLiteral("D.Png"))}));
    EXPECT_EQ(BildIndex, 2);
    EXPECT_EQ(f->OriginalBild.Width(), 21);
    EXPECT_EQ(LadeVerzeichnis, ordner + QLatin1Char('/'));
}

TEST_F(KommandozeileTest, EineDatei_OhneOrdneroptionNurSie)
{
    BeiStartAlleLaden = false;
    Bild(QStringLiteral("a.png"), 12);
    const QString b = Bild(QStringLiteral("b.png"), 13);
    f->KommandozeileVerarbeiten({b});
    EXPECT_EQ(BildListe, QStringList({b}));
    EXPECT_EQ(BildIndex, 0);
}

TEST_F(KommandozeileTest, ZweiArgumenteEinesFehlt_OrdnerWirdNichtGelistet)
{
    const QString a = Bild(QStringLiteral("a.png"), 12);
    Bild(QStringLiteral("b.png"), 13);
    // The folder listing depends on the number of arguments, not on how many survive. One of the
    // two is missing, yet only a.png is listed and b.png is not.
    f->KommandozeileVerarbeiten({a, O(QStringLiteral("fehlt.png"))});
    EXPECT_EQ(BildListe, QStringList({a}));
}

TEST_F(KommandozeileTest, BlosserName_ImAktuellenOrdner)
{
    Bild(QStringLiteral("d.png"), 15);
    QDir::setCurrent(ordner);
    BeiStartAlleLaden = false;
    // A bare name is resolved against the working folder and stored as the full path.
    f->KommandozeileVerarbeiten({QStringLiteral("d.png")});
    EXPECT_EQ(BildListe, QStringList({O(QStringLiteral("d.png"))}));
    EXPECT_EQ(LadeVerzeichnis, ordner + QLatin1Char('/'));
    EXPECT_EQ(f->OriginalBild.Width(), 15);
}

TEST_F(KommandozeileTest, NurFehlende_NichtsGezeigtStartordnerBleibt)
{
    // With no usable path nothing changes, not even the load folder.
    f->KommandozeileVerarbeiten({O(QStringLiteral("fehlt.png")), QStringLiteral("/gibt/es/nicht")});
    EXPECT_TRUE(BildListe.isEmpty());
    EXPECT_EQ(BildIndex, -1);
    EXPECT_EQ(BildQuelle, BildQuelleKeine);
    EXPECT_EQ(LadeVerzeichnis, QStringLiteral("/start/laden/"));
}

TEST_F(KommandozeileTest, OhneArgumente_KeinAbsturzListeBleibt)
{
    BildListe = {QStringLiteral("/x.png")};
    // An empty argument list leaves the existing list as it was.
    f->KommandozeileVerarbeiten({});
    EXPECT_EQ(BildListe, QStringList({QStringLiteral("/x.png")}));
}

TEST_F(KommandozeileTest, SonderzeichenImNamen)
{
    const QString name = QStringLiteral("Urlaub [2024]: Bärenstraße (1) ü.png");
    const QString pfad = Bild(name, 17);
    Bild(QStringLiteral("zz.png"), 18);
    f->KommandozeileVerarbeiten({pfad});
    ASSERT_EQ(BildListe.size(), 2);
    // There are two entries because the option lists the folder. Reading the entry at BildIndex
    // avoids depending on where the name sorts.
    EXPECT_EQ(BildListe.at(BildIndex), pfad);
    EXPECT_EQ(f->OriginalBild.Width(), 17);
}

TEST_F(KommandozeileTest, DateiMitFremderEndung_WirdAnIhremPlatzGezeigt)
{
    // Extensions the folder listing does not take, with content we read.
    MagickBild(QStringLiteral("a.gif"), 30, "GIF");
    Bild(QStringLiteral("c.png"), 33);
    struct T { const char* name; const char* format; int breite; };
    // Each case is a suffix the folder listing skips. The given file still joins the list at its
    // name's place between a.gif and c.png, is shown from its content (B2.xyz holds PNG), and
    // raises no message.
    for (const T& t : {T{"b.tiff", "TIFF", 31}, T{"b.webp", "WEBP", 32}, T{"b.jpe", "JPEG", 35},
                       T{"B2.xyz", "PNG", 36}}) {
        SCOPED_TRACE(t.name);
        const QString pfad = MagickBild(QString::fromLatin1(t.name), t.breite, t.format);
        TMeldungsFaenger faenger;
        f->KommandozeileVerarbeiten({pfad});
        EXPECT_EQ(BildListe, QStringList({O(QStringLiteral("a.gif")), pfad, O(QStringLiteral("c.png"))}));
        EXPECT_EQ(BildIndex, 1);
        EXPECT_EQ(BildQuelle, BildQuelleDatei);
        EXPECT_EQ(f->OriginalBild.Width(), t.breite);
        EXPECT_TRUE(faenger.texte.isEmpty()) << qPrintable(faenger.texte.join(QLatin1Char('|')));
        // Removed so that the next case's listing again holds only a.gif, c.png and its own file.
        QFile::remove(pfad);
    }
}

TEST_F(KommandozeileTest, DateiMitFremderEndungAllein_WirdGezeigt)
{
    const QString pfad = Bild(QStringLiteral("fremd.xyz"), 31, "PNG");
    // Alone in its folder, the file with a foreign suffix gives a one-entry list.
    f->KommandozeileVerarbeiten({pfad});
    EXPECT_EQ(BildListe, QStringList({pfad}));
    EXPECT_EQ(BildIndex, 0);
    EXPECT_EQ(BildQuelle, BildQuelleDatei);
    EXPECT_EQ(f->OriginalBild.Width(), 31);
    EXPECT_EQ(LadeVerzeichnis, ordner + QLatin1Char('/'));
}

TEST_F(KommandozeileTest, UnlesbareDateiMitFremderEndung_FehlerbildUndMeldungMitName)
{
    MagickBild(QStringLiteral("a.gif"), 30, "GIF");
    const QString notiz = O(QStringLiteral("notiz.txt"));
    DateiSchreiben(notiz, "kein Bild, nur Text");
    TMeldungsFaenger faenger;
    // A text file with an unknown suffix still enters the list after a.gif. It is shown as the
    // 128-pixel error picture and raises exactly one message naming it.
    f->KommandozeileVerarbeiten({notiz});
    EXPECT_EQ(BildListe, QStringList({O(QStringLiteral("a.gif")), notiz}));
    EXPECT_EQ(BildIndex, 1);
    EXPECT_EQ(f->OriginalBild.Width(), 128);   // the error picture
    ASSERT_EQ(faenger.texte.size(), 1);
    EXPECT_TRUE(faenger.texte.first().contains(QStringLiteral("notiz.txt"))) << qPrintable(faenger.texte.first());

    // Dropped, the same file gets the same word.
    TMeldungsFaenger fallen;
    // A drop replaces the list with the dropped files only, without listing their folder.
    f->DateienEmpfangen({notiz});
    EXPECT_EQ(BildListe, QStringList({notiz}));
    EXPECT_EQ(f->OriginalBild.Width(), 128);
    ASSERT_EQ(fallen.texte.size(), 1);
    EXPECT_TRUE(fallen.texte.first().contains(QStringLiteral("notiz.txt"))) << qPrintable(fallen.texte.first());
}

TEST_F(KommandozeileTest, UnlesbareDateiMitBildendung_MeldungNurAufDeutsch)
{
    // A text file named as a WebP picture goes to the imaging library, whose
    // own reason is English; the user reads the German one.
    const QString pfad = O(QStringLiteral("c.webp"));
    DateiSchreiben(pfad, "kein Bild, nur Text");
    TMeldungsFaenger faenger;
    f->KommandozeileVerarbeiten({pfad});
    EXPECT_EQ(f->OriginalBild.Width(), 128);   // the error picture
    ASSERT_EQ(faenger.texte.size(), 1);
    // Exactly one message, equal to the German text with the path in place of %1; no library
    // wording is added.
    EXPECT_EQ(faenger.texte.first(), QStringLiteral("Die Datei „%1“ kann nicht angezeigt werden: ihr Inhalt ist kein "
                                                    "lesbares Bild.\n\nDie WEBP-Datei ist beschädigt oder unvollständig.")
                                         .arg(pfad));
}

// ---- Dropped files ------------------------------------------------------------

namespace {

// Sends a drag-enter and then a drop to the widget, synchronously. The drop goes out even when the
// enter was refused, so a test also sees what a refused drop does. The mime data on the stack
// lives until both events are handled.
void Fallenlassen(QWidget* ziel, const QList<QUrl>& urls, bool* angenommen = nullptr)
{
    QMimeData daten;
    daten.setUrls(urls);
    QDragEnterEvent eintritt(QPoint(5, 5), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ziel, &eintritt);
    if (angenommen)
        *angenommen = eintritt.isAccepted();
    QDropEvent fallen(QPointF(5, 5), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ziel, &fallen);
}

// Turns local paths into file URLs for the drop's mime data.
QList<QUrl> Urls(const QStringList& pfade)
{
    QList<QUrl> urls;
    for (const QString& p : pfade)
        urls << QUrl::fromLocalFile(p);
    return urls;
}

} // namespace

TEST_F(KommandozeileTest, Fallenlassen_ErsetztBearbeitetesBildOhneFrage)
{
    const QString alt = Bild(QStringLiteral("alt.png"), 9);
    // An edited picture from a first load is in place before the drop.
    f->KommandozeileVerarbeiten({alt});
    BildBearbeitet = true;
    const QString zweit = FrischerOrdner(QStringLiteral("fallen"));
    const QString a = zweit + QStringLiteral("/a.png");
    QImage(41, 5, QImage::Format_RGB888).save(a);
    const QString b = Bild(QStringLiteral("b.png"), 42);
    const QString c = Bild(QStringLiteral("c.png"), 43);

    // Made with mbAbbrechen as its answer. Since no text is caught, no question was asked that
    // this answer could have cancelled.
    TMeldungsFaenger faenger(mbAbbrechen);
    bool angenommen = false;
    Fallenlassen(f, Urls({a, b, c}), &angenommen);
    EXPECT_TRUE(angenommen);
    EXPECT_TRUE(faenger.texte.isEmpty());
    // The dropped order is kept even across folders. The first file, from the second folder, is
    // shown and sets both the load and the save folder, and the edited flag is cleared.
    EXPECT_EQ(BildListe, QStringList({a, b, c}));
    EXPECT_EQ(BildIndex, 0);
    EXPECT_EQ(f->OriginalBild.Width(), 41);
    EXPECT_FALSE(BildBearbeitet);
    EXPECT_EQ(LadeVerzeichnis, zweit + QLatin1Char('/'));
    EXPECT_EQ(SpeicherVerzeichnis, zweit + QLatin1Char('/'));
    EXPECT_FALSE(f->AnzeigeBild->isHidden());
}

TEST_F(KommandozeileTest, Fallenlassen_OrdnerWirdWieGegebenGelistet)
{
    QDir().mkpath(O(QStringLiteral("unter")));
    TMeldungsFaenger faenger;
    // A dropped folder is kept in the list as given, unlike a command-line folder, and loading it
    // shows the error picture. The load folder becomes its parent.
    Fallenlassen(f, Urls({O(QStringLiteral("unter"))}));
    EXPECT_EQ(BildListe, QStringList({O(QStringLiteral("unter"))}));
    EXPECT_EQ(BildQuelle, BildQuelleDatei);
    EXPECT_EQ(f->OriginalBild.Width(), 128);   // the error picture
    EXPECT_EQ(LadeVerzeichnis, ordner + QLatin1Char('/'));
}

TEST_F(KommandozeileTest, Fallenlassen_HunderteDateienUndLangePfade)
{
    QString tief = ordner;
    // Appends numbered segments until the path passes 300 characters. Each number is the current
    // length, so no two segments share a name.
    while (tief.size() < 300)
        tief += QStringLiteral("/ein_recht_langer_ordnername_%1").arg(tief.size());
    QDir().mkpath(tief);
    const QString lang = tief + QStringLiteral("/bild.png");
    QImage(51, 3, QImage::Format_RGB888).save(lang);
    QStringList pfade = {lang};
    // 400 missing files follow. Dropped paths are not filtered, so all 401 stay listed.
    for (int i = 0; i < 400; ++i)
        pfade << O(QStringLiteral("gibt_es_nicht_%1.png").arg(i));
    Fallenlassen(f, Urls(pfade));
    ASSERT_EQ(BildListe.size(), 401);
    EXPECT_EQ(BildListe.first(), lang);
    EXPECT_GT(BildListe.first().size(), 300);
    EXPECT_EQ(f->OriginalBild.Width(), 51);
    // MenuesSetzen sets the status text, so it is called before the panel is read.
    MenuesSetzen();
    EXPECT_EQ(f->StatusPanel[0]->text(), QStringLiteral("Bild 1 von 401"));
}

TEST_F(KommandozeileTest, Fallenlassen_OhneLokaleDateiAendertNichts)
{
    const QString a = Bild(QStringLiteral("a.png"), 12);
    f->KommandozeileVerarbeiten({a});
    bool angenommen = true;
    // A non-local URL is refused at drag-enter, and the drop leaves the list and the folder as
    // they were.
    Fallenlassen(f, {QUrl(QStringLiteral("https://example.org/bild.png"))}, &angenommen);
    EXPECT_FALSE(angenommen);
    EXPECT_EQ(BildListe, QStringList({a}));
    EXPECT_EQ(LadeVerzeichnis, ordner + QLatin1Char('/'));
}
