// The batch conversion window.
#include "Konvertieren.h"
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QThread>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>
#include <exception>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "DatumZeitSetzen.h"
#include "Einstellungen.h"
#include "ExifDaten.h"
#include "Formatoption.h"
#include "gear/Gear.h"
#include "Global.h"
#include "Meldung.h"
#include "OrdnerBaum.h"
#include "gear/SicherErsetzen.h"
#include <cerrno>
#include "Speichern.h"
#include "Vorlauf.h"
#include "Zielgroesse.h"
#include "Zielfragen.h"
#include "TypListe.h"
#include "ZelvanoMain.h"
#include "gear/GearHilfen.h"
#include "pixelops/Bitmap_Verkleinern.h"
#include "pixelops/Bitmap_QuickSkalieren.h"
#include "pixelops/Bitmap_Schaerfen.h"
#include "pixelops/Bitmap_Skalieren.h"
#include "widgets/Sanduhr.h"
#include "widgets/Warten.h"

// Set by the first window constructed and cleared only by that window's destructor, so a second
// window never takes its place.
TfrmKonvertieren* frmKonvertieren = nullptr;
// FormActivate clears it before a run. During a run, Abbrechen, closing the window and an
// Abbrechen answer to an overwrite question all set it.
bool KonvertAbbruch = false;
// Cleared at the start of each run and set by the All answer. It only skips questions that carry
// no loss text.
bool AlleUeberschreiben = false;

namespace {

// The square preview area and its frame, in pixels. With the 5-pixel border on each side the
// picture gets at most 226 x 226.
constexpr int RahmenSeite = 236;

// The path a file is known by, links and ".." resolved, also before it exists.
QString DateiSchluessel(const QString& pfad)
{
    // An existing file gives its canonical path. A missing one gives its canonical folder plus its
    // name, or the plain absolute path when the folder is missing too. This lets a target and a
    // later source that name the same file compare equal even when they are written differently.
    const QFileInfo info(pfad);
    if (info.exists())
        return info.canonicalFilePath();
    const QString ordner = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (ordner.isEmpty() ? info.absolutePath() : ordner) + QLatin1Char('/') + info.fileName();
}

// The files of a run, read and made ahead on worker threads, one per core,
// each with its own control and one share of the memory, no more of them
// than threads past the file in work. A file whose source the target of an
// earlier file still to be written replaces is not read ahead. While the
// window does a file alone, the work stops; it starts again with the next.
class TKonvertVorlauf {
public:
    // Both key lists are built once, in list order. ziele must have at least as many entries as
    // quellen, since it is read by the same index.
    TKonvertVorlauf(const QStringList& quellen, const QStringList& ziele, const TKonvertVorgaben& vorgaben)
        : m_quellen(quellen), m_ziele(ziele), m_vorgaben(vorgaben),
          m_threads(std::max(1, QThread::idealThreadCount()))
    {
        for (int k = 0; k < quellen.size(); ++k) {
            m_quellSchluessel << DateiSchluessel(quellen.at(k));
            m_zielSchluessel << DateiSchluessel(ziele.at(k));
        }
    }
    // Moving is suppressed too: the workers' function captures this, so a moved object would leave
    // them reading the old one.
    TKonvertVorlauf(const TKonvertVorlauf&) = delete;
    TKonvertVorlauf& operator=(const TKonvertVorlauf&) = delete;
    // File i as far as a worker got with it (nothing done when it was not
    // to be read ahead), handling messages while it is waited for.
    TKonvertDatei Holen(int i)
    {
        // The first call, and the first call after Anhalten, start the read-ahead at i. Files
        // before i are never prepared again.
        if (!m_vorlauf)
            Starten(i);
        TKonvertDatei datei;
        // datei is filled through the reference by the read-ahead's Holen.
        MitNachrichtenWarten([&] { return m_vorlauf->Holen(i, datei, 10); });
        return datei;
    }
    // Destroying the read-ahead stops the workers before the window uses GearK alone. The next
    // Holen builds a new one from its index and recomputes which files may be read ahead.
    void Anhalten() { m_vorlauf.reset(); }

private:
    // Files before ab stay 0 in vorab but are never asked for. Example: sources x.png and x.jpg,
    // both with target x.jpg. At k=0 x.png is marked and the key of x.jpg is recorded. At k=1 the
    // source x.jpg is found in the set and left 0, so it is read only after x.png's target is
    // written.
    void Starten(int ab)
    {
        std::vector<char> vorab(size_t(m_quellen.size()), 0);
        QSet<QString> vorherGeschrieben;
        for (int k = ab; k < m_quellen.size(); ++k) {
            vorab[size_t(k)] = !vorherGeschrieben.contains(m_quellSchluessel.at(k));
            vorherGeschrieben.insert(m_zielSchluessel.at(k));
        }
        // Each worker gets one part of the available memory in threads + 1. With 4 threads, each
        // part is a fifth.
        const int anteile = m_threads + 1;
        // vorab is moved into the function, so the workers read a copy that no longer changes.
        m_vorlauf = std::make_unique<TVorlauf<TKonvertDatei>>(
            ab, int(m_quellen.size()),
            [this, vorab = std::move(vorab), anteile](int k) {
                // A file marked 0 comes back as a default TKonvertDatei with geladen false. The
                // window's loop takes that as "load it here, alone".
                return vorab[size_t(k)] ? KonvertVorbereiten(m_quellen.at(k), m_ziele.at(k), m_vorgaben, anteile)
                                        : TKonvertDatei();
            },
            m_threads, m_threads);
    }

