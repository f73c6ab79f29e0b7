#include "FuzzHilfen.h"

#include "Global.h"
#include "Meldung.h"
#include "Testnaht.h"
#include "gear/GearMagick.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Never destroyed: static objects of the targets (a TGear) outlive main,
// and Qt's teardown after them would crash at exit.
QApplication* app = nullptr;
std::unique_ptr<QTemporaryDir> ordner;

void Leise(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

void FuzzStarten()
{
    if (app)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "zelvano_fuzz";
    static char* argv[] = {name, nullptr};
    // The imaging library as the program sets it up: its limits, and its
    // temporary files in the program's private folder below TMPDIR, which
    // lies on the disk as a user's does (fuzz/lauf.sh gives a folder of the
    // run's own).
    MagickEinrichten(name, TempOrdnerPfad());
    qInstallMessageHandler(Leise);
    app = new QApplication(argc, argv);
    CZahlenformatSetzen();
    // A message box would wait for a user: answer every one at once.
    SetzeMeldungHaken([](const QString&, TMeldungArt, int) { return mbOk; });
    ordner = std::make_unique<QTemporaryDir>();
    if (!ordner->isValid()) {
        std::fprintf(stderr, "Kein temporärer Ordner.\n");
        std::abort();
    }
}

QString FuzzPfad(const QString& name)
{
    return ordner->filePath(name);
}

QString FuzzDatei(const uint8_t* daten, size_t laenge, const QString& endung)
{
    const QString pfad = FuzzPfad(QStringLiteral("datei.") + endung);
    QFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || datei.write(reinterpret_cast<const char*>(daten), qint64(laenge)) != qint64(laenge)) {
        std::fprintf(stderr, "Die Eingabe kann nicht geschrieben werden.\n");
        std::abort();
    }
    return pfad;
}
