/*
 * Registers the foundation's start-up units with the unit sequence. Each Add names a unit with its
 * start routine and, for six of the nine, an end routine. The GDI+ flat-function table is added
 * ahead of the GDI+ wrapper classes and of every later unit that draws through them.
 */
#include "foundation/FoundationUnits.h"

#include "foundation/gdiplus/GDIPFill.h"
#include "foundation/gdiplus/GdiplusBase.h"
#include "foundation/gdiplus_runtime/GdiplusApi.h"
#include "foundation/gdiplus_runtime/GdiplusClasses.h"
#include "foundation/graphics/AdvGraphics.h"
#include "foundation/graphics/AdvNamedColors.h"
#include "foundation/json/AdvPersistence.h"
#include "foundation/pictures/AdvHintInfo.h"
#include "foundation/pictures/HTMLPicture.h"
#include "foundation/svg/AdvGraphicsSVGImport.h"
#include "foundation/svg/AdvSVGBitmap.h"
#include "foundation/utils/AdvUtils.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/win/Modules.h"

void AddFoundationUnits(TUnitSequence& Units) {
  Units.Add(u"AdvUtils", InitializeAdvUtilsUnit);
  Units.Add(u"AdvPersistence", TAdvPersistence::Initialize, TAdvPersistence::Finalize);
  // The start routine registers the GDI+ module and only then loads the library, so the table's
  // slots can find their exports. The end routine frees the library and empties every slot.
  Units.Add(
      u"ZovIVIDlusApi",
      [] {
        RegisterGdiplusModule();
        gdiplus_runtime::InitializeGdiplusApi();
      },
      gdiplus_runtime::FinalizeGdiplusApi);
  Units.Add(u"ZovIVIDlusClasses", gdiplus_runtime::InitializeGdiplusClasses, gdiplus_runtime::FinalizeGdiplusClasses);
  Units.Add(u"AdvGraphicsTypes", InitializeNamedColors, FinalizeNamedColors);
  Units.Add(u"AdvGraphics", InitializeAdvGraphicsUnit);
  // The picture format "SVG" and the document maker that draws it.
  Units.Add(
      u"AdvTypes",
      [] {
        // Types start before the SVG engine, and the end routine stops them in the opposite order,
        // so the engine is stopped while the types are still up.
        InitializeAdvTypesUnit();
        InitializeAdvGraphicsSVGEngineUnit();
      },
      [] {
        FinalizeAdvGraphicsSVGEngineUnit();
        FinalizeAdvTypesUnit();
      });
  Units.Add(
      u"AdvGDIP",
      [] {
        // Registered already by the unit before at every start: the table
        // of several hundred exports is built once.
        if (HMODULE registered = LoadLibraryW(u"gdiplus.dll")) FreeLibrary(registered);
        else RegisterGdiplusModule();
        gdiplus::InitializeGdiplusUnit();
      },
      gdiplus::FinalizeGdiplusUnit);
  // Added without an end routine.
  Units.Add(u"GDIPFill", [] {
    gdiplus::InitializeGDIPFillUnit();
    // The pictures and hint record the controls publish.
    DeclareAdvHintInfoClass();
    DeclareHTMLPictureClass();
  });
}
