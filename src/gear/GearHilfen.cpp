/*
 * Keeps a per-thread memory budget and builds on it the helpers that the image decoders share:
 * allocating images, turning a QImage into a page in palette, grey or 24-bit BGR form, flattening
 * transparency onto a background colour, and checking a private directory. TGearSpeicherRahmen
 * objects nest on one thread. Each frame starts with the smallest of available memory, its own
 * limit and what the enclosing frame has left, and when it is destroyed it charges what it spent
 * to that enclosing frame. GearSpeicherNehmen draws from the innermost open frame, and
 * GearNeuesBild and the compositing helpers call it before each large allocation, so an exhausted
 * budget produces the text that GearSpeicherFehler recognises.
 */
#include "GearHilfen.h"
#include "GearTestnaht.h"
#include "pixelops/Bildspeicher.h"
#include <QFile>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The innermost open frame on this thread. While it is null, nothing is charged and every check
// sees the whole of the available memory.
thread_local TGearSpeicherRahmen* offenerRahmen = nullptr;
// Zero means the memory is measured. Any other value is returned as the available memory instead.
std::atomic<qint64> testGrenze{0};
// Set by tests only while no decoder runs.
TZuteilungHaken zuteilungHaken;

// Whole megabytes, rounded up or down; sizes near the largest count stay in
// range.
QString MB(qint64 bytes, bool aufrunden)
{
    // Division and remainder never add to the byte count, so it cannot overflow. For example, 3
    // MiB plus one byte gives "3" rounded down and "4" rounded up.
    return QString::number(bytes / (1 << 20) + (aufrunden && bytes % (1 << 20) > 0 ? 1 : 0));
}

} // namespace

// Tried in order: the test limit, MemAvailable from /proc/meminfo, then all physical memory. If
// even that is unknown, 2^62 stands for no limit.
qint64 GearVerfuegbarerSpeicher()
{
    if (const qint64 g = testGrenze.load())
        return g;
    QFile info(QStringLiteral("/proc/meminfo"));
    if (info.open(QIODevice::ReadOnly)) {
        // /proc reports a size of 0, so the lines are read one by one.
        for (QByteArray zeile = info.readLine(); !zeile.isEmpty(); zeile = info.readLine())
            if (zeile.startsWith("MemAvailable:")) {
                bool ok = false;
                // "MemAvailable:" is 13 characters long, so the rest is the kB value and its unit.
                // The first token after trimming is taken as the number.
                const qint64 kb = zeile.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
                if (ok && kb > 0)
                    return kb * 1024;
            }
    }
    // This fallback counts all physical memory, not only the free part.
    const long seiten = sysconf(_SC_PHYS_PAGES), groesse = sysconf(_SC_PAGESIZE);
    return seiten > 0 && groesse > 0 ? qint64(seiten) * groesse : (qint64(1) << 62);
}

void GearSpeicherGrenzeSetzen(qint64 bytes)
{
    // A negative value is clamped to 0, which turns the override off again.
    testGrenze = std::max<qint64>(0, bytes);
}

void GearZuteilungHakenSetzen(TZuteilungHaken haken)
{
    zuteilungHaken = std::move(haken);
}

// Example: with 8 GB available, a limit of 1 GB and 500 MB left in the enclosing frame, this frame
// starts with 500 MB. m_anfang keeps that start so the destructor can work out how much was spent.
TGearSpeicherRahmen::TGearSpeicherRahmen(qint64 hoechstens)
    : m_rest(std::min({GearVerfuegbarerSpeicher(), std::max<qint64>(0, hoechstens),
                       offenerRahmen ? offenerRahmen->m_rest : std::numeric_limits<qint64>::max()})),
      m_anfang(m_rest),
      m_vorher(offenerRahmen)
{
    offenerRahmen = this;
}

TGearSpeicherRahmen::~TGearSpeicherRahmen()
{
    // The enclosing frame is charged only now, with start minus rest. Frames must end in the
    // reverse order they were opened on the same thread, because offenerRahmen is reset to the
    // previous frame.
    if (m_vorher)
        m_vorher->m_rest -= m_anfang - m_rest;
    offenerRahmen = m_vorher;
}

// The same prefix opens the detailed and the short message, which is all GearSpeicherFehler tests
// for.
static const QString SpeicherFehlerAnfang = QStringLiteral("Für dieses Bild reicht der Arbeitsspeicher nicht");

bool GearSpeicherFehler(const QString& fehler)
{
    return fehler.startsWith(SpeicherFehlerAnfang);
}

