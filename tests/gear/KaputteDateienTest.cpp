// Damaged files of every readable format, made from the sample folder and
// small generated pictures: cut at many offsets, bytes flipped, declared
// sizes made huge or zero. Loading each one as the viewer does gives the
// picture or the error picture, never a crash, and within a time bound.
// Declared sizes beyond the memory are refused with a message. A GIF frame
// whose data breaks off shows what decoded of it, and the frames after it
// can still be reached.
#include "gear/Gear.h"
#include "Global.h"
#include "gear/GearHilfen.h"
#include "TestHilfen.h"
#include "GifMuster.h"
#include "IocaMuster.h"
#include "gear/GearTestnaht.h"
#include "pixelops/Sanitizer.h"
#include <gtest/gtest.h>
#include <Magick++.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <array>
#include <atomic>
#include <cstring>
#include <malloc.h>
#include <omp.h>
#include <thread>
#include <sys/resource.h>
#include <zlib.h>
#include <limits>
#include <utility>
#include <vector>

namespace {

struct TQuelle {
    QString name;    // with the extension the file is loaded under
    QByteArray daten;
};

QByteArray MagickBytes(const Magick::Image& vorlage, const char* format, void (*einstellen)(Magick::Image&) = nullptr)
{
    Magick::Image bild(vorlage);
    if (einstellen)
        einstellen(bild);
    bild.magick(format);
    Magick::Blob blob;
    bild.write(&blob);
    return QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
}

// Small pictures keep the many loads fast; the samples add the real files.
std::vector<TQuelle> Quellen()
{
    Magick::Image v(Magick::Geometry(37, 23), Magick::Color("white"));
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            v.pixelColor(size_t(x), size_t(y), Magick::ColorRGB(x / 37.0, y / 23.0, ((x ^ y) & 7) / 7.0));
    auto palette = [](Magick::Image& b) { b.quantizeColors(60); b.quantize(); b.type(Magick::PaletteType); };
    auto rle = [](Magick::Image& b) {
        b.quantizeColors(60); b.quantize(); b.type(Magick::PaletteType);
        b.compressType(Magick::RLECompression);
    };
    auto rle4 = [](Magick::Image& b) {
        b.quantizeColors(12); b.quantize(); b.type(Magick::PaletteType);
        b.compressType(Magick::RLECompression);
    };
    auto lzw = [](Magick::Image& b) { b.compressType(Magick::LZWCompression); };
    auto tgaRle = [](Magick::Image& b) { b.compressType(Magick::RLECompression); };
    auto progressiv = [](Magick::Image& b) { b.interlaceType(Magick::PlaneInterlace); };
    auto g4 = [](Magick::Image& b) { b.type(Magick::BilevelType); b.compressType(Magick::Group4Compression); };

    std::vector<TQuelle> q = {
        {QStringLiteral("klein.bmp"), MagickBytes(v, "BMP3")},
        {QStringLiteral("rle8.bmp"), MagickBytes(v, "BMP3", rle)},
        {QStringLiteral("rle4.bmp"), MagickBytes(v, "BMP3", rle4)},
        {QStringLiteral("palette.bmp"), MagickBytes(v, "BMP3", palette)},
        {QStringLiteral("klein.jpg"), MagickBytes(v, "JPEG")},
        {QStringLiteral("progressiv.jpg"), MagickBytes(v, "JPEG", progressiv)},
        {QStringLiteral("klein.png"), MagickBytes(v, "PNG")},
        {QStringLiteral("palette.png"), MagickBytes(v, "PNG8")},
        {QStringLiteral("klein.gif"), MagickBytes(v, "GIF")},
        {QStringLiteral("lzw.tif"), MagickBytes(v, "TIFF", lzw)},
        {QStringLiteral("g4.tif"), MagickBytes(v, "TIFF", g4)},
        {QStringLiteral("roh.tga"), MagickBytes(v, "TGA")},
        {QStringLiteral("rle.tga"), MagickBytes(v, "TGA", tgaRle)},
        {QStringLiteral("klein.pcx"), MagickBytes(v, "PCX")},
    };
    // The general coder's formats and the icon reader, as far as the local
    // ImageMagick writes them.
    for (const auto& [format, endung] : std::vector<std::pair<const char*, const char*>>{
             {"ICO", "ico"}, {"PSD", "psd"}, {"SGI", "sgi"}, {"SUN", "ras"}, {"XPM", "xpm"}, {"XBM", "xbm"},
             {"PPM", "ppm"}, {"PGM", "pgm"}, {"PBM", "pbm"}, {"DCX", "dcx"}, {"XWD", "xwd"}, {"PICT", "pct"},
             {"CALS", "cal"}, {"WEBP", "webp"}}) {
        try {
            q.push_back({QStringLiteral("klein.") + QLatin1String(endung), MagickBytes(v, format)});
        } catch (const std::exception&) {
        }
    }
    // The formats only our own writers write here, and a bilevel IOCA segment.
    QImage farbig(37, 23, QImage::Format_BGR888);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            std::memcpy(farbig.scanLine(y) + 3 * x, std::array<uint8_t, 3>{uint8_t(x * 7), uint8_t(y * 11), uint8_t(x ^ y)}.data(), 3);
    const QImage sw = farbig.convertToFormat(QImage::Format_Mono).convertToFormat(QImage::Format_Indexed8);
    auto eigen = [](const QImage& bild, int speicherId, int steuerung = 0) {
        TGear g;
        g.SetPicture(bild);
        g.SetSaveFormat(speicherId);
        if (steuerung) {
            g.SetControlMode(steuerung);
            g.SetControlValue(1);
        }
        QByteArray d;
        return g.SaveToBytes(d) ? d : QByteArray();
    };
    const QByteArray g3 = eigen(sw, 196634);
    q.push_back({QStringLiteral("klein.iff"), eigen(farbig, 18)});
    q.push_back({QStringLiteral("palette.iff"), eigen(sw, 18)});
    q.push_back({QStringLiteral("klein.clp"), eigen(farbig, 5)});
    q.push_back({QStringLiteral("klein.g3"), g3});
    q.push_back({QStringLiteral("klein.g4"), eigen(sw, 262170)});
    q.push_back({QStringLiteral("klein.brk"), QByteArray(128, '\0') + g3});
    q.push_back({QStringLiteral("verlustfrei.jpg"), eigen(farbig, 21, 1813)});
    q.push_back({QStringLiteral("klein.ica"),
                 IocaSegment(16, 4, 0x03, QByteArrayLiteral("\xF0\x0F\x0F\xF0\xAA\x55\x55\xAA"))});
    for (const char* muster : {"testbild.gif", "testbild.jpg", "testbild.png", "testbild.tif", "dreiseiten.tif",
                               "palette8.png", "mono1.png"})
        q.push_back({QString::fromLatin1(muster), DateiBytes(MusterPfad(QString::fromLatin1(muster)))});
    return q;
}

// Byte ranges that hold a format's sizes and counts: the first bytes of
// every file, the frame header of a JPEG and the first directory of a TIFF.
std::vector<std::pair<int, int>> Kopfbereiche(const QByteArray& d)
{
    std::vector<std::pair<int, int>> b = {{0, std::min<int>(int(d.size()), 64)}};
    const int sof = std::max(d.indexOf("\xff\xc0"), d.indexOf("\xff\xc2"));
    if (sof > 0)
        b.push_back({sof + 2, std::min<int>(int(d.size()), sof + 14)});
    if (d.startsWith("II*") && d.size() >= 8) {
        const auto* u = reinterpret_cast<const uint8_t*>(d.constData());
        const qint64 ifd = u[4] | (u[5] << 8) | (u[6] << 16) | (qint64(u[7]) << 24);
        if (ifd + 2 < d.size()) {
            const int n = u[ifd] | (u[ifd + 1] << 8);
            b.push_back({int(ifd) + 2, int(std::min<qint64>(d.size(), ifd + 2 + 12 * qint64(n)))});
        }
    }
    return b;
}

// The damaged variants of one file.
std::vector<QByteArray> Varianten(const QByteArray& d)
{
    std::vector<QByteArray> v;
    const int n = int(d.size());
    // Truncated: densely through the headers, then spread over the data.
    for (int l = 0; l < std::min(n, 80); l += 3)
        v.push_back(d.left(l));
    for (int k = 1; k < 24; ++k)
        v.push_back(d.left(qint64(n) * k / 24));
    // Bytes flipped, half of them in the first 256 bytes.
    uint32_t z = uint32_t(n) * 2654435761u;
    auto zufall = [&z] { z = z * 1103515245u + 12345u; return z >> 8; };
    for (int k = 0; k < 30; ++k) {
        QByteArray f = d;
        const int anzahl = 1 + int(zufall() % 8);
        for (int j = 0; j < anzahl && n > 0; ++j) {
            const int pos = int(zufall() % uint32_t(j % 2 ? n : std::min(n, 256)));
            f[pos] = char(f[pos] ^ char(1 + zufall() % 255));
        }
        v.push_back(f);
    }
    // Every 16- and 32-bit field of the headers made huge or zero, in both
    // byte orders.
    for (const auto& [von, bis] : Kopfbereiche(d)) {
        for (int i = von; i + 2 <= bis; i += 2) {
            for (const char* wert : {"\xff\xff", "\x00\x00", "\x7f\xff"}) {
                QByteArray f = d;
                f.replace(i, 2, wert, 2);
                v.push_back(f);
            }
            if (i + 4 <= bis) {
                QByteArray f = d;
                f.replace(i, 4, "\xff\xff\xff\x7f", 4);
                v.push_back(f);
            }
        }
    }
    return v;
}

struct TGrenze {
    explicit TGrenze(qint64 bytes) { GearSpeicherGrenzeSetzen(bytes); }
    ~TGrenze() { GearSpeicherGrenzeSetzen(0); }
};

// Whether a message is free of the libraries' own (English) texts: their
// words, and ImageMagick's source locations.
bool OhneBibliothekstext(const QString& text)
{
    static const QRegularExpression englisch(
        QStringLiteral("@ error/|\\b(the|of|is|not|too|no|data|file|image|error|invalid|bogus|corrupt|unsupported|"
                       "premature|unknown|missing|exceeds|insufficient|cannot|unable|failed|wrong|incorrect|"
                       "unexpected|marker|read|end|width|height|length|size)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return !englisch.match(text).hasMatch();
}

TEST(KaputteDateien, JedeGibtBildOderFehlerbildOhneAbsturzUndRechtzeitig)
{
    // A budget of 256 MB: a declared size beyond it is refused rather than
    // allocated, whatever the machine has.
    const TGrenze grenze(qint64(256) << 20);
    const std::vector<TQuelle> quellen = Quellen();
    ASSERT_GE(quellen.size(), size_t(30));
    const QString ordner = FrischerOrdner(QStringLiteral("kaputt"));
    const QImage fehlerBild = FehlerBild().convertToFormat(QImage::Format_BGR888);
    // ThreadSanitizer slows the decoders up to thirtyfold; a hang still shows.
    const qint64 zeitgrenze = ZELVANO_TSAN ? 60000 : 5000;
    int dateien = 0, fehlerbilder = 0;
    QStringList englisch;
    for (const TQuelle& q : quellen) {
        if (q.daten.isEmpty())
            continue;   // a format this ImageMagick cannot write
        const QString pfad = ordner + QStringLiteral("/v.") + q.name.section(QLatin1Char('.'), -1);
        int nr = 0;
        for (const QByteArray& variante : Varianten(q.daten)) {
            DateiSchreiben(pfad, variante);
            TGear gear;
            QElapsedTimer uhr;
            uhr.start();
            LadeGearBild(gear, pfad);
            for (int s = 2; s <= std::min(gear.PageCount(), 3); ++s)
                gear.SetPage(s);
            const qint64 ms = uhr.elapsed();
            EXPECT_LT(ms, zeitgrenze) << q.name.toStdString() << " Variante " << nr;
            ASSERT_GT(gear.ImageWidth(), 0) << q.name.toStdString() << " Variante " << nr;
            ASSERT_GT(gear.ImageHeight(), 0) << q.name.toStdString() << " Variante " << nr;
            if (gear.Picture().convertToFormat(QImage::Format_BGR888) == fehlerBild)
                ++fehlerbilder;
            // What the user reads about the file is German.
            if (gear.ErrCount() > 0 && !OhneBibliothekstext(gear.LetzterFehler()) && !englisch.contains(gear.LetzterFehler()))
                englisch << gear.LetzterFehler();
            ++dateien;
            ++nr;
        }
    }
    // The corpus holds both kinds: pictures that survive damage and files
    // that give the error picture.
    EXPECT_GT(fehlerbilder, dateien / 10);
    EXPECT_LT(fehlerbilder, dateien);
    EXPECT_TRUE(englisch.isEmpty()) << englisch.size() << " Meldungen:\n" << englisch.join(QLatin1Char('\n')).toStdString();
}

// ---- Declared sizes beyond the memory ----------------------------------------

void Le16(QByteArray& d, int i, uint32_t v) { d[i] = char(v); d[i + 1] = char(v >> 8); }
void Le32(QByteArray& d, int i, uint32_t v) { for (int k = 0; k < 4; ++k) d[i + k] = char(v >> (8 * k)); }
void Be16(QByteArray& d, int i, uint32_t v) { d[i] = char(v >> 8); d[i + 1] = char(v); }
void Be32(QByteArray& d, int i, uint32_t v) { for (int k = 0; k < 4; ++k) d[i + k] = char(v >> (8 * (3 - k))); }

qint64 BelegterSpeicher()
{
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks) + qint64(m.hblkhd);
}

TEST(KaputteDateien, RiesigeAngabeWirdInJedemFormatMitMeldungAbgelehnt)
{
    // 12000 x 10000 pixels need at least 120 MB; the machine pretends to
    // have 64 MB. Each file carries enough data for a few rows only.
    constexpr uint32_t W = 12000, H = 10000;
    Magick::Image v(Magick::Geometry(16, 16), Magick::Color("teal"));
    struct TFall { const char* name; QByteArray daten; };
    std::vector<TFall> faelle;

    QByteArray bmp = MagickBytes(v, "BMP3");
    Le32(bmp, 18, W);
    Le32(bmp, 22, H);
    bmp.append(QByteArray(1 << 20, '\x40'));
    faelle.push_back({"gross.bmp", bmp});

    QByteArray tga = MagickBytes(v, "TGA");
    Le16(tga, 12, W);
    Le16(tga, 14, H);
    tga.append(QByteArray(1 << 20, '\x40'));
    faelle.push_back({"gross.tga", tga});

    QByteArray gif = MagickBytes(v, "GIF");
    Le16(gif, 6, W);
    Le16(gif, 8, H);
    // The image descriptor follows the colour table and any extension blocks.
    int i = 13 + ((gif[10] & 0x80) ? 3 << ((gif[10] & 7) + 1) : 0);
    while (i < gif.size() && gif[i] == '!') {
        i += 2;
        while (i < gif.size() && gif[i] != 0)
            i += 1 + uint8_t(gif[i]);
        ++i;
    }
    ASSERT_EQ(gif[i], ',');
    Le16(gif, i + 5, W);
    Le16(gif, i + 7, H);
    faelle.push_back({"gross.gif", gif});

    QByteArray png = MagickBytes(v, "PNG24");
    Be32(png, 16, W);
    Be32(png, 20, H);
    Be32(png, 29, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(png.constData() + 12), 17)));
    faelle.push_back({"gross.png", png});

