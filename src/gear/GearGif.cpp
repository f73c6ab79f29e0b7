#include "GearGif.h"
#include "GearHilfen.h"
#include <gif_lib.h>
#include <QRegion>
#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

int Schreiben(GifFileType* g, const GifByteType* daten, int n)
{
    static_cast<QByteArray*>(g->UserData)->append(reinterpret_cast<const char*>(daten), n);
    return n;
}

const QString Beschaedigt = QStringLiteral("Die GIF-Datei ist beschädigt.");

enum { EntsorgungKeine = 1, EntsorgungHintergrund = 2, EntsorgungVorher = 3 };

// One image block as the file's structure gives it; its pixels are decoded
// only when a page needs them.
struct TBlock {
    qint64 datenAb = 0;     // the LZW minimum code size byte
    int links = 0, oben = 0, breite = 0, hoehe = 0;
    bool zeilensprung = false;
    int karte = 0;          // index into TGifQuelle::m_karten (0 = global)
    int entsorgung = 0;
    int transparent = -1;
    int verzoegerung = 0;
};

// Reads LZW codes of growing width from the data sub-blocks.
class TCodeLeser {
public:
    TCodeLeser(const uint8_t* d, qint64 n, qint64 ab) : m_d(d), m_n(n), m_pos(ab) {}
    // -1 at the end of the data.
    int Code(int bits)
    {
        while (m_anzahl < bits) {
            if (m_rest == 0) {
                if (m_pos >= m_n || m_d[m_pos] == 0)
                    return -1;
                m_rest = m_d[m_pos++];
            }
            if (m_pos >= m_n)
                return -1;
            m_puffer |= uint32_t(m_d[m_pos++]) << m_anzahl;
            m_anzahl += 8;
            --m_rest;
        }
        const int c = int(m_puffer & ((1u << bits) - 1));
        m_puffer >>= bits;
        m_anzahl -= bits;
        return c;
    }
private:
    const uint8_t* m_d;
    qint64 m_n, m_pos;
    int m_rest = 0;
    uint32_t m_puffer = 0;
    int m_anzahl = 0;
};

// Decodes one block's LZW stream and hands every pixel to ziel(index) in
// stored order until ziel returns false or the stream ends. A full table of
// 4,096 codes is valid: codes then stay 12 bits wide and nothing is added
// until the next clear code. Minimum code sizes up to 11 leave a 12-bit
// table room for the clear and end codes; a pixel then may be any code
// below the clear code, also one beyond every colour map. False when the
// stream is corrupt.
template <class Ziel>
bool LzwDekodieren(const uint8_t* d, qint64 n, qint64 ab, Ziel&& ziel)
{
    if (ab >= n)
        return false;
    const int minimum = d[ab];
    if (minimum < 1 || minimum > 11)
        return false;
    TCodeLeser leser(d, n, ab + 1);
    static thread_local uint16_t vorgaenger[4096];
    static thread_local uint16_t endzeichen[4096];
    static thread_local uint16_t stapel[4097];
    const int loeschen = 1 << minimum, ende = loeschen + 1;
    int breite = minimum + 1, naechster = loeschen + 2, alt = -1;
    uint16_t erstes = 0;
    for (int i = 0; i < loeschen; ++i) {
        vorgaenger[i] = 0xFFFF;
        endzeichen[i] = uint16_t(i);
    }
    for (;;) {
        const int code = leser.Code(breite);
        if (code < 0 || code == ende)
            return true;   // the caller decides whether the rows were filled
        if (code == loeschen) {
            breite = minimum + 1;
            naechster = loeschen + 2;
            alt = -1;
            continue;
        }
        int k = 0;
        int c = code;
        if (alt < 0) {
            if (code >= loeschen)
                return false;
        } else if (code == naechster && naechster < 4096) {
            stapel[k++] = erstes;
            c = alt;
        } else if (code >= naechster) {
            return false;
        }
        while (c >= loeschen) {
            if (k >= 4096)
                return false;
            stapel[k++] = endzeichen[c];
            c = vorgaenger[c];
        }
        stapel[k++] = uint16_t(c);
        erstes = uint16_t(c);
        if (alt >= 0 && naechster < 4096) {
            vorgaenger[naechster] = uint16_t(alt);
            endzeichen[naechster] = erstes;
            ++naechster;
        }
        // Wider codes once the next entry no longer fits (with a minimum
        // size of 1 already after the first code).
        if (naechster == (1 << breite) && breite < 12)
            ++breite;
        alt = code;
        while (k > 0)
            if (!ziel(stapel[--k]))
                return true;
    }
}

