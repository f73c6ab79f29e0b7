// The shared temporary folder: names, this instance's lock, and a clean-up
// that never touches the files of another running instance.
#include <QCoreApplication>
#include <QDateTime>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTime>
#include <memory>
#include <string>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include "Global.h"
#include "gear/GearHilfen.h"
#include "TestHilfen.h"

namespace {

// One answer of a running instance (see tests/TestInstanz.cpp).
struct TAntwort {
    // Lesen fills these fields in this order from the first six space-separated words of a reply
    // line; a line with fewer than six words leaves all of them at these defaults, so befehl stays
    // empty and schritte stays -1.
    std::string befehl;
    qint64 pid = 0;
    std::string bild;       // checksum of the working bitmap
    bool bearbeitet = false;
    int schritte = -1;
    std::string prefix;     // file name of the undo prefix
    // One entry per '|'-separated piece after the first " | " of the reply, each trimmed.
    QStringList meldungen;
};

// A real instance of the program in a child process, sharing this test's
// temporary folder. Its settings go to a folder of its own.
class TInstanz {
public:
    // Killing in the destructor keeps a child from outliving the test object that started it, even
    // when an ASSERT leaves the test early.
    ~TInstanz() { Toeten(); }

    // With warten, the instance reports "wartet" and fixes its temporary
    // names only after StartZeitGeben.
    bool Starten(const QString& bild = {}, bool warten = false)
    {
        // Only XDG_CONFIG_HOME is replaced; every other variable is inherited, so the child's
        // settings land in the folder given by FrischerOrdner while temporary files follow the
        // same environment as this test.
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert(QStringLiteral("XDG_CONFIG_HOME"), FrischerOrdner(QStringLiteral("instanz-einstellungen")));
        m_prozess.setProcessEnvironment(umgebung);
        QStringList argumente;
        // The flag goes first and the picture path, when given, after it.
        if (warten)
            argumente << QStringLiteral("--warten");
        if (!bild.isEmpty())
            argumente << bild;
        m_prozess.start(QStringLiteral(TEST_INSTANZ), argumente);
        // Starting gets 10 s; a child that cannot be launched makes Starten return false before
        // anything is read.
        if (!m_prozess.waitForStarted(10000))
            return false;
        // In waiting mode the first line is compared raw as "wartet"; otherwise it must parse as a
        // full reply whose befehl is "bereit".
        if (warten)
            return Zeile() == "wartet";
        return Lesen().befehl == "bereit";
    }
    void StartZeitGeben(qint64 msSeitEpoche)
    {
        // Nothing is read here: the caller reads the "bereit" reply with Lesen, so both instances
        // can receive their start time before either reply is awaited.
        m_prozess.write("start " + QByteArray::number(msSeitEpoche) + "\n");
        m_prozess.waitForBytesWritten(5000);
    }
    TAntwort Befehl(const char* befehl)
    {
        // Each command yields exactly one reply line, read before returning; if no line arrives
        // within 60 s, Zeile gives an empty line and the returned reply keeps all defaults.
        m_prozess.write(QByteArray(befehl) + "\n");
        m_prozess.waitForBytesWritten(5000);
        return Lesen();
    }
    TAntwort Lesen()
    {
        TAntwort a;
        const QByteArray zeile = Zeile();
        // Example: "horizontal 1234 c0ffee 1 1 1234-5Back | m1 | m2" yields six fields from the
        // part before " | " and the messages "m1" and "m2" from the rest.
        const qsizetype strich = zeile.indexOf(" | ");
        const QList<QByteArray> teile = zeile.left(strich < 0 ? zeile.size() : strich).split(' ');
        // A shorter line, such as the empty one after a timeout, leaves every field at its
        // default.
        if (teile.size() >= 6) {
            a.befehl = teile.at(0).toStdString();
            a.pid = teile.at(1).toLongLong();
            a.bild = teile.at(2).toStdString();
            a.bearbeitet = teile.at(3) == "1";
            a.schritte = teile.at(4).toInt();
            a.prefix = teile.at(5).toStdString();
        }
        // Messages are collected only when the separator is present, so a plain reply has an empty
        // list.
        if (strich >= 0)
            for (const QByteArray& text : zeile.mid(strich + 3).split('|'))
                a.meldungen << QString::fromUtf8(text.trimmed());
        return a;
    }
    qint64 Pid() const { return m_prozess.processId(); }
    // True only if the child ends within 20 s with exit code 0.
    bool Beendet() { return m_prozess.waitForFinished(20000) && m_prozess.exitCode() == 0; }
    // kill -9: no clean-up of any kind.
    void Toeten()
    {
        // Only a running child is killed, and the wait of up to 5 s lets the process be gone
        // before a test checks the files it left.
        if (m_prozess.state() != QProcess::NotRunning) {
            m_prozess.kill();
            m_prozess.waitForFinished(5000);
        }
    }
    // Returns whatever standard error the child has written so far; used only in failure messages.
    QByteArray Fehlerausgabe() { return m_prozess.readAllStandardError(); }

private:
    QByteArray Zeile()
    {
        // Loops until a whole line is buffered; each wait may take up to 60 s, and a timeout
        // returns an empty array.
        while (!m_prozess.canReadLine())
            if (!m_prozess.waitForReadyRead(60000))
                return {};
        return m_prozess.readLine().trimmed();
    }
    // One child process per object; Starten on an object whose child still runs is not guarded
    // here.
    QProcess m_prozess;
};

// Two instances told to start in the same step of the time number: each
// waits for the same moment, shortly after the start of a step.
bool GemeinsamStarten(TInstanz& a, const QString& bildA, TInstanz& b, const QString& bildB, TAntwort& bereitA,
                      TAntwort& bereitB)
{
    // Both children start in waiting mode before the moment is computed, so neither has fixed its
    // names yet.
    if (!a.Starten(bildA, true) || !b.Starten(bildB, true))
        return false;
    const qint64 jetzt = QDateTime::currentMSecsSinceEpoch();
    // Milliseconds since local midnight, the scale of the steps; jetzt gives the same instant on
    // the epoch scale.
    const qint64 tagMs = QTime::currentTime().msecsSinceStartOfDay();
    // Steps of 86.4 ms, counted in tenths of a millisecond to stay exact.
    qint64 schritt = tagMs * 10 / 864 + 1;
    // Moves on until the boundary lies at least 200 ms ahead, leaving both instances time to
    // receive the moment. Example: tagMs 1000 gives 12 first; 13 starts at 1123 ms, still too
    // early; 14 starts at 1209.6 ms, which is kept.
    while (schritt * 864 / 10 < tagMs + 200)
        ++schritt;
    // Rounds the boundary up to whole milliseconds and adds 5 ms to land inside the step. Example:
    // (14*864+9)/10 = 1210, so moment = jetzt + 1210 - 1000 + 5 = jetzt + 215.
    const qint64 moment = jetzt + (schritt * 864 + 9) / 10 - tagMs + 5;
    a.StartZeitGeben(moment);
    b.StartZeitGeben(moment);
    // Replies are read only after both commands are written, in the same order as the writes.
    bereitA = a.Lesen();
    bereitB = b.Lesen();
    return bereitA.befehl == "bereit" && bereitB.befehl == "bereit";
}

// A picture that every mirroring changes, different for each seed.
QString BildAnlegen(const QString& name, int saat)
{
    // Red varies with x and green with y, so a horizontal and a vertical mirror both change the
    // pixels; the seed shifts all three channels, giving a different picture for each seed.
    QImage bild(48, 32, QImage::Format_RGB888);
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            bild.setPixel(x, y, qRgb((x * 5 + saat * 40) % 256, (y * 7 + saat * 90) % 256, (x * y + saat) % 256));
    // The picture lies outside the temporary folder, in a folder from FrischerOrdner; QImage picks
    // the file format from the name's suffix.
    const QString pfad = FrischerOrdner(QStringLiteral("instanzbild")) + QLatin1Char('/') + name;
    bild.save(pfad);
    return pfad;
}

QStringList Dateien(const QString& ordner)
{
    // Only files, hidden and system ones included, sorted by name; a folder that does not exist
    // gives an empty list.
    return QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

class TempOrdnerTest : public ::testing::Test {
protected:
    // Each test starts with no names and no undo steps.
    void SetUp() override { Zuruecksetzen(); }
    void TearDown() override
    {
        // The child is killed first, so nothing is writing into the folder while it is removed
        // below.
        m_anderer.Toeten();
        TempAufraeumen();
        // The recursive removal also takes whatever a test left behind, so the next test starts
        // without the folder.
        QDir(TempOrdnerPfad()).removeRecursively();
        Zuruecksetzen();
    }
    static void Zuruecksetzen()
    {
        // Resets the shared names to empty and the undo count to zero, the state before
        // TempNamenAnlegen.
        TempVerzeichnis.clear();
        RueckgaengigPrefix.clear();
        TempBitmapDatei.clear();
        TempOptiDatei.clear();
        RueckgaengigAnzahl = 0;
    }
    static QString EigeneSperre()
    {
        // This process's lock path; it relies on TempVerzeichnis ending in '/', as the first test
        // checks.
        return TempVerzeichnis + QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".lock");
    }
    // Another instance of the program: a child process that holds its lock
    // in the folder.
    qint64 AndereInstanzStarten() { return m_anderer.Starten() ? m_anderer.Pid() : 0; }
    // Kills the child without clean-up, so its lock file stays in the folder, held by nobody.
    void AndereInstanzBeenden() { m_anderer.Toeten(); }
    static void EigeneDateienSchreiben()
    {
        // The count matches the two undo files written below; TempNamenAnlegen must have run
        // first, or the paths are empty.
        RueckgaengigAnzahl = 2;
        DateiSchreiben(RueckgaengigPrefix + QStringLiteral("1"), QByteArray("BM1"));
        DateiSchreiben(RueckgaengigPrefix + QStringLiteral("2"), QByteArray("BM2"));
        DateiSchreiben(TempBitmapDatei, QByteArray("BM"));
        DateiSchreiben(TempOptiDatei, QByteArray("JPEG"));
    }

    TInstanz m_anderer;
};

}  // namespace

