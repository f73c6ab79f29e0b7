/*
 * Builds and serves the parts that print dialogs derived from TDruckFenster share: the page title
 * and picture caption group boxes, a label naming the print target, the printer and font dialogs,
 * and the printing of titles and captions in millimetres. BeschriftungAnlegen and DruckzielAnlegen
 * create the widgets the other methods use. They must therefore run before BeschriftungZeigen,
 * TitelDrucken, BildBeschriftungDrucken or DruckzielZeigen. Getrimmt decides whether a title
 * counts as empty.
 */
#include "DruckFenster.h"
#include <QCheckBox>
#include <QDir>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include "Einstellungen.h"
#include "GlobalDruck.h"

namespace {

// A label of a lead-in and a path: the path gives way in its middle when
// the label is narrower than the whole text, so the file name stays seen.
class TPfadLabel : public QLabel {
public:
    using QLabel::QLabel;
    // Keeps the lead-in and the path apart so every resize can shorten the path afresh; the
    // tooltip still holds the whole path.
    void SetzeText(const QString& vorne, const QString& pfad)
    {
        m_vorne = vorne;
        m_pfad = pfad;
        setToolTip(pfad);
        Kuerzen();
    }

protected:
    void resizeEvent(QResizeEvent* ereignis) override
    {
        QLabel::resizeEvent(ereignis);
        Kuerzen();
    }

private:
    // The path gets the width left after the lead-in, which is never shortened. When even the
    // lead-in does not fit, the path gets a width of zero.
    void Kuerzen()
    {
        const QFontMetrics masse = fontMetrics();
        const int platz = contentsRect().width() - masse.horizontalAdvance(m_vorne);
        setText(m_vorne + masse.elidedText(m_pfad, Qt::ElideMiddle, std::max(0, platz)));
    }
    QString m_vorne;
    QString m_pfad;
};

} // namespace

// Strips characters with codes 0 to 32, that is space and control characters, from both ends. For
// example, "\t Titel \n" gives "Titel", and a title made only of such characters counts as empty.
QString Getrimmt(const QString& text)
{
    qsizetype anfang = 0, ende = text.size();
    while (anfang < ende && text.at(anfang).unicode() <= 32)
        ++anfang;
    while (ende > anfang && text.at(ende - 1).unicode() <= 32)
        --ende;
    return text.mid(anfang, ende - anfang);
}

