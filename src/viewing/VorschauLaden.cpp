// Thumbnail decoding for the thumbnail browser, free of windows and globals.
#include "VorschauLaden.h"
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <semaphore>
#include <gif_lib.h>
#include <png.h>
#include <turbojpeg.h>
#include "gear/GearIco.h"
#include "gear/GearPng.h"
#include "pixelops/Bitmap_Verkleinern.h"

namespace {

// Larger pictures are refused before their memory is taken: a damaged
// header must not claim gigabytes.
constexpr qint64 MaxBildpunkte = qint64(1) << 28;

// The product is taken in 64 bits, so 65536 x 65536 cannot wrap. 16384 x 16384 is exactly 2^28
// pixels and passes, 16385 x 16384 is refused, and any side of zero or less is refused as well.
bool GroesseZulaessig(qint64 w, qint64 h)
{
    return w > 0 && h > 0 && w * h <= MaxBildpunkte;
}

// Pictures decoded at full size take their whole memory at once: of the
// very large ones only two are held at a time, whatever the thread count.
constexpr qint64 GrossAb = qint64(1) << 25;
// A third decode of a large picture waits in acquire until one of the two running ones releases
// its slot.
std::counting_semaphore<2> GrossePlaetze(2);

// Takes a slot only for pictures of at least 2^25 pixels (for example 8192 x 4096). The destructor
// gives it back on every return path of the decoder that holds it, and since copying is deleted, a
// slot is released exactly once.
class TGrosserPlatz {
public:
    explicit TGrosserPlatz(qint64 bildpunkte) : m_belegt(bildpunkte >= GrossAb)
    {
        if (m_belegt)
            GrossePlaetze.acquire();
    }
    ~TGrosserPlatz()
    {
        if (m_belegt)
            GrossePlaetze.release();
    }
    TGrosserPlatz(const TGrosserPlatz&) = delete;
    TGrosserPlatz& operator=(const TGrosserPlatz&) = delete;

private:
    bool m_belegt;
};

// One decompressor per thread, kept for the whole run.
struct TJpegHandle {
    // tjInitDecompress can return null; JpegDekodieren checks for this before each use.
    tjhandle h = tjInitDecompress();
    ~TJpegHandle()
    {
        if (h)
            tjDestroy(h);
    }
};

QImage JpegDekodieren(const QString& pfad, int s)
{
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        return {};
    const QByteArray daten = datei.readAll();
    if (daten.isEmpty())
        return {};
    // Created on a thread's first JPEG and destroyed when that thread ends, so threads never share
    // a decompressor.
    thread_local TJpegHandle handle;
    if (!handle.h)
        return {};
    const auto* puffer = reinterpret_cast<const unsigned char*>(daten.constData());
    const auto groesse = static_cast<unsigned long>(daten.size());
    int w = 0, h = 0, unterabtastung = 0, farbraum = 0;
    // After a fatal error the decompressor is left mid-way; a fresh one
    // serves the next file.
    auto erneuern = [] {
        // The lambda needs no capture because handle is thread_local. If the new handle comes back
        // null, the check above refuses the next file.
        tjDestroy(handle.h);
        handle.h = tjInitDecompress();
    };
    if (tjDecompressHeader3(handle.h, puffer, groesse, &w, &h, &unterabtastung, &farbraum) != 0) {
        erneuern();
        return {};
    }
    // The decoder scales by 1/teiler while decoding, so only the reduced picture is ever
    // allocated. The size bound is therefore applied to sw x sh, not to the size in the header.
    const tjscalingfactor faktor{1, JpegSkalierung(w, h, s)};
    const int sw = TJSCALED(w, faktor), sh = TJSCALED(h, faktor);
    if (!GroesseZulaessig(sw, sh))
        return {};
    // Format_BGR888 matches TJPF_BGR. bytesPerLine is passed as the pitch because QImage pads each
    // row to four bytes.
    QImage bild(sw, sh, QImage::Format_BGR888);
    if (bild.isNull())
        return {};
    const int rc = tjDecompress2(handle.h, puffer, groesse, bild.bits(), sw, int(bild.bytesPerLine()), sh,
                                 TJPF_BGR, TJFLAG_ACCURATEDCT);
    // A warning (for example a truncated file) still gives the rows decoded
    // so far, as an image viewer shows them; a fatal error gives nothing.
    if (rc != 0) {
        // The error code has to be read before erneuern destroys the handle that carries it.
        const bool warnung = tjGetErrorCode(handle.h) == TJERR_WARNING;
        erneuern();
        if (!warnung)
            return {};
    }
    return bild;
}

QImage PngDekodieren(const QString& pfad)
{
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        return {};
    const QByteArray daten = datei.readAll();
    // libpng's simplified reader would take an outsized text block whole.
    if (PngBlockUeberGrenze(daten))
        return {};
    png_image bild;
    std::memset(&bild, 0, sizeof bild);
    bild.version = PNG_IMAGE_VERSION;
    // Unlike the JPEG path, PNG is decoded at full size, so the size check and the slot below
    // cover the whole picture.
    if (!png_image_begin_read_from_memory(&bild, daten.constData(), size_t(daten.size())))
        return {};
    if (!GroesseZulaessig(bild.width, bild.height)) {
        png_image_free(&bild);
        return {};
    }
    // The format is set after the header is read; finish_read then converts to BGR and blends
    // alpha onto weiss.
    bild.format = PNG_FORMAT_BGR;
    // Held until the function returns, so the slot covers the whole decode.
    const TGrosserPlatz platz(qint64(bild.width) * bild.height);
    QImage ergebnis(int(bild.width), int(bild.height), QImage::Format_BGR888);
    if (ergebnis.isNull()) {
        png_image_free(&bild);
        return {};
    }
    // Transparent pixels on white, as they look on the page.
    const png_color weiss{255, 255, 255};
    if (!png_image_finish_read(&bild, &weiss, ergebnis.bits(), png_int_32(ergebnis.bytesPerLine()), nullptr)) {
        png_image_free(&bild);
        return {};
    }
    return ergebnis;
}

// The first frame on its logical screen, transparent pixels and the rest of
// the screen white.
QImage GifDekodieren(const QString& pfad)
{
    int fehler = 0;
    // encodeName gives the path in the local 8-bit form that giflib opens.
    GifFileType* gif = DGifOpenFileName(QFile::encodeName(pfad).constData(), &fehler);
    if (!gif)
        return {};
    // Closes the file on every return once opening has succeeded.
    struct TSchliessen {
        GifFileType* g;
        ~TSchliessen()
        {
            int f = 0;
            DGifCloseFile(g, &f);
        }
    } schliessen{gif};
    if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1 || !gif->SavedImages)
        return {};
    const SavedImage& rahmen = gif->SavedImages[0];
    const GifImageDesc& d = rahmen.ImageDesc;
    const ColorMapObject* farben = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!farben || !rahmen.RasterBits || d.Width <= 0 || d.Height <= 0)
        return {};
    // A zero-sized logical screen falls back to the frame's right and bottom edge, for example
    // Left 10 + Width 50 gives 60.
    int breite = gif->SWidth, hoehe = gif->SHeight;
    if (breite <= 0 || hoehe <= 0) {
        breite = d.Left + d.Width;
        hoehe = d.Top + d.Height;
    }
    if (!GroesseZulaessig(breite, hoehe))
        return {};
    int transparent = NO_TRANSPARENT_COLOR;
    GraphicsControlBlock gcb;
    // Without a control block for frame 0, no index is treated as transparent.
    if (DGifSavedExtensionToGCB(gif, 0, &gcb) == GIF_OK)
        transparent = gcb.TransparentColor;

    QImage bild(breite, hoehe, QImage::Format_BGR888);
    if (bild.isNull())
        return {};
    bild.fill(Qt::white);
    for (int y = 0; y < d.Height; ++y) {
        const int zy = d.Top + y;
        if (zy < 0 || zy >= hoehe)
            continue;
        const GifByteType* quelle = rahmen.RasterBits + qsizetype(y) * d.Width;
        uint8_t* ziel = bild.scanLine(zy);
        for (int x = 0; x < d.Width; ++x) {
            const int zx = d.Left + x;
            const int index = quelle[x];
            // Pixels that fall outside the screen, carry the transparent index, or point past the
            // colour map keep the white fill. Each pixel is three bytes in B, G, R order.
            if (zx < 0 || zx >= breite || index == transparent || index >= farben->ColorCount)
                continue;
            const GifColorType& c = farben->Colors[index];
            ziel[zx * 3] = c.Blue;
            ziel[zx * 3 + 1] = c.Green;
            ziel[zx * 3 + 2] = c.Red;
        }
    }
    return bild;
}

