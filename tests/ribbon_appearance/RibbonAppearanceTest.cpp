// The ribbon's appearance value classes: defaults, change notices, Assign.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/gdiplus/LookFlags.h"
#include "platform/rtl/Exceptions.h"
#include "ribbon_appearance/AdvPageCaption.h"
#include "ribbon_appearance/AppColor.h"
#include "ribbon_appearance/GroupAppearance.h"
#include "ribbon_appearance/PagerHints.h"
#include "ribbon_appearance/QATAppearance.h"
#include "ribbon_appearance/TabAppearance.h"
#include "ribbon_appearance/TabGroups.h"

using namespace ribbon;

namespace {
template <class T>
std::shared_ptr<int> CountChanges(T& Object) {
  auto n = std::make_shared<int>(0);
  Object.OnChange = [n](TObject*) { ++*n; };
  return n;
}
}  // namespace

TEST(RibbonTabAppearance, DefaultsAndSystemFont) {
  TTabAppearance t;
  EXPECT_EQ(t.BorderColor(), clBtnFace);
  EXPECT_EQ(t.BorderColorHot(), 0xFF0000);
  EXPECT_EQ(t.ColorHot(), 0x00FFFF);
  EXPECT_EQ(t.TextColorDisabled(), 0xFFFFFF);
  EXPECT_EQ(t.ShadowColor(), 0xE8C7AE);
  EXPECT_EQ(t.HighLightColorSelected(), 0x63CCF8);
  EXPECT_EQ(t.GradientMirrorDisabled(), ggVertical);
  EXPECT_TRUE(t.SystemFont());
  EXPECT_EQ(t.Font()->Height(), -11) << "-11 even where the default font alone is -12";
  // Turning SystemFont off and back on reloads the font, so the height becomes -12 where
  // construction gave -11.
  t.SetSystemFont(false);
  t.SetSystemFont(true);
  EXPECT_EQ(t.Font()->Height(), -12);
  EXPECT_EQ(t.BackGround()->Steps(), 64);
}

TEST(RibbonTabAppearance, NoticesAssignAndClear) {
  TTabAppearance a, b;
  auto n = CountChanges(a);
  a.SetColor(a.Color());
  a.SetBorderColorHot(1);
  a.SetShadowColor(2);
  a.SetHighLightColorDown(3);
  EXPECT_EQ(*n, 0);
  a.SetColor(4);
  a.SetGradientHot(ggRadial);
  a.BackGround()->SetColor(5);
  EXPECT_EQ(*n, 3) << "colour, gradient and background changes notify";

  *n = 0;
  // b has no counter, so these setters only prepare values for a.Assign(&b) below.
  b.SetColorMirrorSelected(0x111111);
  b.SetTextColor(0x222222);
  b.Font()->SetHeight(-14);
  b.Font()->SetName(u"Arial");
  b.BackGround()->SetSteps(9);
  // Assign copies the colours, the font's name (not its height) and the background's steps. Only
  // one OnChange reaches a's counter.
  a.Assign(&b);
  EXPECT_EQ(a.ColorMirrorSelected(), 0x111111);
  EXPECT_EQ(a.TextColor(), 0x222222);
  EXPECT_EQ(a.Font()->Name(), u"Arial");
  EXPECT_EQ(a.Font()->Height(), -11) << "the own height stays";
  EXPECT_EQ(a.BackGround()->Steps(), 9);
  EXPECT_EQ(*n, 1) << "only TextColor went through its setter with a change";

  TQATAppearance other;
  a.Assign(&other);  // another class: nothing, no error
  a.SetGradientHot(ggRadial);
  // ClearValues sets the colours to clNone and leaves the gradient fields as they are.
  a.ClearValues();
  EXPECT_EQ(a.Color(), clNone);
  EXPECT_EQ(a.HighLightColor(), clNone);
  EXPECT_EQ(a.GradientHot(), ggRadial) << "gradients stay";
}

TEST(RibbonTabSettings, MarginsGlassAndScroller) {
  TATBTabSettings s, t;
  auto n = CountChanges(s);
  int glass = 0;
  s.OnGlassChange = [&](TObject*) { ++glass; };
  s.SetHeight(26);
  EXPECT_EQ(*n, 0);
  t.SetSpacing(9);
  t.SetEndMargin(5);
  s.Assign(&t);
  EXPECT_EQ(s.EndMargin(), 5);
  // The default Spacing of 4 survives Assign, while EndMargin (5) is copied.
  EXPECT_EQ(s.Spacing(), 4) << "Spacing is not copied";
  EXPECT_EQ(*n, 1);
  const bool before = gdiplus::GetGlassFlag();
  s.SetGlass(!before);
  EXPECT_EQ(t.Glass(), !before) << "one process-wide flag";
  EXPECT_EQ(glass, 1);
  EXPECT_EQ(*n, 1);
  s.SetGlass(before);
  TQATAppearance other;
  EXPECT_THROW(s.Assign(&other), EConvertError);

  TATBTabScroller sc;
  // SetMin(6) above Max 5 and SetMax(-1) below Min leave the limits at 0 and 5, as the checks
  // below expect.
  sc.SetMax(5);
  sc.SetMin(6);
  sc.SetMax(-1);
  EXPECT_EQ(sc.Min(), 0);
  EXPECT_EQ(sc.Max(), 5);
  EXPECT_FALSE(sc.CanGoBack());
  EXPECT_TRUE(sc.CanGoForward());
}