QString GearSpeicherFehlerText()
{
    return SpeicherFehlerAnfang + QLatin1Char('.');
}

qint64 GearSpeicherRest()
{
    return offenerRahmen ? offenerRahmen->Rest() : GearVerfuegbarerSpeicher();
}

// A request is refused only when it is larger than the rest. Negative sizes are charged as zero,
// and without an open frame nothing is deducted at all.
bool GearSpeicherNehmen(qint64 bytes, QString& fehler)
{
    const qint64 frei = GearSpeicherRest();
    if (bytes > frei) {
        // The need rounded up and the free memory down: the one always
        // reads as more than the other, as it is.
        fehler = (SpeicherFehlerAnfang + QStringLiteral(": es braucht %1 MB, frei sind %2 MB."))
                     .arg(MB(bytes, true), MB(std::max<qint64>(0, frei), false));
        return false;
    }
    if (offenerRahmen)
        offenerRahmen->m_rest -= std::max<qint64>(0, bytes);
    return true;
}

QImage GearNeuesBild(qint64 breite, qint64 hoehe, QImage::Format format, QString& fehler)
{
    if (breite <= 0 || hoehe <= 0) {
        fehler = QStringLiteral("Das Bild hat keine gültige Größe.");
        return {};
    }
    // Capping each side at one million keeps the product at most 10^12, so it stays in range and
    // the later int casts hold. GearMaxPixel adds its own limit on the area.
    if (breite > 1000000 || hoehe > 1000000 || breite * hoehe > GearMaxPixel) {
        fehler = QStringLiteral("Das Bild ist zu groß (%1 x %2 Pixel).").arg(breite).arg(hoehe);
        return {};
    }
    // Rows are rounded up to 32 bits. Example: a width of 10 at 24 bpp gives (240 + 31) / 32 = 8
    // words, which is 32 bytes.
    const qint64 zeile = (breite * QImage::toPixelFormat(format).bitsPerPixel() + 31) / 32 * 4;
    if (!GearSpeicherNehmen(zeile * hoehe, fehler))
        return {};
    // A hook that returns true refuses the allocation, which yields the same message as a null
    // image. The budget has already been charged by then.
    const bool verweigert = zuteilungHaken && zuteilungHaken(zeile * hoehe);
    QImage bild = verweigert ? QImage() : GrossesBild(int(breite), int(hoehe), format);
    if (bild.isNull())
        fehler = QStringLiteral("Nicht genug Speicher für ein Bild von %1 x %2 Pixeln.").arg(breite).arg(hoehe);
    return bild;
}

// A failed read leaves dok unchanged. The source is kept only when there are more pages to read
// later, so a single-page document does not hold on to it.
bool GearErsteSeite(std::shared_ptr<TGearSeitenQuelle> quelle, TGearDokument& dok, QString& fehler,
                    const TFortschritt& fs)
{
    TGearSeite erste;
    if (!quelle->Lesen(0, erste, fehler, fs))
        return false;
    dok.seiten.push_back(std::move(erste));
    if (quelle->Anzahl() > 1)
        dok.quelle = std::move(quelle);
    return true;
}

// For example, 3 colours need 4 bits and 17 need 8.
int GearTiefeFuerFarben(int n)
{
    if (n <= 2)
        return 1;
    if (n <= 16)
        return 4;
    return 8;
}

// For example, 2 bits become 4. Only the depths 1, 4 and 8 are ever returned.
int GearTiefeFuerBits(int bits)
{
    if (bits <= 1)
        return 1;
    if (bits <= 4)
        return 4;
    return 8;
}

QList<QRgb> GearGrauPalette(int stufen)
{
    QList<QRgb> t;
    t.reserve(stufen);
    for (int i = 0; i < stufen; ++i) {
        // Example: 4 levels give 0, 85, 170, 255. A single level gives black.
        const int g = stufen > 1 ? (i * 255) / (stufen - 1) : 0;
        t.append(qRgb(g, g, g));
    }
    return t;
}

bool GearIstGrauRampe(const QList<QRgb>& tabelle)
{
    if (tabelle.size() != 256)
        return false;
    for (int i = 0; i < 256; ++i)
        if ((tabelle[i] & 0xFFFFFF) != (qRgb(i, i, i) & 0xFFFFFF))
            return false;
    return true;
}

QList<QRgb> GearOhneAlpha(QList<QRgb> tabelle)
{
    for (QRgb& c : tabelle)
        c = qRgb(qRed(c), qGreen(c), qBlue(c));
    return tabelle;
}