QImage IconDekodieren(const QString& pfad)
{
    const QImage icon = IcoBildLesen(pfad);
    if (icon.isNull() || !GroesseZulaessig(icon.width(), icon.height()))
        return {};
    // Painting the icon onto a white RGB32 canvas flattens its transparency; the result is then
    // converted to the BGR888 that the other decoders return.
    QImage bild(icon.size(), QImage::Format_RGB32);
    if (bild.isNull())
        return {};
    bild.fill(Qt::white);
    QPainter p(&bild);
    p.drawImage(0, 0, icon);
    p.end();
    return bild.convertToFormat(QImage::Format_BGR888);
}

QImage BmpDekodieren(const QString& pfad)
{
    QImageReader leser(pfad, "bmp");
    // The extension has already chosen BMP, so content sniffing is off. A limit of 0 turns off
    // Qt's own allocation cap.
    leser.setDecideFormatFromContent(false);
    // The size is checked here against the program's own bound.
    leser.setAllocationLimit(0);
    const QSize groesse = leser.size();
    // If the header gives no valid size, no check is made and no slot is taken (0 pixels).
    if (groesse.isValid() && !GroesseZulaessig(groesse.width(), groesse.height()))
        return {};
    const TGrosserPlatz platz(groesse.isValid() ? qint64(groesse.width()) * groesse.height() : 0);
    const QImage bild = leser.read();
    if (bild.isNull())
        return {};
    return bild.convertToFormat(QImage::Format_BGR888);
}

