// The save window and the saving of the working bitmap.
#include "Speichern.h"
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include "OrdnerBaum.h"
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolTip>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cerrno>
#include <exception>
#include <sys/stat.h>
#include "DatumZeitSetzen.h"
#include "Einstellungen.h"
#include "ExifDaten.h"
#include "Formatoption.h"
#include "gear/Gear.h"
#include "Global.h"
#include "JpgKommentar.h"
#include "Meldung.h"
#include "Menuset.h"
#include "gear/SicherErsetzen.h"
#include "ZelvanoMain.h"
#include "Zielfragen.h"

// The first window created registers itself here; the destructor clears the pointer only while it
// still points to that window.
TfrmSpeichern* frmSpeichern = nullptr;

namespace {

// The save id for which the JPEG options are set and the EXIF and comment steps run.
constexpr int JpegSpeicherId = 21;

// Busy mode for the length of a write, also when it throws.
struct TArbeitsModus {
    TArbeitsModus() { SetzeArbeitsModus(true); }
    ~TArbeitsModus() { SetzeArbeitsModus(false); }
};

// Linux keeps blanks at the end of a name; the padded two-letter type codes
// ("Foto.g3 ") must not create names no mask of the program finds.
QString OhneEndBlanks(const QString& name)
{
    // Counts back over trailing blanks only: "Foto.g3 " gives "Foto.g3", a name of blanks alone
    // gives an empty string, and blanks elsewhere stay.
    qsizetype n = name.size();
    while (n > 0 && name.at(n - 1) == QLatin1Char(' '))
        --n;
    return name.left(n);
}

} // namespace

QString TypEndung(const QString& typ)
{
    return QLatin1Char('.') + typ.trimmed().toLower();
}

QString SchreibKommentar()
{
    // A loaded file keeps the comment it carried; every other source gets the program name with
    // ProgrammVersion(2).
    return BildQuelle == BildQuelleDatei ? AktKommentar : QStringLiteral("Erstellt mit Zelvano ") + ProgrammVersion(2);
}

TSchreibSchritt BildSchreiben(TGear& gear, const QString& schluessel, const QString& pfad,
                              const TSchreibZusatz& zusatz, QString& fehler)
{
    // Depth and save id follow the row key, so each call sets the control up anew before writing.
    FormatFarbtiefeVorbereiten(gear, schluessel);
    const int speicherId = FormatSpeicherId(schluessel);
    gear.SetSaveFormat(speicherId);
    if (speicherId == JpegSpeicherId)
        JpgOptionenSetzen(gear);
    {
        TArbeitsModus arbeit;
        // The scope ends busy mode right after SaveImage, before the result is checked and any
        // message is shown.
        gear.SaveImage(pfad);
    }
    const QFileInfo geschrieben(pfad);
    // The write counts as failed when the control reports errors, or when no non-empty file stands
    // at pfad afterwards, even if the control reported nothing.
    if (gear.ErrCount() > 0 || !geschrieben.isFile() || geschrieben.size() <= 0) {
        // The control's last error is preferred; only when that gives no text is the generic
        // German message with the path used.
        fehler = gear.ErrCount() > 0 ? gear.LetzterFehler() : QString();
        if (fehler.isEmpty())
            fehler = QStringLiteral("Die Datei %1 wurde nicht geschrieben.").arg(pfad);
        return TSchreibSchritt::Bild;
    }
    if (speicherId == JpegSpeicherId) {
        // EXIF is inserted only when data were handed in and hold EXIF; the written image's width
        // and height are passed along.
        if (zusatz.exif && zusatz.exif->HatExif()
            && !zusatz.exif->ExifEinfuegen(pfad, gear.ImageWidth(), gear.ImageHeight(), fehler))
            return TSchreibSchritt::Exif;
        // The comment step runs for every JPEG, also with an empty kommentar; if it fails, the
        // image and any EXIF data are already written.
        if (!JpgKommentarSchreiben(pfad, zusatz.kommentar, fehler))
            return TSchreibSchritt::Kommentar;
    }
    // Only a valid datum is applied. It comes last, so no later write to the content changes the
    // file's time again.
    if (zusatz.datum.isValid() && !DateiDatumSetzen(pfad, true, true, true, zusatz.datum)) {
        fehler = QStringLiteral("Das Datum der Datei %1 konnte nicht gesetzt werden.").arg(pfad);
        return TSchreibSchritt::Datum;
    }
    return TSchreibSchritt::Fertig;
}

