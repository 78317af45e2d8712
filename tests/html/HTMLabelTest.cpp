// The HTML label on a form: sizing to its text, anchors under the mouse,
// clicks and the links they open, hints, styles and text joining.
#include <functional>
#include <vector>

#include "foundation/pictures/PictureContainer.h"
#include "html/HTMLabel.h"
#include "platform/vcl/Bitmap.h"
#include "platform/win/Shell.h"
#include "tests/platform/vcl/VclFixture.h"

namespace {

// Each test gets a 300x200 form with a 200x60 label at (10,10) in 11-pixel Tahoma. The shell
// opener is replaced by one that records every target and reports success, so clicks on links can
// be counted without opening anything.
class HTMLabelTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    // The opener this replaces is kept in Previous so TearDown can put it back. The lambda
    // captures this, so it appends to the fixture's Opened, which tests clear before each click
    // and inspect afterwards.
    Previous = SetShellOpener([this](const String& target, const String&) {
      Opened.push_back(target);
      return true;
    });
    Form = NewForm(300, 200);
    Form->SetLeft(0);
    Form->SetTop(0);
    Label = new THTMLabel(Form);
    Label->SetParent(Form);
    Label->SetBounds(10, 10, 200, 60);
    Label->Font()->SetName(u"Tahoma");
    // A negative VCL font height asks for a character height of 11 pixels, so every width and
    // height the tests derive from the font comes from this one size.
    Label->Font()->SetHeight(-11);
  }
  void TearDown() override {
    // Restores the saved opener before the base teardown, so the recording lambda, which holds
    // this fixture, is not left installed after the fixture goes.
    SetShellOpener(Previous);
    VclTest::TearDown();
  }
  // Assigns the label's font to its canvas before measuring, because the canvas may hold another
  // font. Tests use the width to place the pointer: Tw("plain ") + 3 is three pixels into the word
  // that follows "plain ".
  Integer Tw(const String& s) {
    Label->Canvas()->SetFont(Label->Font());
    return Label->Canvas()->TextWidth(s);
  }
  // Clears before adding, so each call leaves exactly one line and nothing from the previous case
  // is appended.
  void SetText(const String& s) {
    Label->HTMLText()->Clear();
    Label->HTMLText()->Add(s);
  }

  TShellOpener Previous;
  std::vector<String> Opened;
  TForm* Form = nullptr;
  THTMLabel* Label = nullptr;
};

// Three lines joined by <br> autosize to three line heights plus 6. OnNewSize fires once, with
// that height. A second Doit on unchanged content must not fire it again.
TEST_F(HTMLabelTest, AutoSizingSetsTheHeightOnceAndReportsIt) {
  SetText(u"one<br>two<br>three");
  Label->SetAutoSizing(true);
  Integer calls = 0, reported = 0;
  Label->OnNewSize = [&](TObject*, Integer, Integer h) {
    ++calls;
    reported = h;
  };
  Form->Show();
  Label->Doit();
  // The height of "gh" is taken as one line's height. For example, th = 13 gives an expected
  // height of 3 * 13 + 6 = 45.
  const Integer th = Label->Canvas()->TextHeight(u"gh");
  EXPECT_EQ(Label->Height(), 3 * th + 6);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(reported, Label->Height());
  // Nothing changed since the last paint, so the size is not reported again and calls stays at 1.
  Label->Doit();
  EXPECT_EQ(calls, 1);
}

// The label keeps its measurement from one paint to the next: whatever the
// measurement depends on, changed after a paint, sizes the label anew.
TEST_F(HTMLabelTest, AutoSizingFollowsEachChangeAfterAPaint) {
  // Re-assigns the font before each measurement, because the "font" case changes the height
  // between the base check and the expected value.
  const auto th = [this] {
    Label->Canvas()->SetFont(Label->Font());
    return Label->Canvas()->TextHeight(u"gh");
  };
  // Expected is a function, not a value, so it is evaluated only after Change has run and sees the
  // new font, spacing or width.
  struct TCase {
    const char* Name;
    std::function<void()> Change;
    std::function<Integer()> Expected;
  } cases[] = {
      {"text", [&] { SetText(u"aaaa bbbb<br>c"); }, [&] { return 2 * th() + 6; }},
      {"font", [&] { Label->Font()->SetHeight(-24); }, [&] { return th() + 6; }},
      {"line spacing", [&] { Label->SetLineSpacing(5); }, [&] { return th() + 5 + 6; }},
      // As wide as the first word and a half: the second wraps.
      {"width", [&] { Label->SetWidth(Tw(u"aaaa ") + Tw(u"bbbb") / 2); }, [&] { return 2 * th() + 6; }},
  };
  Label->SetAutoSizing(true);
  Form->Show();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every case restarts from one line, "aaaa bbbb", at 11 pixels, with no extra spacing and
    // width 200. It then paints so the label holds a measurement of that state. The ASSERT checks
    // this base as one line: th + 6.
    SetText(u"aaaa bbbb");
    Label->Font()->SetHeight(-11);
    Label->SetLineSpacing(0);
    Label->SetWidth(200);
    Label->Doit();
    ASSERT_EQ(Label->Height(), th() + 6);
    // Exactly one input changes. A label that reused its kept measurement would stay at th + 6 and
    // fail every case. For example, line spacing 5 on one line gives th + 5 + 6.
    c.Change();
    Label->Doit();
    EXPECT_EQ(Label->Height(), c.Expected());
  }
}