    const QStringList m_quellen;
    const QStringList m_ziele;
    const TKonvertVorgaben m_vorgaben;
    const int m_threads;
    // Keys parallel to m_quellen and m_ziele, built by DateiSchluessel.
    QStringList m_quellSchluessel;
    QStringList m_zielSchluessel;
    // Declared last, so it is destroyed first, before the lists its workers read.
    std::unique_ptr<TVorlauf<TKonvertDatei>> m_vorlauf;
};

} // namespace

// ======================================================================
// Size, resampling and writing
// ======================================================================

bool KonvertNeueGroesse(int breite, int hoehe, int zielBreite, int zielHoehe, bool nurVerkleinern,
                        int& neueBreite, int& neueHoehe)
{
    // Example: 4000x3000 into 800x600 gives rx = ry = 5, so the result is 800x600. 400x300 into
    // 800x800 without nurVerkleinern gives rx 0.5 and ry 0.375; r = 0.5, so the result is 800x600.
    if (zielBreite < 1 || zielHoehe < 1 || breite < 1 || hoehe < 1)
        return false;
    if (nurVerkleinern && breite <= zielBreite && hoehe <= zielHoehe)
        return false;
    const double rx = double(breite) / zielBreite;
    const double ry = double(hoehe) / zielHoehe;
    // The larger ratio makes the side that hits the box decide, so both sides fit inside the box.
    const double r = rx > ry ? rx : ry;
    // A very thin image keeps at least one pixel across.
    const int b = std::max(1, int(std::nearbyint(breite / r)));
    // Example: 10000x1 into 100x100 gives r = 100, so h = nearbyint(0.01) = 0, raised to 1.
    const int h = std::max(1, int(std::nearbyint(hoehe / r)));
    // Example: 800x600 into an 800x600 box returns false, so an unchanged picture is not
    // resampled.
    if (b == breite && h == hoehe)
        return false;
    neueBreite = b;
    neueHoehe = h;
    return true;
}

// gemeldet is cleared first, so the caller sees a defined value on every return path.
bool KonvertSkalieren(TBitmap& bmp, int breite, int hoehe, int filter, bool quick, int schaerfe, bool* gemeldet)
{
    if (gemeldet)
        *gemeldet = false;
    try {
        if (quick) {
            // The quick path reports nothing itself; a failure there is caught only by the size
            // check below.
            BitmapQuickSkalieren(bmp, breite, hoehe);
        } else if (!BitmapSkalieren(bmp, breite, hoehe, 0, uint8_t(filter))) {
            // The resampler has told the user itself.
            if (gemeldet)
                *gemeldet = true;
            return false;
        }
        // A resize that ends at another size counts as failed with gemeldet false, so the caller
        // shows its own message.
        if (bmp.Width() != breite || bmp.Height() != hoehe)
            return false;
        // Sharpening runs only after a successful resize, on the new size.
        if (schaerfe > 0)
            BitmapSchaerfen(bmp, float(schaerfe));
        return true;
    } catch (...) {
        // Any exception, for example from an allocation, ends as false with gemeldet still false.
        return false;
    }
}

bool KonvertDateiSchreiben(TGear& gear, const QString& schluessel, const QString& ziel,
                           const TSchreibZusatz& zusatz, QString& fehler)
{
    QByteArray inhalt;
    // The replacement runs only when the content is complete. On failure fehler comes from
    // BildErzeugen and ziel is not touched.
    return BildErzeugen(gear, schluessel, ziel, zusatz, inhalt, fehler) == TSchreibSchritt::Fertig
           && KonvertZielErsetzen(ziel, inhalt, zusatz.datum, fehler);
}

