// Programmstart: the program's main block.
#include <QApplication>
#include <QLocale>
#include "QtTexte.h"
#include "ZelvanoMain.h"
#include "editing/Attribute.h"
#include "editing/Drehen.h"
#include "editing/Farben.h"
#include "editing/Schneiden.h"
#include "editing/Skalieren.h"
#include "files/Formatoption.h"
#include "files/JpgDrehen.h"
#include "files/JpgOptimierung.h"
#include "files/Konvertieren.h"
#include "files/Oeffnen.h"
#include "files/Speichern.h"
#include "files/Suche.h"
#include "files/Zielgroesse.h"
#include "printing/Archivdruck.h"
#include "printing/Drucken.h"
#include "viewing/Animation.h"
#include "viewing/Bildinfo.h"
#include "viewing/Gehezu.h"
#include "viewing/Vollbild.h"
#include "viewing/Vorschau.h"
#include "Einstell.h"
#include "Global.h"
#include "gear/GearMagick.h"
#include "Info.h"

// Sets up the image library, the application and its locale, creates the main window and every
// dialog as its child, hands the window the command line and runs the event loop until the last
// window closes.
int main(int argc, char** argv)
{
    // Called before the QApplication exists, with the program path from argv[0] and the temporary
    // folder.
    MagickEinrichten(argv[0], TempOrdnerPfad());
    QApplication anwendung(argc, argv);
    CZahlenformatSetzen();
    // The user's locale decides number, date and currency formats.
    QLocale::setDefault(QLocale::system());
    QtTexteDeutsch(anwendung);
    // Both names are set before the main window is created, so any QSettings made from then on is
    // filed under them.
    QApplication::setApplicationName(QStringLiteral("Zelvano"));
    QApplication::setOrganizationName(QStringLiteral("QZT"));

    // The main window has no parent; it is deleted after the loop, and that deletes every dialog
    // below too, since each is created with it as parent.
    auto* hauptfenster = new TfrmZelvanoMain();
    // The dialog windows, in their fixed order; each lives until the end.
    frmOeffnen = new TfrmOeffnen(hauptfenster);
    frmGehezu = new TfrmGehezu(hauptfenster);
    frmSpeichern = new TfrmSpeichern(hauptfenster);
    frmSuche = new TfrmSuche(hauptfenster);
    frmFormatOption = new TfrmFormatOption(hauptfenster);
    frmBildinfo = new TfrmBildinfo(hauptfenster);
    frmSkalieren = new TfrmSkalieren(hauptfenster);
    frmDrucken = new TfrmDrucken(hauptfenster);
    frmArchivdruck = new TfrmArchivdruck(hauptfenster);
    frmKonvertieren = new TfrmKonvertieren(hauptfenster);
    frmInfo = new TfrmInfo(hauptfenster);
    frmEinstell = new TfrmEinstell(hauptfenster);
    frmVollbild = new TfrmVollbild(hauptfenster);
    frmZielgroesse = new TfrmZielgroesse(hauptfenster);
    frmDrehen = new TfrmDrehen(hauptfenster);
    frmSchneiden = new TfrmSchneiden(hauptfenster);
    frmJpgOptimierung = new TfrmJpgOptimierung(hauptfenster);
    frmFarben = new TfrmFarben(hauptfenster);
    frmAttribute = new TfrmAttribute(hauptfenster);
    frmJpgDrehen = new TfrmJpgDrehen(hauptfenster);
    frmAnimation = new TfrmAnimation(hauptfenster);
    frmVorschau = new TfrmVorschau(hauptfenster);

    hauptfenster->show();
    QStringList argumente = QCoreApplication::arguments();
    // The first entry is the program path; only the user's arguments remain, and with none the
    // list is empty.
    argumente.removeFirst();
    // Runs after show(), so the window is on screen before the command line loads a picture or
    // opens a dialog.
    hauptfenster->FormShow(argumente);
    const int ergebnis = anwendung.exec();
    // Deleted only after exec() has returned, so no event can still reach the window or its
    // dialogs.
    delete hauptfenster;
    return ergebnis;
}
