#pragma once
// Files that hold more than the one picture written over them, and the
// texts of the overwrite question that say what is lost, for the save and
// batch conversion tests.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QString>
#include <tiffio.h>
#include "gear/GearHilfen.h"
#include "../gear/GifMuster.h"
#include <vector>

// A TIFF of as many 24 x 16 pages as farben, each page filled with its colour.
inline bool MehrseitenTiff(const QString& pfad, const QList<QRgb>& farben)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(pfad).constData(), "w");
    if (!tif)
        return false;
    for (const QRgb farbe : farben) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 24u);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 16u);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16u);
        std::vector<uint8_t> zeile;
        for (int x = 0; x < 24; ++x)
            zeile.insert(zeile.end(), {uint8_t(qRed(farbe)), uint8_t(qGreen(farbe)), uint8_t(qBlue(farbe))});
        for (uint32_t y = 0; y < 16; ++y)
            TIFFWriteScanline(tif, zeile.data(), y, 0);
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return true;
}

// An icon file with one opaque 16 x 16 PNG entry per colour.
inline QByteArray IconMitEintraegen(const QList<QRgb>& farben)
{
    QList<QByteArray> bilder;
    for (const QRgb farbe : farben) {
        QImage bild(16, 16, QImage::Format_RGB32);
        bild.fill(farbe);
        QBuffer puffer;
        puffer.open(QIODevice::WriteOnly);
        bild.save(&puffer, "PNG");
        bilder << puffer.data();
    }
    QByteArray d;
    GearLe16Anhaengen(d, 0);
    GearLe16Anhaengen(d, 1);
    GearLe16Anhaengen(d, uint32_t(farben.size()));
    qint64 ab = 6 + 16 * farben.size();
    for (const QByteArray& png : bilder) {
        d.append(char(16)).append(char(16)).append(char(0)).append(char(0));
        GearLe16Anhaengen(d, 1);
        GearLe16Anhaengen(d, 32);
        GearLe32Anhaengen(d, uint32_t(png.size()));
        GearLe32Anhaengen(d, uint32_t(ab));
        ab += png.size();
    }
    for (const QByteArray& png : bilder)
        d += png;
    return d;
}

// An 8 x 8 animation of four frames, red, green, blue and yellow, each
// shown for a tenth of a second.
inline QByteArray VierBilderGif()
{
    std::vector<TGifTeil> teile;
    for (uint8_t i = 0; i < 4; ++i) {
        teile.push_back(Flaeche(0, 0, 8, 8, i));
        teile.back().verzoegerung = 10;
    }
    return Gif(8, 8, {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)}, teile);
}

// How many pages (frames) ImageMagick finds in a file.
inline int SeitenLautIdentify(const QString& pfad)
{
    QProcess p;
    p.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("x"), pfad});
    p.waitForFinished(20000);
    return p.exitCode() == 0 ? int(p.readAllStandardOutput().count('x')) : -1;
}

inline const QString TeilweiseHinweis = QStringLiteral(
    "Das Bild wurde aus dieser Datei nur teilweise gelesen. Seine fehlenden Teile sind mit der "
    "Hintergrundfarbe gefüllt. Die Datei wird ersetzt, und mit ihr gehen die nicht gelesenen Daten verloren.");
inline const QString TransparentHinweis = QStringLiteral(
    "Die Datei enthält transparente Bereiche. Beim Speichern werden sie mit der Hintergrundfarbe gefüllt; "
    "die Transparenz geht verloren.");
inline QString SeitenHinweis(int n)
{
    return QStringLiteral("Die Datei enthält %1 Seiten. Geschrieben wird nur die angezeigte Seite; die anderen "
                          "gehen verloren.").arg(n);
}
inline QString EinzelbilderHinweis(int n)
{
    return QStringLiteral("Die Datei enthält %1 Einzelbilder. Geschrieben wird nur das angezeigte Einzelbild; die "
                          "anderen gehen verloren.").arg(n);
}
inline QString SymbolbilderHinweis(int n)
{
    return QStringLiteral("Die Datei enthält %1 Symbolbilder. Geschrieben wird nur das angezeigte Symbolbild; die "
                          "anderen gehen verloren.").arg(n);
}

// The overwrite question as the box shows it, with what is lost.
inline QString VerlustFrage(const QString& pfad, const QString& hinweis)
{
    return QStringLiteral("Eine Datei mit dem Namen ") + pfad + QStringLiteral("\nist bereits vorhanden.\n\n") + hinweis
           + QStringLiteral("\n\nSoll die Datei überschrieben werden?\n\n");
}

// The plain overwrite question.
inline QString SchlichteFrage(const QString& pfad)
{
    return QStringLiteral("Eine Datei mit dem Namen ") + pfad
           + QStringLiteral("\nist bereits vorhanden.\n\nSoll die Datei überschrieben werden?\n\n");
}
