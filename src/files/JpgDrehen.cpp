// Lossless JPEG rotation and mirroring on the file itself.
#include "JpgDrehen.h"
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <turbojpeg.h>
#include "DatumZeitSetzen.h"
#include "Global.h"
#include "Meldung.h"
#include "Kopieren.h"
#include "Symbole.h"
#include "gear/GearHilfen.h"
#include "gear/GearJpeg.h"
#include "ZelvanoMain.h"
#include "widgets/PngImageList.h"

// Set in main; stays valid until the main window is deleted.
TfrmJpgDrehen* frmJpgDrehen = nullptr;
// Copy mode for the file's extra markers; FormShow and cbBildinfoClick set it from the checkbox
// and Transformieren passes it on. Only JpgKopiereKeine changes the library options; any other
// value keeps all markers.
int SegmentKopierModus = JpgKopiereAlle;

namespace {

// Base message; JpgDateiDrehen appends the copy failure reason after two line breaks when there is
// one.
const QString FehlerText = QStringLiteral("Das Bild konnte nicht gedreht werden.");

// Frees the library's buffers and handle on every way out.
struct TTransformAufraeumen {
    tjhandle handle = nullptr;
    // Filled by tjTransform through its address, so a buffer the library allocated is freed even
    // when the transform reports an error.
    unsigned char* daten = nullptr;
    ~TTransformAufraeumen()
    {
        if (daten)
            tjFree(daten);
        if (handle)
            tjDestroy(handle);
    }
};

// Accepts only the five operations the dialog offers; anything else makes JpgTransformieren return
// false before the file is opened.
bool CodeGueltig(uint8_t code)
{
    return code == JpgSpiegelnHorizontal || code == JpgSpiegelnVertikal || code == JpgDrehen90 ||
           code == JpgDrehen180 || code == JpgDrehen270;
}

// A few bytes can declare a picture of 65535 x 65535: the library would
// allocate its coefficients (source and turned copy) and spend seconds on
// them before finding the data missing. Too little data, or more memory
// than the machine has, is refused first.
bool GenugDatenUndSpeicher(const QByteArray& daten)
{
    const auto* d = reinterpret_cast<const unsigned char*>(daten.constData());
    QString fehler;
    // The scan-data check runs before any decoder handle exists, so a truncated file costs no
    // library allocation.
    if (!JpegScanDatenReichen(d, daten.size(), fehler))
        return false;
    // A separate decompress handle only reads width, height, subsampling and colourspace; it is
    // destroyed right after, before any return.
    tjhandle kopf = tjInitDecompress();
    if (!kopf)
        return false;
    int breite = 0, hoehe = 0, abtastung = 0, farbraum = 0;
    const int rc = tjDecompressHeader3(kopf, d, static_cast<unsigned long>(daten.size()), &breite, &hoehe, &abtastung,
                                       &farbraum);
    tjDestroy(kopf);
    // A failed header parse or a zero or negative size refuses the file.
    if (rc != 0 || breite <= 0 || hoehe <= 0)
        return false;
    // Components per pixel, in halves: chroma sampled down takes less.
    int halbe = 6;
    // Worked halves: grey 1 component = 2; CMYK or YCCK 4 = 8; 4:2:0 or 4:1:1 is one luma plus two
    // quarter chroma = 1.5 = 3; 4:2:2 or 4:4:0 is one plus two halves = 2 = 4; anything else three
    // components = 6.
    if (farbraum == TJCS_GRAY)
        halbe = 2;
    else if (farbraum == TJCS_CMYK || farbraum == TJCS_YCCK)
        halbe = 8;
    else if (abtastung == TJSAMP_420 || abtastung == TJSAMP_411)
        halbe = 3;
    else if (abtastung == TJSAMP_422 || abtastung == TJSAMP_440)
        halbe = 4;
    // Two bytes per coefficient, for the source and the transformed copy.
    const qint64 bytes = qint64(breite) * hoehe * halbe / 2 * 2 * 2;
    TGearSpeicherRahmen budget;
    // Example: 4000 x 3000 at 4:2:0 gives 12,000,000 x 3 / 2 = 18,000,000 coefficients, times two
    // bytes and two copies = 72,000,000 bytes, plus the file size; GearSpeicherNehmen decides
    // whether that much may be taken.
    return GearSpeicherNehmen(qint64(daten.size()) + bytes, fehler);
}

}   // namespace

