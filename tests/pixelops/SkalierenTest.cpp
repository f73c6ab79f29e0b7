// Filtered and quick resampling: the known cases, the mended failures, and
// the fast paths against literal references on random images.
#include "PixelHilfen.h"
#include "pixelops/Bitmap_QuickSkalieren.h"
#include "pixelops/Bitmap_Skalieren.h"
#include "pixelops/PixelTestnaht.h"
#include "pixelops/Sanitizer.h"
#include <gtest/gtest.h>
#include <cmath>

namespace {

// copy() duplicates the pixels, so scaling the copy cannot alter the bitmap it came from.
TBitmap Kopie(const TBitmap& b) { return TBitmap(b.Bild().copy()); }

// The resampler word for word: contributors per destination index, a 32-bit
// intermediate, columns walked one by one, sum div total.
struct TLit {
    std::vector<std::pair<int, int>> e;   // weight, pixel
};

std::vector<TLit> ListenLiteral(int n, int d, float f, float (*kern)(float))
{
    // Scale from source to destination: d / n for a one-pixel source, otherwise (d − 1) / (n − 1),
    // so the first and last pixels line up. Three to five gives 2; four to two gives 1/3.
    const float s = float(n == 1 ? (long double)d / n : (long double)(d - 1) / (n - 1));
    std::vector<TLit> v(static_cast<size_t>(d));
    for (int i = 0; i < d; ++i) {
        // Centre of destination i in source coordinates.
        const float c = float((long double)i / s);
        int links, rechts;
        // Enlarging uses the kernel's own support. Shrinking widens the window to f / s, and the
        // weight below squeezes the kernel by s and scales it by s.
        if (s >= 1) {
            links = int(std::floor((long double)c - f));
            rechts = int(std::ceil((long double)c + f));
        } else {
            const float w = float((long double)f / s);
            links = int(std::floor((long double)c - w));
            rechts = int(std::ceil((long double)c + w));
        }
        for (int j = links; j <= rechts; ++j) {
            // Weights are fixed point with 256 for one. For a box at 3 → 5, i = 1 has c = 0.5 and
            // the window runs from 0 to 1. kern(0.5) = 1 and kern(−0.5) = 0, so only pixel 0
            // contributes.
            const int g = s >= 1 ? int(std::nearbyintl((long double)kern(float((long double)c - j)) * 256))
                                 : int(std::nearbyintl((long double)kern(float(((long double)c - j) * s)) * s * 256));
            // Zero weights are dropped, so they never enter the total.
            if (g == 0)
                continue;
            // Indices outside the row are mirrored: −1 maps to 1, and n maps to n − 1. The clamp
            // catches windows wider than the row, where a mirrored index can still fall outside.
            int p = j < 0 ? -j : (j >= n ? 2 * n - 1 - j : j);
            p = std::clamp(p, 0, n - 1);
            v[size_t(i)].e.push_back({g, p});
        }
    }
    return v;
}

int PixelLiteral(const TLit& l, const int* kanal)
{
    int gesamt = 0, summe = 0;
    for (auto [g, p] : l.e) {
        gesamt += g;
        summe += g * kanal[p];
    }
    // Division truncates toward zero; a zero total falls back to summe shifted right by 8 as an
    // unsigned value. For a triangle at 4 → 2 and i = 0, weights 28, 57, 85, 57 and 28 over pixels
    // 200, 100, 0, 100 and 200 give 22600 / 255 = 88.
    const int w = gesamt != 0 ? summe / gesamt : int(unsigned(summe) >> 8);
    // Overshoot from negative lobes stops at 0 and 255 instead of wrapping.
    return std::clamp(w, 0, 255);
}

TBitmap SkalierenLiteral(const TBitmap& q, int dw, int dh, uint8_t filter)
{
    // Filter numbers 0 to 6 index both tables in the same order; the second table holds each
    // kernel's support radius.
    float (*kerne[7])(float) = {FilterKasten, FilterDreieck, FilterHermite, FilterGlocke,
                                FilterBSpline, FilterLanczos3, FilterMitchell};
    const float stuetze[7] = {0.5f, 1, 1, 1.5f, 2, 3, 2};
    const int sw = q.Width(), sh = q.Height();
    const auto spalten = ListenLiteral(sw, dw, stuetze[filter], kerne[filter]);
    const auto zeilen = ListenLiteral(sh, dh, stuetze[filter], kerne[filter]);
    // Result of the horizontal pass: dw × sh pixels at four bytes each, of which only the three
    // colour bytes are written.
    std::vector<uint8_t> zw(size_t(dw) * sh * 4);
    // Reused first for one channel of a row, then for one channel of a column, so it needs the
    // longer side.
    std::vector<int> kanal(size_t(std::max(sw, sh)));
    // Rows first: each channel of each source row is resampled to dw values and stored clamped to
    // a byte.
    for (int y = 0; y < sh; ++y)
        for (int c = 0; c < 3; ++c) {
            for (int x = 0; x < sw; ++x)
                kanal[size_t(x)] = q.ScanLine(y)[3 * x + c];
            for (int i = 0; i < dw; ++i)
                zw[(size_t(y) * dw + i) * 4 + c] = uint8_t(PixelLiteral(spalten[size_t(i)], kanal.data()));
        }
    // Columns second: each column of the intermediate is resampled to dh rows, reading the bytes
    // already clamped.
    TBitmap z(dw, dh);
    for (int x = 0; x < dw; ++x)
        for (int c = 0; c < 3; ++c) {
            for (int y = 0; y < sh; ++y)
                kanal[size_t(y)] = zw[(size_t(y) * dw + x) * 4 + c];
            for (int r = 0; r < dh; ++r)
                z.ScanLine(r)[3 * x + c] = uint8_t(PixelLiteral(zeilen[size_t(r)], kanal.data()));
        }
    return z;
}

TBitmap QuickLiteral(const TBitmap& q, int dw, int dh)
{
    const int sw = q.Width(), sh = q.Height();
    // Equal size returns a plain copy with no interpolation.
    if (sw == dw && sh == dh)
        return Kopie(q);
    TBitmap z(dw, dh);
    // Steps in 16.16 fixed point. With (sw − 1) / dw the last destination pixel stops short of the
    // last source pixel. Two to four gives 16384, a quarter pixel.
    const int xs = MulDiv(sw - 1, 65536, dw), ys = MulDiv(sh - 1, 65536, dh);
    int Y = 0;
    for (int r = 0; r < dh; ++r, Y += ys) {
        const int y = Y >> 16;
        const uint8_t* o = q.ScanLine(y);
        // On the last source row the lower row repeats the upper one, so a one-row source never
        // reads past its end.
        const uint8_t* u = q.ScanLine(y >= sh - 1 ? y : y + 1);
        // The row weights sum to 65537, not 65536, because wb carries an extra 1.
        const int fy = Y & 65535, wt = 65536 - fy, wb = fy + 1;
        int X = 0;
        for (int i = 0; i < dw; ++i, X += xs) {
            const int x = X >> 16, x1 = std::min(x + 1, sw - 1), fx = X & 65535;
            // G and H split each row weight between the left and the right neighbour, rounded by
            // MulDiv.
            const int G = MulDiv(fx, wt, 65536), H = MulDiv(fx, wb, 65536);
            // The 32-bit weighted sum is shifted down by 16. For 0 and 255 at X = 16384: (65536 −
            // 16384) · 0 + 16384 · 255, plus lower-row terms that are 0 with wb = 1 and H = 0,
            // gives 4177920 >> 16 = 63.
            for (int c = 0; c < 3; ++c)
                z.ScanLine(r)[3 * i + c] = uint8_t(unsigned((wt - G) * o[3 * x + c] + G * o[3 * x1 + c] +
                                                            (wb - H) * u[3 * x + c] + H * u[3 * x1 + c]) >> 16);
        }
    }
    return z;
}

// Captures the resampler's error reports while it exists: it counts them and keeps the last text.
struct TMelder {
    int anzahl = 0;
    QString text;
    TMelder()
    {
        // The callback captures this, so the object must stay where it was built while the hook is
        // set.
        SkalierenFehlerMelden = [this](const QString& t) {
            ++anzahl;
            text = t;
        };
    }
    // Clears the hook, so a later report cannot reach a destroyed object.
    ~TMelder() { SkalierenFehlerMelden = nullptr; }
};

} // namespace

