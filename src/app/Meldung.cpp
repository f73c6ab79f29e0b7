/*
 * Shows a message box with German captions and buttons, or hands the text to a test hook instead
 * when one is set. Two function-local statics hold the hook and the title that plain boxes use as
 * their caption. Meldung turns every carriage return into a line break, adds one button per flag
 * bit in `knoepfe`, and maps the clicked button back to its flag value. AusnahmeGrund gives a
 * German memory message for std::bad_alloc and an empty string for any other exception.
 */
#include "Meldung.h"
#include "Testnaht.h"
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <new>
#include <utility>

// A function-local static is built on its first call, so the hook can be set before anything else
// has run.
static TMeldungHaken& Haken()
{
    static TMeldungHaken haken;
    return haken;
}

void SetzeMeldungHaken(TMeldungHaken haken)
{
    Haken() = std::move(haken);
}

static QString& Titel()
{
    static QString titel;
    return titel;
}

void SetzeAnwendungsTitel(const QString& titel)
{
    Titel() = titel;
}

QString AnwendungsTitel()
{
    // While no title has been set, plain boxes fall back to a fixed default name.
    return Titel().isEmpty() ? QStringLiteral("Zelvano") : Titel();
}

int Meldung(const QString& text, TMeldungArt art, int knoepfe, int standard)
{
    QString gezeigt = text;
    // "\r\n" is replaced first so that it becomes one line break: "a\r\nb" gives "a\nb", not
    // "a\n\nb".
    gezeigt.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // With a hook set, no dialog appears and `standard` is not passed on.
    if (Haken())
        return Haken()(gezeigt, art, knoepfe);

    // The active window may be null, and then the box has no parent.
    QMessageBox box(QApplication::activeWindow());
    box.setText(gezeigt);
    switch (art) {
    case TMeldungArt::Schlicht:
        box.setWindowTitle(AnwendungsTitel());
        box.setIcon(QMessageBox::NoIcon);
        break;
    case TMeldungArt::Warnung:
        box.setWindowTitle(QStringLiteral("Warnung"));
        box.setIcon(QMessageBox::Warning);
        break;
    case TMeldungArt::Fehler:
        box.setWindowTitle(QStringLiteral("Fehler"));
        box.setIcon(QMessageBox::Critical);
        break;
    case TMeldungArt::Information:
        box.setWindowTitle(QStringLiteral("Information"));
        box.setIcon(QMessageBox::Information);
        break;
    case TMeldungArt::Bestaetigung:
        box.setWindowTitle(QStringLiteral("Bestätigung"));
        box.setIcon(QMessageBox::Question);
        break;
    }
    QPushButton* knopfJa = nullptr;
    QPushButton* knopfNein = nullptr;
    QPushButton* knopfAbbrechen = nullptr;
    QPushButton* knopfAlle = nullptr;
    QPushButton* knopfOk = nullptr;
    if (knoepfe & mbJa)
        knopfJa = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    if (knoepfe & mbNein)
        knopfNein = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    if (knoepfe & mbOk)
        knopfOk = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    if (knoepfe & mbAlle)
        knopfAlle = box.addButton(QStringLiteral("&Alle"), QMessageBox::YesRole);
    if (knoepfe & mbAbbrechen)
        knopfAbbrechen = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    if (knopfAbbrechen)
        box.setEscapeButton(knopfAbbrechen);
    // A default button is set only when `standard` equals a flag whose button was added, so 0
    // leaves the choice to Qt.
    for (const auto& [wert, knopf] : {std::pair{mbJa, knopfJa}, std::pair{mbNein, knopfNein}, std::pair{mbOk, knopfOk},
                                      std::pair{mbAlle, knopfAlle}, std::pair{mbAbbrechen, knopfAbbrechen}})
        if (wert == standard && knopf)
            box.setDefaultButton(knopf);
    box.exec();

    // Closing the box counts as its cancelling button.
    QAbstractButton* gedrueckt = box.clickedButton();
    // Example: with mbJa | mbNein, closing the box gives mbNein; with mbOk alone, it gives mbOk.
    if (gedrueckt == nullptr)
        return knopfAbbrechen ? mbAbbrechen : (knopfNein ? mbNein : mbOk);
    if (gedrueckt == knopfJa)
        return mbJa;
    if (gedrueckt == knopfNein)
        return mbNein;
    if (gedrueckt == knopfAbbrechen)
        return mbAbbrechen;
    if (gedrueckt == knopfAlle)
        return mbAlle;
    return mbOk;
}

QString AusnahmeGrund(const std::exception& e)
{
    // The dynamic_cast also matches any type derived from std::bad_alloc.
    return dynamic_cast<const std::bad_alloc*>(&e) ? QStringLiteral("Nicht genug Speicher für das Bild.") : QString();
}
