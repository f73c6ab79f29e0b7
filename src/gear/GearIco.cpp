#include "GearIco.h"
#include "GearBmp.h"
#include "GearHilfen.h"
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <cstring>

namespace {

// One bitmap entry: the info header with the doubled height of colour and
// mask rows, the palette, the colour rows, then the 1-bit AND mask.
QImage DibLesen(const QByteArray& eintrag)
{
    const auto* d = reinterpret_cast<const uint8_t*>(eintrag.constData());
    const qint64 n = eintrag.size();
    if (n < 40)
        return {};
    const uint32_t kopf = GearLe32(d);
    const int32_t w = int32_t(GearLe32(d + 4)), hoehe2 = int32_t(GearLe32(d + 8));
    const int bits = GearLe16(d + 14);
    const uint32_t art = GearLe32(d + 16), benutzt = GearLe32(d + 32);
    // Bit fields in the usual order lay a 32-bit picture out as BI_RGB does;
    // after a 40-byte header the three masks follow it.
    const bool felder = art == 3 && bits == 32 && n >= 52 && GearLe32(d + 40) == 0x00FF0000u
        && GearLe32(d + 44) == 0x0000FF00u && GearLe32(d + 48) == 0x000000FFu;
    if (kopf < 40 || kopf > uint32_t(n) || w <= 0 || hoehe2 < 2 || (art != 0 && !felder)
        || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return {};
    const int h = hoehe2 / 2;
    if (qint64(w) * h > GearMaxPixel)
        return {};
    const qint64 farben = bits <= 8 ? (benutzt && benutzt < (1u << bits) ? benutzt : (1u << bits)) : 0;
    const qint64 pixelAb = qint64(kopf) + (felder && kopf < 52 ? 12 : 0) + 4 * farben;
    const qint64 zeile = (qint64(w) * bits + 31) / 32 * 4;
    if (pixelAb + zeile * h > n)
        return {};

    // The colour rows as a BMP file of the picture's own height.
    QByteArray bmp(14, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp.append(eintrag.left(pixelAb + zeile * h));
    auto* k = reinterpret_cast<uint8_t*>(bmp.data());
    GearLe32Setzen(k + 2, uint32_t(bmp.size()));
    GearLe32Setzen(k + 10, uint32_t(14 + pixelAb));
    GearLe32Setzen(k + 14 + 8, uint32_t(h));
    // BI_RGB without an alpha mask: the colours only, the alpha is taken
    // below, once.
    GearLe32Setzen(k + 14 + 16, 0);
    if (kopf >= 56)
        GearLe32Setzen(k + 14 + 52, 0);
    GearLe32Setzen(k + 14 + 20, 0);   // image size: computed by the reader
    QImage farbe;
    QString fehler;
    if (!BmpLesen24(bmp, farbe, fehler) || farbe.size() != QSize(w, h))
        return {};

    // Alpha: a 32-bit picture's fourth bytes, unless all are 0 (an old
    // icon that leaves them empty); otherwise the mask, where a set bit is
    // transparent. A mask cut short leaves the rest opaque.
    std::vector<uint8_t> alpha(size_t(w) * size_t(h), 255);
    bool ausAlpha = false;
    if (bits == 32) {
        for (int r = 0; r < h && !ausAlpha; ++r)
            for (int x = 0; x < w && !ausAlpha; ++x)
                ausAlpha = d[pixelAb + zeile * r + 4 * x + 3] != 0;
        for (int r = 0; ausAlpha && r < h; ++r)
            for (int x = 0; x < w; ++x)
                alpha[size_t(h - 1 - r) * size_t(w) + size_t(x)] = d[pixelAb + zeile * r + 4 * x + 3];
    }
    const qint64 maskeAb = pixelAb + zeile * h, maskenZeile = (qint64(w) + 31) / 32 * 4;
    for (int r = 0; !ausAlpha && r < h && maskeAb + maskenZeile * (r + 1) <= n; ++r) {
        const uint8_t* m = d + maskeAb + maskenZeile * r;
        for (int x = 0; x < w; ++x)
            if (m[x >> 3] & (0x80 >> (x & 7)))
                alpha[size_t(h - 1 - r) * size_t(w) + size_t(x)] = 0;
    }
    QImage argb = GearNeuesBild(w, h, QImage::Format_ARGB32, fehler);
    if (argb.isNull())
        return {};
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = farbe.constScanLine(y);
        const uint8_t* a = alpha.data() + size_t(y) * size_t(w);
        auto* z = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < w; ++x, s += 3)
            z[x] = qRgba(s[2], s[1], s[0], a[x]);
    }
    return argb;
}

} // namespace

QImage IcoBildLesen(const QString& pfad)
{
    QFile datei(pfad);
    QString fehler;
    if (!datei.open(QIODevice::ReadOnly) || !GearSpeicherNehmen(datei.size(), fehler))
        return {};
    const QByteArray daten = datei.readAll();
    const auto* d = reinterpret_cast<const uint8_t*>(daten.constData());
    const qint64 n = daten.size();
    // Icons (type 1) and cursors (type 2) share the layout.
    if (n < 6 || GearLe16(d) != 0 || (GearLe16(d + 2) != 1 && GearLe16(d + 2) != 2))
        return {};
    const int anzahl = GearLe16(d + 4);
    for (int i = 0; i < anzahl && 6 + 16 * (i + 1) <= n; ++i) {
        const uint8_t* e = d + 6 + 16 * i;
        const qint64 ab = GearLe32(e + 12);
        if (ab <= 0 || ab >= n)
            continue;
        // A size beyond the file's end takes what is there.
        const QByteArray eintrag = daten.mid(ab, qsizetype(std::min<qint64>(GearLe32(e + 8), n - ab)));
        QImage bild = eintrag.startsWith("\x89PNG\r\n\x1a\n") ? QImage::fromData(eintrag, "PNG") : DibLesen(eintrag);
        if (!bild.isNull() && bild.width() > 0 && bild.height() > 0)
            return bild.convertToFormat(QImage::Format_ARGB32);
    }
    // No entry we can read: the toolkit's reader may know its coding.
    QBuffer puffer;
    puffer.setData(daten);
    QImageReader leser(&puffer, "ico");
    leser.setDecideFormatFromContent(false);
    const QImage bild = leser.read();
    if (bild.isNull() || bild.width() <= 0 || bild.height() <= 0)
        return {};
    return bild.convertToFormat(QImage::Format_ARGB32);
}

int IcoEintraege(const QString& pfad)
{
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray kopf = datei.read(6);
    const auto* d = reinterpret_cast<const uint8_t*>(kopf.constData());
    if (kopf.size() < 6 || GearLe16(d) != 0 || (GearLe16(d + 2) != 1 && GearLe16(d + 2) != 2))
        return 0;
    return int(std::min<qint64>(GearLe16(d + 4), (datei.size() - 6) / 16));
}