    QByteArray jpg = MagickBytes(v, "JPEG");
    const int sof = jpg.indexOf("\xff\xc0");
    ASSERT_GT(sof, 0);
    Be16(jpg, sof + 5, H);
    Be16(jpg, sof + 7, W);
    faelle.push_back({"gross.jpg", jpg});

    QByteArray pcx = MagickBytes(v, "PCX");
    Le16(pcx, 8, W - 1);
    Le16(pcx, 10, H - 1);
    faelle.push_back({"gross.pcx", pcx});

    const QString ordner = FrischerOrdner(QStringLiteral("riesig"));
    const TGrenze grenze(qint64(64) << 20);
    for (const TFall& f : faelle) {
        const QString pfad = ordner + QLatin1Char('/') + QLatin1String(f.name);
        DateiSchreiben(pfad, f.daten);
        const qint64 vorher = BelegterSpeicher();
        TGear g;
        g.LoadImage(pfad);
        EXPECT_GT(g.ErrCount(), 0) << f.name;
        // Our own readers that take the size from the header name the memory
        // (a PNG's refusal is not called damage); the others find the data
        // too short before they allocate.
        const QString meldung = g.LetzterFehler();
        const QString name = QString::fromLatin1(f.name);
        if (name.endsWith(QLatin1String(".bmp")) || name.endsWith(QLatin1String(".gif")) || name.endsWith(QLatin1String(".png")))
            EXPECT_TRUE(meldung.startsWith(QStringLiteral("Für dieses Bild reicht der Arbeitsspeicher nicht: es braucht ")))
                << f.name << ": " << meldung.toStdString();
        else
            EXPECT_TRUE(meldung.contains(QStringLiteral("unvollständig")) || meldung.contains(QStringLiteral("zu wenig Bilddaten")))
                << f.name << ": " << meldung.toStdString();
        // Nothing of the size was kept.
        EXPECT_LT(BelegterSpeicher() - vorher, qint64(16) << 20) << f.name;
    }
}

