// Unit Global: the temporary folder, private to the user, and the names of
// the program's files in it. How the instances sharing it keep apart is in
// GlobalInstanzen.cpp.
#include "Global.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "Meldung.h"
#include "gear/GearCodec.h"
#include "gear/GearHilfen.h"
#include "gear/GearMagick.h"

QString TempVerzeichnis;
QString RueckgaengigPrefix;
QString TempBitmapDatei;
QString TempOptiDatei;

int Zeitnummer()
{
    return int(qint64(QTime::currentTime().msecsSinceStartOfDay()) * 10 / 864);
}

QString TempOrdnerPfad()
{
    return TempPfad() + QStringLiteral("Zelvano-") + QString::number(qulonglong(::getuid())) + QLatin1Char('/');
}

bool TempDateiAnlegen(const QString& pfad)
{
    if (pfad.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(pfad);
    // unlink removes a link itself, never what it points to.
    if (::unlink(name.constData()) != 0 && errno != ENOENT)
        return false;
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Types in the order of a German sentence: "A, B und C".
static QString Aufzaehlung(const QStringList& teile)
{
    if (teile.size() < 2)
        return teile.join(QString());
    return teile.mid(0, teile.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" und ") + teile.last();
}

// Whether TempVerzeichnis is a folder of a random name that this instance
// made in place of the user's folder.
static bool ersatzOrdner = false;

// The names of the folders of a random name: "Zelvano-<uid>-" and six
// characters.
static QString ErsatzPraefix()
{
    return QStringLiteral("Zelvano-") + QString::number(qulonglong(::getuid())) + QLatin1Char('-');
}

// A new folder of a random name, mode 0700, in place of the user's folder:
// nobody can have planted it. Empty with the reason in grund when none can
// be made.
static QString ErsatzOrdnerAnlegen(QString& grund)
{
    QByteArray muster = QFile::encodeName(TempPfad() + ErsatzPraefix() + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(muster.data())) {
        grund = QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    const QString ordner = QFile::decodeName(muster) + QLatin1Char('/');
    grund = GearOrdnerPruefen(ordner, uint(::getuid()));
    if (grund.isEmpty())
        return ordner;
    ::rmdir(muster.constData());
    return {};
}

// Folders of a random name that instances killed before their close left
// behind: only the user's own (no link, mode 0700) are judged, and they go
// with all they hold.
static void VerlasseneErsatzordnerLoeschen()
{
    const QDir temp(TempPfad());
    const QStringList namen = temp.entryList({ErsatzPraefix() + QStringLiteral("??????")},
                                             QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : namen) {
        const QString ordner = MitTrenner(temp.filePath(name));
        if (ordner != TempVerzeichnis && GearOrdnerPruefen(ordner, uint(::getuid())).isEmpty()
            && TempOrdnerVerlassen(ordner))
            QDir(ordner).removeRecursively();
    }
}

bool TempNamenAnlegen()
{
    TempSperreFreigeben();
    // A folder of a random name made before is known to nobody after this.
    if (ersatzOrdner)
        QDir(TempVerzeichnis).removeRecursively();
    ersatzOrdner = false;
    TempVerzeichnis.clear();
    RueckgaengigPrefix.clear();
    TempBitmapDatei.clear();
    TempOptiDatei.clear();

    // The folder is the user's own, like the temporary folder inside a user
    // profile: undo steps hold the user's pictures, and nobody else may
    // plant files or links in it.
    const QString ordner = TempOrdnerPfad();
    QDir().mkpath(TempPfad());
    const QString grund = GearPrivatenOrdnerAnlegen(ordner);
    QString gewaehlt = ordner;
    if (!grund.isEmpty()) {
        // The name is easily guessed in a shared folder: one taken by
        // someone else is left alone, and the session goes on in a folder
        // nobody could know beforehand.
        const QString kopf = QStringLiteral("Der Ordner für temporäre Dateien „%1“ kann nicht sicher verwendet "
                                            "werden. %2\r\r")
                                 .arg(ordner, grund);
        const QString schluss = QStringLiteral(" Wird der Ordner „%1“ entfernt, legt das Programm ihn beim nächsten "
                                               "Start neu an.").arg(ordner);
        QString ersatzGrund;
        gewaehlt = ErsatzOrdnerAnlegen(ersatzGrund);
        if (gewaehlt.isEmpty()) {
            // The library's reads and writes are refused, each with the reason.
            MagickTempOrdnerSetzen(ordner);
            Meldung(kopf
                        + QStringLiteral("Auch ein Ersatzordner kann nicht angelegt werden (%1). In dieser Sitzung "
                                         "sind daher Rückgängig, der JPEG-Qualitätsvergleich und das verlustfreie "
                                         "Drehen von JPEG-Dateien nicht möglich. Bilder der Formate %2 (bei PCX und "
                                         "DCX die farbigen) können nicht geöffnet werden, und Speichern als %3 ist "
                                         "nicht möglich; alle anderen Bilder werden angezeigt.")
                              .arg(ersatzGrund, Aufzaehlung(GearMagickLeseformate()),
                                   Aufzaehlung(GearMagickSchreibformate()))
                        + schluss,
                    TMeldungArt::Warnung, mbOk);
            return false;
        }
        ersatzOrdner = true;
        Meldung(kopf
                    + QStringLiteral("In dieser Sitzung legt das Programm seine temporären Dateien stattdessen in "
                                     "einem neuen Ordner ab, den nur Sie verwenden können („%1“) und der beim "
                                     "Beenden wieder entfernt wird. Bilder aller Formate und Rückgängig stehen wie "
                                     "gewohnt zur Verfügung.")
                          .arg(QDir::cleanPath(gewaehlt))
                    + schluss,
                TMeldungArt::Warnung, mbOk);
    }

    TempVerzeichnis = gewaehlt;
    // ImageMagick's temporary files go where the program's own go.
    MagickTempOrdnerSetzen(TempVerzeichnis);
    RueckgaengigPrefix = TempVerzeichnis + TempEigenerName(QString::number(Zeitnummer()) + QStringLiteral("Back"));
    TempBitmapDatei = TempVerzeichnis + TempEigenerName(QString::number(Zeitnummer()) + QStringLiteral("Temp.bmp"));
    TempOptiDatei = TempVerzeichnis + TempEigenerName(QString::number(Zeitnummer()) + QStringLiteral("Opti"));

    TempInstanzAnmelden();
    VerlasseneErsatzordnerLoeschen();
    return true;
}

void TempAufraeumen()
{
    if (!RueckgaengigPrefix.isEmpty())
        for (int k = 1; k <= RueckgaengigAnzahl; ++k)
            QFile::remove(RueckgaengigDatei(k));
    RueckgaengigAnzahl = 0;
    if (!TempBitmapDatei.isEmpty())
        QFile::remove(TempBitmapDatei);
    if (!TempOptiDatei.isEmpty())
        QFile::remove(TempOptiDatei);
    // Whatever else carries our id (a working file a failed step left).
    const int andere = TempInstanzAbmelden();
    if (ersatzOrdner) {
        // Nobody else knows the folder of a random name: it goes with all
        // it holds, and the library's files go back to the user's folder.
        ersatzOrdner = false;
        QDir(TempVerzeichnis).removeRecursively();
        MagickTempOrdnerSetzen(TempOrdnerPfad());
        return;
    }
    // Only an empty folder goes: whatever is left belongs to someone else.
    if (andere == 0 && !TempVerzeichnis.isEmpty() && QFileInfo(TempVerzeichnis).isDir())
        QDir().rmdir(TempVerzeichnis);
}