// Pads the colour table with black entries until every index in use has one. A full table of 256
// entries needs nothing.
void GearIndizesAbsichern(QImage& bild)
{
    if (bild.format() != QImage::Format_Indexed8)
        return;
    const int n = bild.colorCount();
    if (n >= 256)
        return;
    const int w = bild.width();
    // The OR of all indices bounds the highest one; in nearly every picture
    // it already shows all of them inside the table, without a comparison
    // per pixel.
    uint64_t oder = 0;
    for (int y = 0; y < bild.height(); ++y) {
        const uint8_t* z = bild.constScanLine(y);
        int x = 0;
        // Eight bytes are read at a time, and memcpy copes with rows that are not aligned.
        for (; x + 8 <= w; x += 8) {
            uint64_t v;
            std::memcpy(&v, z + x, sizeof v);
            oder |= v;
        }
        for (; x < w; ++x)
            oder |= z[x];
    }
    // The folding leaves the OR of all bytes in the lowest byte. That OR is never below the
    // highest index, so a value under n proves every index is in the table. Indices 3 and 4 with n
    // = 5 give 7, though, so the exact scan below must decide.
    oder |= oder >> 32;
    oder |= oder >> 16;
    oder |= oder >> 8;
    if (int(oder & 0xFF) < n)
        return;
    int hoechster = 0;
    // The scan stops once 255 is seen, since no index can be higher.
    for (int y = 0; y < bild.height() && hoechster < 255; ++y) {
        const uint8_t* z = bild.constScanLine(y);
        for (int x = 0; x < w; ++x)
            hoechster = std::max<int>(hoechster, z[x]);
    }
    if (hoechster >= n) {
        QList<QRgb> t = bild.colorTable();
        while (t.size() <= hoechster)
            t.append(qRgb(0, 0, 0));
        bild.setColorTable(t);
    }
}

// Palette pictures keep their indices with alpha removed from the table and get a depth from their
// colour count. Grey pictures become 8-bit palette pages, and every other format becomes BGR888
// without alpha. A null input gives an empty page, and so does a failed conversion.
TGearSeite GearSeiteAusBild(const QImage& bild)
{
    TGearSeite s;
    if (bild.isNull())
        return s;
    switch (bild.format()) {
    case QImage::Format_BGR888:
        s.bild = bild;
        s.bpp = 24;
        break;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8: {
        s.bild = bild.format() == QImage::Format_Indexed8 ? bild : bild.convertToFormat(QImage::Format_Indexed8);
        s.bild.setColorTable(GearOhneAlpha(s.bild.colorTable()));
        if (s.bild.colorCount() == 0)
            s.bild.setColorTable(GearGrauPalette(256));
        GearIndizesAbsichern(s.bild);
        s.bpp = GearTiefeFuerFarben(s.bild.colorCount());
        break;
    }
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16: {
        const QImage grau = bild.convertToFormat(QImage::Format_Grayscale8);
        s.bild = QImage(grau.width(), grau.height(), QImage::Format_Indexed8);
        if (s.bild.isNull())
            return {};
        for (int y = 0; y < grau.height(); ++y)
            std::memcpy(s.bild.scanLine(y), grau.constScanLine(y), size_t(grau.width()));
        s.bild.setColorTable(GearGrauPalette(256));
        s.bpp = 8;
        break;
    }
    default:
        s.bild = bild.convertToFormat(QImage::Format_BGR888);
        s.bpp = 24;
        break;
    }
    if (s.bild.isNull())
        return {};
    return s;
}

QImage GearAlsBgr888(const TGearSeite& seite)
{
    const QImage& q = seite.bild;
    if (q.format() == QImage::Format_BGR888)
        return q;
    if (q.format() != QImage::Format_Indexed8)
        return q.convertToFormat(QImage::Format_BGR888);
    QImage z(q.width(), q.height(), QImage::Format_BGR888);
    if (z.isNull())
        return z;
    // All 256 entries are filled, and indices beyond the table read as black. Bytes are laid out
    // blue, green, red, the memory order of Format_BGR888.
    uint8_t lut[256][3] = {};
    const QList<QRgb> t = q.colorTable();
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < t.size() ? t[i] : qRgb(0, 0, 0);
        lut[i][0] = uint8_t(qBlue(c));
        lut[i][1] = uint8_t(qGreen(c));
        lut[i][2] = uint8_t(qRed(c));
    }
    const int w = q.width();
    for (int y = 0; y < q.height(); ++y) {
        const uint8_t* s = q.constScanLine(y);
        uint8_t* d = z.scanLine(y);
        for (int x = 0; x < w; ++x, d += 3) {
            const uint8_t* c = lut[s[x]];
            d[0] = c[0];
            d[1] = c[1];
            d[2] = c[2];
        }
    }
    return z;
}

