// The toolbar button's images and the small classes around it, as an
// application changes them after the fact: a glyph replaced or cleared, a
// separator turned with its toolbar and back, the control moved between
// toolbars, and an action changed, disabled or freed, from inside its own
// execute too.
#include "tests/toolbar/ToolBarButtonFixture.h"

#include <algorithm>
#include <functional>

#include <string>
#include <vector>

#include "platform/rtl/DestroyWatch.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Window.h"  // before the monitors, which name windows
#include "platform/vcl/Monitors.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"

namespace buttontest {

namespace {

TColor Grey(Byte v) { return TColor(v) | TColor(v) << 8 | TColor(v) << 16; }

class ButtonImagesAndLinkTest : public ToolBarButtonTest {
 protected:
  void SetUp() override {
    ToolBarButtonTest::SetUp();
    ToolBar = new toolbar::TZadEdevAzi(Form.get());
    ToolBar->SetParent(Form.get());
    ToolBar->SetBounds(0, 0, 300, 30);
  }
  TZadEdevAziButton* AddToolBarButton(toolbar::TAdvCustomToolBar* To = nullptr) {
    auto* b = new TZadEdevAziButton(Form.get());
    b->SetZadEdevAzi(To != nullptr ? To : ToolBar);
    return b;
  }
  toolbar::TZadEdevAzi* ToolBar = nullptr;
};

}  // namespace

// The grey disabled image the button made for itself belongs to the glyph
// it was made from: a new glyph brings its own, and no glyph takes it away
// (the disabled button showed the old picture, and the button kept the old
// image's width after the glyph was cleared). One the application gave is
// never touched.
TEST_F(ButtonImagesAndLinkTest, AnAutomaticDisabledGlyphFollowsTheGlyph) {
  auto* b = new TZadEdevAziButton(Form.get());
  b->SetParent(Form.get());
  auto none = std::make_unique<TBitmap>();
  struct Step {
    const char* What;
    int Size;  // 0: no glyph
    TColor Colour;
    int DisabledSize;  // 0: empty
    Byte Grey;
    int Width;
  };
  const Step steps[] = {
      {"a white 16 x 16 glyph", 16, 0xFFFFFF, 16, 223, 16 + 8},
      {"replaced by a black 12 x 12 one", 12, 0x000000, 12, 96, 12 + 8},
      {"cleared", 0, 0, 0, 0, 15},
      {"given again", 16, 0xFFFFFF, 16, 223, 16 + 8},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.What);
    auto g = s.Size > 0 ? Filled(s.Size, s.Size, s.Colour) : std::make_unique<TBitmap>();
    b->SetGlyph(g.get());
    ASSERT_EQ(b->GlyphDisabled()->Empty(), s.DisabledSize == 0);
    if (s.DisabledSize > 0) {
      EXPECT_EQ(b->GlyphDisabled()->Width(), s.DisabledSize);
      EXPECT_EQ(b->GlyphDisabled()->Canvas()->Pixels(1, 1), Grey(s.Grey));
    }
    EXPECT_EQ(b->Width(), s.Width);
  }
  // The application's own disabled image stays through any glyph.
  auto own = Filled(2, 2, 0x123456);
  b->SetGlyphDisabled(own.get());
  for (int size : {12, 0, 16}) {
    auto g = size > 0 ? Filled(size, size, 0x000000) : std::make_unique<TBitmap>();
    b->SetGlyph(g.get());
    ASSERT_EQ(b->GlyphDisabled()->Width(), 2) << size;
    EXPECT_EQ(b->GlyphDisabled()->Canvas()->Pixels(0, 0), TColor(0x123456)) << size;
  }
}

