// The memory one glow-button measurement takes: a toolbar measures every
// button in each of its three size states whenever it lays out, so a
// measurement that allocates a picture-sized scratch surface costs megabytes
// each time. Counted by the bytes the C allocator hands out during the
// measurements (all of them, however short-lived) and the most that is live
// at once, against a QPushButton working out the size it wants for the same
// caption and icon. Time is compared in paired runs (bench/PairedRuns.h).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "bench/PairedRuns.h"
#include "platform/testing/GuiTestApp.h"
#include "controls/AdvGlowButton.h"
#include "foundation/gdiplus/GdiplusBase.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"

// The C allocator counted while a measurement runs: every allocation of the
// process goes through these, operator new included (the aligned forms of
// new take aligned_alloc). The bench checks each way in before it counts.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* __libc_memalign(size_t, size_t);
extern "C" void* __libc_valloc(size_t);
extern "C" void* __libc_pvalloc(size_t);
extern "C" void __libc_free(void*);

namespace {

std::atomic<bool> counting{false};
std::atomic<long long> handedOut{0}, live{0}, peak{0};

// The blocks taken while counting, with what each added to the live bytes:
// a block from before the count that is freed during it (a cache emptied)
// takes nothing off, so the live bytes never go below what the measurement
// holds. Open addressing in a fixed table (the allocator may not allocate),
// under one lock; a full table spoils the count.
constexpr size_t kSlots = size_t(1) << 20;
void* const kGone = reinterpret_cast<void*>(1);
struct TSlot {
  void* Block;
  long long Bytes;
};
TSlot taken[kSlots];
std::atomic_flag tableLock = ATOMIC_FLAG_INIT;
bool tableFull = false;

struct TTableLock {
  TTableLock() {
    while (tableLock.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~TTableLock() { tableLock.clear(std::memory_order_release); }
};

size_t SlotOf(const void* p) { return (reinterpret_cast<uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull >> 44; }

void Remember(void* p, long long bytes) {
  for (size_t i = SlotOf(p), n = 0; n < kSlots; i = (i + 1) % kSlots, ++n) {
    if (taken[i].Block == nullptr || taken[i].Block == kGone) {
      taken[i] = {p, bytes};
      return;
    }
  }
  tableFull = true;
}

// What the block added to the live bytes; 0 for one from before the count.
long long Forget(void* p) {
  for (size_t i = SlotOf(p), n = 0; n < kSlots && taken[i].Block != nullptr; i = (i + 1) % kSlots, ++n) {
    if (taken[i].Block == p) {
      taken[i].Block = kGone;
      return taken[i].Bytes;
    }
  }
  return 0;
}

void AddLive(long long n) {
  const long long now = live += n;
  long long was = peak.load();
  while (now > was && !peak.compare_exchange_weak(was, now)) {
  }
}

void Took(void* p) {
  if (p == nullptr || !counting.load(std::memory_order_relaxed)) return;
  const long long n = (long long)malloc_usable_size(p);
  handedOut += n;
  {
    TTableLock lock;
    Remember(p, n);
  }
  AddLive(n);
}

void Gave(void* p) {
  if (p == nullptr || !counting.load(std::memory_order_relaxed)) return;
  TTableLock lock;
  live -= Forget(p);
}

}  // namespace

extern "C" void* malloc(size_t n) {
  void* p = __libc_malloc(n);
  Took(p);
  return p;
}
extern "C" void* calloc(size_t n, size_t size) {
  void* p = __libc_calloc(n, size);
  Took(p);
  return p;
}
extern "C" void* realloc(void* old, size_t n) {
  if (old == nullptr) return malloc(n);
  if (!counting.load(std::memory_order_relaxed)) return __libc_realloc(old, n);
  // Under the lock: once the old block is given back another thread may be
  // handed its address.
  TTableLock lock;
  const long long before = (long long)malloc_usable_size(old);
  void* p = __libc_realloc(old, n);
  if (p == nullptr && n != 0) return nullptr;  // refused: the old block stays as it was
  const long long held = Forget(old);
  live -= held;
  if (p == nullptr) return nullptr;  // size 0: freed
  // A block grown hands out the growth; one from before the count adds only that to the live bytes.
  const long long after = (long long)malloc_usable_size(p);
  const long long grown = after > before ? after - before : 0;
  handedOut += grown;
  const long long mine = held > 0 ? after : grown;
  Remember(p, mine);
  AddLive(mine);
  return p;
}
extern "C" void free(void* p) {
  Gave(p);
  __libc_free(p);
}
extern "C" void* memalign(size_t alignment, size_t n) {
  void* p = __libc_memalign(alignment, n);
  Took(p);
  return p;
}
extern "C" void* aligned_alloc(size_t alignment, size_t n) {
  // An alignment that is no power of two is refused, as the C library does.
  if (alignment == 0 || (alignment & (alignment - 1)) != 0) {
    errno = EINVAL;
    return nullptr;
  }
  void* p = __libc_memalign(alignment, n);
  Took(p);
  return p;
}
extern "C" int posix_memalign(void** out, size_t alignment, size_t n) {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* p = __libc_memalign(alignment, n);
  if (p == nullptr) return ENOMEM;
  Took(p);
  *out = p;
  return 0;
}
extern "C" void* valloc(size_t n) {
  void* p = __libc_valloc(n);
  Took(p);
  return p;
}
extern "C" void* pvalloc(size_t n) {
  void* p = __libc_pvalloc(n);
  Took(p);
  return p;
}

namespace {

struct TAllocation {
  long long HandedOut = 0, Peak = 0;
};

void StartCount() {
  {
    TTableLock lock;
    std::memset(taken, 0, sizeof taken);
    tableFull = false;
  }
  handedOut = 0;
  live = 0;
  peak = 0;
  counting = true;
}

template <class Work>
TAllocation Counted(Work&& W) {
  StartCount();
  W();
  counting = false;
  return {handedOut.load(), peak.load()};
}

// The pointer escapes, so the compiler cannot drop an allocation that is freed at once.
void* Kept(void* p) {
  benchmark::DoNotOptimize(p);
  return p;
}

// The name of the first way of allocating that the counter does not see; empty when it sees all.
const char* UncountedAllocator() {
  constexpr size_t kSize = 1000;
  struct Way {
    const char* Name;
    void (*Run)();
  } ways[] = {
      {"malloc", [] { free(Kept(malloc(kSize))); }},
      {"calloc", [] { free(Kept(calloc(1, kSize))); }},
      {"realloc", [] { free(Kept(realloc(nullptr, kSize))); }},
      {"memalign", [] { free(Kept(memalign(64, kSize))); }},
      {"aligned_alloc", [] { free(Kept(aligned_alloc(64, kSize))); }},
      {"posix_memalign",
       [] {
         void* p = nullptr;
         if (posix_memalign(&p, 64, kSize) == 0) free(Kept(p));
       }},
      {"valloc", [] { free(Kept(valloc(kSize))); }},
      {"operator new", [] { ::operator delete(Kept(::operator new(kSize))); }},
      {"aligned operator new",
       [] { ::operator delete(Kept(::operator new(kSize, std::align_val_t(64))), std::align_val_t(64)); }},
      {"aligned operator new[]",
       [] { ::operator delete[](Kept(::operator new[](kSize, std::align_val_t(128))), std::align_val_t(128)); }},
  };
  for (const Way& w : ways) {
    StartCount();
    w.Run();
    counting = false;
    if (handedOut.load() < (long long)kSize || live.load() != 0) return w.Name;
  }
  return "";
}

// The name of the first case the live count gets wrong; empty when all are right.
const char* MiscountedCase() {
  constexpr size_t kSize = 1000;
  struct Case {
    const char* Name;
    size_t Live, Peak;  // after the work, in bytes asked for
    // Given a block from before the count; answers a block to free once it is over.
    void* (*Run)(void* older);
  } cases[] = {
      // A block from before the count freed during it takes nothing off.
      {"a free of an older block", 0, 0,
       [](void* older) -> void* {
         free(older);
         return nullptr;
       }},
      {"an older block freed beside a new one", kSize, kSize,
       [](void* older) {
         void* p = Kept(malloc(kSize));
         free(older);
         return p;
       }},
      // A refused realloc leaves the block counted as it was.
      {"a refused realloc", 2 * kSize, 2 * kSize,
       [](void* older) {
         free(older);
         void* p = Kept(malloc(2 * kSize));
         volatile size_t tooMuch = ~size_t(0) / 2 + 1;
         if (Kept(realloc(p, tooMuch)) != nullptr) std::abort();
         return p;
       }},
      // An older block grown holds its growth.
      {"a realloc of an older block", 3 * kSize, 3 * kSize, [](void* older) { return Kept(realloc(older, 4 * kSize)); }},
      {"realloc to size 0", 0, kSize,
       [](void* older) -> void* {
         free(older);
         Kept(realloc(Kept(malloc(kSize)), 0));
         return nullptr;
       }},
  };
  for (const Case& c : cases) {
    void* older = malloc(kSize);
    const long long unit = (long long)malloc_usable_size(older) - (long long)kSize;
    StartCount();
    void* left = c.Run(older);
    counting = false;
    free(left);
    const long long l = live.load(), p = peak.load();
    // Within the allocator's rounding of the sizes asked for.
    auto near = [&](long long got, size_t want) {
      return want == 0 ? got == 0 : got >= (long long)want - unit && got <= (long long)want + 4 * unit + 64;
    };
    if (!near(l, c.Live) || !near(p, c.Peak) || tableFull) return c.Name;
  }
  return "";
}

const char16_t kCaption[] = u"Update the programmer's firmware";

struct OwnButton {
  OwnButton() {
    EnsureGuiApplication();
    InitApplication();
    gdiplus::InitializeGdiplusUnit();
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBounds(0, 0, 400, 200);
    Images = std::make_unique<TImageList>(nullptr);
    Images->SetSize(32, 32);
    TBitmap b(32, 32);
    b.Canvas()->Brush()->SetColor(0x208040);
    b.Canvas()->FillRect(TRect{0, 0, 32, 32});
    Images->Add(&b, nullptr);
    Button = new TAdvGlowButton(Form.get());
    Button->SetParent(Form.get());
    Button->SetImages(Images.get());
    Button->SetImageIndex(0);
    Button->SetCaption(kCaption);
    Button->SetBounds(10, 10, 300, 60);
  }
  // What a toolbar asks of each button when it lays out.
  int Measure() {
    TPoint glyph, label, large;
    Button->CalcSizeForState(bsGlyph, glyph);
    Button->CalcSizeForState(bsLabel, label);
    Button->CalcSizeForState(bsLarge, large);
    return glyph.X + label.X + large.X;
  }
  std::unique_ptr<TForm> Form;
  std::unique_ptr<TImageList> Images;
  TAdvGlowButton* Button = nullptr;
};

struct QtButton {
  QtButton() {
    EnsureGuiApplication();
    QPixmap p(32, 32);
    p.fill(QColor(0x40, 0x80, 0x20));
    Button = std::make_unique<QPushButton>(QIcon(p), QString::fromUtf16(kCaption));
    Button->setIconSize(QSize(32, 32));
    Button->ensurePolished();
  }
  // The button keeps the size it worked out until its text changes: change it
  // so each call works it out again, as each of ours does.
  int Measure() {
    Button->setText(flip ? QString::fromUtf16(kCaption) : QString::fromUtf16(u"Update the programmer's firmware!"));
    flip = !flip;
    return Button->sizeHint().width();
  }
  std::unique_ptr<QPushButton> Button;
  bool flip = false;
};

[[gnu::noinline]] int OwnMeasure(OwnButton& B) { return B.Measure(); }
[[gnu::noinline]] int PeerMeasure(QtButton& B) { return B.Measure(); }

void BM_GlowButtonMeasure(benchmark::State& state) {
  // A way of allocating that the counter misses would hide what it takes.
  if (const char* missed = UncountedAllocator(); *missed != 0) {
    state.SkipWithError((std::string("the allocation counter misses ") + missed).c_str());
    return;
  }
  if (const char* wrong = MiscountedCase(); *wrong != 0) {
    state.SkipWithError((std::string("the live count is wrong after ") + wrong).c_str());
    return;
  }
  OwnButton own;
  QtButton peer;
  // Both sides warm (fonts loaded, caches filled) before anything is counted.
  for (int i = 0; i < 3; ++i) {
    OwnMeasure(own);
    PeerMeasure(peer);
  }
  if (OwnMeasure(own) <= 0 || PeerMeasure(peer) <= 0) {
    state.SkipWithError("a side measured nothing");
    return;
  }
  constexpr int kRounds = 10;
  const TAllocation ours = Counted([&] {
    for (int i = 0; i < kRounds; ++i) OwnMeasure(own);
  });
  const TAllocation theirs = Counted([&] {
    for (int i = 0; i < kRounds; ++i) PeerMeasure(peer);
  });
  volatile int sink = 0;
  paired_runs::Compare(
      state, 5, [&] { sink = sink + OwnMeasure(own); }, [&] { sink = sink + PeerMeasure(peer); });
  if (tableFull) {
    state.SkipWithError("more blocks live at once than the counter keeps");
    return;
  }
  state.counters["ours_bytes"] = double(ours.HandedOut) / kRounds;
  state.counters["peer_bytes"] = double(theirs.HandedOut) / kRounds;
  state.counters["bytes_ratio"] = theirs.HandedOut > 0 ? double(ours.HandedOut) / double(theirs.HandedOut) : 0;
  state.counters["ours_peak_bytes"] = double(ours.Peak);
  state.counters["peer_peak_bytes"] = double(theirs.Peak);
}
BENCHMARK(BM_GlowButtonMeasure)->Iterations(20)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