bool GearLueckeFuellen(TGearSeite& seite, QRgb farbe)
{
    // The gap is cleared before anything else, so it is gone even when filling fails.
    const QRect luecke = seite.luecke.intersected(seite.bild.rect());
    seite.luecke = QRect();
    if (luecke.isEmpty())
        return true;
    // The colour is made opaque, so indexOf matches only an opaque table entry.
    farbe |= 0xFF000000u;
    QImage& bild = seite.bild;
    if (bild.format() == QImage::Format_Indexed8) {
        QList<QRgb> tabelle = bild.colorTable();
        qsizetype index = tabelle.indexOf(farbe);
        if (index < 0 && tabelle.size() < 256) {
            // One more colour: the depth grows only as far as it must.
            index = tabelle.size();
            tabelle.append(farbe);
            bild.setColorTable(tabelle);
            // Example: a table that grows from 16 to 17 entries raises the depth from 4 to 8. max
            // keeps a depth that was already larger.
            seite.bpp = std::max(seite.bpp, GearTiefeFuerFarben(int(tabelle.size())));
        }
        if (index >= 0) {
            for (int y = luecke.top(); y <= luecke.bottom(); ++y)
                std::memset(bild.scanLine(y) + luecke.left(), int(index), size_t(luecke.width()));
            return true;
        }
        // A full palette without the colour: the page becomes 24 bits.
        QString fehler;
        // The memory for the 24-bit copy is charged before the conversion.
        if (!GearSpeicherNehmen(qint64(bild.width()) * bild.height() * 3, fehler))
            return false;
        QImage bunt = GearAlsBgr888(seite);
        if (bunt.isNull())
            return false;
        bild = std::move(bunt);
        seite.bpp = 24;
    }
    // A page in any other format is left unfilled and reported as false.
    if (bild.format() != QImage::Format_BGR888)
        return false;
    const uint8_t bgr[3] = {uint8_t(qBlue(farbe)), uint8_t(qGreen(farbe)), uint8_t(qRed(farbe))};
    for (int y = luecke.top(); y <= luecke.bottom(); ++y) {
        uint8_t* z = bild.scanLine(y) + 3 * luecke.left();
        for (int x = 0; x < luecke.width(); ++x, z += 3)
            std::memcpy(z, bgr, 3);
    }
    return true;
}

// Index 0 is white and 1 is black. A missing palette entry counts as black.
QImage GearAlsSchwarzWeiss(const TGearSeite& seite)
{
    const QImage& q = seite.bild;
    QImage z(q.width(), q.height(), QImage::Format_Indexed8);
    if (z.isNull())
        return z;
    z.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    const int w = q.width();
    if (q.format() == QImage::Format_Indexed8) {
        uint8_t schwarz[256];
        const QList<QRgb> t = q.colorTable();
        for (int i = 0; i < 256; ++i)
            schwarz[i] = i < t.size() ? (GearHelligkeit(t[i]) < 128) : 1;
        // With exactly two entries, the darker one becomes black even if both lie on the same side
        // of 128. Example: brightnesses 100 and 120 make index 0 black and index 1 white. Equal
        // brightness keeps the threshold result.
        if (t.size() == 2) {
            const int h0 = GearHelligkeit(t[0]), h1 = GearHelligkeit(t[1]);
            if (h0 != h1) {
                schwarz[0] = h0 < h1;
                schwarz[1] = h1 < h0;
            }
        }
        for (int y = 0; y < q.height(); ++y) {
            const uint8_t* s = q.constScanLine(y);
            uint8_t* d = z.scanLine(y);
            for (int x = 0; x < w; ++x)
                d[x] = schwarz[s[x]];
        }
    } else {
        const QImage bgr = GearAlsBgr888(seite);
        for (int y = 0; y < bgr.height(); ++y) {
            const uint8_t* s = bgr.constScanLine(y);
            uint8_t* d = z.scanLine(y);
            for (int x = 0; x < w; ++x, s += 3)
                d[x] = (s[2] * 299 + s[1] * 587 + s[0] * 114 + 500) / 1000 < 128;
        }
    }
    return z;
}