TEST_F(TempOrdnerTest, Namen_ProzessnummerUndZeitnummerVorBackTempUndOpti)
{
    TempNamenAnlegen();
    // The folder name carries the user id and ends with '/', so every other name is the folder
    // plus a file name.
    EXPECT_EQ(TempVerzeichnis, QDir::tempPath() + QStringLiteral("/Zelvano-") + QString::number(::getuid()) + "/");
    EXPECT_TRUE(QFileInfo(TempVerzeichnis).isDir());
    // Strips the folder part and fails non-fatally when a name lies elsewhere.
    auto name = [](const QString& pfad) {
        EXPECT_TRUE(pfad.startsWith(TempVerzeichnis)) << pfad.toStdString();
        return pfad.mid(TempVerzeichnis.size());
    };
    const QString pid = QString::number(QCoreApplication::applicationPid());
    auto passt = [&pid](const char* muster, const QString& name) {
        // %1 becomes this process's id; \d{1,6} covers every time number from 0 to 999999.
        return QRegularExpression(QLatin1String(muster).arg(pid)).match(name).hasMatch();
    };
    EXPECT_TRUE(passt("^%1-\\d{1,6}Back$", name(RueckgaengigPrefix)));
    EXPECT_TRUE(passt("^%1-\\d{1,6}Temp\\.bmp$", name(TempBitmapDatei)));
    EXPECT_TRUE(passt("^%1-\\d{1,6}Opti$", name(TempOptiDatei)));
}