TEST(KaputteDateien, PsdEbenenMitRiesigenAngabenWerdenAbgelehnt)
{
    // Layers whose declared sizes multiply beyond 64 bits (a fuzzer's find:
    // the memory check's product overflowed, which the sanitizers of the
    // fuzz build report). Refused by the memory check or by ImageMagick's
    // own limits, whichever sees the sizes first, with the memory message.
    const QByteArray psd = QByteArray::fromBase64(
        "OEJQUwABAAAAAAAAAAMAAAAQAAAAGAAIAAMAAAAAAAAAHDhCSU0D7QAAAAAAEAAAAAEAAQABAAAAAQABAAEAAAQRAAAECgABAAAA"
        "REZIU01pbmNoby1XMwADAAAAAAFbAAEAAAEiAAIAAAFKOEJJTW5vcm3/AAEAAAAADAAAAAAAAAAAAkwxAAACeJz7////3/9vBRkY"
        "GRkE3/7/C2EzMDD8xyH+79+/v/9g4v/+QthA8d+/f//681qIkYmJUejN3z9//r4RZmJhZmb+DwI/+IAqGLg/g9gf2EBshvDI5LyS"
        "MmMTa2fPsOVbdh86eaqjc8L0eUsZGJgkFPXcQ+Kzyhpq2yfPW7nt/O3nn/79Z+OR0jCycfaLSMqtaJ0we+n6XQdPX3vw+iuHsKy6"
        "obULWLypd/qiNTsOn7v55P1PoHViysZOQfFZpY09Mxav27H/2Nnrj979DI9Lzc2K9rP3dvYKjIhPy62bve3Kszeff/369ePX3QXp"
        "mtw83NxcnJxsSrHTLr55+frN+fPnL+6dnOWgrQMEuro6DlmT9r97e+XS7t2796ztKwh0dAIDx4CCru3//x/fsf/Y/8sABOtw2P/L"
        "AATrcHFwcHBw2P/LAATrcGjRosWzOsqSo6LBICq5tH3Gnr0LF3UDQUdTTWkRFJRWN3a0tXV3AwAEAL7+AAJ4nPv/Hwr+/n8ryMDI"
        "AAP/cYj/g4G//1DEf//+/QcMfv99I8TIzAQGzMzM/xHgCxcDAoRHJueV1DR3TZw+f0FsfFpuSXVT54Tp85YyMDBJKOpauPhHpRZ1"
        "z1i8bufRC7eff/r3n41HSsPIxj0wJq2wuqln+sI12w6evvbg9VdWQRl1kHh0WkF1a/+MRTBxJnFwcHBwcHBwcHBw2P/LAATr2P/L"
        "AATrcNj/TkEJJbA5aYV1vXPXwMzh1XRLgtq1bPGUtnIgu2vSzPnL9NIW3vn57du3r18+f70xO1GFjcsABOtwcXCdjQXoFmb79Im7"
        "L56/AAKX9k3JdtTR0zUoLjPSDczrXbNnNxjsWdtXEOjobBe0flOoXXJp+6zFi8Bg8ayOsuSo6OjIwqLI6NLqxo5uKOhoqiktAoLc"
        "3KIiAHDjv6oAAnic+/v/rRCD0Jv/b5BJQQbGv7jE/4HF/71BJoHiv36/EmIQfvXnlTCj8Ou/r0WYRF7/eyPCzPL//y9BBoFv/7/y"
        "MvB8+v+Rk4Hj3f+3LAwMYZFx8vI6NV1dHp7hy7dsLS5pvHjv/tx5yxgYmNUNbSxdAjLLGmrbp6zdeeTg6Rsf//1n45FS0bN0C4xO"
        "zq1onTBr0ZrtR87ffPj6Kwu/lLKepbNfREp+dduE2UvX7wKKP37zjYVfWs3I1iMkNiWnuKZj8ryVWw+cvvHix39mLkEJeTU9E9ek"
        "utlrN+86eLeff7tr0sz5y/TSFt75+e3bt69fPn+9MTtRhY2djQXoFmb79L+4xP+Bxf+9QSaB4r9+vxJiEH7155Uwo/Drv69FmERe"
        "/3sjwszy//8vQQaBb/+/8jLwfPr/kZOB493/tywMDGGRcfLyOjVdXR6e4cu3bC0uabx47/7cecsYGJjVDW0sXQIyyxpq26es3Xnk"
        "4OkbH//9Z+ORUtGzdAuMTs6taJ0wa9Ga7f68Ar2hooD9iwOIgnx1+XIEdXtwcIGIhgKGi4uA+P8F/f/tEQAB+ACA+P8F/f/tEQAB"
        "+ACA+P4F/f7tEQAB+ACA/vv7/AWL/ewSAQP7Av4DcHAGcHBwcNiA9v8B9Ar2WmN1h5qj/8sABOtwcHDY+6L/ywAE63BwAaZuAl14"
        "ZID5cgN1e4GIcERG+UuLAJECYYt7dYA=");
    const QString pfad = FrischerOrdner(QStringLiteral("psd")) + QStringLiteral("/ebenen.psd");
    DateiSchreiben(pfad, psd);
    TGear g;
    g.LoadImage(pfad);
    EXPECT_GT(g.ErrCount(), 0);
    EXPECT_TRUE(g.LetzterFehler().startsWith(QStringLiteral("Für dieses Bild reicht der Arbeitsspeicher nicht")))
        << g.LetzterFehler().toStdString();
}