// The button measures its largest image, state images included: one given
// or taken away sizes the button at once, the same whatever the order in
// which the images came (a larger hot image given after the glyph left the
// button at the glyph's size, and it was cut when hovered).
TEST_F(ButtonImagesAndLinkTest, AStateImageSizesTheButtonAtOnce) {
  using TSetter = void (TAdvCustomToolBarButton::*)(TBitmap*);
  const struct {
    const char* What;
    TSetter Set;
  } images[] = {
      {"hot", &TAdvCustomToolBarButton::SetGlyphHot},
      {"down", &TAdvCustomToolBarButton::SetGlyphDown},
      {"checked", &TAdvCustomToolBarButton::SetGlyphChecked},
      {"disabled", &TAdvCustomToolBarButton::SetGlyphDisabled},
  };
  auto small = Filled(16, 16, 0x0000FF), large = Filled(32, 30, 0x00FFFF);
  auto none = std::make_unique<TBitmap>();
  for (const auto& image : images) {
    SCOPED_TRACE(image.What);
    auto* b = new TZadEdevAziButton(Form.get());
    b->SetParent(Form.get());
    b->SetGlyph(small.get());
    b->SetGlyphDisabled(none.get());
    ASSERT_EQ(b->Width(), 16 + 8);
    for (int round = 0; round < 3; ++round) {
      (b->*image.Set)(large.get());
      EXPECT_EQ(b->Width(), 32 + 8) << "given, round " << round;
      (b->*image.Set)(none.get());
      EXPECT_EQ(b->Width(), 16 + 8) << "taken away, round " << round;
    }
    delete b;
  }
}

// Grey pixels of a hot shade in what the button paints.
int ShadePixels(TAdvCustomToolBarButton* B) {
  auto sheet = Filled(B->Width(), B->Height(), 0x00FF00);
  B->DrawButton(sheet->Canvas());
  int n = 0;
  for (int y = 0; y < B->Height(); ++y)
    for (int x = 0; x < B->Width(); ++x)
      if (sheet->Canvas()->Pixels(x, y) == TColor(0x808080)) ++n;
  return n;
}

// The application changes the toolbar's image list under a hot, shaded
// button: emptied, its image gone, its images another size. The button
// shows what the list holds now: no silhouette of an image it no longer
// has, and its size follows the images' size, there and back.
TEST_F(ButtonImagesAndLinkTest, AHotButtonFollowsWhatItsImageListHolds) {
  auto* images = new TImageList(Form.get());
  images->SetSize(16, 16);
  auto add = [images](int Size) {
    auto picture = Filled(Size, Size, 0xFFFFFF);
    picture->Canvas()->Brush()->SetColor(0x0000FF);
    picture->Canvas()->FillRect(TRect{2, 2, Size - 2, Size - 2});
    images->AddMasked(picture.get(), 0xFFFFFF);  // the shade shows beside the square
  };
  add(16);
  ToolBar->SetImages(images);
  auto* b = AddToolBarButton();
  b->SetImageIndex(0);
  ShowForm();
  testinput::MouseMove(b, TPoint{3, 3});
  ASSERT_TRUE(b->Hot());
  ASSERT_GT(ShadePixels(b), 0) << "the shade of the image shows while hot";
  const Integer width16 = b->Width();
  EXPECT_EQ(width16, 16 + 8);
  struct Step {
    const char* What;
    std::function<void()> Do;
    bool Shade;
    Integer Width;
  };
  const Step steps[] = {
      {"the list emptied", [&] { images->Clear(); }, false, 16 + 8},
      {"its image back", [&] { add(16); }, true, 16 + 8},
      {"the image deleted", [&] { images->Delete(0); }, false, 16 + 8},
      {"24 x 24 images", [&] { images->SetSize(24, 24); add(24); }, true, 24 + 8},
      {"16 x 16 again", [&] { images->SetSize(16, 16); add(16); }, true, 16 + 8},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.What);
    s.Do();
    ASSERT_TRUE(b->Hot());
    EXPECT_EQ(ShadePixels(b) > 0, s.Shade);
    EXPECT_EQ(b->Width(), s.Width);
    EXPECT_LE(b->Top() + b->Height(), ToolBar->Height()) << "the button cut by its toolbar";
  }
  testinput::MouseMove(TPoint{390, 190});
}

