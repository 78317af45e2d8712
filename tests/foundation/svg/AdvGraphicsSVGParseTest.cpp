// The SVG document model: loading, the attribute and style language, style
// rules, text and image content, references, and the hostile-input limits.
#include <gtest/gtest.h>

#include "foundation/graphics/AdvNamedColors.h"
#include "foundation/svg/AdvGraphicsSVGImport.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Streams.h"
#include "platform/xml/XMLDocument.h"

namespace {

// Each test shares one document: Load replaces its content with a new body, and At reads the
// top-level elements of the last load.
class SVGParse : public ::testing::Test {
 protected:
  // Runs before every test, so the named-colour table is filled before any load reads a colour
  // word such as "red" or "blue".
  void SetUp() override { InitializeNamedColors(); }

  // Puts the body between the root's opening tag and "</svg>" and loads the UTF-8 text into the
  // shared document. A custom root must be an svg opening tag, because the closing tag is always
  // appended.
  TAdvGraphicsSVGImport& Load(const char* body, const char* root = R"(<svg xmlns="http://www.w3.org/2000/svg">)") {
    doc.LoadFromText(Utf8ToString(std::string(root) + body + "</svg>"));
    return doc;
  }
  // Uses at(), so an index past the top-level elements throws std::out_of_range instead of reading
  // past the list. Nested children are reached through each element's Elements().
  TAdvGraphicsSVGElement* At(std::size_t i) { return doc.Elements().at(i).get(); }