QList<QRgb> Karte(const uint8_t* d, int anzahl)
{
    QList<QRgb> t;
    t.reserve(anzahl);
    for (int i = 0; i < anzahl; ++i)
        t.append(qRgb(d[3 * i], d[3 * i + 1], d[3 * i + 2]));
    return t;
}

// The rows of a block in stored order: interlaced blocks in their four passes.
class TReihenfolge {
public:
    TReihenfolge(int hoehe, bool zeilensprung)
        : m_hoehe(hoehe), m_zeilensprung(zeilensprung), m_durchgang(zeilensprung ? 0 : 3) {}
    int Reihe() const { return m_reihe; }
    void Weiter()
    {
        static const int beginn[4] = {0, 4, 2, 1}, schritt[4] = {8, 8, 4, 2};
        m_reihe += m_zeilensprung ? schritt[m_durchgang] : 1;
        while (m_zeilensprung && m_reihe >= m_hoehe && m_durchgang < 3)
            m_reihe = beginn[++m_durchgang];
    }
private:
    int m_hoehe;
    bool m_zeilensprung;
    int m_durchgang;
    int m_reihe = 0;
};

// A GIF's pages. Blocks without a delay after them belong to the frame of
// the next block (that is how pictures with more than 256 colours are
// stored), so a page is a frame as a viewer shows it. Composing page k needs
// every block before it; the canvas is kept so paging forward goes on from
// where it stands, and paging back starts again at the first block.
class TGifQuelle : public TGearSeitenQuelle {
public:
    explicit TGifQuelle(QRgb hintergrund) : m_hintergrund(hintergrund) {}
    bool Oeffnen(const QByteArray& daten, QString& fehler);
    int Anzahl() const override { return int(m_rahmenEnde.size()); }
    bool Lesen(int index, TGearSeite& seite, QString& fehler, const TFortschritt& fs) override;

private:
    // Draws one block onto the canvas. Damaged data ends it early: the rows
    // it drew stay, the visible ones it never reached go to luecke (canvas
    // coordinates), gelesen counts the drawn ones, and the result is false
    // with the reason.
    bool Zeichnen(const TBlock& b, QRegion& luecke, int& gelesen, QString& fehler);
    // Lays the viewer's background colour on the page where luecke lies.
    void LueckeFuellen(TGearSeite& seite, const QRegion& luecke);
    void Fuellen(int x0, int y0, int bw, int bh);

    QByteArray m_daten;
    int m_w = 0, m_h = 0;
    int m_hgIndex = 0;
    QRgb m_hgFarbe = 0;
    std::vector<TBlock> m_bloecke;
    std::vector<int> m_rahmenEnde;              // last block of each frame
    std::vector<QList<QRgb>> m_karten;          // [0] global
    std::vector<std::vector<uint8_t>> m_umsetzung;   // per map into the merged palette
    QList<QRgb> m_palette;
    bool m_indiziert = true;
    int m_tiefe = 8;
    // With a transparent index in the file, what no block has painted (the
    // screen at the start, and what a block's disposal clears) shows the
    // viewer's background colour instead of the file's own: on a palette
    // canvas through m_leerIndex, whose entry holds that colour in
    // m_paletteLeer and depth m_tiefeLeer; on a 24-bit canvas as alpha 0.
    // A page without such pixels comes out as it would without the index.
    QRgb m_hintergrund;
    bool m_durchsicht = false;
    int m_leerIndex = -1;
    QList<QRgb> m_paletteLeer;
    int m_tiefeLeer = 8;
    // Composition state: the canvas after block m_naechster - 1 was drawn.
    QImage m_leinwand;
    QImage m_vorher;
    int m_naechster = 0;
};

