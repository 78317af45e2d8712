// One tab click on a ribbon pager of 10 pages with 6 toolbars each: the
// activation, the tab layout, the repaint of the pager (caption strip, tabs)
// and of the new page with its toolbars. BM_TabClick times that painting
// alone: the layer's windows paint into their own images, and the copy of
// those images to the screen's buffer runs untimed after each click. The
// peer paints straight into its window's buffer, so that copy is work of our
// side only, which BM_TabClick leaves out: BM_TabClickShown times both, the
// same part of a click on each side.
//
// The peer does the same work with Qt in the same run: a caption strip, a
// QTabBar and a stack of pages of six QToolBars each, at the pager's own
// geometry, painted by a proxy style with the same decorations (gradient
// caption strip, page and toolbar backgrounds, rounded borders, a caption bar
// under each toolbar) and the same 16 text runs (10 tabs, 6 toolbar
// captions) in the same kind of font (unsmoothed, as the layer draws text).
// Both sides draw the same kind of pixels: the rounded gradient faces are
// filled aliased, as the layer fills them, and the page's rounded border and
// the caption strip's one outline are stroked with edge coverage, as the
// library strokes them. Every page draws the same body, which the library
// keeps as a picture after its first drawing and copies at each click: the
// peer's pages keep theirs the same way, so neither side draws it afresh.
// Both sides end with the events the click posted handled. The peer paints
// its widgets while its backing store syncs (its flush to the headless
// screen only notes the area), so its click is timed whole either way.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QToolBar>
#include <QWidget>
#include <memory>

#include "bench/PairedRuns.h"
#include "foundation/gdiplus/GdiplusBase.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Forms.h"
#include "ribbon/AdvPage.h"
#include "ribbon/ZadEdevAziPager.h"
#include "toolbar/AdvToolBar.h"

namespace {

constexpr int Pages = 10, ToolBars = 6;

QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

bool SameBitmaps(TBitmap* A, TBitmap* B) {
  if (A->Width() != B->Width() || A->Height() != B->Height()) return false;
  for (Integer y = 0; y < A->Height(); ++y)
    for (Integer x = 0; x < A->Width(); ++x)
      if (A->Canvas()->Pixels(x, y) != B->Canvas()->Pixels(x, y)) return false;
  return true;
}

void InvalidateAll(TWinControl* Control) {
  Control->Invalidate();
  for (Integer i = 0; i < Control->ControlCount(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(Control->Controls(i))) InvalidateAll(w);
}

struct OwnPager {
  OwnPager() {
    EnsureGuiApplication();
    InitApplication();
    gdiplus::InitializeGdiplusUnit();
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 1000, 200);
    Pager = new ribbon::TZadEdevAziPager(Form.get());
    Pager->SetName(u"Pager");
    Pager->SetParent(Form.get());
    for (int p = 0; p < Pages; ++p) {
      Pager->AddAdvPage(u"Page " + IntToStr(p + 1));
      for (int t = 0; t < ToolBars; ++t) Pager->AdvPages(p)->CreateZadEdevAzi();
    }
    Pager->Loaded();
    Pager->SetActivePageIndex(0);
    Form->Show();
    Settle();
    // The toolkit's window that shows the form (the only one so far).
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) Screen = Screen == nullptr ? w : nullptr;
  }
  ~OwnPager() {
    Form.reset();
    PumpPending();
  }
  // Paints what is marked and shows it (the widgets' paints the flush posted).
  static void Settle() {
    PumpPending();
    testinput::PaintPending();
    Show();
  }
  // The click and the paints it causes, into the windows' own images.
  void ClickAndPaint() {
    Pager->SetActivePageIndex(Next);
    Next = (Next + 1) % Pages;
    PumpPending();
    testinput::PaintPending();
  }
  // What the windows painted, copied to the screen's buffer.
  static void Show() { QCoreApplication::sendPostedEvents(); }
  // Painting apart from showing: while the toolkit's window takes no
  // updates, a click paints the windows' images and copies none of them
  // (the events it pumps would otherwise show them at once); showing takes
  // updates again for a moment, which copies the whole window.
  void HoldScreen() { Screen->setUpdatesEnabled(false); }
  void ShowHeld() {
    Screen->setUpdatesEnabled(true);
    Show();
    HoldScreen();
  }
  void Click() {
    ClickAndPaint();
    Show();
  }
  // True when what a click paints equals a repaint of everything.
  bool ClickPaintsWhole() {
    Click();
    auto clicked = testinput::Grab(Form.get());
    InvalidateAll(Form.get());
    Settle();
    auto whole = testinput::Grab(Form.get());
    return SameBitmaps(clicked.get(), whole.get());
  }
  std::unique_ptr<TForm> Form;
  ribbon::TZadEdevAziPager* Pager = nullptr;
  QWidget* Screen = nullptr;
  int Next = 1;
};