TEST(Filter, KernwerteAnDenStuetzstellen)
{
    // The box includes +0.5 and excludes −0.5, so a sample exactly halfway goes to one side only.
    EXPECT_EQ(FilterKasten(0.5f), 1.0f);
    EXPECT_EQ(FilterKasten(-0.5f), 0.0f);
    EXPECT_EQ(FilterDreieck(0.25f), 0.75f);
    EXPECT_EQ(FilterDreieck(-1.0f), 0.0f);
    EXPECT_EQ(FilterHermite(0.5f), 0.5f);
    EXPECT_EQ(FilterGlocke(0.0f), 0.75f);
    EXPECT_EQ(FilterGlocke(1.0f), 0.125f);
    EXPECT_FLOAT_EQ(FilterBSpline(0.0f), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(FilterBSpline(1.0f), 1.0f / 6.0f);
    EXPECT_EQ(FilterLanczos3(0.0f), 1.0f);
    // Lanczos3 is zero at 1, up to rounding, and negative at 1.5; this negative lobe is what
    // allows overshoot.
    EXPECT_NEAR(FilterLanczos3(1.0f), 0.0f, 1e-6f);
    EXPECT_LT(FilterLanczos3(1.5f), 0.0f);
    EXPECT_FLOAT_EQ(FilterMitchell(0.0f), 16.0f / 18.0f);
    EXPECT_FLOAT_EQ(FilterMitchell(1.0f), 1.0f / 18.0f);
    EXPECT_EQ(FilterMitchell(2.0f), 0.0f);
    EXPECT_EQ(Kardinalsinus(0.0f), 1.0f);
    // The cardinal sine is normalised: sin(πx) / (πx) gives 2/π at 0.5.
    EXPECT_NEAR(Kardinalsinus(0.5f), 2.0 / M_PI, 1e-7);
}

TEST(Skalieren, KastenVergroessertDreiAufFuenfMitLinkemPixelAufDerHaelfte)
{
    TBitmap b = GrauZeile({10, 20, 30}, 2);
    // Three to five with the box: destination 1 sits at source 0.5 and takes the left pixel, and
    // destination 3 at 1.5 takes the middle one.
    ASSERT_TRUE(BitmapSkalieren(b, 5, 2, 0, FilterNrKasten));
    EXPECT_EQ(ZeileLesen(b, 0), (std::vector<int>{10, 10, 20, 20, 30}));
    EXPECT_EQ(ZeileLesen(b, 1, 2), (std::vector<int>{10, 10, 20, 20, 30}));
}

TEST(Skalieren, DreieckVerkleinertVierAufZwei)
{
    const auto l = BeitraegeBerechnen(4, 2, 0, FilterNrDreieck);
    // Weights Round((1 - |d| / 3) / 3 * 256) within 3 of the centre, mirrored.
    int gesamt = 0;
    for (const TBeitrag& b : l[0].Beitrag)
        gesamt += b.Gewicht;
    // 85 + 2 · 57 + 2 · 28 = 255, one short of 256 through rounding.
    EXPECT_EQ(gesamt, 255);
    EXPECT_EQ(l[0].Beitrag[size_t(l[0].Anzahl / 2)].Gewicht, 85);
    TBitmap b = GrauZeile({0, 100, 200, 255}, 2);
    BitmapSkalieren(b, 2, 2, 0, FilterNrDreieck);
    // For the second value, weights 28, 57, 85, 57 and 28 over 100, 200, 255, 255 (mirrored) and
    // 200 give 56010 / 255 = 219.
    EXPECT_EQ(ZeileLesen(b), (std::vector<int>{88, 219}));
}

TEST(Skalieren, MitchellMitNegativenGewichtenUndSpiegelung)
{
    TBitmap b = GrauZeile({0, 255}, 2);
    BitmapSkalieren(b, 3, 2, 0, FilterNrMitchell);
    EXPECT_EQ(ZeileLesen(b), (std::vector<int>{27, 118, 241}));
}

TEST(Skalieren, UeberschwingenWirdBegrenzt)
{
    // A hard edge overshoots with Lanczos3 and Mitchell on both sides: the
    // bytes clamp instead of wrapping around.
    for (uint8_t f : {FilterNrLanczos3, FilterNrMitchell}) {
        const TBitmap kante = GrauZeile({0, 0, 0, 255, 255, 255}, 3);
        TBitmap b = Kopie(kante);
        // Six to seventeen enlarges, so the kernel keeps its own width.
        BitmapSkalieren(b, 17, 3, 0, f);
        EXPECT_TRUE(Gleich(b, SkalierenLiteral(kante, 17, 3, f))) << int(f);
        const auto z = ZeileLesen(b);
        EXPECT_EQ(z.front(), 0);
        EXPECT_EQ(z.back(), 255);
        // Next to the edge the sums fall below 0 (-30, -8) and rise above
        // 255 (285, 263).
        EXPECT_EQ(z[5], 0) << int(f);
        EXPECT_EQ(z[11], 255) << int(f);
    }
}

TEST(Skalieren, EinfarbigBleibtEinfarbigMitJedemFilter)
{
    // Every filter, on an enlargement, a reduction and a tiny source, at a middle grey and at full
    // white.
    for (uint8_t f = 0; f <= 6; ++f)
        for (auto [w, h, dw, dh] : {std::array{10, 7, 23, 4}, std::array{23, 4, 10, 7}, std::array{2, 2, 9, 9}}) {
            for (int v : {77, 255}) {
                TBitmap b = Einfarbig(w, h, uint8_t(v));
                // Equal inputs must give equal outputs, because each weighted sum is divided by
                // its own total.
                ASSERT_TRUE(BitmapSkalieren(b, dw, dh, 0, f));
                EXPECT_EQ(b.Width(), dw);
                EXPECT_EQ(b.Height(), dh);
                EXPECT_TRUE(IstEinfarbig(b, v)) << int(f) << " " << w << "->" << dw << " " << v;
            }
        }
}

// A thousand columns to two: the window spans a large part of the row, and the result must still
// be the source value.
TEST(Skalieren, StarkeVerkleinerungBleibtEinfarbigStattSchwarz)
{
    for (uint8_t f : {FilterNrKasten, FilterNrDreieck, FilterNrLanczos3}) {
        TBitmap b = Einfarbig(1000, 3, 180);
        ASSERT_TRUE(BitmapSkalieren(b, 2, 3, 0, f));
        EXPECT_TRUE(IstEinfarbig(b, 180)) << int(f);
    }
    // The same check for a tall source shrunk vertically.
    TBitmap b = Einfarbig(3, 600, 40);
    BitmapSkalieren(b, 3, 2, 0, FilterNrDreieck);
    EXPECT_TRUE(IstEinfarbig(b, 40));
}

TEST(Skalieren, EinePixelseiteNimmtDieMittellinie)
{
    TMelder melder;
    TBitmap b = GrauZeile({0, 0, 90, 0, 0}, 5);
    // Five columns to one must succeed with no error reported.
    ASSERT_TRUE(BitmapSkalieren(b, 1, 5, 0, FilterNrKasten));
    EXPECT_EQ(melder.anzahl, 0);
    ASSERT_EQ(b.Width(), 1);
    ASSERT_EQ(b.Height(), 5);
    // The window around the centre spans the whole row: its box average.
    EXPECT_EQ(ZeileLesen(b, 2)[0], 18);
    // Every row holds the same pattern, so row 0 also gives 90 / 5 = 18.
    EXPECT_EQ(ZeileLesen(b, 0)[0], 18);
    // Lanczos3 over the whole row still keeps a uniform row uniform.
    TBitmap e = Einfarbig(6, 6, 33);
    ASSERT_TRUE(BitmapSkalieren(e, 1, 1));
    EXPECT_TRUE(IstEinfarbig(e, 33));
}

TEST(Skalieren, EinzeiligeQuelleUndZielWerdenNormalSkaliert)
{
    TMelder melder;
    TBitmap b = GrauZeile({0, 100, 200});
    // Triangle at 3 → 5, scale 2: destination 1 sits at 0.5 with weights 128 and 128 on 0 and 100,
    // which gives 50.
    ASSERT_TRUE(BitmapSkalieren(b, 5, 1, 0, FilterNrDreieck));
    EXPECT_EQ(ZeileLesen(b), (std::vector<int>{0, 50, 100, 150, 200}));
    TBitmap h = GrauZeile({0, 100, 200}, 4);
    // Four equal rows shrunk to one row keep their values.
    ASSERT_TRUE(BitmapSkalieren(h, 3, 1, 0, FilterNrDreieck));
    EXPECT_EQ(ZeileLesen(h), (std::vector<int>{0, 100, 200}));
    TBitmap e = GrauZeile({50});
    // A single pixel enlarged in both directions stays one colour.
    ASSERT_TRUE(BitmapSkalieren(e, 4, 3));
    EXPECT_TRUE(IstEinfarbig(e, 50));
    EXPECT_EQ(melder.anzahl, 0);
}

TEST(Skalieren, FehlschlagLaesstDasBildUnveraendertUndMeldetEinmal)
{
    if (ZELVANO_ASAN || ZELVANO_TSAN)
        GTEST_SKIP() << "Unter AddressSanitizer und ThreadSanitizer beendet ein operator new, dem der Speicher "
                        "fehlt, den Prozess, statt std::bad_alloc zu werfen";
    TMelder melder;
    std::mt19937 z(2);
    const TBitmap a = ZufallsBitmap(20, 10, z);
    TBitmap b = Kopie(a);
    // Far beyond any memory: the intermediate alone would be terabytes.
    EXPECT_FALSE(BitmapSkalieren(b, 2000000000, 900000000));
    // Exactly one report per failed call.
    EXPECT_EQ(melder.anzahl, 1);
    EXPECT_EQ(melder.text, QStringLiteral("Fehler beim Skalieren. Zielbild zu groß."));
    EXPECT_TRUE(Gleich(a, b));
    // The pixel format stays BGR888 as well as the pixels.
    EXPECT_EQ(b.Bild().format(), QImage::Format_BGR888);
    // An absurd support cannot be weighed in 32 bits.
    EXPECT_FALSE(BitmapSkalieren(b, 30, 30, 1e30f, FilterNrKasten));
    // The second failure adds a second report and again leaves the pixels untouched.
    EXPECT_EQ(melder.anzahl, 2);
    EXPECT_TRUE(Gleich(a, b));
}

TEST(Skalieren, SchnellGleichLiteralAufZufallsbildernMitJederThreadzahl)
{
    std::mt19937 z(21);
    // Sizes around the vector widths: rows of 16-byte chunks and a tail,
    // destination rows of 32-byte chunks and a tail, odd and even tap counts.
    const std::array<std::array<int, 4>, 7> groessen{{{13, 11, 29, 17},
                                                      {40, 31, 9, 7},
                                                      {7, 9, 30, 5},
                                                      {50, 3, 12, 8},
                                                      {2, 5, 11, 4},
                                                      {203, 37, 61, 45},
                                                      {16, 64, 75, 19}}};
    // Every filter on each size, with the vector path allowed and forbidden, and with one, three
    // and sixteen threads; sixteen exceeds the row count of several sizes.
    for (uint8_t f = 0; f <= 6; ++f)
        for (const auto& g : groessen) {
            const TBitmap a = ZufallsBitmap(g[0], g[1], z);
            // The literal result is computed once per image and shared by all six runs.
            const TBitmap literal = SkalierenLiteral(a, g[2], g[3], f);
            for (bool avx2 : {true, false})
                for (int threads : {1, 3, 16}) {
                    SkalierenAvx2Erlaubt = avx2;
                    TBitmap b = Kopie(a);
                    ASSERT_TRUE(BitmapSkalieren(b, g[2], g[3], 0, f, threads));
                    EXPECT_TRUE(Gleich(b, literal))
                        << int(f) << " " << g[0] << "x" << g[1] << " t" << threads << " avx2 " << avx2;
                }
            // Restores the default, so later tests run with the vector path allowed.
            SkalierenAvx2Erlaubt = true;
        }
}

TEST(Skalieren, BeitragslistenGleichMitJederThreadzahl)
{
    for (uint8_t f : {FilterNrLanczos3, FilterNrMitchell}) {
        // 5000 → 1237 gives long lists with negative lobes. The lists built by one thread and by
        // eight must match entry by entry.
        const auto eins = BeitraegeBerechnen(5000, 1237, 0, f, 1);
        const auto acht = BeitraegeBerechnen(5000, 1237, 0, f, 8);
        ASSERT_EQ(eins.size(), acht.size());
        for (size_t i = 0; i < eins.size(); ++i) {
            ASSERT_EQ(eins[i].Anzahl, acht[i].Anzahl) << i;
            for (int k = 0; k < eins[i].Anzahl; ++k) {
                EXPECT_EQ(eins[i].Beitrag[size_t(k)].Gewicht, acht[i].Beitrag[size_t(k)].Gewicht);
                EXPECT_EQ(eins[i].Beitrag[size_t(k)].Pixel, acht[i].Beitrag[size_t(k)].Pixel);
            }
        }
    }
    // A window too wide fails as a whole, whichever band meets it.
    EXPECT_THROW(BeitraegeBerechnen(3000, 2000, 1e30f, FilterNrKasten, 8), std::length_error);
}

TEST(Skalieren, NullgroesseGibtLeeresBild)
{
    TBitmap b = Einfarbig(4, 4, 9);
    // A zero destination side succeeds and leaves an empty bitmap.
    EXPECT_TRUE(BitmapSkalieren(b, 0, 4));
    EXPECT_TRUE(b.IsEmpty());
}

TEST(QuickSkalieren, BekannteWerte)
{
    // MulDiv rounds to nearest with halves away from zero (1.5 → 2, −1.5 → −2). It returns −1 for
    // a zero divisor or for a result beyond 32 bits, here 2^30 · 8 / 2 = 2^32.
    EXPECT_EQ(MulDiv(1, 65536, 4), 16384);
    EXPECT_EQ(MulDiv(3, 1, 2), 2);
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);
    EXPECT_EQ(MulDiv(5, 5, 0), -1);
    EXPECT_EQ(MulDiv(1 << 30, 8, 2), -1);
    TBitmap b = GrauZeile({0, 255});
    BitmapQuickSkalieren(b, 4, 1);
    // Quarter-pixel steps from 0 to 255 give 0, 63.75, 127.5 and 191.25, truncated.
    EXPECT_EQ(ZeileLesen(b), (std::vector<int>{0, 63, 127, 191}));
    // A 2 × 2 checkerboard: black then white on the top row, white then black on the bottom row.
    TBitmap q(2, 2);
    std::fill_n(q.ScanLine(0), 6, uint8_t(0));
    std::fill_n(q.ScanLine(0) + 3, 3, uint8_t(255));
    std::fill_n(q.ScanLine(1), 3, uint8_t(255));
    std::fill_n(q.ScanLine(1) + 3, 3, uint8_t(0));
    BitmapQuickSkalieren(q, 4, 4);
    EXPECT_EQ(ZeileLesen(q, 0), (std::vector<int>{0, 63, 127, 191}));
    EXPECT_EQ(ZeileLesen(q, 1), (std::vector<int>{63, 95, 127, 159}));
    // Row 2 lies halfway between the two source rows, where both mixes give 127.
    EXPECT_EQ(ZeileLesen(q, 2), (std::vector<int>{127, 127, 127, 127}));
    EXPECT_EQ(ZeileLesen(q, 3, 1), (std::vector<int>{191, 159, 127, 95}));
}