bool TGifQuelle::Oeffnen(const QByteArray& daten, QString& fehler)
{
    m_daten = daten;
    const auto* d = reinterpret_cast<const uint8_t*>(m_daten.constData());
    const qint64 n = m_daten.size();
    if (n < 13) {
        fehler = QStringLiteral("Die GIF-Datei ist unvollständig.");
        return false;
    }
    m_w = d[6] | (d[7] << 8);
    m_h = d[8] | (d[9] << 8);
    m_hgIndex = d[11];
    qint64 p = 13;
    int bits = 1;
    m_karten.emplace_back();
    if (d[10] & 0x80) {
        const int anzahl = 2 << (d[10] & 7);
        if (p + 3 * anzahl > n) {
            fehler = QStringLiteral("Die GIF-Datei ist unvollständig.");
            return false;
        }
        m_karten[0] = Karte(d + p, anzahl);
        bits = (d[10] & 7) + 1;
        p += 3 * anzahl;
    }
    // Skips data sub-blocks; false when the file ends inside them.
    auto ueberspringen = [&](qint64& q) {
        while (q < n) {
            const int laenge = d[q++];
            if (laenge == 0)
                return true;
            q += laenge;
        }
        return false;
    };
    TBlock steuerung;
    while (p < n) {
        const int art = d[p++];
        if (art == 0x3B)
            break;
        if (art == 0x21) {
            if (p >= n)
                break;
            const int etikett = d[p++];
            if (etikett == 0xF9 && p + 5 <= n && d[p] >= 4) {
                steuerung.entsorgung = (d[p + 1] >> 2) & 7;
                steuerung.verzoegerung = d[p + 2] | (d[p + 3] << 8);
                steuerung.transparent = (d[p + 1] & 1) ? d[p + 4] : -1;
            }
            if (!ueberspringen(p))
                break;
            continue;
        }
        if (art != 0x2C || p + 9 > n)
            break;   // anything else ends the readable part
        TBlock b = steuerung;
        steuerung = TBlock();
        b.links = d[p] | (d[p + 1] << 8);
        b.oben = d[p + 2] | (d[p + 3] << 8);
        b.breite = d[p + 4] | (d[p + 5] << 8);
        b.hoehe = d[p + 6] | (d[p + 7] << 8);
        const int packt = d[p + 8];
        b.zeilensprung = packt & 0x40;
        p += 9;
        if (packt & 0x80) {
            const int anzahl = 2 << (packt & 7);
            if (p + 3 * anzahl > n)
                break;
            b.karte = int(m_karten.size());
            m_karten.push_back(Karte(d + p, anzahl));
            bits = std::max(bits, (packt & 7) + 1);
            p += 3 * anzahl;
        }
        b.datenAb = p;
        ++p;   // minimum code size
        if (!ueberspringen(p))
            break;   // cut off inside its data: the block is not whole
        if (b.breite > 0 && b.hoehe > 0)
            m_bloecke.push_back(b);
    }
    if (m_bloecke.empty()) {
        fehler = QStringLiteral("Die GIF-Datei ist beschädigt oder unvollständig (kein Bild).");
        return false;
    }
    for (size_t i = 0; i < m_bloecke.size(); ++i) {
        if (m_bloecke[i].verzoegerung > 0 || i + 1 == m_bloecke.size())
            m_rahmenEnde.push_back(int(i));
        m_durchsicht = m_durchsicht || m_bloecke[i].transparent >= 0;
    }
    if (m_w <= 0 || m_h <= 0) {
        for (const TBlock& b : m_bloecke) {
            m_w = std::max(m_w, b.links + b.breite);
            m_h = std::max(m_h, b.oben + b.hoehe);
        }
    }
    if (m_karten[0].isEmpty() && m_karten.size() == 1)
        m_karten[0] = GearGrauPalette(256);
    // One palette for all blocks when their maps fit together in 256 colours.
    m_palette = m_karten[0];
    std::unordered_map<QRgb, int> index;
    for (int i = 0; i < m_palette.size(); ++i)
        index.emplace(m_palette[i], i);
    m_umsetzung.resize(m_karten.size());
    for (size_t k = 0; k < m_karten.size() && m_indiziert; ++k) {
        auto& lut = m_umsetzung[k];
        lut.assign(256, 0);
        for (int i = 0; i < m_karten[k].size() && i < 256; ++i) {
            if (k == 0) {
                lut[size_t(i)] = uint8_t(i);
                continue;
            }
            auto it = index.find(m_karten[k][i]);
            if (it == index.end()) {
                if (m_palette.size() >= 256) {
                    m_indiziert = false;
                    break;
                }
                it = index.emplace(m_karten[k][i], int(m_palette.size())).first;
                m_palette.append(m_karten[k][i]);
            }
            lut[size_t(i)] = uint8_t(it->second);
        }
    }
    if (m_palette.isEmpty())
        m_palette = GearGrauPalette(256);
    m_hgFarbe = m_hgIndex < m_karten[0].size() ? m_karten[0][m_hgIndex] : qRgb(0, 0, 0);
    if (m_hgIndex >= m_palette.size())
        m_hgIndex = 0;
    m_tiefe = m_indiziert ? std::max(GearTiefeFuerBits(bits), GearTiefeFuerFarben(int(m_palette.size()))) : 24;
    if (m_durchsicht && m_indiziert) {
        // When every block takes the global map and one transparent index,
        // no block paints that index: its entry can hold the background
        // colour, and the depth stays. Otherwise the colour gets an entry of
        // its own, or, with the palette full, the canvas takes 24 bits.
        int t = -1;
        for (const TBlock& b : m_bloecke) {
            if (b.karte != 0 || b.transparent < 0 || (t >= 0 && b.transparent != t)) {
                t = -1;
                break;
            }
            t = b.transparent;
        }
        m_paletteLeer = m_palette;
        if (t >= 0 && t < m_palette.size()) {
            m_leerIndex = t;
            m_paletteLeer[t] = m_hintergrund;
        } else if (m_palette.size() < 256) {
            m_leerIndex = int(m_palette.size());
            m_paletteLeer.append(m_hintergrund);
        } else {
            m_indiziert = false;
            m_tiefe = 24;
        }
        m_tiefeLeer = std::max(m_tiefe, GearTiefeFuerFarben(int(m_paletteLeer.size())));
    }
    return true;
}