TEST_F(TempOrdnerTest, Zeitnummer_TeilDesTagesIn864msSchritten)
{
    // The step index of now: milliseconds since midnight times 10 divided by 864. Example: noon,
    // 43200000 ms, gives 500000; the last millisecond of a day gives 999999, so the number always
    // has at most six digits.
    const qint64 vorher = qint64(QTime::currentTime().msecsSinceStartOfDay()) * 10 / 864;
    const int n = Zeitnummer();
    EXPECT_GE(n, 0);
    EXPECT_LE(n, 999999);
    // Unless midnight passed in between, the number is the current step or the next.
    if (n >= vorher) {
        EXPECT_LE(n - vorher, 1);
    }
}

TEST_F(TempOrdnerTest, Sperre_WirdGehaltenSolangeDieInstanzLaeuft)
{
    TempNamenAnlegen();
    ASSERT_TRUE(QFileInfo::exists(EigeneSperre()));
    QLockFile zweiter(EigeneSperre());
    // With no stale time the age of the lock gives no reason to take it over.
    zweiter.setStaleLockTime(0);
    // tryLock(0) makes a single attempt; it fails because this process holds the lock.
    EXPECT_FALSE(zweiter.tryLock(0));
    TempAufraeumen();
    // Clean-up releases the lock and its file goes with it.
    EXPECT_FALSE(QFileInfo::exists(EigeneSperre()));
}

TEST_F(TempOrdnerTest, Zaehlen_AlleinNull)
{
    TempNamenAnlegen();
    EXPECT_EQ(EigeneFensterZaehlen(), 0);
}