// The hot shade is the silhouette of the picture the button shows. A
// button whose action has its own image list shows the action's image:
// its shade showed a picture of the toolbar's list (or, with none there,
// never showed), and it follows the action's image when that changes, or
// when the action's list replaces that image in place (the old silhouette
// stayed: only the toolbar's own list was heard).
TEST_F(ButtonImagesAndLinkTest, TheShadeIsOfTheImageTheActionShows) {
  // A 16 x 16 picture, white (left out) but for a red square at Square.
  auto picture = [](TRect Square) {
    auto p = Filled(16, 16, 0xFFFFFF);
    p->Canvas()->Brush()->SetColor(0x0000FF);
    p->Canvas()->FillRect(Square);
    return p;
  };
  const TRect toolBarSquare{1, 1, 5, 5}, actionSquares[] = {TRect{8, 8, 13, 13}, TRect{2, 9, 6, 13}};
  TImageList toolBarImages(nullptr), actionImages(nullptr);
  for (TImageList* l : {&toolBarImages, &actionImages}) l->SetSize(16, 16);
  toolBarImages.AddMasked(picture(toolBarSquare).get(), 0xFFFFFF);
  for (const TRect& r : actionSquares) actionImages.AddMasked(picture(r).get(), 0xFFFFFF);
  // The action's list with its image 1 replaced, and as it was.
  const TRect replacedSquare{9, 2, 14, 6};
  TImageList replaced(nullptr), original(nullptr);
  replaced.SetSize(16, 16);
  replaced.AddMasked(picture(actionSquares[0]).get(), 0xFFFFFF);
  replaced.AddMasked(picture(replacedSquare).get(), 0xFFFFFF);
  original.Assign(&actionImages);
  for (bool toolBarList : {true, false}) {
    SCOPED_TRACE(toolBarList ? "the toolbar has a list of its own" : "the toolbar has no list");
    TActionList list(nullptr);
    list.SetImages(&actionImages);
    TAction action(nullptr);
    action.SetActionList(&list);
    action.SetImageIndex(0);
    ToolBar->SetImages(toolBarList ? &toolBarImages : nullptr);
    auto* b = AddToolBarButton();
    b->SetImageIndex(0);
    b->SetAction(&action);
    ShowForm();
    testinput::MouseMove(b, TPoint{1, 1});
    ASSERT_TRUE(b->Hot());
    struct TStep {
      const char* What;
      std::function<void()> Do;
      TRect Square;  // of the picture shown
    };
    std::vector<TStep> steps = {
        {"the action's image 0", [&] { action.SetImageIndex(0); }, actionSquares[0]},
        {"the action's image 1", [&] { action.SetImageIndex(1); }, actionSquares[1]},
        {"that image replaced in the action's list", [&] { actionImages.Assign(&replaced); }, replacedSquare},
        {"and put back", [&] { actionImages.Assign(&original); }, actionSquares[1]},
    };
    if (toolBarList)
      for (int round = 0; round < 3; ++round) {
        steps.push_back({"the action taken away: the toolbar's image",
                         [&] {
                           b->SetAction(nullptr);
                           b->SetImageIndex(0);
                         },
                         toolBarSquare});
        steps.push_back({"the action back", [&] { b->SetAction(&action); }, actionSquares[1]});
      }
    for (const TStep& step : steps) {
      SCOPED_TRACE(step.What);
      step.Do();
      ASSERT_TRUE(b->Hot());
      auto sheet = Filled(b->Width(), b->Height(), 0x00FF00);
      b->DrawButton(sheet->Canvas());
      // The image's place, from its red square; the shade lies two pixels
      // right of and below that square, where the image leaves it seen.
      int left = b->Width(), top = b->Height(), grey = 0, astray = 0;
      for (int y = 0; y < b->Height(); ++y)
        for (int x = 0; x < b->Width(); ++x)
          if (sheet->Canvas()->Pixels(x, y) == TColor(0x0000FF)) {
            left = std::min(left, x);
            top = std::min(top, y);
          }
      ASSERT_LT(left, b->Width()) << "the image shows";
      const TRect& sq = step.Square;
      const TRect shade{left + 2, top + 2, left + 2 + sq.Width(), top + 2 + sq.Height()};
      for (int y = 0; y < b->Height(); ++y)
        for (int x = 0; x < b->Width(); ++x)
          if (sheet->Canvas()->Pixels(x, y) == TColor(0x808080)) {
            ++grey;
            if (!shade.Contains(TPoint{x, y})) ++astray;
          }
      EXPECT_GT(grey, 0) << "the shade shows while hot";
      EXPECT_EQ(astray, 0) << "grey outside the silhouette of the image shown";
    }
    testinput::MouseMove(TPoint{390, 190});
    b->SetAction(nullptr);
    delete b;
    ToolBar->SetImages(nullptr);
  }
}

