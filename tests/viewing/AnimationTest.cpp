/*
 * Tests the animation window TfrmAnimation, which plays the entry of the global BildListe at
 * BildIndex through its QMovie Film. Test GIFs are written with Magick++: one helper writes a file
 * of plain colour frames, another builds a four-frame GIF in memory, and a third overwrites the
 * LZW data of a chosen frame while keeping the GIF's block structure intact, which gives a file
 * that breaks during playback. Each test starts with an empty list, index 0 and a new window that
 * is deleted afterwards. Playback is checked by pumping the event loop for a bounded time and
 * watching the frames change.
 */
#include <gtest/gtest.h>
#include <Magick++.h>
#include <QApplication>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QScrollArea>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <vector>
#include "Global.h"
#include "TestHilfen.h"
#include "ZelvanoMain.h"
#include "viewing/Animation.h"

namespace {

// An animated GIF of one frame per colour, each w x h.
QString GifSchreiben(const QString& name, const std::vector<std::string>& farben, int w = 40, int h = 30)
{
    // Each name gets its own fresh folder, so files of earlier tests cannot be picked up.
    const QString pfad = FrischerOrdner(QStringLiteral("gif_") + name) + QLatin1Char('/') + name;
    std::vector<Magick::Image> bilder;
    for (const std::string& farbe : farben) {
        Magick::Image bild(Magick::Geometry(w, h), Magick::Color(farbe));
        // A short per-frame delay keeps the frames changing within the tests' waiting time.
        bild.animationDelay(5);
        bilder.push_back(bild);
    }
    Magick::writeImages(bilder.begin(), bilder.end(), "GIF:" + pfad.toStdString());
    return pfad;
}

// Four frames of 64 x 48 with fine shading, each in its own hue, so the
// LZW data of each runs to a few KB.
QByteArray VierBilderGif(const QString& ordner)
{
    std::vector<Magick::Image> bilder;
    for (int i = 0; i < 4; ++i) {
        std::vector<uint8_t> rgb;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                // Values run from 0 to 252 in steps of 4 and vary from pixel to pixel; frame 0
                // puts them in red, 1 in green, 2 in blue and 3 in red and green.
                const uint8_t wert = uint8_t((x * 7 + y * 13 + (x * y) % 17) % 64 * 4);
                rgb.insert(rgb.end(), {i == 0 || i == 3 ? wert : uint8_t(0), i == 1 || i == 3 ? wert : uint8_t(0),
                                       i == 2 ? wert : uint8_t(0)});
            }
        Magick::Image bild(64, 48, "RGB", Magick::CharPixel, rgb.data());
        bild.animationDelay(5);
        bilder.push_back(bild);
    }
    // Written to a hidden file only to read the bytes back; the file is removed before returning.
    const QString pfad = ordner + QStringLiteral("/.vier.gif");
    Magick::writeImages(bilder.begin(), bilder.end(), "GIF:" + pfad.toStdString());
    const QByteArray d = DateiBytes(pfad);
    QFile::remove(pfad);
    return d;
}