bool KonvertZielErsetzen(const QString& ziel, const QByteArray& inhalt, const QDateTime& datum, QString& fehler)
{
    const QFileInfo info(ziel);
    // A folder at the target path is refused before anything is opened.
    if (info.isDir()) {
        fehler = QStringLiteral("„%1“ ist ein Ordner.").arg(ziel);
        return false;
    }
    // The folder stays at hand by its descriptor: when it is moved away
    // meanwhile, a lifted write protection is still put back.
    const int ordnerFd = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (ordnerFd < 0) {
        // errno still holds the reason from open here.
        fehler = SchreibfehlerText(ziel, errno);
        return false;
    }
    // Closes the descriptor on every return path below.
    struct TOrdner {
        int fd;
        ~TOrdner() { ::close(fd); }
    } const ordner{ordnerFd};

    // All three stamps as DateiDatumSetzen gives them; Linux keeps access
    // and modification time.
    TZeitenBehalten zeiten;
    // When datum gives no file time, zeiten stays default-constructed.
    if (const std::optional<timespec> zeit = DatumZuDateizeit(datum))
        zeiten = TZeitenBehalten(TDateiZeiten{*zeit, *zeit});

    // The read-only mark is lifted only for the moment of the replacement.
    const QByteArray name8 = QFile::encodeName(info.fileName());
    struct stat alt {};
    // Protection is lifted only when the mode could also be read through the folder descriptor. If
    // fstatat fails, the replacement is attempted with the mode as it is.
    const bool geschuetzt = info.exists() && DateiSchreibgeschuetzt(ziel)
                            && ::fstatat(ordner.fd, name8.constData(), &alt, 0) == 0;
    if (geschuetzt)
        ::fchmodat(ordner.fd, name8.constData(), (alt.st_mode & 07777) | S_IWUSR, 0);
    if (!DateiSicherErsetzen(ziel, inhalt, fehler, zeiten)) {
        // The target is still the old file here, so its old mode is put back on it.
        if (geschuetzt)
            ::fchmodat(ordner.fd, name8.constData(), alt.st_mode & 07777, 0);
        return false;
    }
    return true;
}

// ======================================================================
// One file of a run, free of the window
// ======================================================================

TKonvertDatei::TKonvertDatei() = default;
// Defined here, where ExifDaten.h is included: the unique_ptr member needs TExifDaten complete to
// destroy it.
TKonvertDatei::~TKonvertDatei() = default;
TKonvertDatei::TKonvertDatei(TKonvertDatei&&) noexcept = default;
TKonvertDatei& TKonvertDatei::operator=(TKonvertDatei&&) noexcept = default;

void KonvertLaden(const QString& quelle, const TKonvertVorgaben& v, TGear& gear, TKonvertDatei& d, bool alleine)
{
    // Clears whatever d held. This matters when the loop loads the same d again after a worker
    // left it half done.
    d = TKonvertDatei();
    // Allocated for every load and kept only for JPEG sources below.
    auto metadaten = std::make_unique<TExifDaten>();
    TLadeAngaben angaben;
    // False when the control holds the error picture in place of the file's.
    bool gelesen = LadeGearBild(gear, quelle, v.hintergrund, metadaten.get(), angaben)
                   && gear.ImageWidth() >= 1 && gear.ImageHeight() >= 1;
    d.kommentar = angaben.kommentar;
    d.datum = angaben.datum;

    const QFileInfo info(quelle);
    // Beside other files a load may have found too little memory that alone
    // would have had enough, whether the budget refused it or the system did
    // in any coder: only a load alone says that a file cannot be read.
    if (!gelesen && !alleine)
        return;
    // Alone, the transfer reports its failure; beside other files it is silent. A silent failure
    // returns with geladen false, so the window loads the file again alone.
    if (gelesen) {
        gelesen = (alleine ? GearZuBitmap(gear, d.bild) : GearZuBitmapOhneMeldung(gear, d.bild)) && !d.bild.IsEmpty();
        if (!gelesen && !alleine)
            return;
    }
    // Reached only when the result is final: alone, or read successfully on a worker.
    d.geladen = true;
    d.gelesen = gelesen;
    if (!gelesen) {
        // Never the previous file's picture under this file's name.
        d.bild.Clear();
        return;
    }
    // For a worker this is its local control, which KonvertVorbereiten clears before returning.
    d.gear = &gear;
    d.beschaedigt = gear.Beschaedigt();
    d.durchsichtig = gear.Durchsichtig();
    d.seiten = GeladeneSeiten(gear, quelle);
    // toUpper makes the check case-insensitive, so a.jpeg and A.JPG both keep their EXIF data.
    const QString endung = info.suffix().toUpper();
    if (endung == QLatin1String("JPG") || endung == QLatin1String("JPEG"))
        d.exif = std::move(metadaten);

    // The preview inside the frame with a 5-pixel border, reduced when it is
    // smaller than the picture, else stretched.
    const double verhaeltnis = double(d.bild.Width()) / d.bild.Height();
    const QRect& f = v.rahmen;
    int b, h, links, oben;
    if (verhaeltnis >= 1) {
        b = f.width() - 10;
        h = int(std::nearbyint((f.height() - 10) / verhaeltnis));
        links = f.left() + 5;
        oben = int(std::nearbyint((f.height() - h - 10) / 2.0)) + f.top() + 5;
    } else {
        b = int(std::nearbyint(verhaeltnis * (f.width() - 10)));
        h = f.height() - 10;
        links = int(std::nearbyint((f.width() - b - 10) / 2.0)) + f.left() + 5;
        oben = f.top() + 5;
    }
    b = std::max(1, b);
    h = std::max(1, h);
    d.vorschauRahmen = QRect(links, oben, b, h);
    // Example: a 100x80 picture gets b = 226 ≥ 100, so the full picture is shown and scaled by the
    // label through setScaledContents in DateiZeigen.
    d.vorschauGestreckt = b >= d.bild.Width();
    if (d.vorschauGestreckt) {
        d.vorschau = d.bild.Bild();
    } else {
        TBitmap klein;
        BitmapVerkleinern(d.bild, klein, b, h);
        d.vorschau = klein.Bild();
    }
}

