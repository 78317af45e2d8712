/*
 * Binds GDI+ at run time through one table of typed slots. TGdiplusApi, reached through Api(),
 * holds one TGdipEntry member per flat function. Each entry is a TGdipSlot that appends its own
 * address to the table's slot list as the member is built. InitializeGdiplusApi only loads the
 * library; the first call through an entry then looks its export up, keeps the address and calls
 * it with the caller's arguments. FinalizeGdiplusApi frees the library and walks the slot list to
 * forget every address, so a later load starts every lookup afresh.
 */
#pragma once
// The run-time GDI+ binding: "gdiplus.dll" opened by name when the program
// starts and its flat functions looked up by name into a table, so the vector
// canvas and the SVG renderer draw through GDI+ without a load-time tie to it.
// Also the value types and small builders the wrappers share.
//
// Every entry is called through its slot. A slot left empty (library absent,
// or an older library without that export) is never called: the call answers
// GdiplusNotInitialized while no library is loaded and NotImplemented when
// the library lacks the export; entries that answer no status answer nothing
// (GdipAlloc: nullptr).
#include <atomic>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/gdiplus/GdiPlus.h"

namespace gdiplus_runtime {

using TStatus = GpStatus;
using TGPPointF = GpPointF;
using TGPPoint = GpPoint;
using TGPRectF = GpRectF;
using TGPRect = GpRect;
using TGPSizeF = GpSizeF;
using PGPPointF = GpPointF*;
using PGPPoint = GpPoint*;
using PGPRectF = GpRectF*;
using PGPRect = GpRect*;
using PARGB = ARGB*;
using TMatrixArray = REAL[6];

// The status of a call whose slot is empty.
TStatus MissingEntryStatus();

// Declared ahead because each slot's constructor takes the table it joins, while the table's
// members are themselves slots.
class TGdiplusApi;

// One entry point: its export name and the address found for it. The name
// is looked up at the slot's first use while the library is loaded, not when
// it loads: a start calls few of the several hundred entries.
class TGdipSlot {
 public:
  // Keeps the name pointer as given, without copying it, and appends this slot to the table's
  // list; the name must therefore outlive the slot, and the table passes string literals.
  TGdipSlot(TGdiplusApi& api, const char* name);
  // Copying is deleted: the table keeps this slot's address, and a copy would be neither on the
  // list nor emptied when the library is freed.
  TGdipSlot(const TGdipSlot&) = delete;
  TGdipSlot& operator=(const TGdipSlot&) = delete;
  const char* Name() const { return FName; }
  // Asking runs the lookup when no answer has been kept yet, so it can bind the slot. It answers
  // false both while no library is loaded and when the library lacks the export.
  bool Bound() const { return Proc() != nullptr; }
  // Forgets the address (the library is freed); the next use looks again.
  void Unbind() { FProc.store(nullptr, std::memory_order_relaxed); }

 protected:
  // The export's address; nullptr while no library is loaded or when the
  // library lacks the export.
  void* Proc() const {
    // A relaxed load is enough, since every thread that binds stores the same address for the same
    // name.
    void* p = FProc.load(std::memory_order_relaxed);
    // Only an empty slot looks up. While no library is loaded, Bind answers nullptr and keeps
    // nothing, so the slot stays empty and looks again at its next use.
    if (p == nullptr) p = Bind();
    // The Missing() mark becomes nullptr here, so callers see a single "not callable" value. For
    // example, an export absent from the loaded library is stored as the mark once; every later
    // call skips the lookup and answers nullptr.
    return p == Missing() ? nullptr : p;
  }

 private:
  // Marks a name the loaded library lacks, so it is looked up once.
  static void* Missing();
  // Looks the name up in the loaded library and keeps the answer.
  void* Bind() const;
  // The address, Missing(), or nullptr before the lookup. Several threads
  // may look up at once: each finds and stores the same answer.
  mutable std::atomic<void*> FProc{nullptr};
  // Points at the caller's name; the slot never copies or frees it.
  const char* FName;
};

// A slot typed as the flat function of the same name.
template <class F>
class TGdipEntry;

// Specialised on a plain function type, so decltype of the platform's declaration gives each entry
// the export's exact return and parameter types. The primary template has no definition, so any
// other argument fails to compile.
template <class R, class... A>
class TGdipEntry<R(A...)> : public TGdipSlot {
 public:
  using TGdipSlot::TGdipSlot;
  // Arguments pass through by value in their declared types, so a pointer the caller gives for an
  // output reaches the export unchanged.
  R operator()(A... args) const {
    void* proc = Proc();
    // With no export, nothing is called and output arguments keep whatever the caller put in them.
    // A handle meant to receive a created object should start as nullptr, so that a missing entry
    // can be told apart from a created object.
    if (!proc) {
      // The branches are chosen at compile time, so each entry holds only the one its return type
      // needs. Status entries ask MissingEntryStatus(), which reads whether a library is loaded at
      // the moment of the call.
      if constexpr (std::is_same_v<R, GpStatus>) {
        return MissingEntryStatus();
      } else if constexpr (!std::is_void_v<R>) {
        // Value-initialised: zero for numbers and enumerations, nullptr for pointers.
        return R{};
      } else {
        // A void entry, such as GdiplusShutdown, simply returns.
        return;
      }
    }
    // The untyped address is cast back to the entry's own function type. This holds only while the
    // name and the declaration describe the same export.
    return reinterpret_cast<R (*)(A...)>(proc)(args...);
  }
};

// The entry-point table, one slot per flat function the wrappers call, in
// binding order.
class TGdiplusApi {
 public:
  // Default construction builds FSlots first and then every entry, each appending itself, so a new
  // table lists all of its slots before anything uses it.
  TGdiplusApi() = default;
  // Copying is deleted because FSlots holds the addresses of this object's own members, and a
  // copy's list would point into the original.
  TGdiplusApi(const TGdiplusApi&) = delete;
  TGdiplusApi& operator=(const TGdiplusApi&) = delete;
  // The list that FinalizeGdiplusApi walks to unbind every slot; its order is the order of the
  // member declarations below.
  const std::vector<TGdipSlot*>& Slots() const { return FSlots; }

 private:
  // Lets the slot constructor append to the private list without a public adder.
  friend class TGdipSlot;
  // Must stay declared before every entry. Members are built in declaration order and each entry's
  // constructor appends to this vector, which would not yet exist if it were declared later.
  std::vector<TGdipSlot*> FSlots;  // filled by the slots below, in declaration order

