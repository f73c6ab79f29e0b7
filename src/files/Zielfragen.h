#pragma once
#include <QString>
#include "Meldung.h"

// What the save and convert windows settle before they write: the target
// folder and whether a file already there is replaced.

// SpeicherVerzeichnis made a folder that exists: LadeVerzeichnis when it is
// empty, the documents folder or else the home folder when it is no folder.
void SpeicherVerzeichnisPruefen();

// The folder the text eingabe names: the folder shown when it is empty, a
// relative text counted from the folder shown; cleaned, with a trailing
// '/'. Empty when both are empty.
QString ZielOrdnerAusEingabe(const QString& eingabe, const QString& gezeigt);

// A missing ordner is created when the user agrees; a failure is told. True
// when the folder is there afterwards.
bool ZielOrdnerAnlegen(const QString& ordner);

// What a file holds beyond the one picture of it that is written: every
// writer of the format table writes the one page it is given.
struct TQuellVerlust {
    bool beschaedigt = false;    // the picture was read from it only in part
    bool durchsichtig = false;   // its transparent parts were laid on the background
    int seiten = 0;              // its pages (frames, icon pictures)
};

// What writing over ziel loses when it is the file quelle, whose picture
// has the facts verlust: the paragraphs of the overwrite question that say
// so (read only in part, transparent parts filled, pages beyond the one
// shown), with "\r\r" between them; empty when ziel is another file or
// loses nothing that the picture holds.
QString VerlustBeimUeberschreiben(const QString& ziel, const QString& quelle, const TQuellVerlust& verlust);
// The same for the picture shown and the file it was read from.
QString VerlustBeimUeberschreiben(const QString& pfad);

// Asks whether the existing file pfad is to be overwritten, with the buttons
// knoepfe; the answer. With verlust the question says that first, warns,
// and No is the answer Enter gives.
int UeberschreibenFragen(const QString& pfad, TMeldungArt art, int knoepfe, const QString& verlust = {});
