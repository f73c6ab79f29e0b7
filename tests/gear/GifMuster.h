#pragma once
#include <QByteArray>
#include <QList>
#include <QRgb>
#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

// GIF files built byte by byte for the decoder tests: an LZW encoder that
// can run on with a full table, and blocks with their own maps, delays,
// disposal and transparent index.

inline void GifLe16(QByteArray& d, int i, uint32_t v)
{
    d[i] = char(v);
    d[i + 1] = char(v >> 8);
}

// LZW codes packed low bit first.
class TLzw {
public:
    explicit TLzw(int minimum = 8) : m_minimum(minimum) {}
    // volleTabelle: when all 4,096 codes are used, go on with 12-bit codes
    // and send the clear code only nachVoll codes later.
    QByteArray Kodieren(const std::vector<uint8_t>& px, bool volleTabelle, int nachVoll = 300)
    {
        const int loeschen = 1 << m_minimum, ende = loeschen + 1;
        Neu();
        Code(loeschen);
        int voll = -1;
        int prefix = px[0];
        for (size_t i = 1; i < px.size(); ++i) {
            const uint32_t schluessel = (uint32_t(prefix) << 8) | px[i];   // codes < 4096, pixels < 256
            const auto it = m_tabelle.find(schluessel);
            if (it != m_tabelle.end()) {
                prefix = it->second;
                continue;
            }
            Code(prefix);
            if (m_naechster < 4096) {
                m_tabelle[schluessel] = m_naechster++;
                if (m_naechster - 1 == (1 << m_breite) && m_breite < 12)
                    ++m_breite;
            } else if (!volleTabelle || (voll >= 0 && ++voll > nachVoll)) {
                Code(loeschen);
                Neu();
                voll = -1;
            } else {
                voll = std::max(voll, 0);
                ++m_beiVollerTabelle;
            }
            prefix = px[i];
        }
        Code(prefix);
        Code(ende);
        if (m_anzahl > 0)
            m_bytes += char(m_puffer);
        QByteArray aus(1, char(m_minimum));
        for (int p = 0; p < m_bytes.size(); p += 255) {
            const QByteArray stueck = m_bytes.mid(p, 255);
            aus += char(stueck.size());
            aus += stueck;
        }
        aus += char(0);
        return aus;
    }
    int m_beiVollerTabelle = 0;   // codes sent while all 4,096 were in use

private:
    void Neu()
    {
        m_tabelle.clear();
        m_naechster = (1 << m_minimum) + 2;
        m_breite = m_minimum + 1;
    }
    void Code(int c)
    {
        m_puffer |= uint32_t(c) << m_anzahl;
        m_anzahl += m_breite;
        while (m_anzahl >= 8) {
            m_bytes += char(m_puffer & 0xFF);
            m_puffer >>= 8;
            m_anzahl -= 8;
        }
    }
    int m_minimum;
    std::map<uint32_t, int> m_tabelle;
    int m_naechster = 0, m_breite = 0;
    uint32_t m_puffer = 0;
    int m_anzahl = 0;
    QByteArray m_bytes;
};

struct TGifTeil {
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<uint8_t> px;
    QList<QRgb> karte;          // empty: the global map
    int verzoegerung = 0;
    int entsorgung = 0;
    int transparent = -1;
    bool volleTabelle = false;
    int minimum = 8;
    bool zeilensprung = false;   // px stay in row order; the file holds them in the four passes
};

// The rows of an interlaced block in the order the file holds them.
inline std::vector<int> GifZeilensprungReihen(int h)
{
    std::vector<int> reihen;
    const int beginn[4] = {0, 4, 2, 1}, schritt[4] = {8, 8, 4, 2};
    for (int d = 0; d < 4; ++d)
        for (int y = beginn[d]; y < h; y += schritt[d])
            reihen.push_back(y);
    return reihen;
}