void KonvertZielErzeugen(const QString& ziel, const TKonvertVorgaben& v, TKonvertDatei& d, bool alleine)
{
    // Leaves erzeugt false and gear null, so the window's loop loads and makes the file again
    // alone.
    auto nochmal = [&d] {
        // The picture may be changed half-way: it is loaded again.
        d.gear = nullptr;
        d.inhalt.clear();
        d.fehler.clear();
    };
    // d.gear must be set. KonvertVorbereiten checks it, and the loop loads the file again whenever
    // it is null.
    TGear& gear = *d.gear;
    int neueBreite = 0, neueHoehe = 0;
    const bool skalieren = KonvertNeueGroesse(d.bild.Width(), d.bild.Height(), v.zielBreite, v.zielHoehe,
                                              v.nurVerkleinern, neueBreite, neueHoehe);
    if (!alleine) {
        // From this file's share: the resampler's intermediate, and about
        // three times the picture written for sharpening, depth and encoding.
        const int b = skalieren ? neueBreite : d.bild.Width(), h = skalieren ? neueHoehe : d.bild.Height();
        // At 3 bytes a pixel. Example: 4000x3000 to 800x600 needs 3·800·3·600 = 4,320,000 plus
        // 800·3·3000 = 7,200,000, which is 11,520,000.
        const qint64 bedarf = 3 * qint64(b) * 3 * h + (skalieren ? qint64(b) * 3 * d.bild.Height() : 0);
        QString fehler;
        // When this file's part cannot cover the need, the file is left for the window.
        if (!GearSpeicherNehmen(bedarf, fehler))
            return nochmal();
    }
    if (skalieren) {
        bool gemeldet = false;
        if (!KonvertSkalieren(d.bild, neueBreite, neueHoehe, v.filter, v.quick, v.schaerfe, &gemeldet)) {
            if (!alleine)
                return nochmal();
            // Alone, a failed resize is final: erzeugt is set, and the loop stops the whole run on
            // skalierFehler.
            d.skalierFehler = true;
            d.skalierGemeldet = gemeldet;
            d.erzeugt = true;
            return;
        }
        // The control now holds the resized bitmap, so the resized picture is encoded. Without a
        // resize it keeps the source at its own depth.
        gear.SetPicture(d.bild);
    }
    TSchreibZusatz zusatz;
    if (v.exif)
        zusatz.exif = d.exif.get();
    zusatz.kommentar = v.kommentarDerQuelle ? d.kommentar : v.kommentar;
    if (BildErzeugen(gear, v.schluessel, ziel, zusatz, d.inhalt, d.fehler) != TSchreibSchritt::Fertig) {
        if (!alleine)
            return nochmal();
        // Alone, d.fehler stays and the empty content tells the loop that nothing can be written.
        d.inhalt.clear();
    }
    // Set on both success and a final failure alone.
    d.erzeugt = true;
}

TKonvertDatei KonvertVorbereiten(const QString& quelle, const QString& ziel, const TKonvertVorgaben& v, int anteile)
{
    TKonvertDatei d;
    TGear gear;
    // The divisor is at least 1. With anteile 5, each worker is given a fifth of the memory
    // available now.
    const TGearSpeicherRahmen anteil(GearVerfuegbarerSpeicher() / std::max(1, anteile));
    KonvertLaden(quelle, v, gear, d, false);
    if (d.gear)
        KonvertZielErzeugen(ziel, v, d, false);
    // The control stays with this thread; what is left undone, the window
    // does again with GearK.
    d.gear = nullptr;
    return d;
}

// ======================================================================
// The window
// ======================================================================

TfrmKonvertieren::TfrmKonvertieren(QWidget* parent) : TZielFenster(parent)
{
    setObjectName(QStringLiteral("frmKonvertieren"));
    // Only the first window registers itself; a later one leaves the global as it is.
    if (!frmKonvertieren)
        frmKonvertieren = this;
    FormCreate();
}

TfrmKonvertieren::~TfrmKonvertieren()
{
    // Cleared only when it still points to this window.
    if (frmKonvertieren == this)
        frmKonvertieren = nullptr;
}

