// The run-time binding: the table bound by name, the library-absent and
// export-missing roads, wrapper lifetime against GDI+'s end, the status
// contract of each class and hostile arguments.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/gdiplus/GdiplusBase.h"
#include "foundation/gdiplus_runtime/GPBrush.h"
#include "foundation/gdiplus_runtime/GPCustomLineCap.h"
#include "foundation/gdiplus_runtime/GPFont.h"
#include "foundation/gdiplus_runtime/GPFontCollection.h"
#include "foundation/gdiplus_runtime/GPFontFamily.h"
#include "foundation/gdiplus_runtime/GPGraphicsPath.h"
#include "foundation/gdiplus_runtime/GPImageAttributes.h"
#include "foundation/gdiplus_runtime/GPMatrix.h"
#include "foundation/gdiplus_runtime/GPPen.h"
#include "foundation/gdiplus_runtime/GPRegion.h"
#include "foundation/gdiplus_runtime/GPStringFormat.h"
#include "platform/win/Modules.h"
#include "platform/win/WinError.h"
#include "tests/foundation/gdiplus_runtime/GdiplusRuntimeFixture.h"

using namespace gdiplus_runtime;
using namespace gdiplus_runtime_test;

namespace {

class GdiplusApiTest : public RuntimeTest {};

// Rebinds the table while `hide` is hidden from "gdiplus.dll".
struct TMissingExport {
  // Unbinds before hiding and binds after, so the table is rebuilt against the library with the
  // export hidden instead of keeping a slot that was already filled.
  explicit TMissingExport(std::string name) : Name(std::move(name)) {
    UnbindRuntime();
    SetModuleExportHidden(u"gdiplus.dll", Name, true);
    BindRuntime();
  }
  // Undoes the constructor in the same order, so the table is rebound with the export visible
  // again once the scope ends. The check after the inner scope of the lazy-lookup test relies on
  // this.
  ~TMissingExport() {
    UnbindRuntime();
    SetModuleExportHidden(u"gdiplus.dll", Name, false);
    BindRuntime();
  }
  // Kept so that the destructor shows the same export that the constructor hid.
  std::string Name;
};

}  // namespace

TEST_F(GdiplusApiTest, BuildersAndEveryCalledEntryBoundByItsName) {
  // The four bytes are packed alpha, red, green, blue from high to low, so 0x80, 0x12, 0x34, 0x56
  // gives 0x80123456.
  EXPECT_EQ(ComposeARGB(0x80, 0x12, 0x34, 0x56), 0x80123456u);
  TGPRectF r = GPRectF(1, 2, 3, 4);
  EXPECT_EQ(r.X + r.Y + r.Width + r.Height, 10.0f);
  EXPECT_EQ(GPPointF(5, 6).Y, 6.0f);

  ASSERT_NE(GdiplusLibrary(), nullptr);
  // This is the size of the slot table, so adding or dropping an entry changes this count.
  EXPECT_EQ(Api().Slots().size(), 530u);
  // Every slot must be bound. SCOPED_TRACE names the entry that fails.
  for (const TGdipSlot* slot : Api().Slots()) {
    SCOPED_TRACE(slot->Name());
    EXPECT_TRUE(slot->Bound());
  }
  EXPECT_TRUE(GdiplusClassesStarted());
}