// Overwrites the first n bytes of LZW data of image nummer (0-based),
// leaving the sub-block lengths as they are.
bool LzwBeschaedigen(QByteArray& d, int nummer, int n)
{
    // Reads past the end give 0, which ends each sub-block loop instead of reading outside the
    // array.
    auto u = [&](qsizetype i) { return i < d.size() ? uchar(d[i]) : 0; };
    // Skips the 6-byte signature and the 7-byte logical screen descriptor; bit 0x80 of its packed
    // byte announces a global colour table of 3 * 2^(n+1) bytes, e.g. 768 for n = 7.
    qsizetype p = 13;
    if (u(10) & 0x80)
        p += 3 * (2 << (u(10) & 7));
    for (int bild = 0; p < d.size();) {
        if (u(p) == 0x21) {   // extension: label, then sub-blocks
            // Skips introducer and label, then each sub-block by its length byte, up to the zero
            // terminator.
            p += 2;
            while (p < d.size() && u(p) != 0)
                p += 1 + u(p);
            ++p;
            continue;
        }
        // Anything but an image descriptor here, the trailer included, means image nummer was not
        // found.
        if (u(p) != 0x2C)
            return false;
        // The packed byte is the last of the 10-byte image descriptor; a local colour table
        // follows it, sized like the global one.
        const int packed = u(p + 9);
        p += 10;
        if (packed & 0x80)
            p += 3 * (2 << (packed & 7));
        ++p;   // minimum code size
        if (bild++ == nummer) {
            // A fixed seed, so the same bytes are written on every run.
            uint32_t zufall = 4711;
            while (n > 0 && p < d.size() && u(p) != 0) {
                const int laenge = u(p);
                // Only the data bytes after each length byte are replaced, so the decoder still
                // finds the block boundaries.
                for (int i = 1; i <= laenge && n > 0; ++i, --n) {
                    zufall = zufall * 1103515245u + 12345u;
                    d[p + i] = char(zufall >> 24);
                }
                p += 1 + laenge;
            }
            // False if the image has fewer than n data bytes.
            return n == 0;
        }
        // Skips the data of the images before the wanted one.
        while (p < d.size() && u(p) != 0)
            p += 1 + u(p);
        ++p;
    }
    return false;
}

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No file of an earlier test plays on.
        BildListe.clear();
        BildIndex = 0;
        // A new window per test, so nothing of a previously played file carries over.
        d = new TfrmAnimation();
    }
    void TearDown() override
    {
        delete d;
    }
    TfrmAnimation* d = nullptr;
};

TEST_F(AnimationTest, Zeigen_SpieltDieBilderDerDatei)
{
    const QString gif = GifSchreiben(QStringLiteral("a.gif"), {"red", "blue", "lime"});
    // BildIndex 1 selects the second entry; the first does not exist and must not be the one
    // loaded.
    BildListe = {QStringLiteral("/anderes.gif"), gif};
    BildIndex = 1;
    d->show();
    EXPECT_EQ(d->Film->fileName(), gif);
    EXPECT_EQ(d->Film->state(), QMovie::Running);
    EXPECT_EQ(d->Film->frameCount(), 3);
    EXPECT_EQ(d->imgAnimation->movie(), d->Film);
    // The frames follow one another while the window shows.
    QSet<QRgb> farben;
    // Alpha is masked off; lime is pure green, 0x00FF00.
    QObject::connect(d->Film, &QMovie::frameChanged, d,
                     [&] { farben.insert(d->Film->currentImage().pixel(5, 5) & 0xFFFFFF); });
    QElapsedTimer uhr;
    uhr.start();
    // Waits at most 3 seconds for all three colours.
    while (farben.size() < 3 && uhr.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_TRUE(farben.contains(0xFF0000));
    EXPECT_TRUE(farben.contains(0x0000FF));
    EXPECT_TRUE(farben.contains(0x00FF00));
}

TEST_F(AnimationTest, JedesZeigen_LaedtDenAktuellenEintrag)
{
    const QString a = GifSchreiben(QStringLiteral("a.gif"), {"red", "blue"});
    const QString b = GifSchreiben(QStringLiteral("b.gif"), {"white", "black"}, 70, 20);
    BildListe = {a, b};
    BildIndex = 0;
    d->show();
    // Closing by the button hides the window and stops the movie.
    d->btnBeenden->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->Film->state(), QMovie::NotRunning);
    // The second show must load entry 1 afresh: its 70 x 20 frames differ from the first file's 40
    // x 30.
    BildIndex = 1;
    d->show();
    EXPECT_EQ(d->Film->fileName(), b);
    EXPECT_EQ(d->Film->currentImage().size(), QSize(70, 20));
}

