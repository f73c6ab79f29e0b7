#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include "GearSeite.h"

// ZSoft PCX, our own reader for one kind: one plane of 1 bit, run-length
// coded or raw, in the two colours of the header's palette (black for a
// clear bit, white for a set one where the header gives no two colours).
// The general coder reads every other kind; it shows a 1-bit file as its
// negative.

// Whether the bytes start with a PCX header.
bool PcxSignatur(const QByteArray& daten);

// False with a German reason; unterstuetzt is false for a kind this reader
// leaves to the general coder. A file that ends early keeps the rows it has,
// and the page is marked damaged.
bool PcxDekodieren(const QByteArray& daten, TGearSeite& seite, QString& kompression, QString& fehler,
                   bool& unterstuetzt, const TFortschritt& fs = {});

// Whether the page is black and white only, which PcxKodieren writes.
bool PcxSchwarzWeiss(const TGearSeite& seite);

// A black-and-white page as a 1-bit PCX: a set bit is white, and the header's
// palette says so (black, white), as every reader takes it. (The general
// coder sets the bits of the dark pixels under whatever palette the page
// has, so half of its files read as their negative.)
bool PcxKodieren(const TGearSeite& seite, QByteArray& aus, QString& fehler, const TFortschritt& fs = {});

// DCX, a list of PCX files: a signature and up to 1023 offsets, ended by 0.
bool DcxSignatur(const QByteArray& daten);

// The pages of a DCX in the list's order, each PCX file up to the next one
// or the end: page 1 decoded into dok, the others decoded when they are
// asked for, through the page source kept there. A page of a kind our PCX
// reader leaves alone goes to the general coder. False with a German reason;
// unterstuetzt is false when the list names no page inside the file.
bool DcxDekodieren(const QByteArray& daten, TGearDokument& dok, QString& fehler, bool& unterstuetzt,
                   const TFortschritt& fs = {}, QRgb hintergrund = qRgb(255, 255, 255));

// PCX files as one DCX.
QByteArray DcxAusPcx(const QList<QByteArray>& seiten);