bool GearHatDurchsicht(const QImage& bild, const QList<QRgb>* tabelle)
{
    const int w = bild.width(), h = bild.height();
    if (bild.format() == QImage::Format_Indexed8) {
        // A table passed in replaces the picture's own, so an image can be judged against another
        // palette.
        const QList<QRgb> farben = tabelle ? *tabelle : bild.colorTable();
        bool durch[256] = {};
        bool irgendeine = false;
        for (int i = 0; i < farben.size() && i < 256; ++i)
            irgendeine |= durch[i] = qAlpha(farben[i]) < 255;
        for (int y = 0; irgendeine && y < h; ++y) {
            const uchar* z = bild.constScanLine(y);
            for (int x = 0; x < w; ++x)
                if (durch[z[x]])
                    return true;
        }
        return false;
    }
    if (!bild.hasAlphaChannel())
        return false;
    // Premultiplied or not, an opaque pixel has an alpha of 255.
    const bool direkt = bild.format() == QImage::Format_ARGB32 || bild.format() == QImage::Format_ARGB32_Premultiplied;
    for (int y = 0; y < h; ++y) {
        // Other formats are converted one row at a time, so only one extra row is ever held.
        const QImage zeile = direkt ? QImage() : bild.copy(0, y, w, 1).convertToFormat(QImage::Format_ARGB32);
        const auto* z = reinterpret_cast<const QRgb*>(direkt ? bild.constScanLine(y) : zeile.constScanLine(0));
        if (!z)
            return true;   // unknown: said rather than lost
        for (int x = 0; x < w; ++x)
            if (qAlpha(z[x]) < 255)
                return true;
    }
    return false;
}

QImage GearAufHintergrund(const QImage& bild, QRgb farbe, QString& fehler)
{
    // The memory for both images is charged, the RGB32 base here and the BGR888 result below.
    // QColor built from a QRgb is opaque, so the base has no transparency.
    QImage grund = GearNeuesBild(bild.width(), bild.height(), QImage::Format_RGB32, fehler);
    if (grund.isNull())
        return {};
    grund.fill(QColor(farbe));
    QPainter p(&grund);
    p.drawImage(0, 0, bild);
    p.end();
    if (!GearSpeicherNehmen(qint64(grund.width()) * grund.height() * 3, fehler))
        return {};
    QImage ergebnis = grund.convertToFormat(QImage::Format_BGR888);
    if (ergebnis.isNull())
        fehler = QStringLiteral("Nicht genug Speicher für das Bild.");
    return ergebnis;
}

QList<QRgb> GearTabelleAufHintergrund(const QList<QRgb>& tabelle, QRgb farbe, QString& fehler)
{
    // An empty table fails here because the width is 0, with the invalid-size message. Callers
    // treat the empty result as failure.
    QImage eintraege = GearNeuesBild(tabelle.size(), 1, QImage::Format_ARGB32, fehler);
    if (eintraege.isNull())
        return {};
    auto* z = reinterpret_cast<QRgb*>(eintraege.scanLine(0));
    std::copy(tabelle.begin(), tabelle.end(), z);
    const QImage gemischt = GearAufHintergrund(eintraege, farbe, fehler);
    if (gemischt.isNull())
        return {};
    QList<QRgb> ergebnis;
    ergebnis.reserve(tabelle.size());
    for (int i = 0; i < tabelle.size(); ++i)
        ergebnis.append(gemischt.pixel(i, 0));
    return ergebnis;
}

bool GearAlphaLeer(const uint8_t* alpha, qint64 anzahl)
{
    // A negative count gives an empty range, which counts as empty.
    return std::all_of(alpha, alpha + std::max<qint64>(anzahl, 0), [](uint8_t a) { return a == 0; });
}

