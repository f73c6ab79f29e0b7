/*
 * Test helpers for file and folder set-up, a crafted PNG whose block declares far more bytes than
 * it holds, re-running one test in a child process with one more environment variable, and guards
 * that live for a test's scope: one catches message boxes, one closes modal dialogs, one caps the
 * address space. ImKindLaufen and ImTestKind share the child marker variable kindKennung.
 * TMeldungsFaenger sets the process-wide message hook and clears it on destruction, so only one
 * should be active at a time.
 */
#include "TestHilfen.h"
#include "Einstellungen.h"
#include "ZelvanoMain.h"
#include "Testnaht.h"
#include "gear/GearHilfen.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUuid>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

QString MusterPfad(const QString& name)
{
    return QStringLiteral(MUSTER_ORDNER) + QLatin1Char('/') + name;
}

QString FrischerOrdner(const QString& name)
{
    // Eight hex digits of a random UUID keep names apart across runs; mkpath also creates missing
    // parents, and a failure is not reported.
    const QString pfad = QDir::tempPath() + QLatin1Char('/') + name + QLatin1Char('-')
        + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    QDir().mkpath(pfad);
    return pfad;
}

QByteArray DateiBytes(const QString& pfad)
{
    QFile f(pfad);
    // An unreadable file yields an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void DateiSchreiben(const QString& pfad, const QByteArray& daten)
{
    QFile f(pfad);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(daten);
}

QByteArray PngMitRiesigemBlock(const char* typ)
{
    // Layout: 8 signature + 4 length + 4 "IHDR" + 13 data + 4 CRC = 33 bytes, then 4 length + 4
    // type + 16 bytes = 57.
    QByteArray d("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr("IHDR");
    GearBe32Anhaengen(ihdr, 16);
    GearBe32Anhaengen(ihdr, 16);
    ihdr.append("\x08\x02\x00\x00\x00", 5);   // 8-bit RGB
    GearBe32Anhaengen(d, 13);
    d += ihdr;
    // The CRC covers type and data but not the length, which is why it runs over ihdr alone.
    GearBe32Anhaengen(d, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(ihdr.constData()), uInt(ihdr.size()))));
    GearBe32Anhaengen(d, 0x3FFFFFFF);
    d.append(typ, 4);
    d.append("Comment\0abcdefgh", 16);
    return d;
}

static const char* const kindKennung = "ZELVANO_TEST_IM_KIND";

bool ImTestKind()
{
    return qEnvironmentVariableIsSet(kindKennung);
}

bool ImKindLaufen(const char* test, const char* variable, const QString& wert)
{
    // The child sees its own test name here and returns false to run the body, so it never starts
    // a further child.
    if (qgetenv(kindKennung) == test)
        return false;
    QProcess kind;
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QString::fromLatin1(variable), wert);
    umgebung.insert(QString::fromLatin1(kindKennung), QString::fromLatin1(test));
    kind.setProcessEnvironment(umgebung);
    kind.setProcessChannelMode(QProcess::MergedChannels);
    kind.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QLatin1String(test)});
    const bool fertig = kind.waitForFinished(120000);
    const QByteArray ausgabe = kind.readAll();
    EXPECT_TRUE(fertig);
    EXPECT_EQ(kind.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kind.exitCode(), 0) << ausgabe.toStdString();
    // A filter matching no test still exits with 0, so one passed test is checked explicitly.
    EXPECT_TRUE(ausgabe.contains("[  PASSED  ] 1 test")) << ausgabe.toStdString();
    return true;
}

TMeldungsFaenger::TMeldungsFaenger(int antwort_) : antwort(antwort_)
{
    SetzeMeldungHaken([this](const QString& text, TMeldungArt, int) {
        texte << text;
        return antwort;
    });
}

TMeldungsFaenger::~TMeldungsFaenger()
{
    SetzeMeldungHaken({});
}

TModalSchliesser::TModalSchliesser() : m_timer(new QTimer)
{
    m_timer->setInterval(20);
    // A modal dialog runs its own event loop; the timer still fires inside it, every 20 ms.
    QObject::connect(m_timer, &QTimer::timeout, [this] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->reject();
            ++geschlossen;
        }
    });
    m_timer->start();
}

TModalSchliesser::~TModalSchliesser()
{
    delete m_timer;
}

void HauptfensterFuerTestAnlegen()
{
    TMeldungsFaenger faenger;   // the start-up's help-file message, if any
    new TfrmZelvanoMain();
    // This is set after creation but before FormShow, which is where the open dialog would be
    // shown.
    OeffnenFensterLaden = false;
    frmZelvanoMain->FormShow({});
}

bool OrdnerGeladenAbwarten(QFileSystemModel* modell, const QString& ordner, int zeilen)
{
    QElapsedTimer uhr;
    uhr.start();
    // Waits at most 10 seconds, handling events so the model's background results arrive.
    while (modell->rowCount(modell->index(ordner)) < zeilen && uhr.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The model sorts the new rows a moment later; the tree follows that.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return modell->rowCount(modell->index(ordner)) >= zeilen;
}

TSpeicherGrenze::TSpeicherGrenze(size_t spielraum)
{
    rlimit alt{};
    if (getrlimit(RLIMIT_AS, &alt) != 0)
        return;
    // The first number of statm: the pages mapped now.
    unsigned long seiten = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return;
    const bool gelesen = std::fscanf(statm, "%lu", &seiten) == 1;
    std::fclose(statm);
    if (!gelesen)
        return;
    rlimit eng = alt;
    // For example, 50000 pages of 4096 bytes plus a spielraum of 64 MiB gives 204800000 + 67108864
    // = 271908864 bytes.
    eng.rlim_cur = rlim_t(seiten) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(spielraum);
    // A soft limit above a finite hard limit would be refused, so ok stays false.
    if (alt.rlim_max != RLIM_INFINITY && eng.rlim_cur > alt.rlim_max)
        return;
    if (setrlimit(RLIMIT_AS, &eng) != 0)
        return;
    m_altWeich = alt.rlim_cur;
    m_altHart = alt.rlim_max;
    m_gesetzt = ok = true;
}

TSpeicherGrenze::~TSpeicherGrenze()
{
    Aufheben();
}

void TSpeicherGrenze::Aufheben()
{
    // Aufheben may be called early and again by the destructor; the flag restores the old limits
    // only once.
    if (!m_gesetzt)
        return;
    rlimit alt{};
    alt.rlim_cur = rlim_t(m_altWeich);
    alt.rlim_max = rlim_t(m_altHart);
    setrlimit(RLIMIT_AS, &alt);
    m_gesetzt = false;
}
