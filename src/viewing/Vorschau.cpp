// The thumbnail browser: a folder tree and the folder's images as thumbnails.
#include "Vorschau.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>
#include <numeric>
#include "AnzeigeBild.h"
#include "Einstellungen.h"
#include "gear/Gear.h"
#include "files/OrdnerBaum.h"
#include "Global.h"
#include "OrdnerWaechter.h"
#include "VorschauLaden.h"
#include "Symbole.h"
#include "ZelvanoMain.h"
#include "widgets/PngImageList.h"
#include "widgets/Warten.h"
#include "pixelops/Bitmap.h"

// The one thumbnail window, or nullptr; the destructor clears it only when it still points at that
// window.
TfrmVorschau* frmVorschau = nullptr;
// Paths are built as VorschauOrdner plus a file name, so every value stored here comes from
// MitTrenner or BaumPfad and ends with a separator.
QString VorschauOrdner;
// Number of matching files in the current list, not the number of cells built so far.
int VorschauAnzahl = 0;
// True from BauBeginnen to BauBeenden. A build pumps messages, so every entry point checks this
// flag to avoid starting a second build inside the first.
bool VorschauLaedt = false;
// Asks a running build to stop: ZellenBauen checks it before each cell and while waiting for one.
// BauBeginnen and BauBeenden reset it.
bool VorschauStopp = false;
// Set when the tree's current folder changes and cleared when BilderAnzeigen starts; a tree click
// rebuilds only while it is set.
bool VorschauOrdnerGeaendert = false;