TSchreibSchritt BildErzeugen(TGear& gear, const QString& schluessel, const QString& name,
                             const TSchreibZusatz& zusatz, QByteArray& inhalt, QString& fehler)
{
    FormatFarbtiefeVorbereiten(gear, schluessel);
    const int speicherId = FormatSpeicherId(schluessel);
    gear.SetSaveFormat(speicherId);
    if (speicherId == JpegSpeicherId)
        JpgOptionenSetzen(gear);
    // Failure is a false return or an empty buffer; the reason is chosen as in BildSchreiben, with
    // name in place of a path.
    if (!gear.SaveToBytes(inhalt) || inhalt.isEmpty()) {
        fehler = gear.ErrCount() > 0 ? gear.LetzterFehler() : QString();
        if (fehler.isEmpty())
            fehler = QStringLiteral("Die Datei %1 wurde nicht geschrieben.").arg(name);
        return TSchreibSchritt::Bild;
    }
    if (speicherId == JpegSpeicherId) {
        // Receives each step's output, and swapping moves it into inhalt without a copy. After the
        // first swap neu holds the bytes from before EXIF and serves as the comment step's output
        // buffer.
        QByteArray neu;
        if (zusatz.exif && zusatz.exif->HatExif()) {
            if (!zusatz.exif->ExifEinbauen(inhalt, gear.ImageWidth(), gear.ImageHeight(), neu, fehler, name))
                return TSchreibSchritt::Exif;
            inhalt.swap(neu);
        }
        if (!JpgKommentarEinbauen(inhalt, zusatz.kommentar, neu, fehler, name))
            return TSchreibSchritt::Kommentar;
        inhalt.swap(neu);
    }
    return TSchreibSchritt::Fertig;
}

QString SpeichernVerweigertText()
{
    return QStringLiteral("Angezeigt wird nur das Fehlerbild; es wird nicht gespeichert.");
}

QString EndungErsetzen(const QString& name, const QString& endung)
{
    const qsizetype trenner = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype punkt = name.lastIndexOf(QLatin1Char('.'));
    // Only a dot after the last slash counts. "Foto.bmp" with ".jpg" gives "Foto.jpg". "a.b/Foto"
    // has its dot before the slash (punkt 1 < trenner 3) and gets ".jpg" appended. Without a slash
    // trenner is -1, so any dot counts.
    if (punkt > trenner)
        return name.left(punkt) + endung;
    return name + endung;
}

// ======================================================================
// The window
// ======================================================================

TfrmSpeichern::TfrmSpeichern(QWidget* parent) : TZielFenster(parent)
{
    setObjectName(QStringLiteral("frmSpeichern"));
    if (!frmSpeichern)
        frmSpeichern = this;
    FormCreate();
}

TfrmSpeichern::~TfrmSpeichern()
{
    if (frmSpeichern == this)
        frmSpeichern = nullptr;
}

