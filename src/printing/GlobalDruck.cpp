#include "GlobalDruck.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <cmath>
#include <memory>
#include "Bitmap_Drucken.h"
#include "Einstellungen.h"
#include "Global.h"
#include "Meldung.h"
#include "Testnaht.h"
#include "pixelops/Bitmap.h"
#include "pixelops/Bitmap_Verkleinern.h"
#include "pixelops/Runden.h"

std::function<void()> DruckauftragHaken;

namespace {

std::unique_ptr<QPainter>& Canvas()
{
    static std::unique_ptr<QPainter> canvas;
    return canvas;
}

// The physical offset of the printable area: where the canvas origin lies,
// measured from the paper's corner.
QPoint PhysischerVersatz()
{
    const QRectF bereich = Drucker().pageRect(QPrinter::DevicePixel);
    const QRectF papier = Drucker().paperRect(QPrinter::DevicePixel);
    return QPoint(int(std::lround(bereich.left() - papier.left())), int(std::lround(bereich.top() - papier.top())));
}

} // namespace

namespace {

QPrinter* NeuerDrucker()
{
    auto* p = new QPrinter(QPrinter::HighResolution);
    // The canvas origin is the printable corner, as the offsets assume.
    p->setFullPage(false);
    return p;
}

QPrinter*& DruckerZeiger()
{
    static QPrinter* drucker = NeuerDrucker();
    return drucker;
}

// A job the printer refused leaves a QPrinter marked active for good: it
// rejects every later change (another printer, an output file) and every
// later job. A fresh printer with the same settings takes its place.
void DruckerErneuern()
{
    QPrinter* alt = DruckerZeiger();
    QPrinter* neu = NeuerDrucker();
    neu->setOutputFormat(alt->outputFormat());
    if (alt->outputFormat() == QPrinter::NativeFormat)
        neu->setPrinterName(alt->printerName());
    neu->setOutputFileName(alt->outputFileName());
    neu->setResolution(alt->resolution());
    neu->setPageLayout(alt->pageLayout());
    neu->setFullPage(alt->fullPage());
    neu->setCopyCount(alt->copyCount());
    neu->setCollateCopies(alt->collateCopies());
    neu->setColorMode(alt->colorMode());
    neu->setDuplex(alt->duplex());
    neu->setDocName(alt->docName());
    DruckerZeiger() = neu;
    delete alt;
}

} // namespace

// Where the system has no printer, the printer writes PDF files; without a
// file it would refuse every job. It writes into the documents folder then
// (the home folder when there is none), and the windows name that file.
QString PdfVorgabeDatei()
{
    QString ordner = SpezialOrdnerPfad(CSIDL_PERSONAL);
    if (ordner.isEmpty() || !QFileInfo(ordner).isDir())
        ordner = QDir::homePath();
    return PfadVerbinden(ordner, QStringLiteral("Zelvano.pdf"));
}