TEST(RibbonBackgrounds, DefaultsAndAssign) {
  TVistaTextBackground a, b;
  EXPECT_EQ(a.BorderColor(), 0x808080);
  EXPECT_EQ(a.ColorMirror(), 0xC0C0C0);
  EXPECT_EQ(a.TextColor(), 0xFF0000);
  EXPECT_EQ(a.TextColorExtended(), 0x808080);
  EXPECT_EQ(a.Font()->Height(), -11);
  auto n = CountChanges(a);
  b.SetColor(1);
  b.SetTextColor(2);
  b.Font()->SetHeight(-20);
  // Unlike TTabAppearance, this Assign copies the whole font, so the height -20 arrives. One
  // notice is raised.
  a.Assign(&b);
  EXPECT_EQ(a.Color(), 1);
  EXPECT_EQ(a.TextColor(), 2);
  EXPECT_EQ(a.Font()->Height(), -20) << "the whole font, height included";
  EXPECT_EQ(*n, 1);
  // Assign from null must complete without error.
  a.Assign(nullptr);
  TVistaPageBackground page;
  EXPECT_EQ(page.ShadowColor(), 0xC4AA96);
  EXPECT_EQ(page.HighLightColor(), 0xFDF9CE);
  TAppColor other;
  // A TAppColor source is rejected with EConvertError.
  EXPECT_THROW(page.Assign(&other), EConvertError);
}

TEST(RibbonGroupAppearance, ChainsAndAssign) {
  TGroupAppearance g;
  EXPECT_EQ(g.Background(), clInfoBk);
  EXPECT_EQ(g.BorderColor(), 0xA3B8AC);
  EXPECT_EQ(g.CaptionAppearance()->CaptionColor(), 0x808080);
  EXPECT_EQ(g.ToolBarAppearance()->ColorHot()->Color(), clNone);
  EXPECT_EQ(g.ToolBarAppearance()->Color()->Color(), 0xFFFFFF);
  auto n = CountChanges(g);
  // Each of these four sub-appearance setters is expected to raise exactly one notice on g. That
  // gives the count of 4.
  g.CaptionAppearance()->SetCaptionColor(1);
  g.PageAppearance()->SetColor(2);
  g.TabAppearance()->SetColor(3);
  g.ToolBarAppearance()->SetBorderColor(4);
  EXPECT_EQ(*n, 4) << "each sub-appearance's change reaches the group";
  // The colour objects inside the toolbar appearance are not wired to g's OnChange.
  g.ToolBarAppearance()->Color()->SetColorTo(5);
  EXPECT_EQ(*n, 4) << "the toolbar appearance's gradients are not chained";

  TCaptionAppearance c1, c2;
  auto nc = CountChanges(c1);
  c2.SetCaptionColor(0x123456);
  // Assigning a caption appearance copies CaptionColor without raising a notice.
  c1.Assign(&c2);
  EXPECT_EQ(c1.CaptionColor(), 0x123456);
  EXPECT_EQ(*nc, 0);

  TGroupAppearance h;
  h.TabAppearance()->SetColorHot(7);
  h.SetGradient(ggRadial);
  h.SetColor(8);
  *n = 0;
  // The tab appearance's hot colour, Color and Gradient all come from h. The caption colour stays
  // 0x808080 because h's caption was never changed.
  g.Assign(&h);
  EXPECT_EQ(g.TabAppearance()->ColorHot(), 7);
  EXPECT_EQ(g.Color(), 8);
  EXPECT_EQ(g.Gradient(), ggRadial);
  EXPECT_EQ(g.CaptionAppearance()->CaptionColor(), 0x808080);
}