void TfrmSpeichern::FormCreate()
{
    setWindowTitle(QStringLiteral("Speichern"));
    setProperty("HilfeKontext", 5);
    setFont(QApplication::font("QMenu"));

    OrdnerBaumErzeugen();

    flbSpeichern = new QListWidget(this);
    flbSpeichern->setObjectName(QStringLiteral("flbSpeichern"));
    // Tool tips of the file list arrive through eventFilter, which shows the full text of cut-off
    // names.
    flbSpeichern->viewport()->installEventFilter(this);

    TypListeErzeugen();

    ediDateiname = new QLineEdit(this);
    ediDateiname->setObjectName(QStringLiteral("ediDateiname"));
    ediZielverz = new QLineEdit(this);
    ediZielverz->setObjectName(QStringLiteral("ediZielverz"));

    QHBoxLayout* tiefen = TiefenFormenAnlegen(this, shp24Bit, shp8Bit, shp4Bit, shp1Bit);

    cbSpeichernDatum = new QCheckBox(QStringLiteral("Originaldatum und Zeit beibehalten"), this);
    cbSpeichernDatum->setObjectName(QStringLiteral("cbSpeichernDatum"));
    cbEXIFschreibenTemp = new QCheckBox(QStringLiteral("Vorhandene JPEG/EXIF-Daten beibehalten."), this);
    cbEXIFschreibenTemp->setObjectName(QStringLiteral("cbEXIFschreibenTemp"));

    btnSpeichern = new QPushButton(QStringLiteral("&Speichern"), this);
    btnSpeichern->setObjectName(QStringLiteral("btnSpeichern"));
    // Enter triggers Speichern; Abbrechen does not become the default button when it gets the
    // focus.
    btnSpeichern->setDefault(true);
    btnAbbrechen = new QPushButton(QStringLiteral("&Abbrechen"), this);
    btnAbbrechen->setObjectName(QStringLiteral("btnAbbrechen"));
    btnAbbrechen->setAutoDefault(false);
    FormatoptionenErzeugen();

    auto* links = new QVBoxLayout;
    // Stretch factors: in the left column the folder tree gets three parts of the height and the
    // file list two. In the width, the left column gets three parts and the type column two.
    links->addWidget(ShellTreeView1, 3);
    links->addWidget(flbSpeichern, 2);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(lvSaveTyp, 1);
    rechts->addLayout(tiefen);
    rechts->addWidget(btnFormatoptionen, 0, Qt::AlignLeft);
    auto* oben = new QHBoxLayout;
    oben->addLayout(links, 3);
    oben->addLayout(rechts, 2);
    auto* felder = new QGridLayout;
    felder->addWidget(new QLabel(QStringLiteral("Dateiname:"), this), 0, 0);
    felder->addWidget(ediDateiname, 0, 1);
    felder->addWidget(new QLabel(QStringLiteral("Ordner:"), this), 1, 0);
    felder->addWidget(ediZielverz, 1, 1);
    auto* knoepfe = new QHBoxLayout;
    auto* haken = new QVBoxLayout;
    haken->addWidget(cbSpeichernDatum);
    haken->addWidget(cbEXIFschreibenTemp);
    knoepfe->addLayout(haken);
    knoepfe->addStretch(1);
    knoepfe->addWidget(btnSpeichern);
    knoepfe->addWidget(btnAbbrechen);
    auto* spalte = new QVBoxLayout(this);
    spalte->addLayout(oben, 1);
    spalte->addLayout(felder);
    spalte->addLayout(knoepfe);
    resize(760, 540);

    QCoreApplication::processEvents();
    TypListeFuellen();
    // Both signals lead to flbSpeichernChange: currentItemChanged follows keyboard moves, and
    // itemClicked also covers a click on the entry that is already current.
    connect(flbSpeichern, &QListWidget::currentItemChanged, this, [this] { flbSpeichernChange(); });
    connect(flbSpeichern, &QListWidget::itemClicked, this, [this] { flbSpeichernChange(); });
    connect(cbSpeichernDatum, &QCheckBox::clicked, this, [this] { cbSpeichernDatumClick(); });
    connect(btnSpeichern, &QPushButton::clicked, this, [this] { btnSpeichernClick(); });
    // Abbrechen goes through reject and so through done, which still remembers the chosen type.
    connect(btnAbbrechen, &QPushButton::clicked, this, [this] { reject(); });
}

// ---- Rows of the type list ---------------------------------------------

QString TfrmSpeichern::GewaehlterSchluessel() const
{
    return TypZeilenSchluessel(GewaehlteZeile());
}

void TfrmSpeichern::lvSaveTypSelectItem(QTreeWidgetItem* eintrag)
{
    // The base class handles the row first, and m_typ is read only afterwards for the new
    // extension. An empty name field stays empty.
    TZielFenster::lvSaveTypSelectItem(eintrag);
    if (eintrag && !ediDateiname->text().isEmpty())
        ediDateiname->setText(EndungErsetzen(ediDateiname->text(), TypEndung(m_typ)));
}

// ---- Folder tree and file list -----------------------------------------