void TGifQuelle::Fuellen(int x0, int y0, int bw, int bh)
{
    const int x1 = std::min(m_w, x0 + bw), y1 = std::min(m_h, y0 + bh);
    x0 = std::max(0, x0);
    for (int y = std::max(0, y0); y < y1; ++y) {
        uint8_t* z = m_leinwand.scanLine(y);
        if (m_indiziert) {
            if (x1 > x0)
                std::memset(z + x0, m_durchsicht ? m_leerIndex : m_hgIndex, size_t(x1 - x0));
            continue;
        }
        if (m_durchsicht) {
            if (x1 > x0)
                std::memset(z + 4 * x0, 0, size_t(x1 - x0) * 4);
            continue;
        }
        for (int x = x0; x < x1; ++x) {
            z[3 * x] = uint8_t(qBlue(m_hgFarbe));
            z[3 * x + 1] = uint8_t(qGreen(m_hgFarbe));
            z[3 * x + 2] = uint8_t(qRed(m_hgFarbe));
        }
    }
}

bool TGifQuelle::Zeichnen(const TBlock& b, QRegion& luecke, int& gelesen, QString& fehler)
{
    luecke = QRegion();
    gelesen = 0;
    const auto* d = reinterpret_cast<const uint8_t*>(m_daten.constData());
    const QList<QRgb>& farben = m_karten[size_t(b.karte)].isEmpty() ? m_karten[0] : m_karten[size_t(b.karte)];
    const uint8_t* lut = m_indiziert ? m_umsetzung[size_t(b.karte)].data() : nullptr;
    // Only rows and columns on the canvas are drawn; the decoding stops
    // after the last row that reaches it.
    const int sichtbar = std::max(0, std::min(b.hoehe, m_h - b.oben));
    if (b.links >= m_w || sichtbar == 0)
        return true;
    TReihenfolge reihen(b.hoehe, b.zeilensprung);
    int x = 0;
    uint8_t* z = nullptr;
    auto zeileHolen = [&] { z = reihen.Reihe() < sichtbar ? m_leinwand.scanLine(b.oben + reihen.Reihe()) : nullptr; };
    zeileHolen();
    int gefuellt = 0;
    const bool argb = m_leinwand.format() == QImage::Format_ARGB32;
    const bool ok = LzwDekodieren(d, m_daten.size(), b.datenAb, [&](uint16_t i) {
        const int sx = b.links + x;
        if (z && sx < m_w && int(i) != b.transparent) {
            if (lut) {
                z[sx] = i < 256 ? lut[i] : 0;
            } else {
                const QRgb c = i < farben.size() ? farben[i] : qRgb(0, 0, 0);
                if (argb) {
                    reinterpret_cast<QRgb*>(z)[sx] = c | 0xFF000000u;
                } else {
                    z[3 * sx] = uint8_t(qBlue(c));
                    z[3 * sx + 1] = uint8_t(qGreen(c));
                    z[3 * sx + 2] = uint8_t(qRed(c));
                }
            }
        }
        if (++x < b.breite)
            return true;
        x = 0;
        if (z)
            ++gefuellt;
        if (gefuellt >= sichtbar)
            return false;
        reihen.Weiter();
        zeileHolen();
        return true;
    });
    gelesen = gefuellt;
    if (ok && gefuellt >= sichtbar)
        return true;
    fehler = ok ? QStringLiteral("Die GIF-Datei ist unvollständig.") : Beschaedigt;
    // The visible rows after the last one drawn, in the same order; a row
    // begun but not finished counts as never reached.
    std::vector<char> offen(size_t(sichtbar), 0);
    int k = 0;
    for (TReihenfolge r(b.hoehe, b.zeilensprung); r.Reihe() < b.hoehe; r.Weiter())
        if (r.Reihe() < sichtbar)
            offen[size_t(r.Reihe())] = k++ >= gefuellt;
    const int breite = std::min(b.breite, m_w - b.links);
    std::vector<QRect> streifen;
    for (int y = 0; y < sichtbar; ++y) {
        if (!offen[size_t(y)])
            continue;
        int bis = y;
        while (bis + 1 < sichtbar && offen[size_t(bis + 1)])
            ++bis;
        streifen.emplace_back(b.links, b.oben + y, breite, bis - y + 1);
        y = bis;
    }
    luecke.setRects(streifen.data(), int(streifen.size()));
    return false;
}

