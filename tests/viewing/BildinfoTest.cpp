/*
 * Tests the picture-information dialog TfrmBildinfo and the EXIF summary functions behind it. The
 * free tests call Belichtungszeile, ExifZusammenfassung and UnkomprimierteGroesse directly; the
 * fixture tests load a file into the main window as the open command does, show the dialog, and
 * check its labels and the plain text of RichEdit1. Where possible the expectations come from the
 * exiv2 command-line tool, which writes tags into test files and whose printed values, errors and
 * warnings become the expected text. Several tests build damaged EXIF blocks by hand in JPEG, PNG
 * and TIFF files to check that the reading error is shown rather than EXIF data. One main window
 * and one dialog serve the whole suite, with globals such as BildQuelle and BildBearbeitet
 * carrying the state between them.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTextDocument>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QTextEdit>
#include <QtEndian>
#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextLayout>
#include <Magick++.h>
#include <exiv2/exiv2.hpp>
#include <zlib.h>
#include "ExifDaten.h"
#include "gear/Gear.h"
#include "Global.h"
#include "TestHilfen.h"
#include "ZelvanoMain.h"
#include "viewing/Bildinfo.h"

namespace {

// Line break of the summary functions; in the dialog's plain text it appears as a single newline.
const QString CRLF = QStringLiteral("\r\n");

// Key -> value as the exiv2 tool prints them (-Pkv raw, -Pkt interpreted).
QMap<QString, QString> Exiv2Werte(const QString& datei, const QString& art)
{
    // Waits up to 30 seconds; if the tool fails, its output is empty and so is the map.
    QProcess p;
    p.start(QStringLiteral("exiv2"), {art, datei});
    p.waitForFinished(30000);
    QMap<QString, QString> werte;
    for (const QString& zeile : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // Splits at the first blank: the key on the left, the rest trimmed as its value; lines
        // starting with a blank or without one are dropped.
        const qsizetype blank = zeile.indexOf(QLatin1Char(' '));
        if (blank > 0)
            werte[zeile.left(blank)] = zeile.mid(blank).trimmed();
    }
    return werte;
}

bool Exiv2Setzen(const QString& datei, const QStringList& befehle)
{
    QStringList argumente;
    // Each command goes in as its own -M option, all in one run of the tool.
    for (const QString& b : befehle)
        argumente << QStringLiteral("-M") + b;
    argumente << datei;
    // True only on exit code 0.
    return QProcess::execute(QStringLiteral("exiv2"), argumente) == 0;
}

QString Jpeg(const QString& pfad, int breite = 100, int hoehe = 100)
{
    QImage bild(breite, hoehe, QImage::Format_RGB32);
    bild.fill(QColor(200, 120, 40));
    bild.save(pfad, "JPEG", 90);
    return pfad;
}

TEST(ExifZusammenfassung, Belichtungszeit_BruchKehrwertUndSekunden)
{
    // 10/2500 becomes 1/250: the denominator divided by the numerator, 2500 / 10 = 250.
    EXPECT_EQ(Belichtungszeile(QStringLiteral("10/2500 sec")), QStringLiteral("Belichtungszeit: 1/250 sec"));
    EXPECT_EQ(Belichtungszeile(QStringLiteral("10/2500")), QStringLiteral("Belichtungszeit: 1/250 sec"));
    EXPECT_EQ(Belichtungszeile(QStringLiteral("1/60")), QStringLiteral("Belichtungszeit: 1/60 sec"));
    // Half way goes to the even number.
    EXPECT_EQ(Belichtungszeile(QStringLiteral("2/5")), QStringLiteral("Belichtungszeit: 1/2 sec"));
    // A second or longer is counted in seconds, not "1/0".
    EXPECT_EQ(Belichtungszeile(QStringLiteral("1/1")), QStringLiteral("Belichtungszeit: 1 sec"));
    // 30/1 and 5/2 are a second or more and come out in seconds, 2.5 with a decimal comma; 2/5
    // above gives 5 / 2 = 2.5, which rounds to the even 2.
    EXPECT_EQ(Belichtungszeile(QStringLiteral("30/1")), QStringLiteral("Belichtungszeit: 30 sec"));
    EXPECT_EQ(Belichtungszeile(QStringLiteral("5/2")), QStringLiteral("Belichtungszeit: 2,5 sec"));
    // No slash, non-numbers, a zero on either side, a negative value and empty text each give no
    // line at all.
    for (const char* falsch : {"250", "a/b", "0/10", "10/0", "/", "-1/60", ""})
        EXPECT_TRUE(Belichtungszeile(QString::fromLatin1(falsch)).isEmpty()) << falsch;
}

TEST(ExifZusammenfassung, Zeilen_ReihenfolgeDatumUndBlitz)
{
    // HatExif must be set, otherwise the summary is empty.
    TExifAuszug a;
    a.HatExif = true;
    a.DatumZeit = QStringLiteral("2004:07:15 13:45:10");
    a.Hersteller = QStringLiteral("Canon");
    a.Modell = QStringLiteral("EOS");
    a.ExposureTime = QStringLiteral("10/2500");
    a.ShutterSpeedValue = QStringLiteral("1/256 s");
    a.FocalLength = QStringLiteral("50.0 mm");
    a.FocalLengthin35mm = QStringLiteral("80.0 mm");
    a.FNumber = QStringLiteral("F2.8");
    a.ISOSpeedRatings = QStringLiteral("200");
    a.Blitz = 9;
    // The date 2004:07:15 13:45:10 comes out as day.month.year - time; the lines follow in a fixed
    // order joined by CRLF, the last one without it.
    EXPECT_EQ(ExifZusammenfassung(a), QStringLiteral("Foto Datum: 15.07.2004 - 13:45:10\r\nHersteller: Canon\r\n"
                                                     "Model: EOS\r\nBelichtungszeit: 1/250 sec\r\nBrennweite: 50.0 mm\r\n"
                                                     "Brennweite (35mm): 80.0 mm\r\nBlende: F2.8\r\nISO: 200\r\n"
                                                     "Blitz: Ja"));
    // Without an exposure time the shutter speed stands in; a broken one drops its line.
    a.ExposureTime.clear();
    // ShutterSpeedValue is shown as it stands, not recalculated.
    EXPECT_TRUE(ExifZusammenfassung(a).contains(QStringLiteral("\r\nBelichtungszeit: 1/256 s\r\n")));
    a.ExposureTime = QStringLiteral("kaputt");
    EXPECT_FALSE(ExifZusammenfassung(a).contains(QStringLiteral("Belichtungszeit")));

    // The flash line follows the lowest bit: 0 and 16 have it clear, 1, 9 and 25 have it set.
    for (long blitz : {0L, 16L})
        EXPECT_TRUE((a.Blitz = blitz, ExifZusammenfassung(a).endsWith(QStringLiteral("Blitz: Nein"))));
    for (long blitz : {1L, 9L, 25L})
        EXPECT_TRUE((a.Blitz = blitz, ExifZusammenfassung(a).endsWith(QStringLiteral("Blitz: Ja"))));

    TExifAuszug nurBlitz;
    nurBlitz.HatExif = true;
    // With nothing but the flag set, the empty date line still leaves its CRLF before the flash
    // line.
    EXPECT_EQ(ExifZusammenfassung(nurBlitz), CRLF + QStringLiteral("Blitz: Nein"));
    // A short date text gives what there is, never a crash.
    nurBlitz.DatumZeit = QStringLiteral("2004");
    // The missing parts of a too short date come out empty around the dots.
    EXPECT_TRUE(ExifZusammenfassung(nurBlitz).startsWith(QStringLiteral("Foto Datum: ..2004 - ")));
}

TEST(ExifZusammenfassung, OhneExifLeerFehlerNurZweiZeilen)
{
    TExifAuszug a;
    // Without HatExif nothing is summarised.
    EXPECT_TRUE(ExifZusammenfassung(a).isEmpty());
    a.HatExif = true;
    a.Fehler = QStringLiteral("Kaputt");
    a.Dateiname = QStringLiteral("/a/b/bild.jpg");
    a.Hersteller = QStringLiteral("Canon");
    // An error replaces every other line with the file's base name and the error text; the maker
    // is left out.
    EXPECT_EQ(ExifZusammenfassung(a), QStringLiteral("File Name:  bild.jpg\r\nExif Error: Kaputt"));
}

TEST(ExifZusammenfassung, Groesse_64BitUndMindestensEinByte)
{
    // 10000 x 10000 x 24 / 8 bytes.
    EXPECT_EQ(UnkomprimierteGroesse(10000, 10000, 24), 300000000);
    // 7.5 billion bytes, beyond 32 bits, so the calculation must run in 64 bits.
    EXPECT_EQ(UnkomprimierteGroesse(50000, 50000, 24), qint64(7500000000));
    // One bit still counts as a whole byte.
    EXPECT_EQ(UnkomprimierteGroesse(1, 1, 1), 1);
    EXPECT_EQ(UnkomprimierteGroesse(100, 100, 24), 30000);
}

class BildinfoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Creates the global main window, then the dialog with it as parent; the dialog is reached
        // through frmBildinfo.
        HauptfensterFuerTestAnlegen();
        new TfrmBildinfo(frmZelvanoMain);
    }
    static void TearDownTestSuite() { delete frmZelvanoMain; }

    void SetUp() override
    {
        f = frmZelvanoMain;
        b = frmBildinfo;
        ASSERT_NE(b, nullptr);
        // German locale, so sizes show with a decimal comma, as in 2,9 KB.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        ordner = FrischerOrdner(QStringLiteral("bildinfo"));
        // Clears the global comment so no test's comment shows up in the next.
        AktKommentar.clear();
    }
    void TearDown() override
    {
        // Closes a dialog a test left open, so the next show starts from a hidden dialog.
        if (b->isVisible())
            b->reject();
    }
    // The main window shows the file as the open command leaves it.
    void DateiZeigen(const QString& pfad)
    {
        BildListe = {pfad};
        BildIndex = 0;
        // Loads the file into Gear1 and copies the result into OriginalBild, the bitmap whose size
        // the dialog reports.
        LadeGearBild(*f->Gear1, pfad);
        GearZuBitmap(*f->Gear1, f->OriginalBild);
        // The bit depth comes from the loaded file, 24 for the test JPEGs.
        BildFarbtiefe = f->Gear1->ImageBitsPerPixel();
        BildQuelle = BildQuelleDatei;
        BildBearbeitet = false;
    }
    void Zeigen()
    {
        b->show();
        // Lets the dialog finish showing before its labels and text are read.
        QApplication::processEvents();
    }
    QString Text() const { return b->RichEdit1->toPlainText(); }

    TfrmZelvanoMain* f = nullptr;
    TfrmBildinfo* b = nullptr;
    QString ordner;
};

TEST_F(BildinfoTest, Datei_JpegMitVerkleinerungssatz)
{
    // 3000 bytes of a 100 x 100 picture: trailing bytes after the image do not disturb the decoder.
    const QString pfad = Jpeg(ordner + QStringLiteral("/klein.jpg"));
    QByteArray daten = DateiBytes(pfad);
    ASSERT_LT(daten.size(), 3000);
    // Pads the file to exactly 3000 bytes.
    daten.append(QByteArray(3000 - daten.size(), '\0'));
    DateiSchreiben(pfad, daten);
    DateiZeigen(pfad);
    Zeigen();
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Bildinformationen"));
    EXPECT_EQ(b->lblFileName->text(), pfad);
    // 3000 / 1024 = 2.93 shows as 2,9 KB; uncompressed, 100 x 100 x 24 / 8 = 30000 bytes show as
    // 29,3 KB.
    EXPECT_EQ(b->lblDateiSize->text(), QStringLiteral("2,9 KB"));
    EXPECT_EQ(b->lblImageSize->text(), QStringLiteral("29,3 KB"));
    EXPECT_EQ(b->lblBitDepth->text(), QStringLiteral("24 Bit(s) per Pixel"));
    EXPECT_EQ(b->lblDimensions->text(), QStringLiteral("100 Pixel breit  x  100 Pixel hoch"));
    EXPECT_EQ(b->lblFileFormat->text(), f->Gear1->ImageType());
    // 3000 of 30000 bytes give the 10,0 % of the sentence after the compression name.
    EXPECT_EQ(b->lblCompression->text(), f->Gear1->CompressType()
                  + QStringLiteral("  (Die Bilddatei ist auf 10,0 % der Originalgröße reduziert.)"));
    const QDateTime datum = QFileInfo(pfad).lastModified();
    // The file's modification time, day first.
    EXPECT_EQ(b->lblFileDatum->text(), datum.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    // One empty line, then another before the sentence.
    EXPECT_EQ(Text(), QStringLiteral("\n\nDiese Datei enthält keine EXIF-Informationen."));
}

TEST_F(BildinfoTest, Datei_GroesserAlsUnkomprimiertNurKompression)
{
    const QString pfad = Jpeg(ordner + QStringLiteral("/winzig.jpg"), 4, 4);
    DateiZeigen(pfad);
    Zeigen();
    // 4 x 4 x 24 / 8 = 48 bytes, less than the JPEG file itself.
    EXPECT_EQ(b->lblImageSize->text(), QStringLiteral("48 Byte"));
    // Without a reduction the label holds only the compression name.
    EXPECT_EQ(b->lblCompression->text(), f->Gear1->CompressType());
    EXPECT_FALSE(b->lblCompression->text().isEmpty());
}

TEST_F(BildinfoTest, Datei_UnkomprimiertesBmp)
{
    const QString pfad = ordner + QStringLiteral("/bild.bmp");
    QImage(10, 10, QImage::Format_RGB888).save(pfad, "BMP");
    DateiZeigen(pfad);
    Zeigen();
    EXPECT_EQ(b->lblCompression->text(), QStringLiteral("Unkomprimiert"));
    EXPECT_EQ(b->lblFileFormat->text(), f->Gear1->ImageType());
}

TEST_F(BildinfoTest, AndereQuellen_SatzStattDateiangaben)
{
    // A 1 x 1 bitmap at 1 bit per pixel, which counts as 1 byte.
    f->OriginalBild = TBitmap(1, 1);
    f->Gear1->SetPicture(f->OriginalBild);
    BildFarbtiefe = 1;
    BildBearbeitet = false;
    const QList<QPair<int, QString>> quellen = {
        {BildQuelleZwischenablage, QStringLiteral("Das Bild wurde aus der Zwischenablage eingefügt.")},
        {BildQuelleScanner, QStringLiteral("Das Bild wurde über die TWAIN-Schnittstelle eingelesen.")},
        {BildQuelleKeine, QStringLiteral("Das Bild wurde bearbeitet aber noch nicht gespeichert.")}};
    // Each source replaces the file name with its own sentence; the dialog is closed before the
    // next round opens it again.
    for (const auto& [quelle, satz] : quellen) {
        BildQuelle = quelle;
        Zeigen();
        EXPECT_EQ(b->lblFileName->text(), satz);
        EXPECT_TRUE(b->lblFileDatum->text().isEmpty());
        EXPECT_TRUE(b->lblDateiSize->text().isEmpty());
        EXPECT_EQ(b->lblImageSize->text(), QStringLiteral("1 Byte"));
        EXPECT_EQ(b->lblFileFormat->text(), QStringLiteral("Unbekannt"));
        // No file, so no sentence about its reduction.
        EXPECT_FALSE(b->lblCompression->text().contains(QStringLiteral("reduziert")));
        EXPECT_EQ(Text(), QString());
        // An empty document of exactly one block.
        EXPECT_EQ(b->RichEdit1->document()->blockCount(), 1);
        b->reject();
    }
}

TEST_F(BildinfoTest, Bearbeitet_ZeigtDasBearbeiteteBildOhneDateiangaben)
{
    DateiZeigen(Jpeg(ordner + QStringLiteral("/bearbeitet.jpg")));
    f->OriginalBild = TBitmap(40, 30);
    // The edited flag takes precedence over the file source set by DateiZeigen.
    BildBearbeitet = true;
    Zeigen();
    EXPECT_EQ(b->lblFileName->text(), QStringLiteral("Das Bild wurde bearbeitet aber noch nicht gespeichert."));
    EXPECT_TRUE(b->lblDateiSize->text().isEmpty());
    EXPECT_TRUE(b->lblFileFormat->text().isEmpty());
    EXPECT_TRUE(b->lblCompression->text().isEmpty());
    EXPECT_EQ(b->lblDimensions->text(), QStringLiteral("40 Pixel breit  x  30 Pixel hoch"));
    // The depth stays the JPEG's 24 bits: 40 x 30 x 3 = 3600 bytes, 3,5 KB.
    EXPECT_EQ(b->lblImageSize->text(), QStringLiteral("3,5 KB"));
    EXPECT_TRUE(Text().isEmpty());
    // Reset, since the flag is global and later tests expect an unedited picture.
    BildBearbeitet = false;
}

TEST_F(BildinfoTest, Exif_ZusammenfassungWieExiv2SieLiest)
{
    const QString pfad = Jpeg(ordner + QStringLiteral("/kamera.jpg"));
    // exiv2 writes the camera tags into the JPEG.
    ASSERT_TRUE(Exiv2Setzen(pfad, {QStringLiteral("set Exif.Image.Make Canon"),
                                   QStringLiteral("set Exif.Image.Model Canon EOS 300D"),
                                   QStringLiteral("set Exif.Photo.DateTimeOriginal 2004:07:15 13:45:10"),
                                   QStringLiteral("set Exif.Photo.Flash 25"),
                                   QStringLiteral("set Exif.Photo.ExposureTime 10/2500"),
                                   QStringLiteral("set Exif.Photo.FNumber 28/10"),
                                   QStringLiteral("set Exif.Photo.ISOSpeedRatings 200"),
                                   QStringLiteral("set Exif.Photo.FocalLength 50/1")}));
    // Raw values for the text tags, the tool's interpretation for focal length and aperture, as
    // the summary shows them.
    const auto roh = Exiv2Werte(pfad, QStringLiteral("-Pkv"));
    const auto lesbar = Exiv2Werte(pfad, QStringLiteral("-Pkt"));
    // Makes sure the tool ran and wrote the maker.
    ASSERT_EQ(roh.value(QStringLiteral("Exif.Image.Make")), QStringLiteral("Canon"));

    TExifDaten leser;
    ASSERT_TRUE(leser.Lesen(pfad));
    const QStringList zeilen = ExifZusammenfassung(leser).split(CRLF);
    const QString datum = roh.value(QStringLiteral("Exif.Photo.DateTimeOriginal"));
    const QString belichtung = roh.value(QStringLiteral("Exif.Photo.ExposureTime"));
    // 10/2500 split at the slash: 2500 / 10 = 250 gives 1/250.
    const int nenner = belichtung.section(QLatin1Char('/'), 1).toInt();
    const int zaehler = belichtung.section(QLatin1Char('/'), 0, 0).toInt();
    const QStringList erwartet = {
        QStringLiteral("Foto Datum: %1.%2.%3 - %4")
            .arg(datum.mid(8, 2), datum.mid(5, 2), datum.left(4), datum.mid(11)),
        QStringLiteral("Hersteller: ") + roh.value(QStringLiteral("Exif.Image.Make")),
        QStringLiteral("Model: ") + roh.value(QStringLiteral("Exif.Image.Model")),
        QStringLiteral("Belichtungszeit: 1/%1 sec").arg(nenner / zaehler),
        QStringLiteral("Brennweite: ") + lesbar.value(QStringLiteral("Exif.Photo.FocalLength")),
        QStringLiteral("Blende: ") + lesbar.value(QStringLiteral("Exif.Photo.FNumber")),
        QStringLiteral("ISO: ") + roh.value(QStringLiteral("Exif.Photo.ISOSpeedRatings")),
        QStringLiteral("Blitz: ") + ((roh.value(QStringLiteral("Exif.Photo.Flash")).toInt() & 1) ? "Ja" : "Nein")};
    // Flash 25 has its lowest bit set, so the flash line reads Ja.
    EXPECT_EQ(zeilen, erwartet);
    EXPECT_EQ(zeilen.first(), QStringLiteral("Foto Datum: 15.07.2004 - 13:45:10"));

    AktKommentar = QStringLiteral("Urlaub am Meer");
    DateiZeigen(pfad);
    // Set both before and after loading; the second value is the one in place when the dialog
    // opens.
    AktKommentar = QStringLiteral("Urlaub am Meer");
    Zeigen();
    const QString text = Text();
    // The text begins with an empty line, then the comment title, 56 dashes and the comment
    // itself.
    EXPECT_TRUE(text.startsWith(QStringLiteral("\nKommentar\n")));
    const qsizetype kommentar = text.indexOf(QStringLiteral("Kommentar\n") + QString(56, QLatin1Char('-'))
                                             + QStringLiteral("\nUrlaub am Meer\n"));
    const qsizetype summe = text.indexOf(QStringLiteral("EXIF Zusammenfassung\n"));
    const qsizetype daten = text.indexOf(QStringLiteral("EXIF-Daten\n"));
    EXPECT_GE(kommentar, 0);
    // Sections in order: comment, summary, raw EXIF list.
    EXPECT_GT(summe, kommentar);
    EXPECT_GT(daten, summe);
    EXPECT_TRUE(text.contains(erwartet.join(QLatin1Char('\n'))));
    // The raw list starts with the reader's error state and the byte order.
    EXPECT_TRUE(text.contains(QStringLiteral("Error = <none>\nIntel Byte Order\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Exif.Image.Model")));
    // Titles bold, the summary in normal weight.
    QTextCursor c = b->RichEdit1->document()->find(QStringLiteral("EXIF Zusammenfassung"));
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    c = b->RichEdit1->document()->find(QStringLiteral("Hersteller: Canon"));
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Normal);
    // The cursor stands at the start, so the dialog opens at the top of the text.
    EXPECT_EQ(b->RichEdit1->textCursor().position(), 0);
}

TEST_F(BildinfoTest, Exif_MotorolaBlockUndOhneDatum)
{
    // A big-endian EXIF block with the maker alone, inserted after the start marker.
    QByteArray tiff("MM\0\x2a\0\0\0\x08", 8);
    tiff += QByteArray("\0\x01", 2);                          // one entry
    tiff += QByteArray("\x01\x0f\0\x02\0\0\0\x06\0\0\0\x1a", 12); // Make, ASCII, 6, at 26
    tiff += QByteArray("\0\0\0\0", 4);
    tiff += QByteArray("Nikon\0", 6);
    // The Exif header followed by the TIFF data forms the payload of an APP1 segment.
    const QByteArray nutz = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xff\xe1", 2);
    // The segment length counts its own two bytes plus the payload, high byte first.
    app1 += char((nutz.size() + 2) >> 8);
    app1 += char((nutz.size() + 2) & 0xff);
    app1 += nutz;
    const QString pfad = Jpeg(ordner + QStringLiteral("/nikon.jpg"));
    QByteArray daten = DateiBytes(pfad);
    // Inserted right after the two-byte start marker, ahead of the JPEG's own segments.
    daten.insert(2, app1);
    DateiSchreiben(pfad, daten);
    // exiv2 reads the hand-made block, so the expectations rest on a readable file.
    ASSERT_EQ(Exiv2Werte(pfad, QStringLiteral("-Pkv")).value(QStringLiteral("Exif.Image.Make")),
              QStringLiteral("Nikon"));

    DateiZeigen(pfad);
    Zeigen();
    EXPECT_TRUE(Text().contains(QStringLiteral("Motorola Byte Order")));
    // Without a date the summary starts with its line break: an empty line.
    EXPECT_TRUE(Text().contains(QStringLiteral("EXIF Zusammenfassung\n") + QString(56, QLatin1Char('-'))
                                + QStringLiteral("\n\nHersteller: Nikon\nBlitz: Nein\n")));
}

TEST_F(BildinfoTest, DefekteDatei_KeinAbsturzLesefehlerStattExifDaten)
{
    // Nothing but a whole EXIF segment whose first directory lies far outside it.
    const QString pfad = ordner + QStringLiteral("/kaputt.jpg");
    // Only the start marker and one EXIF segment; the file holds no picture.
    DateiSchreiben(pfad, QByteArray("\xff\xd8\xff\xe1\x00\x10" "Exif\0\0MM\0\x2a\xff\xff\0\0", 20));
    DateiZeigen(pfad);
    Zeigen();
    EXPECT_EQ(b->lblFileName->text(), pfad);
    EXPECT_EQ(b->lblDateiSize->text(), QStringLiteral("20 Byte"));
    // The read error takes the place of the summary, in the two-line form with the file's base
    // name.
    EXPECT_TRUE(Text().contains(QStringLiteral("\nFile Name:  kaputt.jpg\nExif Error: "))) << Text().toStdString();
    EXPECT_FALSE(Text().contains(QStringLiteral("keine EXIF-Informationen")));
    // The file is left as it was.
    EXPECT_EQ(DateiBytes(pfad).size(), 20);
}

TEST_F(BildinfoTest, Tiff_OhneExifTeileKeineExifDaten)
{
    // A plain TIFF: its first directory describes the raster, no EXIF.
    const QString pfad = ordner + QStringLiteral("/schlicht.tif");
    Magick::Image tif(Magick::Geometry(30, 20), Magick::Color("red"));
    tif.write(pfad.toStdString());
    // exiv2 lists the TIFF's raster tags under Exif.Image, so the dialog has to tell them apart
    // from EXIF data.
    ASSERT_TRUE(Exiv2Werte(pfad, QStringLiteral("-Pkv")).contains(QStringLiteral("Exif.Image.StripOffsets")));
    DateiZeigen(pfad);
    Zeigen();
    EXPECT_EQ(b->lblDimensions->text(), QStringLiteral("30 Pixel breit  x  20 Pixel hoch"));
    // The same text as for a JPEG without EXIF.
    EXPECT_EQ(Text(), QStringLiteral("\n\nDiese Datei enthält keine EXIF-Informationen."));
}

TEST_F(BildinfoTest, Tiff_MitExifZeigtNurDieExifAngaben)
{
    const QString pfad = ordner + QStringLiteral("/kamera.tif");
    Magick::Image tif(Magick::Geometry(30, 20), Magick::Color("red"));
    tif.write(pfad.toStdString());
    // Tags from the image, photo and GPS groups.
    ASSERT_TRUE(Exiv2Setzen(pfad, {QStringLiteral("set Exif.Image.Make Pentax"),
                                   QStringLiteral("set Exif.Photo.DateTimeOriginal 2010:01:02 03:04:05"),
                                   QStringLiteral("set Exif.Photo.Flash 1"),
                                   QStringLiteral("set Exif.GPSInfo.GPSAltitude 120/1")}));
    const auto roh = Exiv2Werte(pfad, QStringLiteral("-Pkv"));
    ASSERT_EQ(roh.value(QStringLiteral("Exif.Photo.Flash")), QStringLiteral("1"));
    // exiv2 also reports this file's raster tags, which must stay out of the dialog.
    ASSERT_TRUE(roh.contains(QStringLiteral("Exif.Image.ImageWidth")));
    DateiZeigen(pfad);
    Zeigen();
    const QString text = Text();
    EXPECT_TRUE(text.contains(QStringLiteral("EXIF Zusammenfassung\n") + QString(56, QLatin1Char('-'))
                              + QStringLiteral("\nFoto Datum: 02.01.2010 - 03:04:05\nHersteller: Pentax\nBlitz: Ja\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Error = <none>\n")));
    for (const char* schluessel : {"Exif.Image.Make", "Exif.Photo.DateTimeOriginal", "Exif.Photo.Flash",
                                   "Exif.GPSInfo.GPSAltitude"})
        EXPECT_TRUE(text.contains(QLatin1String(schluessel))) << schluessel;
    // The raster's own description is no EXIF data.
    for (const char* schluessel : {"Exif.Image.ImageWidth", "Exif.Image.StripOffsets", "Exif.Image.BitsPerSample",
                                   "Exif.Image.StripByteCounts", "Exif.Image.PhotometricInterpretation"})
        EXPECT_FALSE(text.contains(QLatin1String(schluessel))) << schluessel;
}

TEST_F(BildinfoTest, Exif_BeschaedigterBlockZeigtDenLesefehler)
{
    // A big-endian EXIF block whose first directory lies far behind its end,
    // in a JPEG, in a PNG, and as a TIFF's own header.
    const QByteArray tiff = QByteArray("MM\0\x2a\0\0\xff\xff", 8) + QByteArray(40, '\0');
    const QByteArray nutz = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xff\xe1", 2);
    app1 += char((nutz.size() + 2) >> 8);
    app1 += char((nutz.size() + 2) & 0xff);
    app1 += nutz;
    const QString jpeg = Jpeg(ordner + QStringLiteral("/beschaedigt.jpg"));
    QByteArray daten = DateiBytes(jpeg);
    daten.insert(2, app1);
    DateiSchreiben(jpeg, daten);

    const QString png = ordner + QStringLiteral("/beschaedigt.png");
    QImage(100, 100, QImage::Format_RGB32).save(png, "PNG");
    QByteArray chunk;
    // The chunk length in four bytes, big-endian; the low byte alone suffices because the data is
    // 48 bytes.
    chunk.append(char(0)).append(char(0)).append(char(0)).append(char(tiff.size()));
    chunk += QByteArray("eXIf") + tiff;
    // The CRC covers type and data but not the length field, hence the offset of 4.
    const auto* typUndDaten = reinterpret_cast<const Bytef*>(chunk.constData() + 4);
    const quint32 crc = quint32(crc32(0, typUndDaten, uInt(chunk.size() - 4)));
    chunk.append(char(crc >> 24)).append(char(crc >> 16)).append(char(crc >> 8)).append(char(crc));
    daten = DateiBytes(png);
    // The 8-byte PNG signature and the 25-byte header chunk come first.
    daten.insert(8 + 25, chunk);   // behind the header chunk
    DateiSchreiben(png, daten);

    const QString tif = ordner + QStringLiteral("/beschaedigt.tif");
    // The TIFF file is the damaged block itself.
    DateiSchreiben(tif, tiff);

    const QString striche = QString(56, QLatin1Char('-'));
    for (const QString& pfad : {jpeg, png, tif}) {
        // exiv2 itself gives up on this block.
        QString exiv2Fehler;
        // Reads the file with the exiv2 library to get its error message, which the dialog must
        // show word for word.
        try {
            Exiv2::Image::AutoPtr bild = Exiv2::ImageFactory::open(pfad.toStdString());
            bild->readMetadata();
        } catch (const Exiv2::AnyError& e) {
            exiv2Fehler = QString::fromLocal8Bit(e.what());
        }
        ASSERT_FALSE(exiv2Fehler.isEmpty()) << pfad.toStdString();

        DateiZeigen(pfad);
        Zeigen();
        // The summary holds file name and error, and the raw list repeats the error and still
        // names the byte order.
        EXPECT_EQ(Text().toStdString(),
                  (QStringLiteral("\nEXIF Zusammenfassung\n") + striche + QStringLiteral("\nFile Name:  ")
                   + QFileInfo(pfad).fileName() + QStringLiteral("\nExif Error: ") + exiv2Fehler
                   + QStringLiteral("\n\n\nEXIF-Daten\n") + striche + QStringLiteral("\nError = ") + exiv2Fehler
                   + QStringLiteral("\nMotorola Byte Order"))
                      .toStdString());
        // Closed so the next Zeigen opens the dialog anew.
        b->reject();
    }
    // The pictures of the JPEG and the PNG are fine and show.
    DateiZeigen(png);
    Zeigen();
    EXPECT_EQ(b->lblDimensions->text(), QStringLiteral("100 Pixel breit  x  100 Pixel hoch"));
}

// What the exiv2 tool complains about when it reads a file, without its
// "Warning: " or "Error: " in front; empty when it reads it quietly.
QString Exiv2Klage(const QString& datei)
{
    QProcess p;
    p.start(QStringLiteral("exiv2"), {QStringLiteral("-pa"), datei});
    p.waitForFinished(30000);
    QStringList klagen;
    for (QString zeile : QString::fromLocal8Bit(p.readAllStandardError()).split(QLatin1Char('\n'))) {
        // Strips the prefix from each line; blank lines are skipped.
        zeile.remove(QRegularExpression(QStringLiteral("^(Warning|Error): ")));
        if (!zeile.trimmed().isEmpty())
            klagen << zeile.trimmed();
    }
    // Several complaints become one text, separated by semicolons.
    return klagen.join(QStringLiteral("; "));
}

TEST_F(BildinfoTest, Exif_BlockDenDerLeserNurMitWarnungLiestZeigtDieWarnung)
{
    // A camera's EXIF block whose first directory claims 65,535 entries, and
    // one whose segment length is cut to 20 bytes: exiv2 reads either
    // without an error, warns, and yields no tags.
    const QString kamera = Jpeg(ordner + QStringLiteral("/kamera.jpg"));
    ASSERT_TRUE(Exiv2Setzen(kamera, {QStringLiteral("set Exif.Image.Make Canon"),
                                     QStringLiteral("set Exif.Image.Model Canon EOS 300D"),
                                     QStringLiteral("set Exif.Photo.ISOSpeedRatings 200")}));
    const QByteArray original = DateiBytes(kamera);
    // The first APP1 marker; the check below requires its Exif header right after the two length
    // bytes.
    const qsizetype app1 = original.indexOf(QByteArray("\xff\xe1", 2));
    ASSERT_GT(app1, 0);
    ASSERT_EQ(original.mid(app1 + 4, 6), QByteArray("Exif\0\0", 6));
    // The byte order mark follows the Exif header, and offsets in the block count from it.
    const bool motorola = original.mid(app1 + 10, 2) == "MM";
    // The first directory's offset lies four bytes after the byte order mark and is read in that
    // order; adding app1 + 10 turns it into a file position.
    const qsizetype ifd = app1 + 10 + (motorola ? qFromBigEndian<quint32>(original.constData() + app1 + 14)
                                                : qFromLittleEndian<quint32>(original.constData() + app1 + 14));
    QByteArray viele = original;
    // The first two bytes of the directory are its entry count, here set to 65,535.
    viele[ifd] = '\xff';
    viele[ifd + 1] = '\xff';
    const QString vieleDatei = ordner + QStringLiteral("/viele.jpg");
    DateiSchreiben(vieleDatei, viele);
    QByteArray kurz = original;
    // The segment length's two bytes set to 20, cutting the segment short.
    kurz[app1 + 2] = 0;
    kurz[app1 + 3] = 20;
    const QString kurzDatei = ordner + QStringLiteral("/kurz.jpg");
    DateiSchreiben(kurzDatei, kurz);

    const QString striche = QString(56, QLatin1Char('-'));
    for (const QString& pfad : {vieleDatei, kurzDatei}) {
        // exiv2 yields no tags for either file, but must complain.
        ASSERT_TRUE(Exiv2Werte(pfad, QStringLiteral("-Pkv")).isEmpty()) << pfad.toStdString();
        const QString warnung = Exiv2Klage(pfad);
        ASSERT_FALSE(warnung.isEmpty()) << pfad.toStdString();
        DateiZeigen(pfad);
        Zeigen();
        // The warning stands where the error text would, in both places; the byte order is that of
        // the original block.
        EXPECT_EQ(Text().toStdString(),
                  (QStringLiteral("\nEXIF Zusammenfassung\n") + striche + QStringLiteral("\nFile Name:  ")
                   + QFileInfo(pfad).fileName() + QStringLiteral("\nExif Error: ") + warnung
                   + QStringLiteral("\n\n\nEXIF-Daten\n") + striche + QStringLiteral("\nError = ") + warnung
                   + (motorola ? QStringLiteral("\nMotorola Byte Order") : QStringLiteral("\nIntel Byte Order")))
                      .toStdString());
        b->reject();
    }
    // The whole block still shows its tags, with no error.
    DateiZeigen(kamera);
    Zeigen();
    EXPECT_TRUE(Text().contains(QStringLiteral("Hersteller: Canon\n")));
    EXPECT_TRUE(Text().contains(QStringLiteral("Error = <none>\n")));
}

TEST_F(BildinfoTest, Exif_ListeInFesterSchriftMitBuendigenSpalten)
{
    const QString pfad = Jpeg(ordner + QStringLiteral("/liste.jpg"));
    ASSERT_TRUE(Exiv2Setzen(pfad, {QStringLiteral("set Exif.Image.Make Canon"),
                                   QStringLiteral("set Exif.Image.Model WWWWWWWW"),
                                   QStringLiteral("set Exif.Photo.DateTimeOriginal 2004:07:15 13:45:10"),
                                   QStringLiteral("set Exif.Photo.ISOSpeedRatings 200"),
                                   QStringLiteral("set Exif.Photo.FocalPlaneResolutionUnit 2"),
                                   QStringLiteral("set Exif.Image.Orientation 1")}));
    DateiZeigen(pfad);
    Zeigen();
    QTextDocument* dok = b->RichEdit1->document();
    // Lays the whole document out.
    dok->documentLayout()->documentSize();
    QList<qreal> spalten;
    int zeilen = 0;
    for (QTextBlock block = dok->begin(); block.isValid(); block = block.next()) {
        const QString zeile = block.text();
        // Only lines of the raw list start with a key of the Exif groups.
        if (!zeile.startsWith(QLatin1String("Exif.")))
            continue;
        ++zeilen;
        QTextCursor c(block);
        // Selects the first character so its format can be read.
        c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        EXPECT_TRUE(QFontInfo(c.charFormat().font()).fixedPitch()) << zeile.toStdString();
        // Where the value begins, after the key and its padding.
        const qsizetype luecke = zeile.indexOf(QLatin1Char(' '));
        const qsizetype wert = zeile.indexOf(QRegularExpression(QStringLiteral("\\S")), luecke);
        ASSERT_GT(wert, 0) << zeile.toStdString();
        ASSERT_GT(block.layout()->lineCount(), 0);
        // The x position of the value's first character in the laid-out line; equal positions on
        // all lines mean the values line up.
        spalten << block.layout()->lineAt(0).cursorToX(int(wert));
    }
    // Six tags were written, so there are at least six lines.
    EXPECT_GE(zeilen, 6);
    for (qreal x : spalten)
        EXPECT_EQ(x, spalten.first());
}

TEST_F(BildinfoTest, Ok_SchliesstMitErgebnisEins)
{
    BildQuelle = BildQuelleZwischenablage;
    Zeigen();
    b->btnOk->click();
    EXPECT_FALSE(b->isVisible());
    // Result 1 is QDialog::Accepted.
    EXPECT_EQ(b->result(), 1);
}

} // namespace
