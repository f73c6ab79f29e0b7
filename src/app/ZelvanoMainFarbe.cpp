// The colour and filter commands computed by the imaging control, and the
// inversion and 24-bit expansion without it.
#include "ZelvanoMain.h"
#include <QAction>
#include "AnzeigeBild.h"
#include "gear/Gear.h"
#include "Global.h"
#include "Meldung.h"
#include "Menuset.h"
#include "ZelvanoMainSperre.h"
#include "pixelops/Bitmap_Invertieren.h"

namespace {

// The member writes of each command, in the control's order.
void Op1Diffusion(TGear& g, int) { g.DiffusionMono(); }
// Every operation takes (TGear&, int) so that GearBefehl can run any of them through one pointer;
// only OpKanten uses the value.
void Op1Halbton(TGear& g, int) { g.HalftoneMono(); }
void Op1Bayer(TGear& g, int) { g.BayerMono(); }
// Differs from Op8Octree in its bit and colour counts, and it writes no setting mode.
void Op4Octree(TGear& g, int)
{
    g.SetOctreeBits(4);
    g.SetOctreeColors(16);
    g.Octree(1);
}
void Op4Diffusion(TGear& g, int) { g.DiffusionColor(); }
void Op4Bayer(TGear& g, int) { g.BayerColor(); }
void Op8Octree(TGear& g, int)
{
    g.SetOctreeBits(8);
    g.SetOctreeColors(256);
    g.SetSettingMode(2);
    g.SetSettingValue(0);
    g.Octree(1);
}
// Each SetSettingValue belongs to the SetSettingMode just before it, so the pairs must stay in
// this order.
void Palette256(TGear& g)
{
    g.SetSettingMode(1);
    g.SetSettingValue(256);
    g.SetSettingMode(2);
    g.SetSettingValue(0);
}
void Op8MedianCut(TGear& g, int)
{
    Palette256(g);
    g.MedianCut(1);
}
void Op8Popularity(TGear& g, int)
{
    Palette256(g);
    g.Popularity(1);
}
// The value goes straight to EdgeMap; SetzeIsoFilter keeps it within 1 to 8.
void OpKanten(TGear& g, int n) { g.EdgeMap(n); }
void OpPraegen(TGear& g, int)
{
    g.SetSettingMode(5);
    g.SetSettingValue(4);
    g.FXEmboss(20);
}
void OpZerstreuen(TGear& g, int) { g.FXDiffuse(4); }
void OpVerwischen(TGear& g, int)
{
    g.SetSettingMode(5);
    g.SetSettingValue(7);
    g.FXMotion(15);
}
void OpRelief(TGear& g, int)
{
    g.SetSettingMode(5);
    g.SetSettingValue(4);
    g.FXStitch(20);
}
void OpPoster(TGear& g, int) { g.FXPosterize(5); }
// Twist and Strukturglas differ only in the setting value; both call FXTwist(6).
void OpTwist(TGear& g, int)
{
    g.SetSettingMode(6);
    g.SetSettingValue(1);
    g.FXTwist(6);
}
void OpStrukturglas(TGear& g, int)
{
    g.SetSettingMode(6);
    g.SetSettingValue(4);
    g.FXTwist(6);
}
void OpSchleier(TGear& g, int) { g.FXBlur(2); }

} // namespace

// ---- Wiring --------------------------------------------------------------------