// Reads the whole source into memory, runs one lossless transform and writes the result to ziel;
// any failure returns false without a message.
bool JpgTransformieren(const QString& quelle, const QString& ziel, uint8_t code, uint8_t kopierModus, bool trimmen)
{
    if (!CodeGueltig(code))
        return false;
    QFile ein(quelle);
    if (!ein.open(QIODevice::ReadOnly))
        return false;
    const QByteArray daten = ein.readAll();
    ein.close();
    // An empty or unreadable file fails here.
    if (daten.isEmpty())
        return false;
    if (!GenugDatenUndSpeicher(daten))
        return false;

    // Created only after the checks pass; its destructor frees handle and buffer on every return
    // below.
    TTransformAufraeumen a;
    a.handle = tjInitTransform();
    if (!a.handle)
        return false;
    // Zero-initialised: no crop region and no custom filter, only the operation and options set
    // below.
    tjtransform t{};
    t.op = code;   // the library's transform codes are the program's
    t.options = 0;
    // Trimming drops the edge blocks that do not fill a whole block, so width or height may shrink
    // by a few pixels.
    if (trimmen)
        t.options |= TJXOPT_TRIM;
    // Without markers copied, EXIF and other extra segments are left out of the result.
    if (kopierModus == JpgKopiereKeine)
        t.options |= TJXOPT_COPYNONE;
    unsigned long groesse = 0;
    // A warning (damaged but readable data) fails as well: the library still
    // hands out a picture then, which must never replace the user's file.
    const int rc = tjTransform(a.handle, reinterpret_cast<const unsigned char*>(daten.constData()),
                               static_cast<unsigned long>(daten.size()), 1, &a.daten, &groesse, &t, 0);
    // A result with no buffer or zero size is refused even when rc is zero.
    if (rc != 0 || !a.daten || groesse == 0)
        return false;

    QFile aus(ziel);
    // Truncate leaves no tail of an older, longer file at ziel.
    if (!aus.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool geschrieben = aus.write(reinterpret_cast<const char*>(a.daten), qint64(groesse)) == qint64(groesse) &&
                             aus.flush();
    aus.close();
    // close() can still fail writing, so the error is checked after it; a partly written ziel is
    // removed.
    if (!geschrieben || aus.error() != QFileDevice::NoError) {
        QFile::remove(ziel);
        return false;
    }
    return true;
}

// Turns the file through a temporary copy, then copies it back over the original and restores its
// time; on failure the user gets a message.
bool JpgDateiDrehen(const QString& pfad, uint8_t code, uint8_t kopierModus, bool trimmen)
{
    // An empty path or one that is no file returns false before the wait cursor is set and without
    // a message.
    if (pfad.isEmpty() || !QFileInfo(pfad).isFile())
        return false;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // One working file per running instance: all instances share the folder.
    const QString zwischen = TempVerzeichnis.isEmpty()
                                 ? QString()
                                 : PfadVerbinden(TempVerzeichnis, TempEigenerName(QStringLiteral("DrehTemp.jpg")));

    // Without a temporary folder zwischen stays empty, nothing is transformed and the message
    // carries no reason.
    bool ergebnis = !zwischen.isEmpty() && JpgTransformieren(pfad, zwischen, code, kopierModus, trimmen);
    // Why the turned picture could not replace the file.
    QString grund;
    if (ergebnis) {
        // The modification time before the change becomes creation, access
        // and modification time again, set only once the new content has
        // completely replaced the file.
        TDateiZeiten alt{};
        // Read before the copy, since the copy changes the original's times.
        const bool zeitGelesen = DateiZeitenLesen(pfad, alt);
        ergebnis = DateiKopieren(zwischen, pfad, false, &grund);
        QCoreApplication::processEvents();
        // If the times could not be read, the file keeps what the copy left; fractions of a second
        // are dropped.
        if (ergebnis && zeitGelesen)
            DateiDatumSetzen(pfad, true, true, true, QDateTime::fromSecsSinceEpoch(alt.geschrieben.tv_sec));
    }
    QCoreApplication::processEvents();
    // The temporary file is removed after success and failure alike.
    if (!zwischen.isEmpty() && QFile::exists(zwischen))
        QFile::remove(zwischen);
    QCoreApplication::processEvents();
    // No return lies between setting and restoring the cursor, so it is always restored here.
    QApplication::restoreOverrideCursor();
    if (!ergebnis)
        Meldung(grund.isEmpty() ? FehlerText : FehlerText + QStringLiteral("\r\r") + grund, TMeldungArt::Information,
                mbOk);
    return ergebnis;
}

// ---- The window ----------------------------------------------------------

TfrmJpgDrehen::TfrmJpgDrehen(QWidget* parent) : QDialog(parent)
{
    FormCreate();
}

// Builds all controls and layouts once; FormShow adjusts the size each time the dialog opens.
void TfrmJpgDrehen::FormCreate()
{
    setObjectName(QStringLiteral("frmJpgDrehen"));
    setWindowTitle(QStringLiteral("JPG Bilder drehen und spiegeln"));
    setModal(true);
    setFont(QApplication::font("QMenu"));

    // Captionless, so the glyph of the menu icon list stands centred.
    auto knopf = [this](const char* name, TSymbol symbol) {
        auto* k = new TPngBitBtn(this);
        k->setObjectName(QLatin1String(name));
        k->SetPngImage(PngAusListe(MenueBilderListe(), symbol));
        // Sizes designed for 96 dpi, scaled to the screen.
        k->setFixedSize(DpiSkalieren(34, 96), DpiSkalieren(30, 96));
        return k;
    };
    auto beschriftung = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setCursor(Qt::PointingHandCursor);
        // Clicks on a label reach eventFilter, which runs the handler of the button in its row.
        l->installEventFilter(this);
        return l;
    };
    PngBitBtnDrehMinus90 = knopf("PngBitBtnDrehMinus90", symDrehenMinus90);
    PngBitBtnDrehPlus90 = knopf("PngBitBtnDrehPlus90", symDrehenPlus90);
    PngBitBtnDreh180 = knopf("PngBitBtnDreh180", symDrehen180);
    PngBitBtnDrehHorizontal = knopf("PngBitBtnDrehHorizontal", symHorizontal);
    PngBitBtnDrehVertikal = knopf("PngBitBtnDrehVertikal", symVertikal);
    lblDrehMinus90 = beschriftung("lblDrehMinus90", QStringLiteral("Um -90 Grad drehen"));
    lblDrehPlus90 = beschriftung("lblDrehPlus90", QStringLiteral("Um +90 Grad drehen"));
    lblDreh180 = beschriftung("lblDreh180", QStringLiteral("Um 180 Grad drehen"));
    lblDrehHorizontal = beschriftung("lblDrehHorizontal", QStringLiteral("Horizontal spiegeln"));
    lblDrehVertikal = beschriftung("lblDrehVertikal", QStringLiteral("Vertikal spiegeln"));

    cbBildinfo = new QCheckBox(QStringLiteral("Bildinformationen (EXIF-Daten) beibehalten."), this);
    cbBildinfo->setObjectName(QStringLiteral("cbBildinfo"));
    // Checked by default, matching the default JpgKopiereAlle of SegmentKopierModus.
    cbBildinfo->setChecked(true);
    cbTrimmen = new QCheckBox(QStringLiteral("Bildgröße trimmen."), this);
    cbTrimmen->setObjectName(QStringLiteral("cbTrimmen"));
    cbTrimmen->setChecked(true);

    PngBitBtnInfo = knopf("PngBitBtnInfo", symInfo);
    btnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnAbbrechen->setObjectName(QStringLiteral("btnAbbrechen"));

    shpInfo = new QFrame(this);
    shpInfo->setObjectName(QStringLiteral("shpInfo"));
    shpInfo->setFrameShape(QFrame::StyledPanel);
    lblInfoText = new QLabel(
        QStringLiteral("Bei jedem Öffnen und erneuten Speichern eines JPG-Bildes, entstehen immer gewisse "
                       "Bildverluste. Um diese Verluste zu vermeiden, kann das Bild direkt in der Datei, ohne "
                       "vorherige Dekomprimierung, gedreht oder gespiegelt werden. Voraussetzung hierfür sind "
                       "Bilder mit Kantenlängen die ein vielfaches von acht Bildpunkten betragen. Aktivieren Sie "
                       "die Option \"Bildgröße trimmen\" um das Bild  automatisch auf die richtige Größe zu "
                       "bringen."),
        shpInfo);
    lblInfoText->setObjectName(QStringLiteral("lblInfoText"));
    lblInfoText->setWordWrap(true);
    auto* infoLayout = new QVBoxLayout(shpInfo);
    infoLayout->addWidget(lblInfoText);
    // Hidden until the info button toggles it; FormShow hides it again on each opening.
    shpInfo->setVisible(false);

    auto* raster = new QGridLayout();
    const QList<QPair<QPushButton*, QLabel*>> zeilen = {{PngBitBtnDrehMinus90, lblDrehMinus90},
                                                       {PngBitBtnDrehPlus90, lblDrehPlus90},
                                                       {PngBitBtnDreh180, lblDreh180},
                                                       {PngBitBtnDrehHorizontal, lblDrehHorizontal},
                                                       {PngBitBtnDrehVertikal, lblDrehVertikal}};
    // Row i holds button and label; the five rows take 0 to 4, so the checkboxes go to rows 5 and
    // 6 across both columns.
    for (int i = 0; i < zeilen.size(); ++i) {
        raster->addWidget(zeilen[i].first, i, 0);
        raster->addWidget(zeilen[i].second, i, 1);
    }
    raster->addWidget(cbBildinfo, 5, 0, 1, 2);
    raster->addWidget(cbTrimmen, 6, 0, 1, 2);
    auto* unten = new QHBoxLayout();
    unten->addWidget(PngBitBtnInfo);
    unten->addStretch();
    unten->addWidget(btnAbbrechen);
    auto* haupt = new QVBoxLayout(this);
    haupt->addLayout(raster);
    haupt->addLayout(unten);
    haupt->addWidget(shpInfo);

    connect(PngBitBtnDrehMinus90, &QPushButton::clicked, this, &TfrmJpgDrehen::PngBitBtnDrehMinus90Click);
    connect(PngBitBtnDrehPlus90, &QPushButton::clicked, this, &TfrmJpgDrehen::PngBitBtnDrehPlus90Click);
    connect(PngBitBtnDreh180, &QPushButton::clicked, this, &TfrmJpgDrehen::PngBitBtnDreh180Click);
    connect(PngBitBtnDrehHorizontal, &QPushButton::clicked, this, &TfrmJpgDrehen::PngBitBtnDrehHorizontalClick);
    connect(PngBitBtnDrehVertikal, &QPushButton::clicked, this, &TfrmJpgDrehen::PngBitBtnDrehVertikalClick);
    connect(cbBildinfo, &QCheckBox::clicked, this, &TfrmJpgDrehen::cbBildinfoClick);
    connect(PngBitBtnInfo, &QPushButton::clicked, this, &TfrmJpgDrehen::PngBitBtnInfoClick);
    // Cancel rejects; a successful transform closes with accept.
    connect(btnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmJpgDrehen::eventFilter(QObject* objekt, QEvent* ereignis)
{
    // Only a left-button release counts; it is consumed when it hits one of the five labels,
    // everything else goes to the base class.
    if (ereignis->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(ereignis)->button() == Qt::LeftButton) {
        if (objekt == lblDrehMinus90)
            PngBitBtnDrehMinus90Click();
        else if (objekt == lblDrehPlus90)
            PngBitBtnDrehPlus90Click();
        else if (objekt == lblDreh180)
            PngBitBtnDreh180Click();
        else if (objekt == lblDrehHorizontal)
            PngBitBtnDrehHorizontalClick();
        else if (objekt == lblDrehVertikal)
            PngBitBtnDrehVertikalClick();
        else
            return QDialog::eventFilter(objekt, ereignis);
        return true;
    }
    return QDialog::eventFilter(objekt, ereignis);
}

void TfrmJpgDrehen::showEvent(QShowEvent* ereignis)
{
    QDialog::showEvent(ereignis);
    // Runs after the base showEvent, on every showing.
    FormShow();
}

void TfrmJpgDrehen::FormShow()
{
    // The copy mode agrees with what the box shows.
    SegmentKopierModus = cbBildinfo->isChecked() ? JpgKopiereAlle : JpgKopiereKeine;
    // The explanation starts collapsed each time the dialog opens.
    shpInfo->setVisible(false);
    // The window keeps the width of its controls; the explanation wraps
    // within it and only the height follows it.
    layout()->activate();
    // Measured with the panel hidden, so the wrapped explanation cannot widen the window later.
    setFixedWidth(layout()->totalSizeHint().width());
    HoeheAnpassen();
}

void TfrmJpgDrehen::HoeheAnpassen()
{
    QLayout* l = layout();
    // Invalidate, then activate, so a panel just shown or hidden counts; height-for-width is used
    // because the wrapped label's height depends on the width.
    l->invalidate();
    l->activate();
    setFixedHeight(l->hasHeightForWidth() ? l->totalHeightForWidth(width()) : l->totalSizeHint().height());
}

int TfrmJpgDrehen::EingeklappteHoehe() const
{
    // Height without the panel: a 300 px window with a 120 px panel and 6 px spacing gives 174.
    return shpInfo->isVisible() ? height() - shpInfo->height() - layout()->spacing() : height();
}

void TfrmJpgDrehen::PngBitBtnInfoClick()
{
    shpInfo->setVisible(!shpInfo->isVisible());
    HoeheAnpassen();
}

void TfrmJpgDrehen::cbBildinfoClick()
{
    // clicked fires only on user action, so setChecked never reaches this; FormShow covers that
    // case.
    SegmentKopierModus = cbBildinfo->isChecked() ? JpgKopiereAlle : JpgKopiereKeine;
}

void TfrmJpgDrehen::Transformieren(uint8_t code)
{
    // Nothing happens, silently, when the picture is not rotatable, has been edited, or the index
    // lies outside the list.
    if (!JpgDrehbar || BildBearbeitet || BildIndex < 0 || BildIndex >= BildListe.size())
        return;
    if (NichtGeladenMelden(JpgDrehenVerweigertText()))
        return;
    // On failure the dialog stays open; JpgDateiDrehen has already shown the message, except for a
    // missing file.
    if (!JpgDateiDrehen(BildListe.at(BildIndex), code, uint8_t(SegmentKopierModus), cbTrimmen->isChecked()))
        return;
    // The main window reloads the current file so the turned picture is shown.
    if (frmZelvanoMain)
        frmZelvanoMain->BildAnzeigen();
    accept();
}

QString JpgDrehenVerweigertText()
{
    return QStringLiteral("Die Datei wird nicht gedreht.");
}

// The library turns clockwise, so -90 degrees is its 270 degree turn.
void TfrmJpgDrehen::PngBitBtnDrehMinus90Click() { Transformieren(JpgDrehen270); }
void TfrmJpgDrehen::PngBitBtnDrehPlus90Click() { Transformieren(JpgDrehen90); }
void TfrmJpgDrehen::PngBitBtnDreh180Click() { Transformieren(JpgDrehen180); }
void TfrmJpgDrehen::PngBitBtnDrehHorizontalClick() { Transformieren(JpgSpiegelnHorizontal); }
void TfrmJpgDrehen::PngBitBtnDrehVertikalClick() { Transformieren(JpgSpiegelnVertikal); }