TEST_F(TempOrdnerTest, Zaehlen_ZweiteSperreImSelbenProzess)
{
    TempNamenAnlegen();
    // A held lock named with this process's id but not its own lock name still counts as one more
    // window.
    auto zweite = std::make_unique<QLockFile>(
        TempVerzeichnis + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-zweite.lock"));
    zweite->setStaleLockTime(0);
    ASSERT_TRUE(zweite->tryLock(0));
    EXPECT_EQ(EigeneFensterZaehlen(), 1);
    // Unlocking removes the lock file, and the count drops back to zero.
    zweite->unlock();
    EXPECT_EQ(EigeneFensterZaehlen(), 0);
}

TEST_F(TempOrdnerTest, Zaehlen_LebenderAndererProzessZaehlt)
{
    TempNamenAnlegen();
    const qint64 pid = AndereInstanzStarten();
    ASSERT_GT(pid, 0);
    // The child's held lock counts as one window.
    EXPECT_EQ(EigeneFensterZaehlen(), 1);
    // The killed child leaves its lock file, held by nobody; counting no longer counts it and
    // removes the file.
    AndereInstanzBeenden();
    EXPECT_EQ(EigeneFensterZaehlen(), 0);
    // The dead instance's lock was removed on the way.
    EXPECT_FALSE(QFileInfo::exists(TempVerzeichnis + QString::number(pid) + QStringLiteral(".lock")));
}

TEST_F(TempOrdnerTest, Zaehlen_FremdeDateienOhneProzessnummerZaehlenNicht)
{
    TempNamenAnlegen();
    // Neither file begins with a process id, so neither counts as a window.
    DateiSchreiben(TempVerzeichnis + QStringLiteral("DrehTemp.jpg"), QByteArray("x"));
    DateiSchreiben(TempVerzeichnis + QStringLiteral("abc.lock"), QByteArray("x"));
    EXPECT_EQ(EigeneFensterZaehlen(), 0);
}

TEST_F(TempOrdnerTest, Aufraeumen_AlleinLoeschtEigeneDateienUndOrdner)
{
    TempNamenAnlegen();
    EigeneDateienSchreiben();
    const QString ordner = TempVerzeichnis;
    // With no other instance, clean-up deletes the undo, bitmap and transfer files, resets the
    // count and removes the folder.
    TempAufraeumen();
    EXPECT_EQ(RueckgaengigAnzahl, 0);
    EXPECT_FALSE(QFileInfo::exists(RueckgaengigPrefix + QStringLiteral("1")));
    EXPECT_FALSE(QFileInfo::exists(TempBitmapDatei));
    EXPECT_FALSE(QFileInfo::exists(TempOptiDatei));
    EXPECT_FALSE(QFileInfo::exists(ordner));
}

TEST_F(TempOrdnerTest, Aufraeumen_AndereInstanzBehaeltIhreDateienUndDenOrdner)
{
    TempNamenAnlegen();
    EigeneDateienSchreiben();
    const qint64 pid = AndereInstanzStarten();
    ASSERT_GT(pid, 0);
    const QString von = QString::number(pid) + QLatin1Char('-');
    // Files named with the living child's id and files of the earlier naming with no id; clean-up
    // must leave all of them and their bytes untouched.
    const QStringList fremde = {von + QStringLiteral("1Back1"), von + QStringLiteral("1Temp.bmp"),
                                von + QStringLiteral("1Opti"), von + QStringLiteral("DrehTemp.jpg"),
                                QStringLiteral("1Back1"), QStringLiteral("1Temp.bmp"), QStringLiteral("1Opti")};
    for (const QString& f : fremde)
        DateiSchreiben(TempVerzeichnis + f, QByteArray("fremd"));

    TempAufraeumen();

    EXPECT_FALSE(QFileInfo::exists(TempBitmapDatei));
    EXPECT_FALSE(QFileInfo::exists(RueckgaengigPrefix + QStringLiteral("2")));
    // Only this instance's own files and lock go; the folder stays, as another instance lives in
    // it.
    EXPECT_FALSE(QFileInfo::exists(EigeneSperre()));
    for (const QString& f : fremde)
        EXPECT_EQ(DateiBytes(TempVerzeichnis + f), QByteArray("fremd")) << f.toStdString();
}

TEST_F(TempOrdnerTest, Aufraeumen_ReihenfolgeDerInstanzenEgal)
{
    // The other instance closes first, then we: the last one out removes the folder.
    TempNamenAnlegen();
    // The child's lock stays behind after the kill; clean-up must treat it as orphaned and still
    // remove the folder.
    ASSERT_GT(AndereInstanzStarten(), 0);
    AndereInstanzBeenden();
    const QString ordner = TempVerzeichnis;
    TempAufraeumen();
    EXPECT_FALSE(QFileInfo::exists(ordner));
}

TEST_F(TempOrdnerTest, Aufraeumen_SperreOhneHalterIstVerwaistAuchWennIhreProzessnummerLebt)
{
    // The id of a crashed instance now names an unrelated process: the lock
    // it left is held by nobody, so its files are stale all the same.
    TempNamenAnlegen();
    QProcess fremder;
    fremder.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(fremder.waitForStarted(5000));
    // An id that belongs to a living process but to no instance.
    const QString von = QString::number(fremder.processId());
    // A lock file naming that id but held by no QLockFile, as a crashed instance would leave it.
    DateiSchreiben(TempVerzeichnis + von + QStringLiteral(".lock"), von.toLatin1() + "\nzelvano\n\n");
    const QStringList reste = {von + QStringLiteral("-1234Back1"), von + QStringLiteral("-1234Temp.bmp"),
                               von + QStringLiteral("-DrehTemp.jpg")};
    for (const QString& rest : reste)
        DateiSchreiben(TempVerzeichnis + rest, QByteArray("BM"));
    // Being held decides, not whether the named process lives: this lock counts as no window.
    EXPECT_EQ(EigeneFensterZaehlen(), 0);
    const QString ordner = TempVerzeichnis;
    TempAufraeumen();
    // The sleep process is killed only after clean-up, so its id stays alive during the check.
    fremder.kill();
    fremder.waitForFinished(5000);
    for (const QString& rest : reste)
        EXPECT_FALSE(QFileInfo::exists(ordner + rest)) << rest.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ordner));
}

// ---- Instances side by side ----------------------------------------------------

TEST_F(TempOrdnerTest, ZweiInstanzen_ZugleichGestartetBekommenJeIhreSchritteZurueck)
{
    // Different seeds give different pictures, checked below through their checksums.
    const QString bildA = BildAnlegen(QStringLiteral("a.png"), 1);
    const QString bildB = BildAnlegen(QStringLiteral("b.png"), 2);
    TInstanz a, b;
    TAntwort a0, b0;
    ASSERT_TRUE(GemeinsamStarten(a, bildA, b, bildB, a0, b0)) << a.Fehlerausgabe().toStdString()
                                                              << b.Fehlerausgabe().toStdString();
    ASSERT_NE(a0.bild, b0.bild);
    // As two windows on one desktop: turn about, each mirrors twice, then each undoes twice.
    const TAntwort a1 = a.Befehl("horizontal");
    const TAntwort b1 = b.Befehl("horizontal");
    const TAntwort a2 = a.Befehl("vertikal");
    const TAntwort b2 = b.Befehl("vertikal");
    // Two mirrors each make two undo steps.
    ASSERT_EQ(a2.schritte, 2);
    ASSERT_EQ(b2.schritte, 2);
    ASSERT_NE(a1.bild, a0.bild);
    ASSERT_NE(a2.bild, a1.bild);

    // Round 1 must bring back the picture after the first mirror, still edited, with one step
    // left; round 2 the original, unedited, with none left.
    for (int runde = 1; runde <= 2; ++runde) {
        for (auto [instanz, erwartet, name] : {std::tuple{&a, runde == 1 ? a1 : a0, "A"},
                                               std::tuple{&b, runde == 1 ? b1 : b0, "B"}}) {
            const TAntwort r = instanz->Befehl("rueckgaengig");
            // Both prefixes are printed, to show how the names stood if the steps got mixed.
            EXPECT_EQ(r.bild, erwartet.bild) << name << " nach Rückgängig " << runde << " (Schritte "
                                             << a0.prefix << " / " << b0.prefix << ")";
            EXPECT_EQ(r.bearbeitet, runde == 1) << name << " " << runde;
            EXPECT_EQ(r.schritte, 2 - runde) << name << " " << runde;
            // Any message from the instance, such as a failed undo, fails this check.
            EXPECT_TRUE(r.meldungen.isEmpty()) << name << " " << r.meldungen.join(QLatin1Char('/')).toStdString();
        }
    }
}