void TDruckFenster::BeschriftungAnlegen(QWidget* eltern, bool knoepfeDaneben)
{
    gbSeitentitel = new QGroupBox(QStringLiteral(" Seitentitel "), eltern);
    edSeitentitel = new QLineEdit(gbSeitentitel);
    rbZentriert = new QRadioButton(QStringLiteral("Zentriert"), gbSeitentitel);
    rbLinksbuendig = new QRadioButton(QStringLiteral("Linksbündig"), gbSeitentitel);
    rbRechtsbuendig = new QRadioButton(QStringLiteral("Rechtsbündig"), gbSeitentitel);
    rbZentriert->setChecked(true);
    btnSeitenSchrift = new QPushButton(QStringLiteral("Schrif&tart"), gbSeitentitel);
    auto* titel = new QGridLayout(gbSeitentitel);
    // With knoepfeDaneben, the font button sits in a fourth column beside the radio buttons and
    // the edit spans all four columns. Otherwise the button goes in a third row, under the last
    // radio button.
    titel->addWidget(edSeitentitel, 0, 0, 1, knoepfeDaneben ? 4 : 3);
    titel->addWidget(rbZentriert, 1, 0);
    titel->addWidget(rbLinksbuendig, 1, 1);
    titel->addWidget(rbRechtsbuendig, 1, 2);
    if (knoepfeDaneben)
        titel->addWidget(btnSeitenSchrift, 1, 3);
    else
        titel->addWidget(btnSeitenSchrift, 2, 2);

    gbBeschriftung = new QGroupBox(QStringLiteral(" Bildbeschriftung "), eltern);
    cbBildnameDrucken = new QCheckBox(QStringLiteral("Bildname drucken"), gbBeschriftung);
    cbBildgroesseDrucken = new QCheckBox(QStringLiteral("Bildgröße drucken"), gbBeschriftung);
    btnBildSchrift = new QPushButton(QStringLiteral("&Schriftart"), gbBeschriftung);
    auto* beschriftung = new QGridLayout(gbBeschriftung);
    beschriftung->addWidget(cbBildnameDrucken, 0, 0);
    beschriftung->addWidget(cbBildgroesseDrucken, 1, 0);
    if (knoepfeDaneben)
        beschriftung->addWidget(btnBildSchrift, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    else
        beschriftung->addWidget(btnBildSchrift, 1, 1);
}

void TDruckFenster::BeschriftungZeigen(bool bildname, bool bildgroesse, int titelPosition)
{
    cbBildnameDrucken->setChecked(bildname);
    cbBildgroesseDrucken->setChecked(bildgroesse);
    switch (titelPosition) {
    case 2: rbLinksbuendig->setChecked(true); break;
    case 3: rbRechtsbuendig->setChecked(true); break;
    default: rbZentriert->setChecked(true); break;
    }
}

void TDruckFenster::TitelDrucken(const TDruckSchrift& schrift, const QString& titel, double links, double mitte,
                                 double rechts) const
{
    // A blank title prints nothing. The anchor passed matches the alignment: links goes with 0,
    // rechts with 2 and mitte with 1, all 10 down the page.
    if (Getrimmt(titel).isEmpty())
        return;
    if (rbLinksbuendig->isChecked())
        TextInMmDrucken(0, schrift, titel, links, 10);
    else if (rbRechtsbuendig->isChecked())
        TextInMmDrucken(2, schrift, titel, rechts, 10);
    else
        TextInMmDrucken(1, schrift, titel, mitte, 10);
}

void TDruckFenster::BildBeschriftungDrucken(const TDruckSchrift& schrift, const QString& name, const TBitmap& bild,
                                            double mitte, double oben) const
{
    // The size line goes one text height of the caption font below the name, converted to mm.
    // Without a name line, zeileMm stays 0 and the size takes the name's place.
    double zeileMm = 0;
    if (cbBildnameDrucken->isChecked()) {
        TextInMmDrucken(1, schrift, name, mitte, oben);
        zeileMm = DruckpunkteZuMmY(DruckTextHoehe(schrift.font));
    }
    if (cbBildgroesseDrucken->isChecked())
        TextInMmDrucken(1, schrift, QStringLiteral("%1 x %2").arg(bild.Width()).arg(bild.Height()), mitte,
                        oben + zeileMm);
}

void TDruckFenster::DruckzielAnlegen(QWidget* eltern)
{
    lblDruckziel = new TPfadLabel(eltern);
    lblDruckziel->setObjectName(QStringLiteral("lblDruckziel"));
    lblDruckziel->setTextFormat(Qt::PlainText);
    // The window keeps its width whatever the path's length.
    lblDruckziel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TDruckFenster::DruckzielZeigen()
{
    // The cast holds only because DruckzielAnlegen created lblDruckziel as a TPfadLabel. A file
    // target wins over the printer, and with neither the label is emptied.
    auto* label = static_cast<TPfadLabel*>(lblDruckziel);
    const QString datei = DruckZielDatei();
    if (!datei.isEmpty())
        label->SetzeText(QStringLiteral("Ausgabedatei: "), QDir::toNativeSeparators(datei));
    else if (!Drucker().printerName().isEmpty())
        label->SetzeText(QStringLiteral("Drucker: "), Drucker().printerName());
    else
        label->SetzeText(QString(), QString());
}

void TDruckFenster::DruckerEinrichten()
{
    // The dialog offers the file the next print would write.
    DruckZielDatei();
    // Choices made in the dialog stay in Drucker(). The dialog's result is not checked, so callers
    // read the printer state afresh.
    QPrintDialog dialog(&Drucker(), this);
    dialog.setWindowTitle(QStringLiteral("Druckeinrichtung"));
    dialog.exec();
}

void TDruckFenster::SchriftWaehlen(TDruckSchrift& schrift)
{
    bool ok = false;
    const QFont neu = QFontDialog::getFont(&ok, schrift.font, this, QStringLiteral("Schriftart"));
    // Cancelling the font dialog leaves the font as it was.
    if (ok)
        schrift.font = neu;
}