TEST(RibbonTabGroups, ItemsNotifyTheCollection) {
  TTabGroups groups(nullptr);
  int changes = 0;
  groups.OnChange = [&](TObject*) { ++changes; };
  // Add with no owner (nullptr) still notifies the collection while the new item sets its
  // defaults.
  TTabGroupItem* item = groups.Add();
  EXPECT_GT(changes, 0) << "the new item's setters reach the collection";
  EXPECT_EQ(item->TabIndexStart(), -1);
  EXPECT_EQ(item->TabIndexEnd(), -1);
  EXPECT_EQ(item->ImageIndex(), -1);
  EXPECT_TRUE(item->DefaultAppearance());
  changes = 0;
  // A change nested two levels deep in the item reaches the collection exactly once.
  item->GroupAppearance()->CaptionAppearance()->SetCaptionColor(0x010203);
  EXPECT_EQ(changes, 1);
  const bool scenic = gdiplus::GetScenicRibbonFlag();
  const TColor before = item->GroupAppearance()->Color();
  // SetCustomColor clears DefaultAppearance and spreads the colour to the border, mirror-to and
  // tab hot-border colours. Color is checked as unchanged only while the scenic flag is off.
  item->SetCustomColor(0x0000FF);
  EXPECT_FALSE(item->DefaultAppearance());
  EXPECT_EQ(item->GroupAppearance()->BorderColor(), 0x0000FF);
  EXPECT_EQ(item->GroupAppearance()->ColorMirrorTo(), 0x0000FF);
  EXPECT_EQ(item->GroupAppearance()->TabAppearance()->BorderColorHot(), 0x0000FF);
  if (!scenic) {
    EXPECT_EQ(item->GroupAppearance()->Color(), before);
  }
  // Assigned from nothing, like every appearance: nothing changes, nothing raises.
  item->SetCaption(u"Tools");
  changes = 0;
  // Assign(nullptr) keeps the caption and raises no notice.
  EXPECT_NO_THROW(item->Assign(nullptr));
  EXPECT_EQ(item->Caption(), u"Tools");
  EXPECT_EQ(changes, 0);
}

TEST(RibbonPageCaption, HeightUpdateDuringTheEvent) {
  TAdvPageCaption c;
  std::vector<bool> seen;
  // Each notice records HeightUpdate. SetHeight's notice sees false and SetVisible's sees true,
  // and the flag is false again afterwards.
  c.OnChange = [&](TObject*) { seen.push_back(c.HeightUpdate()); };
  c.SetHeight(26);
  c.SetVisible(false);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  EXPECT_FALSE(c.HeightUpdate());
  TAdvPageCaption d;
  d.SetHeight(40);
  seen.clear();
  // Restoring Visible leaves c and d differing in Height alone before the Assign.
  c.SetVisible(true);
  seen.clear();
  c.Assign(&d);
  EXPECT_TRUE(seen.empty()) << "a difference in Height alone raises nothing";
  EXPECT_EQ(c.Height(), 40);
}

TEST(RibbonSmallValueClasses, QATHintsAndAppColor) {
  TQATAppearance q, r;
  EXPECT_EQ(q.FullSizeColor(), 0xE3B28D);
  EXPECT_EQ(q.FullSizeColorTo(), 0xE3B28D);
  EXPECT_EQ(q.FullSizeBorderColor(), 0xC59F81);
  auto nq = CountChanges(q);
  r.SetColor(1);
  r.SetFullSizeColorTo(2);
  r.SetSteps(3);
  // Color is copied but Steps keeps its default of 64. One notice is raised.
  q.Assign(&r);
  EXPECT_EQ(q.Color(), 1);
  EXPECT_EQ(q.Steps(), 64);
  EXPECT_EQ(*nq, 1);

  TPagerHints h, k;
  EXPECT_EQ(h.MDICloseBtnHint(), u"Close");
  EXPECT_EQ(h.HelpBtnHint(), u"Help");
  auto nh = CountChanges(h);
  k.SetHelpBtnHint(u"");
  // Copying an empty HelpBtnHint changes the value but raises no notice.
  h.Assign(&k);
  EXPECT_EQ(h.HelpBtnHint(), u"");
  EXPECT_EQ(*nh, 0);
  // A source of another class is expected to be ignored without an exception.
  h.Assign(&q);

  TAppColor a, b;
  EXPECT_EQ(a.AppButtonColor(), 0xE29E00);
  EXPECT_EQ(a.HoverBorderColor(), 0xE7BE7A);
  auto na = CountChanges(a);
  b.SetHoverBorderColor(9);
  // Assign copies HoverBorderColor silently. The setter below notifies only when the value
  // actually differs.
  a.Assign(&b);
  EXPECT_EQ(a.HoverBorderColor(), 9);
  EXPECT_EQ(*na, 0);
  a.SetTextColor(a.TextColor());
  EXPECT_EQ(*na, 0);
  a.SetTextColor(1);
  EXPECT_EQ(*na, 1);
}