TEST_F(AnimationTest, Esc_SchliesstUndHaeltAn)
{
    BildListe = {GifSchreiben(QStringLiteral("a.gif"), {"red", "blue"})};
    BildIndex = 0;
    d->show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape closes the window like the button and stops the movie too.
    QApplication::sendEvent(d, &esc);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->Film->state(), QMovie::NotRunning);
}

TEST_F(AnimationTest, KaputteDatei_ZeigtDasFehlerbild)
{
    const QString pfad = FrischerOrdner(QStringLiteral("kaputt")) + QStringLiteral("/k.gif");
    // Only a few header bytes and no picture, which the movie cannot play.
    DateiSchreiben(pfad, QByteArray("GIF89a\x10\x00"));
    BildListe = {pfad};
    BildIndex = 0;
    d->show();
    EXPECT_NE(d->Film->state(), QMovie::Running);
    // The label drops the movie and shows the error picture instead.
    EXPECT_EQ(d->imgAnimation->movie(), nullptr);
    EXPECT_EQ(d->imgAnimation->pixmap().size(), FehlerBild().size());
    // An index outside the list too.
    d->hide();
    // Index 3 lies beyond the one-entry list.
    BildIndex = 3;
    d->show();
    EXPECT_EQ(d->imgAnimation->pixmap().size(), FehlerBild().size());
}

TEST_F(AnimationTest, KaputtesZweitesBild_SpieltWeiterOderMeldetSich)
{
    const QString ordner = FrischerOrdner(QStringLiteral("lzw"));
    QByteArray gif = VierBilderGif(ordner);
    // Damages 200 bytes of the second frame's data; the first frame stays whole, so playback
    // starts.
    ASSERT_TRUE(LzwBeschaedigen(gif, 1, 200));
    const QString pfad = ordner + QStringLiteral("/kaputt.gif");
    DateiSchreiben(pfad, gif);
    BildListe = {pfad};
    BildIndex = 0;
    TMeldungsFaenger meldungen;
    d->show();
    // At first the window plays the movie.
    ASSERT_EQ(d->imgAnimation->movie(), d->Film);
    const QImage erstes = d->Film->currentImage();
    ASSERT_FALSE(erstes.isNull());
    // Either the pictures go on changing, or the window says that it
    // cannot go on; it never stands still without a word.
    bool gewechselt = false;
    QElapsedTimer uhr;
    uhr.start();
    // Watches playback for one second.
    while (uhr.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        gewechselt = gewechselt || d->Film->currentImage() != erstes;
    }
    if (meldungen.texte.isEmpty()) {
        EXPECT_TRUE(gewechselt);
        EXPECT_EQ(d->Film->state(), QMovie::Running);
    } else {
        // Exactly one message, naming the file and the damaged frame by its 1-based number.
        ASSERT_EQ(meldungen.texte.size(), 1);
        EXPECT_EQ(meldungen.texte[0],
                  QStringLiteral("Die Datei „%1“ kann nicht weiter abgespielt werden: ihr 2. Bild ist beschädigt.")
                      .arg(pfad));
        EXPECT_NE(d->Film->state(), QMovie::Running);
    }
}

TEST_F(AnimationTest, Groesse_KnopfBleibtAchtPunkteVomRand)
{
    d->show();
    // Default size 500 x 400.
    EXPECT_EQ(d->size(), QSize(500, 400));
    d->resize(700, 300);
    QCoreApplication::processEvents();
    // geometry().right() is the last pixel column, so +1 gives the button's right edge, 8 pixels
    // inside the window's.
    EXPECT_EQ(d->btnBeenden->geometry().right() + 1, 700 - 8);
    EXPECT_EQ(d->btnBeenden->size(), QSize(75, 25));
    EXPECT_EQ(d->Panel1->height(), 41);
    // The 41-pixel panel sits at the bottom, and WebBrowser1 fills the height above it.
    EXPECT_EQ(d->Panel1->geometry().bottom() + 1, 300);
    EXPECT_EQ(d->WebBrowser1->geometry().bottom() + 1, d->Panel1->y());
}

} // namespace