TEST_F(GdiplusApiTest, WithoutTheLibraryNothingIsCalledAndEveryCallAnswersAStatus) {
  // The table is unbound and the module unregistered before the two initializers run, so they find
  // no library to load.
  UnbindRuntime();
  ASSERT_TRUE(UnregisterModule(u"gdiplus.dll"));
  InitializeGdiplusApi();
  InitializeGdiplusClasses();
  EXPECT_EQ(GdiplusLibrary(), nullptr);
  // With no library, the classes do not start, and the loop checks that no slot got an address.
  EXPECT_FALSE(GdiplusClassesStarted());
  for (const TGdipSlot* slot : Api().Slots()) EXPECT_FALSE(slot->Bound()) << slot->Name();

  // No wrapper memory without GDI+; objects on the stack answer statuses.
  EXPECT_EQ(std::unique_ptr<TGPMatrix>(new TGPMatrix()), nullptr);
  // A wrapper on the stack still constructs, but it gets no native matrix and keeps
  // GdiplusNotInitialized as its status.
  TGPMatrix m;
  EXPECT_EQ(m.nativeMatrix, nullptr);
  EXPECT_EQ(m.GetLastStatus(), GdiplusNotInitialized);
  EXPECT_EQ(m.Translate(1, 1), GdiplusNotInitialized);
  // Queries answer a fixed fallback (false, null) rather than calling through an empty slot.
  EXPECT_FALSE(m.IsIdentity());
  EXPECT_EQ(m.Clone(), nullptr);
  TGPFont font(u"Arial", 10);
  EXPECT_FALSE(font.IsAvailable());
  EXPECT_NE(font.GetLastStatus(), Ok);
  EXPECT_EQ(TGPFontFamily::GenericSansSerif(), nullptr);
  // Even the fixture's canvas cannot create its graphics, and its pixel reads answer 0.
  TCanvas canvas(4, 4);
  EXPECT_EQ(canvas.Graphics.GetLastStatus(), GdiplusNotInitialized);
  EXPECT_EQ(canvas.Px(0, 0), 0u);
  UnbindRuntime();  // ends complete without the library
}

TEST_F(GdiplusApiTest, AMissingExportLeavesOnlyItsSlotEmpty) {
  // The export stays hidden for the whole test and is restored by the destructor when the test
  // ends.
  TMissingExport missing("GdipCreatePen1");
  EXPECT_FALSE(Api().GdipCreatePen1.Bound());
  // Only the hidden entry is empty; its sibling export is still bound.
  EXPECT_TRUE(Api().GdipCreatePen2.Bound());
  // The colour-and-width constructor goes through the empty slot, so it records NotImplemented and
  // holds no native pen.
  TGPPen pen(0xFF000000, 1);
  EXPECT_EQ(pen.nativePen, nullptr);
  EXPECT_EQ(pen.GetLastStatus(), NotImplemented);
  TGPSolidBrush brush(0xFF000000);
  // The brush constructor uses the other, still-bound export and succeeds.
  TGPPen brushPen(&brush, 2);
  EXPECT_EQ(brushPen.GetLastStatus(), Ok);
  EXPECT_EQ(brushPen.GetWidth(), 2.0f);
}

// Each entry is looked up by its first call, in the library loaded then; the
// lookup leaves the caller's last error as it was, whether it finds the
// export or not.
TEST_F(GdiplusApiTest, AnEntryIsFoundAtItsFirstCallAndLeavesTheLastErrorAlone) {
  // A fresh unbind and bind leaves every entry unresolved until its first call.
  UnbindRuntime();
  BindRuntime();
  // The marker must survive the first call's lookup of GdipCreateSolidFill, which happens inside
  // the brush constructor.
  SetLastError(1234);
  TGPSolidBrush brush(0xFF102030);
  EXPECT_EQ(brush.GetLastStatus(), Ok);
  EXPECT_EQ(GetLastError(), 1234u);
  EXPECT_TRUE(Api().GdipCreateSolidFill.Bound());
  {
    TMissingExport missing("GdipCreatePen1");
    // A second marker, this time for a lookup that fails to find its export.
    SetLastError(77);
    TGPPen pen(0xFF000000, 1);
    EXPECT_EQ(pen.GetLastStatus(), NotImplemented);
    EXPECT_EQ(GetLastError(), 77u);
    EXPECT_FALSE(Api().GdipCreatePen1.Bound());
  }
  // Loaded again with the export there, the entry finds it.
  EXPECT_TRUE(Api().GdipCreatePen1.Bound());
  // The scope's destructor rebound the table with the export visible, so this first call finds it.
  TGPPen pen(0xFF000000, 1);
  EXPECT_EQ(pen.GetLastStatus(), Ok);
}

