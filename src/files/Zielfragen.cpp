// The target folder and the overwrite question of the save and convert windows.
#include "Zielfragen.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <sys/stat.h>
#include "Global.h"
#include "ZelvanoMain.h"

void SpeicherVerzeichnisPruefen()
{
    // Tries in order: the stored folder, the load folder, the personal folder, then the home
    // folder. Each later choice is used only when the one before is empty or not a folder.
    if (SpeicherVerzeichnis.isEmpty())
        SpeicherVerzeichnis = MitTrenner(LadeVerzeichnis);
    if (SpeicherVerzeichnis.isEmpty() || !QFileInfo(SpeicherVerzeichnis).isDir()) {
        QString eigene = SpezialOrdnerPfad(CSIDL_PERSONAL);
        if (eigene.isEmpty() || !QFileInfo(eigene).isDir())
            eigene = QDir::homePath();
        SpeicherVerzeichnis = MitTrenner(eigene);
    }
}

QString ZielOrdnerAusEingabe(const QString& eingabe, const QString& gezeigt)
{
    QString text = eingabe;
    // An empty entry means the folder shown, and a relative entry is resolved against it: "Bilder"
    // with "/home/u" shown gives "/home/u/Bilder". An absolute entry stays as it is, and cleanPath
    // removes "." and ".." parts.
    if (text.isEmpty())
        text = gezeigt;
    else if (QDir::isRelativePath(text) && !gezeigt.isEmpty())
        text = QDir(gezeigt).absoluteFilePath(text);
    return MitTrenner(QDir::cleanPath(text));
}

bool ZielOrdnerAnlegen(const QString& ordner)
{
    if (QFileInfo(ordner).isDir())
        return true;
    const int antwort = Meldung(QStringLiteral("Der Ordner: ") + ordner + QStringLiteral("\r\r")
                                    + QStringLiteral("ist nicht vorhanden.") + QStringLiteral("\r\r")
                                    + QStringLiteral("Soll er angelegt werden werden?          ")
                                    + QStringLiteral("\r\r"),
                                TMeldungArt::Bestaetigung, mbJa | mbNein);
    if (antwort != mbJa)
        return false;
    // The result of mkpath is not used; only the isDir check after it decides.
    QDir().mkpath(ordner);
    QCoreApplication::processEvents();
    if (QFileInfo(ordner).isDir())
        return true;
    Meldung(QStringLiteral("Der Ordner: ") + ordner + QStringLiteral("\r\r")
                + QStringLiteral("kann nicht angelegt werden. Mögliche Gründe können sein:     ")
                + QStringLiteral("\r") + QStringLiteral("Der Zugriff auf das Laufwerk ist nicht möglich")
                + QStringLiteral("\r") + QStringLiteral("oder der Ordnername ist nicht zulässig.")
                + QStringLiteral("\r\r"),
            TMeldungArt::Fehler, mbOk);
    return false;
}

// Whether both names lead to one file, through links and other spellings.
static bool DieselbeDatei(const QString& a, const QString& b)
{
    // Equal device and inode numbers mean one file. A name that cannot be stat'ed, such as a
    // target that does not exist yet, gives false.
    struct stat sa {}, sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString VerlustBeimUeberschreiben(const QString& ziel, const QString& quelle, const TQuellVerlust& verlust)
{
    // Saving writes one page, so pages are lost only when the source has more than one.
    constexpr int GeschriebeneSeiten = 1;
    const bool seitenWeg = verlust.seiten > GeschriebeneSeiten;
    // Nothing is said when nothing would be lost or when the target is a different file from the
    // source.
    if (!(verlust.beschaedigt || verlust.durchsichtig || seitenWeg) || !DieselbeDatei(ziel, quelle))
        return {};
    QStringList absaetze;
    if (verlust.beschaedigt)
        absaetze << QStringLiteral("Das Bild wurde aus dieser Datei nur teilweise gelesen. Seine fehlenden Teile sind "
                                   "mit der Hintergrundfarbe gefüllt. Die Datei wird ersetzt, und mit ihr gehen die "
                                   "nicht gelesenen Daten verloren.");
    if (verlust.durchsichtig)
        absaetze << QStringLiteral("Die Datei enthält transparente Bereiche. Beim Speichern werden sie mit der "
                                   "Hintergrundfarbe gefüllt; die Transparenz geht verloren.");
    if (seitenWeg) {
        // What the pages of the file are called: an animation's frames, an
        // icon's pictures, else pages.
        const QString endung = QFileInfo(quelle).suffix().toUpper();
        QString mehrzahl = QStringLiteral("Seiten"), gezeigt = QStringLiteral("die angezeigte Seite");
        if (endung == QLatin1String("GIF")) {
            mehrzahl = QStringLiteral("Einzelbilder");
            gezeigt = QStringLiteral("das angezeigte Einzelbild");
        } else if (endung == QLatin1String("ICO")) {
            mehrzahl = QStringLiteral("Symbolbilder");
            gezeigt = QStringLiteral("das angezeigte Symbolbild");
        }
        absaetze << QStringLiteral("Die Datei enthält %1 %2. Geschrieben wird nur %3; die anderen gehen verloren.")
                        .arg(verlust.seiten)
                        .arg(mehrzahl, gezeigt);
    }
    // An empty line separates the paragraphs in the message.
    return absaetze.join(QStringLiteral("\r\r"));
}

QString VerlustBeimUeberschreiben(const QString& pfad)
{
    // Only an image from a file has a source that could be overwritten.
    if (BildQuelle != BildQuelleDatei || BildIndex < 0 || BildIndex >= BildListe.size())
        return {};
    return VerlustBeimUeberschreiben(pfad, BildListe.at(BildIndex),
                                     TQuellVerlust{BildBeschaedigt, BildDurchsichtig, BildSeitenzahl});
}

int UeberschreibenFragen(const QString& pfad, TMeldungArt art, int knoepfe, const QString& verlust)
{
    const QString kopf = QStringLiteral("Eine Datei mit dem Namen ") + pfad + QStringLiteral("\r")
                         + QStringLiteral("ist bereits vorhanden.") + QStringLiteral("\r\r");
    const QString frage = QStringLiteral("Soll die Datei überschrieben werden?") + QStringLiteral("\r\r");
    // Without loss the caller's message type is used; with loss the question becomes a warning.
    if (verlust.isEmpty())
        return Meldung(kopf + frage, art, knoepfe);
    // What cannot be had back is only given up on purpose.
    return Meldung(kopf + verlust + QStringLiteral("\r\r") + frage, TMeldungArt::Warnung, knoepfe, mbNein);
}