void TfrmSpeichern::DateilisteLesen(const QString& ordner)
{
    // Without blocking, clearing and refilling would emit currentItemChanged and run
    // flbSpeichernChange while the list is rebuilt.
    flbSpeichern->blockSignals(true);
    flbSpeichern->clear();
    if (!ordner.isEmpty())
        flbSpeichern->addItems(QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System,
                                                      QDir::Name | QDir::IgnoreCase));
    flbSpeichern->blockSignals(false);
}

void TfrmSpeichern::OrdnerGewechselt()
{
    // A folder change in the tree refreshes the list for the folder now shown.
    DateilisteLesen(m_ordner);
}

void TfrmSpeichern::ShellTreeView1Aktualisieren()
{
    // The model follows the file system by itself; the file list does not.
    if (!m_ordner.isEmpty())
        DateilisteLesen(m_ordner);
}

void TfrmSpeichern::flbSpeichernChange()
{
    if (QListWidgetItem* eintrag = flbSpeichern->currentItem())
        if (eintrag->isSelected())
            ediDateiname->setText(EndungErsetzen(eintrag->text(), TypEndung(m_typ)));
}

void TfrmSpeichern::ApplicationEvents1ShowHint(const QPoint& position)
{
    QWidget* flaeche = flbSpeichern->viewport();
    QListWidgetItem* eintrag = flbSpeichern->itemAt(position);
    // Away from any entry, a hint already shown is removed.
    if (!eintrag) {
        QToolTip::hideText();
        return;
    }
    const QString text = eintrag->text();
    // Only names cut off by the list's width get a hint.
    if (QFontMetrics(flbSpeichern->font()).horizontalAdvance(text) < flaeche->width()) {
        QToolTip::hideText();
        return;
    }
    const QRect rechteck = flbSpeichern->visualItemRect(eintrag);
    // Shown at the entry's top left; with the entry's rectangle passed, the hint disappears once
    // the mouse leaves that entry.
    QToolTip::showText(flaeche->mapToGlobal(QPoint(0, rechteck.top())), text, flaeche, rechteck);
}

bool TfrmSpeichern::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (objekt == flbSpeichern->viewport() && ereignis->type() == QEvent::ToolTip) {
        ApplicationEvents1ShowHint(static_cast<QHelpEvent*>(ereignis)->pos());
        // Consuming the event keeps the list from showing a tool tip of its own.
        return true;
    }
    return QDialog::eventFilter(objekt, ereignis);
}

// ---- Opening and closing -----------------------------------------------

