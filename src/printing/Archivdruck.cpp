// Contact sheets of the whole image list.
#include "Archivdruck.h"
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include "Einstellungen.h"
#include "gear/Gear.h"
#include "Global.h"
#include "GlobalDruck.h"
#include "ZelvanoMain.h"
#include "pixelops/Bitmap_Verkleinern.h"
#include "pixelops/Runden.h"

// Points to the open contact-sheet dialog while it exists. FormCreate sets it, and the destructor
// clears it only if it still points to this window, so a newer window's pointer is never wiped.
TfrmArchivdruck* frmArchivdruck = nullptr;

namespace {

// Runs pending events so the window repaints during long work and a click on Abbrechen or a close
// can set ArchivAbbruch between pictures. Any handler, including a second Drucken click, may run
// inside it.
void Pumpen()
{
    QCoreApplication::processEvents();
}

} // namespace

// Chooses the page grid for a count code as set by the radio buttons. Codes 2 and 3 get fixed
// values; any other code, 1 included, keeps the values TArchivRaster starts with.
TArchivRaster ArchivRaster(int bilderzahl)
{
    TArchivRaster r;
    if (bilderzahl == 2)
        r = TArchivRaster{3, 4, 40, 40, 22.5, 20, 30};
    else if (bilderzahl == 3)
        r = TArchivRaster{4, 5, 30, 30, 18, 20, 25};
    return r;
}

// Fits a picture whose width divided by height is verhaeltnis into the cell at the 1-based column
// and row, centred across and standing on the cell's bottom edge. With a 40 by 40 cell and
// verhaeltnis 2, the picture is 40 wide and 20 high and sits 20 below the cell's top. Each column,
// the first included, is preceded by one SpaltenAbstand, so column 2 starts after two gaps and one
// cell width.
QRectF ArchivBildRechteck(const TArchivRaster& r, int spalte, int zeile, double verhaeltnis)
{
    double w = r.ZellBreite, h = r.ZellHoehe;
    if (verhaeltnis >= 1)
        h = r.ZellBreite / verhaeltnis;
    else
        w = r.ZellHoehe * verhaeltnis;
    const double x = spalte * r.SpaltenAbstand + (spalte - 1) * r.ZellBreite + (r.ZellBreite - w) / 2;
    const double y = (r.ZellHoehe + r.ZeilenAbstand) * (zeile - 1) + r.Oben + (r.ZellHoehe - h);
    return QRectF(x, y, w, h);
}

TfrmArchivdruck::TfrmArchivdruck(QWidget* parent) : TDruckFenster(parent)
{
    FormCreate();
}

TfrmArchivdruck::~TfrmArchivdruck()
{
    if (frmArchivdruck == this)
        frmArchivdruck = nullptr;
}