void TfrmZelvanoMain::FarbeVerbinden()
{
    using F = TfrmZelvanoMain;
    AktionVerbinden(mFar1FehlerVerteilungsDithering, &F::mFar1FehlerVerteilungsDitheringExecute);
    AktionVerbinden(mFar1HalbtonMonoDithering, &F::mFar1HalbtonMonoDitheringExecute);
    AktionVerbinden(mFar1BayerMonoDithering, &F::mFar1BayerMonoDitheringExecute);
    AktionVerbinden(mFar4Octree, &F::mFar4OctreeExecute);
    AktionVerbinden(mFar4FehlerVerteilungsDithering, &F::mFar4FehlerVerteilungsDitheringExecute);
    AktionVerbinden(mFar4BayerFarbDithering, &F::mFar4BayerFarbDitheringExecute);
    AktionVerbinden(mFar8Oct, &F::mFar8OctExecute);
    AktionVerbinden(mFar8FehlerVerteilungsDithering, &F::mFar8FehlerVerteilungsDitheringExecute);
    AktionVerbinden(mFar8PalettenOptimierung, &F::mFar8PalettenOptimierungExecute);
    // The 4-bit and 8-bit expansions reuse the octree handlers, so a change to mFar4OctreeExecute
    // or mFar8OctExecute changes these menu items too.
    AktionVerbinden(mFarFarbexpansion4, &F::mFar4OctreeExecute);
    AktionVerbinden(mFarFarbexpansion8, &F::mFar8OctExecute);
    AktionVerbinden(mFarFarbexpansion24, &F::mFarFarbexpansion24Execute);
    AktionVerbinden(mFarInvertieren, &F::mFarInvertierenExecute);
    AktionVerbinden(mFilterIsoPrewitt, &F::mFilterIsoPrewittExecute);
    AktionVerbinden(mFilterIsoRoberts, &F::mFilterIsoRobertsExecute);
    AktionVerbinden(mFilterIsoSobel, &F::mFilterIsoSobelExecute);
    AktionVerbinden(mFilterIsoLaplacian, &F::mFilterIsoLaplacianExecute);
    AktionVerbinden(mFilterIsoHorizontal, &F::mFilterIsoHorizontalExecute);
    AktionVerbinden(mFilterIsoVertikal, &F::mFilterIsoVertikalExecute);
    AktionVerbinden(mFilterIsoPositivSchraeg, &F::mFilterIsoPositivSchraegExecute);
    AktionVerbinden(mFilterIsoNegativSchraeg, &F::mFilterIsoNegativSchraegExecute);
    AktionVerbinden(mFilterPraegen, &F::mFilterPraegenExecute);
    AktionVerbinden(mFilterZerstreuen, &F::mFilterZerstreuenExecute);
    AktionVerbinden(mFilterVerwischen, &F::mFilterVerwischenExecute);
    AktionVerbinden(mFilterRelief, &F::mFilterReliefExecute);
    AktionVerbinden(mFilterPoster, &F::mFilterPosterExecute);
    AktionVerbinden(mFilterTwist, &F::mFilterTwistExecute);
    AktionVerbinden(mFilterStrukturglas, &F::mFilterStrukturglasExecute);
    AktionVerbinden(mFilterSchleier, &F::mFilterSchleierExecute);
    FarbdialogVerbinden();
}

// ---- Commands computed by Gear1 --------------------------------------------------

bool TfrmZelvanoMain::GearBefehl(void (*operation)(TGear&, int), int wert)
{
    // Refuses silently while another command is running, when there is no image, or when there is
    // no control.
    if (GearBeschaeftigt || OriginalBild.IsEmpty() || !Gear1)
        return false;
    TBeschaeftigt beschaeftigt(GearBeschaeftigt);
    // A step that cannot be written has been reported by the store; the
    // command itself still runs, as with undo switched off.
    const bool schrittGeschrieben = RueckgaengigSpeichern(*Gear1, OriginalBild, BildFarbtiefe);
    // The display stays hidden while the control works and is shown again on both outcomes.
    AnzeigeBild->hide();
    bool gelungen = true;
    QString grund;
    try {
        // SetPicture sits inside the try, so an exception from it, such as std::bad_alloc, counts
        // as a failure like one from the operation.
        Gear1->SetPicture(OriginalBild);
        TBeschaeftigtSperre sperre(this);
        SetzeArbeitsModus(true);
        // The inner try leaves work mode before rethrowing, so the window leaves it on every path,
        // and the outer handlers still see the exception.
        try {
            operation(*Gear1, wert);
        } catch (...) {
            SetzeArbeitsModus(false);
            throw;
        }
        SetzeArbeitsModus(false);
    } catch (const std::exception& fehler) {
        gelungen = false;
        // Only std::bad_alloc yields a reason; for it the warning reads "Der Vorgang konnte nicht
        // ausgeführt werden." followed by a line break and "Nicht genug Speicher für das Bild.".
        grund = AusnahmeGrund(fehler);
    } catch (...) {
        gelungen = false;
    }
    // The result goes into a separate bitmap, so OriginalBild stays untouched when the transfer
    // fails.
    TBitmap ergebnis;
    int tiefe = BildFarbtiefe;
    if (gelungen) {
        // GearZuBitmap tells the user itself when the transfer fails.
        gelungen = GearZuBitmap(*Gear1, ergebnis) && !ergebnis.IsEmpty();
        if (gelungen)
            tiefe = Gear1->ImageBitsPerPixel();
    } else {
        // Only the exception path warns here, so a failed transfer is not announced twice.
        Meldung(QStringLiteral("Der Vorgang konnte nicht ausgeführt werden.")
                    + (grund.isEmpty() ? QString() : QStringLiteral("\r") + grund),
                TMeldungArt::Warnung);
    }
    if (gelungen) {
        // The depth is taken from the control only after a transfer that worked; on failure the
        // old depth stays.
        OriginalBild = std::move(ergebnis);
        // The depth first, so the redisplay applies the gamma by the new one.
        BildFarbtiefe = tiefe;
    } else {
        // A failed command hands back the undo step stored at the start; schrittGeschrieben tells
        // whether one was stored.
        RueckgaengigSchrittVerwerfen(schrittGeschrieben);
    }
    // Also runs on failure, to show the unchanged image again after it was hidden.
    AnzeigeBild->SetBild(OriginalBild.Bild());
    SetAnzeigeBild();
    AnzeigeBild->show();
    // A failed command leaves the edit mark as it was.
    if (gelungen)
        BildBearbeitet = true;
    MenuesSetzen();
    return gelungen;
}