TEST_F(GdiplusApiTest, WrappersOutliveGdiplusAndAnswerStatuses) {
  // This is made while GDI+ runs, so the wrapper gets memory. Its offsets are 5 and 6.
  auto matrix = std::unique_ptr<TGPMatrix>(new TGPMatrix(1, 0, 0, 1, 5, 6));
  ASSERT_NE(matrix, nullptr);
  TGPGraphicsPath path;
  // The rectangle gives the path 4 points, which are read back after GDI+ has ended.
  path.AddRectangle(GPRectF(0, 0, 10, 10));
  TGPFontFamily* serif = TGPFontFamily::GenericSerif();
  ASSERT_NE(serif, nullptr);

  // Every start of GDI+ ends: this set's and the imported set's.
  FinalizeGdiplusClasses();
  gdiplus::FinalizeGdiplusUnit();
  ASSERT_FALSE(GdiplusRunning());
  EXPECT_EQ(std::unique_ptr<TGPPen>(new TGPPen(0xFF000000)), nullptr) << "no wrapper memory";
  TGPPen pen(0xFF000000);
  EXPECT_EQ(pen.GetLastStatus(), GdiplusNotInitialized);
  // With no native pen, this call answers InvalidParameter, while the status kept from
  // construction was GdiplusNotInitialized.
  EXPECT_EQ(pen.SetWidth(3), InvalidParameter);
  // Native objects made before the end still answer: offset 5 and 4 points.
  EXPECT_EQ(matrix->OffsetX(), 5.0f);
  EXPECT_EQ(path.GetPointCount(), 4);
  EXPECT_EQ(path.Clone(), nullptr) << "the copy is made but no wrapper can hold it";
  // The native copy succeeded, so the failure to wrap it is not recorded in the path's status.
  EXPECT_EQ(path.GetLastStatus(), Ok);
  matrix.reset();  // handed back to GDI+ memory after its end

  // With the table released too, a surviving wrapper calls nothing.
  FinalizeGdiplusApi();
  EXPECT_EQ(path.AddLine(0, 0, 1, 1), GdiplusNotInitialized);
  EXPECT_FALSE(path.IsVisible(1.0f, 1.0f));
  BindRuntime();  // before path's destructor, so its native path is freed
  // Restarts the imported unit ended above, pairing each end with a start.
  gdiplus::InitializeGdiplusUnit();
}