namespace {

// Dark slate fill with a sky-blue line around each thumbnail.
class TVorschauRahmen : public QFrame {
public:
    using QFrame::QFrame;

protected:
    // Pen and brush are both set, so drawRect fills and outlines in one call; the rectangle is
    // shrunk by one pixel so the right and bottom outline stays inside the widget.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QColor(FarbwertZuRgb(0xF0CAA6)));
        p.setBrush(QColor(FarbwertZuRgb(0x544E43)));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// Returns the folder with a trailing separator. An empty path or one that is no directory is
// replaced by the path SpezialOrdnerPfad gives for CSIDL_PERSONAL.
QString MitDokumentenRueckfall(QString ordner)
{
    ordner = MitTrenner(ordner);
    if (ordner.isEmpty() || !QFileInfo(ordner).isDir())
        ordner = MitTrenner(SpezialOrdnerPfad(CSIDL_PERSONAL));
    return ordner;
}

}   // namespace

// The bounds to store for the window, or nothing without one. A maximised or minimised window
// reports its normal geometry, so the stored size is the one it is restored to. While a build runs
// it also sets VorschauStopp, so the build's loop ends at its next check.
std::optional<QRect> VorschauFensterGrenzen()
{
    if (!frmVorschau)
        return std::nullopt;
    if (VorschauLaedt)
        VorschauStopp = true;
    return frmVorschau->isMaximized() || frmVorschau->isMinimized() ? frmVorschau->normalGeometry()
                                                                    : frmVorschau->geometry();
}

// Qt::Window makes the dialog a top-level window of its own although it has a parent.
TfrmVorschau::TfrmVorschau(QWidget* parent) : QDialog(parent, Qt::Window)
{
    FormCreate();
}

TfrmVorschau::~TfrmVorschau()
{
    if (frmVorschau == this)
        frmVorschau = nullptr;
}

void TfrmVorschau::FormCreate()
{
    setObjectName(QStringLiteral("frmVorschau"));
    setWindowTitle(QStringLiteral("Vorschau"));
    // No minimise button: only the system menu, maximise and close hints are set.
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setModal(false);
    setFont(QApplication::font("QMenu"));

    pnlLinks = new QWidget(this);
    pnlLinks->setObjectName(QStringLiteral("pnlLinks"));
    // Fixed widths and heights here keep the tree column and the button strip from changing when
    // the window is resized; only the scroll area grows.
    pnlLinks->setFixedWidth(280);
    stvVorschau = new QTreeView(pnlLinks);
    stvVorschau->setObjectName(QStringLiteral("stvVorschau"));
    stvVorschau->setHeaderHidden(true);
    stvVorschau->setRootIsDecorated(true);
    stvVorschau->setSelectionMode(QAbstractItemView::SingleSelection);
    stvVorschau->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pnlSchalter = new QWidget(pnlLinks);
    pnlSchalter->setObjectName(QStringLiteral("pnlSchalter"));
    pnlSchalter->setFixedHeight(71);

    // This button's text and picture switch between Schließen and Stop through KnopfLeerlauf and
    // BauBeginnen, and its click handler acts on VorschauLaedt accordingly.
    bbtnStopSchliessen = new TPngBitBtn(QStringLiteral("Schließen"), pnlSchalter);
    bbtnStopSchliessen->setObjectName(QStringLiteral("bbtnStopSchliessen"));
    bbtnStopSchliessen->SetPngImage(PngAusListe(ButtonBilderListe(), symSchliessen));
    bbtnStopSchliessen->setAutoDefault(false);
    bbtnAktualisieren = new TPngBitBtn(QStringLiteral("Aktualisieren"), pnlSchalter);
    bbtnAktualisieren->setObjectName(QStringLiteral("bbtnAktualisieren"));
    bbtnAktualisieren->setAutoDefault(false);
    bbtnAktualisieren->SetPngImage(PngAusListe(ButtonBilderListe(), symVorschau));
    Shape1 = new QFrame(pnlSchalter);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setAutoFillBackground(true);
    // lblBildAnzahl counts the cells built; lblBilddateien holds "von N geladen" for the file
    // count N.
    lblBildAnzahl = new QLabel(QStringLiteral("0"), Shape1);
    lblBildAnzahl->setObjectName(QStringLiteral("lblBildAnzahl"));
    lblBildAnzahl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblBilddateien = new QLabel(Shape1);
    lblBilddateien->setObjectName(QStringLiteral("lblBilddateien"));

    auto* knoepfe = new QHBoxLayout();
    knoepfe->addWidget(bbtnStopSchliessen);
    knoepfe->addWidget(bbtnAktualisieren);
    auto* zaehler = new QHBoxLayout(Shape1);
    zaehler->setContentsMargins(4, 2, 4, 2);
    zaehler->addWidget(lblBildAnzahl, 1);
    zaehler->addWidget(lblBilddateien, 1);
    auto* schalter = new QVBoxLayout(pnlSchalter);
    schalter->setContentsMargins(4, 4, 4, 0);
    schalter->addLayout(knoepfe);
    schalter->addWidget(Shape1);
    auto* links = new QVBoxLayout(pnlLinks);
    links->setContentsMargins(0, 0, 0, 0);
    links->addWidget(stvVorschau, 1);
    links->addWidget(pnlSchalter);

    SBoxVorschau = new QScrollArea(this);
    SBoxVorschau->setObjectName(QStringLiteral("SBoxVorschau"));
    SBoxVorschau->setFrameShape(QFrame::NoFrame);
    // The vertical bar is always shown, so the viewport width, and with it the column count, does
    // not change when the content starts to overflow.
    SBoxVorschau->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SBoxVorschau->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Not resizable: ZelleAnlegen and ZellenAnordnen set the content's size by hand as cells are
    // added or moved.
    SBoxVorschau->setWidgetResizable(false);
    QPalette schwarz = SBoxVorschau->palette();
    schwarz.setColor(QPalette::Window, Qt::black);
    SBoxVorschau->setPalette(schwarz);
    SBoxVorschau->setBackgroundRole(QPalette::Window);
    // Every cell widget is a child of SBoxInhalt: ZellenLeeren deletes them through its children,
    // and eventFilter recognises a picture by this parent.
    SBoxInhalt = new QWidget();
    SBoxInhalt->setObjectName(QStringLiteral("SBoxInhalt"));
    SBoxInhalt->setAutoFillBackground(true);
    SBoxInhalt->setPalette(schwarz);
    SBoxVorschau->setWidget(SBoxInhalt);
    // The viewport filter replaces the wheel's scrolling with steps of one thumbnail row (see
    // eventFilter).
    SBoxVorschau->viewport()->installEventFilter(this);

    auto* haupt = new QHBoxLayout(this);
    haupt->setContentsMargins(0, 0, 0, 0);
    haupt->setSpacing(0);
    haupt->addWidget(pnlLinks);
    haupt->addWidget(SBoxVorschau, 1);

    // Used only by LadeVorschauBild for files the direct decoders cannot read; its image is
    // deleted after each file.
    VorschauGear = new TGear(this);
    VorschauAnzahl = 0;
    VorschauLaedt = VorschauStopp = VorschauOrdnerGeaendert = false;

    // Bounds from the settings, kept within the work area and on a screen.
    const QRect arbeit = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1920, 1080);
    // Each size is at least 100 and at most the work area, and each position at least 0. For
    // example, VorschauBreit 3000 on a work area 1920 wide gives 1920, and VorschauVonLinks -20
    // gives 0.
    setGeometry(FensterAufBildschirm(QRect(std::max(0, VorschauVonLinks), std::max(0, VorschauVonOben),
                                           std::min(arbeit.width(), std::max(100, VorschauBreit)),
                                           std::min(arbeit.height(), std::max(100, VorschauHoch)))));
    KnopfLeerlauf();