// A picture that comes into the label's container after a paint (the
// container announcing it) sizes the label as if it had been there from the
// start: the label's kept measurement does not outlive what it measured.
TEST_F(HTMLabelTest, AutoSizingFollowsAPictureAddedToItsContainerAfterAPaint) {
  // The container is owned by the form and starts empty, so the first paints find no picture named
  // "pic".
  auto* pictures = new TPictureContainer(Form);
  const String text = u"<img src=\"pic\">x";
  SetText(text);
  Label->SetPictureContainer(pictures);
  Label->SetAutoSizing(true);
  Form->Show();
  // The second paint keeps the first's measurement (the label's height
  // settled after the first).
  Label->Doit();
  Label->Doit();
  // Taken after the second paint, so it is the settled height without the picture.
  const Integer before = Label->Height();
  // A 40x48 bitmap filled with one colour, so the picture has content and is taller than the text
  // line.
  TBitmap bmp(40, 48);
  bmp.Canvas()->Brush()->SetColor(TColor(0x0000FF));
  bmp.Canvas()->FillRect({0, 0, 40, 48});
  TPictureItem* item = pictures->Items()->Add();
  item->SetName(u"pic");
  item->SetPicture(&bmp);
  // ItemsChanged is the container announcing its new item. The next Doit must measure with the
  // picture rather than keep the measurement made without it.
  pictures->ItemsChanged();
  Label->Doit();
  // A label that saw only the container with the picture.
  auto* fresh = new THTMLabel(Form);
  fresh->SetParent(Form);
  fresh->SetBounds(10, 100, 200, 60);
  // Assign copies the font, so the fresh label measures the same text the same way. Only its
  // history differs from Label's.
  fresh->Font()->Assign(Label->Font());
  fresh->SetPictureContainer(pictures);
  fresh->HTMLText()->Add(text);
  fresh->SetAutoSizing(true);
  fresh->Doit();
  // Guards the final comparison: if the picture added no height, equal heights would prove
  // nothing.
  ASSERT_GT(fresh->Height(), before) << "the picture is taller than the text";
  EXPECT_EQ(Label->Height(), fresh->Height());
}

// The expectations pin two joins. "first" and "second" give "firstsecond", with nothing between.
// The lines "a", "b<b>" and "<i>c" give "a bc". Tags never appear in Text.
TEST_F(HTMLabelTest, TextListsJoin) {
  TStringList two;
  two.Add(u"first");
  two.Add(u"second");
  Label->SetHTMLText(&two);
  EXPECT_EQ(Label->Text(), u"firstsecond");
  Label->HTMLText()->Clear();
  Label->HTMLText()->Add(u"a");
  Label->HTMLText()->Add(u"b<b>");
  Label->HTMLText()->Add(u"<i>c");
  EXPECT_EQ(Label->Text(), u"a bc");
}

// Each case puts one link at the label's top left and clicks at (5,5), inside the word.
// OnAnchorClick must report the href every time. The shell opener is reached only for the https,
// http and mailto cases; the file, ftp and relative targets are reported but not opened.
TEST_F(HTMLabelTest, ClicksOpenOnlyWebAndMailLinks) {
  std::vector<String> clicked;
  Label->OnAnchorClick = [&](TObject*, const String& a) { clicked.push_back(a); };
  Form->Show();
  const struct {
    const char16_t* Href;
    bool Opens;
  } cases[] = {{u"https://example.test/a", true}, {u"http://example.test", true}, {u"mailto:x@example.test", true},
               {u"file:///etc/passwd", false},     {u"ftp://example.test", false},  {u"notes.txt", false}};
  for (const auto& c : cases) {
    SetText(u"<a href=\"" + String(c.Href) + u"\">link</a>");
    // Both logs are cleared per case, so the sizes count this click alone.
    Opened.clear();
    clicked.clear();
    testinput::Click(Label, {5, 5});
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], c.Href);
    EXPECT_EQ(Opened.size(), c.Opens ? 1u : 0u) << clicked[0].size();
  }
  // A right click or a click beside the link does nothing.
  SetText(u"<a href=\"https://example.test\">link</a>");
  clicked.clear();
  Opened.clear();
  testinput::Click(Label, {5, 5}, mbRight);
  testinput::Click(Label, {150, 5});
  EXPECT_TRUE(clicked.empty());
  EXPECT_TRUE(Opened.empty());
}