// Builds all controls once. The title and caption boxes and the target label come from the base
// class and must exist before they are put into layouts and connected below.
void TfrmArchivdruck::FormCreate()
{
    frmArchivdruck = this;
    setObjectName(QStringLiteral("frmArchivdruck"));
    setProperty("HilfeKontext", 8);
    setWindowTitle(QStringLiteral("Archivdruck auf: "));
    setFont(QApplication::font("QMenu"));
    setModal(true);

    BeschriftungAnlegen(this, true);

    gbBilderzahl = new QGroupBox(QStringLiteral(" Bilderzahl "), this);
    rb2x3 = new QRadioButton(QStringLiteral("2 Spalten und 3 Zeilen je Seite"), gbBilderzahl);
    rb3x4 = new QRadioButton(QStringLiteral("3 Spalten und 4 Zeilen je Seite"), gbBilderzahl);
    rb4x5 = new QRadioButton(QStringLiteral("4 Spalten und 5 Zeilen je Seite"), gbBilderzahl);
    // 3x4 is checked before the settings are read; FormShow sets the saved choice on each show.
    rb3x4->setChecked(true);
    auto* zahl = new QVBoxLayout(gbBilderzahl);
    zahl->addWidget(rb2x3);
    zahl->addWidget(rb3x4);
    zahl->addWidget(rb4x5);

    shpFeld1 = new QFrame(this);
    shpFeld1->setFrameShape(QFrame::Box);
    shpFeld1->setAutoFillBackground(true);
    QPalette creme = shpFeld1->palette();
    creme.setColor(QPalette::Window, QColor(255, 251, 240));
    shpFeld1->setPalette(creme);
    lblBilderzahl = new QLabel(QStringLiteral("20 Bilder werden gedruckt"), shpFeld1);
    lblBilderzahl->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(shpFeld1))->addWidget(lblBilderzahl);

    // The preview is placed by hand inside its frame, so no layout there.
    bevRahmen = new QFrame(this);
    bevRahmen->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The fixed 170 square, with the 160 preview placed 5 pixels in, gives the 5 pixel margin that
    // LadeDruckBild counts with when it fits the preview.
    bevRahmen->setFixedSize(170, 170);
    Vorschau = new QLabel(bevRahmen);
    Vorschau->setGeometry(5, 5, 160, 160);

    btnDrucker = new QPushButton(QStringLiteral("Druc&ker"), this);
    btnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnDrucken = new QPushButton(QStringLiteral("&Drucken"), this);
    btnDrucken->setDefault(true);
    btnDrucker->setAutoDefault(false);
    btnAbbrechen->setAutoDefault(false);

    GearA = new TGear(this);

    auto* links = new QVBoxLayout;
    links->addWidget(gbSeitentitel);
    links->addWidget(gbBeschriftung);
    links->addWidget(gbBilderzahl);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(bevRahmen);
    rechts->addWidget(shpFeld1);
    rechts->addStretch(1);
    auto* oben = new QHBoxLayout;
    oben->addLayout(links, 1);
    oben->addLayout(rechts);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(btnDrucker);
    knoepfe->addStretch(1);
    knoepfe->addWidget(btnAbbrechen);
    knoepfe->addWidget(btnDrucken);
    DruckzielAnlegen(this);
    auto* spalte = new QVBoxLayout(this);
    spalte->addLayout(oben);
    spalte->addWidget(lblDruckziel);
    spalte->addLayout(knoepfe);
    // SetFixedSize holds the dialog at its layout's size hint, so the user cannot resize it.
    spalte->setSizeConstraint(QLayout::SetFixedSize);
    // Sized before the first show, so the native window starts at its size.
    resize(sizeHint());

    connect(btnDrucken, &QPushButton::clicked, this, &TfrmArchivdruck::btnDruckenClick);
    connect(btnAbbrechen, &QPushButton::clicked, this, &TfrmArchivdruck::btnAbbrechenClick);
    connect(btnDrucker, &QPushButton::clicked, this, &TfrmArchivdruck::btnDruckerClick);
    connect(btnSeitenSchrift, &QPushButton::clicked, this, &TfrmArchivdruck::btnSeitenSchriftClick);
    connect(btnBildSchrift, &QPushButton::clicked, this, &TfrmArchivdruck::btnBildSchriftClick);
    connect(cbBildnameDrucken, &QCheckBox::toggled, this, &TfrmArchivdruck::cbBildnameDruckenClick);
    connect(cbBildgroesseDrucken, &QCheckBox::toggled, this, &TfrmArchivdruck::cbBildgroesseDruckenClick);
    // toggled also fires for the button being switched off, so each handler runs only for the
    // button switched on.
    connect(rbZentriert, &QRadioButton::toggled, this, [this](bool an) { if (an) rbZentriertClick(); });
    connect(rbLinksbuendig, &QRadioButton::toggled, this, [this](bool an) { if (an) rbLinksbuendigClick(); });
    connect(rbRechtsbuendig, &QRadioButton::toggled, this, [this](bool an) { if (an) rbRechtsbuendigClick(); });
    connect(rb2x3, &QRadioButton::toggled, this, [this](bool an) { if (an) rb2x3Click(); });
    connect(rb3x4, &QRadioButton::toggled, this, [this](bool an) { if (an) rb3x4Click(); });
    connect(rb4x5, &QRadioButton::toggled, this, [this](bool an) { if (an) rb4x5Click(); });
}

void TfrmArchivdruck::SetzeDruckerWerte()
{
    // Output to a file has no printer name; the file is named instead.
    const QString datei = DruckZielDatei();
    setWindowTitle(QStringLiteral("Archivdruck auf: ")
                   + (datei.isEmpty() ? Drucker().printerName() : QDir::toNativeSeparators(datei)));
    DruckzielZeigen();
}