QString EndungMitPunkt(const QString& dateiName)
{
    // Only the file name is examined, so a dot in a folder name is ignored: "bild.jpg" gives
    // ".JPG" and "README" gives an empty string.
    const QString name = QFileInfo(dateiName).fileName();
    const qsizetype punkt = name.lastIndexOf(QLatin1Char('.'));
    if (punkt < 0)
        return {};
    return name.mid(punkt).toUpper();
}

}   // namespace

TVorschauWeg VorschauWeg(const QString& dateiName)
{
    const QString endung = EndungMitPunkt(dateiName);
    // A lone dot is no extension.
    if (endung.size() < 2)
        return TVorschauWeg::Keiner;
    // The extension is already upper case, so ".jpg" and ".Jpg" take the same route.
    if (QStringLiteral(".BMP .GIF .JPG .JPEG .ICO .PNG").contains(endung))
        return TVorschauWeg::Direkt;
    return TVorschauWeg::Gear;
}

int JpegSkalierung(int w, int h, int s)
{
    // The loop does not stop early, so the largest passing divisor wins. For 4000 x 3000 with s
    // 200, 8 gives 500 x 375 and is chosen; with s 500, 8 fails on the height (375) and 4 (1000 x
    // 750) is chosen.
    int teiler = 1;
    for (const int t : {2, 4, 8})
        if (w / t >= s && h / t >= s)
            teiler = t;
    return teiler;
}

QSize VorschauGroesseFuer(int w, int h, int s)
{
    if (w <= 0 || h <= 0)
        return {};
    // The ratio is held as a double and the size computed from it in
    // extended precision, so 100 x 300 gives 49 x 150, not 50 x 150.
    const double q = static_cast<double>(w) / h;
    int tw, th;
    // For landscape pictures the width is fixed first: 400 x 300 with s 150 gives 150 x 112. A
    // picture smaller than s keeps its size, and a square one takes the else branch.
    if (q > 1) {
        tw = std::min(s, w);
        th = static_cast<int>(static_cast<long double>(tw) / q);
    } else {
        th = std::min(s, h);
        tw = static_cast<int>(static_cast<long double>(th) * q);
    }
    // Very thin pictures stay at least one pixel: 1000 x 2 with s 150 gives th 0, which is raised
    // to 1.
    return {std::max(1, tw), std::max(1, th)};
}