// Moving onto the word after "plain " gives the hand cursor, makes the only anchor report index 1,
// and logs one enter carrying the href. Moving back onto plain text restores the default cursor
// and logs exactly one exit.
TEST_F(HTMLabelTest, MouseOverAnchorEntersAndLeaves) {
  SetText(u"plain <a href=\"target\">link</a>");
  std::vector<String> log;
  Label->OnAnchorEnter = [&](TObject*, const String& a) { log.push_back(u"enter " + a); };
  Label->OnAnchorExit = [&](TObject*, const String&) { log.push_back(u"exit"); };
  Form->Show();
  testinput::MouseMove(Label, {Tw(u"plain ") + 3, 5});
  EXPECT_EQ(Label->Cursor(), crHandPoint);
  EXPECT_EQ(Label->HoverAnchorIndex(), 1);
  testinput::MouseMove(Label, {2, 5});
  EXPECT_EQ(Label->Cursor(), crDefault);
  EXPECT_EQ(log, (std::vector<String>{u"enter target", u"exit"}));
}

// Two screenshots must match pixel for pixel: one taken with the pointer far from the link, and
// one repainted with the pointer over it. The paint must draw from the label's own state, not from
// where the pointer is while painting.
TEST_F(HTMLabelTest, PaintDoesNotFollowTheLivePointer) {
  SetText(u"<a href=\"x\"><img src=\"nothing\" alt=\"y\">link</a> text");
  Form->Show();
  testinput::MouseMove(Label, {150, 40});
  const auto away = testinput::Grab(Label);
  testinput::MouseMove(Label, {5, 5});
  // Invalidate forces a fresh paint while the pointer is over the link, so Grab captures a paint
  // made in that position.
  Label->Invalidate();
  const auto over = testinput::Grab(Label);
  ASSERT_EQ(away->Width(), over->Width());
  for (int y = 0; y < away->Height(); ++y)
    for (int x = 0; x < away->Width(); ++x)
      ASSERT_EQ(away->Canvas()->Pixels(x, y), over->Canvas()->Pixels(x, y)) << x << "," << y;
}

// The link is hit wherever it is painted: centred or bottom-aligned text
// taller than the label, and text inside bevels and a border line.
TEST_F(HTMLabelTest, AnchorsAreHitWhereThePaintPutsThem) {
  // The tall cases put five lines into a 30-pixel label, so centre and bottom alignment move the
  // text upward. The framed cases put one line inside a raised outer bevel, a lowered inner bevel
  // (2 pixels each) and a 3-pixel single border. Each offset must be matched by the hit test.
  const struct {
    const char* Name;
    TVAlignment VAlign;
    bool Framed;
    const char16_t* Text;
  } cases[] = {
      {"centre, tall", tvaCenter, false, u"one<br><a href=\"x\">gggg</a><br>three<br>four<br>five"},
      {"bottom, tall", tvaBottom, false, u"one<br><a href=\"x\">gggg</a><br>three<br>four<br>five"},
      {"top, framed", tvaTop, true, u"<a href=\"x\">gggg</a>"},
      {"centre, framed", tvaCenter, true, u"<a href=\"x\">gggg</a>"},
  };
  Form->Show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every property is set in each pass, so no case inherits the previous case's frame, alignment
    // or size.
    Label->SetBounds(10, 10, 200, 30);
    Label->SetVAlignment(c.VAlign);
    Label->SetBevelOuter(c.Framed ? bvRaised : bvNone);
    Label->SetBevelInner(c.Framed ? bvLowered : bvNone);
    Label->SetBevelWidth(2);
    Label->SetBorderWidth(c.Framed ? 3 : 0);
    Label->SetBorderStyle(c.Framed ? bsSingle : bsNone);
    SetText(c.Text);
    const auto shot = testinput::Grab(Label);
    // Starts as an inverted rectangle, so the first matching pixel sets all four sides. If no
    // pixel matches, the ASSERT below sees Left still beyond Right.
    TRect ink{100000, 100000, -1, -1};
    for (int y = 0; y < shot->Height(); ++y)
      for (int x = 0; x < shot->Width(); ++x) {
        // In TColor's 0x00BBGGRR layout, this keeps pixels with red and green under 0x60 and blue
        // over 0xC0, and takes them as the link's ink. ink becomes their bounding box, with
        // inclusive corners.
        const TColor p = PixelOf(shot.get(), x, y) & 0xFFFFFF;
        if ((p & 0xFF) < 0x60 && (p >> 8 & 0xFF) < 0x60 && (p >> 16) > 0xC0)
          ink = {std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x), std::max(ink.Bottom, y)};
      }
    ASSERT_LE(ink.Left, ink.Right) << "the link is painted inside the label";
    for (const TPoint pt : {TPoint{ink.Left, ink.Top}, TPoint{ink.Right, ink.Bottom}, TPoint{ink.Left, ink.Bottom},
                            TPoint{ink.Right, ink.Top}}) {
      // Each probe first moves to the label's last pixel, so every corner is reached by a move
      // from elsewhere rather than a move within the anchor.
      testinput::MouseMove(Label, {199, 29});
      testinput::MouseMove(Label, pt);
      // All four corners of the painted ink must hit anchor 1. The hit test therefore has to apply
      // the same alignment, bevel and border offsets as the paint.
      EXPECT_EQ(Label->Cursor(), crHandPoint) << pt.X << "," << pt.Y;
      EXPECT_EQ(Label->HoverAnchorIndex(), 1) << pt.X << "," << pt.Y;
    }
  }
}