void TfrmKonvertieren::FormCreate()
{
    setWindowTitle(QStringLiteral("Konvertieren"));
    setProperty("HilfeKontext", 6);
    setFont(QApplication::font("QMenu"));
    // Owned by the window through its parent.
    GearK = new TGear(this);
    GearK->setObjectName(QStringLiteral("GearK"));

    auto fett = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    lblZieldateityp = fett("lblZieldateityp", QStringLiteral("Zieldateityp"));
    lblZielordner = fett("lblZielordner", QStringLiteral("Zielordner"));
    lblBildname = fett("lblBildname", QStringLiteral("Bildname"));

    TypListeErzeugen();

    QHBoxLayout* tiefen = TiefenFormenAnlegen(this, shp24Bit, shp8Bit, shp4Bit, shp1Bit);

    OrdnerBaumErzeugen();
    ediZielverz = new QLineEdit(this);
    ediZielverz->setObjectName(QStringLiteral("ediZielverz"));

    auto* vorschauFlaeche = new QWidget(this);
    // A fixed size keeps the layout from resizing the area. The frame's geometry, read in Vorgaben
    // as rahmen, stays (0,0,236,236).
    vorschauFlaeche->setFixedSize(RahmenSeite, RahmenSeite);
    shpRahmen = new QFrame(vorschauFlaeche);
    shpRahmen->setObjectName(QStringLiteral("shpRahmen"));
    shpRahmen->setFrameShape(QFrame::Box);
    shpRahmen->setGeometry(0, 0, RahmenSeite, RahmenSeite);
    // A sibling of the frame in the same area, so the rectangle computed from the frame's geometry
    // places the preview directly.
    Vorschau = new QLabel(vorschauFlaeche);
    Vorschau->setObjectName(QStringLiteral("Vorschau"));
    // Hidden until a file has been read.
    Vorschau->hide();

    // Placeholder; FormActivate sets the real count.
    lblBilderzahl = new QLabel(QStringLiteral("20 Bilder werden konvertiert"), this);
    lblBilderzahl->setObjectName(QStringLiteral("lblBilderzahl"));
    lblZielgroesse = new QLabel(QStringLiteral("Zielgröße"), this);
    lblZielgroesse->setObjectName(QStringLiteral("lblZielgroesse"));

    cbOrdnerBeibehalten = new QCheckBox(QStringLiteral("Ordnername beibehalten"), this);
    cbOrdnerBeibehalten->setObjectName(QStringLiteral("cbOrdnerBeibehalten"));
    cbKonvertierenDatum = new QCheckBox(QStringLiteral("Originaldatum und Zeit beibehalten"), this);
    cbKonvertierenDatum->setObjectName(QStringLiteral("cbKonvertierenDatum"));
    // FormActivate overrides this with KonvertierenDatum.
    cbKonvertierenDatum->setChecked(true);
    cbEXIFschreibenTempK = new QCheckBox(QStringLiteral("Vorhandene JPEG/EXIF-Daten beibehalten."), this);
    cbEXIFschreibenTempK->setObjectName(QStringLiteral("cbEXIFschreibenTempK"));

    auto knopf = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // No button but btnKonvertieren, the default, reacts to Enter.
        b->setAutoDefault(false);
        return b;
    };
    btnZielGroesse = knopf("btnZielGroesse", QStringLiteral("Zielgröße"));
    FormatoptionenErzeugen();
    btnAbbrechen = knopf("btnAbbrechen", QStringLiteral("&Abbrechen"));
    btnKonvertieren = knopf("btnKonvertieren", QStringLiteral("&Konvertieren"));
    btnKonvertieren->setDefault(true);

    auto* links = new QVBoxLayout;
    links->addWidget(lblZieldateityp);
    links->addWidget(lvSaveTyp, 1);
    links->addLayout(tiefen);
    links->addWidget(btnFormatoptionen, 0, Qt::AlignLeft);
    auto* mitte = new QVBoxLayout;
    mitte->addWidget(lblZielordner);
    mitte->addWidget(ShellTreeView1, 1);
    mitte->addWidget(ediZielverz);
    mitte->addWidget(cbOrdnerBeibehalten);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(lblBildname);
    rechts->addWidget(vorschauFlaeche);
    rechts->addWidget(lblBilderzahl);
    rechts->addWidget(lblZielgroesse);
    rechts->addWidget(btnZielGroesse, 0, Qt::AlignLeft);
    rechts->addStretch(1);
    auto* oben = new QHBoxLayout;
    oben->addLayout(links, 2);
    oben->addLayout(mitte, 3);
    oben->addLayout(rechts, 0);
    auto* unten = new QHBoxLayout;
    auto* haken = new QVBoxLayout;
    haken->addWidget(cbKonvertierenDatum);
    haken->addWidget(cbEXIFschreibenTempK);
    unten->addLayout(haken);
    unten->addStretch(1);
    unten->addWidget(btnKonvertieren);
    unten->addWidget(btnAbbrechen);
    auto* spalte = new QVBoxLayout(this);
    spalte->addLayout(oben, 1);
    spalte->addLayout(unten);
    resize(900, 560);

    QCoreApplication::processEvents();
    TypListeFuellen();
    // clicked fires only on user clicks, so setChecked in FormActivate does not run these
    // handlers.
    connect(cbOrdnerBeibehalten, &QCheckBox::clicked, this, [this] { cbOrdnerBeibehaltenClick(); });
    connect(cbKonvertierenDatum, &QCheckBox::clicked, this, [this] { cbKonvertierenDatumClick(); });
    connect(btnZielGroesse, &QPushButton::clicked, this, [this] { btnZielGroesseClick(); });
    connect(btnAbbrechen, &QPushButton::clicked, this, [this] { btnAbbrechenClick(); });
    connect(btnKonvertieren, &QPushButton::clicked, this, [this] { btnKonvertierenClick(); });
}

// ---- Folder --------------------------------------------------------------