    // Single shot, 400 between a report and the check, so a burst of reports leads to one
    // comparison of the folder.
    m_aenderungsTimer = new QTimer(this);
    m_aenderungsTimer->setSingleShot(true);
    m_aenderungsTimer->setInterval(400);
    connect(m_aenderungsTimer, &QTimer::timeout, this, &TfrmVorschau::OrdnerGeaendertPruefen);
    connect(bbtnStopSchliessen, &QPushButton::clicked, this, &TfrmVorschau::bbtnStopSchliessenClick);
    connect(bbtnAktualisieren, &QPushButton::clicked, this, &TfrmVorschau::bbtnAktualisierenClick);
}

// The tree's model is filled when the window is first needed, not at start.
void TfrmVorschau::BaumVorbereiten()
{
    // The model is created once, on first need, and kept for the window's lifetime.
    if (m_modell)
        return;
    m_modell = new QFileSystemModel(this);
    // Directories only, hidden ones and drives included; the folder's files are listed by
    // OrdnerListen instead.
    m_modell->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::Drives);
    m_modell->setRootPath(QStringLiteral("/"));
    stvVorschau->setModel(m_modell);
    // Only the name column stays; the model's other columns are hidden.
    for (int spalte = 1; spalte < m_modell->columnCount(); ++spalte)
        stvVorschau->hideColumn(spalte);
    // Connected after setModel, because setModel gives the view a new selection model and a
    // connection made earlier would be lost.
    connect(stvVorschau->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfrmVorschau::stvVorschauChange);
    connect(stvVorschau, &QTreeView::clicked, this, &TfrmVorschau::stvVorschauClick);
    // The folders load in the background: keep the chosen one in view once
    // its parent's entries have arrived.
    connect(m_modell, &QFileSystemModel::directoryLoaded, this, [this] {
        if (stvVorschau->currentIndex().isValid())
            stvVorschau->scrollTo(stvVorschau->currentIndex());
    });
}

// OrdnerBaumPfad's path of the current tree entry, with a separator appended; an empty result
// stays empty.
QString TfrmVorschau::BaumPfad() const
{
    const QString pfad = OrdnerBaumPfad(stvVorschau, m_modell);
    return pfad.isEmpty() ? QString() : MitTrenner(pfad);
}

// Selects, opens and shows the folder in the tree. cleanPath drops a trailing separator and
// resolves "." and ".." parts, so "/a/b/../" becomes "/a". A path the model has no index for
// leaves the tree unchanged.
void TfrmVorschau::BaumPfadSetzen(const QString& pfad)
{
    BaumVorbereiten();
    QString ohne = QDir::cleanPath(pfad);
    const QModelIndex index = m_modell->index(ohne);
    if (!index.isValid())
        return;
    // setCurrentIndex emits currentChanged at once; the flag makes stvVorschauChange ignore that
    // change, so VorschauOrdnerGeaendert is not set by code-driven selection.
    m_pfadWirdGesetzt = true;
    stvVorschau->setCurrentIndex(index);
    stvVorschau->expand(index);
    stvVorschau->scrollTo(index);
    m_pfadWirdGesetzt = false;
}

// 10 points converted to pixels, never below 8: at 96 dpi 10*96/72 gives 13.33, truncated to 13;
// at 72 dpi it gives 10.
int TfrmVorschau::Schriftpixel() const
{
    // A cell height of 10 points on this screen.
    return std::max(8, int(10.0 * logicalDpiY() / 72.0));
}

// The system's fixed-width font at Schriftpixel. ZelleAnlegen sizes the name labels with it and
// ZellenAnordnen reserves room with it, so both get the same line height.
QFont TfrmVorschau::NamenSchrift() const
{
    QFont schrift = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    schrift.setPixelSize(Schriftpixel());
    return schrift;
}

// The idle look of the buttons. bbtnStopSchliessenClick and closeEvent call it as soon as a stop
// is asked, before the build's loop has ended; the tree stays locked until BauBeenden.
void TfrmVorschau::KnopfLeerlauf()
{
    bbtnStopSchliessen->setDefault(false);
    bbtnStopSchliessen->setText(QStringLiteral("Schließen"));
    bbtnStopSchliessen->SetPngImage(PngAusListe(ButtonBilderListe(), symSchliessen));
    bbtnAktualisieren->setEnabled(true);
}