inline QByteArray Farbkarte(QList<QRgb> t, int eintraege = 256)
{
    t.resize(eintraege, qRgb(0, 0, 0));
    QByteArray d;
    for (QRgb c : t)
        d += QByteArray() + char(qRed(c)) + char(qGreen(c)) + char(qBlue(c));
    return d;
}

// kartenBits: the global map holds 2^kartenBits entries.
inline QByteArray Gif(int w, int h, const QList<QRgb>& global, const std::vector<TGifTeil>& teile, int kartenBits = 8)
{
    QByteArray d("GIF89a");
    d += QByteArray(7, '\0');
    GifLe16(d, 6, uint32_t(w));
    GifLe16(d, 8, uint32_t(h));
    d[10] = char(0xF0 | (kartenBits - 1));
    d += Farbkarte(global, 1 << kartenBits);
    for (const TGifTeil& t : teile) {
        QByteArray gcb("\x21\xF9\x04\0\0\0\0\0", 8);
        gcb[3] = char((t.entsorgung << 2) | (t.transparent >= 0 ? 1 : 0));
        GifLe16(gcb, 4, uint32_t(t.verzoegerung));
        gcb[6] = char(std::max(0, t.transparent));
        d += gcb;
        QByteArray desc(10, '\0');
        desc[0] = ',';
        GifLe16(desc, 1, uint32_t(t.x));
        GifLe16(desc, 3, uint32_t(t.y));
        GifLe16(desc, 5, uint32_t(t.w));
        GifLe16(desc, 7, uint32_t(t.h));
        desc[9] = char((t.karte.isEmpty() ? 0 : 0x87) | (t.zeilensprung ? 0x40 : 0));
        d += desc;
        if (!t.karte.isEmpty())
            d += Farbkarte(t.karte);
        std::vector<uint8_t> px = t.px;
        if (t.zeilensprung) {
            px.clear();
            for (int y : GifZeilensprungReihen(t.h))
                px.insert(px.end(), t.px.begin() + y * t.w, t.px.begin() + (y + 1) * t.w);
        }
        TLzw lzw(t.minimum);
        d += lzw.Kodieren(px, t.volleTabelle);
    }
    d += ';';
    return d;
}

inline TGifTeil Flaeche(int x, int y, int w, int h, uint8_t index)
{
    TGifTeil t;
    t.x = x;
    t.y = y;
    t.w = w;
    t.h = h;
    t.px.assign(size_t(w * h), index);
    return t;
}

// Where the LZW data of image block k (counted from 0) of a file made by Gif()
// begins: its minimum code size byte.
inline int GifBlockDaten(const QByteArray& d, int k)
{
    int p = 13 + ((d[10] & 0x80) ? 3 << ((d[10] & 7) + 1) : 0);
    auto unterbloecke = [&] {
        while (uint8_t(d[p]) != 0)
            p += 1 + uint8_t(d[p]);
        ++p;
    };
    for (;;) {
        if (d[p] == '!') {
            p += 2;
            unterbloecke();
            continue;
        }
        const int packt = uint8_t(d[p + 9]);
        p += 10 + ((packt & 0x80) ? 3 << ((packt & 7) + 1) : 0);
        if (k-- == 0)
            return p;
        ++p;
        unterbloecke();
    }
}

// Block k with anteil (0..1) of its LZW data intact: the bytes after that
// become 0xFF, codes no table holds at that point. The sub-block lengths stay,
// so the block keeps its place and every block after it stays whole.
inline QByteArray GifBlockBeschaedigen(QByteArray d, int k, double anteil)
{
    std::vector<int> lagen;
    for (int p = GifBlockDaten(d, k) + 1; uint8_t(d[p]) != 0; p += 1 + uint8_t(d[p]))
        for (int i = 1; i <= uint8_t(d[p]); ++i)
            lagen.push_back(p + i);
    for (size_t i = size_t(double(lagen.size()) * anteil); i < lagen.size(); ++i)
        d[lagen[i]] = char(0xFF);
    return d;
}