TEST(KaputteDateien, PsdEbenenUeberDemSpeicherWerdenVorDemLesenAbgelehnt)
{
    // A 16 x 24 canvas with one layer record whose edges lie 1.8 billion
    // pixels apart (a fuzzer's find: the reader asked for 14 GB for that
    // layer, which the ping of the canvas did not show).
    const QByteArray psd = QByteArray::fromBase64(
        "OEJQUwABAAAAAAAAAAMAAAAQAAAAGAAIAAMAAAAAAAAAHDhCSU0D7QAACAAAEAAIAAEAAQABAAAAAQABAAEAAAQRAAAECgABAAAAAJUC"
        "AAAAAAAQAAAAGAADAAAAAAFbAAEAAAEiAAIAAAFKOEJJTU/LrYA=");
    const QString ordner = FrischerOrdner(QStringLiteral("psdebene"));
    const auto laden = [&](const QString& name, const QByteArray& daten) {
        DateiSchreiben(ordner + QLatin1Char('/') + name, daten);
        TGear g;
        g.LoadImage(ordner + QLatin1Char('/') + name);
        return g.ErrCount() > 0 ? g.LetzterFehler() : QString();
    };
    const qint64 vorher = BelegterSpeicher();
    EXPECT_TRUE(laden(QStringLiteral("breit.psd"), psd).startsWith(QStringLiteral("Für dieses Bild reicht der Arbeitsspeicher nicht")));
    EXPECT_LT(BelegterSpeicher() - vorher, qint64(16) << 20);

    // The same width in a layer mask, and a layer whose edges are swapped,
    // which the reader takes as a size near 2^64.
    QByteArray maske = psd; // the layer record from offset 72 on, cut off after its blend mode
    Be32(maske, 76, 0);     // left
    maske.append(QByteArray::fromHex("ff000000"           // opacity, clipping, flags, filler
                                     "00000020"           // extra data
                                     "00000014"           // mask: top, left, bottom, right, colour, flags
                                     "00000000" "95000000" "00000010" "00000018" "00000000"
                                     "00000000" "00000000")); // blending ranges, name
    EXPECT_TRUE(laden(QStringLiteral("maske.psd"), maske).startsWith(QStringLiteral("Für dieses Bild reicht der Arbeitsspeicher nicht")));
    QByteArray verkehrt = maske;
    Be32(verkehrt, 132, 0); // mask left
    Be32(verkehrt, 76, 24); // left
    Be32(verkehrt, 84, 0);  // right
    EXPECT_TRUE(laden(QStringLiteral("verkehrt.psd"), verkehrt).startsWith(QStringLiteral("Für dieses Bild reicht der Arbeitsspeicher nicht")));

    // A layered file as ImageMagick writes it still loads, with its merged picture.
    Magick::Image hinten(Magick::Geometry(40, 30), Magick::Color("red"));
    Magick::Image ebene(Magick::Geometry(20, 10), Magick::Color("blue"));
    ebene.page(Magick::Geometry(20, 10, 5, 5));
    std::vector<Magick::Image> liste{hinten, hinten, ebene};
    for (Magick::Image& b : liste)
        b.magick("PSD");
    Magick::Blob blob;
    Magick::writeImages(liste.begin(), liste.end(), &blob, true);
    TGear g;
    DateiSchreiben(ordner + QStringLiteral("/ebenen.psd"),
                   QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length())));
    g.LoadImage(ordner + QStringLiteral("/ebenen.psd"));
    EXPECT_EQ(g.ErrCount(), 0) << g.LetzterFehler().toStdString();
    EXPECT_EQ(g.ImageWidth(), 40);
    EXPECT_EQ(g.ImageHeight(), 30);

    // A large-document header of 14,848 x 3.8 million pixels and no data,
    // named as a raw fax file. Pinging it cleared that canvas row by row
    // before the budget could refuse it; its height, beyond the format's
    // 300,000, now makes it a damaged file at once.
    QElapsedTimer uhr;
    uhr.start();
    EXPECT_EQ(laden(QStringLiteral("riesig.brk"),
                    QByteArray::fromHex("3842505300020000000000000001003a000000003a000001003a00000000"
                                        "3a28")
                        + QByteArray(26, '\0') + QByteArray("\x2e", 1)),
              QStringLiteral("Die PSD-Datei ist beschädigt oder unvollständig."));
    // At the format's greatest height the budget refuses it, as quickly.
    EXPECT_TRUE(laden(QStringLiteral("hoch.brk"),
                      QByteArray::fromHex("3842505300020000000000000001000493e000003a000001003a00000000"
                                          "3a28")
                          + QByteArray(26, '\0') + QByteArray("\x2e", 1))
                    .startsWith(QStringLiteral("Für dieses Bild reicht der Arbeitsspeicher nicht")));
    EXPECT_LT(uhr.elapsed(), 5000);
}

TEST(KaputteDateien, PsdKopfAusserhalbDesFormatsIstEineBeschaedigteDatei)
{
    // The memory check took width and height from any file that starts with
    // "8BPS": a text file asked for 8796093022208 MB, a width of 0x7FFFFFFF
    // for 4915201 MB. Such a header is damage, and says so.
    const QString ordner = FrischerOrdner(QStringLiteral("psdkopf"));
    const std::string beschaedigt = "Die PSD-Datei ist beschädigt oder unvollständig.";
    const auto laden = [&](const QByteArray& daten) {
        DateiSchreiben(ordner + QStringLiteral("/kopf.psd"), daten);
        TGear g;
        g.LoadImage(ordner + QStringLiteral("/kopf.psd"));
        return g.ErrCount() > 0 ? g.LetzterFehler().toStdString() : std::string();
    };
    EXPECT_EQ(laden(QByteArray("8BPS steht hier nur am Anfang eines Textes.\n").repeated(4)), beschaedigt);

    // A sound 40 x 30 Photoshop file, its header changed field by field.
    const QByteArray psd = MagickBytes(Magick::Image(Magick::Geometry(40, 30), Magick::Color("teal")), "PSD");
    ASSERT_EQ(laden(psd), "");
    struct TFeld { const char* name; int lage, bytes; uint32_t wert; };
    for (const TFeld& f : {TFeld{"Breite 0x7FFFFFFF", 18, 4, 0x7FFFFFFF}, TFeld{"Hoehe 0x7FFFFFFF", 14, 4, 0x7FFFFFFF},
                           TFeld{"Breite 30001", 18, 4, 30001}, TFeld{"Hoehe 0", 14, 4, 0}, TFeld{"Version 0", 4, 2, 0},
                           TFeld{"Version 3", 4, 2, 3}, TFeld{"keine Kanaele", 12, 2, 0}, TFeld{"57 Kanaele", 12, 2, 57},
                           TFeld{"7 Bit", 22, 2, 7}}) {
        QByteArray d = psd;
        (f.bytes == 4 ? Be32 : Be16)(d, f.lage, f.wert);
        EXPECT_EQ(laden(d), beschaedigt) << f.name;
    }
    // A large document opens, and may be wider than 30,000 pixels (this one
    // then lacks the pixels for that width, and the library says so).
    QByteArray psb = MagickBytes(Magick::Image(Magick::Geometry(40, 30), Magick::Color("teal")), "PSB");
    ASSERT_EQ(psb.mid(4, 2), QByteArray("\0\2", 2));
    EXPECT_EQ(laden(psb), "");
    Be32(psb, 18, 30001);
    const std::string breit = laden(psb);
    EXPECT_NE(breit, beschaedigt);
    EXPECT_NE(breit, "");
    Be32(psb, 18, 300001);
    EXPECT_EQ(laden(psb), beschaedigt);
}