// Loads the file into GearA and turns it into BildA, the bitmap that both the preview and the
// print use. It also sets ArchivBildVerhaeltnis, which btnDruckenClick reads right after for the
// printed rectangle, so it must run before each picture is placed.
void TfrmArchivdruck::LadeDruckBild(const QString& pfad)
{
    LadeGearBild(*GearA, pfad);
    // A file that yields no picture gets the error picture in its own cell,
    // never the picture of the file before it.
    if (GearA->ImageWidth() < 1 || GearA->ImageHeight() < 1 || !GearZuBitmap(*GearA, BildA) || BildA.IsEmpty())
        BildA = TBitmap(FehlerBild());
    Pumpen();
    ArchivBildVerhaeltnis = double(BildA.Width()) / BildA.Height();

    // The preview box is the frame's inner area, 10 pixels smaller each way, with the picture
    // filling its longer side and centred on the other. In the 170 frame with verhaeltnis 2 this
    // gives w 160, h 80 and a top of (170 - 80 - 10) / 2 + 5 = 45.
    const QRect f = bevRahmen->rect();
    const double v = ArchivBildVerhaeltnis;
    QRect r;
    if (v >= 1) {
        const int w = f.width() - 10, h = Runden((f.height() - 10) / (long double)v);
        r = QRect(f.left() + 5, Runden((f.height() - h - 10) / 2.0L) + f.top() + 5, w, h);
    } else {
        const int w = Runden(v * (long double)(f.width() - 10)), h = f.height() - 10;
        r = QRect(Runden((f.width() - w - 10) / 2.0L) + f.left() + 5, f.top() + 5, w, h);
    }
    Vorschau->setGeometry(r.normalized());
    // A picture wider than the preview is shrunk once with BitmapVerkleinern to the preview's
    // size; a smaller one is shown whole and stretched by the label. The max(1, ...) keeps the
    // target at least one pixel when the preview has no width or height.
    if (Vorschau->width() < BildA.Width()) {
        Vorschau->setScaledContents(false);
        Pumpen();
        TBitmap klein;
        BitmapVerkleinern(BildA, klein, std::max(1, Vorschau->width()), std::max(1, Vorschau->height()));
        Vorschau->setPixmap(QPixmap::fromImage(klein.Bild()));
    } else {
        Vorschau->setScaledContents(true);
        Vorschau->setPixmap(QPixmap::fromImage(BildA.Bild()));
    }
}

void TfrmArchivdruck::showEvent(QShowEvent* ereignis)
{
    QDialog::showEvent(ereignis);
    // While m_zeigen is set, done() postpones any close that events pumped inside FormShow ask
    // for.
    m_zeigen = true;
    FormShow();
    m_zeigen = false;
}

// Resets the cancel flag and fills the controls from the saved settings on every show, then
// previews the first file. An empty list loads no picture.
void TfrmArchivdruck::FormShow()
{
    ArchivAbbruch = false;
    SetzeDruckerWerte();
    BeschriftungZeigen(ArchivDruckBildname, ArchivDruckBildgroesse, ArchivDruckTitelPosition);
    // Stored codes 1 and 3 pick 2x3 and 4x5; any other value falls back to 3x4.
    switch (ArchivDruckBilderzahl) {
    case 1: rb2x3->setChecked(true); break;
    case 3: rb4x5->setChecked(true); break;
    default: rb3x4->setChecked(true); break;
    }
    lblBilderzahl->setText(QString::number(BildListe.size()) + QStringLiteral(" Bilder werden gedruckt."));
    if (!BildListe.isEmpty())
        LadeDruckBild(BildListe.first());
    Pumpen();
}

void TfrmArchivdruck::btnDruckenClick()
{
    // Pumpen inside the run can deliver another Drucken click; this flag turns it away instead of
    // starting a second job.
    if (m_druckLaeuft)
        return;
    // Maps the checked button back to the ArchivRaster code: 3x4 to 2, 4x5 to 3, otherwise 1.
    TArchivRaster r = ArchivRaster(rb3x4->isChecked() ? 2 : rb4x5->isChecked() ? 3 : 1);
    const QString titel = edSeitentitel->text();
    const bool mitTitel = !Getrimmt(titel).isEmpty();
    // A page title moves the whole grid 5 further down so the pictures keep clear of it.
    if (mitTitel)
        r.Oben += 5;

    // The list may change while messages are pumped: work on a copy.
    const QStringList liste = BildListe;
    const int anzahl = int(liste.size());
    // Without files there is no sheet: no job, and no empty page either.
    if (anzahl == 0 || !DruckBeginnen())
        return;
    m_druckLaeuft = true;
    ArchivAbbruch = false;
    // A printer, file or font chosen now would miss the running job.
    const QList<QPushButton*> gesperrt{btnDrucker, btnSeitenSchrift, btnBildSchrift};
    for (QPushButton* knopf : gesperrt)
        knopf->setEnabled(false);
    // n is the index of the file for the current cell. It grows for every cell, also past the end
    // of the list, so the last page runs through its empty cells without printing them. With 20
    // files on 3x4 pages of 12 cells, page one takes files 0 to 11 and page two takes 12 to 19,
    // skipping cells 20 to 23. After that n is 23 and no further page is begun.
    int n = -1;
    bool abgebrochen = false;
    while (n < anzahl - 1 && !abgebrochen) {
        // The title is printed on every page; its right anchor lies as far from 210 as the left
        // anchor lies from 0.
        TitelDrucken(ArchivDruckSeitenSchrift, titel, r.SpaltenAbstand, 105, 210 - r.SpaltenAbstand);
        for (int zeile = 1; zeile <= r.Zeilen && !abgebrochen; ++zeile) {
            for (int spalte = 1; spalte <= r.Spalten; ++spalte) {
                Pumpen();
                // A cancel is seen only here, between cells, so the picture in progress is always
                // finished first.
                if (ArchivAbbruch) {
                    abgebrochen = true;
                    break;
                }
                ++n;
                if (n > anzahl - 1)
                    continue;
                LadeDruckBild(liste.at(n));
                Pumpen();
                const QRectF bild = ArchivBildRechteck(r, spalte, zeile, ArchivBildVerhaeltnis);
                lblBilderzahl->setText(QStringLiteral("Bild %1 wird gedruckt.").arg(n + 1));
                BitmapInMmDrucken(BildA, bild.x(), bild.y(), bild.width(), bild.height());

                // mitte is the cell's horizontal centre and unten is the cell's bottom edge plus
                // 4, where the caption starts below the picture.
                const double mitte = spalte * r.SpaltenAbstand + (spalte - 1) * r.ZellBreite + r.ZellBreite / 2;
                const double unten = zeile * r.ZellHoehe + r.Oben + (zeile - 1) * r.ZeilenAbstand + 4;
                BildBeschriftungDrucken(ArchivDruckBildSchrift, QFileInfo(liste.at(n)).fileName(), BildA, mitte,
                                        unten);
            }
        }
        // A new page follows only while files remain, so no blank page ends the job.
        if (!abgebrochen && n < anzahl - 1)
            DruckNeueSeite();
    }
    // The job is ended and the buttons are enabled again even after a cancel, before the window
    // closes. With m_druckLaeuft cleared, the accept or reject below passes through done() and
    // really closes.
    DruckBeenden();
    m_druckLaeuft = false;
    for (QPushButton* knopf : gesperrt)
        knopf->setEnabled(true);
    if (abgebrochen)
        reject();
    else
        accept();
}