// Fixed drawing offsets, copied in from another draw position, put the
// image where they say on each button of a row, turned to a side and back.
TEST_F(ButtonImagesAndLinkTest, DrawPositionsPlaceTheImageOnEveryButtonOfARow) {
  std::vector<TZadEdevAziButton*> row;
  for (int i = 0; i < 3; ++i) {
    auto* b = AddToolBarButton();
    auto g = Filled(8, 8, 0x0000FF);
    g->Canvas()->SetPixels(0, 7, 0xFFFFFF);  // the transparent colour: bottom-left
    b->SetGlyph(g.get());
    b->SetCaption(u"Go");
    b->SetShowCaption(true);
    row.push_back(b);
  }
  toolbar::TZadEdevAziButtonDrawPosition at;
  at.SetImageX(1);
  at.SetImageY(2);
  at.SetTextX(12);
  at.SetEnabled(true);
  ShowForm();
  for (toolbar::TDockAlign side : {toolbar::daTop, toolbar::daLeft, toolbar::daTop}) {
    ToolBar->SetDockPosition(side);
    for (TZadEdevAziButton* b : row) {
      SCOPED_TRACE(std::to_string(side) + ", button at " + std::to_string(b->Left()) + "," + std::to_string(b->Top()));
      b->SetDrawPosition(&at);
      ASSERT_TRUE(b->DrawPosition()->Enabled());
      auto sheet = Filled(b->Width(), b->Height(), 0x00FF00);
      b->DrawButton(sheet->Canvas());
      EXPECT_EQ(sheet->Canvas()->Pixels(1 + 4, 2 + 3), TColor(0x0000FF));
      EXPECT_EQ(sheet->Canvas()->Pixels(1 + 7, 2 + 0), TColor(0x0000FF));
      EXPECT_NE(sheet->Canvas()->Pixels(0, 2), TColor(0x0000FF));
      EXPECT_NE(sheet->Canvas()->Pixels(1 + 8, 2), TColor(0x0000FF));
    }
  }
}

// A draw position copied into a shown button moves its image on screen at
// once, there and back: the copy fires no change of its own, and the button
// kept showing the image at its old place until something else repainted it.
TEST_F(ButtonImagesAndLinkTest, ACopiedDrawPositionShowsAtOnce) {
  auto* b = AddToolBarButton();
  auto g = Filled(8, 8, 0x0000FF);
  g->Canvas()->SetPixels(0, 7, 0xFFFFFF);  // the transparent colour: bottom-left
  b->SetGlyph(g.get());
  ShowForm();
  // The top-left of the red image where the button shows on screen.
  auto shownAt = [b] {
    auto shot = testinput::Grab(b);
    for (int y = 0; y < shot->Height(); ++y)
      for (int x = 0; x < shot->Width(); ++x)
        if (shot->Canvas()->Pixels(x, y) == TColor(0x0000FF)) return TPoint{x, y};
    return TPoint{-1, -1};
  };
  const TPoint computed = shownAt();
  ASSERT_GE(computed.X, 0) << "the image shows";
  struct Step {
    const char* What;
    bool Enabled;
    int X, Y;
    TPoint Shown;
  };
  const Step steps[] = {
      {"fixed at 1, 2", true, 1, 2, TPoint{1, 2}},
      {"fixed at 6, 5", true, 6, 5, TPoint{6, 5}},
      {"fixed no more", false, 6, 5, computed},
  };
  for (int round = 0; round < 3; ++round)
    for (const Step& s : steps) {
      SCOPED_TRACE(std::string(s.What) + ", round " + std::to_string(round));
      toolbar::TZadEdevAziButtonDrawPosition at;
      at.SetImageX(s.X);
      at.SetImageY(s.Y);
      at.SetEnabled(s.Enabled);
      b->SetDrawPosition(&at);
      const TPoint p = shownAt();
      EXPECT_EQ(p.X, s.Shown.X);
      EXPECT_EQ(p.Y, s.Shown.Y);
    }
}