void TfrmKonvertieren::cbOrdnerBeibehaltenClick()
{
    // With the folder kept, each target goes beside its source, so the tree and path field are
    // disabled.
    const bool frei = !cbOrdnerBeibehalten->isChecked();
    ShellTreeView1->setEnabled(frei);
    ediZielverz->setEnabled(frei);
}

void TfrmKonvertieren::cbKonvertierenDatumClick()
{
    // Kept across showings; FormActivate restores the box from it.
    KonvertierenDatum = cbKonvertierenDatum->isChecked();
}

// ---- Other windows -------------------------------------------------------

void TfrmKonvertieren::ZielgroesseZeigen()
{
    // A sum of zero means the size is kept. Example: 800 and 600 show "Zielgröße: 800 x 600".
    if (ZielBreite + ZielHoehe != 0)
        lblZielgroesse->setText(QStringLiteral("Zielgröße: %1 x %2").arg(ZielBreite).arg(ZielHoehe));
    else
        lblZielgroesse->setText(QStringLiteral("Zielgröße: Bildgröße beibehalten"));
}

void TfrmKonvertieren::btnZielGroesseClick()
{
    // Created once and reused. Until then Vorgaben falls back to filter 5 and sharpening 8.
    if (!frmZielgroesse)
        frmZielgroesse = new TfrmZielgroesse(this);
    frmZielgroesse->exec();
    ZielgroesseZeigen();
}

// ---- Opening and closing -------------------------------------------------

void TfrmKonvertieren::FormActivate()
{
    m_zeigt = true;
    Vorschau->hide();
    QCoreApplication::processEvents();
    // BildListe is the list the run will convert.
    lblBilderzahl->setText(QString::number(BildListe.size()) + QStringLiteral(" Bilder werden konvertiert."));
    cbKonvertierenDatum->setChecked(KonvertierenDatum);

    // A stored type no row knows: the row last chosen (at first the first).
    TypZeigen(KonvertierenTyp);

    if (!BildListe.isEmpty()) {
        // Loaded alone into GearK, so the first file shows in the preview and BildK holds it.
        LadeKonvertBild(BildListe.first());
        lblBildname->setText(QFileInfo(BildListe.first()).fileName());
    }
    ZielgroesseZeigen();
    QCoreApplication::processEvents();
    // Format options exist only for the jpg type.
    btnFormatoptionen->setEnabled(m_typ == QLatin1String("jpg"));
    cbEXIFschreibenTempK->setChecked(ExifSchreiben);
    ZielTyp = m_typ;

    ZielOrdnerZeigen();
    // A stop left from an earlier showing must not end the next run at once.
    KonvertAbbruch = false;
    ediZielverz->setFocus();
    // Puts the cursor at the end of the folder path.
    ediZielverz->setCursorPosition(ediZielverz->text().size());
}

void TfrmKonvertieren::FormClose()
{
    // Frees the pictures held for the preview when the window closes.
    GearK->DelImage();
    BildK.Clear();
    QCoreApplication::processEvents();
    // The chosen row's key is remembered for TypZeigen at the next showing.
    if (QTreeWidgetItem* zeile = GewaehlteZeile())
        KonvertierenTyp = TypZeilenSchluessel(zeile);
}

void TfrmKonvertieren::done(int ergebnis)
{
    // During a run every way of closing is a request to stop.
    if (m_laeuft) {
        KonvertAbbruch = true;
        return;
    }
    // FormClose runs for accept and reject alike, before the dialog ends.
    FormClose();
    QDialog::done(ergebnis);
}

void TfrmKonvertieren::closeEvent(QCloseEvent* ereignis)
{
    // Ignoring the event keeps the window open; the loop sees the flag before the next file.
    if (m_laeuft) {
        KonvertAbbruch = true;
        ereignis->ignore();
        return;
    }
    QDialog::closeEvent(ereignis);
}

void TfrmKonvertieren::btnAbbrechenClick()
{
    KonvertAbbruch = true;
    // During a run only the flag is set, and the dialog stays until the loop ends.
    if (!m_laeuft)
        reject();
}

// ---- Loading -------------------------------------------------------------

bool TfrmKonvertieren::LadeKonvertBild(const QString& pfad)
{
    TKonvertDatei datei;
    // The empty row key is enough, since loading uses only hintergrund and rahmen from the
    // settings.
    KonvertLaden(pfad, Vorgaben(QString()), *GearK, datei, true);
    QCoreApplication::processEvents();
    DateiZeigen(datei);
    return datei.gelesen;
}

void TfrmKonvertieren::DateiZeigen(const TKonvertDatei& datei)
{
    AktKommentar = datei.kommentar;
    // An invalid date leaves the previous AktDateiDatum in place.
    if (datei.datum.isValid())
        AktDateiDatum = datei.datum;
    // For an unreadable file loaded alone, bild is cleared, so BildK becomes empty.
    BildK = datei.bild;
    if (!datei.gelesen) {
        Vorschau->hide();
        return;
    }
    // vorschauRahmen is in the frame's coordinates, which are the preview area's coordinates.
    Vorschau->setGeometry(datei.vorschauRahmen);
    Vorschau->setScaledContents(datei.vorschauGestreckt);
    Vorschau->setPixmap(QPixmap::fromImage(datei.vorschau));
    Vorschau->show();
}

