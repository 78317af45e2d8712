// SVG icons: parse and render a 50 KB set of icons to 256 x 256 bitmaps with
// the document engine, and the same set with Qt's SVG renderer and with the
// system's SVG library in turns in the same run (bench/PairedRuns.h; the
// references exist only here). The engine's targets: at most 0.7 times Qt's
// renderer's CPU time and 1.5 times the library's. A second case guards the
// parse against work that grows faster than the document: ten times the
// classed elements must take about ten times as long (at most 12).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/PairedRuns.h"
#include "foundation/gdiplus_runtime/GdiplusApi.h"
#include "foundation/gdiplus_runtime/GdiplusClasses.h"
#include "foundation/graphics/AdvNamedColors.h"
#include "foundation/svg/AdvGraphicsSVGImport.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/testing/GuiTestApp.h"

// After the project's headers (these define TRUE and FALSE as macros) and
// before Qt's (whose keywords clash with their field names).
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace {

constexpr int kSide = 256;

// A deterministic icon set of about 50 KB: shapes, paths with curves and
// arcs, transforms, gradients and opacity, as a typical icon font exports.
const std::vector<std::string>& IconSet() {
  static const std::vector<std::string> icons = [] {
    std::vector<std::string> set;
    std::size_t total = 0;
    for (int i = 0; total < 50 * 1024; ++i) {
      const int a = 2 + i % 7, b = 3 + (i * 5) % 11, c = (i * 37) % 360;
      std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" width=\"24\" height=\"24\">";
      s += "<defs><linearGradient id=\"g" + std::to_string(i) +
           "\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"><stop offset=\"0\" stop-color=\"#1e88e5\"/>"
           "<stop offset=\"1\" stop-color=\"#0d47a1\"/></linearGradient></defs>";
      s += "<rect x=\"1\" y=\"1\" width=\"22\" height=\"22\" rx=\"4\" fill=\"url(#g" + std::to_string(i) + ")\"/>";
      s += "<g transform=\"rotate(" + std::to_string(c) + " 12 12)\" opacity=\"0.9\">";
      s += "<path d=\"M" + std::to_string(a) + " 12 C" + std::to_string(a) + " " + std::to_string(b) +
           " 20 " + std::to_string(b) + " 20 12 S" + std::to_string(a + 4) + " 22 " + std::to_string(a) +
           " 12z\" fill=\"#ffffff\" fill-opacity=\"0.8\"/>";
      s += "<path d=\"M6 18 a6 6 0 0 1 12 0 l-2 0 a4 4 0 0 0 -8 0z\" fill=\"#ffc107\"/>";
      s += "<circle cx=\"" + std::to_string(6 + i % 12) + "\" cy=\"7\" r=\"2.5\" fill=\"#e53935\" stroke=\"#ffffff\""
           " stroke-width=\"1\"/>";
      s += "<polyline points=\"4,20 8,16 12,19 16,14 20,18\" fill=\"none\" stroke=\"#212121\" stroke-width=\"1.5\"/>";
      s += "</g></svg>";
      total += s.size();
      set.push_back(std::move(s));
    }
    return set;
  }();
  return icons;
}

void SVGBenchStart() {
  static const bool started = [] {
    // The allocator keeps what a case frees, so every side runs on memory
    // already mapped, whichever cases run: each side's 256 x 256 images and
    // documents would otherwise fault in afresh at every set as the
    // allocator hands them back, which is the kernel's time, not the side's,
    // and which side pays it more varied from run to run.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    EnsureGuiApplication();
    InitializeNamedColors();
    RegisterGdiplusModule();
    gdiplus_runtime::InitializeGdiplusApi();
    gdiplus_runtime::InitializeGdiplusClasses();
    return true;
  }();
  (void)started;
}

// One pass over the icon set with the engine.
[[gnu::noinline]] void EngineSet() {
  for (const std::string& icon : IconSet()) {
    TAdvGraphicsSVGImport doc;
    doc.LoadFromText(Utf8ToString(icon));
    benchmark::DoNotOptimize(doc.GenerateBitmap(kSide, kSide));
  }
}

[[gnu::noinline]] void QtSvgSet() {
  for (const std::string& icon : IconSet()) {
    QSvgRenderer renderer(QByteArray::fromRawData(icon.data(), qsizetype(icon.size())));
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

[[gnu::noinline]] void LibrsvgSet() {
  for (const std::string& icon : IconSet()) {
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(icon.data()), gsize(icon.size()), nullptr);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, kSide, kSide};
    if (handle) rsvg_handle_render_document(handle, cr, &viewport, nullptr);
    cairo_destroy(cr);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    cairo_surface_destroy(surface);
    if (handle) g_object_unref(handle);
  }
}

// The engine beside Qt's renderer: the ratio the target is about.
void BM_EngineVsQtSvg(benchmark::State& state) {
  SVGBenchStart();
  EngineSet();
  QtSvgSet();
  paired_runs::Compare(state, 1, EngineSet, QtSvgSet);
  state.counters["icons"] = double(IconSet().size());
}

// The engine beside the system's SVG library.
void BM_EngineVsLibrsvg(benchmark::State& state) {
  SVGBenchStart();
  EngineSet();
  LibrsvgSet();
  paired_runs::Compare(state, 1, EngineSet, LibrsvgSet);
}

// The parse alone, to tell the two halves of the engine's time apart.
void BM_EngineParseOnly(benchmark::State& state) {
  SVGBenchStart();
  const auto& icons = IconSet();
  for (auto _ : state) {
    for (const std::string& icon : icons) {
      TAdvGraphicsSVGImport doc;
      doc.LoadFromText(Utf8ToString(icon));
      benchmark::DoNotOptimize(doc.ElementCount());
    }
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(icons.size()));
}

// A document of ACount elements that all name one class rule, half of them
// twice (attribute and style), as an exported icon sheet has them.
std::string ClassedDocument(int ACount) {
  std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\"><style>.a{fill:red}</style>";
  for (int i = 0; i < ACount; ++i)
    s += i % 2 ? "<rect class=\"a\" width=\"1\" height=\"1\"/>"
               : "<rect class=\"a\" style=\"class:a\" width=\"1\" height=\"1\"/>";
  return s + "</svg>";
}

void LoadClassed(const String& AText, int ACount) {
  TAdvGraphicsSVGImport doc;
  doc.LoadFromText(AText);
  if (doc.ElementCount() != ACount) std::abort();
  benchmark::DoNotOptimize(doc.ElementCount());
}

// 80,000 classed elements beside 8,000 in turns: "ratio" is the time of the
// large load over the small one; a scan per element (quadratic) gives about 100.
void BM_ClassedElementsScale(benchmark::State& state) {
  SVGBenchStart();
  constexpr int kSmall = 8000, kLarge = 80000;
  const String small = Utf8ToString(ClassedDocument(kSmall)), large = Utf8ToString(ClassedDocument(kLarge));
  const auto loadLarge = [&large] { LoadClassed(large, kLarge); };
  const auto loadSmall = [&small] { LoadClassed(small, kSmall); };
  // Both loads run on memory already mapped (SVGBenchStart): the large one
  // would otherwise fault its hundred-odd megabytes in afresh every round.
  loadLarge();
  loadSmall();
  paired_runs::Compare(state, 1, loadLarge, loadSmall);
  state.counters["small"] = kSmall;
  state.counters["large"] = kLarge;
}

}  // namespace

BENCHMARK(BM_ClassedElementsScale)->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineVsQtSvg)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineVsLibrsvg)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineParseOnly)->Unit(benchmark::kMillisecond);