bool TGifQuelle::Lesen(int index, TGearSeite& seite, QString& fehler, const TFortschritt& fs)
{
    if (index < 0 || index >= Anzahl()) {
        fehler = Beschaedigt;
        return false;
    }
    const int ab = index > 0 ? m_rahmenEnde[size_t(index - 1)] + 1 : 0, bis = m_rahmenEnde[size_t(index)];
    // A canvas past the page's first block starts again at the first block.
    if (m_leinwand.isNull() || m_naechster > ab) {
        m_leinwand = QImage();
        m_vorher = QImage();
        m_leinwand = GearNeuesBild(m_w, m_h,
                                   m_indiziert    ? QImage::Format_Indexed8
                                   : m_durchsicht ? QImage::Format_ARGB32
                                                  : QImage::Format_BGR888,
                                   fehler);
        if (m_leinwand.isNull())
            return false;
        if (m_indiziert)
            m_leinwand.setColorTable(m_palette);
        Fuellen(0, 0, m_w, m_h);
        m_naechster = 0;
    }
    const int von = m_naechster;
    // What the page's own blocks left undrawn through damage, as it stands
    // after the blocks drawn so far; the page shows the background colour there.
    QRegion luecke, letzteLuecke;
    bool beschaedigt = false, etwasGelesen = false;
    for (; m_naechster <= bis; ++m_naechster) {
        const TBlock& b = m_bloecke[size_t(m_naechster)];
        // A canvas shared with a handed-out page gets
        // its own pixels before it is drawn on.
        if (!m_leinwand.isDetached()) {
            if (!GearSpeicherNehmen(m_leinwand.sizeInBytes(), fehler))
                return false;
            QImage eigen = m_leinwand.copy();
            if (eigen.isNull()) {
                fehler = QStringLiteral("Nicht genug Speicher für das Bild.");
                return false;
            }
            m_leinwand = eigen;
        }
        if (m_naechster > 0) {
            // What the block before asked to leave behind.
            const TBlock& alt = m_bloecke[size_t(m_naechster - 1)];
            if (alt.entsorgung == EntsorgungHintergrund) {
                Fuellen(alt.links, alt.oben, alt.breite, alt.hoehe);
                luecke -= QRect(alt.links, alt.oben, alt.breite, alt.hoehe);
            } else if (alt.entsorgung == EntsorgungVorher && !m_vorher.isNull()) {
                m_leinwand = m_vorher;
                m_vorher = QImage();
                luecke -= letzteLuecke;   // what lay beneath is back
            }
        }
        if (b.entsorgung == EntsorgungVorher) {
            if (!GearSpeicherNehmen(m_leinwand.sizeInBytes(), fehler))
                return false;
            m_vorher = m_leinwand.copy();
            if (m_vorher.isNull()) {
                fehler = QStringLiteral("Nicht genug Speicher für das Bild.");
                return false;
            }
        }
        // Damage ends only its block: the blocks after it still have their
        // place in the file, so the later pages stay reachable. A block of an
        // earlier page, drawn again on the way here, marks nothing.
        int gelesen = 0;
        QString schaden;
        const bool ganz = Zeichnen(b, letzteLuecke, gelesen, schaden);
        if (m_naechster >= ab) {
            luecke -= QRect(b.links, b.oben, b.breite, b.hoehe);
            luecke += letzteLuecke;
            beschaedigt = beschaedigt || !ganz;
            etwasGelesen = etwasGelesen || ganz || gelesen > 0;
            if (!ganz)
                fehler = schaden;
        }
        if (fs && bis > von)
            fs(int(100 * (m_naechster - von) / (bis - von + 1)));
    }
    // A picture of one frame that shows nothing of it is no picture.
    if (beschaedigt && !etwasGelesen && Anzahl() == 1)
        return false;
    fehler.clear();
    seite.beschaedigt = beschaedigt;
    seite.durchsichtig = false;
    if (m_indiziert) {
        if (m_leerIndex >= 0) {
            for (int y = 0; y < m_h && !seite.durchsichtig; ++y)
                seite.durchsichtig = std::memchr(m_leinwand.constScanLine(y), m_leerIndex, size_t(m_w)) != nullptr;
            m_leinwand.setColorTable(seite.durchsichtig ? m_paletteLeer : m_palette);
        }
        GearIndizesAbsichern(m_leinwand);
    } else if (m_durchsicht) {
        // The canvas keeps its alpha for the blocks still to come; the page
        // is its picture on the background colour.
        for (int y = 0; y < m_h && !seite.durchsichtig; ++y) {
            const auto* z = reinterpret_cast<const QRgb*>(m_leinwand.constScanLine(y));
            seite.durchsichtig = std::any_of(z, z + m_w, [](QRgb c) { return qAlpha(c) == 0; });
        }
        QImage bild;
        if (seite.durchsichtig)
            bild = GearAufHintergrund(m_leinwand, m_hintergrund, fehler);
        else if (GearSpeicherNehmen(qint64(m_w) * m_h * 3, fehler))
            bild = m_leinwand.convertToFormat(QImage::Format_BGR888);
        if (bild.isNull()) {
            if (fehler.isEmpty())
                fehler = QStringLiteral("Nicht genug Speicher für das Bild.");
            return false;
        }
        seite.bild = std::move(bild);
        seite.bpp = 24;
        LueckeFuellen(seite, luecke);
        return true;
    }
    seite.bild = m_leinwand;   // shared until the next block is drawn
    seite.bpp = seite.durchsichtig ? m_tiefeLeer : m_tiefe;
    LueckeFuellen(seite, luecke);
    return true;
}

