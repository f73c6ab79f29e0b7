/*
 * Reads and writes 1-bit PCX images and DCX files, which bundle several PCX files behind an offset
 * table. PcxDekodieren checks the 128-byte header and accepts only one plane of one bit. It
 * unpacks the run-length stream into an indexed image with a two-entry palette, and a short file
 * keeps its complete rows and marks the rest as a gap. PcxKodieren writes a version 5 RLE header
 * and each row's packed bits. DCX reading derives each page's extent from the offsets and hands
 * the pages to a source that decodes on demand, trying the PCX route first and ImageMagick second;
 * DcxAusPcx builds the container from finished PCX files.
 */
#include "GearPcx.h"
#include "GearHilfen.h"
#include "GearMagick.h"
#include <algorithm>
#include <utility>

namespace {

// Fixed header size: pixel data starts right after it, and the signature test needs at least this
// many bytes.
constexpr int Kopf = 128;

constexpr quint32 DcxMagie = 0x3ADE68B1;
// Upper bound on offset-table entries read, whatever the file claims.
constexpr int DcxHoechstens = 1023;

} // namespace

bool PcxSignatur(const QByteArray& daten)
{
    const auto* d = reinterpret_cast<const uint8_t*>(daten.constData());
    // Manufacturer byte 10, version 0 or 2 to 5 (1 is refused), and an encoding byte of 0 or 1.
    return daten.size() >= Kopf && d[0] == 10 && (d[1] <= 5 && d[1] != 1) && d[2] <= 1;
}

bool PcxDekodieren(const QByteArray& daten, TGearSeite& seite, QString& kompression, QString& fehler,
                   bool& unterstuetzt, const TFortschritt& fs)
{
    unterstuetzt = true;
    if (!PcxSignatur(daten)) {
        unterstuetzt = false;
        fehler = QStringLiteral("Die Datei ist keine PCX-Datei.");
        return false;
    }
    const auto* d = reinterpret_cast<const uint8_t*>(daten.constData());
    const qint64 n = daten.size();
    const int version = d[1], rle = d[2], bits = d[3], ebenen = d[65];
    if (bits != 1 || ebenen != 1) {
        unterstuetzt = false;
        fehler = QStringLiteral("Diese PCX-Variante wird nicht unterstützt.");
        return false;
    }
    // Window bounds are inclusive: xmin 0 and xmax 99 give w 100, which needs a stored row of at
    // least (100+7)/8 = 13 bytes.
    const int w = GearLe16(d + 8) - GearLe16(d + 4) + 1, h = GearLe16(d + 10) - GearLe16(d + 6) + 1;
    const qint64 zeile = GearLe16(d + 66);
    if (w <= 0 || h <= 0 || zeile < (w + 7) / 8) {
        fehler = QStringLiteral("Die PCX-Datei ist beschädigt.");
        return false;
    }
    QImage bild = GearNeuesBild(w, h, QImage::Format_Indexed8, fehler);
    if (bild.isNull())
        return false;
    // Version 3 carries no palette, and two equal entries (many writers
    // leave the palette empty) say nothing: black and white then.
    QRgb farben[2] = {qRgb(d[16], d[17], d[18]), qRgb(d[19], d[20], d[21])};
    if (version == 3 || farben[0] == farben[1]) {
        farben[0] = qRgb(0, 0, 0);
        farben[1] = qRgb(255, 255, 255);
    }
    bild.setColorTable({farben[0], farben[1]});

    // The rows are one stream of bytes; a run may go on into the next row.
    std::vector<uint8_t> roh;
    if (!GearPuffer(roh, zeile, fehler))
        return false;
    TFortschrittsBand band(fs, 0, 100, h);
    // p is the read position, lauf is how much of a run is still owed (it carries over into the
    // next row), and erreicht counts the rows that were complete.
    qint64 p = Kopf;
    int lauf = 0;
    uint8_t wert = 0;
    int erreicht = h;
    for (int y = 0; y < h; ++y) {
        qint64 x = 0;
        while (x < zeile) {
            if (lauf > 0) {
                const qint64 k = std::min<qint64>(lauf, zeile - x);
                std::fill_n(roh.data() + x, k, wert);
                x += k;
                lauf -= int(k);
                continue;
            }
            if (p >= n)
                break;
            const uint8_t b = d[p++];
            // With RLE, a byte with both top bits set is a count in its low six bits, followed by
            // the value: 0xC3 0xFF gives three 0xFF bytes. The count byte 0xC0 yields a run of
            // zero and fills nothing.
            if (rle && b >= 0xC0) {
                if (p >= n)
                    break;
                lauf = b & 0x3F;
                wert = d[p++];
            } else {
                roh[size_t(x++)] = b;
            }
        }
        // The data ran out inside this row, so this row and all later ones are missing.
        if (x < zeile) {
            erreicht = y;
            break;
        }
        uint8_t* z = bild.scanLine(y);
        for (int i = 0; i < w; ++i)
            z[i] = (roh[size_t(i >> 3)] >> (7 - (i & 7))) & 1;
        if ((y & 63) == 0)
            band.Zeile(y);
    }
    // If not even the first row is complete, the read fails. Otherwise the partial image is kept,
    // and luecke covers the missing rows.
    if (erreicht == 0) {
        fehler = QStringLiteral("Die PCX-Datei ist unvollständig.");
        return false;
    }
    if (erreicht < h) {
        seite.beschaedigt = true;
        seite.luecke = QRect(0, erreicht, w, h - erreicht);
    }
    seite.bild = std::move(bild);
    seite.bpp = 1;
    kompression = rle ? QStringLiteral("RLE") : QStringLiteral("UNCOMPRESSED");
    return true;
}