 public:
  // As GDI+ requires, this must succeed before the other entries do real work. With no library it
  // answers GdiplusNotInitialized and leaves the token output untouched.
  TGdipEntry<decltype(::GdiplusStartup)> GdiplusStartup{*this, "GdiplusStartup"};
  // Takes the token that GdiplusStartup gave. It answers nothing, so with no library the call just
  // returns.
  TGdipEntry<decltype(::GdiplusShutdown)> GdiplusShutdown{*this, "GdiplusShutdown"};
  // Memory from here goes back through GdipFree, not the C runtime. A missing entry answers
  // nullptr, which callers must check before use.
  TGdipEntry<decltype(::GdipAlloc)> GdipAlloc{*this, "GdipAlloc"};
  // Answers nothing, so a missing entry frees nothing.
  TGdipEntry<decltype(::GdipFree)> GdipFree{*this, "GdipFree"};
  // Matrix group: each create entry writes a new handle through its last argument; the caller owns
  // it and releases it through GdipDeleteMatrix.
  TGdipEntry<decltype(::GdipCreateMatrix)> GdipCreateMatrix{*this, "GdipCreateMatrix"};
  // Takes the six elements m11, m12, m21, m22, dx, dy in that order.
  TGdipEntry<decltype(::GdipCreateMatrix2)> GdipCreateMatrix2{*this, "GdipCreateMatrix2"};
  TGdipEntry<decltype(::GdipCreateMatrix3)> GdipCreateMatrix3{*this, "GdipCreateMatrix3"};
  TGdipEntry<decltype(::GdipCreateMatrix3I)> GdipCreateMatrix3I{*this, "GdipCreateMatrix3I"};
  // A clone is a separate handle that needs its own GdipDeleteMatrix.
  TGdipEntry<decltype(::GdipCloneMatrix)> GdipCloneMatrix{*this, "GdipCloneMatrix"};
  TGdipEntry<decltype(::GdipDeleteMatrix)> GdipDeleteMatrix{*this, "GdipDeleteMatrix"};
  // Set and get exchange the same six elements as GdipCreateMatrix2; the get form fills a caller
  // array of six REALs, the size of TMatrixArray.
  TGdipEntry<decltype(::GdipSetMatrixElements)> GdipSetMatrixElements{*this, "GdipSetMatrixElements"};
  TGdipEntry<decltype(::GdipGetMatrixElements)> GdipGetMatrixElements{*this, "GdipGetMatrixElements"};
  // Multiply, translate, scale, rotate and shear take a matrix order that says whether the new
  // step applies before or after the existing ones.
  TGdipEntry<decltype(::GdipMultiplyMatrix)> GdipMultiplyMatrix{*this, "GdipMultiplyMatrix"};
  TGdipEntry<decltype(::GdipTranslateMatrix)> GdipTranslateMatrix{*this, "GdipTranslateMatrix"};
  TGdipEntry<decltype(::GdipScaleMatrix)> GdipScaleMatrix{*this, "GdipScaleMatrix"};
  // The angle is in degrees.
  TGdipEntry<decltype(::GdipRotateMatrix)> GdipRotateMatrix{*this, "GdipRotateMatrix"};
  TGdipEntry<decltype(::GdipShearMatrix)> GdipShearMatrix{*this, "GdipShearMatrix"};
  // GdipIsMatrixInvertible answers, through a BOOL output, whether this can succeed.
  TGdipEntry<decltype(::GdipInvertMatrix)> GdipInvertMatrix{*this, "GdipInvertMatrix"};
  TGdipEntry<decltype(::GdipTransformMatrixPoints)> GdipTransformMatrixPoints{*this, "GdipTransformMatrixPoints"};
  TGdipEntry<decltype(::GdipTransformMatrixPointsI)> GdipTransformMatrixPointsI{*this, "GdipTransformMatrixPointsI"};
  // Vector forms apply the matrix without its translation part. Under identity elements with dx 5,
  // the vector (1, 0) stays (1, 0), while the point form gives (6, 0).
  TGdipEntry<decltype(::GdipVectorTransformMatrixPoints)> GdipVectorTransformMatrixPoints{
      *this, "GdipVectorTransformMatrixPoints"};
  TGdipEntry<decltype(::GdipVectorTransformMatrixPointsI)> GdipVectorTransformMatrixPointsI{
      *this, "GdipVectorTransformMatrixPointsI"};
  // The Is queries answer through a BOOL output argument; their return value carries only the
  // status.
  TGdipEntry<decltype(::GdipIsMatrixInvertible)> GdipIsMatrixInvertible{*this, "GdipIsMatrixInvertible"};
  TGdipEntry<decltype(::GdipIsMatrixIdentity)> GdipIsMatrixIdentity{*this, "GdipIsMatrixIdentity"};
  TGdipEntry<decltype(::GdipIsMatrixEqual)> GdipIsMatrixEqual{*this, "GdipIsMatrixEqual"};
  // Path group: a path is created with a fill mode and released through GdipDeletePath. The Add
  // entries append figures in the path's own coordinates.
  TGdipEntry<decltype(::GdipCreatePath)> GdipCreatePath{*this, "GdipCreatePath"};
  // Takes parallel arrays of points and point types, with their count.
  TGdipEntry<decltype(::GdipCreatePath2)> GdipCreatePath2{*this, "GdipCreatePath2"};
  TGdipEntry<decltype(::GdipCreatePath2I)> GdipCreatePath2I{*this, "GdipCreatePath2I"};
  TGdipEntry<decltype(::GdipClonePath)> GdipClonePath{*this, "GdipClonePath"};
  TGdipEntry<decltype(::GdipDeletePath)> GdipDeletePath{*this, "GdipDeletePath"};
  // Resetting empties the path and sets its fill mode back to alternate.
  TGdipEntry<decltype(::GdipResetPath)> GdipResetPath{*this, "GdipResetPath"};
  // Answers the count that sizes the caller-owned arrays filled by GdipGetPathTypes and
  // GdipGetPathPoints.
  TGdipEntry<decltype(::GdipGetPointCount)> GdipGetPointCount{*this, "GdipGetPointCount"};
  TGdipEntry<decltype(::GdipGetPathTypes)> GdipGetPathTypes{*this, "GdipGetPathTypes"};
  TGdipEntry<decltype(::GdipGetPathPoints)> GdipGetPathPoints{*this, "GdipGetPathPoints"};
  TGdipEntry<decltype(::GdipGetPathPointsI)> GdipGetPathPointsI{*this, "GdipGetPathPointsI"};
  TGdipEntry<decltype(::GdipGetPathFillMode)> GdipGetPathFillMode{*this, "GdipGetPathFillMode"};
  TGdipEntry<decltype(::GdipSetPathFillMode)> GdipSetPathFillMode{*this, "GdipSetPathFillMode"};
  // Fills a PathData record whose arrays the caller supplies, sized from GdipGetPointCount.
  TGdipEntry<decltype(::GdipGetPathData)> GdipGetPathData{*this, "GdipGetPathData"};
  // A figure left open is drawn unclosed; closing it joins its last point to its first.
  TGdipEntry<decltype(::GdipStartPathFigure)> GdipStartPathFigure{*this, "GdipStartPathFigure"};
  TGdipEntry<decltype(::GdipClosePathFigure)> GdipClosePathFigure{*this, "GdipClosePathFigure"};
  TGdipEntry<decltype(::GdipClosePathFigures)> GdipClosePathFigures{*this, "GdipClosePathFigures"};
  // Markers split a path into sections for iteration; clearing drops all of them.
  TGdipEntry<decltype(::GdipSetPathMarker)> GdipSetPathMarker{*this, "GdipSetPathMarker"};
  TGdipEntry<decltype(::GdipClearPathMarkers)> GdipClearPathMarkers{*this, "GdipClearPathMarkers"};
  TGdipEntry<decltype(::GdipReversePath)> GdipReversePath{*this, "GdipReversePath"};
  TGdipEntry<decltype(::GdipGetPathLastPoint)> GdipGetPathLastPoint{*this, "GdipGetPathLastPoint"};
  TGdipEntry<decltype(::GdipAddPathLine)> GdipAddPathLine{*this, "GdipAddPathLine"};
  TGdipEntry<decltype(::GdipAddPathLine2)> GdipAddPathLine2{*this, "GdipAddPathLine2"};
  // Arcs and pies take a bounding rectangle plus start and sweep angles in degrees.
  TGdipEntry<decltype(::GdipAddPathArc)> GdipAddPathArc{*this, "GdipAddPathArc"};
  TGdipEntry<decltype(::GdipAddPathBezier)> GdipAddPathBezier{*this, "GdipAddPathBezier"};
  TGdipEntry<decltype(::GdipAddPathBeziers)> GdipAddPathBeziers{*this, "GdipAddPathBeziers"};
  // Curves are cardinal splines. The 2 and 3 forms add a tension, and the 3 form also an offset
  // and a number of segments.
  TGdipEntry<decltype(::GdipAddPathCurve)> GdipAddPathCurve{*this, "GdipAddPathCurve"};
  TGdipEntry<decltype(::GdipAddPathCurve2)> GdipAddPathCurve2{*this, "GdipAddPathCurve2"};
  TGdipEntry<decltype(::GdipAddPathCurve3)> GdipAddPathCurve3{*this, "GdipAddPathCurve3"};
  TGdipEntry<decltype(::GdipAddPathClosedCurve)> GdipAddPathClosedCurve{*this, "GdipAddPathClosedCurve"};
  TGdipEntry<decltype(::GdipAddPathClosedCurve2)> GdipAddPathClosedCurve2{*this, "GdipAddPathClosedCurve2"};
  TGdipEntry<decltype(::GdipAddPathRectangle)> GdipAddPathRectangle{*this, "GdipAddPathRectangle"};
  TGdipEntry<decltype(::GdipAddPathRectangles)> GdipAddPathRectangles{*this, "GdipAddPathRectangles"};
  TGdipEntry<decltype(::GdipAddPathEllipse)> GdipAddPathEllipse{*this, "GdipAddPathEllipse"};
  TGdipEntry<decltype(::GdipAddPathPie)> GdipAddPathPie{*this, "GdipAddPathPie"};
  TGdipEntry<decltype(::GdipAddPathPolygon)> GdipAddPathPolygon{*this, "GdipAddPathPolygon"};
  // Appends another path's figures, optionally joining its first figure to the current one.
  TGdipEntry<decltype(::GdipAddPathPath)> GdipAddPathPath{*this, "GdipAddPathPath"};
  // Adds the outlines of a string's glyphs, given a font family, style, em size, layout rectangle
  // and string format.
  TGdipEntry<decltype(::GdipAddPathString)> GdipAddPathString{*this, "GdipAddPathString"};
  TGdipEntry<decltype(::GdipAddPathStringI)> GdipAddPathStringI{*this, "GdipAddPathStringI"};
  // From here to GdipAddPathPolygonI, the entries repeat the ones above with integer coordinates.
  TGdipEntry<decltype(::GdipAddPathLineI)> GdipAddPathLineI{*this, "GdipAddPathLineI"};
  TGdipEntry<decltype(::GdipAddPathLine2I)> GdipAddPathLine2I{*this, "GdipAddPathLine2I"};
  TGdipEntry<decltype(::GdipAddPathArcI)> GdipAddPathArcI{*this, "GdipAddPathArcI"};
  TGdipEntry<decltype(::GdipAddPathBezierI)> GdipAddPathBezierI{*this, "GdipAddPathBezierI"};
  TGdipEntry<decltype(::GdipAddPathBeziersI)> GdipAddPathBeziersI{*this, "GdipAddPathBeziersI"};
  TGdipEntry<decltype(::GdipAddPathCurveI)> GdipAddPathCurveI{*this, "GdipAddPathCurveI"};
  TGdipEntry<decltype(::GdipAddPathCurve2I)> GdipAddPathCurve2I{*this, "GdipAddPathCurve2I"};
  TGdipEntry<decltype(::GdipAddPathCurve3I)> GdipAddPathCurve3I{*this, "GdipAddPathCurve3I"};
  TGdipEntry<decltype(::GdipAddPathClosedCurveI)> GdipAddPathClosedCurveI{*this, "GdipAddPathClosedCurveI"};
  TGdipEntry<decltype(::GdipAddPathClosedCurve2I)> GdipAddPathClosedCurve2I{*this, "GdipAddPathClosedCurve2I"};
  TGdipEntry<decltype(::GdipAddPathRectangleI)> GdipAddPathRectangleI{*this, "GdipAddPathRectangleI"};
  TGdipEntry<decltype(::GdipAddPathRectanglesI)> GdipAddPathRectanglesI{*this, "GdipAddPathRectanglesI"};
  TGdipEntry<decltype(::GdipAddPathEllipseI)> GdipAddPathEllipseI{*this, "GdipAddPathEllipseI"};
  TGdipEntry<decltype(::GdipAddPathPieI)> GdipAddPathPieI{*this, "GdipAddPathPieI"};
  TGdipEntry<decltype(::GdipAddPathPolygonI)> GdipAddPathPolygonI{*this, "GdipAddPathPolygonI"};
  // Flattening turns curves into line segments within the given flatness, optionally through a
  // matrix first.
  TGdipEntry<decltype(::GdipFlattenPath)> GdipFlattenPath{*this, "GdipFlattenPath"};
  TGdipEntry<decltype(::GdipWindingModeOutline)> GdipWindingModeOutline{*this, "GdipWindingModeOutline"};
  // Widening replaces the path with the outline a given pen would stroke.
  TGdipEntry<decltype(::GdipWidenPath)> GdipWidenPath{*this, "GdipWidenPath"};
  // Warping maps the path from a source rectangle onto the parallelogram or quadrilateral given by
  // points.
  TGdipEntry<decltype(::GdipWarpPath)> GdipWarpPath{*this, "GdipWarpPath"};
  TGdipEntry<decltype(::GdipTransformPath)> GdipTransformPath{*this, "GdipTransformPath"};
  // Bounds can be computed through a matrix and a pen, so the bounds of a widened outline can be
  // asked without widening the path.
  TGdipEntry<decltype(::GdipGetPathWorldBounds)> GdipGetPathWorldBounds{*this, "GdipGetPathWorldBounds"};
  TGdipEntry<decltype(::GdipGetPathWorldBoundsI)> GdipGetPathWorldBoundsI{*this, "GdipGetPathWorldBoundsI"};
  // Hit tests answer through a BOOL output. The Outline forms test against a pen's stroke; the
  // others test against the filled interior.
  TGdipEntry<decltype(::GdipIsVisiblePathPoint)> GdipIsVisiblePathPoint{*this, "GdipIsVisiblePathPoint"};
  TGdipEntry<decltype(::GdipIsVisiblePathPointI)> GdipIsVisiblePathPointI{*this, "GdipIsVisiblePathPointI"};
  TGdipEntry<decltype(::GdipIsOutlineVisiblePathPoint)> GdipIsOutlineVisiblePathPoint{*this,
                                                                                      "GdipIsOutlineVisiblePathPoint"};
  TGdipEntry<decltype(::GdipIsOutlineVisiblePathPointI)> GdipIsOutlineVisiblePathPointI{
      *this, "GdipIsOutlineVisiblePathPointI"};
  // Region group: a new region is infinite until combined, and every region handle is released
  // through GdipDeleteRegion.
  TGdipEntry<decltype(::GdipCreateRegion)> GdipCreateRegion{*this, "GdipCreateRegion"};
  TGdipEntry<decltype(::GdipCreateRegionRect)> GdipCreateRegionRect{*this, "GdipCreateRegionRect"};
  TGdipEntry<decltype(::GdipCreateRegionRectI)> GdipCreateRegionRectI{*this, "GdipCreateRegionRectI"};
  TGdipEntry<decltype(::GdipCreateRegionPath)> GdipCreateRegionPath{*this, "GdipCreateRegionPath"};
  TGdipEntry<decltype(::GdipCreateRegionRgnData)> GdipCreateRegionRgnData{*this, "GdipCreateRegionRgnData"};
  // Copies the shape of a GDI region; the GDI handle stays the caller's.
  TGdipEntry<decltype(::GdipCreateRegionHrgn)> GdipCreateRegionHrgn{*this, "GdipCreateRegionHrgn"};
  TGdipEntry<decltype(::GdipCloneRegion)> GdipCloneRegion{*this, "GdipCloneRegion"};
  TGdipEntry<decltype(::GdipDeleteRegion)> GdipDeleteRegion{*this, "GdipDeleteRegion"};
  // These reset a region in place, to the whole plane or to nothing.
  TGdipEntry<decltype(::GdipSetInfinite)> GdipSetInfinite{*this, "GdipSetInfinite"};
  TGdipEntry<decltype(::GdipSetEmpty)> GdipSetEmpty{*this, "GdipSetEmpty"};
  // Combine entries apply a combine mode (replace, intersect, union, xor, exclude, complement) to
  // the region in place.
  TGdipEntry<decltype(::GdipCombineRegionRect)> GdipCombineRegionRect{*this, "GdipCombineRegionRect"};
  TGdipEntry<decltype(::GdipCombineRegionRectI)> GdipCombineRegionRectI{*this, "GdipCombineRegionRectI"};
  TGdipEntry<decltype(::GdipCombineRegionPath)> GdipCombineRegionPath{*this, "GdipCombineRegionPath"};
  TGdipEntry<decltype(::GdipCombineRegionRegion)> GdipCombineRegionRegion{*this, "GdipCombineRegionRegion"};
  TGdipEntry<decltype(::GdipTranslateRegion)> GdipTranslateRegion{*this, "GdipTranslateRegion"};
  TGdipEntry<decltype(::GdipTranslateRegionI)> GdipTranslateRegionI{*this, "GdipTranslateRegionI"};
  TGdipEntry<decltype(::GdipTransformRegion)> GdipTransformRegion{*this, "GdipTransformRegion"};
  TGdipEntry<decltype(::GdipGetRegionBounds)> GdipGetRegionBounds{*this, "GdipGetRegionBounds"};
  TGdipEntry<decltype(::GdipGetRegionBoundsI)> GdipGetRegionBoundsI{*this, "GdipGetRegionBoundsI"};
  // Answers a new GDI region handle, which the caller frees with DeleteObject; an infinite region
  // answers a null handle.
  TGdipEntry<decltype(::GdipGetRegionHRgn)> GdipGetRegionHRgn{*this, "GdipGetRegionHRgn"};
  // Emptiness, infiniteness and equality are judged against a graphics, whose transform they use,
  // and answered through a BOOL output.
  TGdipEntry<decltype(::GdipIsEmptyRegion)> GdipIsEmptyRegion{*this, "GdipIsEmptyRegion"};
  TGdipEntry<decltype(::GdipIsInfiniteRegion)> GdipIsInfiniteRegion{*this, "GdipIsInfiniteRegion"};
  TGdipEntry<decltype(::GdipIsEqualRegion)> GdipIsEqualRegion{*this, "GdipIsEqualRegion"};
  // Asked first, so that GdipGetRegionData can fill a buffer of that many bytes.
  TGdipEntry<decltype(::GdipGetRegionDataSize)> GdipGetRegionDataSize{*this, "GdipGetRegionDataSize"};
  TGdipEntry<decltype(::GdipGetRegionData)> GdipGetRegionData{*this, "GdipGetRegionData"};
  TGdipEntry<decltype(::GdipIsVisibleRegionPoint)> GdipIsVisibleRegionPoint{*this, "GdipIsVisibleRegionPoint"};
  TGdipEntry<decltype(::GdipIsVisibleRegionPointI)> GdipIsVisibleRegionPointI{*this, "GdipIsVisibleRegionPointI"};
  TGdipEntry<decltype(::GdipIsVisibleRegionRect)> GdipIsVisibleRegionRect{*this, "GdipIsVisibleRegionRect"};
  TGdipEntry<decltype(::GdipIsVisibleRegionRectI)> GdipIsVisibleRegionRectI{*this, "GdipIsVisibleRegionRectI"};
  // Scans split the region into rectangles under a matrix; the count sizes the buffer for
  // GdipGetRegionScans.
  TGdipEntry<decltype(::GdipGetRegionScansCount)> GdipGetRegionScansCount{*this, "GdipGetRegionScansCount"};
  TGdipEntry<decltype(::GdipGetRegionScans)> GdipGetRegionScans{*this, "GdipGetRegionScans"};
  TGdipEntry<decltype(::GdipGetRegionScansI)> GdipGetRegionScansI{*this, "GdipGetRegionScansI"};
  // Brush group: every brush kind below is released through GdipDeleteBrush, whichever entry
  // created it.
  TGdipEntry<decltype(::GdipCloneBrush)> GdipCloneBrush{*this, "GdipCloneBrush"};
  TGdipEntry<decltype(::GdipDeleteBrush)> GdipDeleteBrush{*this, "GdipDeleteBrush"};
  // Answers the brush kind of a handle, for code that must treat solid, hatch, texture, linear and
  // path gradient brushes differently.
  TGdipEntry<decltype(::GdipGetBrushType)> GdipGetBrushType{*this, "GdipGetBrushType"};
  // Colours here are ARGB values of the kind ComposeARGB builds, not GDI colour values.
  TGdipEntry<decltype(::GdipCreateSolidFill)> GdipCreateSolidFill{*this, "GdipCreateSolidFill"};
  // Changes the colour of an existing solid brush, so one brush can serve many fills.
  TGdipEntry<decltype(::GdipSetSolidFillColor)> GdipSetSolidFillColor{*this, "GdipSetSolidFillColor"};
  TGdipEntry<decltype(::GdipGetSolidFillColor)> GdipGetSolidFillColor{*this, "GdipGetSolidFillColor"};
  // Takes a hatch style with a foreground and a background colour.
  TGdipEntry<decltype(::GdipCreateHatchBrush)> GdipCreateHatchBrush{*this, "GdipCreateHatchBrush"};
  TGdipEntry<decltype(::GdipGetHatchStyle)> GdipGetHatchStyle{*this, "GdipGetHatchStyle"};
  TGdipEntry<decltype(::GdipGetHatchForegroundColor)> GdipGetHatchForegroundColor{*this, "GdipGetHatchForegroundColor"};
  TGdipEntry<decltype(::GdipGetHatchBackgroundColor)> GdipGetHatchBackgroundColor{*this, "GdipGetHatchBackgroundColor"};
  // Texture brushes take an image and a wrap mode; the 2 forms add a source rectangle, and the IA
  // forms image attributes with that rectangle.
  TGdipEntry<decltype(::GdipCreateTexture)> GdipCreateTexture{*this, "GdipCreateTexture"};
  TGdipEntry<decltype(::GdipCreateTexture2)> GdipCreateTexture2{*this, "GdipCreateTexture2"};
  TGdipEntry<decltype(::GdipCreateTexture2I)> GdipCreateTexture2I{*this, "GdipCreateTexture2I"};
  TGdipEntry<decltype(::GdipCreateTextureIA)> GdipCreateTextureIA{*this, "GdipCreateTextureIA"};
  TGdipEntry<decltype(::GdipCreateTextureIAI)> GdipCreateTextureIAI{*this, "GdipCreateTextureIAI"};
  TGdipEntry<decltype(::GdipGetTextureImage)> GdipGetTextureImage{*this, "GdipGetTextureImage"};
  // The transform maps the image into the brush's fill space; resetting puts back the identity.
  TGdipEntry<decltype(::GdipSetTextureTransform)> GdipSetTextureTransform{*this, "GdipSetTextureTransform"};
  TGdipEntry<decltype(::GdipGetTextureTransform)> GdipGetTextureTransform{*this, "GdipGetTextureTransform"};
  TGdipEntry<decltype(::GdipResetTextureTransform)> GdipResetTextureTransform{*this, "GdipResetTextureTransform"};
  TGdipEntry<decltype(::GdipMultiplyTextureTransform)> GdipMultiplyTextureTransform{*this,
                                                                                    "GdipMultiplyTextureTransform"};
  TGdipEntry<decltype(::GdipTranslateTextureTransform)> GdipTranslateTextureTransform{*this,
                                                                                      "GdipTranslateTextureTransform"};
  TGdipEntry<decltype(::GdipScaleTextureTransform)> GdipScaleTextureTransform{*this, "GdipScaleTextureTransform"};
  TGdipEntry<decltype(::GdipRotateTextureTransform)> GdipRotateTextureTransform{*this, "GdipRotateTextureTransform"};
  // The wrap mode decides how the texture repeats past its edge: tiled, with the flip variants, or
  // clamped.
  TGdipEntry<decltype(::GdipSetTextureWrapMode)> GdipSetTextureWrapMode{*this, "GdipSetTextureWrapMode"};
  TGdipEntry<decltype(::GdipGetTextureWrapMode)> GdipGetTextureWrapMode{*this, "GdipGetTextureWrapMode"};
  // A linear gradient runs from the first colour at one point or rectangle edge to the second at
  // the other, with a wrap mode beyond.
  TGdipEntry<decltype(::GdipCreateLineBrush)> GdipCreateLineBrush{*this, "GdipCreateLineBrush"};
  TGdipEntry<decltype(::GdipCreateLineBrushI)> GdipCreateLineBrushI{*this, "GdipCreateLineBrushI"};
  TGdipEntry<decltype(::GdipCreateLineBrushFromRect)> GdipCreateLineBrushFromRect{*this, "GdipCreateLineBrushFromRect"};
  TGdipEntry<decltype(::GdipCreateLineBrushFromRectI)> GdipCreateLineBrushFromRectI{*this,
                                                                                    "GdipCreateLineBrushFromRectI"};
  // The angle is in degrees, with a flag saying whether it scales with the rectangle's aspect.
  TGdipEntry<decltype(::GdipCreateLineBrushFromRectWithAngle)> GdipCreateLineBrushFromRectWithAngle{
      *this, "GdipCreateLineBrushFromRectWithAngle"};
  TGdipEntry<decltype(::GdipCreateLineBrushFromRectWithAngleI)> GdipCreateLineBrushFromRectWithAngleI{
      *this, "GdipCreateLineBrushFromRectWithAngleI"};
  // Line colours are the two end colours; the get form fills a caller array of two ARGB values.
  TGdipEntry<decltype(::GdipSetLineColors)> GdipSetLineColors{*this, "GdipSetLineColors"};
  TGdipEntry<decltype(::GdipGetLineColors)> GdipGetLineColors{*this, "GdipGetLineColors"};
  TGdipEntry<decltype(::GdipGetLineRect)> GdipGetLineRect{*this, "GdipGetLineRect"};
  TGdipEntry<decltype(::GdipGetLineRectI)> GdipGetLineRectI{*this, "GdipGetLineRectI"};
  // Gamma correction blends the colours in linear light rather than on the stored values.
  TGdipEntry<decltype(::GdipSetLineGammaCorrection)> GdipSetLineGammaCorrection{*this, "GdipSetLineGammaCorrection"};
  TGdipEntry<decltype(::GdipGetLineGammaCorrection)> GdipGetLineGammaCorrection{*this, "GdipGetLineGammaCorrection"};
  TGdipEntry<decltype(::GdipGetLineBlendCount)> GdipGetLineBlendCount{*this, "GdipGetLineBlendCount"};
  TGdipEntry<decltype(::GdipGetLineBlend)> GdipGetLineBlend{*this, "GdipGetLineBlend"};
  // A blend takes factors and positions of equal count; the positions run from 0 to 1.
  TGdipEntry<decltype(::GdipSetLineBlend)> GdipSetLineBlend{*this, "GdipSetLineBlend"};
  TGdipEntry<decltype(::GdipGetLinePresetBlendCount)> GdipGetLinePresetBlendCount{*this, "GdipGetLinePresetBlendCount"};
  TGdipEntry<decltype(::GdipGetLinePresetBlend)> GdipGetLinePresetBlend{*this, "GdipGetLinePresetBlend"};
  // A preset blend gives colours at positions, in place of the two end colours.
  TGdipEntry<decltype(::GdipSetLinePresetBlend)> GdipSetLinePresetBlend{*this, "GdipSetLinePresetBlend"};
  // Sigma and linear blends take a focus from 0 to 1 and a scale for the peak colour.
  TGdipEntry<decltype(::GdipSetLineSigmaBlend)> GdipSetLineSigmaBlend{*this, "GdipSetLineSigmaBlend"};
  TGdipEntry<decltype(::GdipSetLineLinearBlend)> GdipSetLineLinearBlend{*this, "GdipSetLineLinearBlend"};
  TGdipEntry<decltype(::GdipSetLineWrapMode)> GdipSetLineWrapMode{*this, "GdipSetLineWrapMode"};
  TGdipEntry<decltype(::GdipGetLineWrapMode)> GdipGetLineWrapMode{*this, "GdipGetLineWrapMode"};
  // The brush transform moves, scales or rotates the gradient independently of the world
  // transform.
  TGdipEntry<decltype(::GdipGetLineTransform)> GdipGetLineTransform{*this, "GdipGetLineTransform"};
  TGdipEntry<decltype(::GdipSetLineTransform)> GdipSetLineTransform{*this, "GdipSetLineTransform"};
  TGdipEntry<decltype(::GdipResetLineTransform)> GdipResetLineTransform{*this, "GdipResetLineTransform"};
  TGdipEntry<decltype(::GdipMultiplyLineTransform)> GdipMultiplyLineTransform{*this, "GdipMultiplyLineTransform"};
  TGdipEntry<decltype(::GdipTranslateLineTransform)> GdipTranslateLineTransform{*this, "GdipTranslateLineTransform"};
  TGdipEntry<decltype(::GdipScaleLineTransform)> GdipScaleLineTransform{*this, "GdipScaleLineTransform"};
  TGdipEntry<decltype(::GdipRotateLineTransform)> GdipRotateLineTransform{*this, "GdipRotateLineTransform"};
  // Path gradient brushes blend from a centre colour outward to the surround colours along a path.
  TGdipEntry<decltype(::GdipCreatePathGradient)> GdipCreatePathGradient{*this, "GdipCreatePathGradient"};
  TGdipEntry<decltype(::GdipCreatePathGradientI)> GdipCreatePathGradientI{*this, "GdipCreatePathGradientI"};
  TGdipEntry<decltype(::GdipCreatePathGradientFromPath)> GdipCreatePathGradientFromPath{
      *this, "GdipCreatePathGradientFromPath"};
  TGdipEntry<decltype(::GdipGetPathGradientCenterColor)> GdipGetPathGradientCenterColor{
      *this, "GdipGetPathGradientCenterColor"};
  TGdipEntry<decltype(::GdipSetPathGradientCenterColor)> GdipSetPathGradientCenterColor{
      *this, "GdipSetPathGradientCenterColor"};
  // The count argument goes in and out: on return it holds the number of colours actually taken.
  TGdipEntry<decltype(::GdipGetPathGradientSurroundColorsWithCount)> GdipGetPathGradientSurroundColorsWithCount{
      *this, "GdipGetPathGradientSurroundColorsWithCount"};
  TGdipEntry<decltype(::GdipSetPathGradientSurroundColorsWithCount)> GdipSetPathGradientSurroundColorsWithCount{
      *this, "GdipSetPathGradientSurroundColorsWithCount"};
  TGdipEntry<decltype(::GdipGetPathGradientPath)> GdipGetPathGradientPath{*this, "GdipGetPathGradientPath"};
  TGdipEntry<decltype(::GdipSetPathGradientPath)> GdipSetPathGradientPath{*this, "GdipSetPathGradientPath"};
  // The centre point starts at the path's centroid; setting it moves where the centre colour sits.
  TGdipEntry<decltype(::GdipGetPathGradientCenterPoint)> GdipGetPathGradientCenterPoint{
      *this, "GdipGetPathGradientCenterPoint"};
  TGdipEntry<decltype(::GdipGetPathGradientCenterPointI)> GdipGetPathGradientCenterPointI{
      *this, "GdipGetPathGradientCenterPointI"};
  TGdipEntry<decltype(::GdipSetPathGradientCenterPoint)> GdipSetPathGradientCenterPoint{
      *this, "GdipSetPathGradientCenterPoint"};
  TGdipEntry<decltype(::GdipSetPathGradientCenterPointI)> GdipSetPathGradientCenterPointI{
      *this, "GdipSetPathGradientCenterPointI"};
  TGdipEntry<decltype(::GdipGetPathGradientRect)> GdipGetPathGradientRect{*this, "GdipGetPathGradientRect"};
  TGdipEntry<decltype(::GdipGetPathGradientRectI)> GdipGetPathGradientRectI{*this, "GdipGetPathGradientRectI"};
  TGdipEntry<decltype(::GdipGetPathGradientPointCount)> GdipGetPathGradientPointCount{*this,
                                                                                      "GdipGetPathGradientPointCount"};
  TGdipEntry<decltype(::GdipGetPathGradientSurroundColorCount)> GdipGetPathGradientSurroundColorCount{
      *this, "GdipGetPathGradientSurroundColorCount"};
  TGdipEntry<decltype(::GdipSetPathGradientGammaCorrection)> GdipSetPathGradientGammaCorrection{
      *this, "GdipSetPathGradientGammaCorrection"};
  TGdipEntry<decltype(::GdipGetPathGradientGammaCorrection)> GdipGetPathGradientGammaCorrection{
      *this, "GdipGetPathGradientGammaCorrection"};
  TGdipEntry<decltype(::GdipGetPathGradientBlendCount)> GdipGetPathGradientBlendCount{*this,
                                                                                      "GdipGetPathGradientBlendCount"};
  TGdipEntry<decltype(::GdipGetPathGradientBlend)> GdipGetPathGradientBlend{*this, "GdipGetPathGradientBlend"};
  TGdipEntry<decltype(::GdipSetPathGradientBlend)> GdipSetPathGradientBlend{*this, "GdipSetPathGradientBlend"};
  // The count comes first, then colour and position arrays of that size.
  TGdipEntry<decltype(::GdipGetPathGradientPresetBlendCount)> GdipGetPathGradientPresetBlendCount{
      *this, "GdipGetPathGradientPresetBlendCount"};
  TGdipEntry<decltype(::GdipGetPathGradientPresetBlend)> GdipGetPathGradientPresetBlend{
      *this, "GdipGetPathGradientPresetBlend"};
  TGdipEntry<decltype(::GdipSetPathGradientPresetBlend)> GdipSetPathGradientPresetBlend{
      *this, "GdipSetPathGradientPresetBlend"};
  TGdipEntry<decltype(::GdipSetPathGradientSigmaBlend)> GdipSetPathGradientSigmaBlend{*this,
                                                                                      "GdipSetPathGradientSigmaBlend"};
  TGdipEntry<decltype(::GdipSetPathGradientLinearBlend)> GdipSetPathGradientLinearBlend{
      *this, "GdipSetPathGradientLinearBlend"};
  TGdipEntry<decltype(::GdipGetPathGradientWrapMode)> GdipGetPathGradientWrapMode{*this, "GdipGetPathGradientWrapMode"};
  TGdipEntry<decltype(::GdipSetPathGradientWrapMode)> GdipSetPathGradientWrapMode{*this, "GdipSetPathGradientWrapMode"};
  TGdipEntry<decltype(::GdipGetPathGradientTransform)> GdipGetPathGradientTransform{*this,
                                                                                    "GdipGetPathGradientTransform"};
  TGdipEntry<decltype(::GdipSetPathGradientTransform)> GdipSetPathGradientTransform{*this,
                                                                                    "GdipSetPathGradientTransform"};
  TGdipEntry<decltype(::GdipResetPathGradientTransform)> GdipResetPathGradientTransform{
      *this, "GdipResetPathGradientTransform"};
  TGdipEntry<decltype(::GdipMultiplyPathGradientTransform)> GdipMultiplyPathGradientTransform{
      *this, "GdipMultiplyPathGradientTransform"};
  TGdipEntry<decltype(::GdipTranslatePathGradientTransform)> GdipTranslatePathGradientTransform{
      *this, "GdipTranslatePathGradientTransform"};
  TGdipEntry<decltype(::GdipScalePathGradientTransform)> GdipScalePathGradientTransform{
      *this, "GdipScalePathGradientTransform"};
  TGdipEntry<decltype(::GdipRotatePathGradientTransform)> GdipRotatePathGradientTransform{
      *this, "GdipRotatePathGradientTransform"};
  // Focus scales shrink the area of pure centre colour to the given fractions of the path.
  TGdipEntry<decltype(::GdipGetPathGradientFocusScales)> GdipGetPathGradientFocusScales{
      *this, "GdipGetPathGradientFocusScales"};
  TGdipEntry<decltype(::GdipSetPathGradientFocusScales)> GdipSetPathGradientFocusScales{
      *this, "GdipSetPathGradientFocusScales"};
  // Pen group: Pen1 takes an ARGB colour, a width and a unit, Pen2 a brush; each pen is released
  // through GdipDeletePen.
  TGdipEntry<decltype(::GdipCreatePen1)> GdipCreatePen1{*this, "GdipCreatePen1"};
  TGdipEntry<decltype(::GdipCreatePen2)> GdipCreatePen2{*this, "GdipCreatePen2"};
  TGdipEntry<decltype(::GdipClonePen)> GdipClonePen{*this, "GdipClonePen"};
  TGdipEntry<decltype(::GdipDeletePen)> GdipDeletePen{*this, "GdipDeletePen"};
  TGdipEntry<decltype(::GdipSetPenWidth)> GdipSetPenWidth{*this, "GdipSetPenWidth"};
  TGdipEntry<decltype(::GdipGetPenWidth)> GdipGetPenWidth{*this, "GdipGetPenWidth"};
  // Sets the start, end and dash caps in one call.
  TGdipEntry<decltype(::GdipSetPenLineCap197819)> GdipSetPenLineCap197819{*this, "GdipSetPenLineCap197819"};
  TGdipEntry<decltype(::GdipSetPenStartCap)> GdipSetPenStartCap{*this, "GdipSetPenStartCap"};
  TGdipEntry<decltype(::GdipSetPenEndCap)> GdipSetPenEndCap{*this, "GdipSetPenEndCap"};
  TGdipEntry<decltype(::GdipSetPenDashCap197819)> GdipSetPenDashCap197819{*this, "GdipSetPenDashCap197819"};
  TGdipEntry<decltype(::GdipGetPenStartCap)> GdipGetPenStartCap{*this, "GdipGetPenStartCap"};
  TGdipEntry<decltype(::GdipGetPenEndCap)> GdipGetPenEndCap{*this, "GdipGetPenEndCap"};
  TGdipEntry<decltype(::GdipGetPenDashCap197819)> GdipGetPenDashCap197819{*this, "GdipGetPenDashCap197819"};
  // The line join picks miter, bevel, round or clipped miter at corners; the miter limit caps how
  // far a miter may reach, in multiples of the width.
  TGdipEntry<decltype(::GdipSetPenLineJoin)> GdipSetPenLineJoin{*this, "GdipSetPenLineJoin"};
  TGdipEntry<decltype(::GdipGetPenLineJoin)> GdipGetPenLineJoin{*this, "GdipGetPenLineJoin"};
  TGdipEntry<decltype(::GdipSetPenCustomStartCap)> GdipSetPenCustomStartCap{*this, "GdipSetPenCustomStartCap"};
  TGdipEntry<decltype(::GdipGetPenCustomStartCap)> GdipGetPenCustomStartCap{*this, "GdipGetPenCustomStartCap"};
  TGdipEntry<decltype(::GdipSetPenCustomEndCap)> GdipSetPenCustomEndCap{*this, "GdipSetPenCustomEndCap"};
  TGdipEntry<decltype(::GdipGetPenCustomEndCap)> GdipGetPenCustomEndCap{*this, "GdipGetPenCustomEndCap"};
  TGdipEntry<decltype(::GdipSetPenMiterLimit)> GdipSetPenMiterLimit{*this, "GdipSetPenMiterLimit"};
  TGdipEntry<decltype(::GdipGetPenMiterLimit)> GdipGetPenMiterLimit{*this, "GdipGetPenMiterLimit"};
  // The pen mode chooses whether a stroke is centred on the line or drawn inside the shape.
  TGdipEntry<decltype(::GdipSetPenMode)> GdipSetPenMode{*this, "GdipSetPenMode"};
  TGdipEntry<decltype(::GdipGetPenMode)> GdipGetPenMode{*this, "GdipGetPenMode"};
  TGdipEntry<decltype(::GdipSetPenTransform)> GdipSetPenTransform{*this, "GdipSetPenTransform"};
  TGdipEntry<decltype(::GdipGetPenTransform)> GdipGetPenTransform{*this, "GdipGetPenTransform"};
  TGdipEntry<decltype(::GdipResetPenTransform)> GdipResetPenTransform{*this, "GdipResetPenTransform"};
  TGdipEntry<decltype(::GdipMultiplyPenTransform)> GdipMultiplyPenTransform{*this, "GdipMultiplyPenTransform"};
  TGdipEntry<decltype(::GdipTranslatePenTransform)> GdipTranslatePenTransform{*this, "GdipTranslatePenTransform"};
  TGdipEntry<decltype(::GdipScalePenTransform)> GdipScalePenTransform{*this, "GdipScalePenTransform"};
  TGdipEntry<decltype(::GdipRotatePenTransform)> GdipRotatePenTransform{*this, "GdipRotatePenTransform"};
  TGdipEntry<decltype(::GdipSetPenColor)> GdipSetPenColor{*this, "GdipSetPenColor"};
  TGdipEntry<decltype(::GdipGetPenColor)> GdipGetPenColor{*this, "GdipGetPenColor"};
  // A brush fill makes the pen stroke with that brush instead of a plain colour;
  // GdipGetPenFillType tells which of the two is set.
  TGdipEntry<decltype(::GdipSetPenBrushFill)> GdipSetPenBrushFill{*this, "GdipSetPenBrushFill"};
  TGdipEntry<decltype(::GdipGetPenBrushFill)> GdipGetPenBrushFill{*this, "GdipGetPenBrushFill"};
  TGdipEntry<decltype(::GdipGetPenFillType)> GdipGetPenFillType{*this, "GdipGetPenFillType"};
  // The dash style picks a built-in pattern or a custom one that the dash array defines; the dash
  // offset shifts where the pattern starts along the line.
  TGdipEntry<decltype(::GdipGetPenDashStyle)> GdipGetPenDashStyle{*this, "GdipGetPenDashStyle"};
  TGdipEntry<decltype(::GdipSetPenDashStyle)> GdipSetPenDashStyle{*this, "GdipSetPenDashStyle"};
  TGdipEntry<decltype(::GdipGetPenDashOffset)> GdipGetPenDashOffset{*this, "GdipGetPenDashOffset"};
  TGdipEntry<decltype(::GdipSetPenDashOffset)> GdipSetPenDashOffset{*this, "GdipSetPenDashOffset"};
  TGdipEntry<decltype(::GdipGetPenDashCount)> GdipGetPenDashCount{*this, "GdipGetPenDashCount"};
  // Dash lengths are in multiples of the pen width: lengths 2 then 1 with width 3 give dashes of 6
  // units and gaps of 3.
  TGdipEntry<decltype(::GdipSetPenDashArray)> GdipSetPenDashArray{*this, "GdipSetPenDashArray"};
  TGdipEntry<decltype(::GdipGetPenDashArray)> GdipGetPenDashArray{*this, "GdipGetPenDashArray"};
  TGdipEntry<decltype(::GdipGetPenCompoundCount)> GdipGetPenCompoundCount{*this, "GdipGetPenCompoundCount"};
  // Compound arrays give stripe edges across the pen width as fractions from 0 to 1, in increasing
  // order.
  TGdipEntry<decltype(::GdipSetPenCompoundArray)> GdipSetPenCompoundArray{*this, "GdipSetPenCompoundArray"};
  TGdipEntry<decltype(::GdipGetPenCompoundArray)> GdipGetPenCompoundArray{*this, "GdipGetPenCompoundArray"};
  // Custom caps are built from a fill path and a stroke path, and released through
  // GdipDeleteCustomLineCap.
  TGdipEntry<decltype(::GdipCreateCustomLineCap)> GdipCreateCustomLineCap{*this, "GdipCreateCustomLineCap"};
  TGdipEntry<decltype(::GdipDeleteCustomLineCap)> GdipDeleteCustomLineCap{*this, "GdipDeleteCustomLineCap"};
  TGdipEntry<decltype(::GdipCloneCustomLineCap)> GdipCloneCustomLineCap{*this, "GdipCloneCustomLineCap"};
  TGdipEntry<decltype(::GdipSetCustomLineCapStrokeCaps)> GdipSetCustomLineCapStrokeCaps{
      *this, "GdipSetCustomLineCapStrokeCaps"};
  TGdipEntry<decltype(::GdipGetCustomLineCapStrokeCaps)> GdipGetCustomLineCapStrokeCaps{
      *this, "GdipGetCustomLineCapStrokeCaps"};
  TGdipEntry<decltype(::GdipSetCustomLineCapStrokeJoin)> GdipSetCustomLineCapStrokeJoin{
      *this, "GdipSetCustomLineCapStrokeJoin"};
  TGdipEntry<decltype(::GdipGetCustomLineCapStrokeJoin)> GdipGetCustomLineCapStrokeJoin{
      *this, "GdipGetCustomLineCapStrokeJoin"};
  TGdipEntry<decltype(::GdipSetCustomLineCapBaseCap)> GdipSetCustomLineCapBaseCap{*this, "GdipSetCustomLineCapBaseCap"};
  TGdipEntry<decltype(::GdipGetCustomLineCapBaseCap)> GdipGetCustomLineCapBaseCap{*this, "GdipGetCustomLineCapBaseCap"};
  TGdipEntry<decltype(::GdipSetCustomLineCapBaseInset)> GdipSetCustomLineCapBaseInset{*this,
                                                                                      "GdipSetCustomLineCapBaseInset"};
  TGdipEntry<decltype(::GdipGetCustomLineCapBaseInset)> GdipGetCustomLineCapBaseInset{*this,
                                                                                      "GdipGetCustomLineCapBaseInset"};
  TGdipEntry<decltype(::GdipSetCustomLineCapWidthScale)> GdipSetCustomLineCapWidthScale{
      *this, "GdipSetCustomLineCapWidthScale"};
  TGdipEntry<decltype(::GdipGetCustomLineCapWidthScale)> GdipGetCustomLineCapWidthScale{
      *this, "GdipGetCustomLineCapWidthScale"};
  // Image group: every image handle, whatever created it, is released through GdipDisposeImage.
  TGdipEntry<decltype(::GdipLoadImageFromFile)> GdipLoadImageFromFile{*this, "GdipLoadImageFromFile"};
  TGdipEntry<decltype(::GdipLoadImageFromFileICM)> GdipLoadImageFromFileICM{*this, "GdipLoadImageFromFileICM"};
  // The stream is an IStream the caller keeps. The image may go on reading from it after loading,
  // so it must outlive the image.
  TGdipEntry<decltype(::GdipLoadImageFromStream)> GdipLoadImageFromStream{*this, "GdipLoadImageFromStream"};
  TGdipEntry<decltype(::GdipLoadImageFromStreamICM)> GdipLoadImageFromStreamICM{*this, "GdipLoadImageFromStreamICM"};
  // ICM forms apply the colour management embedded in the file while loading; the others ignore
  // it.
  TGdipEntry<decltype(::GdipCreateBitmapFromFile)> GdipCreateBitmapFromFile{*this, "GdipCreateBitmapFromFile"};
  TGdipEntry<decltype(::GdipCreateBitmapFromFileICM)> GdipCreateBitmapFromFileICM{*this, "GdipCreateBitmapFromFileICM"};
  TGdipEntry<decltype(::GdipCreateBitmapFromStream)> GdipCreateBitmapFromStream{*this, "GdipCreateBitmapFromStream"};
  TGdipEntry<decltype(::GdipCreateBitmapFromStreamICM)> GdipCreateBitmapFromStreamICM{*this,
                                                                                      "GdipCreateBitmapFromStreamICM"};
  // Wraps or allocates pixels by width, height, stride and pixel format. With a non-null scan0,
  // the caller's memory must outlive the bitmap.
  TGdipEntry<decltype(::GdipCreateBitmapFromScan0)> GdipCreateBitmapFromScan0{*this, "GdipCreateBitmapFromScan0"};
  TGdipEntry<decltype(::GdipCreateBitmapFromGraphics)> GdipCreateBitmapFromGraphics{*this,
                                                                                    "GdipCreateBitmapFromGraphics"};
  // Takes an HBITMAP and a palette; the GDI handles stay the caller's.
  TGdipEntry<decltype(::GdipCreateBitmapFromHBITMAP)> GdipCreateBitmapFromHBITMAP{*this, "GdipCreateBitmapFromHBITMAP"};
  // Copies an icon's image; the HICON stays the caller's.
  TGdipEntry<decltype(::GdipCreateBitmapFromHICON)> GdipCreateBitmapFromHICON{*this, "GdipCreateBitmapFromHICON"};
  // Takes a BITMAPINFO and the pixel data it describes.
  TGdipEntry<decltype(::GdipCreateBitmapFromGdiDib)> GdipCreateBitmapFromGdiDib{*this, "GdipCreateBitmapFromGdiDib"};
  // Loads a bitmap resource by name from a module instance.
  TGdipEntry<decltype(::GdipCreateBitmapFromResource)> GdipCreateBitmapFromResource{*this,
                                                                                    "GdipCreateBitmapFromResource"};
  // Answers a new HBITMAP that the caller frees with DeleteObject; the background colour fills
  // transparent pixels.
  TGdipEntry<decltype(::GdipCreateHBITMAPFromBitmap)> GdipCreateHBITMAPFromBitmap{*this, "GdipCreateHBITMAPFromBitmap"};
  // Answers a new HICON that the caller destroys with DestroyIcon.
  TGdipEntry<decltype(::GdipCreateHICONFromBitmap)> GdipCreateHICONFromBitmap{*this, "GdipCreateHICONFromBitmap"};
  TGdipEntry<decltype(::GdipCloneImage)> GdipCloneImage{*this, "GdipCloneImage"};
  // Copies a rectangle of the bitmap into a new bitmap of the given pixel format.
  TGdipEntry<decltype(::GdipCloneBitmapArea)> GdipCloneBitmapArea{*this, "GdipCloneBitmapArea"};
  TGdipEntry<decltype(::GdipCloneBitmapAreaI)> GdipCloneBitmapAreaI{*this, "GdipCloneBitmapAreaI"};
  TGdipEntry<decltype(::GdipDisposeImage)> GdipDisposeImage{*this, "GdipDisposeImage"};
  // Saving takes an encoder CLSID and optional encoder parameters; the two GetEncoderParameter
  // entries tell which parameters that encoder accepts.
  TGdipEntry<decltype(::GdipSaveImageToFile)> GdipSaveImageToFile{*this, "GdipSaveImageToFile"};
  TGdipEntry<decltype(::GdipSaveImageToStream)> GdipSaveImageToStream{*this, "GdipSaveImageToStream"};
  // Save-add writes further frames to a multi-frame file begun by a save that asked for multiple
  // frames.
  TGdipEntry<decltype(::GdipSaveAdd)> GdipSaveAdd{*this, "GdipSaveAdd"};
  TGdipEntry<decltype(::GdipSaveAddImage)> GdipSaveAddImage{*this, "GdipSaveAddImage"};
  // Gives a graphics that draws into the image; it is released through GdipDeleteGraphics.
  TGdipEntry<decltype(::GdipGetImageGraphicsContext)> GdipGetImageGraphicsContext{*this, "GdipGetImageGraphicsContext"};
  // Bounds come with the unit they are in; the dimension entry answers width and height as REALs.
  TGdipEntry<decltype(::GdipGetImageBounds)> GdipGetImageBounds{*this, "GdipGetImageBounds"};
  TGdipEntry<decltype(::GdipGetImageDimension)> GdipGetImageDimension{*this, "GdipGetImageDimension"};
  TGdipEntry<decltype(::GdipGetImageType)> GdipGetImageType{*this, "GdipGetImageType"};
  TGdipEntry<decltype(::GdipGetImageWidth)> GdipGetImageWidth{*this, "GdipGetImageWidth"};
  TGdipEntry<decltype(::GdipGetImageHeight)> GdipGetImageHeight{*this, "GdipGetImageHeight"};
  // Resolution is in dots per inch and sizes an image drawn without a destination size: an image
  // 200 pixels wide at 192 dpi draws 100 pixels wide on a 96-dpi graphics.
  TGdipEntry<decltype(::GdipGetImageHorizontalResolution)> GdipGetImageHorizontalResolution{
      *this, "GdipGetImageHorizontalResolution"};
  TGdipEntry<decltype(::GdipGetImageVerticalResolution)> GdipGetImageVerticalResolution{
      *this, "GdipGetImageVerticalResolution"};
  TGdipEntry<decltype(::GdipGetImageFlags)> GdipGetImageFlags{*this, "GdipGetImageFlags"};
  TGdipEntry<decltype(::GdipGetImageRawFormat)> GdipGetImageRawFormat{*this, "GdipGetImageRawFormat"};
  TGdipEntry<decltype(::GdipGetImagePixelFormat)> GdipGetImagePixelFormat{*this, "GdipGetImagePixelFormat"};
  // A thumbnail takes a size, plus an abort callback with its data.
  TGdipEntry<decltype(::GdipGetImageThumbnail)> GdipGetImageThumbnail{*this, "GdipGetImageThumbnail"};
  TGdipEntry<decltype(::GdipGetEncoderParameterListSize)> GdipGetEncoderParameterListSize{
      *this, "GdipGetEncoderParameterListSize"};
  TGdipEntry<decltype(::GdipGetEncoderParameterList)> GdipGetEncoderParameterList{*this, "GdipGetEncoderParameterList"};
  // Frames: count the dimensions, list their GUIDs, count the frames in one dimension, then select
  // one as the active frame.
  TGdipEntry<decltype(::GdipImageGetFrameDimensionsCount)> GdipImageGetFrameDimensionsCount{
      *this, "GdipImageGetFrameDimensionsCount"};
  TGdipEntry<decltype(::GdipImageGetFrameDimensionsList)> GdipImageGetFrameDimensionsList{
      *this, "GdipImageGetFrameDimensionsList"};
  TGdipEntry<decltype(::GdipImageGetFrameCount)> GdipImageGetFrameCount{*this, "GdipImageGetFrameCount"};
  TGdipEntry<decltype(::GdipImageSelectActiveFrame)> GdipImageSelectActiveFrame{*this, "GdipImageSelectActiveFrame"};
  // Rotates or flips the image in place; quarter turns swap width and height.
  TGdipEntry<decltype(::GdipImageRotateFlip)> GdipImageRotateFlip{*this, "GdipImageRotateFlip"};
  // The palette size in bytes comes first, and the buffer passed to the get form must be that
  // large.
  TGdipEntry<decltype(::GdipGetImagePalette)> GdipGetImagePalette{*this, "GdipGetImagePalette"};
  TGdipEntry<decltype(::GdipSetImagePalette)> GdipSetImagePalette{*this, "GdipSetImagePalette"};
  TGdipEntry<decltype(::GdipGetImagePaletteSize)> GdipGetImagePaletteSize{*this, "GdipGetImagePaletteSize"};
  // Property items are sized first through GdipGetPropertyItemSize, then read into a buffer of
  // that size.
  TGdipEntry<decltype(::GdipGetPropertyCount)> GdipGetPropertyCount{*this, "GdipGetPropertyCount"};
  TGdipEntry<decltype(::GdipGetPropertyIdList)> GdipGetPropertyIdList{*this, "GdipGetPropertyIdList"};
  TGdipEntry<decltype(::GdipGetPropertyItemSize)> GdipGetPropertyItemSize{*this, "GdipGetPropertyItemSize"};
  TGdipEntry<decltype(::GdipGetPropertyItem)> GdipGetPropertyItem{*this, "GdipGetPropertyItem"};
  TGdipEntry<decltype(::GdipGetPropertySize)> GdipGetPropertySize{*this, "GdipGetPropertySize"};
  TGdipEntry<decltype(::GdipGetAllPropertyItems)> GdipGetAllPropertyItems{*this, "GdipGetAllPropertyItems"};
  TGdipEntry<decltype(::GdipRemovePropertyItem)> GdipRemovePropertyItem{*this, "GdipRemovePropertyItem"};
  TGdipEntry<decltype(::GdipSetPropertyItem)> GdipSetPropertyItem{*this, "GdipSetPropertyItem"};
  // Locking gives direct access to a rectangle's pixels in a chosen format. Each lock must be
  // ended through GdipBitmapUnlockBits before the bitmap is drawn or locked again.
  TGdipEntry<decltype(::GdipBitmapLockBits)> GdipBitmapLockBits{*this, "GdipBitmapLockBits"};
  TGdipEntry<decltype(::GdipBitmapUnlockBits)> GdipBitmapUnlockBits{*this, "GdipBitmapUnlockBits"};
  // Get and set work one pixel at a time as ARGB; locking the bits serves bulk work.
  TGdipEntry<decltype(::GdipBitmapGetPixel)> GdipBitmapGetPixel{*this, "GdipBitmapGetPixel"};
  TGdipEntry<decltype(::GdipBitmapSetPixel)> GdipBitmapSetPixel{*this, "GdipBitmapSetPixel"};
  TGdipEntry<decltype(::GdipBitmapSetResolution)> GdipBitmapSetResolution{*this, "GdipBitmapSetResolution"};
  // A cached bitmap is built for one graphics and drawn there only at a position, without scaling.
  TGdipEntry<decltype(::GdipCreateCachedBitmap)> GdipCreateCachedBitmap{*this, "GdipCreateCachedBitmap"};
  TGdipEntry<decltype(::GdipDeleteCachedBitmap)> GdipDeleteCachedBitmap{*this, "GdipDeleteCachedBitmap"};
  TGdipEntry<decltype(::GdipDrawCachedBitmap)> GdipDrawCachedBitmap{*this, "GdipDrawCachedBitmap"};
  // Image attributes change colours while an image is drawn; they are released through
  // GdipDisposeImageAttributes.
  TGdipEntry<decltype(::GdipCreateImageAttributes)> GdipCreateImageAttributes{*this, "GdipCreateImageAttributes"};
  TGdipEntry<decltype(::GdipCloneImageAttributes)> GdipCloneImageAttributes{*this, "GdipCloneImageAttributes"};
  TGdipEntry<decltype(::GdipDisposeImageAttributes)> GdipDisposeImageAttributes{*this, "GdipDisposeImageAttributes"};
  TGdipEntry<decltype(::GdipSetImageAttributesToIdentity)> GdipSetImageAttributesToIdentity{
      *this, "GdipSetImageAttributesToIdentity"};
  TGdipEntry<decltype(::GdipResetImageAttributes)> GdipResetImageAttributes{*this, "GdipResetImageAttributes"};
  // Colour matrices are 5 x 5. The adjustment type chooses which kind of drawing they affect:
  // default, bitmap, brush, pen or text.
  TGdipEntry<decltype(::GdipSetImageAttributesColorMatrix)> GdipSetImageAttributesColorMatrix{
      *this, "GdipSetImageAttributesColorMatrix"};
  TGdipEntry<decltype(::GdipSetImageAttributesThreshold)> GdipSetImageAttributesThreshold{
      *this, "GdipSetImageAttributesThreshold"};
  TGdipEntry<decltype(::GdipSetImageAttributesGamma)> GdipSetImageAttributesGamma{*this, "GdipSetImageAttributesGamma"};
  TGdipEntry<decltype(::GdipSetImageAttributesNoOp)> GdipSetImageAttributesNoOp{*this, "GdipSetImageAttributesNoOp"};
  // Colour keys make every colour between a low and a high ARGB value transparent when drawn.
  TGdipEntry<decltype(::GdipSetImageAttributesColorKeys)> GdipSetImageAttributesColorKeys{
      *this, "GdipSetImageAttributesColorKeys"};
  TGdipEntry<decltype(::GdipSetImageAttributesOutputChannel)> GdipSetImageAttributesOutputChannel{
      *this, "GdipSetImageAttributesOutputChannel"};
  TGdipEntry<decltype(::GdipSetImageAttributesOutputChannelColorProfile)>
      GdipSetImageAttributesOutputChannelColorProfile{*this, "GdipSetImageAttributesOutputChannelColorProfile"};
  TGdipEntry<decltype(::GdipSetImageAttributesRemapTable)> GdipSetImageAttributesRemapTable{
      *this, "GdipSetImageAttributesRemapTable"};
  // Sets the wrap mode, and the colour used with clamping, for drawing an image larger than its
  // source.
  TGdipEntry<decltype(::GdipSetImageAttributesWrapMode)> GdipSetImageAttributesWrapMode{
      *this, "GdipSetImageAttributesWrapMode"};
  TGdipEntry<decltype(::GdipGetImageAttributesAdjustedPalette)> GdipGetImageAttributesAdjustedPalette{
      *this, "GdipGetImageAttributesAdjustedPalette"};
  // Font-family group: a nil collection means the installed fonts, and families are released
  // through GdipDeleteFontFamily.
  TGdipEntry<decltype(::GdipCreateFontFamilyFromName)> GdipCreateFontFamilyFromName{*this,
                                                                                    "GdipCreateFontFamilyFromName"};
  TGdipEntry<decltype(::GdipDeleteFontFamily)> GdipDeleteFontFamily{*this, "GdipDeleteFontFamily"};
  TGdipEntry<decltype(::GdipCloneFontFamily)> GdipCloneFontFamily{*this, "GdipCloneFontFamily"};
  // The generic entries answer the system's sans-serif, serif and monospace families.
  TGdipEntry<decltype(::GdipGetGenericFontFamilySansSerif)> GdipGetGenericFontFamilySansSerif{
      *this, "GdipGetGenericFontFamilySansSerif"};
  TGdipEntry<decltype(::GdipGetGenericFontFamilySerif)> GdipGetGenericFontFamilySerif{*this,
                                                                                      "GdipGetGenericFontFamilySerif"};
  TGdipEntry<decltype(::GdipGetGenericFontFamilyMonospace)> GdipGetGenericFontFamilyMonospace{
      *this, "GdipGetGenericFontFamilyMonospace"};
  // Writes the family name into a caller buffer of LF_FACESIZE UTF-16 characters, for a given
  // language id.
  TGdipEntry<decltype(::GdipGetFamilyName)> GdipGetFamilyName{*this, "GdipGetFamilyName"};
  // Answers through a BOOL output whether the family has that style.
  TGdipEntry<decltype(::GdipIsStyleAvailable)> GdipIsStyleAvailable{*this, "GdipIsStyleAvailable"};
  // Em height, cell ascent, cell descent and line spacing are in design units for a style; a point
  // size scales them by size over em height, e.g. ascent 1854 of em 2048 at 12 points gives about
  // 10.86 points.
  TGdipEntry<decltype(::GdipGetEmHeight)> GdipGetEmHeight{*this, "GdipGetEmHeight"};
  TGdipEntry<decltype(::GdipGetCellAscent)> GdipGetCellAscent{*this, "GdipGetCellAscent"};
  TGdipEntry<decltype(::GdipGetCellDescent)> GdipGetCellDescent{*this, "GdipGetCellDescent"};
  TGdipEntry<decltype(::GdipGetLineSpacing)> GdipGetLineSpacing{*this, "GdipGetLineSpacing"};
  TGdipEntry<decltype(::GdipGetFontCollectionFamilyCount)> GdipGetFontCollectionFamilyCount{
      *this, "GdipGetFontCollectionFamilyCount"};
  TGdipEntry<decltype(::GdipGetFontCollectionFamilyList)> GdipGetFontCollectionFamilyList{
      *this, "GdipGetFontCollectionFamilyList"};
  // Fonts are made from a DC's selected font, a LOGFONT, or a family with size, style and unit;
  // each is released through GdipDeleteFont.
  TGdipEntry<decltype(::GdipCreateFontFromDC)> GdipCreateFontFromDC{*this, "GdipCreateFontFromDC"};
  TGdipEntry<decltype(::GdipCreateFontFromLogfontA)> GdipCreateFontFromLogfontA{*this, "GdipCreateFontFromLogfontA"};
  TGdipEntry<decltype(::GdipCreateFontFromLogfontW)> GdipCreateFontFromLogfontW{*this, "GdipCreateFontFromLogfontW"};
  // The size is in the given unit; with the point unit, 12 means 12 points whatever the graphics'
  // resolution.
  TGdipEntry<decltype(::GdipCreateFont)> GdipCreateFont{*this, "GdipCreateFont"};
  TGdipEntry<decltype(::GdipCloneFont)> GdipCloneFont{*this, "GdipCloneFont"};
  TGdipEntry<decltype(::GdipDeleteFont)> GdipDeleteFont{*this, "GdipDeleteFont"};
  TGdipEntry<decltype(::GdipGetFamily)> GdipGetFamily{*this, "GdipGetFamily"};
  TGdipEntry<decltype(::GdipGetFontStyle)> GdipGetFontStyle{*this, "GdipGetFontStyle"};
  TGdipEntry<decltype(::GdipGetFontSize)> GdipGetFontSize{*this, "GdipGetFontSize"};
  TGdipEntry<decltype(::GdipGetFontUnit)> GdipGetFontUnit{*this, "GdipGetFontUnit"};
  // The height needs a graphics for its resolution; the GivenDPI form takes the dpi directly.
  TGdipEntry<decltype(::GdipGetFontHeight)> GdipGetFontHeight{*this, "GdipGetFontHeight"};
  TGdipEntry<decltype(::GdipGetFontHeightGivenDPI)> GdipGetFontHeightGivenDPI{*this, "GdipGetFontHeightGivenDPI"};
  TGdipEntry<decltype(::GdipGetLogFontA)> GdipGetLogFontA{*this, "GdipGetLogFontA"};
  TGdipEntry<decltype(::GdipGetLogFontW)> GdipGetLogFontW{*this, "GdipGetLogFontW"};
  // String formats carry the flags, alignment, trimming, hotkey-prefix handling and tab stops used
  // by the draw and measure entries; each is released through GdipDeleteStringFormat.
  TGdipEntry<decltype(::GdipCreateStringFormat)> GdipCreateStringFormat{*this, "GdipCreateStringFormat"};
  TGdipEntry<decltype(::GdipStringFormatGetGenericDefault)> GdipStringFormatGetGenericDefault{
      *this, "GdipStringFormatGetGenericDefault"};
  TGdipEntry<decltype(::GdipStringFormatGetGenericTypographic)> GdipStringFormatGetGenericTypographic{
      *this, "GdipStringFormatGetGenericTypographic"};
  TGdipEntry<decltype(::GdipDeleteStringFormat)> GdipDeleteStringFormat{*this, "GdipDeleteStringFormat"};
  TGdipEntry<decltype(::GdipCloneStringFormat)> GdipCloneStringFormat{*this, "GdipCloneStringFormat"};
  // Flags are bit values such as no-wrap and right-to-left, and each set call replaces the whole
  // set.
  TGdipEntry<decltype(::GdipSetStringFormatFlags)> GdipSetStringFormatFlags{*this, "GdipSetStringFormatFlags"};
  TGdipEntry<decltype(::GdipGetStringFormatFlags)> GdipGetStringFormatFlags{*this, "GdipGetStringFormatFlags"};
  // Align places text horizontally in the layout rectangle; line align places it vertically.
  TGdipEntry<decltype(::GdipSetStringFormatAlign)> GdipSetStringFormatAlign{*this, "GdipSetStringFormatAlign"};
  TGdipEntry<decltype(::GdipGetStringFormatAlign)> GdipGetStringFormatAlign{*this, "GdipGetStringFormatAlign"};
  TGdipEntry<decltype(::GdipSetStringFormatLineAlign)> GdipSetStringFormatLineAlign{*this,
                                                                                    "GdipSetStringFormatLineAlign"};
  TGdipEntry<decltype(::GdipGetStringFormatLineAlign)> GdipGetStringFormatLineAlign{*this,
                                                                                    "GdipGetStringFormatLineAlign"};
  // Trimming decides what happens to text that overflows the layout rectangle, such as cutting at
  // a character or adding an ellipsis.
  TGdipEntry<decltype(::GdipSetStringFormatTrimming)> GdipSetStringFormatTrimming{*this, "GdipSetStringFormatTrimming"};
  TGdipEntry<decltype(::GdipGetStringFormatTrimming)> GdipGetStringFormatTrimming{*this, "GdipGetStringFormatTrimming"};
  // The hotkey prefix chooses whether an ampersand is shown, hidden, or used to underline the next
  // character.
  TGdipEntry<decltype(::GdipSetStringFormatHotkeyPrefix)> GdipSetStringFormatHotkeyPrefix{
      *this, "GdipSetStringFormatHotkeyPrefix"};
  TGdipEntry<decltype(::GdipGetStringFormatHotkeyPrefix)> GdipGetStringFormatHotkeyPrefix{
      *this, "GdipGetStringFormatHotkeyPrefix"};
  // Tab stops are a first-tab offset and an array of distances, each measured from the stop before
  // it.
  TGdipEntry<decltype(::GdipSetStringFormatTabStops)> GdipSetStringFormatTabStops{*this, "GdipSetStringFormatTabStops"};
  TGdipEntry<decltype(::GdipGetStringFormatTabStops)> GdipGetStringFormatTabStops{*this, "GdipGetStringFormatTabStops"};
  TGdipEntry<decltype(::GdipGetStringFormatTabStopCount)> GdipGetStringFormatTabStopCount{
      *this, "GdipGetStringFormatTabStopCount"};
  // Digit substitution takes a language and a method that decides how digits are shaped.
  TGdipEntry<decltype(::GdipSetStringFormatDigitSubstitution)> GdipSetStringFormatDigitSubstitution{
      *this, "GdipSetStringFormatDigitSubstitution"};
  TGdipEntry<decltype(::GdipGetStringFormatDigitSubstitution)> GdipGetStringFormatDigitSubstitution{
      *this, "GdipGetStringFormatDigitSubstitution"};
  // The character ranges set here are what GdipMeasureCharacterRanges answers one region for each.
  TGdipEntry<decltype(::GdipSetStringFormatMeasurableCharacterRanges)> GdipSetStringFormatMeasurableCharacterRanges{
      *this, "GdipSetStringFormatMeasurableCharacterRanges"};
  TGdipEntry<decltype(::GdipGetStringFormatMeasurableCharacterRangeCount)>
      GdipGetStringFormatMeasurableCharacterRangeCount{*this, "GdipGetStringFormatMeasurableCharacterRangeCount"};
  // Graphics group: a graphics is made on a DC, a window or an image, and released through
  // GdipDeleteGraphics before its DC or window goes away.
  TGdipEntry<decltype(::GdipCreateFromHDC)> GdipCreateFromHDC{*this, "GdipCreateFromHDC"};
  // The 2 form also takes a device handle.
  TGdipEntry<decltype(::GdipCreateFromHDC2)> GdipCreateFromHDC2{*this, "GdipCreateFromHDC2"};
  // The HWND forms draw on the window's client area; the ICM form applies colour management.
  TGdipEntry<decltype(::GdipCreateFromHWND)> GdipCreateFromHWND{*this, "GdipCreateFromHWND"};
  TGdipEntry<decltype(::GdipCreateFromHWNDICM)> GdipCreateFromHWNDICM{*this, "GdipCreateFromHWNDICM"};
  TGdipEntry<decltype(::GdipDeleteGraphics)> GdipDeleteGraphics{*this, "GdipDeleteGraphics"};
  // Flush pushes pending drawing out and can either wait for completion or return at once.
  TGdipEntry<decltype(::GdipFlush)> GdipFlush{*this, "GdipFlush"};
  // Hands out the graphics' DC. No GDI+ drawing may go through that graphics until GdipReleaseDC
  // gives the DC back.
  TGdipEntry<decltype(::GdipGetDC)> GdipGetDC{*this, "GdipGetDC"};
  TGdipEntry<decltype(::GdipReleaseDC)> GdipReleaseDC{*this, "GdipReleaseDC"};
  // The settings from here on stay on the graphics until changed again or undone by
  // GdipRestoreGraphics.
  TGdipEntry<decltype(::GdipSetCompositingMode)> GdipSetCompositingMode{*this, "GdipSetCompositingMode"};
  TGdipEntry<decltype(::GdipGetCompositingMode)> GdipGetCompositingMode{*this, "GdipGetCompositingMode"};
  // The rendering origin anchors dither and hatch patterns, so adjoining fills line up.
  TGdipEntry<decltype(::GdipSetRenderingOrigin)> GdipSetRenderingOrigin{*this, "GdipSetRenderingOrigin"};
  TGdipEntry<decltype(::GdipGetRenderingOrigin)> GdipGetRenderingOrigin{*this, "GdipGetRenderingOrigin"};
  // The compositing mode chooses between blending with what lies below and copying over it; the
  // quality decides how carefully blending is done.
  TGdipEntry<decltype(::GdipSetCompositingQuality)> GdipSetCompositingQuality{*this, "GdipSetCompositingQuality"};
  TGdipEntry<decltype(::GdipGetCompositingQuality)> GdipGetCompositingQuality{*this, "GdipGetCompositingQuality"};
  // The smoothing mode sets antialiasing for lines and curves; text follows the text rendering
  // hint instead.
  TGdipEntry<decltype(::GdipSetSmoothingMode)> GdipSetSmoothingMode{*this, "GdipSetSmoothingMode"};
  TGdipEntry<decltype(::GdipGetSmoothingMode)> GdipGetSmoothingMode{*this, "GdipGetSmoothingMode"};
  // The pixel offset mode moves pixel centres by half a pixel, which shifts antialiased edges.
  TGdipEntry<decltype(::GdipSetPixelOffsetMode)> GdipSetPixelOffsetMode{*this, "GdipSetPixelOffsetMode"};
  TGdipEntry<decltype(::GdipGetPixelOffsetMode)> GdipGetPixelOffsetMode{*this, "GdipGetPixelOffsetMode"};
  // The text rendering hint picks grid fitting and antialiasing for text; the text contrast tunes
  // antialiased and ClearType text.
  TGdipEntry<decltype(::GdipSetTextRenderingHint)> GdipSetTextRenderingHint{*this, "GdipSetTextRenderingHint"};
  TGdipEntry<decltype(::GdipGetTextRenderingHint)> GdipGetTextRenderingHint{*this, "GdipGetTextRenderingHint"};
  TGdipEntry<decltype(::GdipSetTextContrast)> GdipSetTextContrast{*this, "GdipSetTextContrast"};
  TGdipEntry<decltype(::GdipGetTextContrast)> GdipGetTextContrast{*this, "GdipGetTextContrast"};
  // The interpolation mode decides how images are resampled when scaled.
  TGdipEntry<decltype(::GdipSetInterpolationMode)> GdipSetInterpolationMode{*this, "GdipSetInterpolationMode"};
  TGdipEntry<decltype(::GdipGetInterpolationMode)> GdipGetInterpolationMode{*this, "GdipGetInterpolationMode"};
  // World transform entries change the mapping from drawing coordinates to page coordinates; the
  // matrix order says whether a new step applies before or after the current ones.
  TGdipEntry<decltype(::GdipSetWorldTransform)> GdipSetWorldTransform{*this, "GdipSetWorldTransform"};
  TGdipEntry<decltype(::GdipResetWorldTransform)> GdipResetWorldTransform{*this, "GdipResetWorldTransform"};
  TGdipEntry<decltype(::GdipMultiplyWorldTransform)> GdipMultiplyWorldTransform{*this, "GdipMultiplyWorldTransform"};
  TGdipEntry<decltype(::GdipTranslateWorldTransform)> GdipTranslateWorldTransform{*this, "GdipTranslateWorldTransform"};
  TGdipEntry<decltype(::GdipScaleWorldTransform)> GdipScaleWorldTransform{*this, "GdipScaleWorldTransform"};
  TGdipEntry<decltype(::GdipRotateWorldTransform)> GdipRotateWorldTransform{*this, "GdipRotateWorldTransform"};
  TGdipEntry<decltype(::GdipGetWorldTransform)> GdipGetWorldTransform{*this, "GdipGetWorldTransform"};
  // Page unit and scale map page coordinates to the device, and the two Dpi entries answer the
  // device resolution; with millimetres at 96 dpi, one unit is 96 / 25.4, about 3.78 pixels.
  TGdipEntry<decltype(::GdipGetPageUnit)> GdipGetPageUnit{*this, "GdipGetPageUnit"};
  TGdipEntry<decltype(::GdipGetPageScale)> GdipGetPageScale{*this, "GdipGetPageScale"};
  TGdipEntry<decltype(::GdipSetPageUnit)> GdipSetPageUnit{*this, "GdipSetPageUnit"};
  TGdipEntry<decltype(::GdipSetPageScale)> GdipSetPageScale{*this, "GdipSetPageScale"};
  TGdipEntry<decltype(::GdipGetDpiX)> GdipGetDpiX{*this, "GdipGetDpiX"};
  TGdipEntry<decltype(::GdipGetDpiY)> GdipGetDpiY{*this, "GdipGetDpiY"};
  // Converts points in place between the world, page and device coordinate spaces.
  TGdipEntry<decltype(::GdipTransformPoints)> GdipTransformPoints{*this, "GdipTransformPoints"};
  TGdipEntry<decltype(::GdipTransformPointsI)> GdipTransformPointsI{*this, "GdipTransformPointsI"};
  // Replaces an ARGB value in place with the nearest colour the device can show.
  TGdipEntry<decltype(::GdipGetNearestColor)> GdipGetNearestColor{*this, "GdipGetNearestColor"};
  // Clears the drawing surface to one ARGB colour.
  TGdipEntry<decltype(::GdipGraphicsClear)> GdipGraphicsClear{*this, "GdipGraphicsClear"};
  // Draw entries stroke with a pen, in world units through the current transform.
  TGdipEntry<decltype(::GdipDrawLine)> GdipDrawLine{*this, "GdipDrawLine"};
  TGdipEntry<decltype(::GdipDrawLineI)> GdipDrawLineI{*this, "GdipDrawLineI"};
  // Lines and polylines take arrays with a count; a polyline of n points draws n - 1 segments.
  TGdipEntry<decltype(::GdipDrawLines)> GdipDrawLines{*this, "GdipDrawLines"};
  TGdipEntry<decltype(::GdipDrawLinesI)> GdipDrawLinesI{*this, "GdipDrawLinesI"};
  TGdipEntry<decltype(::GdipDrawArc)> GdipDrawArc{*this, "GdipDrawArc"};
  TGdipEntry<decltype(::GdipDrawArcI)> GdipDrawArcI{*this, "GdipDrawArcI"};
  // A Bezier takes four points; the Beziers forms take 3k + 1 points for k segments, e.g. 7 points
  // for 2.
  TGdipEntry<decltype(::GdipDrawBezier)> GdipDrawBezier{*this, "GdipDrawBezier"};
  TGdipEntry<decltype(::GdipDrawBezierI)> GdipDrawBezierI{*this, "GdipDrawBezierI"};
  TGdipEntry<decltype(::GdipDrawBeziers)> GdipDrawBeziers{*this, "GdipDrawBeziers"};
  TGdipEntry<decltype(::GdipDrawBeziersI)> GdipDrawBeziersI{*this, "GdipDrawBeziersI"};
  // Rectangles take x, y, width and height, so (10, 10, 20, 5) reaches x 30 and y 15.
  TGdipEntry<decltype(::GdipDrawRectangle)> GdipDrawRectangle{*this, "GdipDrawRectangle"};
  TGdipEntry<decltype(::GdipDrawRectangleI)> GdipDrawRectangleI{*this, "GdipDrawRectangleI"};
  TGdipEntry<decltype(::GdipDrawRectangles)> GdipDrawRectangles{*this, "GdipDrawRectangles"};
  TGdipEntry<decltype(::GdipDrawRectanglesI)> GdipDrawRectanglesI{*this, "GdipDrawRectanglesI"};
  TGdipEntry<decltype(::GdipDrawEllipse)> GdipDrawEllipse{*this, "GdipDrawEllipse"};
  TGdipEntry<decltype(::GdipDrawEllipseI)> GdipDrawEllipseI{*this, "GdipDrawEllipseI"};
  // Pies take a bounding rectangle with start and sweep angles in degrees and draw the arc plus
  // two radii.
  TGdipEntry<decltype(::GdipDrawPie)> GdipDrawPie{*this, "GdipDrawPie"};
  TGdipEntry<decltype(::GdipDrawPieI)> GdipDrawPieI{*this, "GdipDrawPieI"};
  TGdipEntry<decltype(::GdipDrawPolygon)> GdipDrawPolygon{*this, "GdipDrawPolygon"};
  TGdipEntry<decltype(::GdipDrawPolygonI)> GdipDrawPolygonI{*this, "GdipDrawPolygonI"};
  TGdipEntry<decltype(::GdipDrawPath)> GdipDrawPath{*this, "GdipDrawPath"};
  // Curves pass through every point; Curve2 adds a tension, and Curve3 an offset and a segment
  // count.
  TGdipEntry<decltype(::GdipDrawCurve)> GdipDrawCurve{*this, "GdipDrawCurve"};
  TGdipEntry<decltype(::GdipDrawCurveI)> GdipDrawCurveI{*this, "GdipDrawCurveI"};
  TGdipEntry<decltype(::GdipDrawCurve2)> GdipDrawCurve2{*this, "GdipDrawCurve2"};
  TGdipEntry<decltype(::GdipDrawCurve2I)> GdipDrawCurve2I{*this, "GdipDrawCurve2I"};
  TGdipEntry<decltype(::GdipDrawCurve3)> GdipDrawCurve3{*this, "GdipDrawCurve3"};
  TGdipEntry<decltype(::GdipDrawCurve3I)> GdipDrawCurve3I{*this, "GdipDrawCurve3I"};
  TGdipEntry<decltype(::GdipDrawClosedCurve)> GdipDrawClosedCurve{*this, "GdipDrawClosedCurve"};
  TGdipEntry<decltype(::GdipDrawClosedCurveI)> GdipDrawClosedCurveI{*this, "GdipDrawClosedCurveI"};
  TGdipEntry<decltype(::GdipDrawClosedCurve2)> GdipDrawClosedCurve2{*this, "GdipDrawClosedCurve2"};
  TGdipEntry<decltype(::GdipDrawClosedCurve2I)> GdipDrawClosedCurve2I{*this, "GdipDrawClosedCurve2I"};
  // Fill entries take a brush; the polygon and closed-curve-2 forms also take a fill mode for
  // self-crossing shapes.
  TGdipEntry<decltype(::GdipFillRectangle)> GdipFillRectangle{*this, "GdipFillRectangle"};
  TGdipEntry<decltype(::GdipFillRectangleI)> GdipFillRectangleI{*this, "GdipFillRectangleI"};
  TGdipEntry<decltype(::GdipFillRectangles)> GdipFillRectangles{*this, "GdipFillRectangles"};
  TGdipEntry<decltype(::GdipFillRectanglesI)> GdipFillRectanglesI{*this, "GdipFillRectanglesI"};
  TGdipEntry<decltype(::GdipFillPolygon)> GdipFillPolygon{*this, "GdipFillPolygon"};
  TGdipEntry<decltype(::GdipFillPolygonI)> GdipFillPolygonI{*this, "GdipFillPolygonI"};
  TGdipEntry<decltype(::GdipFillEllipse)> GdipFillEllipse{*this, "GdipFillEllipse"};
  TGdipEntry<decltype(::GdipFillEllipseI)> GdipFillEllipseI{*this, "GdipFillEllipseI"};
  TGdipEntry<decltype(::GdipFillPie)> GdipFillPie{*this, "GdipFillPie"};
  TGdipEntry<decltype(::GdipFillPieI)> GdipFillPieI{*this, "GdipFillPieI"};
  // Fills the path's interior using the path's own fill mode.
  TGdipEntry<decltype(::GdipFillPath)> GdipFillPath{*this, "GdipFillPath"};
  TGdipEntry<decltype(::GdipFillClosedCurve)> GdipFillClosedCurve{*this, "GdipFillClosedCurve"};
  TGdipEntry<decltype(::GdipFillClosedCurveI)> GdipFillClosedCurveI{*this, "GdipFillClosedCurveI"};
  TGdipEntry<decltype(::GdipFillClosedCurve2)> GdipFillClosedCurve2{*this, "GdipFillClosedCurve2"};
  TGdipEntry<decltype(::GdipFillClosedCurve2I)> GdipFillClosedCurve2I{*this, "GdipFillClosedCurve2I"};
  // Fills a region under the current world transform.
  TGdipEntry<decltype(::GdipFillRegion)> GdipFillRegion{*this, "GdipFillRegion"};
  // Image drawing: at a point at the image's own size, into a rectangle, onto three points of a
  // parallelogram, or a source part into a destination with unit, attributes and abort callback.
  TGdipEntry<decltype(::GdipDrawImage)> GdipDrawImage{*this, "GdipDrawImage"};
  TGdipEntry<decltype(::GdipDrawImageI)> GdipDrawImageI{*this, "GdipDrawImageI"};
  TGdipEntry<decltype(::GdipDrawImageRect)> GdipDrawImageRect{*this, "GdipDrawImageRect"};
  TGdipEntry<decltype(::GdipDrawImageRectI)> GdipDrawImageRectI{*this, "GdipDrawImageRectI"};
  TGdipEntry<decltype(::GdipDrawImagePoints)> GdipDrawImagePoints{*this, "GdipDrawImagePoints"};
  TGdipEntry<decltype(::GdipDrawImagePointsI)> GdipDrawImagePointsI{*this, "GdipDrawImagePointsI"};
  TGdipEntry<decltype(::GdipDrawImagePointRect)> GdipDrawImagePointRect{*this, "GdipDrawImagePointRect"};
  TGdipEntry<decltype(::GdipDrawImagePointRectI)> GdipDrawImagePointRectI{*this, "GdipDrawImagePointRectI"};
  TGdipEntry<decltype(::GdipDrawImageRectRect)> GdipDrawImageRectRect{*this, "GdipDrawImageRectRect"};
  TGdipEntry<decltype(::GdipDrawImageRectRectI)> GdipDrawImageRectRectI{*this, "GdipDrawImageRectRectI"};
  TGdipEntry<decltype(::GdipDrawImagePointsRect)> GdipDrawImagePointsRect{*this, "GdipDrawImagePointsRect"};
  TGdipEntry<decltype(::GdipDrawImagePointsRectI)> GdipDrawImagePointsRectI{*this, "GdipDrawImagePointsRectI"};
  // Strings take UTF-16 text with a length (-1 for null-terminated), a font, a layout rectangle, a
  // format and a brush.
  TGdipEntry<decltype(::GdipDrawString)> GdipDrawString{*this, "GdipDrawString"};
  // Measuring answers the bounding box and, through optional outputs, how many characters fitted
  // and how many lines were filled.
  TGdipEntry<decltype(::GdipMeasureString)> GdipMeasureString{*this, "GdipMeasureString"};
  TGdipEntry<decltype(::GdipMeasureCharacterRanges)> GdipMeasureCharacterRanges{*this, "GdipMeasureCharacterRanges"};
  // Driver strings draw glyphs or characters at positions given one by one.
  TGdipEntry<decltype(::GdipDrawDriverString)> GdipDrawDriverString{*this, "GdipDrawDriverString"};
  TGdipEntry<decltype(::GdipMeasureDriverString)> GdipMeasureDriverString{*this, "GdipMeasureDriverString"};
  // Clip entries combine with the current clip through a combine mode; GdipResetClip makes the
  // clip infinite again.
  TGdipEntry<decltype(::GdipSetClipGraphics)> GdipSetClipGraphics{*this, "GdipSetClipGraphics"};
  TGdipEntry<decltype(::GdipSetClipRect)> GdipSetClipRect{*this, "GdipSetClipRect"};
  TGdipEntry<decltype(::GdipSetClipRectI)> GdipSetClipRectI{*this, "GdipSetClipRectI"};
  TGdipEntry<decltype(::GdipSetClipPath)> GdipSetClipPath{*this, "GdipSetClipPath"};
  TGdipEntry<decltype(::GdipSetClipRegion)> GdipSetClipRegion{*this, "GdipSetClipRegion"};
  TGdipEntry<decltype(::GdipSetClipHrgn)> GdipSetClipHrgn{*this, "GdipSetClipHrgn"};
  TGdipEntry<decltype(::GdipResetClip)> GdipResetClip{*this, "GdipResetClip"};
  // Moves the clip by dx, dy in world units.
  TGdipEntry<decltype(::GdipTranslateClip)> GdipTranslateClip{*this, "GdipTranslateClip"};
  TGdipEntry<decltype(::GdipTranslateClipI)> GdipTranslateClipI{*this, "GdipTranslateClipI"};
  TGdipEntry<decltype(::GdipGetClip)> GdipGetClip{*this, "GdipGetClip"};
  TGdipEntry<decltype(::GdipGetClipBounds)> GdipGetClipBounds{*this, "GdipGetClipBounds"};
  TGdipEntry<decltype(::GdipGetClipBoundsI)> GdipGetClipBoundsI{*this, "GdipGetClipBoundsI"};
  // The IsClipEmpty, IsVisibleClipEmpty and IsVisible entries answer through a BOOL output.
  TGdipEntry<decltype(::GdipIsClipEmpty)> GdipIsClipEmpty{*this, "GdipIsClipEmpty"};
  // Visible clip bounds are the clip intersected with the visible area of the window or surface.
  TGdipEntry<decltype(::GdipGetVisibleClipBounds)> GdipGetVisibleClipBounds{*this, "GdipGetVisibleClipBounds"};
  TGdipEntry<decltype(::GdipGetVisibleClipBoundsI)> GdipGetVisibleClipBoundsI{*this, "GdipGetVisibleClipBoundsI"};
  TGdipEntry<decltype(::GdipIsVisibleClipEmpty)> GdipIsVisibleClipEmpty{*this, "GdipIsVisibleClipEmpty"};
  TGdipEntry<decltype(::GdipIsVisiblePoint)> GdipIsVisiblePoint{*this, "GdipIsVisiblePoint"};
  TGdipEntry<decltype(::GdipIsVisiblePointI)> GdipIsVisiblePointI{*this, "GdipIsVisiblePointI"};
  TGdipEntry<decltype(::GdipIsVisibleRect)> GdipIsVisibleRect{*this, "GdipIsVisibleRect"};
  TGdipEntry<decltype(::GdipIsVisibleRectI)> GdipIsVisibleRectI{*this, "GdipIsVisibleRectI"};
  // Save answers a state token. Restoring that token brings back the transform, clip and quality
  // settings and drops every state saved after it.
  TGdipEntry<decltype(::GdipSaveGraphics)> GdipSaveGraphics{*this, "GdipSaveGraphics"};
  TGdipEntry<decltype(::GdipRestoreGraphics)> GdipRestoreGraphics{*this, "GdipRestoreGraphics"};
  // Begin-container entries answer a token for GdipEndContainer; the forms with rectangles map a
  // source rectangle onto a destination for drawing inside the container.
  TGdipEntry<decltype(::GdipBeginContainer)> GdipBeginContainer{*this, "GdipBeginContainer"};
  TGdipEntry<decltype(::GdipBeginContainerI)> GdipBeginContainerI{*this, "GdipBeginContainerI"};
  TGdipEntry<decltype(::GdipBeginContainer2)> GdipBeginContainer2{*this, "GdipBeginContainer2"};
  // Ending a container restores the state from before its begin and discards any saves made inside
  // it.
  TGdipEntry<decltype(::GdipEndContainer)> GdipEndContainer{*this, "GdipEndContainer"};
  // A new entry needs no other registration: its slot joins the list as the member is built.
  TGdipEntry<decltype(::GdipComment)> GdipComment{*this, "GdipComment"};
};

// The table (slots empty while the library is not loaded).
TGdiplusApi& Api();
// Handle of "gdiplus.dll"; nullptr while it is not loaded.
HMODULE GdiplusLibrary();

// Start of the unit: loads "gdiplus.dll", whose exports the slots then find
// by name at their first use. A missing library leaves every slot empty.
// Does nothing when already loaded.
void InitializeGdiplusApi();
// End of the unit: frees the library and empties every slot. Does nothing
// when nothing is loaded.
void FinalizeGdiplusApi();

// Value builders.
TGPPointF GPPointF(Single x, Single y);
// Takes a width and height, not a right and bottom edge: GPRectF(10, 20, 30, 40) spans x 10 to 40
// and y 20 to 60.
TGPRectF GPRectF(Single x, Single y, Single width, Single height);
// (a << 24) | (r << 16) | (g << 8) | b.
ARGB ComposeARGB(Byte a, Byte r, Byte g, Byte b);

}  // namespace gdiplus_runtime