namespace {

// The name the program itself last gave the PDF printer. Any other name
// came from the set-up dialog (or a caller) and is the user's choice.
QString& Vorschlag()
{
    static QString name;
    return name;
}

bool OhneGewaehlteDatei(const QPrinter& drucker)
{
    return drucker.outputFormat() == QPrinter::PdfFormat
        && (drucker.outputFileName().isEmpty() || drucker.outputFileName() == Vorschlag());
}

void VorschlagSetzen(QPrinter& drucker, const QString& datei)
{
    Vorschlag() = datei;
    drucker.setOutputFileName(datei);
}

// The default file for k = 1, then "Zelvano (k).pdf" beside it.
QString PdfName(const QString& vorgabe, int k)
{
    if (k < 2)
        return vorgabe;
    const QFileInfo info(vorgabe);
    return info.dir().filePath(QStringLiteral("%1 (%2).%3").arg(info.completeBaseName()).arg(k).arg(info.suffix()));
}

// A dangling link counts too: writing through it would create its target.
bool Belegt(const QString& pfad)
{
    const QFileInfo info(pfad);
    return info.exists() || info.isSymLink();
}

QString FreierPdfName()
{
    const QString vorgabe = PdfVorgabeDatei();
    int k = 1;
    while (Belegt(PdfName(vorgabe, k)))
        ++k;
    return PdfName(vorgabe, k);
}

// Takes the first free name by creating the file: the system lets only one
// of two jobs (of this or another instance) create it, and the other goes on
// to the next name. False when the name could not be created; the job then
// reports that it cannot write.
bool PdfNameBelegen(QString& name)
{
    const QString vorgabe = PdfVorgabeDatei();
    for (int k = 1;; ++k) {
        name = PdfName(vorgabe, k);
        QFile datei(name);
        if (datei.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        if (!Belegt(name))
            return false;
    }
}

} // namespace

QPrinter& Drucker()
{
    QPrinter& drucker = *DruckerZeiger();
    if (drucker.outputFormat() == QPrinter::PdfFormat && drucker.printerState() != QPrinter::Active
        && drucker.outputFileName().isEmpty())
        VorschlagSetzen(drucker, FreierPdfName());
    return drucker;
}

QString DruckZielDatei()
{
    QPrinter& drucker = Drucker();
    if (drucker.printerState() != QPrinter::Active && OhneGewaehlteDatei(drucker)) {
        const QString frei = FreierPdfName();
        if (drucker.outputFileName() != frei)
            VorschlagSetzen(drucker, frei);
    }
    return drucker.outputFileName();
}

void DruckerWerteErmitteln(int& DpiX, int& DpiY, int& PapierBreite, int& PapierHoehe, int& RandLinks,
                           int& RandOben, int& RandRechts, int& RandUnten, int& DruckbereichBreite,
                           int& DruckbereichHoehe)
{
    QPrinter& p = Drucker();
    DpiX = p.logicalDpiX();
    DpiY = p.logicalDpiY();
    const QRectF papier = p.paperRect(QPrinter::DevicePixel);
    PapierBreite = int(std::lround(papier.width()));
    PapierHoehe = int(std::lround(papier.height()));
    const QPoint versatz = PhysischerVersatz();
    RandLinks = versatz.x();
    RandOben = versatz.y();
    DruckbereichBreite = p.width();
    DruckbereichHoehe = p.height();
    // The two computed margins last, from the values just read.
    RandRechts = PapierBreite - DruckbereichBreite - RandLinks;
    RandUnten = PapierHoehe - DruckbereichHoehe - RandOben;
}

void DruckerWerteErmitteln(TDruckerWerte& w)
{
    DruckerWerteErmitteln(w.DpiX, w.DpiY, w.PapierBreite, w.PapierHoehe, w.RandLinks, w.RandOben, w.RandRechts,
                          w.RandUnten, w.DruckbereichBreite, w.DruckbereichHoehe);
}

double DruckpunkteZuMmX(int punkte)
{
    return double((long double)punkte / (long double)Drucker().logicalDpiX() * 25.4L);
}

double DruckpunkteZuMmY(int punkte)
{
    return double((long double)punkte / (long double)Drucker().logicalDpiY() * 25.4L);
}

int MmZuDruckpunktenX(double mm)
{
    return Runden((long double)Drucker().logicalDpiX() * ((long double)mm / 25.4L));
}

int MmZuDruckpunktenY(double mm)
{
    return Runden((long double)Drucker().logicalDpiY() * ((long double)mm / 25.4L));
}

void BitmapInMmDrucken(const QImage& bild, double x, double y, double breite, double hoehe)
{
    if (breite * hoehe == 0)
        return;
    const QPoint versatz = PhysischerVersatz();
    const int links = MmZuDruckpunktenX(x) - versatz.x();
    const int oben = MmZuDruckpunktenY(y) - versatz.y();
    // The size is converted on its own, so it does not depend on the position.
    const int rechts = MmZuDruckpunktenX(breite) + links;
    const int unten = MmZuDruckpunktenY(hoehe) + oben;
    if (bild.width() > rechts - links) {
        TBitmap klein;
        BitmapVerkleinern(TBitmap(bild), klein, rechts - links, unten - oben);
        BitmapDrucken(klein, links, oben, rechts, unten);
    } else {
        BitmapDrucken(bild, links, oben, rechts, unten);
    }
}

void BitmapInMmDrucken(const TBitmap& bmp, double x, double y, double breite, double hoehe)
{
    BitmapInMmDrucken(bmp.Bild(), x, y, breite, hoehe);
}

void TextInMmDrucken(int modus, const QFont& schrift, const QString& text, double x, double y)
{
    QPainter* canvas = DruckerCanvas();
    if (!canvas)
        return;
    canvas->setFont(schrift);
    const QFontMetrics masse = canvas->fontMetrics();
    const QPoint versatz = PhysischerVersatz();
    int px = MmZuDruckpunktenX(x) - versatz.x();
    if (modus == 1)
        px -= masse.horizontalAdvance(text) / 2;   // integer division toward zero
    else if (modus == 2)
        px -= masse.horizontalAdvance(text);
    const int py = MmZuDruckpunktenY(y) - versatz.y();
    // (px, py) is the top-left corner of the text cell, not the base line.
    canvas->drawText(QPoint(px, py + masse.ascent()), text);
}

void TextInMmDrucken(int modus, const TDruckSchrift& schrift, const QString& text, double x, double y)
{
    if (QPainter* canvas = DruckerCanvas())
        canvas->setPen(QColor(FarbwertZuRgb(schrift.farbe)));
    TextInMmDrucken(modus, schrift.font, text, x, y);
}

int DruckTextHoehe(const QFont& schrift, const QString& text)
{
    Q_UNUSED(text);
    return QFontMetrics(schrift, &Drucker()).height();
}

int DruckTextBreite(const QFont& schrift, const QString& text)
{
    return QFontMetrics(schrift, &Drucker()).horizontalAdvance(text);
}

bool DruckBeginnen()
{
    if (Canvas())
        DruckBeenden();
    if (DruckauftragHaken)
        DruckauftragHaken();
    QString belegt;
    if (OhneGewaehlteDatei(Drucker())) {
        QString name;
        if (PdfNameBelegen(name))
            belegt = name;
        VorschlagSetzen(Drucker(), name);
    }
    auto canvas = std::make_unique<QPainter>();
    if (!canvas->begin(&Drucker())) {
        canvas.reset();
        // The name taken for this job is free again.
        if (!belegt.isEmpty())
            QFile::remove(belegt);
        DruckerErneuern();
        Meldung(QStringLiteral("Der Druckauftrag konnte nicht gestartet werden.\r\r"
                               "Bitte prüfen Sie, ob ein Drucker eingerichtet ist."),
                TMeldungArt::Fehler, mbOk);
        return false;
    }
    Canvas() = std::move(canvas);
    return true;
}

bool DruckNeueSeite()
{
    return Canvas() && Drucker().newPage();
}

void DruckBeenden()
{
    if (!Canvas())
        return;
    Canvas()->end();
    Canvas().reset();
}

QPainter* DruckerCanvas()
{
    return Canvas().get();
}