TKonvertVorgaben TfrmKonvertieren::Vorgaben(const QString& schluessel) const
{
    // Built once when a run starts, so the workers read a fixed copy and never the widgets.
    TKonvertVorgaben v;
    v.schluessel = schluessel;
    v.zielBreite = ZielBreite;
    v.zielHoehe = ZielHoehe;
    v.nurVerkleinern = NurVerkleinern;
    const TfrmZielgroesse* z = frmZielgroesse;
    v.filter = z ? z->FilterIndex() : 5;
    v.quick = z && z->IstQuick();
    v.schaerfe = z ? z->SchaerfeMenge() : 8;
    v.exif = cbEXIFschreibenTempK->isChecked();
    v.datum = cbKonvertierenDatum->isChecked();
    // Only a picture from a file passes its own comment on; otherwise the comment to write is
    // taken now.
    v.kommentarDerQuelle = BildQuelle == BildQuelleDatei;
    if (!v.kommentarDerQuelle)
        v.kommentar = SchreibKommentar();
    v.hintergrund = HgFarbeRgb();
    v.rahmen = shpRahmen->geometry();
    return v;
}

// ---- The run -------------------------------------------------------------

void TfrmKonvertieren::SteuerungFreigeben(bool frei)
{
    // btnAbbrechen is not in the list, so it stays usable during a run.
    for (QWidget* w : std::initializer_list<QWidget*>{lvSaveTyp, cbOrdnerBeibehalten, cbKonvertierenDatum,
                                                      cbEXIFschreibenTempK, btnZielGroesse, btnKonvertieren})
        w->setEnabled(frei);
    // On enabling, the same conditions as FormActivate and cbOrdnerBeibehaltenClick apply again.
    btnFormatoptionen->setEnabled(frei && m_typ == QLatin1String("jpg"));
    ShellTreeView1->setEnabled(frei && !cbOrdnerBeibehalten->isChecked());
    ediZielverz->setEnabled(frei && !cbOrdnerBeibehalten->isChecked());
}