// Decorations like the pager's, painted by the style.
class RibbonLikeStyle : public QProxyStyle {
 public:
  RibbonLikeStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

  // SmoothBorder strokes the outline with edge coverage, as the library
  // strokes the page's and the caption strip's; faces are filled aliased.
  static void Face(QPainter* P, const QRectF& R, const QColor& Top, const QColor& Bottom, const QColor& Border,
                   qreal Radius, bool SmoothBorder = false) {
    QLinearGradient g(R.topLeft(), R.bottomLeft());
    g.setColorAt(0, Top);
    g.setColorAt(1, Bottom);
    P->save();
    P->setRenderHint(QPainter::Antialiasing, false);
    QPainterPath path;
    path.addRoundedRect(R.adjusted(0.5, 0.5, -0.5, -0.5), Radius, Radius);
    P->fillPath(path, g);
    if (Border.isValid()) {
      P->setRenderHint(QPainter::Antialiasing, SmoothBorder);
      P->setPen(Border);
      P->drawPath(path);
    }
    P->restore();
  }

  void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* P,
                   const QWidget* Widget) const override {
    if (Element == CE_ToolBar) {
      // Upper part, lower part, the caption bar with the toolbar's title.
      const QRect r = Option->rect;
      const int bar = 15;
      Face(P, QRectF(r.x(), r.y(), r.width(), r.height() - bar), QColor(0xFF, 0xFF, 0xFF), QColor(0xD5, 0xE5, 0xF7),
           QColor(0xC0, 0xC0, 0xC0), 3);
      Face(P, QRectF(r.x(), r.bottom() - bar, r.width(), bar + 1), QColor(0x88, 0x88, 0x88), QColor(0x78, 0x78, 0x78),
           QColor(0x70, 0x70, 0x70), 3);
      P->setPen(Qt::white);
      P->setFont(Widget->font());
      P->drawText(QRect(r.x(), r.bottom() - bar, r.width(), bar), Qt::AlignCenter, Widget->windowTitle());
      return;
    }
    if (Element == CE_TabBarTabShape) {
      if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(Option); tab && (tab->state & State_Selected))
        Face(P, tab->rect, QColor(0xFF, 0xFF, 0xFF), QColor(0xF0, 0xF0, 0xF0), QColor(0xF0, 0xD0, 0x00), 2);
      return;
    }
    QProxyStyle::drawControl(Element, Option, P, Widget);
  }

  void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* P,
                     const QWidget* Widget) const override {
    if (Element == PE_FrameTabBarBase) return;
    QProxyStyle::drawPrimitive(Element, Option, P, Widget);
  }
};

// The caption strip: a two-part gradient with the three window buttons.
class CaptionStrip : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRect r = rect();
    // Two halves in one outline (its bottom edge below the strip), as the
    // pager draws its caption.
    RibbonLikeStyle::Face(&p, QRectF(r.x(), r.y(), r.width(), r.height() / 2.0), QColor(0xFF, 0xFF, 0xFF),
                          QColor(0xF2, 0xF2, 0xF2), QColor(), 0);
    RibbonLikeStyle::Face(&p, QRectF(r.x(), r.height() / 2.0, r.width(), r.height() / 2.0), QColor(0xE8, 0xE8, 0xE8),
                          QColor(0xF8, 0xF8, 0xF8), QColor(), 0);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0xA0, 0xA0, 0xA0));
    p.drawRect(QRectF(r.x() + 0.5, r.y() + 0.5, r.width() - 1, r.height()));
    p.restore();
    p.setPen(Qt::black);
    const int x = r.right() - 54, y = r.height() / 2 - 5;
    p.drawLine(x + 2, y + 8, x + 9, y + 8);
    p.drawRect(x + 18, y + 1, 8, 8);
    p.drawLine(x + 36, y + 1, x + 44, y + 9);
    p.drawLine(x + 44, y + 1, x + 36, y + 9);
  }
};

// A page: a gradient background in a rounded border. The last body drawn is
// kept as a picture of the window's pixel format and copied when a page of
// the same size paints, as the library keeps its pages' body.
class PageWidget : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    static QImage kept;
    if (kept.size() != size()) {
      // Over what shows past its rounded corners: the window's background.
      kept = QImage(size(), QImage::Format_RGB32);
      kept.fill(palette().window().color());
      QPainter k(&kept);
      RibbonLikeStyle::Face(&k, QRectF(rect()), QColor(0xFF, 0xFF, 0xFF), QColor(0xC8, 0xC8, 0xC8),
                            QColor(0x90, 0xB0, 0xD8), 3, true);
    }
    QPainter p(this);
    p.drawImage(0, 0, kept);
  }
};