TEST_F(GdiplusApiTest, KeptStatusPerClass) {
  struct Case {
    const char* name;
    std::function<TStatus()> fail;     // a failing call on the object
    std::function<TStatus()> succeed;  // a later succeeding call
    std::function<TStatus()> read;     // GetLastStatus
  };
  // The objects are made before the case table, because every lambda captures them by reference.
  TGPMatrix matrix;
  TGPPen pen(0xFF000000);
  TGPLinearGradientBrush brush(GPRectF(0, 0, 10, 10), 0xFF000000, 0xFFFFFFFF, LinearGradientModeHorizontal);
  TGPGraphicsPath path;
  TGPRegion region;
  TGPImageAttributes attributes;
  TGPGraphicsPath capPath;
  capPath.AddLine(0.0f, 0.0f, 1.0f, 1.0f);
  // A cap with no fill path and capPath as its stroke path.
  TGPCustomLineCap cap(nullptr, &capPath);
  TGPStringFormat format;
  TCanvas canvas(4, 4);
  // Each failing call passes an enum value outside its range, a negative width, a null pointer or
  // a zero count. Setting the page unit to UnitWorld is refused in the same way.
  const Case cases[] = {
      {"matrix", [&] { return matrix.Rotate(1, GpMatrixOrder(7)); }, [&] { return matrix.Reset(); },
       [&] { return matrix.GetLastStatus(); }},
      {"pen", [&] { return pen.SetWidth(-1); }, [&] { return pen.SetWidth(2); }, [&] { return pen.GetLastStatus(); }},
      {"brush", [&] { return brush.SetInterpolationColors(nullptr, nullptr, 0); },
       [&] { return brush.SetGammaCorrection(true); }, [&] { return brush.GetLastStatus(); }},
      {"path", [&] { return path.AddBeziers(static_cast<const TGPPointF*>(nullptr), 4); }, [&] { return path.Reset(); },
       [&] { return path.GetLastStatus(); }},
      {"region", [&] { return region.Union(static_cast<const TGPRegion*>(nullptr)); },
       [&] { return region.MakeEmpty(); }, [&] { return region.GetLastStatus(); }},
      {"attributes", [&] { return attributes.SetRemapTable(1, nullptr); }, [&] { return attributes.ClearGamma(); },
       [&] { return attributes.GetLastStatus(); }},
      {"cap", [&] { return cap.SetBaseCap(GpLineCap(99)); }, [&] { return cap.SetBaseInset(1); },
       [&] { return cap.GetLastStatus(); }},
      {"format", [&] { return format.SetAlignment(GpStringAlignment(9)); },
       [&] { return format.SetTrimming(StringTrimmingWord); }, [&] { return format.GetLastStatus(); }},
      {"graphics", [&] { return canvas.Graphics.SetPageUnit(UnitWorld); },
       [&] { return canvas.Graphics.ResetTransform(); }, [&] { return canvas.Graphics.GetLastStatus(); }},
  };
  // The protocol runs per class: status starts Ok, a failure is kept, a later success does not
  // overwrite it, the first read returns the failure and clears it, and a second read gives Ok.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.read(), Ok);
    TStatus failure = c.fail();
    ASSERT_NE(failure, Ok);
    EXPECT_EQ(c.succeed(), Ok);
    EXPECT_EQ(c.read(), failure) << "a later success leaves the failure kept";
    EXPECT_EQ(c.read(), Ok) << "reading resets";
  }

  // Two failures in a row: the second is kept.
  EXPECT_EQ(pen.SetWidth(-1), InvalidParameter);
  EXPECT_EQ(pen.SetDashStyle(GpDashStyle(42)), InvalidParameter);
  EXPECT_EQ(pen.SetColor(0xFF00FF00), Ok);
  EXPECT_EQ(pen.GetLastStatus(), InvalidParameter);

  // A family read twice: the failure, then Ok. A font and a collection keep
  // their failure when read.
  TGPFontFamily missing(u"No Such Family At All");
  EXPECT_EQ(missing.GetLastStatus(), FontFamilyNotFound);
  EXPECT_EQ(missing.GetLastStatus(), Ok);
  TGPFont font(u"Arial", 10);
  // Unlike the family, the font answers the same failure on every read.
  EXPECT_EQ(font.GetFamily(nullptr), InvalidParameter);
  EXPECT_EQ(font.GetLastStatus(), InvalidParameter);
  EXPECT_EQ(font.GetLastStatus(), InvalidParameter);
  TGPFontCollection collection;
  // An empty default collection counts 0 families and keeps a non-Ok status across reads.
  EXPECT_EQ(collection.GetFamilyCount(), 0);
  EXPECT_NE(collection.GetLastStatus(), Ok);
  EXPECT_NE(collection.GetLastStatus(), Ok);
}