// Loads the file under a small budget: it must be refused with the memory
// message, and the process's peak resident size must not grow by twice the
// budget.
void UnterKleinemBudgetMitMeldungAbgelehnt(const QString& name, const QByteArray& daten, int budgetMB = 256)
{
    const QString pfad = FrischerOrdner(QStringLiteral("budget")) + QLatin1Char('/') + name;
    DateiSchreiben(pfad, daten);
    struct rusage vorher {}, nachher {};
    getrusage(RUSAGE_SELF, &vorher);
    TGrenze grenze(qint64(budgetMB) << 20);
    TGear g;
    g.LoadImage(pfad);
    getrusage(RUSAGE_SELF, &nachher);
    ASSERT_GT(g.ErrCount(), 0);
    EXPECT_TRUE(g.LetzterFehler().startsWith(QStringLiteral("Für dieses Bild reicht der Arbeitsspeicher nicht")))
        << g.LetzterFehler().toStdString();
    EXPECT_LT(nachher.ru_maxrss - vorher.ru_maxrss, 2 * budgetMB * 1024); // KB
}

TEST(KaputteDateien, PictPixmapUeberDemSpeicherWirdVorDemLesenAbgelehnt)
{
    // A PICT whose frame is 24 x 16 pixels and whose direct-colour pixmap
    // claims 11,000 x 11,000 (after a fuzzer's find of 29,352 x 18,521: the
    // coder asked for 4.5 GB for the pixmap's rows, which the ping of the
    // frame did not show). This size stays within ImageMagick's own limits.
    const QByteArray pict = QByteArray(512, '\0')
        + QByteArray::fromHex("02000000000000100018001102ff0c00fffe000000000000000000000000000000100018000000000001"
                              "000a0000000000100018009a000000ff806000000000" "2af82af8" "000000040000000000000000000000"
                              "0000100020000300080000000000000000000000000000000000100018000000000010001800403bfe"
                              "ff11fdff");
    UnterKleinemBudgetMitMeldungAbgelehnt(QStringLiteral("pixmap.pct"), pict);
}

TEST(KaputteDateien, GifRahmenUeberDemSpeicherWirdVorDemLesenAbgelehnt)
{
    // A damaged GIF (a fuzzer's find) whose first frame declares 17,920 x
    // 8,759 pixels. Its ping fails, and the read then took 1.5 GB.
    const QByteArray gif = QByteArray::fromHex("474946383948200000000000002c082f312300463722c8450049000000"
                                               "00002c00000000800000000000002c00383961200000000008002c6a00"
                                               "000039000000006a000000397073");
    UnterKleinemBudgetMitMeldungAbgelehnt(QStringLiteral("rahmen.gif"), gif);

    // A 1 x 1 frame whose data ends after one pixel. The reader then scans
    // the rest byte by byte and finds a frame of 16,000 x 1,600 (245 MB of
    // pixel cache) inside a sub-block, where no walk over the blocks sees it.
    const QByteArray versteckt = QByteArray::fromHex("474946383920010001000000002c00000000010001000002024401"
                                                     "0a2c00000000803e400600003b");
    UnterKleinemBudgetMitMeldungAbgelehnt(QStringLiteral("versteckt.gif"), versteckt, 64);
}

TEST(KaputteDateien, ErschoepftesBudgetBeendetDasProgrammNichtInImageMagick)
{
    // ImageMagick ends the process when it gets no memory for its own
    // structures: with the budget used up, a damaged GIF named as a raw fax
    // file (a fuzzer's find) and a sound PCX must still only fail to load.
    const QString ordner = FrischerOrdner(QStringLiteral("budgetleer"));
    DateiSchreiben(ordner + QStringLiteral("/x.brk"),
                   QByteArray::fromBase64("R0lGODnCYQAACgCWCQAs9CIsCiIAATAAAAkAACwAAAL//zhCUFNJIgoK"));
    Magick::Image pcx(Magick::Geometry(64, 48), Magick::Color("green"));
    pcx.write(QString(ordner + QStringLiteral("/gruen.pcx")).toStdString());
    const auto laden = [&](const char* name, qint64 budget) {
        TGrenze grenze(budget);
        TGear g;
        g.LoadImage(ordner + QLatin1String(name));
        return g.ErrCount() > 0 ? g.LetzterFehler() : QString();
    };
    EXPECT_FALSE(laden("/x.brk", qint64(4) << 20).isEmpty());
    EXPECT_TRUE(laden("/gruen.pcx", 1024).startsWith(QStringLiteral("Für dieses Bild reicht der Arbeitsspeicher nicht")));
    EXPECT_EQ(laden("/gruen.pcx", 0), QString());
}

TEST(KaputteDateien, AnteilDesBudgetsBegrenztDasLaden)
{
    // 360,054 bytes of file and 360,000 of picture, with 1 MB available.
    const QString pfad = FrischerOrdner(QStringLiteral("anteil")) + QStringLiteral("/bild.bmp");
    QImage bild(400, 300, QImage::Format_RGB888);
    bild.fill(Qt::darkCyan);
    ASSERT_TRUE(bild.save(pfad, "BMP"));
    TGrenze grenze(qint64(1) << 20);
    TGear g;
    {
        // Work beside other work gets a share, and a load inside it no more.
        const TGearSpeicherRahmen anteil(600 * 1000);
        g.LoadImage(pfad);
        EXPECT_TRUE(GearSpeicherFehler(g.LetzterFehler())) << g.LetzterFehler().toStdString();
    }
    {
        const TGearSpeicherRahmen anteil(900 * 1000);
        g.LoadImage(pfad);
        EXPECT_EQ(g.ErrCount(), 0);
        // What the load took counts against the share once it is done.
        EXPECT_LE(anteil.Rest(), 900 * 1000 - 720054);
    }
    g.LoadImage(pfad);
    EXPECT_EQ(g.ErrCount(), 0);
}