// Enter then presses Stop, and the tree is disabled so the folder cannot change under the build.
void TfrmVorschau::BauBeginnen()
{
    VorschauLaedt = true;
    VorschauStopp = false;
    bbtnStopSchliessen->setDefault(true);
    bbtnStopSchliessen->setText(QStringLiteral("Stop"));
    bbtnStopSchliessen->SetPngImage(PngAusListe(ButtonBilderListe(), symStop));
    bbtnAktualisieren->setEnabled(false);
    stvVorschau->setEnabled(false);
}

void TfrmVorschau::BauBeenden()
{
    VorschauLaedt = false;
    VorschauStopp = false;
    KnopfLeerlauf();
    stvVorschau->setEnabled(true);
}

// The column count VorschauSpalten gives for the scroll area's width, the scroll bar's width and
// the thumbnail size.
int TfrmVorschau::Spalten() const
{
    return VorschauSpalten(SBoxVorschau->width(), style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                           VorschauGroesse);
}

void TfrmVorschau::showEvent(QShowEvent* ereignis)
{
    QDialog::showEvent(ereignis);
    // The tree's model must exist before FormActivate selects a folder in it.
    BaumVorbereiten();
    // Changes while the window was hidden were not looked at.
    if (!m_listenOrdner.isEmpty())
        m_aenderungsTimer->start();
    // After the window is on screen, so the first row can appear at once.
    QTimer::singleShot(0, this, &TfrmVorschau::FormActivate);
}