TEST(QuickSkalieren, GleicheGroesseUndEinfarbig)
{
    std::mt19937 z(4);
    const TBitmap a = ZufallsBitmap(9, 8, z);
    TBitmap b = Kopie(a);
    // Equal size takes the copy path.
    BitmapQuickSkalieren(b, 9, 8);
    EXPECT_TRUE(Gleich(a, b));
    for (auto [dw, dh] : {std::pair{30, 2}, std::pair{3, 25}, std::pair{1, 1}, std::pair{200, 1}}) {
        // White must stay 255: each row's weights add up to wt or wb before the shift, so 255 ·
        // 65537 >> 16 is still 255.
        TBitmap w = Einfarbig(7, 5, 255);
        BitmapQuickSkalieren(w, dw, dh);
        EXPECT_TRUE(IstEinfarbig(w, 255)) << dw << "x" << dh;
    }
    // A one-pixel source: x + 1 stays inside the row.
    TBitmap e = Einfarbig(1, 1, 17);
    // With sw = 1 the step is 0, and x1 is clamped to 0.
    BitmapQuickSkalieren(e, 5, 3);
    EXPECT_TRUE(IstEinfarbig(e, 17));
}

TEST(QuickSkalieren, SchnellGleichLiteralAufZufallsbildern)
{
    std::mt19937 z(8);
    // Sizes that enlarge, that shrink, and that enlarge a tiny source.
    for (auto g : {std::array{13, 11, 29, 17}, std::array{40, 31, 9, 7}, std::array{3, 2, 50, 41}}) {
        const TBitmap a = ZufallsBitmap(g[0], g[1], z);
        const TBitmap literal = QuickLiteral(a, g[2], g[3]);
        for (int threads : {1, 4}) {
            TBitmap b = Kopie(a);
            BitmapQuickSkalieren(b, g[2], g[3], threads);
            EXPECT_TRUE(Gleich(b, literal)) << g[0] << " t" << threads;
        }
    }
}