void TGifQuelle::LueckeFuellen(TGearSeite& seite, const QRegion& luecke)
{
    // Filled on the page's own pixels: the canvas goes on with what was
    // decoded, as the blocks to come expect it. Without the memory for the
    // copy the gap shows what lay beneath.
    QString fehler;
    if (luecke.isEmpty() || (!seite.bild.isDetached() && !GearSpeicherNehmen(seite.bild.sizeInBytes(), fehler)))
        return;
    for (const QRect& r : luecke) {
        seite.luecke = r;
        if (!GearLueckeFuellen(seite, m_hintergrund))
            break;
    }
    seite.luecke = QRect();
}

} // namespace

bool GifDekodieren(const QByteArray& daten, TGearDokument& dok, QString& fehler, const TFortschritt& fs,
                   QRgb hintergrund)
{
    auto quelle = std::make_shared<TGifQuelle>(hintergrund);
    return quelle->Oeffnen(daten, fehler) && GearErsteSeite(quelle, dok, fehler, fs);
}

bool GifKodieren(const TGearSeite& seite, QByteArray& aus, QString& fehler, const TFortschritt& fs)
{
    if (seite.Leer() || seite.bild.format() != QImage::Format_Indexed8) {
        fehler = QStringLiteral("GIF-Dateien brauchen ein Palettenbild.");
        return false;
    }
    const QImage& bild = seite.bild;
    const QList<QRgb> t = bild.colorTable();
    int bits = (seite.bpp == 1 || seite.bpp == 4) ? seite.bpp : 8;
    bits = std::max(bits, GearTiefeFuerFarben(int(t.size())));
    // Pad the colour map to 2^bpp so the reload reports the same depth.
    ColorMapObject* karte = GifMakeMapObject(1 << bits, nullptr);
    if (!karte) {
        fehler = QStringLiteral("Nicht genug Speicher für die GIF-Datei.");
        return false;
    }
    for (int i = 0; i < (1 << bits); ++i) {
        const QRgb c = i < t.size() ? t[i] : qRgb(0, 0, 0);
        karte->Colors[i] = GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
    }
    QByteArray puffer;
    int code = 0;
    GifFileType* g = EGifOpen(&puffer, Schreiben, &code);
    if (!g) {
        GifFreeMapObject(karte);
        fehler = QStringLiteral("Die GIF-Datei kann nicht erzeugt werden.");
        return false;
    }
    const int w = bild.width(), h = bild.height();
    bool ok = EGifPutScreenDesc(g, w, h, bits, 0, karte) == GIF_OK
        && EGifPutImageDesc(g, 0, 0, w, h, false, nullptr) == GIF_OK;
    GifFreeMapObject(karte);
    std::vector<GifPixelType> zeile(static_cast<size_t>(w));
    TFortschrittsBand band(fs, 0, 100, h);
    const uint8_t maske = uint8_t((1 << bits) - 1);
    for (int y = 0; y < h && ok; ++y) {
        // The encoder masks the line in place, so it gets a copy.
        const uint8_t* s = bild.constScanLine(y);
        for (int x = 0; x < w; ++x)
            zeile[size_t(x)] = s[x] & maske;
        ok = EGifPutLine(g, zeile.data(), w) == GIF_OK;
        if ((y & 63) == 0)
            band.Zeile(y);
    }
    if (EGifCloseFile(g, &code) == GIF_ERROR)
        ok = false;
    if (!ok) {
        fehler = QStringLiteral("Die GIF-Datei kann nicht erzeugt werden.");
        return false;
    }
    aus = std::move(puffer);
    return true;
}