void TfrmKonvertieren::btnKonvertierenClick()
{
    // The loop handles events, so a second start must not begin another run inside the first.
    if (m_laeuft)
        return;
    QTreeWidgetItem* zeile = GewaehlteZeile();
    if (!zeile) {
        Meldung(QStringLiteral("Bitte wählen Sie einen Zieldateityp."), TMeldungArt::Information, mbOk);
        return;
    }
    const QString schluessel = TypZeilenSchluessel(zeile);
    // The extension comes from the row's second column.
    const QString endung = TypEndung(zeile->text(1));

    const QString ordner = ZielOrdnerAusEingabe(ediZielverz->text().trimmed(), m_ordner);
    // An empty folder or one that cannot be made ends here, before anything is locked.
    if (ordner.isEmpty() || !ZielOrdnerAnlegen(ordner))
        return;

    m_laeuft = true;
    SteuerungFreigeben(false);
    // An All answer from an earlier run does not carry over.
    AlleUeberschreiben = false;
    QStringList unlesbar, teilweise, fehlgeschlagen;
    bool skalierFehler = false;
    // A copy, so the run goes over the list as it was at the start.
    const QStringList liste = BildListe;
    const TKonvertVorgaben vorgaben = Vorgaben(schluessel);
    QStringList ziele;
    // With the folder kept, a target may be its own source or a later source; TKonvertVorlauf does
    // not read such a file ahead.
    for (const QString& quelle : liste) {
        const QFileInfo quellInfo(quelle);
        ziele << EndungErsetzen(cbOrdnerBeibehalten->isChecked() ? quellInfo.absoluteFilePath()
                                                                 : PfadVerbinden(ordner, quellInfo.fileName()),
                                endung);
    }
    {
        // The hourglass and the read-ahead end with this block, before the controls are enabled
        // again and the summary is shown.
        TSanduhr sanduhr;
        // Made here, on the GUI thread; the workers put it in the place of a
        // picture they cannot read.
        FehlerBild();
        TKonvertVorlauf vorlauf(liste, ziele, vorgaben);
        for (int i = 0; i < liste.size(); ++i) {
            // Lets Abbrechen and closing reach the flag before each file.
            QCoreApplication::processEvents();
            // A stopped run still ends in accept() below, unless a resize failed.
            if (KonvertAbbruch)
                break;
            const QString quelle = liste.at(i);
            const QString& ziel = ziele.at(i);
            lblBildname->setText(QFileInfo(quelle).fileName());
            lblBilderzahl->setText(QStringLiteral("Bild %1 von %2 wird konvertiert.").arg(i + 1).arg(liste.size()));
            try {
                // May start the workers at i.
                TKonvertDatei datei = vorlauf.Holen(i);
                // Not to be read ahead, or short of memory beside the others:
                // loaded here, alone.
                if (!datei.geladen) {
                    // Stops the workers before GearK is used alone. The next Holen restarts from
                    // its own index.
                    vorlauf.Anhalten();
                    KonvertLaden(quelle, vorgaben, *GearK, datei, true);
                }
                DateiZeigen(datei);
                // The preview is already hidden by DateiZeigen; the file goes to the unreadable
                // list.
                if (!datei.gelesen) {
                    unlesbar << quelle;
                    continue;
                }
                QCoreApplication::processEvents();

                // Over its own source a picture that cannot keep all the file
                // holds is asked about each time: All answers only the plain
                // question, and is not offered with the loss.
                const bool vorhanden = QFileInfo::exists(ziel);
                const TQuellVerlust quellVerlust{datei.beschaedigt, datei.durchsichtig, datei.seiten};
                const QString verlust = vorhanden ? VerlustBeimUeberschreiben(ziel, quelle, quellVerlust) : QString();
                // Example: with AlleUeberschreiben set and no loss text, nothing is asked and the
                // target is replaced. Any loss text brings the question back, without All.
                if (vorhanden && (!AlleUeberschreiben || !verlust.isEmpty())) {
                    // The arrow over the question, not the run's hourglass.
                    QApplication::setOverrideCursor(Qt::ArrowCursor);
                    const int antwort = UeberschreibenFragen(
                        ziel, TMeldungArt::Information,
                        mbJa | mbNein | mbAbbrechen | (verlust.isEmpty() ? mbAlle : 0), verlust);
                    QApplication::restoreOverrideCursor();
                    if (antwort == mbNein)
                        continue;
                    if (antwort == mbAlle)
                        AlleUeberschreiben = true;
                    else if (antwort != mbJa) {
                        KonvertAbbruch = true;
                        continue;
                    }
                }

                // Left undone by a worker: made here, alone, from the file
                // loaded anew when the worker had begun to change its picture.
                if (!datei.erzeugt) {
                    vorlauf.Anhalten();
                    // A worker always returns gear null, so a file it left undone is loaded again.
                    // A file loaded at the start of this pass keeps GearK and goes straight on.
                    if (!datei.gear) {
                        KonvertLaden(quelle, vorgaben, *GearK, datei, true);
                        DateiZeigen(datei);
                        if (!datei.gelesen) {
                            unlesbar << quelle;
                            continue;
                        }
                    }
                    KonvertZielErzeugen(ziel, vorgaben, datei, true);
                }
                // A resize failure ends the whole run, and the window stays open below.
                if (datei.skalierFehler) {
                    QCoreApplication::processEvents();
                    if (!datei.skalierGemeldet)
                        Meldung(QStringLiteral("Fehler beim Skalieren. Das erzeugte Bild ist zu groß."),
                                TMeldungArt::Warnung, mbOk);
                    skalierFehler = true;
                    break;
                }

                QString fehler = datei.fehler;
                const bool geschrieben =
                    !datei.inhalt.isEmpty()
                    && KonvertZielErsetzen(ziel, datei.inhalt, vorgaben.datum ? datei.datum : QDateTime(), fehler);
                if (!geschrieben)
                    fehlgeschlagen << quelle + QStringLiteral(": ") + fehler;
                else if (datei.beschaedigt)
                    teilweise << quelle;
                QCoreApplication::processEvents();
            } catch (const std::exception& e) {
                const QString grund = AusnahmeGrund(e);
                fehlgeschlagen << (grund.isEmpty() ? quelle : quelle + QStringLiteral(": ") + grund);
            } catch (...) {
                fehlgeschlagen << quelle;
            }
        }
    }
    // The workers are stopped and the hourglass is gone by now.
    m_laeuft = false;
    SteuerungFreigeben(true);

    // Lines are joined with \r, with a blank line between groups.
    if (!unlesbar.isEmpty() || !teilweise.isEmpty() || !fehlgeschlagen.isEmpty()) {
        QString text;
        if (!unlesbar.isEmpty())
            text += QStringLiteral("Diese Dateien konnten nicht gelesen werden und wurden übersprungen:")
                    + QStringLiteral("\r") + unlesbar.join(QLatin1Char('\r')) + QStringLiteral("\r\r");
        // Their targets look complete: what the sources still hold beyond
        // the damage is only in the sources.
        if (!teilweise.isEmpty())
            text += QStringLiteral("Diese Dateien konnten nur teilweise gelesen werden; ihre fehlenden Teile sind mit "
                                   "der Hintergrundfarbe gefüllt:")
                    + QStringLiteral("\r") + teilweise.join(QLatin1Char('\r')) + QStringLiteral("\r\r");
        if (!fehlgeschlagen.isEmpty())
            text += QStringLiteral("Diese Dateien konnten nicht konvertiert werden:") + QStringLiteral("\r")
                    + fehlgeschlagen.join(QLatin1Char('\r')) + QStringLiteral("\r\r");
        Meldung(text, TMeldungArt::Warnung, mbOk);
    }
    // The window stays open so the target size can be changed.
    if (skalierFehler)
        return;
    // The entered folder is remembered even when targets went beside their sources.
    SpeicherVerzeichnis = ordner;
    accept();
}