void TfrmZelvanoMain::mFar1FehlerVerteilungsDitheringExecute() { GearBefehl(Op1Diffusion); }
void TfrmZelvanoMain::mFar1HalbtonMonoDitheringExecute() { GearBefehl(Op1Halbton); }
void TfrmZelvanoMain::mFar1BayerMonoDitheringExecute() { GearBefehl(Op1Bayer); }
void TfrmZelvanoMain::mFar4OctreeExecute() { GearBefehl(Op4Octree); }
void TfrmZelvanoMain::mFar4FehlerVerteilungsDitheringExecute() { GearBefehl(Op4Diffusion); }
void TfrmZelvanoMain::mFar4BayerFarbDitheringExecute() { GearBefehl(Op4Bayer); }
void TfrmZelvanoMain::mFar8OctExecute() { GearBefehl(Op8Octree); }
void TfrmZelvanoMain::mFar8FehlerVerteilungsDitheringExecute() { GearBefehl(Op8MedianCut); }
void TfrmZelvanoMain::mFar8PalettenOptimierungExecute() { GearBefehl(Op8Popularity); }

void TfrmZelvanoMain::SetzeIsoFilter(int n)
{
    // A value outside 1 to 8 stores no undo step and changes nothing.
    if (n < 1 || n > 8)
        return;
    GearBefehl(OpKanten, n);
}

void TfrmZelvanoMain::mFilterIsoPrewittExecute() { SetzeIsoFilter(1); }
void TfrmZelvanoMain::mFilterIsoRobertsExecute() { SetzeIsoFilter(2); }
void TfrmZelvanoMain::mFilterIsoSobelExecute() { SetzeIsoFilter(3); }
void TfrmZelvanoMain::mFilterIsoLaplacianExecute() { SetzeIsoFilter(4); }
void TfrmZelvanoMain::mFilterIsoHorizontalExecute() { SetzeIsoFilter(5); }
void TfrmZelvanoMain::mFilterIsoVertikalExecute() { SetzeIsoFilter(6); }
void TfrmZelvanoMain::mFilterIsoPositivSchraegExecute() { SetzeIsoFilter(7); }
void TfrmZelvanoMain::mFilterIsoNegativSchraegExecute() { SetzeIsoFilter(8); }
void TfrmZelvanoMain::mFilterPraegenExecute() { GearBefehl(OpPraegen); }
void TfrmZelvanoMain::mFilterZerstreuenExecute() { GearBefehl(OpZerstreuen); }
void TfrmZelvanoMain::mFilterVerwischenExecute() { GearBefehl(OpVerwischen); }
void TfrmZelvanoMain::mFilterReliefExecute() { GearBefehl(OpRelief); }
void TfrmZelvanoMain::mFilterPosterExecute() { GearBefehl(OpPoster); }
void TfrmZelvanoMain::mFilterTwistExecute() { GearBefehl(OpTwist); }
void TfrmZelvanoMain::mFilterStrukturglasExecute() { GearBefehl(OpStrukturglas); }
void TfrmZelvanoMain::mFilterSchleierExecute() { GearBefehl(OpSchleier); }

// ---- Without the control ---------------------------------------------------------

void TfrmZelvanoMain::mFarFarbexpansion24Execute()
{
    // The working bitmap is 24-bit already; only the depth changes.
    if (GearBeschaeftigt || OriginalBild.IsEmpty())
        return;
    // No redisplay is needed because the pixels stay the same; the undo step keeps the old depth,
    // for example 8, before it becomes 24.
    RueckgaengigSpeichern(*Gear1, OriginalBild, BildFarbtiefe);
    BildFarbtiefe = 24;
    BildBearbeitet = true;
    MenuesSetzen();
}

void TfrmZelvanoMain::mFarInvertierenExecute()
{
    if (GearBeschaeftigt || OriginalBild.IsEmpty())
        return;
    RueckgaengigSpeichern(*Gear1, OriginalBild, BildFarbtiefe);
    AnzeigeBild->hide();
    // Done on the bitmap itself, without the control, so there is no transfer and no exception
    // handling.
    BitmapInvertieren(OriginalBild);
    AnzeigeBild->SetBild(OriginalBild.Bild());
    SetAnzeigeBild();
    // Shown again only after SetAnzeigeBild has laid out the inverted image.
    AnzeigeBild->show();
    BildBearbeitet = true;
    MenuesSetzen();
}