  TAdvGraphicsSVGImport doc;
};

// TColor keeps red in the low byte and blue in the third, so rgb(255,0,0) is 0x0000FF.
constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000;

// A fill in the style attribute wins over the fill attribute, whether it comes before or after it
// in the tag. The third rect shows that an attribute alone keeps its text.
TEST_F(SVGParse, StyleDeclarationsWinOverPresentationAttributes) {
  Load(R"(<rect fill="red" style="fill:blue" width="5" height="5"/>
          <rect style="fill:blue" fill="red" width="5" height="5"/>
          <rect fill="blue" width="5" height="5"/>)");
  ASSERT_EQ(doc.ElementCount(), 3);
  EXPECT_EQ(At(0)->FillColor(), kBlue);
  EXPECT_EQ(At(1)->FillColor(), kBlue);
  EXPECT_EQ(At(2)->FillColorValue(), u"blue");
}

// An attribute is one declaration: a ';' in its value brings in no other
// (a document could otherwise set any property through any attribute, an
// id or a class included), and the value stays whole.
TEST_F(SVGParse, ASemicolonInAnAttributeValueDeclaresNothingMore) {
  // Rect is attribute text put into the tag. Fill and Stroke are the expected value texts, where
  // "default" means no paint was declared. ID is the expected id.
  struct Case {
    const char* Rect;
    const char16_t *Fill, *Stroke, *ID;
  };
  // In the class case the fill stays blue, the stroke stays default and the id stays empty. So
  // text after ';' in any attribute sets nothing.
  const Case cases[] = {
      {R"(fill="red;stroke:blue")", u"red;stroke:blue", u"default", u""},
      {R"(id="a;fill:blue" fill="red")", u"red", u"default", u"a;fill:blue"},
      {R"(class="c;stroke:red" fill="blue")", u"blue", u"default", u""},
      // The style attribute is a list of declarations, as before.
      {R"(style="fill:red;stroke:blue")", u"red", u"blue", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Rect);
    // Every case loads afresh, so the document holds exactly the one rect of that case.
    Load((std::string("<rect width=\"1\" height=\"1\" ") + c.Rect + "/>").c_str());
    ASSERT_EQ(doc.ElementCount(), 1);
    EXPECT_EQ(At(0)->FillColorValue(), c.Fill);
    EXPECT_EQ(At(0)->StrokeColorValue(), c.Stroke);
    EXPECT_EQ(At(0)->ID(), c.ID);
  }
}

TEST_F(SVGParse, ColourForms) {
  struct Case {
    const char* fill;
    TColor color;
    const char16_t* valueText;
    Single alpha;
  };
  // "none", "transparent", an rgba with alpha 0 and an rgb with the fraction 12.5 all expect -1,
  // the colour that "none" gives. The zero-alpha rgba also expects the value text "none". An
  // unknown name expects 0 but keeps its text.
  const Case cases[] = {
      {"#ff0000", kRed, u"#ff0000", 1},         {"#f00", kRed, u"#f00", 1},
      {"red", kRed, u"red", 1},                 {"rgb(255,0,0)", kRed, u"rgb(255,0,0)", 1},
      {"rgb(100%, 0, 0)", kRed, u"rgb(100%, 0, 0)", 1},
      {"rgb(50%,0,0)", 128, u"rgb(50%,0,0)", 1},
      {"rgba(255,0,0,0.5)", kRed, u"rgba(255,0,0,0.5)", 0.5f},
      {"rgba(255,0,0,0)", -1, u"none", 1},      {"none", -1, u"none", 1},
      {"transparent", -1, u"transparent", 1},   {"nosuchcolour", 0, u"nosuchcolour", 1},
      {"rgb(12.5,0,0)", -1, u"rgb(12.5,0,0)", 1},
      // Blanks around the commas, any letter case, fractional percentages.
      {"rgb( 255 , 0 ,0 )", kRed, u"rgb( 255 , 0 ,0 )", 1},
      {"RGB(255,0,0)", kRed, u"RGB(255,0,0)", 1},
      {"Rgba(0, 0 , 255 , 0.5)", kBlue, u"Rgba(0, 0 , 255 , 0.5)", 0.5f},
      {"rgb(0%, 0%, 50.5%)", TColor(129 << 16), u"rgb(0%, 0%, 50.5%)", 1},
  };
  for (const Case& c : cases) {
    Load((std::string(R"(<rect width="1" height="1" fill=")") + c.fill + R"("/>)").c_str());
    ASSERT_EQ(doc.ElementCount(), 1) << c.fill;
    EXPECT_EQ(At(0)->FillColor(), c.color) << c.fill;
    EXPECT_EQ(At(0)->FillColorValue(), c.valueText) << c.fill;
    EXPECT_FLOAT_EQ(At(0)->FillColorAlpha(), c.alpha) << c.fill;
  }
}

// The group's red fill is not copied into the child, whose value text stays "default". Units,
// percentages and letter case are turned into numbers and keywords when the values are read.
TEST_F(SVGParse, PresentationValues) {
  Load(R"(<g fill="red"><rect width="5" height="5" stroke-width="2mm" opacity="0.25" fill-opacity="50%"
          stroke-opacity="0.5" display="None" font-family="Arial-BoldMT" font-size="12pt" class="c1"/></g>
          <text font-family="Segoe UI, Tahoma" font-style="italic">Hi</text>)");
  TAdvGraphicsSVGElement* g = At(0);
  TAdvGraphicsSVGElement* r = g->Elements().at(0).get();
  EXPECT_EQ(r->FillColorValue(), u"default");
  EXPECT_EQ(r->Parent(), g);
  // 2 mm at 96 pixels per inch is 2 × 96 / 25.4 ≈ 7.559.
  EXPECT_NEAR(r->StrokeWidth(), 2 * 96 / 25.4f, 1e-4);
  EXPECT_FLOAT_EQ(r->Opacity(), 0.25f);
  EXPECT_FLOAT_EQ(r->FillOpacity(), 0.5f);
  EXPECT_FLOAT_EQ(r->StrokeOpacity(), 0.5f);
  // The attribute said "None"; the value is expected in lower case.
  EXPECT_EQ(r->DisplayValue(), u"none");
  // "Arial-BoldMT" is expected to split into the family Arial plus the bold style.
  EXPECT_EQ(r->FontFamily(), u"Arial");
  EXPECT_TRUE(r->FontStyle().Contains(fsBold));
  // 12 pt at 96 pixels per inch is 12 × 96 / 72 = 16.
  EXPECT_FLOAT_EQ(r->FontSize(), 16);
  EXPECT_EQ(r->ClassRefID(), u"c1");
  TAdvGraphicsSVGElement* t = At(1);
  // From the list "Segoe UI, Tahoma" the family expected is Tahoma.
  EXPECT_EQ(t->FontFamily(), u"Tahoma");
  EXPECT_TRUE(t->FontStyle().Contains(fsItalic));
  // An unreadable stroke width keeps the previous one.
  Load(R"(<rect width="1" height="1" style="stroke-width:3;stroke-width:thick"/>)");
  // "thick" is no number, so the earlier declaration of 3 is expected to stand.
  EXPECT_FLOAT_EQ(At(0)->StrokeWidth(), 3);
}

TEST_F(SVGParse, GradientsAndStops) {
  Load(R"~(<defs><linearGradient id="g" x1="0" y1="0" x2="10" y2="5">
            <stop offset="0" stop-color="red"/><stop offset="50%" stop-color="#00f" stop-opacity="50%"/>
            <stop offset="1" style="stop-color:rgba(0,0,255,0.5)" stop-opacity="0.5"/></linearGradient>
          <radialGradient id="r" cx="25%" cy="0.75" href="#g"/></defs>
          <rect width="5" height="5" fill="red" stroke="url(#g)"/>
          <rect width="5" height="5" fill="url('#r')"/>)~");
  ASSERT_EQ(doc.ElementCount(), 2);
  // Only the two gradients are entries of the list; the stops are children of their gradient.
  ASSERT_EQ(doc.DefsList().size(), 2u);
  TAdvGraphicsSVGElement* g = doc.DefsList()[0].get();
  EXPECT_EQ(g->Type(), etLinearGradient);
  // x2 and y2 are expected as Width and Height, here with x1 and y1 at 0.
  EXPECT_FLOAT_EQ(g->Width(), 10);
  EXPECT_FLOAT_EQ(g->Height(), 5);
  ASSERT_EQ(g->Elements().size(), 3u);
  EXPECT_FLOAT_EQ(g->Elements()[1]->Offset(), 0.5f);
  EXPECT_FLOAT_EQ(g->Elements()[1]->StopOpacity(), 0.5f);
  EXPECT_EQ(g->Elements()[1]->StopColor(), kBlue);
  EXPECT_FLOAT_EQ(g->Elements()[2]->StopColorAlpha(), 0.5f);
  TAdvGraphicsSVGElement* r = doc.DefsList()[1].get();
  EXPECT_TRUE(r->HasCX());
  // cx="25%" and cy="0.75" are both expected as fractions of the same scale.
  EXPECT_FLOAT_EQ(r->CX(), 0.25f);
  EXPECT_FLOAT_EQ(r->CY(), 0.75f);
  EXPECT_EQ(r->HRefRef(), g);
  // A stroke's url names the stroke's server only; the red fill stays a colour.
  EXPECT_EQ(At(0)->PatternRef(), nullptr);
  EXPECT_EQ(At(0)->StrokePatternRef(), g);
  EXPECT_EQ(At(0)->FillColor(), kRed);
  // Quotes inside url() still resolve to the gradient named "r".
  EXPECT_EQ(At(1)->PatternRef(), r);
}

TEST_F(SVGParse, StyleElementRules) {
  Load(R"(<style>.a{fill:red}.b{fill:blue} .c {fill:red}</style>
          <rect class="a" width="1" height="1"/><rect class="b" width="1" height="1"/>
          <rect class="c" width="1" height="1"/>)");
  // Each rule of the style element becomes one list entry, in text order, named by its class
  // without the dot.
  ASSERT_EQ(doc.DefsList().size(), 3u);
  EXPECT_EQ(doc.DefsList()[0]->ClassRefID(), u"a");
  EXPECT_EQ(doc.DefsList()[1]->ClassRefID(), u"b");
  // Blanks before "{" are not part of the class name.
  EXPECT_EQ(doc.DefsList()[2]->ClassRefID(), u"c");
  // Each rect's class attribute is expected to point at the entry whose name matches it.
  EXPECT_EQ(At(0)->ClassRef(), doc.DefsList()[0].get());
  EXPECT_EQ(At(1)->ClassRef(), doc.DefsList()[1].get());
  EXPECT_EQ(At(2)->ClassRef(), doc.DefsList()[2].get());
}

// Braces and dots in the wrong order, or left unclosed, must not stop the load; the rect after the
// style element must still be read.
TEST_F(SVGParse, StyleElementEndsOnEveryText) {
  // Texts whose rules are out of order or unfinished: each load finishes.
  const char* texts[] = {"}.a{", "}}}{.", ".a{fill:red", "{{{", "...}", "}x.{y}", "a{fill:red}", ".", "{}.}"};
  for (const char* t : texts) {
    Load((std::string("<style>") + t + "</style><rect width=\"1\" height=\"1\"/>").c_str());
    EXPECT_EQ(doc.ElementCount(), 1) << t;
  }
}

// A text with plain content keeps it in Text and has no children. Mixed content is split: the run
// before a span becomes an etTextSpanChild, keeping its trailing blank, and the span holds its own
// text as a child.
TEST_F(SVGParse, TextContent) {
  Load(R"(<text x="3" y="20">Hello</text><text>Hello <tspan>World</tspan></text>)");
  ASSERT_EQ(doc.ElementCount(), 2);
  EXPECT_EQ(At(0)->Text(), u"Hello");
  EXPECT_FALSE(At(0)->HasElements());
  ASSERT_EQ(At(1)->Elements().size(), 2u);
  EXPECT_EQ(At(1)->Elements()[0]->Type(), etTextSpanChild);
  EXPECT_EQ(At(1)->Elements()[0]->Text(), u"Hello ");
  TAdvGraphicsSVGElement* span = At(1)->Elements()[1].get();
  EXPECT_EQ(span->Type(), etTextSpan);
  ASSERT_EQ(span->Elements().size(), 1u);
  EXPECT_EQ(span->Elements()[0]->Text(), u"World");
}

// use, switch, a nested svg, a prefixed svg:rect and a yield no elements, so only the last plain
// rect remains.
TEST_F(SVGParse, SkippedContent) {
  Load(R"(<use href="#x"/><switch><rect width="1" height="1"/></switch><svg><rect width="1" height="1"/></svg>
          <svg:rect width="1" height="1"/><a><rect width="1" height="1"/></a><rect width="1" height="1"/>)");
  ASSERT_EQ(doc.ElementCount(), 1);
  EXPECT_EQ(At(0)->Type(), etRect);
  // A root other than svg gives an empty document without error.
  doc.LoadFromText(u"<html><rect width='1' height='1'/></html>");
  EXPECT_FALSE(doc.HasElements());
  // An unclosed rect is malformed XML and throws; the expectation after it is that no elements
  // remain.
  EXPECT_THROW(doc.LoadFromText(u"<svg><rect></svg>"), EXMLDocError);
  EXPECT_FALSE(doc.HasElements());
}

TEST_F(SVGParse, ClipPathThroughClassRule) {
  Load(R"~(<defs><clipPath id="c"><rect width="4" height="4"/></clipPath></defs>
          <style>.k{clip-path:url(#c)}</style><rect class="k" width="9" height="9"/>)~");
  ASSERT_EQ(doc.ElementCount(), 1);
  ASSERT_NE(At(0)->ClipPathRef(), nullptr);
  EXPECT_FLOAT_EQ(At(0)->ClipPathRef()->Width(), 4);
}

// Expanded, &b; would grow to 100 letters and &ext; would read a system file. The test expects
// neither text, while &lt; and &#65; are expected as "<A".
TEST_F(SVGParse, EntitiesAreNeverExpanded) {
  // Declared entities stay unexpanded (no growth, nothing loaded); the
  // predefined ones and character references are read.
  const char* text = R"(<?xml version="1.0"?>
<!DOCTYPE svg [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
<!ENTITY ext SYSTEM "file:///etc/passwd">]>
<svg><text>&b;&ext;&lt;&#65;</text></svg>)";
  doc.LoadFromText(Utf8ToString(text));
  ASSERT_EQ(doc.ElementCount(), 1);
  EXPECT_EQ(At(0)->Text().find(u"aaaa"), String::npos);
  EXPECT_EQ(At(0)->Text().find(u"root"), String::npos);
  EXPECT_NE(At(0)->Text().find(u"<A"), String::npos);
}

// 5000 nested groups still give one top-level element.
TEST_F(SVGParse, DeepNestingIsBounded) {
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<g>";
  deep += R"(<rect width="1" height="1"/>)";
  for (int i = 0; i < 5000; ++i) deep += "</g>";
  Load(deep.c_str());
  EXPECT_EQ(doc.ElementCount(), 1);
  // Follows the first child at each level until an element has no children. Fewer than 1000 levels
  // means the nesting is cut on load.
  int depth = 0;
  for (TAdvGraphicsSVGElement* e = At(0); e->HasElements() && !e->Elements().empty(); e = e->Elements()[0].get())
    ++depth;
  EXPECT_LT(depth, 1000);
}

// Only the base64 data address is expected to give a picture. The xlink:href file path and the web
// address give no bitmap. A data address whose content is not a picture gives either no bitmap or
// an empty one.
TEST_F(SVGParse, ImagesLoadOnlyDataAddressesByDefault) {
  // A 1x1 PNG as a data address; a file name and a web address are not loaded.
  const char* png =
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";
  Load((std::string(R"(<image width="4" height="4" href="data:image/png;base64,)") + png +
        R"("/><image width="4" height="4" xlink:href="/etc/hostname"/>
          <image width="4" height="4" href="http://127.0.0.1:9/x.png"/>
          <image width="4" height="4" href="data:image/png;base64,AAAA"/>)").c_str());
  ASSERT_EQ(doc.ElementCount(), 4);
  ASSERT_TRUE(At(0)->HasBitmap());
  EXPECT_FALSE(IsBitmapEmpty(At(0)->Bitmap()));
  EXPECT_FALSE(At(1)->HasBitmap());
  EXPECT_FALSE(At(2)->HasBitmap());
  EXPECT_TRUE(!At(3)->HasBitmap() || IsBitmapEmpty(At(3)->Bitmap()));
}

TEST_F(SVGParse, StreamAndSave) {
  const std::string text = "\xEF\xBB\xBF<svg viewBox=\"0 0 10 10\">\n<rect width=\"2\" height=\"3\"/>\n</svg>";
  TBytesStream in(TBytes(text.begin(), text.end()));
  // Position 5 lies inside "<svg", just after the three-byte UTF-8 mark and "<s". Yet one element
  // is expected, so the load does not begin at the stream's position.
  in.SetPosition(5);
  doc.LoadFromStream(&in);
  ASSERT_EQ(doc.ElementCount(), 1);
  TBytesStream out;
  doc.SaveToStream(&out);
  TAdvGraphicsSVGImport again;
  TBytesStream back(out.Bytes());
  again.LoadFromStream(&back);
  EXPECT_EQ(again.ElementCount(), 1);
  // The saved text carries the viewBox, which comes back as ViewRect.
  EXPECT_EQ(again.ViewRect, RectF(0, 0, 10, 10));
  // Loads do not accumulate.
  doc.LoadFromText(u"<svg><rect width='1' height='1'/><rect width='1' height='1'/></svg>");
  EXPECT_EQ(doc.ElementCount(), 2);
  doc.Clear();
  EXPECT_EQ(doc.ElementCount(), 0);
  // Clear is expected to set the view rectangle's left edge to kEmptyMarker as well as empty the
  // elements.
  EXPECT_EQ(doc.ViewRect.Left, TAdvGraphicsSVGImport::kEmptyMarker);
}

TEST_F(SVGParse, RectRadiiTakeEachOtherAndStayWithinHalfTheSides) {
  Load(R"(<rect width="20" height="10" rx="4"/><rect width="20" height="10" ry="3"/>
          <rect width="20" height="10" rx="30" ry="30"/><rect width="20" height="10"/>
          <rect width="20" height="10" rx="-2" ry="3"/>)");
  ASSERT_EQ(doc.ElementCount(), 5);
  // When only one radius is given, the other takes its value. rx=30 and ry=30 are cut to half the
  // sides, 20 / 2 = 10 and 10 / 2 = 5. No radius gives 0. A negative rx is expected to act as
  // absent, so it takes ry's 3.
  const std::pair<Single, Single> expected[] = {{4, 4}, {3, 3}, {10, 5}, {0, 0}, {3, 3}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(At(i)->Rx(), expected[i].first) << i;
    EXPECT_FLOAT_EQ(At(i)->Ry(), expected[i].second) << i;
  }
}

TEST_F(SVGParse, NumbersReadWithADotWhateverTheDecimalSeparator) {
  // With ',' as the decimal separator, numbers must still be read with '.'.
  const Char saved = FormatSettings.DecimalSeparator;
  FormatSettings.DecimalSeparator = u',';
  Load(R"(<rect x="1.5" y="2e1" width="3.25" height="4" stroke-width="0.5" opacity=".5"/>)",
       R"(<svg viewBox="0 0 10.5 20.5">)");
  // The separator is restored before any expectation, so a failing assertion cannot leave it
  // changed for later tests.
  FormatSettings.DecimalSeparator = saved;
  EXPECT_EQ(doc.ViewRect, RectF(0, 0, 10.5f, 20.5f));
  ASSERT_EQ(doc.ElementCount(), 1);
  EXPECT_FLOAT_EQ(At(0)->X(), 1.5f);
  // "2e1" is read in exponent form as 20.
  EXPECT_FLOAT_EQ(At(0)->Y(), 20);
  EXPECT_FLOAT_EQ(At(0)->Width(), 3.25f);
  EXPECT_FLOAT_EQ(At(0)->StrokeWidth(), 0.5f);
  EXPECT_FLOAT_EQ(At(0)->Opacity(), 0.5f);
}

// With a class named twice on one element, the element must still reach the single rule and take
// its red fill.
TEST_F(SVGParse, EveryClassedElementReachesItsRuleOnce) {
  // Many classed elements, some naming the class twice (attribute and style).
  std::string body = "<style>.a{fill:red}</style>";
  // Odd i names the class only in the attribute. Even i names it in the attribute and again in the
  // style.
  for (int i = 0; i < 2000; ++i) body += i % 2 ? R"(<rect class="a" width="1" height="1"/>)"
                                               : R"(<rect class="a" style="class:a" width="1" height="1"/>)";
  Load(body.c_str());
  ASSERT_EQ(doc.ElementCount(), 2000);
  for (const auto& e : doc.Elements()) {
    ASSERT_NE(e->ClassRef(), nullptr);
    EXPECT_EQ(e->ClassRef()->FillColor(), kRed);
  }
}

}  // namespace