TEST_F(TempOrdnerTest, ZweiInstanzen_NachDemSchliessenDerEinenMachtDieAndereRueckgaengig)
{
    const QString bildA = BildAnlegen(QStringLiteral("a.png"), 3);
    const QString bildB = BildAnlegen(QStringLiteral("b.png"), 4);
    TInstanz a, b;
    TAntwort a0, b0;
    ASSERT_TRUE(GemeinsamStarten(a, bildA, b, bildB, a0, b0));
    a.Befehl("horizontal");
    const TAntwort b1 = b.Befehl("horizontal");
    a.Befehl("vertikal");
    b.Befehl("vertikal");
    // A clean end replies "ende" and exits with code 0, running its clean-up while B still lives.
    EXPECT_EQ(a.Befehl("ende").befehl, "ende");
    ASSERT_TRUE(a.Beendet());

    // B's two undo files must have survived A's clean-up.
    const TAntwort r1 = b.Befehl("rueckgaengig");
    EXPECT_EQ(r1.bild, b1.bild);
    EXPECT_TRUE(r1.meldungen.isEmpty()) << r1.meldungen.join(QLatin1Char('/')).toStdString();
    const TAntwort r2 = b.Befehl("rueckgaengig");
    EXPECT_EQ(r2.bild, b0.bild);
    EXPECT_FALSE(r2.bearbeitet);
    EXPECT_TRUE(r2.meldungen.isEmpty()) << r2.meldungen.join(QLatin1Char('/')).toStdString();

    // The last one out leaves nothing behind.
    b.Befehl("ende");
    ASSERT_TRUE(b.Beendet());
    // Dateien gives an empty list also when the folder is gone, so this holds either way.
    EXPECT_EQ(Dateien(TempOrdnerPfad()), QStringList());
    EXPECT_FALSE(QFileInfo::exists(TempOrdnerPfad()));
}

TEST_F(TempOrdnerTest, GetoeteteInstanz_IhreDateienGehenBeimNaechstenStartUndSchliessen)
{
    TInstanz a;
    ASSERT_TRUE(a.Starten(BildAnlegen(QStringLiteral("gross.png"), 5)));
    a.Befehl("horizontal");
    ASSERT_EQ(a.Befehl("vertikal").schritte, 2);
    // Snapshot of the folder while the instance still runs.
    const QStringList hinterlassen = Dateien(TempOrdnerPfad());
    a.Toeten();
    // Two undo steps and the lock stay behind a killed process.
    ASSERT_GE(hinterlassen.size(), 3) << hinterlassen.join(QLatin1Char(' ')).toStdString();
    // kill -9 leaves every one of these files in place.
    for (const QString& name : hinterlassen)
        ASSERT_TRUE(QFileInfo::exists(TempOrdnerPfad() + name)) << name.toStdString();

    TInstanz b;
    // The new start finds the killed instance's lock held by nobody and removes its files at once.
    ASSERT_TRUE(b.Starten());
    for (const QString& name : hinterlassen)
        EXPECT_FALSE(QFileInfo::exists(TempOrdnerPfad() + name)) << "nach dem Start: " << name.toStdString();
    b.Befehl("ende");
    ASSERT_TRUE(b.Beendet());
    for (const QString& name : hinterlassen)
        EXPECT_FALSE(QFileInfo::exists(TempOrdnerPfad() + name)) << "nach dem Schließen: " << name.toStdString();
    // The last instance out removes the now empty folder.
    EXPECT_FALSE(QFileInfo::exists(TempOrdnerPfad()));
}