// Across its toolbar: 10 along it and the toolbar's thickness less 4, in
// every orientation, and a turn there and back gives the sizes back.
TEST_F(ButtonImagesAndLinkTest, ASeparatorFitsItsToolBarOnEverySide) {
  AddToolBarButton();
  auto* sep = new toolbar::TZadEdevAziSeparator(Form.get());
  sep->SetZadEdevAzi(ToolBar);
  AddToolBarButton();
  const TRect toolBarAtTop = ToolBar->BoundsRect();
  const TRect sepAtTop = sep->BoundsRect();
  EXPECT_EQ(sep->Width(), 10);
  EXPECT_EQ(sep->Height(), ToolBar->Height() - 4);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    for (toolbar::TDockAlign side : {toolbar::daLeft, toolbar::daRight, toolbar::daBottom, toolbar::daTop}) {
      ToolBar->SetDockPosition(side);
      ASSERT_EQ(sep->Position(), side);
      if (side == toolbar::daLeft || side == toolbar::daRight) {
        EXPECT_EQ(sep->Height(), 10) << side;
        EXPECT_EQ(sep->Width(), ToolBar->Width() - 4) << side;
      } else {
        EXPECT_EQ(sep->Width(), 10) << side;
        EXPECT_EQ(sep->Height(), ToolBar->Height() - 4) << side;
      }
    }
    EXPECT_EQ(ToolBar->BoundsRect(), toolBarAtTop);
    EXPECT_EQ(sep->BoundsRect(), sepAtTop);
  }
}