int VorschauSpalten(int breite, int balkenBreite, int s)
{
    // Each cell is s + 20 wide. A width of 800 with a 17-pixel bar and s 150 gives 783 / 170 = 4
    // columns, and there is always at least one.
    return std::max(1, (breite - balkenBreite) / (s + 20));
}

QPoint VorschauZelle(int k, int spalten, int s)
{
    spalten = std::max(1, spalten);
    const int c = k % spalten;   // 0-based column and row
    const int r = k / spalten;
    // Rows are s + 40 tall to leave room for the name. For k 5, 4 columns and s 150: column 1, row
    // 1, giving (180, 200).
    return {(s + 20) * c + 10, (s + 40) * r + 10};
}

// Maps each new entry to its index in alt, or -1. For alt [a, b] and neu [b, c] the result is [1,
// -1]. If an entry occurs twice in alt, the last index wins because insert overwrites.
QVector<int> VorschauBehalten(const QStringList& alt, const QStringList& neu)
{
    QHash<QString, int> bisher;
    bisher.reserve(alt.size());
    for (int i = 0; i < alt.size(); ++i)
        bisher.insert(alt.at(i), i);
    QVector<int> behalten;
    behalten.reserve(neu.size());
    for (const QString& eintrag : neu)
        behalten << bisher.value(eintrag, -1);
    return behalten;
}

QImage VorschauBildDekodieren(const QString& pfad, int s)
{
    const QString endung = EndungMitPunkt(pfad);
    // Any exception from a decoder, such as a failed allocation, ends as a null image and so as a
    // failed thumbnail.
    try {
        if (endung == QLatin1String(".JPG") || endung == QLatin1String(".JPEG"))
            return JpegDekodieren(pfad, s);
        if (endung == QLatin1String(".PNG"))
            return PngDekodieren(pfad);
        if (endung == QLatin1String(".GIF"))
            return GifDekodieren(pfad);
        if (endung == QLatin1String(".ICO"))
            return IconDekodieren(pfad);
        if (endung == QLatin1String(".BMP"))
            return BmpDekodieren(pfad);
    } catch (...) {
    }
    return {};
}

QImage VorschauVerkleinern(const QImage& bild, int s, int threads)
{
    if (bild.isNull() || bild.width() <= 0 || bild.height() <= 0)
        return {};
    const TBitmap quelle(bild);
    // Pictures that already fit are not enlarged.
    if (bild.width() <= s && bild.height() <= s)
        return quelle.Bild().copy();
    const QSize groesse = VorschauGroesseFuer(bild.width(), bild.height(), s);
    TBitmap ziel;
    BitmapVerkleinern(quelle, ziel, groesse.width(), groesse.height(), threads);
    return ziel.Bild();
}

// For a direct decode, groesse comes from the decoded picture, which for JPEG is already divided
// by the scaling factor. A null picture gives an empty size and sets fehler. The Gear route only
// marks the result and decodes nothing.
TVorschauErgebnis VorschauErzeugen(const QString& pfad, int s)
{
    TVorschauErgebnis e;
    switch (VorschauWeg(pfad)) {
    case TVorschauWeg::Keiner:
        e.fehler = true;
        break;
    case TVorschauWeg::Gear:
        e.gear = true;
        break;
    case TVorschauWeg::Direkt:
        const QImage bild = VorschauBildDekodieren(pfad, s);
        e.groesse = VorschauGroesseFuer(bild.width(), bild.height(), s);
        e.bild = VorschauVerkleinern(bild, s);
        e.fehler = e.bild.isNull();
        break;
    }
    return e;
}

// ---- Decoding ahead ------------------------------------------------------

TVorschauVorlader::TVorschauVorlader(QStringList pfade, int s, int threads, int vorlauf)
    : m_vorlauf(0, int(pfade.size()), [pfade, s](int k) { return VorschauErzeugen(pfade.at(k), s); }, threads, vorlauf)
{
}
