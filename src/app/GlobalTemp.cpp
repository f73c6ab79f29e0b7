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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "Meldung.h"
#include "gear/GearHilfen.h"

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

bool TempNamenAnlegen()
{
    TempSperreFreigeben();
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
    if (!grund.isEmpty()) {
        Meldung(QStringLiteral("Der Ordner für temporäre Dateien „%1“ kann nicht sicher verwendet werden. %2\r\r"
                               "Bilder werden trotzdem angezeigt, aber Rückgängig ist in dieser Sitzung nicht "
                               "möglich. Wird der Ordner entfernt, legt das Programm ihn beim nächsten Start "
                               "neu an.")
                    .arg(ordner, grund),
                TMeldungArt::Warnung, mbOk);
        return false;
    }

    TempVerzeichnis = ordner;
    RueckgaengigPrefix = TempVerzeichnis + TempEigenerName(QString::number(Zeitnummer()) + QStringLiteral("Back"));
    TempBitmapDatei = TempVerzeichnis + TempEigenerName(QString::number(Zeitnummer()) + QStringLiteral("Temp.bmp"));
    TempOptiDatei = TempVerzeichnis + TempEigenerName(QString::number(Zeitnummer()) + QStringLiteral("Opti"));

    TempInstanzAnmelden();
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
    // Only an empty folder goes: whatever is left belongs to someone else.
    if (andere == 0 && !TempVerzeichnis.isEmpty() && QFileInfo(TempVerzeichnis).isDir())
        QDir().rmdir(TempVerzeichnis);
}