// Undo, transfer and working files of the earlier naming carry no process
// id: no instance's clean-up claims them. A start with no other instance
// alive removes them, and the folder can go at the close.
TEST_F(TempOrdnerTest, Anlegen_DateienDerFrueherenNamenGehenWennKeineAndereInstanzLebt)
{
    // Earlier names: one to six digits before Back with at least one digit after it, or before
    // Temp.bmp or Opti, and DrehTemp.jpg.
    const QStringList frueher = {QStringLiteral("123456Back1"), QStringLiteral("123456Back12"),
                                 QStringLiteral("0Temp.bmp"), QStringLiteral("98765Opti"),
                                 QStringLiteral("DrehTemp.jpg")};
    // Names the earlier pattern must not match: no digits before Back, seven digits, nothing or a
    // letter after Back, and an unrelated file.
    const QStringList fremd = {QStringLiteral("notizen.txt"), QStringLiteral("Back1"),
                               QStringLiteral("1234567Back1"), QStringLiteral("12Back"),
                               QStringLiteral("12BackX")};
    const QString ordner = TempOrdnerPfad();
    // Created with mode 0700 so the folder passes as the user's own and is used rather than
    // replaced by a folder of a random name.
    ASSERT_TRUE(QDir().mkpath(ordner));
    ::chmod(QFile::encodeName(ordner).constData(), 0700);

    // Another instance alive: they may still be its own.
    ASSERT_GT(AndereInstanzStarten(), 0);
    // Written after the child started, so the child's own start cannot have removed them.
    for (const QString& name : frueher + fremd)
        DateiSchreiben(ordner + name, QByteArray("alt"));
    // With another instance alive, the start leaves every file, since they may still be its own.
    TempNamenAnlegen();
    for (const QString& name : frueher + fremd)
        EXPECT_TRUE(QFileInfo::exists(ordner + name)) << name.toStdString();
    // Clean-up here leaves the folder as well, since the child still holds its lock.
    TempAufraeumen();

    AndereInstanzBeenden();
    // Now no other instance lives: this start removes the earlier names and keeps the files that
    // do not match them.
    TempNamenAnlegen();
    for (const QString& name : frueher)
        EXPECT_FALSE(QFileInfo::exists(ordner + name)) << name.toStdString();
    for (const QString& name : fremd)
        EXPECT_TRUE(QFileInfo::exists(ordner + name)) << name.toStdString();

    // Only once the unmatched files are gone is the folder empty enough for clean-up to remove it.
    for (const QString& name : fremd)
        QFile::remove(ordner + name);
    TempAufraeumen();
    EXPECT_FALSE(QFileInfo::exists(ordner));
}

TEST_F(TempOrdnerTest, Aufraeumen_UebrigeDateiLaesstOrdnerStehen)
{
    TempNamenAnlegen();
    const QString rest = TempVerzeichnis + QStringLiteral("DrehTemp.jpg");
    // Written after the names were fixed: clean-up claims only this instance's files, and the
    // earlier names are handled only at a start.
    DateiSchreiben(rest, QByteArray("x"));
    TempAufraeumen();
    EXPECT_TRUE(QFileInfo::exists(rest));
}

TEST_F(TempOrdnerTest, Aufraeumen_OhneNamenLoeschtNichtsImAktuellenOrdner)
{
    const QString ordner = FrischerOrdner(QStringLiteral("arbeit"));
    const QString datei = ordner + QStringLiteral("/bleibt.jpg");
    DateiSchreiben(datei, QByteArray("x"));
    const QString vorher = QDir::currentPath();
    // With the names empty, any name clean-up built would resolve relative to this folder.
    ASSERT_TRUE(QDir::setCurrent(ordner));
    RueckgaengigAnzahl = 3;
    TempAufraeumen();
    // The old directory is restored before the checks, so a failing expectation leaves later tests
    // in it.
    QDir::setCurrent(vorher);
    EXPECT_TRUE(QFileInfo::exists(datei));
    // The undo count is reset even when there were no names to delete.
    EXPECT_EQ(RueckgaengigAnzahl, 0);
}

TEST_F(TempOrdnerTest, Anlegen_ZweimalHaeltNurEineSperre)
{
    TempNamenAnlegen();
    TempNamenAnlegen();
    // A second call must not take a second lock, which would count as another window.
    const QStringList sperren = QDir(TempVerzeichnis).entryList({QStringLiteral("*.lock")}, QDir::Files);
    EXPECT_EQ(sperren, QStringList{QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".lock")});
    EXPECT_EQ(EigeneFensterZaehlen(), 0);
}

// ---- A folder only this user can use ----------------------------------------

