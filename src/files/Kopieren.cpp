// One file copied without ever leaving a half-written target.
#include "Kopieren.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <memory>
#include "gear/SicherErsetzen.h"

// When grund is null, the reason goes into a local string, so the code below can always write to
// fehlerGrund and the caller still gets an empty reason when the source cannot be opened.
bool DateiKopieren(const QString& quelle, const QString& ziel, bool mitFortschritt, QString* grund)
{
    QString eigenerGrund;
    QString& fehlerGrund = grund ? *grund : eigenerGrund;
    fehlerGrund.clear();
    QFile ein(quelle);
    if (!QFileInfo(quelle).isFile() || !ein.open(QIODevice::ReadOnly))
        return false;
    std::unique_ptr<QProgressDialog> fortschritt;
    if (mitFortschritt) {
        fortschritt = std::make_unique<QProgressDialog>(QStringLiteral("Kopieren..."), QString(), 0, 1000);
        fortschritt->setWindowTitle(QStringLiteral("Kopieren..."));
        fortschritt->setMinimumDuration(500);
    }
    // At least 1, so an empty source divides by 1. A 3 MiB file stands at 1048576 * 1000 / 3145728
    // = 333 of 1000 after its first block.
    const qint64 gesamt = std::max<qint64>(1, ein.size());
    return DateiSicherErsetzen(
        ziel,
        [&](QIODevice& aus, QString& fehler) {
            qint64 kopiert = 0;
            QByteArray block;
            // Reads 1 MiB blocks until read returns nothing, which happens both at the end and on
            // a read error; the check after the loop tells the two apart.
            while (!(block = ein.read(1 << 20)).isEmpty()) {
                if (aus.write(block) != block.size())
                    return false;
                kopiert += block.size();
                if (fortschritt) {
                    fortschritt->setValue(int(kopiert * 1000 / gesamt));
                    // Lets the progress window repaint and react between blocks.
                    QCoreApplication::processEvents();
                }
            }
            if (ein.error() != QFileDevice::NoError) {
                fehler = ein.errorString();
                return false;
            }
            return true;
        },
        fehlerGrund, TZeitenBehalten::Neu);
}