void TfrmSpeichern::FormActivate()
{
    m_zeigt = true;
    // Wait cursor while the folder and list are read; it is restored at the end of this method.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();

    ZielOrdnerZeigen();
    DateilisteLesen(m_ordner);
    TypZeigen(SpeichernTyp);

    // The format options button works only for the jpg type.
    btnFormatoptionen->setEnabled(m_typ == QLatin1String("jpg"));
    cbEXIFschreibenTemp->setChecked(ExifSchreiben);
    ZielTyp = m_typ;

    cbSpeichernDatum->setChecked(SpeichernDatum);
    // The original date can be kept only for an image from a file. For other sources the stored
    // choice is shown but cannot be changed.
    cbSpeichernDatum->setEnabled(false);
    switch (BildQuelle) {
    case BildQuelleDatei:
        // The index is checked against the list before its file name is taken.
        if (BildIndex >= 0 && BildIndex < BildListe.size())
            ediDateiname->setText(QFileInfo(BildListe.at(BildIndex)).fileName());
        cbSpeichernDatum->setEnabled(true);
        break;
    case BildQuelleZwischenablage:
        // Clipboard and scanner images get fixed base names, and the extension is added below. Any
        // other source leaves the field as it was.
        ediDateiname->setText(QStringLiteral("Ablage"));
        break;
    case BildQuelleScanner:
        ediDateiname->setText(QStringLiteral("Scan"));
        break;
    default:
        break;
    }

    if (!ediDateiname->text().isEmpty())
        ediDateiname->setText(EndungErsetzen(ediDateiname->text(), TypEndung(m_typ)));
    ediDateiname->setFocus();
    btnSpeichern->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

void TfrmSpeichern::cbSpeichernDatumClick()
{
    // The choice is stored at once, even if the window is then cancelled.
    SpeichernDatum = cbSpeichernDatum->isChecked();
}

void TfrmSpeichern::FormClose()
{
    const QString schluessel = GewaehlterSchluessel();
    // An empty key (no rows) leaves the remembered type unchanged.
    if (!schluessel.isEmpty())
        SpeichernTyp = schluessel;
}

void TfrmSpeichern::done(int ergebnis)
{
    // Every way of closing, accept or reject, passes here, so the chosen type is remembered before
    // the dialog ends.
    FormClose();
    QDialog::done(ergebnis);
}

// ---- Saving ------------------------------------------------------------

void TfrmSpeichern::btnSpeichernClick()
{
    // The error picture never replaces a file, nor carries the EXIF data of
    // the file it stands for into one.
    if (NichtGeladenMelden(SpeichernVerweigertText()))
        return;
    try {
        const QString schluessel = GewaehlterSchluessel();
        // Without a row or a name nothing happens and no message is shown.
        if (schluessel.isEmpty() || ediDateiname->text().isEmpty())
            return;

        const QString ordner = ZielOrdnerAusEingabe(ediZielverz->text(), m_ordner);
        // ZielOrdnerAnlegen asks before creating a missing folder and reports its own failure.
        if (ordner.isEmpty() || !ZielOrdnerAnlegen(ordner))
            return;

        // The field is rewritten too, so the user sees the name that is actually used.
        ediDateiname->setText(EndungErsetzen(ediDateiname->text(), TypEndung(m_typ)));
        const QString name = ediDateiname->text();
        if (!DateinameGueltig(name)) {
            Meldung(QStringLiteral("Ein Dateiname darf keines der folgenden Zeichen enthalten:") + QStringLiteral("\r\r")
                        + QStringLiteral("\\   /   :   *   ?   \"   <   >   |"),
                    TMeldungArt::Fehler, mbOk);
            return;
        }

        // Trailing blanks are dropped only from the path; the field keeps them.
        const QString pfad = PfadVerbinden(ordner, OhneEndBlanks(name));
        const QFileInfo ziel(pfad);
        if (ziel.isDir()) {
            Meldung(QStringLiteral("Das Bild konnte nicht gespeichert werden.") + QStringLiteral("\r\r")
                        + QStringLiteral("„%1“ ist ein Ordner.").arg(pfad),
                    TMeldungArt::Fehler, mbOk);
            return;
        }
        // The old file stays until the new one is complete: it is replaced,
        // never deleted first.
        bool schutzAufgehoben = false;
        // The old permission bits, masked with 07777 (rwx, set-id and sticky bits), to put back if
        // the write fails.
        mode_t alteRechte = 0;
        // Over the file it was read from, a picture read only in part, laid
        // on the background or of one page of several loses what the file
        // holds beyond it.
        QString verlust;
        if (ziel.exists()) {
            // Empty unless pfad is the very file the shown picture came from and something of it
            // would be lost.
            verlust = VerlustBeimUeberschreiben(pfad);
            if (UeberschreibenFragen(pfad, TMeldungArt::Bestaetigung, mbJa | mbNein, verlust) != mbJa)
                return;
            if (DateiSchreibgeschuetzt(pfad)) {
                struct stat info {};
                const QByteArray name8 = QFile::encodeName(pfad);
                if (::stat(name8.constData(), &info) == 0)
                    alteRechte = info.st_mode & 07777;
                // Adds owner write to the old bits. e is errno from a failed chmod; if chmod
                // succeeds but the file still counts as protected, the message uses EACCES.
                const bool gehoben = ::chmod(name8.constData(), alteRechte | S_IWUSR) == 0;
                const int e = gehoben ? EACCES : errno;
                if (!gehoben || DateiSchreibgeschuetzt(pfad)) {
                    Meldung(SchreibfehlerText(pfad, e), TMeldungArt::Information, mbOk);
                    return;
                }
                schutzAufgehoben = true;
            }
        }

        // A non-empty verlust means the user confirmed the loss, which Schreiben uses to reset the
        // flags that described it.
        if (!Schreiben(schluessel, ordner, pfad, !verlust.isEmpty())) {
            // A failed write leaves the old file as it was, protection included.
            if (schutzAufgehoben)
                ::chmod(QFile::encodeName(pfad).constData(), alteRechte);
            btnSpeichern->setEnabled(true);
        }
    } catch (const std::exception& e) {
        // Any exception makes Speichern usable again and ends in one message; the reason from
        // AusnahmeGrund is added only when it has text.
        btnSpeichern->setEnabled(true);
        const QString grund = AusnahmeGrund(e);
        Meldung(QStringLiteral("Das Bild konnte nicht gespeichert werden.")
                    + (grund.isEmpty() ? QString() : QStringLiteral("\r\r") + grund),
                TMeldungArt::Fehler, mbOk);
    } catch (...) {
        btnSpeichern->setEnabled(true);
        Meldung(QStringLiteral("Das Bild konnte nicht gespeichert werden."), TMeldungArt::Fehler, mbOk);
    }
}

bool TfrmSpeichern::Schreiben(const QString& schluessel, const QString& ordner, const QString& pfad,
                              bool verlustHingenommen)
{
    TfrmZelvanoMain* haupt = frmZelvanoMain;
    // Needs the main window, its control and a non-empty original bitmap.
    if (!haupt || !haupt->Gear1 || haupt->OriginalBild.IsEmpty()) {
        Meldung(QStringLiteral("Das Bild konnte nicht gespeichert werden.") + QStringLiteral("\r\r")
                    + QStringLiteral("Es ist kein Bild vorhanden."),
                TMeldungArt::Fehler, mbOk);
        return false;
    }
    TGear& gear = *haupt->Gear1;

    QCoreApplication::processEvents();
    // The original bitmap is set into the control anew for every write, and then the depth chosen
    // for the image is prepared.
    gear.SetPicture(haupt->OriginalBild);
    FarbtiefeVorbereiten(gear, BildFarbtiefe);

    TSchreibZusatz zusatz;
    // EXIF data and the original date come only from a loaded file and only when their boxes are
    // ticked; the comment is always set.
    if (BildQuelle == BildQuelleDatei && cbEXIFschreibenTemp->isChecked())
        zusatz.exif = AktExifDaten;
    zusatz.kommentar = SchreibKommentar();
    if (BildQuelle == BildQuelleDatei && cbSpeichernDatum->isChecked())
        zusatz.datum = AktDateiDatum;

    // Kept off during the write so a second click cannot start another one. The failure paths here
    // and in btnSpeichernClick turn it on again.
    btnSpeichern->setEnabled(false);
    QString fehler;
    const TSchreibSchritt schritt = BildSchreiben(gear, schluessel, pfad, zusatz, fehler);
    // Only a failed image step counts as not written; the false result lets the caller restore the
    // old permissions.
    if (schritt == TSchreibSchritt::Bild) {
        Meldung(QStringLiteral("Das Bild konnte nicht gespeichert werden.") + QStringLiteral("\r\r") + fehler,
                TMeldungArt::Fehler, mbOk);
        return false;
    }

    // From here the image is on disk, so the edited mark is cleared and the menus are updated even
    // if a later step failed.
    BildBearbeitet = false;
    // The file now holds just the picture shown.
    if (verlustHingenommen) {
        BildBeschaedigt = BildDurchsichtig = false;
        BildSeitenzahl = 1;
    }
    MenuesSetzen();
    // The folder is remembered for the next save.
    SpeicherVerzeichnis = MitTrenner(ordner);

    if (schritt == TSchreibSchritt::Exif || schritt == TSchreibSchritt::Kommentar) {
        // EXIF and comment failures are reported but still return true: the file stands, the
        // window stays open for another try, and the old permissions are not put back.
        Meldung(schritt == TSchreibSchritt::Exif
                    ? QStringLiteral("Die EXIF-Daten konnten nicht geschrieben werden.") + QStringLiteral("\r\r") + fehler
                    : fehler,
                TMeldungArt::Fehler, mbOk);
        btnSpeichern->setEnabled(true);
        return true;
    }
    // Every other outcome, a failed date step included, closes the window as accepted.
    accept();
    return true;
}