namespace {

// Everything below a folder, with its bytes, to show that nothing changed.
QMap<QString, QByteArray> Inhalt(const QString& ordner)
{
    // Top-level entries with their bytes, hidden ones included, so a before-and-after comparison
    // shows any change.
    QMap<QString, QByteArray> inhalt;
    for (const QString& name : QDir(ordner).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        inhalt.insert(name, DateiBytes(ordner + QLatin1Char('/') + name));
    return inhalt;
}

QString OhneTrenner(QString pfad)
{
    // Trailing slashes are removed because a path ending in '/' is resolved through a symbolic
    // link, and lstat would then describe its target.
    while (pfad.endsWith(QLatin1Char('/')))
        pfad.chop(1);
    return pfad;
}

mode_t Rechte(const QString& pfad)
{
    struct stat st;
    // lstat reports a link itself; the mask keeps the permission bits with setuid, setgid and
    // sticky; a failed call gives 0.
    return ::lstat(QFile::encodeName(OhneTrenner(pfad)).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

}  // namespace

TEST_F(TempOrdnerTest, Anlegen_NurFuerDenBenutzerSelbst)
{
    ASSERT_TRUE(TempNamenAnlegen());
    // The folder is created with mode 0700, and the folder check finds nothing to object to.
    EXPECT_EQ(Rechte(TempVerzeichnis), mode_t(0700));
    EXPECT_TRUE(GearOrdnerPruefen(TempVerzeichnis, ::getuid()).isEmpty());
}

namespace {

// A folder that is not safely the user's own is left as it is: the session
// goes on in a new folder of a random name, only the user's, which holds
// every name and this instance's lock.
void ErsatzordnerErwarten(const QStringList& meldungen, const QString& abgelehnt, const QString& grund)
{
    // Exactly one message, naming the rejected folder and its reason without reporting the start
    // as failed.
    ASSERT_EQ(meldungen.size(), 1);
    const QString& text = meldungen.at(0);
    EXPECT_TRUE(text.contains(abgelehnt)) << text.toStdString();
    EXPECT_TRUE(text.contains(grund)) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("nicht möglich"))) << text.toStdString();
    ASSERT_FALSE(TempVerzeichnis.isEmpty());
    EXPECT_NE(OhneTrenner(TempVerzeichnis), OhneTrenner(abgelehnt));
    // The message also names the folder used instead.
    EXPECT_TRUE(text.contains(OhneTrenner(TempVerzeichnis))) << text.toStdString();
    // Directly below TempPfad(), a name of the user id plus six word characters, ending in '/';
    // the check relies on TempPfad() ending in a separator.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Zelvano-%1-\\w{6}/$").arg(::getuid()))
                    .match(TempVerzeichnis.mid(TempPfad().size()))
                    .hasMatch())
        << TempVerzeichnis.toStdString();
    EXPECT_TRUE(TempVerzeichnis.startsWith(TempPfad()));
    EXPECT_EQ(Rechte(TempVerzeichnis), mode_t(0700));
    EXPECT_TRUE(GearOrdnerPruefen(TempVerzeichnis, ::getuid()).isEmpty());
    // Every name and this instance's lock lie inside the replacement folder.
    for (const QString& name : {RueckgaengigPrefix, TempBitmapDatei, TempOptiDatei})
        EXPECT_TRUE(name.startsWith(TempVerzeichnis)) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(TempVerzeichnis + QString::number(QCoreApplication::applicationPid())
                                  + QStringLiteral(".lock")));
}

}  // namespace

TEST_F(TempOrdnerTest, Anlegen_VerweisAnStelleDesOrdnersWirdUmgangen)
{
    const QString ziel = FrischerOrdner(QStringLiteral("verweisziel"));
    DateiSchreiben(ziel + QStringLiteral("/bleibt.txt"), QByteArray("unberuehrt"));
    ::chmod(QFile::encodeName(ziel).constData(), 0700);
    const auto vorher = Inhalt(ziel);
    // The link takes the folder's path, written without a trailing slash.
    ASSERT_TRUE(QFile::link(ziel, OhneTrenner(TempOrdnerPfad())));

    TMeldungsFaenger faenger;
    // The start still succeeds, in a replacement folder.
    EXPECT_TRUE(TempNamenAnlegen());
    ErsatzordnerErwarten(faenger.texte, TempOrdnerPfad(), QStringLiteral("symbolischer Verweis"));
    RueckgaengigAnzahl = 1;
    DateiSchreiben(RueckgaengigPrefix + QStringLiteral("1"), QByteArray("BM1"));
    const QString ersatz = TempVerzeichnis;
    // Clean-up removes the replacement folder with its undo file, while the link and its target
    // keep their state.
    TempAufraeumen();
    EXPECT_FALSE(QFileInfo::exists(ersatz));
    EXPECT_EQ(Inhalt(ziel), vorher);
    EXPECT_TRUE(QFileInfo(OhneTrenner(TempOrdnerPfad())).isSymLink());
    // QFile::remove on a link removes only the link; the target folder and its file stay.
    QFile::remove(OhneTrenner(TempOrdnerPfad()));
}

TEST_F(TempOrdnerTest, Anlegen_OrdnerMitWeiterenRechtenWirdUmgangen)
{
    const QString ordner = OhneTrenner(TempOrdnerPfad());
    ASSERT_TRUE(QDir().mkpath(ordner));
    // Readable and searchable by other users, which makes the folder unfit.
    ASSERT_EQ(::chmod(QFile::encodeName(ordner).constData(), 0755), 0);
    // A file of the earlier naming, which a used folder would lose at a start with no other
    // instance alive.
    DateiSchreiben(ordner + QStringLiteral("/1Back1"), QByteArray("fremd"));
    const auto vorher = Inhalt(ordner);

    TMeldungsFaenger faenger;
    EXPECT_TRUE(TempNamenAnlegen());
    ErsatzordnerErwarten(faenger.texte, ordner, QStringLiteral("Andere Benutzer haben Zugriff"));
    // Another instance meets the same folder and takes a folder of its own.
    const QString ersatz = TempVerzeichnis;
    // The child rejects the same folder and works in a random folder of its own.
    const qint64 pid = AndereInstanzStarten();
    ASSERT_GT(pid, 0);
    // The child's lock lies in the child's folder, so this instance counts no other window.
    EXPECT_EQ(EigeneFensterZaehlen(), 0);
    TempAufraeumen();
    EXPECT_FALSE(QFileInfo::exists(ersatz));
    EXPECT_EQ(Inhalt(ordner), vorher);
    // The rejected folder keeps its contents and its mode 0755.
    EXPECT_EQ(Rechte(ordner), mode_t(0755));
}