// True only for an indexed image of at most two entries, each pure black or pure white with alpha
// ignored.
bool PcxSchwarzWeiss(const TGearSeite& seite)
{
    if (seite.bild.format() != QImage::Format_Indexed8 || seite.bild.colorCount() > 2)
        return false;
    for (const QRgb c : seite.bild.colorTable())
        if ((c & 0xFFFFFF) != 0 && (c & 0xFFFFFF) != 0xFFFFFF)
            return false;
    return true;
}

bool PcxKodieren(const TGearSeite& seite, QByteArray& aus, QString& fehler, const TFortschritt& fs)
{
    const QImage sw = GearAlsSchwarzWeiss(seite);   // 0 white, 1 black
    const int w = sw.width(), h = sw.height();
    if (sw.isNull() || w > 65535 || h > 65535) {
        fehler = sw.isNull() ? QStringLiteral("Nicht genug Speicher für das Bild.")
                             : QStringLiteral("Das Bild ist für PCX zu groß.");
        return false;
    }
    // Rows are padded to an even number of bytes: w 100 gives (100+15)/16*2 = 14.
    const int zeile = (w + 15) / 16 * 2;
    QByteArray d(Kopf, '\0');
    auto* k = reinterpret_cast<uint8_t*>(d.data());
    d[0] = 10;
    d[1] = 5;
    d[2] = 1;
    d[3] = 1;
    GearLe16Setzen(k + 8, w - 1);
    GearLe16Setzen(k + 10, h - 1);
    // Dots per metre are rounded to dpi, so 3780 gives int(96.01+0.5) = 96. An unset resolution
    // (0) is written as 72.
    const auto dpi = [](int dpm) { return dpm > 0 ? int(dpm * 0.0254 + 0.5) : 72; };
    GearLe16Setzen(k + 12, dpi(seite.bild.dotsPerMeterX()));
    GearLe16Setzen(k + 14, dpi(seite.bild.dotsPerMeterY()));
    d[19] = d[20] = d[21] = char(255);   // entry 0 black, entry 1 white
    d[65] = 1;
    GearLe16Setzen(k + 66, zeile);
    GearLe16Setzen(k + 68, 1);
    TFortschrittsBand band(fs, 0, 100, h);
    std::vector<uint8_t> roh(static_cast<size_t>(zeile));
    for (int y = 0; y < h; ++y) {
        std::fill(roh.begin(), roh.end(), 0);
        const uint8_t* s = sw.constScanLine(y);
        for (int x = 0; x < w; ++x)
            if (!s[x])
                roh[size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
        // Each row coded on its own, runs of at most 63 bytes; a single
        // byte with both top bits set needs a run of one.
        for (int i = 0; i < zeile;) {
            int n = 1;
            while (i + n < zeile && n < 63 && roh[size_t(i + n)] == roh[size_t(i)])
                ++n;
            // A lone 0xC5 is written as 0xC1 0xC5 so that a reader does not take it for a count.
            if (n > 1 || roh[size_t(i)] >= 0xC0)
                d.append(char(0xC0 | n));
            d.append(char(roh[size_t(i)]));
            i += n;
        }
        if ((y & 63) == 0)
            band.Zeile(y);
    }
    aus = std::move(d);
    return true;
}

bool DcxSignatur(const QByteArray& daten)
{
    return daten.size() >= 8 && GearLe32(reinterpret_cast<const uint8_t*>(daten.constData())) == DcxMagie;
}

namespace {

// A DCX's pages, each decoded when it is asked for: a file of a few KB may
// name one large page a thousand times.
class TDcxQuelle : public TGearSeitenQuelle {
public:
    // m_daten keeps the file's bytes, which every page view made in Lesen points into.
    TDcxQuelle(const QByteArray& daten, std::vector<std::pair<qint64, qint64>> teile, QRgb hintergrund)
        : m_daten(daten), m_teile(std::move(teile)), m_hintergrund(hintergrund) {}
    int Anzahl() const override { return int(m_teile.size()); }
    bool Lesen(int index, TGearSeite& seite, QString& fehler, const TFortschritt& fs) override
    {
        if (index < 0 || index >= Anzahl()) {
            fehler = QStringLiteral("Die Seite %1 der DCX-Datei fehlt.").arg(index + 1);
            return false;
        }
        // A view into the file's bytes, which the source keeps.
        const auto [lage, laenge] = m_teile[size_t(index)];
        const QByteArray teil = QByteArray::fromRawData(m_daten.constData() + lage, laenge);
        // Each page through the PCX route, so 1-bit pages show their header
        // palette's colours; the general coder reads the other kinds.
        bool unterstuetzt = true;
        if (PcxDekodieren(teil, seite, m_kompression, fehler, unterstuetzt, fs))
            return true;
        TGearDokument einzeln;
        // The fallback is tried only when the PCX route rejected the variant. A supported but
        // damaged page stays a failure with the PCX message.
        if (unterstuetzt || !MagickDekodieren(teil, QStringLiteral("PCX"), einzeln, fehler, fs, m_hintergrund))
            return false;
        seite = std::move(einzeln.seiten.front());
        m_kompression = einzeln.kompression;
        return true;
    }
    // Compression of the page read last; DcxDekodieren copies it after the first page is read.
    QString m_kompression;

private:
    QByteArray m_daten;
    std::vector<std::pair<qint64, qint64>> m_teile;   // offset and length of each page's PCX
    QRgb m_hintergrund;
};

} // namespace

bool DcxDekodieren(const QByteArray& daten, TGearDokument& dok, QString& fehler, bool& unterstuetzt,
                   const TFortschritt& fs, QRgb hintergrund)
{
    // This stays false until a usable offset table is found, so an earlier failure means the bytes
    // are not DCX.
    unterstuetzt = false;
    std::vector<qint64> lagen;
    // The entries start at byte 4 and end at a zero entry, at the cap, or at the file's end. Any
    // offset past the file fails the whole read.
    for (int i = 1; i <= DcxHoechstens && qint64(i) * 4 + 4 <= daten.size(); ++i) {
        const quint32 lage = GearLe32(reinterpret_cast<const uint8_t*>(daten.constData()) + i * 4);
        if (lage == 0)
            break;
        if (lage >= quint32(daten.size()))
            return false;
        lagen.push_back(lage);
    }
    if (lagen.empty())
        return false;
    unterstuetzt = true;
    // The offsets need not rise; a file ends where the next one starts.
    std::vector<qint64> folge = lagen;
    folge.push_back(daten.size());
    std::sort(folge.begin(), folge.end());
    std::vector<std::pair<qint64, qint64>> teile;
    teile.reserve(lagen.size());
    for (qint64 lage : lagen)
        teile.emplace_back(lage, *std::upper_bound(folge.begin(), folge.end(), lage) - lage);
    auto quelle = std::make_shared<TDcxQuelle>(daten, std::move(teile), hintergrund);
    if (!GearErsteSeite(quelle, dok, fehler, fs))
        return false;
    // This runs only after GearErsteSeite succeeds, so m_kompression holds the compression of the
    // page that Lesen read last.
    dok.kompression = quelle->m_kompression;
    return true;
}

QByteArray DcxAusPcx(const QList<QByteArray>& seiten)
{
    QByteArray d;
    GearLe32Anhaengen(d, DcxMagie);
    // The first page starts after the magic, one offset per page and the zero terminator: two
    // pages give 4 + 4*3 = 16.
    quint32 lage = 4 + 4 * quint32(seiten.size() + 1);
    for (const QByteArray& s : seiten) {
        GearLe32Anhaengen(d, lage);
        lage += quint32(s.size());
    }
    GearLe32Anhaengen(d, 0);
    for (const QByteArray& s : seiten)
        d += s;
    return d;
}