TEST(KaputteDateien, SpeicherMeldungBeiGroessterAngabe)
{
    // The largest count a reader can ask for still gives a sensible message.
    QString fehler;
    EXPECT_FALSE(GearSpeicherNehmen(std::numeric_limits<qint64>::max(), fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("es braucht 8796093022208 MB"))) << fehler.toStdString();

    // So does a buffer whose byte count does not fit in 64 bits (2^62
    // elements of 4 bytes wrapped round to 0 and passed the budget).
    std::vector<uint32_t> puffer;
    fehler.clear();
    EXPECT_FALSE(GearPuffer(puffer, qint64(1) << 62, fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("es braucht 8796093022208 MB"))) << fehler.toStdString();
}

TEST(KaputteDateien, SpeicherMeldungNenntNieEinenBedarfNichtUeberDemFreien)
{
    // A DCX page of 16 MiB was refused with "es braucht 16 MB, frei sind
    // 16 MB": around each megabyte boundary, what is needed reads as more
    // than what is free.
    const TGrenze grenze(qint64(1) << 40);
    static const QRegularExpression zahlen(QStringLiteral("es braucht (\\d+) MB, frei sind (\\d+) MB\\.$"));
    int geprueft = 0;
    for (const qint64 mb : {qint64(0), qint64(1), qint64(16), qint64(1023)})
        for (const qint64 frei : {(mb << 20) - 1, mb << 20, (mb << 20) + 1}) {
            if (frei < 0)
                continue;
            for (const qint64 mehr : {qint64(1), qint64(2), qint64(1) << 19, (qint64(1) << 20) - 1, qint64(1) << 20}) {
                const TGearSpeicherRahmen rahmen(frei);
                QString fehler;
                ASSERT_FALSE(GearSpeicherNehmen(frei + mehr, fehler));
                const QRegularExpressionMatch m = zahlen.match(fehler);
                ASSERT_TRUE(m.hasMatch()) << fehler.toStdString();
                EXPECT_GT(m.captured(1).toLongLong(), m.captured(2).toLongLong())
                    << frei << " + " << mehr << ": " << fehler.toStdString();
                ++geprueft;
            }
        }
    EXPECT_EQ(geprueft, 55);
}

TEST(KaputteDateien, PngMitRiesigemZusatzblockWieJedeKaputtePngAbgelehnt)
{
    // 57 bytes: a PNG header and a block of a kind libpng reads whole, which
    // declares 1 GiB. libpng took and cleared that gigabyte, outside the
    // budget, before it found the file at its end.
    const QString pfad = FrischerOrdner(QStringLiteral("pngblock")) + QStringLiteral("/block.png");
    struct rusage vorher {}, nachher {};
    getrusage(RUSAGE_SELF, &vorher);
    for (const char* typ : {"tEXt", "zTXt", "iTXt", "pCAL", "sCAL", "sPLT", "iCCP", "eXIf"}) {
        SCOPED_TRACE(typ);
        const QByteArray png = PngMitRiesigemBlock(typ);
        ASSERT_EQ(png.size(), 57);
        DateiSchreiben(pfad, png);
        TGear g;
        QElapsedTimer uhr;
        uhr.start();
        g.LoadImage(pfad);
        EXPECT_LT(uhr.elapsed(), ZELVANO_TSAN ? 10000 : 1000);
        EXPECT_GT(g.ErrCount(), 0);
        EXPECT_TRUE(g.LetzterFehler().startsWith(QStringLiteral("Die PNG-Datei ist"))) << g.LetzterFehler().toStdString();
    }
    getrusage(RUSAGE_SELF, &nachher);
    EXPECT_LT(nachher.ru_maxrss - vorher.ru_maxrss, 64 * 1024);   // KB

    // A sound file with a text block opens as before.
    QImage bild(4, 3, QImage::Format_RGB888);
    bild.fill(qRgb(200, 30, 40));
    bild.setText(QStringLiteral("Comment"), QStringLiteral("Ein Kommentar"));
    ASSERT_TRUE(bild.save(pfad, "PNG"));
    TGear g;
    g.LoadImage(pfad);
    ASSERT_EQ(g.ErrCount(), 0) << g.LetzterFehler().toStdString();
    EXPECT_EQ(g.Picture().pixel(3, 2), qRgb(200, 30, 40));
}

// ---- Files ImageMagick cannot ping, and its worker threads --------------------

// A PICT whose ping fails: after its 24 x 16 frame comes a clipping
// rectangle of breite x hoehe, for which the reader builds and clears the
// canvas, and then a pattern of an unknown type, where ping and read stop.
QByteArray PictOhnePing(int breite, int hoehe)
{
    QByteArray d = QByteArray(512, '\0')
        + QByteArray::fromHex("0000" "0000000000100018" "001102ff" "0c00fffe0000000000000000000000000000" "00100018"
                              "00000000" "0001000a00000000" "00000000" "00120003" "0000000000000000" "00ff");
    Be16(d, 512 + 48, uint32_t(hoehe));
    Be16(d, 512 + 50, uint32_t(breite));
    return d;
}

// ImageMagick's temporary files ("magick-…") in the process's temporary
// folder and in the program's own one.
QStringList MagickDateien()
{
    QStringList namen;
    for (const QString& ordner : {QDir::tempPath(), TempOrdnerPfad()})
        for (const QString& name : QDir(ordner).entryList({QStringLiteral("magick-*")}, QDir::Files))
            namen << ordner + QLatin1Char('/') + name;
    return namen;
}