// The folders of a random name that instances took in place of the user's.
QStringList Ersatzordner()
{
    // Folders only, with exactly six characters after the user id, sorted by name.
    return QDir(TempPfad()).entryList({QStringLiteral("Zelvano-%1-??????").arg(::getuid())},
                                      QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

TEST_F(TempOrdnerTest, GetoeteteInstanz_IhrErsatzordnerGehtBeimNaechstenStart)
{
    // The user's folder is not safe: every instance works in a folder of a
    // random name, which its close removes. A killed one leaves it behind
    // with its undo steps; the next start removes it, never the folder of
    // an instance still running.
    const QString ordner = OhneTrenner(TempOrdnerPfad());
    ASSERT_TRUE(QDir().mkpath(ordner));
    ASSERT_EQ(::chmod(QFile::encodeName(ordner).constData(), 0755), 0);
    // Random folders already present are subtracted later, so only the folder each new instance
    // takes is found.
    const QStringList vorher = Ersatzordner();

    TInstanz getoetet, lebend;
    ASSERT_TRUE(getoetet.Starten(BildAnlegen(QStringLiteral("getoetet.png"), 3)));
    // One mirror puts an undo file into the instance's folder.
    ASSERT_EQ(getoetet.Befehl("horizontal").schritte, 1);
    QStringList neu = Ersatzordner();
    for (const QString& alt : vorher)
        neu.removeAll(alt);
    ASSERT_EQ(neu.size(), 1);
    const QString verlassen = TempPfad() + neu.first();
    getoetet.Toeten();
    // The kill leaves the abandoned folder with its files.
    ASSERT_FALSE(Dateien(verlassen).isEmpty());
    ASSERT_TRUE(lebend.Starten(BildAnlegen(QStringLiteral("lebend.png"), 4)));
    ASSERT_EQ(lebend.Befehl("horizontal").schritte, 1);
    neu = Ersatzordner();
    // The abandoned folder is excluded too, leaving only the living instance's folder.
    for (const QString& alt : vorher + QStringList{QFileInfo(verlassen).fileName()})
        neu.removeAll(alt);
    ASSERT_EQ(neu.size(), 1);
    const QString benutzt = TempPfad() + neu.first();

    TMeldungsFaenger faenger;
    // This start removes the abandoned folder, whose lock nobody holds, and keeps the living
    // one's.
    ASSERT_TRUE(TempNamenAnlegen());
    EXPECT_FALSE(QFileInfo::exists(verlassen));
    EXPECT_FALSE(Dateien(benutzt).isEmpty());
    // The living instance can still undo its step, down to zero.
    EXPECT_EQ(lebend.Befehl("rueckgaengig").schritte, 0);
    lebend.Befehl("ende");
    ASSERT_TRUE(lebend.Beendet());
    // Its close removes its own folder.
    EXPECT_FALSE(QFileInfo::exists(benutzt));
}

TEST_F(TempOrdnerTest, Anlegen_FremderOrdnerWirdUmgangen)
{
    const QString ordner = OhneTrenner(TempOrdnerPfad());
    // Owned by this user with mode 0700, so only the owner check can reject it.
    ASSERT_EQ(::mkdir(QFile::encodeName(ordner).constData(), 0700), 0);
    // The folder check itself is tested with a different user id, which needs no root.
    EXPECT_EQ(GearOrdnerPruefen(ordner, ::getuid() + 1), QStringLiteral("Er gehört einem anderen Benutzer."));
    if (::geteuid() != 0)
        GTEST_SKIP() << "handing a folder to another user needs root";
    // A real foreign folder: the program must neither use nor change it.
    ASSERT_EQ(::chown(QFile::encodeName(ordner).constData(), 4711, 4711), 0);
    TMeldungsFaenger faenger;
    EXPECT_TRUE(TempNamenAnlegen());
    ErsatzordnerErwarten(faenger.texte, ordner, QStringLiteral("anderen Benutzer"));
    const QString ersatz = TempVerzeichnis;
    TempAufraeumen();
    EXPECT_FALSE(QFileInfo::exists(ersatz));
    // Neither a lock nor any other file is written into the foreign folder.
    EXPECT_TRUE(Inhalt(ordner).isEmpty());
}

TEST_F(TempOrdnerTest, Datei_VerweisImOrdnerWirdNieVerfolgt)
{
    ASSERT_TRUE(TempNamenAnlegen());
    const QString opfer = FrischerOrdner(QStringLiteral("opfer")) + QStringLiteral("/wichtig.txt");
    DateiSchreiben(opfer, QByteArray("wichtig"));
    const QString name = RueckgaengigPrefix + QStringLiteral("1");
    // A link placed where the undo file will go, pointing to a file outside the folder.
    ASSERT_TRUE(QFile::link(opfer, name));

    // The link is replaced rather than followed: the target keeps its bytes, and the name becomes
    // an empty regular file with mode 0600.
    ASSERT_TRUE(TempDateiAnlegen(name));
    EXPECT_EQ(DateiBytes(opfer), QByteArray("wichtig"));
    EXPECT_FALSE(QFileInfo(name).isSymLink());
    EXPECT_EQ(QFileInfo(name).size(), 0);
    EXPECT_EQ(Rechte(name), mode_t(0600));
}