TEST_F(GdiplusApiTest, NilForeignAndOversizedArgumentsAnswerStatuses) {
  // A wrapper holding a handle of another kind, and one whose creation failed.
  GpBrush* nativeBrush = nullptr;
  // A raw brush handle is made through the free function, outside any wrapper.
  ASSERT_EQ(GdipCreateSolidFill(0xFF000000, &nativeBrush), Ok);
  {
    // A pen wrapper is given a brush handle with status Ok, so each call reaches GDI+, which
    // refuses the wrong kind of handle.
    TGPPen foreign(reinterpret_cast<GpPen*>(nativeBrush), Ok);
    EXPECT_EQ(foreign.SetWidth(2), InvalidParameter);
    // Failed getters fall back to 0, PenTypeUnknown and null.
    EXPECT_EQ(foreign.GetWidth(), 0.0f);
    EXPECT_EQ(foreign.GetPenType(), PenTypeUnknown);
    EXPECT_EQ(foreign.GetBrush(), nullptr);
    ARGB color = 7;
    // WrongState is returned, and the out argument keeps its 7.
    EXPECT_EQ(foreign.GetColor(color), WrongState);
    EXPECT_EQ(color, 7u);
  }  // its delete call is refused for the wrong kind: the brush lives on
  // The brush can still be deleted, which shows the pen wrapper's destructor did not free it.
  EXPECT_EQ(GdipDeleteBrush(nativeBrush), Ok);

  // A pen built from a null brush holds no native pen and records InvalidParameter.
  TGPPen none(static_cast<const TGPBrush*>(nullptr));
  EXPECT_EQ(none.nativePen, nullptr);
  EXPECT_EQ(none.GetLastStatus(), InvalidParameter);
  TGPCustomLineCap held;
  EXPECT_EQ(none.GetCustomStartCap(&held), InvalidParameter);
  EXPECT_EQ(none.GetCustomEndCap(nullptr), InvalidParameter);
  // On a null pen, GetDashStyle falls back to DashStyleSolid. Clone still returns a wrapper, whose
  // native pen is null.
  EXPECT_EQ(none.GetDashStyle(), DashStyleSolid);
  EXPECT_EQ(none.Clone()->nativePen, nullptr);

  // Counts larger than the data given.
  TCanvas canvas(20, 20);
  TGPFont font(u"Arial", 10);
  TGPSolidBrush black(0xFF000000);
  String text = u"abc";
  // The text holds 3 characters. A count of 4, a negative count of -2, 99 or 5 is refused before
  // anything is drawn or measured.
  EXPECT_EQ(canvas.Graphics.DrawString(text, 4, &font, GPRectF(0, 0, 20, 20), nullptr, &black), InvalidParameter);
  EXPECT_EQ(canvas.Graphics.DrawString(text, -2, &font, GPPointF(0, 0), &black), InvalidParameter);
  TGPRectF box;
  EXPECT_EQ(canvas.Graphics.MeasureString(text, 99, &font, GPRectF(0, 0, 20, 20), box), InvalidParameter);
  TGPGraphicsPath path;
  EXPECT_EQ(path.AddString(text, 5, nullptr, 0, 10, GPPointF(0, 0), nullptr), InvalidParameter);
  TGPRegion r1, r2;
  std::vector<TGPRegion*> regions{&r1};
  TGPStringFormat format;
  // This asks for 2 regions while the vector holds only 1.
  EXPECT_EQ(canvas.Graphics.MeasureCharacterRanges(text, -1, &font, GPRectF(0, 0, 20, 20), &format, 2, regions),
            InvalidParameter);
  // The size is now right, but the second entry is null, so the call is still refused.
  regions = {&r1, nullptr};
  EXPECT_EQ(canvas.Graphics.MeasureCharacterRanges(text, -1, &font, GPRectF(0, 0, 20, 20), &format, 2, regions),
            InvalidParameter);
  TGPFontCollection collection;
  TGPFontFamily slot;
  std::vector<TGPFontFamily*> families{&slot};
  Integer found = -5;
  // Two families are asked into a one-slot vector, and a count of 0 is refused too. In both cases
  // found keeps its -5.
  EXPECT_EQ(collection.GetFamilies(2, families, found), InvalidParameter);
  EXPECT_EQ(collection.GetFamilies(0, families, found), InvalidParameter);
  EXPECT_EQ(found, -5) << "numFound untouched";

  TGPRegion region(GPRectF(0, 0, 10, 10));
  // Two disjoint 10×10 squares give 2 scans under the identity matrix.
  region.Union(GPRectF(20, 20, 10, 10));
  TGPMatrix identity;
  ASSERT_EQ(region.GetRegionScansCount(&identity), 2u);
  TGPRect one[1];
  Integer room = 1;
  // A buffer with room for 1 is too small. With room for 2, the call succeeds, sets room to 2, and
  // the second scan starts at X = 20.
  EXPECT_EQ(region.GetRegionScans(&identity, one, room), InsufficientBuffer);
  TGPRect two[2];
  room = 2;
  EXPECT_EQ(region.GetRegionScans(&identity, two, room), Ok);
  EXPECT_EQ(room, 2);
  EXPECT_EQ(two[1].X, 20);
}
