/*
 * Helpers for the print tests. They point the program's printer from Drucker() at PDF output and
 * route each print job to its own numbered file through the DruckauftragHaken hook. Ausgabe runs
 * pdfinfo, pdftoppm, pdfimages and pdftotext, and the other helpers read the finished PDFs from
 * that output. A test usually calls PdfDruckerEinrichten and JedenAuftragInEigeneDatei before
 * printing, then reads the file names from the returned list. AuftragsHakenLoesen must come before
 * a test sets its own output file, because the hook sets the file name itself.
 */
#include "DruckHilfen.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "printing/GlobalDruck.h"
#include "Testnaht.h"

void PdfDruckerEinrichten(int dpi, QMarginsF raenderMm)
{
    // Drucker() returns a reference, so these settings change that printer, and they stay in force
    // for later prints.
    QPrinter& p = Drucker();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setResolution(dpi);
    // With full page off, the margins set below bound the printable area.
    p.setFullPage(false);
    p.setPageOrientation(QPageLayout::Portrait);
    p.setPageSize(QPageSize(QPageSize::A4));
    p.setPageMargins(raenderMm, QPageLayout::Millimeter);
    p.setCopyCount(1);
}

namespace {
// Names written by the hook, in job order. It lives at file scope, so the reference returned below
// stays valid after the call.
QStringList g_auftraege;
}

QStringList& JedenAuftragInEigeneDatei(const QString& ordner)
{
    // The list is cleared, not replaced, so a reference from an earlier call sees it emptied.
    g_auftraege.clear();
    DruckauftragHaken = [ordner] {
        // The number comes from the list's size before the name is appended: the first run gives
        // job1.pdf, the second job2.pdf.
        const QString datei = ordner + QStringLiteral("/job%1.pdf").arg(g_auftraege.size() + 1);
        Drucker().setOutputFileName(datei);
        g_auftraege << datei;
    };
    return g_auftraege;
}

void AuftragsHakenLoesen()
{
    DruckauftragHaken = nullptr;
}

bool PdfDruckerOhneDatei()
{
    // Unhooked first, so no job file name is put back on the printer.
    AuftragsHakenLoesen();
    Drucker().setOutputFormat(QPrinter::PdfFormat);
    Drucker().setOutputFileName(QString());
    // The format is read back rather than assumed; if it is no longer PdfFormat, the caller learns
    // it through false.
    if (Drucker().outputFormat() != QPrinter::PdfFormat)
        return false;
    QDir ordner(QFileInfo(PdfVorgabeDatei()).path());
    // Earlier Zelvano*.pdf prints are removed from the default output folder, so the names the
    // tests expect start out free.
    for (const QString& name : ordner.entryList({QStringLiteral("Zelvano*.pdf")}, QDir::Files))
        ordner.remove(name);
    return true;
}

QString DokumentPfad(const QString& name)
{
    return QFileInfo(PdfVorgabeDatei()).dir().filePath(name);
}

QLabel* LabelMitEnde(QWidget* fenster, const QString& ende)
{
    // findChildren searches all descendants. The first visible label whose text ends with ende
    // wins.
    for (QLabel* label : fenster->findChildren<QLabel*>())
        if (label->isVisible() && label->text().endsWith(ende))
            return label;
    return nullptr;
}

QString Ausgabe(const QString& programm, const QStringList& argumente)
{
    QProcess prozess;
    prozess.start(programm, argumente);
    // A tool that fails to start or runs longer than 60 seconds, or one that exits non-zero, gives
    // an empty string. The parsers below then find no match.
    if (!prozess.waitForFinished(60000) || prozess.exitCode() != 0)
        return {};
    return QString::fromUtf8(prozess.readAllStandardOutput());
}

int PdfSeiten(const QString& pdf)
{
    const auto treffer = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                             .match(Ausgabe(QStringLiteral("pdfinfo"), {pdf}));
    // Gives -1 when pdfinfo failed or printed no page count.
    return treffer.hasMatch() ? treffer.captured(1).toInt() : -1;
}

QSizeF PdfSeitenMm(const QString& pdf)
{
    const auto treffer = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                             .match(Ausgabe(QStringLiteral("pdfinfo"), {pdf}));
    if (!treffer.hasMatch())
        return {};
    // Points are 1/72 inch, so multiplying by 25.4 / 72 gives millimetres: 595.28 x 841.89 pts
    // becomes 210 x 297 mm.
    return QSizeF(treffer.captured(1).toDouble() * 25.4 / 72, treffer.captured(2).toDouble() * 25.4 / 72);
}

QImage PdfAlsBild(const QString& pdf, int seite)
{
    QTemporaryDir ordner;
    const QString basis = ordner.path() + QStringLiteral("/seite");
    const QString s = QString::number(seite);
    // -f and -l both set to seite render just that page. -singlefile writes basis.png with no page
    // suffix. 254 dpi divided by 25.4 gives 10 pixels per millimetre.
    Ausgabe(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-f"), s, QStringLiteral("-l"), s,
             QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, basis});
    // If no PNG was written, the image is null. RGB32 lets RoteFlaeche read each scanline as QRgb.
    return QImage(basis + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QRect RoteFlaeche(const QImage& seite)
{
    // Starts null, and uniting a null rect with a pixel gives that pixel. Red pixels at (3, 4) and
    // (5, 7) end as QRect(3, 4, 3, 4); with no red pixel the rect stays null.
    QRect flaeche;
    for (int y = 0; y < seite.height(); ++y) {
        const auto* zeile = reinterpret_cast<const QRgb*>(seite.constScanLine(y));
        // A pixel counts only with red above 200 and both green and blue below 60, so pale or
        // mixed shades stay out.
        for (int x = 0; x < seite.width(); ++x)
            if (qRed(zeile[x]) > 200 && qGreen(zeile[x]) < 60 && qBlue(zeile[x]) < 60)
                flaeche |= QRect(x, y, 1, 1);
    }
    return flaeche;
}

QList<QSize> PdfBilder(const QString& pdf)
{
    QList<QSize> groessen;
    const QStringList zeilen = Ausgabe(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two header lines, then: page num type width height ...
    for (int i = 2; i < zeilen.size(); ++i) {
        // simplified() collapses the column padding so a split on single spaces yields the
        // columns. Only rows of type image count, not masks.
        const QStringList teile = zeilen.at(i).simplified().split(QLatin1Char(' '));
        if (teile.size() > 4 && teile.at(2) == QLatin1String("image"))
            groessen << QSize(teile.at(3).toInt(), teile.at(4).toInt());
    }
    return groessen;
}

QList<TPdfWort> PdfWoerter(const QString& pdf, int seite)
{
    QList<TPdfWort> woerter;
    const QString s = QString::number(seite);
    // -bbox makes pdftotext write HTML with one word element per word; the last argument - sends
    // it to stdout.
    const QString html = Ausgabe(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), s,
                                                               QStringLiteral("-l"), s, pdf, QStringLiteral("-")});
    // The attributes must appear in this order. Coordinates are points from the page's top-left
    // corner.
    static const QRegularExpression wort(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    const double mm = 25.4 / 72;
    for (auto it = wort.globalMatch(html); it.hasNext();) {
        const auto t = it.next();
        const double x0 = t.captured(1).toDouble() * mm, y0 = t.captured(2).toDouble() * mm;
        const double x1 = t.captured(3).toDouble() * mm, y1 = t.captured(4).toDouble() * mm;
        woerter << TPdfWort{t.captured(5), QRectF(QPointF(x0, y0), QPointF(x1, y1))};
    }
    return woerter;
}