// Setting the toolbar a control has changes nothing; another toolbar takes
// it from the first (which forgets it), and nil leaves it on none.
TEST_F(ButtonImagesAndLinkTest, AControlMovesBetweenToolBarsAndOffThem) {
  auto* other = new toolbar::TZadEdevAzi(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(0, 40, 300, 30);
  for (bool separator : {false, true}) {
    SCOPED_TRACE(separator ? "separator" : "button");
    toolbar::TAdvCustomToolBarControl* c =
        separator ? static_cast<toolbar::TAdvCustomToolBarControl*>(new toolbar::TZadEdevAziSeparator(Form.get()))
                  : static_cast<toolbar::TAdvCustomToolBarControl*>(new TZadEdevAziButton(Form.get()));
    c->SetZadEdevAzi(ToolBar);
    const Integer count = ToolBar->ToolBarControlCount();
    c->SetZadEdevAzi(ToolBar);
    EXPECT_EQ(ToolBar->ToolBarControlCount(), count);
    EXPECT_EQ(c->Parent(), ToolBar);
    c->SetZadEdevAzi(other);
    EXPECT_EQ(c->ZadEdevAzi(), other);
    EXPECT_EQ(c->Parent(), other);
    EXPECT_EQ(ToolBar->IndexOfToolBarControl(c), -1);
    EXPECT_GE(other->IndexOfToolBarControl(c), 0);
    c->SetZadEdevAzi(nullptr);
    EXPECT_EQ(c->ZadEdevAzi(), nullptr);
    EXPECT_EQ(c->Parent(), nullptr);
    EXPECT_EQ(other->IndexOfToolBarControl(c), -1);
    // And back, as it was.
    c->SetZadEdevAzi(ToolBar);
    EXPECT_EQ(ToolBar->ToolBarControlCount(), count);
    delete c;
    EXPECT_EQ(ToolBar->ToolBarControlCount(), count - 1);
  }
}

// What the action says reaches the button it is linked to: its caption (the
// button measures it again), its enabled state and its image.
TEST_F(ButtonImagesAndLinkTest, TheLinkedButtonFollowsItsAction) {
  TImageList images(nullptr);
  images.SetSize(16, 16);
  TActionList list(nullptr);
  list.SetImages(&images);
  TAction action(nullptr);
  action.SetActionList(&list);
  action.SetCaption(u"Open");
  auto* b = AddToolBarButton();
  b->SetShowCaption(true);
  b->SetAction(&action);
  EXPECT_EQ(b->Caption(), u"Open");
  const Integer openWidth = b->Width();
  struct Step {
    const char* What;
    std::function<void()> Do;
    std::function<bool()> Holds;
  };
  const Step steps[] = {
      {"a longer caption", [&] { action.SetCaption(u"Open a much longer name"); },
       [&] { return b->Caption() == u"Open a much longer name" && b->Width() > openWidth; }},
      {"the caption back", [&] { action.SetCaption(u"Open"); },
       [&] { return b->Caption() == u"Open" && b->Width() == openWidth; }},
      {"disabled", [&] { action.SetEnabled(false); }, [&] { return !b->Enabled(); }},
      {"enabled", [&] { action.SetEnabled(true); }, [&] { return b->Enabled(); }},
      {"an image", [&] { action.SetImageIndex(0); }, [&] { return b->Width() == openWidth + 16 + 4; }},
      {"no image", [&] { action.SetImageIndex(-1); }, [&] { return b->Width() == openWidth; }},
  };
  for (const Step& s : steps) {
    s.Do();
    EXPECT_TRUE(s.Holds()) << s.What << ": caption \"" << std::string(b->Caption().begin(), b->Caption().end())
                           << "\", width " << b->Width();
  }
  b->SetAction(nullptr);
}

// The action's handler frees the action, the button, the toolbar or the
// form while the button's click is running it.
TEST_F(ButtonImagesAndLinkTest, AClickSurvivesWhatItsActionFrees) {
  enum Victim { vAction, vButton, vToolBar, vForm };
  for (Victim v : {vAction, vButton, vToolBar, vForm}) {
    SCOPED_TRACE(int(v));
    if (!Form) SetUp();
    auto* action = new TAction(Form.get());
    auto* b = AddToolBarButton();
    b->SetCaption(u"Run");
    b->SetShowCaption(true);
    b->SetAction(action);
    ShowForm();
    TDestroyWatch buttonWatch(b);
    int runs = 0;
    action->OnExecute = [&, v](TObject*) {
      ++runs;
      switch (v) {
        case vAction: delete action; break;
        case vButton: delete b; break;
        case vToolBar: delete ToolBar; break;
        case vForm: Form.reset(); break;
      }
    };
    testinput::Click(b, TPoint{3, 3});
    PumpPending();
    Clock->Advance(500);
    PumpPending();
    EXPECT_EQ(runs, 1);
    if (v == vAction) {
      ASSERT_FALSE(buttonWatch.Gone());
      EXPECT_EQ(b->Action(), nullptr);
      // The button goes on as a plain button.
      testinput::Click(b, TPoint{3, 3});
      EXPECT_EQ(runs, 1);
    } else {
      EXPECT_TRUE(buttonWatch.Gone());
      if (v != vForm) delete action;
    }
    TearDown();
  }
  SetUp();
}

// Buttons sized by their images (a list of 16 x 16), and a separator, on a
// docked toolbar of a form that moves to a monitor of 120 or 144 pixels per
// inch and back: margins, the smallest width and the drop-down section
// scale there (Round half to even), and every size comes back exactly, round
// after round.
TEST(ToolBarButtonResolution, ImageButtonsScaleAndComeBackExactly) {
  using monitors_internal::TVirtualMonitor;
  EnsureGuiApplication();
  InitApplication();
  const Single oldScale = toolbar::ToolBarDPIScale;
  const bool oldSet = toolbar::ToolBarScaleSet;
  const Integer oldPPI = toolbar::ToolBarPPI;
  for (const Integer ppi : {120, 144}) {
    SCOPED_TRACE(std::to_string(ppi) + " ppi");
    const TScopedMonitors monitors({TVirtualMonitor{u"A", TRect{0, 0, 1000, 800}, {}, 96, true},
                                    TVirtualMonitor{u"B", TRect{1000, 0, 2000, 800}, {}, ppi, false}});
    toolbar::ToolBarScaleSet = false;
    toolbar::ToolBarDPIScale = 1.0f;
    toolbar::ToolBarPPI = 96;
    auto form = std::make_unique<TForm>(nullptr);
    form->AfterConstruction();
    form->SetBounds(0, 0, 600, 300);
    form->Show();
    auto* images = new TImageList(form.get());
    images->SetSize(16, 16);
    auto picture = Filled(16, 16, 0x0000FF);
    images->Add(picture.get(), nullptr);
    auto* panel = new toolbar::TAdvDockPanel(form.get());
    panel->SetParent(form.get());
    auto* tb = new toolbar::TZadEdevAzi(form.get());
    tb->SetParent(panel);
    tb->SetImages(images);
    // Nothing; an image; an image and a drop-down section.
    for (int i = 0; i < 3; ++i) {
      auto* b = new TZadEdevAziButton(form.get());
      b->SetImageIndex(i == 0 ? -1 : 0);
      b->SetDropDownButton(i == 2);
      b->SetZadEdevAzi(tb);
    }
    (new toolbar::TZadEdevAziSeparator(form.get()))->SetZadEdevAzi(tb);
    auto shape = [tb] {
      std::vector<TRect> r{tb->BoundsRect()};
      for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) r.push_back(tb->GetToolBarControls(i)->BoundsRect());
      return r;
    };
    auto widths = [tb] {
      std::vector<Integer> w;
      for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) w.push_back(tb->GetToolBarControls(i)->Width());
      return w;
    };
    // 15; 16 + 2 x 4; that + 12; a separator 10 along.
    EXPECT_EQ(widths(), (std::vector<Integer>{15, 24, 36, 10}));
    const std::vector<TRect> at96 = shape();
    // Round(15 x S), 16 + 2 x Round(4 x S), + Round(12 x S): at 1.25 19, 26,
    // 41; at 1.5 22 (22.5 to even), 28, 46.
    const std::vector<Integer> there =
        ppi == 120 ? std::vector<Integer>{19, 26, 41, 10} : std::vector<Integer>{22, 28, 46, 10};
    for (int round = 0; round < 5; ++round) {
      SCOPED_TRACE(round);
      form->SetBounds(1100, 0, form->Width(), form->Height());
      ASSERT_EQ(form->PixelsPerInch(), ppi);
      EXPECT_EQ(widths(), there);
      for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) {
        TControl* c = tb->GetToolBarControls(i);
        EXPECT_LE(c->Top() + c->Height(), tb->Height()) << "control " << i << " cut by its toolbar";
      }
      form->SetBounds(0, 0, form->Width(), form->Height());
      ASSERT_EQ(form->PixelsPerInch(), 96);
      EXPECT_EQ(shape(), at96);
    }
    form.reset();
    PumpPending();
  }
  toolbar::ToolBarDPIScale = oldScale;
  toolbar::ToolBarScaleSet = oldSet;
  toolbar::ToolBarPPI = oldPPI;
}

}  // namespace buttontest