// During a run Abbrechen only asks the loop to stop; the loop then closes the window with reject.
void TfrmArchivdruck::btnAbbrechenClick()
{
    if (m_druckLaeuft)
        ArchivAbbruch = true;
    else
        reject();
}

void TfrmArchivdruck::done(int ergebnis)
{
    // Closing the window in the middle of a run stops the run first; the
    // run closes the window when it has ended the job.
    if (m_druckLaeuft) {
        ArchivAbbruch = true;
        return;
    }
    // Closed while showing pumps messages: the modal loop has not begun yet
    // and would never see the window go, so the close waits for it.
    if (m_zeigen) {
        // The zero delay runs done again from the event loop once FormShow has returned and
        // m_zeigen is cleared.
        QTimer::singleShot(0, this, [this, ergebnis] { done(ergebnis); });
        return;
    }
    FormClose();
    QDialog::done(ergebnis);
}

void TfrmArchivdruck::FormClose()
{
    // Releases the image held by GearA as the window closes.
    GearA->DelImage();
    Pumpen();
}

void TfrmArchivdruck::btnDruckerClick()
{
    // After the printer dialog, the title and target label are redrawn with whatever printer or
    // file it left chosen.
    DruckerEinrichten();
    SetzeDruckerWerte();
}

void TfrmArchivdruck::btnSeitenSchriftClick()
{
    SchriftWaehlen(ArchivDruckSeitenSchrift);
}

void TfrmArchivdruck::btnBildSchriftClick()
{
    SchriftWaehlen(ArchivDruckBildSchrift);
}

void TfrmArchivdruck::cbBildnameDruckenClick()
{
    // Each checkbox writes its saved setting at once, so FormShow shows it again next time.
    ArchivDruckBildname = cbBildnameDrucken->isChecked();
}

void TfrmArchivdruck::cbBildgroesseDruckenClick()
{
    ArchivDruckBildgroesse = cbBildgroesseDrucken->isChecked();
}

void TfrmArchivdruck::rbZentriertClick()
{
    // Codes 1 to 3 are those BeschriftungZeigen reads back: 2 is left, 3 is right, and anything
    // else is centred.
    ArchivDruckTitelPosition = 1;
}

void TfrmArchivdruck::rbLinksbuendigClick()
{
    ArchivDruckTitelPosition = 2;
}

void TfrmArchivdruck::rbRechtsbuendigClick()
{
    ArchivDruckTitelPosition = 3;
}

void TfrmArchivdruck::rb2x3Click()
{
    // Codes 1 to 3 match FormShow's switch and the mapping in btnDruckenClick.
    ArchivDruckBilderzahl = 1;
}

void TfrmArchivdruck::rb3x4Click()
{
    ArchivDruckBilderzahl = 2;
}

void TfrmArchivdruck::rb4x5Click()
{
    ArchivDruckBilderzahl = 3;
}