TEST(KaputteDateien, UnpingbarerRiesigerRahmenWirdSofortUndOhneTemporaereDateiAbgelehnt)
{
    // 15,000 x 8,500 pixels lie within ImageMagick's limits of size and area
    // but beyond the memory it may use: the canvas went into a cache file of
    // a gigabyte, for seconds. 4,000 x 4,000 fits that memory, but a file
    // whose ping fails is read under a small fixed budget, whatever the
    // machine has.
    const QString ordner = FrischerOrdner(QStringLiteral("ohneping"));
    for (const auto& [breite, hoehe] : {std::pair{15000, 8500}, std::pair{4000, 4000}}) {
        SCOPED_TRACE(breite);
        const QString pfad = ordner + QStringLiteral("/rahmen.pct");
        DateiSchreiben(pfad, PictOhnePing(breite, hoehe));
        // Watched while the file is read, not only after it.
        std::atomic<bool> fertig{false};
        QStringList gesehen;
        std::thread waechter([&] {
            while (!fertig) {
                for (const QString& name : MagickDateien())
                    if (!gesehen.contains(name))
                        gesehen << name;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        TGear g;
        QElapsedTimer uhr;
        uhr.start();
        g.LoadImage(pfad);
        const qint64 ms = uhr.elapsed();
        fertig = true;
        waechter.join();
        EXPECT_LT(ms, 1000);
        EXPECT_GT(g.ErrCount(), 0);
        EXPECT_TRUE(g.LetzterFehler().startsWith(QStringLiteral("Für dieses Bild reicht der Arbeitsspeicher nicht")))
            << g.LetzterFehler().toStdString();
        EXPECT_TRUE(gesehen.isEmpty()) << gesehen.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(MagickDateien().isEmpty());
    }
}

// An RLE SGI file of breite x hoehe whose left half is links, right half
// rechts: a few hundred bytes a row, however large the picture.
QByteArray SgiZweiHaelften(int breite, int hoehe, QRgb links, QRgb rechts)
{
    auto lauf = [](QByteArray& z, int n, uint8_t wert) {
        for (; n > 0; n -= 127) {
            z.append(char(std::min(n, 127)));
            z.append(char(wert));
        }
    };
    const int zeilen = hoehe * 3;
    QByteArray kopf(512, '\0');
    Be16(kopf, 0, 474);
    kopf[2] = 1;   // RLE
    kopf[3] = 1;   // one byte a sample
    Be16(kopf, 4, 3);
    Be16(kopf, 6, uint32_t(breite));
    Be16(kopf, 8, uint32_t(hoehe));
    Be16(kopf, 10, 3);
    Be32(kopf, 16, 255);
    QByteArray tabellen(zeilen * 8, '\0'), daten;
    const qint64 anfang = 512 + tabellen.size();
    for (int k = 0; k < 3; ++k) {
        const int shift = 16 - 8 * k;   // red, green, blue
        QByteArray zeile;
        lauf(zeile, breite / 2, uint8_t(links >> shift));
        lauf(zeile, breite - breite / 2, uint8_t(rechts >> shift));
        zeile.append('\0');
        for (int y = 0; y < hoehe; ++y) {
            const int i = k * hoehe + y;
            Be32(tabellen, i * 4, uint32_t(anfang + daten.size()));
            Be32(tabellen, zeilen * 4 + i * 4, uint32_t(zeile.size()));
            daten += zeile;
        }
    }
    return kopf + tabellen + daten;
}

TEST(KaputteDateien, GrossesBildDerBibliothekOeffnetOhnePlattenspeicher)
{
    // 6,000 x 6,000 pixels need 288 MB of the library's pixel memory, more
    // than the system's policy grants it (256 MiB on Debian). With no cache
    // on disk such a picture opens only where the memory is the program's
    // budget.
    const QString pfad = FrischerOrdner(QStringLiteral("grossessgi")) + QStringLiteral("/gross.sgi");
    DateiSchreiben(pfad, SgiZweiHaelften(6000, 6000, qRgb(200, 30, 40), qRgb(10, 120, 250)));
    TGear g;
    g.LoadImage(pfad);
    ASSERT_EQ(g.ErrCount(), 0) << g.LetzterFehler().toStdString();
    ASSERT_EQ(QSize(g.ImageWidth(), g.ImageHeight()), QSize(6000, 6000));
    const QImage b = g.Picture();
    EXPECT_EQ(b.pixel(10, 5990), qRgb(200, 30, 40));
    EXPECT_EQ(b.pixel(5990, 10), qRgb(10, 120, 250));
    EXPECT_TRUE(MagickDateien().isEmpty());
}

TEST(KaputteDateien, RichtlinieDesBenutzersGiltNebenDerEigenen)
{
    // A user's policy in the folder MAGICK_CONFIGURE_PATH names forbids the
    // PCX coder. The library reads its policies once, when it starts: the
    // program runs again with the variable set.
    if (!ImTestKind()) {
        const QString ordner = FrischerOrdner(QStringLiteral("richtlinie"));
        DateiSchreiben(ordner + QStringLiteral("/policy.xml"),
                       "<policymap>\n  <policy domain=\"coder\" rights=\"none\" pattern=\"PCX\"/>\n</policymap>\n");
        // A 24-bit PCX, which only ImageMagick reads here; without the
        // policy it opens.
        QImage bunt(40, 30, QImage::Format_RGB888);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                bunt.setPixel(x, y, qRgb(x * 6, y * 8, 200));
        TGear schreiber;
        schreiber.SetPicture(bunt);
        schreiber.SetSaveFormat(31);
        const QString pcx = ordner + QStringLiteral("/bunt.pcx");
        schreiber.SaveImage(pcx);
        const QByteArray kopf = DateiBytes(pcx).left(128);
        ASSERT_EQ(kopf.size(), 128);
        ASSERT_EQ(int(kopf[3]) * int(kopf[65]), 24);
        TGear leser;
        leser.LoadImage(pcx);
        ASSERT_EQ(leser.ErrCount(), 0) << leser.LetzterFehler().toStdString();
        ASSERT_EQ(leser.Picture().pixel(39, 29), qRgb(234, 232, 200));
        ImKindLaufen("KaputteDateien.RichtlinieDesBenutzersGiltNebenDerEigenen", "MAGICK_CONFIGURE_PATH", ordner);
        return;
    }
    // The user's value is back in place for whatever the program starts.
    const QString ordner = qEnvironmentVariable("MAGICK_CONFIGURE_PATH");
    ASSERT_TRUE(QFileInfo::exists(ordner + QStringLiteral("/policy.xml"))) << ordner.toStdString();
    TGear g;
    EXPECT_FALSE(LadeGearBild(g, ordner + QStringLiteral("/bunt.pcx")));
    EXPECT_EQ(g.LetzterFehler(), QStringLiteral("Diese PCX-Variante wird nicht unterstützt."));
    EXPECT_EQ(g.Picture().convertToFormat(QImage::Format_RGB32), FehlerBild().convertToFormat(QImage::Format_RGB32));
    // The program's own policy is read as well: a picture beyond the
    // system's cap on the library's memory still opens.
    const QString sgi = FrischerOrdner(QStringLiteral("grossessgi")) + QStringLiteral("/gross.sgi");
    DateiSchreiben(sgi, SgiZweiHaelften(6000, 6000, qRgb(200, 30, 40), qRgb(10, 120, 250)));
    g.LoadImage(sgi);
    EXPECT_EQ(g.ErrCount(), 0) << g.LetzterFehler().toStdString();
    EXPECT_EQ(g.ImageWidth(), 6000);
}

// One of ImageMagick's parallel loops, as its filters and coders run them:
// its second thread asks the library for 256 MB. Only atomics are shared,
// as the worker threads' start is not seen by a race detector.
std::atomic<int> schleifeBekommen{0}, schleifeVerweigert{0};

void GrosserBlockInParallelerSchleife()
{
#pragma omp parallel num_threads(2)
    if (omp_get_thread_num() == 1) {
        void* p = MagickCore::AcquireMagickMemory(size_t(256) << 20);
        (p ? schleifeBekommen : schleifeVerweigert)++;
        MagickCore::RelinquishMagickMemory(p);
    }
}

TEST(KaputteDateien, HilfsfaedenVonImageMagickBleibenImBudgetDesLesens)
{
    // ImageMagick allocates on the threads of its parallel loops too. While
    // a file is read, a block asked for on such a thread beyond what the
    // read's budget has left is refused as on the reading thread, and the
    // load fails with the memory message. Here the progress report of the
    // read runs such a loop.
    const QString pfad = FrischerOrdner(QStringLiteral("faeden")) + QStringLiteral("/gruen.pcx");
    Magick::Image pcx(Magick::Geometry(64, 48), Magick::Color("green"));
    pcx.write(pfad.toStdString());
    schleifeBekommen = schleifeVerweigert = 0;
    TGear g;
    g.SetStatusEvent(true);
    bool imLesen = false;
    QObject::connect(&g, &TGear::OnStatusEvent, [&](int& prozent) {
        if (prozent > 0 && prozent < 100 && !imLesen) {
            imLesen = true;
            GrosserBlockInParallelerSchleife();
        }
    });
    {
        const TGrenze grenze(qint64(64) << 20);
        g.LoadImage(pfad);
    }
    ASSERT_TRUE(imLesen);
    EXPECT_EQ(schleifeBekommen, 0);
    EXPECT_EQ(schleifeVerweigert, 1);
    EXPECT_GT(g.ErrCount(), 0);
    EXPECT_TRUE(GearSpeicherFehler(g.LetzterFehler())) << g.LetzterFehler().toStdString();

    // Outside a read such a loop is not held, and the file loads.
    schleifeBekommen = schleifeVerweigert = 0;
    GrosserBlockInParallelerSchleife();
    EXPECT_EQ(schleifeBekommen, 1);
    g.SetStatusEvent(false);
    g.LoadImage(pfad);
    EXPECT_EQ(g.ErrCount(), 0) << g.LetzterFehler().toStdString();
}

// ---- GIF frames with damaged LZW data ------------------------------------------

QString Ablegen(const QString& ordner, const QByteArray& d)
{
    const QString pfad = FrischerOrdner(ordner) + QStringLiteral("/k.gif");
    DateiSchreiben(pfad, d);
    return pfad;
}

// Sixteen colours, four to a frame, none of them the background below.
QList<QRgb> Sechzehn()
{
    QList<QRgb> t;
    for (int i = 0; i < 16; ++i)
        t.append(qRgb(i * 15, 255 - i * 13, (i * 71) & 255));
    return t;
}
const QRgb Grund = qRgb(30, 160, 90);

// Noise over the four colours from index erste on.
TGifTeil Rauschen(int x, int y, int w, int h, int erste, uint32_t z)
{
    TGifTeil t = Flaeche(x, y, w, h, 0);
    for (uint8_t& p : t.px) {
        z = z * 1103515245u + 12345u;
        p = uint8_t(erste + (z >> 16) % 4);
    }
    t.verzoegerung = 10;
    return t;
}

// Whether row y of the picture holds the block's row there, from column x0
// on for n pixels.
bool ReiheWieBlock(const QImage& b, const TGifTeil& t, int y, const QList<QRgb>& karte, int x0 = 0, int n = -1)
{
    n = n < 0 ? t.w : n;
    for (int x = x0; x < x0 + n; ++x)
        if ((b.pixel(t.x + x, y) & 0xFFFFFF) != (karte[t.px[size_t((y - t.y) * t.w + x)]] & 0xFFFFFF))
            return false;
    return true;
}

bool ReiheIn(const QImage& b, int y, int x0, int n, QRgb farbe)
{
    for (int x = x0; x < x0 + n; ++x)
        if ((b.pixel(x, y) & 0xFFFFFF) != (farbe & 0xFFFFFF))
            return false;
    return true;
}

TEST(GearDekoder, GifKaputterRahmenZeigtSeinenLesbarenTeilUndDieRahmenDanach)
{
    const QList<QRgb> karte = Sechzehn();
    std::vector<TGifTeil> rahmen;
    for (int i = 0; i < 4; ++i)
        rahmen.push_back(Rauschen(0, 0, 32, 24, 4 * i, 17u + uint32_t(i)));
    const QByteArray d = GifBlockBeschaedigen(Gif(32, 24, karte, rahmen), 1, 0.5);
    TGear g;
    g.SetHintergrund(Grund);
    g.LoadImage(Ablegen(QStringLiteral("gifkaputt"), d));
    ASSERT_EQ(g.ErrCount(), 0) << g.LetzterFehler().toStdString();
    ASSERT_EQ(g.PageCount(), 4);
    EXPECT_FALSE(g.Beschaedigt());
    QImage zweite;
    // Forward through all frames, back to the first and on to the damaged one again.
    for (int seite : {2, 3, 4, 1, 2}) {
        g.SetPage(seite);
        ASSERT_EQ(g.ErrCount(), 0) << seite << ": " << g.LetzterFehler().toStdString();
        ASSERT_EQ(g.Page(), seite);
        const QImage b = g.Picture();
        const TGifTeil& t = rahmen[size_t(seite - 1)];
        EXPECT_EQ(g.Beschaedigt(), seite == 2);
        if (seite != 2) {
            for (int y = 0; y < 24; ++y)
                EXPECT_TRUE(ReiheWieBlock(b, t, y, karte)) << "Seite " << seite << " Reihe " << y;
            continue;
        }
        // The rows before the damage, then the background from the row it hit.
        int y = 0;
        while (y < 24 && ReiheWieBlock(b, t, y, karte))
            ++y;
        EXPECT_GT(y, 4);
        EXPECT_LT(y, 20);
        for (; y < 24; ++y)
            EXPECT_TRUE(ReiheIn(b, y, 0, 32, Grund)) << "Reihe " << y;
        if (!zweite.isNull()) {
            EXPECT_EQ(b, zweite);
        }
        zweite = b;
    }
}

TEST(GearDekoder, GifKaputterTeilblockFuelltNurSeineUngelesenenReihen)
{
    // Page 2: an interlaced block damaged in its last pass, then a solid
    // block over part of it in the same frame. Page 3: a corner.
    const QList<QRgb> karte = Sechzehn();
    const TGifTeil erster = Rauschen(0, 0, 32, 24, 0, 5);
    TGifTeil teil = Rauschen(4, 2, 16, 16, 4, 9);
    teil.zeilensprung = true;
    teil.verzoegerung = 0;
    TGifTeil darueber = Flaeche(4, 10, 4, 4, 8);
    darueber.verzoegerung = 10;
    TGifTeil ecke = Flaeche(0, 0, 2, 2, 12);
    ecke.verzoegerung = 10;
    const QByteArray d = GifBlockBeschaedigen(Gif(32, 24, karte, {erster, teil, darueber, ecke}), 1, 0.7);
    TGear g;
    g.SetHintergrund(Grund);
    g.LoadImage(Ablegen(QStringLiteral("gifteil"), d));
    ASSERT_EQ(g.PageCount(), 3);
    g.SetPage(2);
    ASSERT_EQ(g.ErrCount(), 0) << g.LetzterFehler().toStdString();
    EXPECT_TRUE(g.Beschaedigt());
    const QImage b = g.Picture();
    std::vector<int> ungelesen;
    for (int y = 2; y < 18; ++y) {
        // Outside the block the first frame, beside the solid block the
        // interlaced one's row or the background.
        EXPECT_TRUE(ReiheWieBlock(b, erster, y, karte, 0, 4) && ReiheWieBlock(b, erster, y, karte, 20, 12)) << y;
        if (ReiheIn(b, y, 8, 12, Grund)) {
            ungelesen.push_back(y - 2);
        } else {
            EXPECT_TRUE(ReiheWieBlock(b, teil, y, karte, 4, 12)) << y;
        }
        if (y >= 10 && y < 14) {
            EXPECT_TRUE(ReiheIn(b, y, 4, 4, karte[8])) << y;
        }
    }
    // Rows of the earlier passes stay between those the damage left out.
    ASSERT_FALSE(ungelesen.empty());
    EXPECT_EQ(ungelesen.back(), 15);
    for (int r : ungelesen)
        EXPECT_EQ(r % 2, 1) << r;
    // The next frame goes on from what was decoded: beneath the rows left
    // out lies the first frame.
    g.SetPage(3);
    ASSERT_EQ(g.ErrCount(), 0);
    EXPECT_FALSE(g.Beschaedigt());
    const QImage c = g.Picture();
    EXPECT_TRUE(ReiheWieBlock(c, erster, 17, karte, 8, 12));
    EXPECT_TRUE(ReiheWieBlock(c, teil, 2, karte, 4, 12));
    EXPECT_TRUE(ReiheIn(c, 0, 0, 2, karte[12]));
}

} // namespace