struct QtPager {
  explicit QtPager(const OwnPager& Own) {
    EnsureGuiApplication();
    Window.resize(Own.Form->Width(), Own.Form->Height());
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::NoAntialias);
    Window.setFont(font);
    const QPoint at(Own.Pager->Left(), Own.Pager->Top());
    Caption = new CaptionStrip(&Window);
    Caption->setGeometry(ToQRect(Own.Pager->GetCaptionRect()).translated(at));
    Bar = new QTabBar(&Window);
    Bar->setStyle(&Style);
    Bar->setDrawBase(false);
    Bar->setExpanding(false);
    Bar->setGeometry(ToQRect(Own.Pager->GetTabsRect()).translated(at));
    Stack = new QStackedWidget(&Window);
    ribbon::TAdvPage* ownPage = Own.Pager->ActivePage();
    Stack->setGeometry(ToQRect(ownPage->BoundsRect()).translated(at));
    for (int p = 0; p < Pages; ++p) {
      Bar->addTab(QStringLiteral("Page %1").arg(p + 1));
      auto* page = new PageWidget(Stack);
      for (int t = 0; t < ToolBars; ++t) {
        auto* tb = new QToolBar(QStringLiteral("Untitled"), page);
        tb->setStyle(&Style);
        tb->setMovable(false);
        tb->setGeometry(ToQRect(ownPage->GetZadEdevAzis(t)->BoundsRect()));
        tb->installEventFilter(&Counter);
      }
      Stack->addWidget(page);
    }
    QObject::connect(Bar, &QTabBar::currentChanged, Stack, &QStackedWidget::setCurrentIndex);
    // The pager paints its caption strip with every click: so does the peer.
    QObject::connect(Bar, &QTabBar::currentChanged, Caption, [this] { Caption->update(); });
    Window.show();
    QCoreApplication::sendPostedEvents();
  }
  void Click() {
    Bar->setCurrentIndex(Next);
    Next = (Next + 1) % Pages;
    QCoreApplication::sendPostedEvents();
  }
  // Counts the toolbars' paints.
  struct PaintCounter : QObject {
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* E) override {
      if (E->type() == QEvent::Paint) ++Paints;
      return false;
    }
  };
  RibbonLikeStyle Style;
  PaintCounter Counter;
  QWidget Window;
  CaptionStrip* Caption = nullptr;
  QTabBar* Bar = nullptr;
  QStackedWidget* Stack = nullptr;
  int Next = 1;
};

// Counts the paints of every widget: the layer's windows are painted on the
// screen by copying their images.
struct ScreenPaints : QObject {
  int Count = 0;
  bool eventFilter(QObject*, QEvent* E) override {
    if (E->type() == QEvent::Paint) ++Count;
    return false;
  }
};

[[gnu::noinline]] void OwnClick(OwnPager& Pager) { Pager.Click(); }
[[gnu::noinline]] void OwnClickAndPaint(OwnPager& Pager) { Pager.ClickAndPaint(); }
[[gnu::noinline]] void PeerClick(QtPager& Pager) { Pager.Click(); }

// Times the painting alone (Shown false) or with the copy to the screen.
void TabClick(benchmark::State& State, bool Shown) {
  OwnPager own;
  QtPager peer(own);
  if (!own.ClickPaintsWhole()) {
    State.SkipWithError("a click leaves the pager painted otherwise than a repaint of everything");
    return;
  }
  const int before = peer.Counter.Paints;
  peer.Click();
  if (peer.Counter.Paints - before < ToolBars) {
    State.SkipWithError("a click on the QTabBar does not paint the new page's toolbars");
    return;
  }
  if (!Shown) {
    // The part timed copies nothing to the screen; the part left out does.
    if (own.Screen == nullptr) {
      State.SkipWithError("no one window of the toolkit shows the form");
      return;
    }
    own.HoldScreen();
    ScreenPaints paints;
    qApp->installEventFilter(&paints);
    own.ClickAndPaint();
    const int painting = paints.Count;
    own.ShowHeld();
    const int showing = paints.Count - painting;
    qApp->removeEventFilter(&paints);
    if (painting != 0 || showing == 0 || !own.ClickPaintsWhole()) {
      State.SkipWithError("the click's painting and its copy to the screen do not come apart");
      return;
    }
    own.HoldScreen();
    paired_runs::Compare(
        State, Pages, [&] { OwnClickAndPaint(own); }, [&] { PeerClick(peer); }, [&] { own.ShowHeld(); });
    return;
  }
  paired_runs::Compare(State, Pages, [&] { OwnClick(own); }, [&] { PeerClick(peer); });
}

void BM_TabClick(benchmark::State& State) { TabClick(State, false); }
void BM_TabClickShown(benchmark::State& State) { TabClick(State, true); }
BENCHMARK(BM_TabClick)->Iterations(41)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabClickShown)->Iterations(41)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
