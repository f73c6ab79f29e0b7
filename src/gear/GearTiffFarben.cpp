#include "GearTiffFarben.h"
#include <array>

namespace {

// sRGB's curve on a linear value 0..1, as a table of 65,536 steps: fine
// enough that the darkest steps (12.92 times steeper) round as computed.
const std::array<uint8_t, 65536>& SrgbKurve()
{
    static const std::array<uint8_t, 65536> tabelle = [] {
        std::array<uint8_t, 65536> t {};
        for (size_t i = 0; i < t.size(); ++i) {
            const double v = double(i) / 65535.0;
            const double k = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
            t[i] = uint8_t(std::clamp(std::lround(k * 255.0), 0L, 255L));
        }
        return t;
    }();
    return tabelle;
}

} // namespace

// Lab to XYZ, Bradford's adaptation from D50 to D65, the sRGB primaries,
// sRGB's curve.
void TiffLabNachSrgb(const std::vector<uint16_t>& lab, QImage& bild, int bisZeile, bool icc)
{
    struct TMatrix {
        double m[3][3];
    };
    static const TMatrix umrechnung = [] {
        const double weissD50[3] = {0.9642, 1.0, 0.8249}, weissD65[3] = {0.95047, 1.0, 1.08883};
        const double bradford[3][3] = {{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}};
        const double bradfordInvers[3][3] = {{0.9869929, -0.1470543, 0.1599627}, {0.4323053, 0.5183603, 0.0492912},
                                             {-0.0085287, 0.0400428, 0.9684867}};
        const double xyzNachSrgb[3][3] = {{3.2404542, -1.5371385, -0.4985314}, {-0.9692660, 1.8760108, 0.0415560},
                                          {0.0556434, -0.2040259, 1.0572252}};
        double quelle[3], ziel[3];
        for (int r = 0; r < 3; ++r) {
            quelle[r] = ziel[r] = 0;
            for (int c = 0; c < 3; ++c) {
                quelle[r] += bradford[r][c] * weissD50[c];
                ziel[r] += bradford[r][c] * weissD65[c];
            }
        }
        // Adaptation = inverse(B) * diag(ziel / quelle) * B; then to sRGB, and
        // the white's XYZ folded in so the matrix takes X/Xn, Y/Yn, Z/Zn.
        double anpassung[3][3], gesamt[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                anpassung[r][c] = 0;
                for (int k = 0; k < 3; ++k)
                    anpassung[r][c] += bradfordInvers[r][k] * ziel[k] / quelle[k] * bradford[k][c];
            }
        TMatrix t;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                gesamt[r][c] = 0;
                for (int k = 0; k < 3; ++k)
                    gesamt[r][c] += xyzNachSrgb[r][k] * anpassung[k][c];
                t.m[r][c] = gesamt[r][c] * weissD50[c];
            }
            // The published matrices are rounded; each row is scaled so that
            // the white gives 1 exactly, and every grey equal channels.
            const double summe = t.m[r][0] + t.m[r][1] + t.m[r][2];
            for (int c = 0; c < 3; ++c)
                t.m[r][c] /= summe;
        }
        return t;
    }();
    const auto& kurve = SrgbKurve();
    // f(t) back to t, from the CIE's definition of L*, a* and b*.
    const auto zurueck = [](double f) {
        constexpr double delta = 6.0 / 29.0;
        return f > delta ? f * f * f : 3.0 * delta * delta * (f - 4.0 / 29.0);
    };
    const auto ab = [icc](uint16_t v) { return (icc ? v - 32768.0 : double(int16_t(v))) / 256.0; };
    const auto& m = umrechnung.m;
    const int w = bild.width();
    for (int y = 0; y < bisZeile; ++y) {
        uint8_t* z = bild.scanLine(y);
        const uint16_t* q = lab.data() + qint64(y) * w * 3;
        for (int x = 0; x < w; ++x, z += 3, q += 3) {
            const double fy = (q[0] * (100.0 / 65535.0) + 16.0) / 116.0;
            const double xr = zurueck(fy + ab(q[1]) / 500.0), yr = zurueck(fy), zr = zurueck(fy - ab(q[2]) / 200.0);
            const auto kanal = [&](int r) {
                const double v = m[r][0] * xr + m[r][1] * yr + m[r][2] * zr;
                return kurve[size_t(std::lround(std::clamp(v, 0.0, 1.0) * 65535.0))];
            };
            z[2] = kanal(0);
            z[1] = kanal(1);
            z[0] = kanal(2);
        }
    }
}