// alpha holds one value per pixel, row by row. When it is too short or fully opaque, the page is
// left unchanged.
bool GearAlphaAufHintergrund(TGearSeite& seite, const std::vector<uint8_t>& alpha, QRgb farbe, QString& fehler)
{
    const int w = seite.bild.width(), h = seite.bild.height();
    const size_t n = size_t(w) * size_t(h);
    if (alpha.size() < n || std::all_of(alpha.begin(), alpha.begin() + qsizetype(n), [](uint8_t a) { return a == 255; }))
        return true;
    if (seite.bild.format() == QImage::Format_Indexed8) {
        // Afterwards every index in use has a table entry, which the lookups into t below rely on.
        GearIndizesAbsichern(seite.bild);
        // The alpha each index has in the pixels; -1 while unseen.
        int jeIndex[256];
        std::fill(std::begin(jeIndex), std::end(jeIndex), -1);
        bool einheitlich = true;
        for (int y = 0; y < h && einheitlich; ++y) {
            const uint8_t* s = seite.bild.constScanLine(y);
            const uint8_t* a = alpha.data() + size_t(y) * size_t(w);
            for (int x = 0; x < w; ++x) {
                int& e = jeIndex[s[x]];
                if (e < 0)
                    e = a[x];
                else if (e != a[x]) {
                    einheitlich = false;
                    break;
                }
            }
        }
        // Each index is always seen with a single alpha value, so blending the table is enough and
        // the page stays a palette page.
        if (einheitlich) {
            QList<QRgb> t = seite.bild.colorTable();
            for (int i = 0; i < t.size(); ++i)
                t[i] = qRgba(qRed(t[i]), qGreen(t[i]), qBlue(t[i]), jeIndex[i] < 0 ? 255 : jeIndex[i]);
            const QList<QRgb> gemischt = GearTabelleAufHintergrund(t, farbe, fehler);
            if (gemischt.isEmpty())
                return false;
            seite.bild.setColorTable(gemischt);
            seite.durchsichtig = true;
            return true;
        }
    }
    // Mixed alpha per index, or a page that is not a palette page: a full ARGB copy is composed
    // onto the background and the page becomes 24 bits.
    QImage argb = GearNeuesBild(w, h, QImage::Format_ARGB32, fehler);
    if (argb.isNull())
        return false;
    const bool palette = seite.bild.format() == QImage::Format_Indexed8;
    const QList<QRgb> t = palette ? seite.bild.colorTable() : QList<QRgb>();
    const QImage bgr = palette ? QImage() : GearAlsBgr888(seite);
    if (!palette && bgr.isNull()) {
        fehler = QStringLiteral("Nicht genug Speicher für das Bild.");
        return false;
    }
    for (int y = 0; y < h; ++y) {
        const uint8_t* a = alpha.data() + size_t(y) * size_t(w);
        auto* z = reinterpret_cast<QRgb*>(argb.scanLine(y));
        if (palette) {
            const uint8_t* s = seite.bild.constScanLine(y);
            for (int x = 0; x < w; ++x)
                z[x] = (t[s[x]] & 0xFFFFFFu) | (QRgb(a[x]) << 24);
        } else {
            const uint8_t* s = bgr.constScanLine(y);
            for (int x = 0; x < w; ++x, s += 3)
                z[x] = qRgba(s[2], s[1], s[0], a[x]);
        }
    }
    QImage gemischt = GearAufHintergrund(argb, farbe, fehler);
    if (gemischt.isNull())
        return false;
    seite.bild = std::move(gemischt);
    seite.bpp = 24;
    seite.durchsichtig = true;
    return true;
}

// The path without trailing separators: lstat of "link/" would follow the link.
static QByteArray OhneTrenner(const QString& ordner)
{
    // The root "/" itself keeps its only separator.
    QByteArray name = QFile::encodeName(ordner);
    while (name.size() > 1 && name.endsWith('/'))
        name.chop(1);
    return name;
}

// Returns an empty string when the directory passes, otherwise the first reason it fails. lstat
// does not follow a link, so a link in its place is reported rather than checked through. Any
// group or other permission bit fails the check.
QString GearOrdnerPruefen(const QString& ordner, uint eigner)
{
    struct stat st;
    if (ordner.isEmpty() || ::lstat(OhneTrenner(ordner).constData(), &st) != 0)
        return QStringLiteral("Er ist nicht vorhanden.");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("An seiner Stelle steht ein symbolischer Verweis.");
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("An seiner Stelle steht eine Datei.");
    if (st.st_uid != uid_t(eigner))
        return QStringLiteral("Er gehört einem anderen Benutzer.");
    if (st.st_mode & 077)
        return QStringLiteral("Andere Benutzer haben Zugriff auf ihn.");
    return {};
}

QString GearPrivatenOrdnerAnlegen(const QString& ordner)
{
    const QByteArray name = OhneTrenner(ordner);
    // An existing directory is not changed, only checked. A new one gets 0700 again after mkdir,
    // and either way the result is the check for the current user.
    if (::mkdir(name.constData(), 0700) == 0)
        ::chmod(name.constData(), 0700);   // whatever the umask took away
    else if (errno != EEXIST)
        return QStringLiteral("Er kann nicht angelegt werden (%1).").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return GearOrdnerPruefen(ordner, uint(::getuid()));
}