// Each activation calls FormActivate. On a first showing it may run twice, once from here and once
// from the queued call in showEvent; the second finds cells and does not rebuild.
void TfrmVorschau::changeEvent(QEvent* ereignis)
{
    QDialog::changeEvent(ereignis);
    if (ereignis->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// Makes LadeVerzeichnis, or its fallback, the shown folder and selects it in the tree. It builds
// only when no cells exist, so an empty folder is listed again on every activation, while existing
// thumbnails stay until the tree is clicked.
void TfrmVorschau::FormActivate()
{
    // A build pumps messages: a message box closing inside it activates the
    // window again, which must not start a second build.
    if (!isVisible() || VorschauLaedt)
        return;
    LadeVerzeichnis = MitDokumentenRueckfall(LadeVerzeichnis);
    VorschauOrdner = LadeVerzeichnis;
    BaumPfadSetzen(VorschauOrdner);
    if (SBoxInhalt->children().isEmpty())
        BilderAnzeigen();
}

// Keyboard or mouse movement in the tree only marks a change; the rebuild waits for a click. An
// entry that is no directory puts the selection back on VorschauOrdner.
void TfrmVorschau::stvVorschauChange()
{
    if (m_pfadWirdGesetzt)
        return;
    const QString pfad = BaumPfad();
    if (pfad.isEmpty() || !QFileInfo(pfad).isDir())
        BaumPfadSetzen(VorschauOrdner);
    VorschauOrdnerGeaendert = true;
}

// A click on the folder already shown does nothing, since the flag is cleared when BilderAnzeigen
// starts.
void TfrmVorschau::stvVorschauClick()
{
    if (VorschauOrdnerGeaendert && !VorschauStopp && !VorschauLaedt)
        BilderAnzeigen();
}

// BildMaske is split at ';' and trimmed: "*.jpg; *.png;;" gives "*.jpg" and "*.png". An empty mask
// gives no patterns, and QDir then lists every file.
QStringList TfrmVorschau::OrdnerListen(const QString& ordner) const
{
    QStringList muster;
    for (const QString& m : BildMaske.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = m.trimmed();
        if (!t.isEmpty())
            muster << t;
    }
    QDir verzeichnis(ordner);
    verzeichnis.setNameFilters(muster);
    // The order of the open window's file list.
    return verzeichnis.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
}

// One string per file, "name\nmodification ms\nsize", in list order. Two states differ when a file
// is added, removed or renamed, or when its time or size changes.
QStringList TfrmVorschau::OrdnerStand(const QString& ordner, const QStringList& namen) const
{
    QStringList stand;
    stand.reserve(namen.size());
    for (const QString& name : namen) {
        const QFileInfo info(ordner + name);
        stand << name + QLatin1Char('\n') + QString::number(info.lastModified().toMSecsSinceEpoch()) +
                     QLatin1Char('\n') + QString::number(info.size());
    }
    return stand;
}

// Only widget children are deleted, so the three cell vectors are cleared right after;
// BilderAnzeigen refills them with nullptr.
void TfrmVorschau::ZellenLeeren()
{
    for (QObject* kind : SBoxInhalt->children())
        if (kind->isWidgetType())
            delete kind;
    VorschauBilder.clear();
    VorschauRahmen.clear();
    VorschauNamen.clear();
}

// Leaves bild empty for a file VorschauWeg rejects, which ZellenBauen then shows as the error
// picture. Otherwise it tries the direct decoder, then the imaging control, and ends with
// FehlerBild in BGR888 when both fail.
void TfrmVorschau::LadeVorschauBild(QImage& bild, const QString& dateiName)
{
    const int s = VorschauGroesse;
    bild = QImage();
    const TVorschauWeg weg = VorschauWeg(dateiName);
    if (weg == TVorschauWeg::Keiner)
        return;
    if (weg == TVorschauWeg::Direkt)
        bild = VorschauBildDekodieren(dateiName, s);
    // What the direct decoders cannot read (a lossless JPEG, say) may still
    // be read by the imaging control.
    if (bild.isNull()) {
        // The main image's date and comment belong to the main image.
        const QDateTime datum = AktDateiDatum;
        // LadeGearBild is followed by restoring these two values, which the main window's image
        // holds.
        const QString kommentar = AktKommentar;
        LadeGearBild(*VorschauGear, dateiName);
        AktDateiDatum = datum;
        AktKommentar = kommentar;
        TBitmap bmp;
        if (GearZuBitmap(*VorschauGear, bmp))
            bild = bmp.Bild();
        // Deletes the control's image, so it keeps nothing of the file between thumbnails.
        VorschauGear->DelImage();
    }
    if (bild.isNull() || bild.width() <= 0 || bild.height() <= 0)
        bild = FehlerBild().convertToFormat(QImage::Format_BGR888);
}

// Three widgets per cell: a frame 4 pixels around the s×s square, a name label 5 pixels below it,
// and the picture centred in the square. With s 100, a 100×60 picture sits 20 pixels below the
// square's top.
void TfrmVorschau::ZelleAnlegen(int k, int spalten, const QImage& bild, QSize groesse)
{
    const int s = VorschauGroesse;
    const QPoint zelle = VorschauZelle(k, spalten, s);
    const int x = zelle.x(), y = zelle.y();

    auto* name = new QLabel(flbVorschau.at(k), SBoxInhalt);
    const QFont schrift = NamenSchrift();
    name->setFont(schrift);
    QPalette creme = name->palette();
    creme.setColor(QPalette::WindowText, QColor(FarbwertZuRgb(0xF0FBFF)));
    name->setPalette(creme);
    name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    name->setGeometry(x - 4, y + s + 5, s + 8, QFontMetrics(schrift).height() + 2);

    auto* rahmen = new TVorschauRahmen(SBoxInhalt);
    rahmen->setGeometry(x - 4, y - 4, s + 8, s + 8);

    auto* bildLabel = new QLabel(SBoxInhalt);
    bildLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    bildLabel->setGeometry(x + (s - groesse.width()) / 2, y + (s - groesse.height()) / 2, groesse.width(),
                           groesse.height());
    bildLabel->setPixmap(QPixmap::fromImage(bild));
    bildLabel->setCursor(Qt::PointingHandCursor);
    bildLabel->installEventFilter(this);

    // Stored at the file's list index k; the vectors must already have VorschauAnzahl entries, as
    // BilderAnzeigen and EintraegeErneuern ensure.
    VorschauNamen[k] = name;
    VorschauRahmen[k] = rahmen;
    VorschauBilder[k] = bildLabel;
    name->show();
    rahmen->show();
    bildLabel->show();
    const int unten = name->geometry().bottom() + 10;
    // The content only grows in height here, so cells added later never shrink it; its width
    // follows the viewport.
    if (SBoxInhalt->height() < unten || SBoxInhalt->width() != SBoxVorschau->viewport()->width())
        SBoxInhalt->resize(SBoxVorschau->viewport()->width(), std::max(unten, SBoxInhalt->height()));
}

void TfrmVorschau::BilderAnzeigen()
{
    if (!isVisible() || VorschauLaedt)
        return;
    // 1.
    ZellenLeeren();
    // Height 0 drops the old content's size, so the view starts again at the top.
    SBoxInhalt->resize(SBoxVorschau->viewport()->width(), 0);
    VorschauOrdnerGeaendert = false;
    // 2.
    const QString baum = BaumPfad();
    // The tree's folder wins over VorschauOrdner, and LadeVerzeichnis follows, so the next
    // activation selects the same folder.
    if (!baum.isEmpty())
        VorschauOrdner = baum;
    LadeVerzeichnis = VorschauOrdner;
    // 3.
    flbVorschau = OrdnerListen(VorschauOrdner);
    VorschauAnzahl = int(flbVorschau.size());
    m_stand = OrdnerStand(VorschauOrdner, flbVorschau);
    m_listenOrdner = VorschauOrdner;
    // Placeholders keep each vector's index equal to the file's index in flbVorschau; a cell not
    // built yet stays nullptr.
    VorschauBilder.fill(nullptr, VorschauAnzahl);
    VorschauRahmen.fill(nullptr, VorschauAnzahl);
    VorschauNamen.fill(nullptr, VorschauAnzahl);
    // The watch is moved to the new folder before the build, so changes during the build are
    // caught; OrdnerGeaendertPruefen waits for the build to end.
    OrdnerBeobachten();
    // 4.
    const int spalten = Spalten();
    // 5.
    BauBeginnen();
    lblBildAnzahl->setText(QStringLiteral("0"));
    lblBilddateien->setText(QStringLiteral("von ") + QString::number(VorschauAnzahl) + QStringLiteral(" geladen"));
    // 6.
    QVector<int> alle(VorschauAnzahl);
    // All list indices 0 to VorschauAnzahl-1, in list order.
    std::iota(alle.begin(), alle.end(), 0);
    ZellenBauen(alle, spalten, 0);
    // 7.
    BauBeenden();
    stvVorschau->setFocus();
}

// indizes are positions in flbVorschau; schonGebaut offsets the counter. With 3 kept cells and 2
// to build, the label shows 4, then 5.
void TfrmVorschau::ZellenBauen(const QVector<int>& indizes, int spalten, int schonGebaut)
{
    // Worker threads decode ahead; the cells are filled here in list order,
    // pumping messages while waiting so the window stays usable.
    const int s = VorschauGroesse;
    QStringList pfade;
    pfade.reserve(indizes.size());
    for (const int k : indizes)
        pfade << VorschauOrdner + flbVorschau.at(k);
    const QString ordner = VorschauOrdner;
    const QStringList liste = flbVorschau;
    auto vorlader = std::make_unique<TVorschauVorlader>(pfade, s);
    for (int i = 0; i < indizes.size() && !VorschauStopp; ++i) {
        TVorschauErgebnis e;
        bool da = false;
        // Waits for result i while pumping messages; the lambda sets da, so da stays false when a
        // stop ends the wait first.
        MitNachrichtenWarten([&] { return VorschauStopp || (da = vorlader->Holen(i, e, 10)); });
        if (!da)
            break;
        // Results marked for the imaging control, failed or without a picture are loaded again
        // here on the GUI thread, through LadeVorschauBild.
        if (e.gear || e.fehler || e.bild.isNull()) {
            LadeVorschauBild(VorschauBild, pfade.at(i));
            e.groesse = VorschauGroesseFuer(VorschauBild.width(), VorschauBild.height(), s);
            e.bild = VorschauVerkleinern(VorschauBild, s, 0);
            e.fehler = e.bild.isNull();
        }
        if (e.fehler || e.bild.isNull()) {
            e.bild = FehlerBild().convertToFormat(QImage::Format_BGR888);
            e.groesse = VorschauGroesseFuer(e.bild.width(), e.bild.height(), s);
            e.bild = VorschauVerkleinern(e.bild, s, 1);
        }
        // A nested event (tree refresh, close) may have changed the folder.
        if (ordner != VorschauOrdner || flbVorschau != liste)
            break;
        ZelleAnlegen(indizes.at(i), spalten, e.bild, e.groesse);
        // Lets each new cell paint before the next one is waited for.
        QCoreApplication::processEvents();
        lblBildAnzahl->setText(QString::number(schonGebaut + i + 1));
    }
}

void TfrmVorschau::imgClick(QObject* sender)
{
    // indexOf gives -1 for a label no longer in VorschauBilder, such as a cell EintraegeErneuern
    // has already replaced.
    const int i = int(VorschauBilder.indexOf(static_cast<QLabel*>(sender)));
    if (i >= 0 && i < flbVorschau.size() && QFileInfo(VorschauOrdner + flbVorschau.at(i)).isFile()) {
        // An edited main image is not replaced without asking.
        if (frmZelvanoMain && !frmZelvanoMain->AchtungBearbeitet())
            return;
        // The whole thumbnail list, in its order, becomes the main window's list, and the clicked
        // file becomes its current entry.
        BildListe.clear();
        for (const QString& name : flbVorschau)
            BildListe << VorschauOrdner + name;
        LadeVerzeichnis = MitTrenner(VorschauOrdner);
        BildIndex = i;
        if (frmZelvanoMain) {
            frmZelvanoMain->BildAnzeigen();
            if (BildQuelle > BildQuelleKeine && frmZelvanoMain->AnzeigeBild)
                frmZelvanoMain->AnzeigeBild->setVisible(true);
            if (VorschauVollbild && frmZelvanoMain->mAnsVollbild)
                frmZelvanoMain->mAnsVollbild->trigger();
        }
    }
    // Runs also when the file has gone meanwhile; only a refusal from AchtungBearbeitet returns
    // before it.
    if (VorschauFensterAus)
        close();
}

void TfrmVorschau::resizeEvent(QResizeEvent* ereignis)
{
    QDialog::resizeEvent(ereignis);
    FormResize();
}

void TfrmVorschau::FormResize()
{
    ZellenAnordnen();
}

// Moves every built cell to its place for the current column count and sets the content height to
// the lowest name line plus 10, so it can shrink too. auchBis, when not negative, also reserves
// room down to that cell's name line.
void TfrmVorschau::ZellenAnordnen(int auchBis)
{
    const int s = VorschauGroesse;
    const int spalten = Spalten();
    int unten = 0;
    for (int i = 0; i < VorschauBilder.size(); ++i) {
        QLabel* bild = VorschauBilder[i];
        if (!bild || !VorschauRahmen[i] || !VorschauNamen[i])
            continue;
        const QPoint zelle = VorschauZelle(i, spalten, s);
        const int x = zelle.x(), y = zelle.y();
        VorschauNamen[i]->move(x - 4, y + s + 5);
        VorschauRahmen[i]->move(x - 4, y - 4);
        bild->move(x + (s - bild->width()) / 2, y + (s - bild->height()) / 2);
        unten = std::max(unten, VorschauNamen[i]->geometry().bottom() + 10);
    }
    // Room for the cells still to come, so the view need not move meanwhile.
    if (auchBis >= 0) {
        const QRect name(0, VorschauZelle(auchBis, spalten, s).y() + s + 5, 1,
                         QFontMetrics(NamenSchrift()).height() + 2);
        unten = std::max(unten, name.bottom() + 10);
    }
    SBoxInhalt->resize(SBoxVorschau->viewport()->width(), unten);
}

bool TfrmVorschau::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (ereignis->type() == QEvent::Wheel && objekt == SBoxVorschau->viewport()) {
        const int delta = static_cast<QWheelEvent*>(ereignis)->angleDelta().y();
        QScrollBar* balken = SBoxVorschau->verticalScrollBar();
        // One thumbnail row per wheel event, whatever the delta's size: with VorschauGroesse 100
        // each notch moves 120 pixels.
        const int schritt = VorschauGroesse + 20;
        if (delta > 0)
            balken->setValue(balken->value() - schritt);
        else if (delta < 0)
            balken->setValue(balken->value() + schritt);
        // The event is consumed, so the scroll area does not scroll by its own amount as well.
        return true;
    }
    // Only picture labels have this filter among SBoxInhalt's children, so a left release on one
    // is a thumbnail click.
    if (ereignis->type() == QEvent::MouseButtonRelease && objekt->parent() == SBoxInhalt &&
        static_cast<QMouseEvent*>(ereignis)->button() == Qt::LeftButton) {
        imgClick(objekt);
        return true;
    }
    return QDialog::eventFilter(objekt, ereignis);
}

void TfrmVorschau::bbtnStopSchliessenClick()
{
    // During a build the button is Stop: it only asks the loop to end.
    if (VorschauLaedt) {
        VorschauStopp = true;
        KnopfLeerlauf();
        return;
    }
    close();
}

void TfrmVorschau::bbtnAktualisierenClick()
{
    if (VorschauLaedt)
        return;
    if (m_modell) {
        // Re-read the tree below its root.
        const QString wurzel = m_modell->rootPath();
        // Setting the root path away and back makes the model read the tree again.
        m_modell->setRootPath(QString());
        m_modell->setRootPath(wurzel);
    }
    LadeVerzeichnis = MitDokumentenRueckfall(LadeVerzeichnis);
    VorschauOrdner = LadeVerzeichnis;
    BaumPfadSetzen(VorschauOrdner);
    BilderAnzeigen();
}

void TfrmVorschau::closeEvent(QCloseEvent* ereignis)
{
    // FormCloseQuery: a close request during a build only stops it.
    if (VorschauLaedt) {
        VorschauStopp = true;
        KnopfLeerlauf();
        ereignis->ignore();
        return;
    }
    ereignis->accept();
}

// Escape during a build does nothing; only Stop or a close request ends it.
void TfrmVorschau::reject()
{
    // Escape acts as the cancel button, which "Schließen" is only while idle.
    if (!VorschauLaedt)
        close();
}

// ---- Change notification ---------------------------------------------------

void TfrmVorschau::OrdnerBeobachten()
{
    // One watch on the folder also reports files written in place, so its
    // size costs nothing while nothing changes.
    if (!m_waechter) {
        // Created once; its reports only start the single-shot timer, and only when it is not
        // already running.
        m_waechter = new TOrdnerWaechter(this);
        connect(m_waechter, &TOrdnerWaechter::Geaendert, this, [this] {
            // Not put off by further reports: a folder that keeps changing is
            // still looked at.
            if (!m_aenderungsTimer->isActive())
                m_aenderungsTimer->start();
        });
    }
    // A folder that no longer exists gets an empty path, which ends the watch.
    m_waechter->Beobachten(QFileInfo(VorschauOrdner).isDir() ? VorschauOrdner : QString());
}

void TfrmVorschau::OrdnerGeaendertPruefen()
{
    if (!isVisible())
        return;
    // A change seen during a build is looked at once the build is done.
    if (VorschauLaedt) {
        // Starts the timer again, so the check is repeated every 400 until the build has ended.
        m_aenderungsTimer->start();
        return;
    }
    // The folder itself may have gone: then the shown thumbnails stay. So
    // they do when an activation has moved on to another folder: they wait
    // for the tree's click.
    if (VorschauOrdner != m_listenOrdner || !QFileInfo(VorschauOrdner).isDir())
        return;
    // The folder is listed and its state taken again; only a difference from m_stand changes the
    // cells.
    const QStringList namen = OrdnerListen(VorschauOrdner);
    const QStringList stand = OrdnerStand(VorschauOrdner, namen);
    if (stand != m_stand)
        EintraegeErneuern(namen, stand);
}

void TfrmVorschau::EintraegeErneuern(const QStringList& namen, const QStringList& stand)
{
    // For each new entry k, behalten gives the old cell index to keep it, or a value outside the
    // old vectors when it must be built.
    const QVector<int> behalten = VorschauBehalten(m_stand, stand);
    const int n = int(namen.size());
    QVector<QLabel*> bilder(n, nullptr);
    QVector<QFrame*> rahmen(n, nullptr);
    QVector<QLabel*> beschriftungen(n, nullptr);
    // Marks old cells that are reused; every unmarked one is removed below.
    QVector<bool> bleibt(VorschauBilder.size(), false);
    QVector<int> bauen;
    int gebaut = 0;
    for (int k = 0; k < n; ++k) {
        const int alt = behalten.at(k);
        if (alt < 0 || alt >= VorschauBilder.size()) {
            bauen << k;
            continue;
        }
        // An unchanged file keeps its cell, also one a stopped build left empty.
        bilder[k] = VorschauBilder[alt];
        rahmen[k] = VorschauRahmen[alt];
        beschriftungen[k] = VorschauNamen[alt];
        bleibt[alt] = true;
        // Counts only kept cells that hold widgets, so a kept but never-built cell does not count
        // as loaded.
        if (bilder[k])
            ++gebaut;
    }
    // Cells of changed and vanished files go; later, since a click on one of
    // them may be under way.
    for (int i = 0; i < VorschauBilder.size(); ++i) {
        if (bleibt[i])
            continue;
        for (QWidget* w : std::initializer_list<QWidget*>{VorschauBilder[i], VorschauRahmen[i], VorschauNamen[i]}) {
            if (w) {
                w->hide();
                w->deleteLater();
            }
        }
    }
    VorschauBilder = bilder;
    VorschauRahmen = rahmen;
    VorschauNamen = beschriftungen;
    flbVorschau = namen;
    VorschauAnzahl = n;
    m_stand = stand;
    lblBildAnzahl->setText(QString::number(gebaut));
    lblBilddateien->setText(QStringLiteral("von ") + QString::number(VorschauAnzahl) + QStringLiteral(" geladen"));
    // Moves kept cells to their new places and reserves room down to the last cell still to build.
    ZellenAnordnen(bauen.isEmpty() ? -1 : bauen.last());
    if (bauen.isEmpty())
        return;
    // The tree is locked meanwhile, as in a build; the focus comes back.
    const QPointer<QWidget> fokus = QApplication::focusWidget();
    BauBeginnen();
    ZellenBauen(bauen, Spalten(), gebaut);
    BauBeenden();
    if (fokus)
        fokus->setFocus();
}