// CM_HINTSHOW is sent directly, with CursorPos in label coordinates, and the label writes HintStr.
// Over the link, with AnchorHint on, the hint is the anchor's title. With HintShowFull, a point
// away from the link gets the label's plain text, "link".
TEST_F(HTMLabelTest, AnchorHintShowsTheTitle) {
  SetText(u"<a href=\"target\" title=\"Go there\">link</a>");
  Label->SetAnchorHint(true);
  Form->Show();
  THintInfo info;
  info.CursorPos = {5, 5};
  Label->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.HintStr, u"Go there");
  Label->SetHintShowFull(true);
  THintInfo beside;
  beside.CursorPos = {150, 40};
  Label->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&beside));
  EXPECT_EQ(beside.HintStr, u"link");
}

// tsCustom leaves the font colour the user set. tsOffice2019Black replaces it with 0xFFFFFF, and
// UIStyle reports the style that was set.
TEST_F(HTMLabelTest, VersionAndStyles) {
  EXPECT_EQ(Label->Version(), u"2.3.0.1");
  Label->Font()->SetColor(0x123456);
  Label->SetComponentStyle(tsCustom);
  EXPECT_EQ(Label->Font()->Color(), TColor(0x123456));
  Label->SetComponentStyle(tsOffice2019Black);
  EXPECT_EQ(Label->Font()->Color(), TColor(0xFFFFFF));
  EXPECT_EQ(Label->UIStyle(), tsOffice2019Black);
}

// A line far too long for 100 pixels wraps, so its height at that maximum width exceeds HTMLSize's
// height. With Ellipsis on, the text stays on one line and the two heights match.
TEST_F(HTMLabelTest, EllipsisKeepsOneLineAndSizesMeasure) {
  SetText(u"a rather long line of words that cannot fit in the label at all");
  EXPECT_GT(Label->GetSizeWithMaxWidth(100).cy, Label->HTMLSize().cy);
  Label->SetEllipsis(true);
  EXPECT_EQ(Label->GetSizeWithMaxWidth(100).cy, Label->HTMLSize().cy);
}

// Highlighting and marking rewrite the stored line itself: HilightText wraps the word in
// <hi>…</hi> and MarkText wraps it in <e>…</e>. Each Un… call removes only its own tags, so after
// both the line is back to the original text.
TEST_F(HTMLabelTest, HighlightAndMarkRoundTrip) {
  SetText(u"find the word here");
  Label->HilightText(u"word", false);
  EXPECT_EQ(Label->HTMLText()->Strings(0), u"find the <hi>word</hi> here");
  Label->UnHilightText();
  Label->MarkText(u"here", true);
  EXPECT_EQ(Label->HTMLText()->Strings(0), u"find the word <e>here</e>");
  Label->UnMarkText();
  EXPECT_EQ(Label->HTMLText()->Strings(0), u"find the word here");
}

}  // namespace
