// The customizer dialog as a real modal form: opened by the toolbar, driven
// with the layer's pointer and keys, closed with its own buttons; and the
// arithmetic that places its controls for each choice of shown boxes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/AdvGlowButton.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/win/Keyboard.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Monitors.h"
#include "tests/support/TestUtil.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/AdvToolBarControl.h"
#include "toolbar/CusBtnForm.h"
#include "toolbar/CustomizerForm.h"
#include "toolbar/OptionSelector.h"
#include "toolbar/ZadEdevAziContainer.h"
#include "toolbar/ZadEdevAziCustomizer.h"

namespace {

using namespace toolbar;

class CustomizerDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh folder each time: some tests start again within themselves.
    Tmp = std::make_unique<test_support::TTempDir>("custdlg");
    Dir = Tmp->Path();
    File = (Dir / "layout.ini").u16string();
    EnsureGuiApplication();
    InitApplication();
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBounds(50, 40, 400, 200);
    TB = new TZadEdevAzi(Form.get());
    TB->SetName(u"ToolBar1");
    TB->SetParent(Form.get());
    for (const char16_t* n : {u"Open", u"Save"}) {
      auto* b = new TZadEdevAziButton(Form.get());
      b->SetName(n);
      b->SetCaption(n);
      b->SetParent(TB);
    }
    auto* s = new TZadEdevAziSeparator(Form.get());
    s->SetName(u"Sep");
    s->SetParent(TB);
    Cust = new TZadEdevAziCustomizer(Form.get());
    Cust->SetName(u"Customizer1");
    Cust->SetZadEdevAzi(TB);
    Cust->Commands()->Add()->SetCaption(u"New File");
    Cust->Commands()->Add()->SetCaption(u"Print");
    Cust->OnAfterPost = [this](TObject*) { ++Posted; };
    Previous = SetMessageBoxAnswerer([this](const TMessageBoxRequest& R) {
      Boxes.push_back(R);
      return Answer;
    });
  }
  void TearDown() override {
    SetMessageBoxAnswerer(Previous);
    Form.reset();
    PumpPending();
  }
  // Runs the dialog; each step runs in turn inside its modal loop, so the
  // input one step makes is delivered before the next step looks.
  void RunDialog(std::vector<std::function<void(TCustomizerForm&)>> Steps) {
    for (auto& s : Steps)
      testinput::Queue([s] {
        TCustomizerForm* f = ActiveCustomizerForm();
        ASSERT_NE(f, nullptr) << "the dialog is not showing";
        s(*f);
      });
    TB->ShowCustomizer();
    EXPECT_EQ(ActiveCustomizerForm(), nullptr);
  }
  static std::vector<String> Entries(TCustomListBox* L) {
    std::vector<String> r;
    for (Integer i = 0; i < L->Count(); ++i) r.push_back(L->Items()->Strings(i));
    return r;
  }
  std::vector<String> Names() const {
    std::vector<String> r;
    for (Integer i = 0; i < TB->ToolBarControlCount(); ++i) r.push_back(TB->GetToolBarControls(i)->Name());
    return r;
  }
  static TPoint RowCentre(TCustomListBox* L, Integer Row) {
    const TRect r = L->ItemRect(Row);
    return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  static TPoint Centre(TControl* C) { return TPoint{C->Width() / 2, C->Height() / 2}; }
  // Presses on a row of From and releases over a row of To, moving in steps.
  static void Drag(TCustomListBox* From, Integer FromRow, TCustomListBox* To, Integer ToRow) {
    const TPoint a = From->ClientToScreen(RowCentre(From, FromRow));
    const TPoint b = To->ClientToScreen(RowCentre(To, ToRow));
    testinput::MouseMove(a);
    testinput::MouseDown();
    for (int i = 1; i <= 4; ++i) testinput::MouseMove({a.X + (b.X - a.X) * i / 4, a.Y + (b.Y - a.Y) * i / 4}, {ssLeft});
    testinput::MouseUp();
  }
  TCustomizerButtonStates Shown(TCustomizerForm& F) const {
    TCustomizerButtonStates s;
    s.Edit = F.BtnEdit->Enabled();
    s.Top = F.TopButton->Enabled();
    s.Up = F.UpButton->Enabled();
    s.Down = F.DownButton->Enabled();
    s.Bottom = F.BottomButton->Enabled();
    s.Add = F.AddButton->Enabled();
    s.Delete = F.DeleteButton->Enabled();
    s.Clear = F.ClearButton->Enabled();
    return s;
  }

  std::unique_ptr<test_support::TTempDir> Tmp;
  std::filesystem::path Dir;
  String File;
  std::unique_ptr<TForm> Form;
  TZadEdevAzi* TB = nullptr;
  TZadEdevAziCustomizer* Cust = nullptr;
  int Posted = 0;
  int Answer = mrYes;
  std::vector<TMessageBoxRequest> Boxes;
  TMessageBoxAnswerer Previous;
};

TEST_F(CustomizerDialog, OpensModallyWithItsTextsAndCancelChangesNothing) {
  Cust->SetFileName(File);
  bool before = false;
  Cust->OnBeforeDisplay = [&](TObject*) { before = true; };
  RunDialog({[&](TCustomizerForm& f) {
               EXPECT_TRUE(before);
               EXPECT_TRUE(f.Showing());
               EXPECT_EQ(f.Caption(), u"Customizer");
               EXPECT_EQ(f.ClientWidth(), 387);
               EXPECT_EQ(f.LblToolbarItems->Caption(), u"ToolBar Items:");
               EXPECT_EQ(f.LblCommands->Caption(), u"Commands");
               EXPECT_EQ(f.LblCaption->Caption(), u"Caption");
               EXPECT_EQ(f.LblGlphPos->Caption(), u"Glyph Position");
               EXPECT_EQ(f.BtnOk->Caption(), u"&Ok");
               EXPECT_EQ(f.BtnCancel->Caption(), u"&Cancel");
               EXPECT_EQ(f.BtnReset->Caption(), u"&Reset");
               EXPECT_EQ(f.TopButton->Hint(), u"Move to Top");
               EXPECT_EQ(f.AddGlowButton->Hint(), u"Insert GlowButton");
               EXPECT_EQ(Entries(f.LstBxToolBarItems), (std::vector<String>{u"Open", u"Save", u"Separator"}));
               EXPECT_EQ(Entries(f.LstBxCommand), (std::vector<String>{u"New File", u"Print"}));
               EXPECT_EQ(f.EdtCaption->Text(), TB->Caption());
               // The caption box takes typed text; Cancel drops it.
               testinput::Click(f.SeparatorButton, Centre(f.SeparatorButton));
             },
             [&](TCustomizerForm& f) {
               EXPECT_EQ(f.LstBxToolBarItems->Count(), 4);
               EXPECT_TRUE(f.Modified());
               testinput::Click(f.BtnCancel, Centre(f.BtnCancel));
             }});
  EXPECT_EQ(Names(), (std::vector<String>{u"Open", u"Save", u"Sep"}));
  EXPECT_EQ(Posted, 0);
}

TEST_F(CustomizerDialog, SelectAndMoveWithTheSideButtonsThenOkApplies) {
  Cust->SetFileName(File);
  RunDialog({[&](TCustomizerForm& f) {
               // The first entry is selected at start: nothing above it.
               EXPECT_EQ(Shown(f), (TCustomizerButtonStates{.Edit = true, .Top = false, .Up = false, .Down = true,
                                                            .Bottom = true, .Add = true, .Delete = true, .Clear = true}));
               testinput::Click(f.LstBxToolBarItems, RowCentre(f.LstBxToolBarItems, 2));
             },
             [&](TCustomizerForm& f) {
               EXPECT_EQ(f.LstBxToolBarItems->ItemIndex(), 2);
               // A separator cannot be edited, and nothing is below the last entry.
               EXPECT_EQ(Shown(f), (TCustomizerButtonStates{.Edit = false, .Top = true, .Up = true, .Down = false,
                                                            .Bottom = false, .Add = true, .Delete = true, .Clear = true}));
               EXPECT_FALSE(f.Modified());
               testinput::Click(f.UpButton, Centre(f.UpButton));
             },
             [&](TCustomizerForm& f) {
               EXPECT_EQ(Entries(f.LstBxToolBarItems), (std::vector<String>{u"Open", u"Separator", u"Save"}));
               EXPECT_EQ(f.LstBxToolBarItems->ItemIndex(), 1);
               testinput::Click(f.TopButton, Centre(f.TopButton));
             },
             [&](TCustomizerForm& f) {
               EXPECT_EQ(Entries(f.LstBxToolBarItems), (std::vector<String>{u"Separator", u"Open", u"Save"}));
               EXPECT_FALSE(f.TopButton->Enabled());
               testinput::Click(f.DownButton, Centre(f.DownButton));
             },
             [&](TCustomizerForm& f) {
               EXPECT_EQ(Entries(f.LstBxToolBarItems), (std::vector<String>{u"Open", u"Separator", u"Save"}));
               EXPECT_TRUE(f.Modified());
               testinput::Click(f.BtnOk, Centre(f.BtnOk));
             }});
  EXPECT_EQ(Names(), (std::vector<String>{u"Open", u"Sep", u"Save"}));
  EXPECT_EQ(Posted, 1);
}

TEST_F(CustomizerDialog, CommandDraggedOntoTheToolbarListBecomesAButton) {
  Cust->SetFileName(File);
  RunDialog({[&](TCustomizerForm& f) { Drag(f.LstBxCommand, 1, f.LstBxToolBarItems, 2); },
             [&](TCustomizerForm& f) {
               // Inserted after the selected item (the first), not at the drop point.
               EXPECT_EQ(Entries(f.LstBxToolBarItems), (std::vector<String>{u"Open", u"Print", u"Save", u"Separator"}));
               EXPECT_EQ(f.LstBxToolBarItems->ItemIndex(), 1);
               EXPECT_TRUE(f.BtnEdit->Enabled());
               EXPECT_EQ(testinput::CursorShown(), crDefault);
               testinput::Click(f.BtnOk, Centre(f.BtnOk));
             }});
  ASSERT_EQ(TB->ToolBarControlCount(), 4);
  auto* b = dynamic_cast<TZadEdevAziButton*>(TB->GetToolBarControls(1));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Caption(), u"Print");
  EXPECT_EQ(b->Name(), u"ZADEDEVAZIBUTTON1");
  EXPECT_EQ(Posted, 1);
}

TEST_F(CustomizerDialog, DragWithinTheListFollowsReOrder) {
  struct Case {
    bool ReOrder;
    std::vector<String> After;
  };
  const Case cases[] = {
      {true, {u"Save", u"Separator", u"Open"}},
      {false, {u"Open", u"Save", u"Separator"}},
  };
  for (const auto& k : cases) {
    Cust->Options()->SetReOrder(k.ReOrder);
    RunDialog({[&](TCustomizerForm& f) {
                 EXPECT_EQ(f.TopButton->Visible(), k.ReOrder);
                 EXPECT_EQ(f.BottomButton->Visible(), k.ReOrder);
                 Drag(f.LstBxToolBarItems, 0, f.LstBxToolBarItems, 2);
               },
               [&](TCustomizerForm& f) {
                 EXPECT_EQ(Entries(f.LstBxToolBarItems), k.After) << k.ReOrder;
                 // A command still drops onto the list without reordering.
                 Drag(f.LstBxCommand, 0, f.LstBxToolBarItems, 0);
               },
               [&](TCustomizerForm& f) {
                 EXPECT_EQ(f.LstBxToolBarItems->Count(), 4) << k.ReOrder;
                 testinput::Click(f.BtnCancel, Centre(f.BtnCancel));
               }});
  }
}

TEST_F(CustomizerDialog, DropOutsideTheToolbarListDoesNothing) {
  RunDialog({[&](TCustomizerForm& f) {
               const TPoint a = f.LstBxCommand->ClientToScreen(RowCentre(f.LstBxCommand, 0));
               const TPoint b = f.BtnReset->ClientToScreen(Centre(f.BtnReset));
               testinput::MouseMove(a);
               testinput::MouseDown();
               testinput::MouseMove({a.X, a.Y + 10}, {ssLeft});
               testinput::MouseMove(b, {ssLeft});
             },
             [&](TCustomizerForm& f) {
               EXPECT_EQ(testinput::CursorShown(), crNoDrop);
               EXPECT_EQ(f.LstBxCommand->ItemIndex(), 0);
               testinput::MouseUp();
             },
             [&](TCustomizerForm& f) {
               EXPECT_EQ(f.LstBxToolBarItems->Count(), 3);
               EXPECT_FALSE(f.Modified());
               // The release ended the drag: Reset was not pressed.
               EXPECT_TRUE(f.Showing());
               testinput::KeyPress(VK_ESCAPE);
             }});
  EXPECT_EQ(Posted, 0);
}

TEST_F(CustomizerDialog, OkWithoutChangesWritesButPostsNothing) {
  Cust->SetFileName(File);
  RunDialog({[&](TCustomizerForm& f) { testinput::Click(f.BtnOk, Centre(f.BtnOk)); }});
  EXPECT_EQ(Posted, 0);
  TIniFile ini(File);
  EXPECT_EQ(ini.ReadInteger(u"Customizer1", u"ToolBarItemCount", -1), 3);
}

TEST_F(CustomizerDialog, WriteErrorIsShownAndTheDialogStaysUsable) {
  Cust->SetEnablePersistence(false);
  Cust->SetFileName((Dir / "missing" / "layout.ini").u16string());
  Cust->SetEnablePersistence(true);
  Answer = mrOk;
  RunDialog({[&](TCustomizerForm& f) { testinput::Click(f.DeleteButton, Centre(f.DeleteButton)); },
             [&](TCustomizerForm& f) { testinput::Click(f.BtnOk, Centre(f.BtnOk)); },
             [&](TCustomizerForm& f) {
               ASSERT_EQ(Boxes.size(), 1u);
               EXPECT_EQ(Boxes[0].Icon, mtError);
               EXPECT_FALSE(Boxes[0].Text.empty());
               EXPECT_TRUE(f.Showing());
               EXPECT_EQ(Entries(f.LstBxToolBarItems), (std::vector<String>{u"Save", u"Separator"}));
               testinput::Click(f.BottomButton, Centre(f.BottomButton));
             },
             [&](TCustomizerForm& f) {
               EXPECT_EQ(Entries(f.LstBxToolBarItems), (std::vector<String>{u"Separator", u"Save"}));
               testinput::Click(f.BtnCancel, Centre(f.BtnCancel));
             }});
  EXPECT_EQ(Names(), (std::vector<String>{u"Open", u"Save", u"Sep"}));
  EXPECT_EQ(Posted, 0);
}

TEST_F(CustomizerDialog, ClearAsksAndResetRestoresTheInitialLayout) {
  Cust->Options()->SetDeleteAll(true);
  Cust->SetFileName(File);
  Answer = mrNo;
  RunDialog({[&](TCustomizerForm& f) {
               EXPECT_TRUE(f.ClearButton->Visible());
               testinput::Click(f.ClearButton, Centre(f.ClearButton));
             },
             [&](TCustomizerForm& f) {
               ASSERT_EQ(Boxes.size(), 1u);
               EXPECT_EQ(Boxes[0].Text, u"Are you sure that you want to clear ToolBar?");
               EXPECT_EQ(Boxes[0].Buttons, (std::vector<int>{mrYes, mrNo}));
               EXPECT_EQ(f.LstBxToolBarItems->Count(), 3);
               Answer = mrYes;
               testinput::Click(f.ClearButton, Centre(f.ClearButton));
             },
             [&](TCustomizerForm& f) {
               EXPECT_EQ(f.LstBxToolBarItems->Count(), 0);
               EXPECT_EQ(Shown(f), TCustomizerButtonStates{.Add = true});
               testinput::Click(f.BtnOk, Centre(f.BtnOk));
             }});
  EXPECT_EQ(Posted, 1);
  RunDialog({[&](TCustomizerForm& f) {
    EXPECT_EQ(f.LstBxToolBarItems->Count(), 0);
    testinput::Click(f.BtnReset, Centre(f.BtnReset));
  }});
  EXPECT_EQ(Names(), (std::vector<String>{u"Open", u"Save", u"Sep"}));
  EXPECT_EQ(Posted, 1);
}

TEST_F(CustomizerDialog, EditDialogChangesTheItem) {
  Cust->SetFileName(File);
  auto editForm = [](TCustomizerForm& f) -> TCusBtnForm* {
    for (Integer i = 0; i < f.ComponentCount(); ++i)
      if (auto* e = dynamic_cast<TCusBtnForm*>(f.Components(i))) return e;
    return nullptr;
  };
  RunDialog({[&](TCustomizerForm& f) {
               testinput::MouseMove(f.LstBxToolBarItems, RowCentre(f.LstBxToolBarItems, 1));
               testinput::MouseDown();
               testinput::MouseUp();
               testinput::MouseDoubleClick();
               testinput::MouseUp();
             },
             [&](TCustomizerForm& f) {
               TCusBtnForm* e = editForm(f);
               ASSERT_NE(e, nullptr);
               EXPECT_TRUE(e->Showing());
               EXPECT_EQ(e->Caption(), u"Customize Button");
               EXPECT_EQ(e->EdtBtnCaption->Text(), u"Save");
               EXPECT_EQ(e->ChkBtnShowCap->Caption(), u"Show Caption");
               // Visible is not edited by default: its tick is hidden.
               EXPECT_FALSE(e->ChkBtnVis->Visible());
               EXPECT_EQ(e->BoundsRect().TopLeft(), f.ClientToScreen(TPoint{75, 120}));
               e->EdtBtnCaption->SetFocus();
               e->EdtBtnCaption->SelectAll();
               testinput::TypeText(u"Store");
             },
             [&](TCustomizerForm& f) {
               TCusBtnForm* e = editForm(f);
               ASSERT_NE(e, nullptr);
               testinput::Click(e->BtnOk, Centre(e->BtnOk));
             },
             [&](TCustomizerForm& f) {
               EXPECT_EQ(editForm(f), nullptr);
               EXPECT_EQ(Entries(f.LstBxToolBarItems), (std::vector<String>{u"Open", u"Store", u"Separator"}));
               testinput::Click(f.BtnOk, Centre(f.BtnOk));
             }});
  EXPECT_EQ(dynamic_cast<TZadEdevAziButton*>(TB->GetToolBarControls(1))->Caption(), u"Store");
  EXPECT_EQ(Posted, 1);
}

TEST_F(CustomizerDialog, EditDialogRowsFollowTheButtonProperties) {
  struct Case {
    bool Caption, Hint, Glyph, ShowCaption, Visible;
  };
  const Case cases[] = {
      {true, true, true, true, false},   {true, true, true, false, true}, {true, false, false, true, true},
      {false, false, true, false, true}, {false, true, false, false, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.Caption << k.Hint << k.Glyph << k.ShowCaption << k.Visible);
    TButtonProperties* bp = Cust->ButtonProperties();
    bp->SetCaption(k.Caption);
    bp->SetHint(k.Hint);
    bp->SetGlyph(k.Glyph);
    bp->SetShowCaption(k.ShowCaption);
    bp->SetVisible(k.Visible);
    RunDialog({[&](TCustomizerForm& f) { testinput::Click(f.BtnEdit, Centre(f.BtnEdit)); },
               [&](TCustomizerForm& f) {
                 TCusBtnForm* e = nullptr;
                 for (Integer i = 0; i < f.ComponentCount() && e == nullptr; ++i)
                   e = dynamic_cast<TCusBtnForm*>(f.Components(i));
                 ASSERT_NE(e, nullptr);
                 // The caption row always shows; its box takes input only with Caption.
                 EXPECT_TRUE(e->EdtBtnCaption->Visible());
                 EXPECT_EQ(e->EdtBtnCaption->Enabled(), k.Caption);
                 EXPECT_EQ(e->EdtBtnHint->Visible(), k.Hint);
                 EXPECT_EQ(e->LblBtnHint->Visible(), k.Hint);
                 EXPECT_EQ(e->CmBxGlyph->Visible(), k.Glyph);
                 EXPECT_EQ(e->LblGlyph->Visible(), k.Glyph);
                 EXPECT_EQ(e->ChkBtnShowCap->Visible(), k.ShowCaption);
                 EXPECT_EQ(e->ChkBtnVis->Visible(), k.Visible);
                 // The label column: every box after the widest shown label.
                 Integer w = e->LblBtnCaption->Width();
                 if (k.Hint) w = std::max(w, e->LblBtnHint->Width());
                 if (k.Glyph) w = std::max(w, e->LblGlyph->Width());
                 for (auto [box, lbl] : {std::pair<TControl*, TControl*>{e->EdtBtnCaption, e->LblBtnCaption},
                                         {e->EdtBtnHint, e->LblBtnHint}, {e->CmBxGlyph, e->LblGlyph}}) {
                   EXPECT_EQ(box->Left(), w + 12);
                   EXPECT_EQ(lbl->Left(), w + 12 - 5 - lbl->Width());
                 }
                 const Integer ticks = std::max(129, w + 12 + 73 + 4);
                 EXPECT_EQ(e->ChkBtnShowCap->Left(), ticks);
                 EXPECT_EQ(e->ChkBtnVis->Left(), ticks);
                 EXPECT_EQ(e->ChkBtnVis->Top(), !k.ShowCaption && k.Visible ? 11 : 38);
                 EXPECT_EQ(e->BtnOk->Left(), e->Width() / 2 - 75 - 3);
                 EXPECT_EQ(e->BtnCancel->Left(), e->BtnOk->Left() + 75 + 6);
                 testinput::Click(e->BtnCancel, Centre(e->BtnCancel));
               },
               [&](TCustomizerForm& f) {
                 EXPECT_FALSE(f.Modified());
                 testinput::Click(f.BtnCancel, Centre(f.BtnCancel));
               }});
  }
  // With every flag off there is nothing to edit.
  TButtonProperties* bp = Cust->ButtonProperties();
  bp->SetCaption(false);
  bp->SetHint(false);
  bp->SetGlyph(false);
  bp->SetShowCaption(false);
  bp->SetVisible(false);
  RunDialog({[&](TCustomizerForm& f) {
    EXPECT_FALSE(f.BtnEdit->Enabled());
    testinput::Click(f.BtnCancel, Centre(f.BtnCancel));
  }});
}

// Geometry without showing: OnCanShow sees the laid-out dialog and stops it.
class CustomizerDialogLayout : public CustomizerDialog {
 protected:
  template <typename F>
  void Inspect(F Check) {
    bool seen = false;
    Cust->OnCanShow = [&](TObject*, Integer&, Integer&, bool& CanShow) {
      TCustomizerForm* f = ActiveCustomizerForm();
      ASSERT_NE(f, nullptr);
      Check(*f);
      seen = true;
      CanShow = false;
    };
    Cust->ShowDialog();
    EXPECT_TRUE(seen);
    EXPECT_EQ(ActiveCustomizerForm(), nullptr);
  }
};

TEST_F(CustomizerDialogLayout, LowerGroupArrangement) {
  Cust->SetLargeImages(new TCustomImageList(Form.get()));
  struct Case {
    bool Caption, GlyphPos, Large;
    // LargeIcon box place (when shown), group shown, OK's top.
    TPoint Check;
    bool Group;
    Integer OkTop;
  };
  const Case cases[] = {
      {true, true, true, {50, 43}, true, 333},   {true, false, true, {200, 19}, true, 333},
      {false, true, true, {200, 19}, true, 333}, {false, false, true, {7, 16}, true, 333},
      {true, true, false, {}, true, 333},        {false, false, false, {}, false, 333 - 65},
  };
  for (const auto& k : cases) {
    Cust->DialogSettings()->EditCaption = k.Caption;
    Cust->DialogSettings()->EditGlyphPosition = k.GlyphPos;
    Cust->DialogSettings()->LargeIcon = k.Large;
    Inspect([&](TCustomizerForm& f) {
      SCOPED_TRACE(testing::Message() << k.Caption << k.GlyphPos << k.Large);
      EXPECT_EQ(f.LblCaption->Visible(), k.Caption);
      EXPECT_EQ(f.LblGlphPos->Visible(), k.GlyphPos);
      EXPECT_EQ(f.ChkLargeIcon->Visible(), k.Large);
      if (k.Large) {
        EXPECT_EQ(f.ChkLargeIcon->BoundsRect().TopLeft(), k.Check);
      }
      EXPECT_EQ(f.GroupBox2->Visible(), k.Group);
      EXPECT_EQ(f.BtnOk->Top(), k.OkTop);
      EXPECT_EQ(f.BtnCancel->Top(), k.OkTop);
      EXPECT_EQ(f.BtnReset->Top(), k.Group ? 334 : k.OkTop);
      EXPECT_EQ(f.ClientHeight(), k.Group ? 363 : 363 - 65);
      // Boxes follow their labels.
      if (k.Caption) {
        EXPECT_EQ(f.EdtCaption->Left(), f.LblCaption->Left() + f.LblCaption->Width() + 5);
      }
      if (k.GlyphPos) {
        EXPECT_EQ(f.LblGlphPos->Left(), f.CmBxGlphPos->Left() - 5 - f.LblGlphPos->Width());
        EXPECT_EQ(k.Caption ? f.CmBxGlphPos->Left() : f.LblGlphPos->Left(), k.Caption ? 301 : 6);
      }
    });
  }
}

TEST_F(CustomizerDialogLayout, SideButtonsStackByOptions) {
  struct Case {
    bool ReOrder, AddButton, AddGlow, AddSep, Delete, DeleteAll, Edit;
    // Tops of the shown buttons: add, glow, separator, delete, clear, edit (-1: hidden).
    std::vector<Integer> Tops;
  };
  const Case cases[] = {
      {true, true, true, true, true, false, true, {114, 136, 158, 180, -1, 202}},
      {false, true, true, true, true, true, true, {26, 48, 70, 92, 114, 136}},
      {true, false, false, true, false, true, true, {-1, -1, 114, -1, 136, 158}},
      {false, false, false, false, false, false, true, {-1, -1, -1, -1, -1, 26}},
  };
  for (const auto& k : cases) {
    TCustomizedOptions* o = Cust->Options();
    o->SetReOrder(k.ReOrder);
    o->SetAddButton(k.AddButton);
    o->SetAddGlowButton(k.AddGlow);
    o->SetAddSeparator(k.AddSep);
    o->SetDelete(k.Delete);
    o->SetDeleteAll(k.DeleteAll);
    o->SetEditButton(k.Edit);
    Inspect([&](TCustomizerForm& f) {
      std::vector<Integer> tops;
      for (TControl* c : {static_cast<TControl*>(f.AddButton), static_cast<TControl*>(f.AddGlowButton),
                          static_cast<TControl*>(f.SeparatorButton), static_cast<TControl*>(f.DeleteButton),
                          static_cast<TControl*>(f.ClearButton), static_cast<TControl*>(f.BtnEdit)})
        tops.push_back(c->Visible() ? c->Top() : -1);
      EXPECT_EQ(tops, k.Tops) << k.ReOrder << k.AddButton << k.DeleteAll;
      EXPECT_EQ(f.TopButton->Visible(), k.ReOrder);
      EXPECT_EQ(f.LstBxToolBarItems->AutoDrag, k.ReOrder);
    });
  }
}

TEST_F(CustomizerDialogLayout, ScreenPlaceUnderTheToolbarInsideTheWorkArea) {
  const TRect work = Screen->WorkAreaRect();
  struct Case {
    TDockAlign Position;
    Integer Left;  // toolbar left in the form's client area
    bool NearRight;
  };
  for (const Case k : {Case{daTop, 10, false}, Case{daTop, 0, true}, Case{daRight, 0, true}}) {
    Form->SetBounds(k.NearRight ? work.Right - 200 : work.Left + 20, work.Top + 20, 180, 150);
    TB->SetDockPosition(k.Position);
    TB->SetBounds(k.Left, 0, 150, 26);
    Integer x = 0, y = 0, w = 0;
    bool seen = false;
    Cust->OnCanShow = [&](TObject*, Integer& X, Integer& Y, bool& CanShow) {
      x = X;
      y = Y;
      w = ActiveCustomizerForm()->Width();
      seen = true;
      CanShow = false;
    };
    Cust->ShowDialog();
    ASSERT_TRUE(seen);
    const TPoint p = Form->ClientToScreen(TPoint{TB->Left() + TB->Width() - 12, TB->Top() + TB->Height() + 1});
    EXPECT_EQ(y, p.Y);
    const Integer expected = !k.NearRight ? p.X
                             : k.Position == daRight ? Form->ClientToScreen(TPoint{TB->Left(), 0}).X - w
                                                     : work.Right - w;
    EXPECT_EQ(x, expected) << k.Position << k.NearRight;
  }
}

// The dialog's labels show their texts (the dialog's font, MS Sans Serif,
// had only a bitmap face in the font set, which drew nothing): dark text
// pixels in each label, and labels one line high.
TEST_F(CustomizerDialog, LabelsDrawTheirTexts) {
  Cust->SetFileName(File);
  RunDialog({[](TCustomizerForm& f) {
    for (TLabel* l : {f.LblToolbarItems, f.LblCommands, f.LblCaption, f.LblGlphPos}) {
      SCOPED_TRACE(StringToUtf8(l->Caption()));
      EXPECT_LE(l->Height(), 20);
      const auto g = testinput::Grab(l);
      int dark = 0;
      for (int y = 0; y < g->Height(); ++y)
        for (int x = 0; x < g->Width(); ++x) {
          const TColor c = g->Canvas()->Pixels(x, y);
          dark += (c & 0xFF) < 100 && ((c >> 8) & 0xFF) < 100 && ((c >> 16) & 0xFF) < 100;
        }
      EXPECT_GE(dark, 15);
    }
    f.BtnCancel->Click();
  }});
}

// The dialogs draw pictures: each entry of the items list shows its
// button's toolbar image before its text, a container shows its caption,
// and the icon boxes of both dialogs show the toolbar's images with the
// no-image entry last.
TEST_F(CustomizerDialog, ListsAndIconBoxesShowTheToolbarsImages) {
  const TColor colours[] = {0x1010E0, 0x10C010, 0xE08010};
  auto* images = new TImageList(Form.get());
  images->SetSize(16, 16);
  for (TColor c : colours) {
    TBitmap b;
    b.SetSize(16, 16);
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect(TRect{0, 0, 16, 16});
    images->Add(&b, nullptr);
  }
  TB->SetImages(images);
  dynamic_cast<TZadEdevAziButton*>(TB->GetToolBarControls(0))->SetImageIndex(2);
  dynamic_cast<TZadEdevAziButton*>(TB->GetToolBarControls(1))->SetImageIndex(0);
  auto* box = new TZadEdevAziContainer(Form.get());
  box->SetName(u"Box1");
  box->SetCaption(u"Fonts");
  box->SetParent(TB);
  Cust->Commands()->Items(0)->SetItemIndex(1);
  Cust->SetFileName(File);
  // The picture's middle in an entry drawn at its rectangle R.
  auto middle = [](TBitmap* B, TRect R) { return B->Canvas()->Pixels(R.Left + 10, R.Top + 10); };
  auto darkIn = [](TBitmap* B, TRect R) {
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) {
        const TColor c = B->Canvas()->Pixels(x, y);
        n += (c & 0xFF) < 100 && ((c >> 8) & 0xFF) < 100 && ((c >> 16) & 0xFF) < 100;
      }
    return n;
  };
  auto count = [](TBitmap* B, TColor C) {
    int n = 0;
    for (int y = 0; y < B->Height(); ++y)
      for (int x = 0; x < B->Width(); ++x) n += B->Canvas()->Pixels(x, y) == C;
    return n;
  };
  auto editForm = [](TCustomizerForm& f) -> TCusBtnForm* {
    for (Integer i = 0; i < f.ComponentCount(); ++i)
      if (auto* e = dynamic_cast<TCusBtnForm*>(f.Components(i))) return e;
    return nullptr;
  };
  RunDialog({[&](TCustomizerForm& f) {
               TCustomListBox* l = f.LstBxToolBarItems;
               EXPECT_EQ(Entries(l), (std::vector<String>{u"Open", u"Save", u"Separator", u"Fonts"}));
               EXPECT_EQ(l->ItemHeight(), 19);
               EXPECT_EQ(l->ItemRect(1).Height(), 19);
               auto shot = testinput::Grab(l);
               EXPECT_EQ(middle(shot.get(), l->ItemRect(0)), colours[2]);
               EXPECT_EQ(middle(shot.get(), l->ItemRect(1)), colours[0]);
               // Save's text stands after its picture and a gap: x = 2 + 16 + 8 + 8.
               const TRect save = l->ItemRect(1);
               EXPECT_EQ(darkIn(shot.get(), TRect{save.Left + 19, save.Top, save.Left + 33, save.Bottom}), 0);
               EXPECT_GE(darkIn(shot.get(), TRect{save.Left + 34, save.Top, save.Right, save.Bottom}), 15);
               // The separator has no picture; the container's caption starts at 10.
               EXPECT_EQ(middle(shot.get(), l->ItemRect(2)), ColorToRGB(l->Color()));
               const TRect fonts = l->ItemRect(3);
               EXPECT_GE(darkIn(shot.get(), TRect{fonts.Left + 10, fonts.Top, fonts.Left + 40, fonts.Bottom}), 15);
               // The icon box shows the first command's picture.
               EXPECT_EQ(f.CmBxIcon->ItemIndex(), 1);
               EXPECT_EQ(f.CmBxIcon->Height(), 25);
               EXPECT_GE(count(testinput::Grab(f.CmBxIcon).get(), colours[1]), 150);
               // Its list: the three pictures, then "None" as text.
               testinput::Click(f.CmBxIcon, {f.CmBxIcon->Width() - 8, f.CmBxIcon->Height() / 2});
               ASSERT_TRUE(testinput::PopupOpen());
               for (Integer row = 0; row < 4; ++row) {
                 SCOPED_TRACE(row);
                 TRect r;
                 const auto list = testinput::GrabPopupList(row, r);
                 ASSERT_FALSE(r.IsEmpty());
                 if (row < 3) EXPECT_EQ(middle(list.get(), r), colours[row]);
                 else EXPECT_GE(darkIn(list.get(), r), 15);
               }
               TPoint item;
               ASSERT_TRUE(testinput::PopupListItem(2, item));
               testinput::MouseMove(item);
               testinput::MouseDown();
               testinput::MouseUp();
               EXPECT_EQ(f.CmBxIcon->ItemIndex(), 2);
               // The edit dialog for Save.
               testinput::MouseMove(l, RowCentre(l, 1));
               testinput::MouseDown();
               testinput::MouseUp();
               testinput::MouseDoubleClick();
               testinput::MouseUp();
             },
             [&](TCustomizerForm& f) {
               TCusBtnForm* e = editForm(f);
               ASSERT_NE(e, nullptr);
               EXPECT_EQ(e->CmBxGlyph->ItemIndex(), 0);
               EXPECT_EQ(e->CmBxGlyph->Height(), 25);
               EXPECT_GE(count(testinput::Grab(e->CmBxGlyph).get(), colours[0]), 150);
               testinput::Click(e->BtnCancel, Centre(e->BtnCancel));
             },
             [&](TCustomizerForm& f) { f.BtnCancel->Click(); }});
}

// The side buttons' glyphs grow with the dialog: moved onto a monitor of
// 144 pixels per inch the dialog scales itself, its buttons are half as
// large again and so are the glyphs drawn on them.
TEST_F(CustomizerDialog, SideGlyphsFollowTheDialogsScale) {
  using monitors_internal::TVirtualMonitor;
  const TScopedMonitors monitors({TVirtualMonitor{u"A", TRect{0, 0, 1000, 800}, {}, 96, true},
                                 TVirtualMonitor{u"B", TRect{1000, 0, 2000, 800}, {}, 144, false}});
  Cust->SetFileName(File);
  // The glyph's extent: the box round every pixel that is not the face.
  auto inkBox = [](TControl* C) {
    const auto g = testinput::Grab(C);
    const TColor face = g->Canvas()->Pixels(1, 1);
    TRect box{g->Width(), g->Height(), 0, 0};
    for (int y = 0; y < g->Height(); ++y)
      for (int x = 0; x < g->Width(); ++x)
        if (g->Canvas()->Pixels(x, y) != face) box = TRect{std::min(box.Left, x), std::min(box.Top, y),
                                                            std::max(box.Right, x + 1), std::max(box.Bottom, y + 1)};
    return box;
  };
  std::vector<TRect> ink[2];
  for (int large = 0; large < 2; ++large) {
    SCOPED_TRACE(large ? "144 PPI" : "96 PPI");
    RunDialog({[&](TCustomizerForm& f) {
      // Moved onto the other monitor.
      if (large) f.SetBounds(1100, 100, f.Width(), f.Height());
      EXPECT_EQ(f.PixelsPerInch(), large ? 144 : 96);
      for (TCustomizerSideButton* b : {f.TopButton, f.UpButton, f.DeleteButton, f.AddGlowButton, f.BtnEdit}) {
        EXPECT_EQ(b->Height(), large ? 33 : 22);
        ink[large].push_back(inkBox(b));
        EXPECT_NEAR((ink[large].back().Left + ink[large].back().Right) / 2.0, b->Width() / 2.0, 2.0)
            << "the glyph stands in the button's middle";
      }
      f.BtnCancel->Click();
    }});
  }
  ASSERT_EQ(ink[0].size(), ink[1].size());
  for (size_t i = 0; i < ink[0].size(); ++i) {
    SCOPED_TRACE(i);
    const TRect a = ink[0][i], b = ink[1][i];
    ASSERT_GT(a.Width(), 0);
    // Half as large again, give or take the rounding of each stroke.
    EXPECT_GE(b.Width() * 2, a.Width() * 3 - 4);
    EXPECT_GE(b.Height() * 2, a.Height() * 3 - 4);
  }
}

// A click into the caption box gives it the keyboard: typed letters and a
// space land in the caption, not on the OK button.
TEST_F(CustomizerDialog, CaptionBoxTakesTheFocusOnClick) {
  TB->SetCaption(u"Std");
  Cust->SetFileName(File);
  RunDialog({[&](TCustomizerForm& f) {
               // The focus starts elsewhere (the dialog's first control).
               EXPECT_FALSE(f.EdtCaption->Focused());
               testinput::Click(f.EdtCaption, {f.EdtCaption->Width() - 4, f.EdtCaption->Height() / 2});
               EXPECT_TRUE(f.EdtCaption->Focused());
               EXPECT_EQ(f.ActiveControl(), f.EdtCaption);
               testinput::TypeText(u"a b");
             },
             [&](TCustomizerForm& f) {
               EXPECT_TRUE(f.Showing()) << "the space closed the dialog";
               EXPECT_EQ(f.EdtCaption->Text(), u"Stda b");
               testinput::Click(f.BtnOk, Centre(f.BtnOk));
             }});
  EXPECT_EQ(TB->Caption(), u"Stda b");
}

}  // namespace

// The dialog by keyboard alone: the focus opens on the toolbar's items and
// Tab walks the controls as the dialog reads (the lists, the lower group,
// then OK, Cancel and Reset along the bottom); typed text goes to the
// caption box, the arrow keys choose a glyph position, Enter posts (OK is
// the default button), Escape cancels and Alt+R resets.
TEST_F(CustomizerDialog, KeyboardOnly) {
  Cust->SetLargeImages(new TImageList(Form.get()));
  Cust->DialogSettings()->LargeIcon = true;
  TB->SetCaption(u"Std");
  Cust->SetFileName(File);
  std::vector<TWinControl*> walked;
  RunDialog({[&](TCustomizerForm& f) {
               EXPECT_EQ(f.ActiveControl(), f.LstBxToolBarItems);
               for (int i = 0; i < 8; ++i) {
                 testinput::KeyPress(VK_TAB);
                 walked.push_back(f.ActiveControl());
               }
               EXPECT_EQ(walked, (std::vector<TWinControl*>{f.LstBxCommand, f.EdtCaption, f.CmBxGlphPos,
                                                            f.ChkLargeIcon, f.BtnOk, f.BtnCancel, f.BtnReset,
                                                            f.LstBxToolBarItems}));
               // Shift+Tab walks back the same way.
               testinput::KeyPress(VK_TAB, {ssShift});
               EXPECT_EQ(f.ActiveControl(), f.BtnReset);
               testinput::KeyPress(VK_TAB);
               testinput::KeyPress(VK_TAB);
               testinput::KeyPress(VK_TAB);
               ASSERT_EQ(f.ActiveControl(), f.EdtCaption);
               testinput::KeyPress(VK_END);
               testinput::TypeText(u"2");
             },
             [&](TCustomizerForm& f) {
               EXPECT_EQ(f.EdtCaption->Text(), u"Std2");
               testinput::KeyPress(VK_TAB);
               ASSERT_EQ(f.ActiveControl(), f.CmBxGlphPos);
               testinput::KeyPress(VK_DOWN);
             },
             [&](TCustomizerForm& f) {
               EXPECT_EQ(f.CmBxGlphPos->ItemIndex(), 1);
               EXPECT_TRUE(f.Modified());
               testinput::KeyPress(VK_RETURN);
             }});
  EXPECT_EQ(Posted, 1);
  EXPECT_EQ(TB->Caption(), u"Std2");
  EXPECT_EQ(dynamic_cast<TZadEdevAziButton*>(TB->GetToolBarControls(0))->GlyphPosition(), toolbar::gpTop);
  // Escape cancels a changed dialog; Alt+R resets.
  RunDialog({[&](TCustomizerForm& f) {
               f.EdtCaption->SetFocus();
               testinput::TypeText(u"zz");
             },
             [&](TCustomizerForm&) { testinput::KeyPress(VK_ESCAPE); }});
  EXPECT_EQ(TB->Caption(), u"Std2");
  RunDialog({[&](TCustomizerForm&) { testinput::KeyPress('R', {ssAlt}); }});
  EXPECT_EQ(TB->Caption(), u"Std");
  EXPECT_EQ(dynamic_cast<TZadEdevAziButton*>(TB->GetToolBarControls(0))->GlyphPosition(), toolbar::gpLeft);
  EXPECT_EQ(Posted, 1);
}

// The side buttons take no focus; while the items list has it, keys stand
// for them: Ctrl+Home, Ctrl+Up, Ctrl+Down and Ctrl+End move the selected
// entry, Insert, Shift+Insert and Ctrl+Insert insert a button, a glow button
// and a separator, Delete and Shift+Delete delete the entry and clear the
// list, F2 edits. Each key does what a click on its button does: the same
// list, the same question, the same toolbar after Enter. Run at 96 and at
// 144 pixels per inch.
class CustomizerDialogKeys : public CustomizerDialog {
 protected:
  using TButtonOf = TCustomizerSideButton* TCustomizerForm::*;
  // What a run of the dialog left: its list, the box it asked, whether the
  // button-edit dialog showed, and the toolbar once the dialog was posted.
  struct TOutcome {
    std::vector<String> Entries;
    Integer Row = -1;
    bool Modified = false;
    size_t Boxes = 0;
    bool Edited = false;
    std::vector<String> Toolbar;
    int Posted = 0;
  };
  static TCusBtnForm* EditForm(TCustomizerForm& F) {
    for (Integer i = 0; i < F.ComponentCount(); ++i)
      if (auto* e = dynamic_cast<TCusBtnForm*>(F.Components(i))) return e;
    return nullptr;
  }
  // The toolbar's controls, each as its name and caption.
  std::vector<String> Toolbar() const {
    std::vector<String> r;
    for (Integer i = 0; i < TB->ToolBarControlCount(); ++i) {
      TControl* c = TB->GetToolBarControls(i);
      String caption;
      if (auto* b = dynamic_cast<TZadEdevAziButton*>(c)) caption = b->Caption();
      if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(c)) caption = g->Caption();
      r.push_back(c->Name() + u"/" + caption);
    }
    return r;
  }
  // Selects Row with the arrow keys from the first entry, then Act; an
  // edit dialog that opened gets the caption "Store" and OK. Post ends the
  // dialog with Enter, else Escape cancels it.
  TOutcome Run(Integer Row, const std::function<void(TCustomizerForm&)>& Act, bool Post) {
    TOutcome o;
    const size_t boxes = Boxes.size();
    const int posted = Posted;
    RunDialog({[&](TCustomizerForm& f) {
                 ASSERT_EQ(f.ActiveControl(), f.LstBxToolBarItems);
                 for (Integer i = 0; i < Row; ++i) testinput::KeyPress(VK_DOWN);
               },
               [&](TCustomizerForm& f) {
                 ASSERT_EQ(f.LstBxToolBarItems->ItemIndex(), Row);
                 Act(f);
               },
               [&](TCustomizerForm& f) {
                 if (TCusBtnForm* e = EditForm(f)) {
                   o.Edited = true;
                   e->EdtBtnCaption->SetText(u"Store");
                   testinput::Click(e->BtnOk, Centre(e->BtnOk));
                 }
               },
               [&](TCustomizerForm& f) {
                 EXPECT_EQ(EditForm(f), nullptr);
                 o.Entries = Entries(f.LstBxToolBarItems);
                 o.Row = f.LstBxToolBarItems->ItemIndex();
                 o.Modified = f.Modified();
                 o.Boxes = Boxes.size() - boxes;
                 // The list keeps the keyboard.
                 EXPECT_EQ(f.ActiveControl(), f.LstBxToolBarItems);
                 testinput::KeyPress(Post ? VK_RETURN : VK_ESCAPE);
               }});
    o.Toolbar = Toolbar();
    o.Posted = Posted - posted;
    return o;
  }
  // Back to the toolbar as the application made it.
  void ResetToolbar() {
    RunDialog({[&](TCustomizerForm& f) { testinput::Click(f.BtnReset, Centre(f.BtnReset)); }});
    ASSERT_EQ(Toolbar(), Initial);
  }
  // Both scales: the application's form, and with it the dialog, on a
  // monitor of 96 and then on one of 144 pixels per inch.
  template <typename F>
  void AtBothScales(F Body) {
    using monitors_internal::TVirtualMonitor;
    const TScopedMonitors monitors({TVirtualMonitor{u"A", TRect{0, 0, 1000, 800}, {}, 96, true},
                                   TVirtualMonitor{u"B", TRect{1000, 0, 2000, 800}, {}, 144, false}});
    for (const int ppi : {96, 144}) {
      SCOPED_TRACE(testing::Message() << ppi << " PPI");
      Form->SetBounds(ppi == 96 ? 50 : 1100, 40, 400, 200);
      RunDialog({[&](TCustomizerForm& f) {
        EXPECT_EQ(f.PixelsPerInch(), ppi);
        testinput::KeyPress(VK_ESCAPE);
      }});
      Body();
    }
  }
  void SetUp() override {
    CustomizerDialog::SetUp();
    Cust->Options()->SetDeleteAll(true);
    Cust->SetFileName(File);
    Initial = Toolbar();
  }
  std::vector<String> Initial;
};

TEST_F(CustomizerDialogKeys, EachKeyDoesWhatItsButtonsClickDoes) {
  struct Case {
    const char* Name;
    Word Key;
    TShiftState Shift;
    TButtonOf Button;
    Integer Row;
  };
  const Case cases[] = {
      {"Ctrl+Home: to the top", VK_HOME, {ssCtrl}, &TCustomizerForm::TopButton, 2},
      {"Ctrl+Up: up", VK_UP, {ssCtrl}, &TCustomizerForm::UpButton, 1},
      {"Ctrl+Down: down", VK_DOWN, {ssCtrl}, &TCustomizerForm::DownButton, 1},
      {"Ctrl+End: to the bottom", VK_END, {ssCtrl}, &TCustomizerForm::BottomButton, 0},
      {"Insert: a button", VK_INSERT, {}, &TCustomizerForm::AddButton, 1},
      {"Shift+Insert: a glow button", VK_INSERT, {ssShift}, &TCustomizerForm::AddGlowButton, 0},
      {"Ctrl+Insert: a separator", VK_INSERT, {ssCtrl}, &TCustomizerForm::SeparatorButton, 0},
      {"Delete: the entry", VK_DELETE, {}, &TCustomizerForm::DeleteButton, 1},
      {"Shift+Delete: the whole list", VK_DELETE, {ssShift}, &TCustomizerForm::ClearButton, 0},
      {"F2: the edit dialog", VK_F2, {}, &TCustomizerForm::BtnEdit, 1},
  };
  AtBothScales([&] {
    for (const Case& k : cases) {
      SCOPED_TRACE(k.Name);
      const TOutcome byKey = Run(k.Row, [&](TCustomizerForm&) { testinput::KeyPress(k.Key, k.Shift); }, true);
      ResetToolbar();
      const TOutcome byClick = Run(
          k.Row, [&](TCustomizerForm& f) { testinput::Click(f.*k.Button, Centre(f.*k.Button)); }, true);
      ResetToolbar();
      // The click changed something: the key is measured against a real effect.
      EXPECT_TRUE(byClick.Modified);
      EXPECT_NE(byClick.Toolbar, Initial);
      EXPECT_EQ(byKey.Entries, byClick.Entries);
      EXPECT_EQ(byKey.Row, byClick.Row);
      EXPECT_EQ(byKey.Modified, byClick.Modified);
      EXPECT_EQ(byKey.Boxes, byClick.Boxes);
      EXPECT_EQ(byKey.Edited, byClick.Edited);
      EXPECT_EQ(byKey.Toolbar, byClick.Toolbar);
      EXPECT_EQ(byKey.Posted, byClick.Posted);
    }
  });
}

// A key whose button is disabled (nothing above the first entry, nothing
// below the last, a separator cannot be edited) or hidden by the
// customizer's options does nothing: the list, its selection and the
// toolbar stay, no question is asked, no edit dialog opens. The key is the
// button's even then: Ctrl+Home on a list that may not be reordered does not
// select the first entry as Home would. Outside the items list the keys are
// the other controls' own.
TEST_F(CustomizerDialogKeys, AKeyWhoseButtonIsDisabledOrHiddenDoesNothing) {
  struct Case {
    const char* Name;
    Word Key;
    TShiftState Shift;
    Integer Row;
    std::function<void(TCustomizedOptions*)> Options;
    TButtonOf Button;
    // Where the key is pressed, when not in the items list.
    std::function<TWinControl*(TCustomizerForm&)> Focus = nullptr;
  };
  auto none = [](TCustomizedOptions*) {};
  const Case cases[] = {
      {"Ctrl+Home on the first", VK_HOME, {ssCtrl}, 0, none, &TCustomizerForm::TopButton},
      {"Ctrl+Up on the first", VK_UP, {ssCtrl}, 0, none, &TCustomizerForm::UpButton},
      {"Ctrl+Down on the last", VK_DOWN, {ssCtrl}, 2, none, &TCustomizerForm::DownButton},
      {"Ctrl+End on the last", VK_END, {ssCtrl}, 2, none, &TCustomizerForm::BottomButton},
      {"F2 on a separator", VK_F2, {}, 2, none, &TCustomizerForm::BtnEdit},
      {"Ctrl+Home without reordering", VK_HOME, {ssCtrl}, 2, [](TCustomizedOptions* o) { o->SetReOrder(false); },
       &TCustomizerForm::TopButton},
      {"Ctrl+Down without reordering", VK_DOWN, {ssCtrl}, 1, [](TCustomizedOptions* o) { o->SetReOrder(false); },
       &TCustomizerForm::DownButton},
      {"Insert without inserting buttons", VK_INSERT, {}, 0, [](TCustomizedOptions* o) { o->SetAddButton(false); },
       &TCustomizerForm::AddButton},
      {"Shift+Insert without glow buttons", VK_INSERT, {ssShift}, 0,
       [](TCustomizedOptions* o) { o->SetAddGlowButton(false); }, &TCustomizerForm::AddGlowButton},
      {"Ctrl+Insert without separators", VK_INSERT, {ssCtrl}, 0,
       [](TCustomizedOptions* o) { o->SetAddSeparator(false); }, &TCustomizerForm::SeparatorButton},
      {"Delete without deleting", VK_DELETE, {}, 1, [](TCustomizedOptions* o) { o->SetDelete(false); },
       &TCustomizerForm::DeleteButton},
      {"Shift+Delete without clearing", VK_DELETE, {ssShift}, 0, [](TCustomizedOptions* o) { o->SetDeleteAll(false); },
       &TCustomizerForm::ClearButton},
      {"F2 without editing", VK_F2, {}, 1, [](TCustomizedOptions* o) { o->SetEditButton(false); },
       &TCustomizerForm::BtnEdit},
      {"Delete in the commands list", VK_DELETE, {}, 1, none, &TCustomizerForm::DeleteButton,
       [](TCustomizerForm& f) -> TWinControl* { return f.LstBxCommand; }},
  };
  AtBothScales([&] {
    for (const Case& k : cases) {
      SCOPED_TRACE(k.Name);
      TCustomizedOptions* o = Cust->Options();
      for (auto set : {&TCustomizedOptions::SetReOrder, &TCustomizedOptions::SetAddButton,
                       &TCustomizedOptions::SetAddGlowButton, &TCustomizedOptions::SetAddSeparator,
                       &TCustomizedOptions::SetDelete, &TCustomizedOptions::SetDeleteAll,
                       &TCustomizedOptions::SetEditButton})
        (o->*set)(true);
      k.Options(o);
      const TOutcome r = Run(
          k.Row,
          [&](TCustomizerForm& f) {
            TCustomizerSideButton* b = f.*k.Button;
            if (k.Focus == nullptr) {
              EXPECT_FALSE(b->Visible() && b->Enabled()) << "the case's button can be clicked";
            } else {
              TWinControl* w = k.Focus(f);
              w->SetFocus();
              ASSERT_EQ(f.ActiveControl(), w);
            }
            testinput::KeyPress(k.Key, k.Shift);
            if (k.Focus != nullptr) f.LstBxToolBarItems->SetFocus();
          },
          true);
      EXPECT_EQ(r.Entries, (std::vector<String>{u"Open", u"Save", u"Separator"}));
      EXPECT_EQ(r.Row, k.Row);
      EXPECT_FALSE(r.Modified);
      EXPECT_EQ(r.Boxes, 0u);
      EXPECT_FALSE(r.Edited);
      EXPECT_EQ(r.Toolbar, Initial);
    }
  });
}

// Both dialogs open at the pixels per inch of the monitor they open on: the
// customizer dialog under a toolbar on a monitor of 144 (inside that
// monitor's work area, not the primary one's), and the button-edit dialog
// it opens there.
TEST_F(CustomizerDialog, DialogsOpenAtTheirMonitorsScale) {
  using monitors_internal::TVirtualMonitor;
  const TScopedMonitors monitors({TVirtualMonitor{u"A", TRect{0, 0, 1000, 800}, {}, 96, true},
                                 TVirtualMonitor{u"B", TRect{1000, 0, 2000, 800}, {}, 144, false}});
  Form->SetBounds(1100, 40, 400, 200);
  Cust->SetFileName(File);
  auto editForm = [](TCustomizerForm& f) -> TCusBtnForm* {
    for (Integer i = 0; i < f.ComponentCount(); ++i)
      if (auto* e = dynamic_cast<TCusBtnForm*>(f.Components(i))) return e;
    return nullptr;
  };
  RunDialog({[&](TCustomizerForm& f) {
               const TPoint p = Form->ClientToScreen(TPoint{TB->Left() + TB->Width() - 12, TB->Top() + TB->Height() + 1});
               EXPECT_EQ(f.BoundsRect().TopLeft(), p);
               EXPECT_EQ(f.PixelsPerInch(), 144);
               EXPECT_NEAR(f.BtnOk->Height(), 25 * 1.5, 1);
               f.LstBxToolBarItems->SetItemIndex(0);
               f.BtnEditClick();
             },
             [&](TCustomizerForm& f) {
               TCusBtnForm* e = editForm(f);
               ASSERT_NE(e, nullptr);
               EXPECT_EQ(e->PixelsPerInch(), 144);
               EXPECT_NEAR(e->BtnOk->Height(), 25 * 1.5, 1);
               EXPECT_NEAR(e->EdtBtnCaption->Height(), 21 * 1.5, 1);
               e->BtnCancel->Click();
             },
             [&](TCustomizerForm& f) { f.BtnCancel->Click(); }});
}

// A control the dialog lists may be freed by the application while the
// dialog (or its button-edit dialog) shows: its entry leaves the list, the
// selection stays on the entry it was on, an edit of the freed entry changes
// no other, and OK writes what is left.
// A customizer given to the toolbar by code, from another owner (a data
// module's), is forgotten by the toolbar when it goes, whatever toolbar the
// customizer itself serves: the Customize entry then shows nothing.
TEST_F(CustomizerDialog, ACustomizerSetByCodeIsForgottenWhenItGoes) {
  auto* other = new TZadEdevAzi(Form.get());
  other->SetName(u"Other");
  other->SetParent(Form.get());
  const std::pair<const char*, TZadEdevAzi*> cases[] = {{"serving no toolbar", nullptr},
                                                         {"serving another toolbar", other}};
  for (auto [name, serves] : cases) {
    SCOPED_TRACE(name);
    auto* c = new TZadEdevAziCustomizer(nullptr);
    c->SetName(u"Elsewhere");
    c->SetZadEdevAzi(serves);
    TB->SetCustomizer(c);
    delete c;
    EXPECT_EQ(TB->Customizer(), nullptr);
    EXPECT_EQ(other->Customizer(), nullptr);
    TB->ShowCustomizer();
    EXPECT_EQ(ActiveCustomizerForm(), nullptr);
  }
}

// A button made in code without a name is listed like any other; whatever
// the user does to it in the dialog, after OK the toolbar holds what the
// list showed, in its order.
TEST_F(CustomizerDialog, AButtonWithoutANameFollowsTheList) {
  struct TCase {
    const char* Name;
    std::function<TControl*(TCustomizerForm&)> Button;
  };
  const TCase cases[] = {
      {"moved to the top", [](TCustomizerForm& f) { return f.TopButton; }},
      {"deleted", [](TCustomizerForm& f) { return f.DeleteButton; }},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    if (&k != &cases[0]) {
      TearDown();
      SetUp();
    }
    auto* anon = new TZadEdevAziButton(Form.get());
    anon->SetCaption(u"Anon");
    anon->SetParent(TB);
    Cust->SetFileName(File);
    const auto texts = [this] {
      std::vector<String> r;
      for (Integer i = 0; i < TB->ToolBarControlCount(); ++i) {
        TControl* c = TB->GetToolBarControls(i);
        if (c->Parent() != TB) continue;
        auto* b = dynamic_cast<TZadEdevAziButton*>(c);
        r.push_back(b != nullptr ? b->Caption() : u"Separator");
      }
      return r;
    };
    ASSERT_EQ(texts(), (std::vector<String>{u"Open", u"Save", u"Separator", u"Anon"}));
    std::vector<String> listed;
    RunDialog({[](TCustomizerForm& f) {
                 testinput::Click(f.LstBxToolBarItems, RowCentre(f.LstBxToolBarItems, 3));
               },
               [&k](TCustomizerForm& f) {
                 ASSERT_EQ(f.LstBxToolBarItems->ItemIndex(), 3);
                 testinput::Click(k.Button(f), Centre(k.Button(f)));
               },
               [&listed](TCustomizerForm& f) {
                 listed = Entries(f.LstBxToolBarItems);
                 testinput::Click(f.BtnOk, Centre(f.BtnOk));
               }});
    EXPECT_EQ(texts(), listed);
  }
}

// Controls made in code without a name are listed like the others; the
// file cannot name them, so the dialog's own list carries them to the
// toolbar. Each case ends with OK, then Reset must give the first layout back.
TEST_F(CustomizerDialog, ControlsWithoutANameTakeTheirOwnPlacesAndComeBackOnReset) {
  using TStep = std::pair<Integer, std::function<TControl*(TCustomizerForm&)>>;
  const auto top = [](TCustomizerForm& f) -> TControl* { return f.TopButton; };
  const auto up = [](TCustomizerForm& f) -> TControl* { return f.UpButton; };
  const auto bottom = [](TCustomizerForm& f) -> TControl* { return f.BottomButton; };
  const auto del = [](TCustomizerForm& f) -> TControl* { return f.DeleteButton; };
  const auto clear = [](TCustomizerForm& f) -> TControl* { return f.ClearButton; };
  struct TCase {
    const char* Name;
    std::vector<TStep> Steps;  // the row to select (-1: keep), then the side button
    std::vector<int> Expected;  // places in Open, Save, Sep, Anon1, Anon2, the unnamed separator
  };
  const TCase cases[] = {
      {"the second unnamed button to the top", {{4, top}}, {4, 0, 1, 2, 3, 5}},
      {"an unnamed button up past a named separator", {{3, up}}, {0, 1, 3, 2, 4, 5}},
      {"the two unnamed buttons exchanged", {{4, up}}, {0, 1, 2, 4, 3, 5}},
      {"one unnamed button deleted, the other to the top", {{3, del}, {-1, top}}, {4, 0, 1, 2, 5}},
      {"a named button to the bottom past the unnamed ones", {{0, bottom}}, {1, 2, 3, 4, 5, 0}},
      {"the unnamed separator deleted", {{5, del}}, {0, 1, 2, 3, 4}},
      {"everything cleared", {{-1, clear}}, {}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    if (&k != &cases[0]) {
      TearDown();
      SetUp();
    }
    std::vector<TControl*> first = {Cust->FindToolBarControl(u"Open"), Cust->FindToolBarControl(u"Save"),
                                    Cust->FindToolBarControl(u"Sep")};
    for (const char16_t* c : {u"Anon1", u"Anon2"}) {
      auto* b = new TZadEdevAziButton(Form.get());
      b->SetCaption(c);
      b->SetParent(TB);
      first.push_back(b);
    }
    auto* sep = new TZadEdevAziSeparator(Form.get());
    sep->SetParent(TB);
    first.push_back(sep);
    Cust->Options()->SetDeleteAll(true);
    Cust->SetFileName(File);
    const auto onToolBar = [this] {
      std::vector<TControl*> r;
      for (Integer i = 0; i < TB->ToolBarControlCount(); ++i)
        if (TControl* c = TB->GetToolBarControls(i); c->Parent() == TB) r.push_back(c);
      return r;
    };
    ASSERT_EQ(onToolBar(), first);
    std::vector<std::function<void(TCustomizerForm&)>> steps;
    for (const TStep& s : k.Steps) {
      if (s.first >= 0)
        steps.push_back([row = s.first](TCustomizerForm& f) {
          testinput::Click(f.LstBxToolBarItems, RowCentre(f.LstBxToolBarItems, row));
        });
      steps.push_back([s](TCustomizerForm& f) {
        TControl* b = s.second(f);
        ASSERT_TRUE(b->Visible() && b->Enabled());
        testinput::Click(b, Centre(b));
      });
    }
    std::vector<String> listed;
    steps.push_back([&listed](TCustomizerForm& f) {
      listed = Entries(f.LstBxToolBarItems);
      testinput::Click(f.BtnOk, Centre(f.BtnOk));
    });
    const int posted = Posted;
    RunDialog(steps);
    EXPECT_EQ(Posted, posted + 1);
    std::vector<TControl*> expected;
    std::vector<String> texts;
    for (int i : k.Expected) {
      expected.push_back(first[static_cast<size_t>(i)]);
      auto* b = dynamic_cast<TZadEdevAziButton*>(first[static_cast<size_t>(i)]);
      texts.push_back(b != nullptr ? b->Caption() : u"Separator");
    }
    EXPECT_EQ(listed, texts);
    EXPECT_EQ(onToolBar(), expected);
    for (TControl* c : first) {
      if (std::find(expected.begin(), expected.end(), c) == expected.end()) {
        EXPECT_EQ(c->Parent(), nullptr);
      }
    }
    RunDialog({[](TCustomizerForm& f) { testinput::Click(f.BtnReset, Centre(f.BtnReset)); }});
    EXPECT_EQ(onToolBar(), first);
  }
}

// A control without a name of each kind the dialog lists (a glow button, a
// container, and a control it keeps no record for) is moved, deleted and
// given back by Reset as itself.
TEST_F(CustomizerDialog, AnUnnamedControlOfEveryKindFollowsTheListAndReset) {
  struct TCase {
    const char* Name;
    std::function<TControl*(TComponent*)> Make;
  };
  const TCase cases[] = {
      {"glow button", [](TComponent* O) -> TControl* { return new TAdvGlowButton(O); }},
      {"container", [](TComponent* O) -> TControl* { return new TZadEdevAziContainer(O); }},
      {"edit box", [](TComponent* O) -> TControl* { return new TEdit(O); }},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    if (&k != &cases[0]) {
      TearDown();
      SetUp();
    }
    TControl* anon = k.Make(Form.get());
    anon->SetBounds(300, 0, 40, 22);
    anon->SetParent(TB);
    Cust->SetFileName(File);
    const auto onToolBar = [this] {
      std::vector<TControl*> r;
      for (Integer i = 0; i < TB->ToolBarControlCount(); ++i)
        if (TControl* c = TB->GetToolBarControls(i); c->Parent() == TB) r.push_back(c);
      return r;
    };
    const std::vector<TControl*> first = onToolBar();
    ASSERT_EQ(first.size(), 4u);
    const auto row = static_cast<Integer>(std::find(first.begin(), first.end(), anon) - first.begin());
    ASSERT_GT(row, 0);
    RunDialog({[row](TCustomizerForm& f) { testinput::Click(f.LstBxToolBarItems, RowCentre(f.LstBxToolBarItems, row)); },
               [](TCustomizerForm& f) { testinput::Click(f.TopButton, Centre(f.TopButton)); },
               [](TCustomizerForm& f) { testinput::Click(f.BtnOk, Centre(f.BtnOk)); }});
    std::vector<TControl*> others = first;
    others.erase(others.begin() + row);
    std::vector<TControl*> moved = {anon};
    moved.insert(moved.end(), others.begin(), others.end());
    EXPECT_EQ(onToolBar(), moved);
    RunDialog({[](TCustomizerForm& f) { testinput::Click(f.LstBxToolBarItems, RowCentre(f.LstBxToolBarItems, 0)); },
               [](TCustomizerForm& f) { testinput::Click(f.DeleteButton, Centre(f.DeleteButton)); },
               [](TCustomizerForm& f) { testinput::Click(f.BtnOk, Centre(f.BtnOk)); }});
    EXPECT_EQ(onToolBar(), others);
    EXPECT_EQ(anon->Parent(), nullptr);
    RunDialog({[](TCustomizerForm& f) { testinput::Click(f.BtnReset, Centre(f.BtnReset)); }});
    EXPECT_EQ(onToolBar(), first);
  }
}

// Reset gives back a deleted control without a name; the application may
// free it afterwards, and a later Reset must not reach for it.
TEST_F(CustomizerDialog, AnUnnamedControlFreedAfterResetIsForgotten) {
  // Owned apart from the customizer, so only its own watch can tell it of the end.
  auto* anon = new TZadEdevAziButton(TB);
  anon->SetCaption(u"Anon");
  anon->SetParent(TB);
  Cust->SetFileName(File);
  RunDialog({[](TCustomizerForm& f) { testinput::Click(f.LstBxToolBarItems, RowCentre(f.LstBxToolBarItems, 3)); },
             [](TCustomizerForm& f) { testinput::Click(f.DeleteButton, Centre(f.DeleteButton)); },
             [](TCustomizerForm& f) { testinput::Click(f.BtnOk, Centre(f.BtnOk)); }});
  EXPECT_EQ(anon->Parent(), nullptr);
  RunDialog({[](TCustomizerForm& f) { testinput::Click(f.BtnReset, Centre(f.BtnReset)); }});
  EXPECT_EQ(anon->Parent(), TB);
  delete anon;
  RunDialog({[](TCustomizerForm& f) { testinput::Click(f.BtnReset, Centre(f.BtnReset)); }});
  EXPECT_EQ(Names(), (std::vector<String>{u"Open", u"Save", u"Sep"}));
}

// Reset puts a control without a name back among the named ones it stood
// between, also when the application has freed a named one meanwhile.
TEST_F(CustomizerDialog, ResetKeepsAnUnnamedControlBeforeTheNamedOnesItPrecededWhenOneWasFreed) {
  auto* anon = new TZadEdevAziButton(Form.get());
  anon->SetCaption(u"Anon");
  anon->SetParent(TB);
  TB->MoveToolBarControl(TB->IndexOfToolBarControl(anon), 1);
  ASSERT_EQ(TB->GetToolBarControls(1), anon);
  Cust->SetFileName(File);
  delete Cust->FindToolBarControl(u"Open");
  RunDialog({[](TCustomizerForm& f) { testinput::Click(f.BtnReset, Centre(f.BtnReset)); }});
  std::vector<TControl*> order;
  for (Integer i = 0; i < TB->ToolBarControlCount(); ++i) order.push_back(TB->GetToolBarControls(i));
  EXPECT_EQ(order, (std::vector<TControl*>{anon, Cust->FindToolBarControl(u"Save"), Cust->FindToolBarControl(u"Sep")}));
}

// One customizer serving one toolbar and then another: a control the user
// deleted from the first never lands on the second when its Reset runs.
TEST_F(CustomizerDialog, AControlDeletedFromOneToolbarNeverLandsOnTheNextOneServed) {
  struct TCase {
    const char* Name;
    bool Named;
  };
  for (const TCase& k : {TCase{"a named button", true}, TCase{"a button without a name", false}}) {
    SCOPED_TRACE(k.Name);
    if (!k.Named) {
      TearDown();
      SetUp();
    }
    TControl* gone = Cust->FindToolBarControl(u"Open");
    if (!k.Named) {
      auto* anon = new TZadEdevAziButton(Form.get());
      anon->SetCaption(u"Anon");
      anon->SetParent(TB);
      TB->MoveToolBarControl(TB->IndexOfToolBarControl(anon), 0);
      gone = anon;
    }
    Cust->SetFileName(File);
    RunDialog({[](TCustomizerForm& f) { testinput::Click(f.LstBxToolBarItems, RowCentre(f.LstBxToolBarItems, 0)); },
               [](TCustomizerForm& f) { testinput::Click(f.DeleteButton, Centre(f.DeleteButton)); },
               [](TCustomizerForm& f) { testinput::Click(f.BtnOk, Centre(f.BtnOk)); }});
    ASSERT_EQ(gone->Parent(), nullptr);
    auto* second = new TZadEdevAzi(Form.get());
    second->SetName(u"ToolBar2");
    second->SetParent(Form.get());
    auto* cut = new TZadEdevAziButton(Form.get());
    cut->SetName(u"Cut");
    cut->SetCaption(u"Cut");
    cut->SetParent(second);
    Cust->SetZadEdevAzi(second);
    Cust->SetFileName((Dir / "second.ini").u16string());
    TB = second;
    RunDialog({[](TCustomizerForm& f) { testinput::Click(f.BtnReset, Centre(f.BtnReset)); }});
    EXPECT_NE(gone->Parent(), second);
    EXPECT_EQ(Names(), (std::vector<String>{u"Cut"}));
  }
}

// The button-edit dialog and the glyph position reach a button without a
// name as they reach a named one.
TEST_F(CustomizerDialog, EditsReachAButtonWithoutAName) {
  Cust->ButtonProperties()->SetVisible(true);
  auto* anon = new TZadEdevAziButton(Form.get());
  anon->SetCaption(u"Anon");
  anon->SetHint(u"Old hint");
  anon->SetParent(TB);
  Cust->SetFileName(File);
  auto editForm = [](TCustomizerForm& f) -> TCusBtnForm* {
    for (Integer i = 0; i < f.ComponentCount(); ++i)
      if (auto* e = dynamic_cast<TCusBtnForm*>(f.Components(i))) return e;
    return nullptr;
  };
  RunDialog({[&](TCustomizerForm& f) {
               testinput::Click(f.LstBxToolBarItems, RowCentre(f.LstBxToolBarItems, 3));
             },
             [&](TCustomizerForm& f) {
               ASSERT_TRUE(f.BtnEdit->Enabled());
               testinput::Click(f.BtnEdit, Centre(f.BtnEdit));
             },
             [&](TCustomizerForm& f) {
               TCusBtnForm* e = editForm(f);
               ASSERT_NE(e, nullptr);
               EXPECT_EQ(e->EdtBtnCaption->Text(), u"Anon");
               e->EdtBtnCaption->SetText(u"Renamed");
               e->EdtBtnHint->SetText(u"New hint");
               e->ChkBtnVis->SetChecked(false);
               e->BtnOk->Click();
             },
             [&](TCustomizerForm& f) {
               EXPECT_EQ(editForm(f), nullptr);
               f.CmBxGlphPos->SetItemIndex(static_cast<Integer>(toolbar::gpRight));
               testinput::Click(f.BtnOk, Centre(f.BtnOk));
             }});
  EXPECT_EQ(anon->Parent(), TB);
  EXPECT_EQ(anon->Caption(), u"Renamed");
  EXPECT_EQ(anon->Hint(), u"New hint");
  EXPECT_FALSE(anon->Visible());
  EXPECT_EQ(anon->GlyphPosition(), toolbar::gpRight);
  EXPECT_EQ(dynamic_cast<TZadEdevAziButton*>(Cust->FindToolBarControl(u"Open"))->GlyphPosition(), toolbar::gpRight);
}

// What the file keeps of a button without a name: its item, under an empty
// name. The next start cannot find it again; loading the file there makes
// nothing for it and still places every named control as the user left it.
TEST_F(CustomizerDialog, ALayoutWithAnUnnamedButtonLoadsWhatItCanName) {
  const auto addAnon = [this] {
    auto* b = new TZadEdevAziButton(Form.get());
    b->SetCaption(u"Anon");
    b->SetParent(TB);
    return b;
  };
  addAnon();
  Cust->SetFileName(File);
  RunDialog({[](TCustomizerForm& f) { testinput::Click(f.LstBxToolBarItems, RowCentre(f.LstBxToolBarItems, 3)); },
             [](TCustomizerForm& f) { testinput::Click(f.TopButton, Centre(f.TopButton)); },
             [](TCustomizerForm& f) { testinput::Click(f.LstBxToolBarItems, RowCentre(f.LstBxToolBarItems, 2)); },
             [](TCustomizerForm& f) { testinput::Click(f.TopButton, Centre(f.TopButton)); },
             [](TCustomizerForm& f) { testinput::Click(f.BtnOk, Centre(f.BtnOk)); }});
  std::string stored;
  {
    TIniFile ini(File);
    EXPECT_EQ(ini.ReadInteger(u"Customizer1", u"ToolBarItemCount", -1), 4);
    EXPECT_EQ(ini.ReadString(u"Customizer1", u"Name0", u"?"), u"Save");
    EXPECT_EQ(ini.ReadString(u"Customizer1", u"Name1", u"?"), u"");
    EXPECT_EQ(ini.ReadString(u"Customizer1", u"Name1.ClassName", u""), u"ZADEDEVAZIBUTTON");
    EXPECT_EQ(ini.ReadString(u"Customizer1", u"Name2", u"?"), u"Open");
    EXPECT_EQ(ini.ReadString(u"Customizer1", u"Name3", u"?"), u"Sep");
    std::ifstream in(std::filesystem::path(File), std::ios::binary);
    stored.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The next start: the same toolbar made again, the same file.
  TearDown();
  SetUp();
  {
    std::ofstream out(std::filesystem::path(File), std::ios::binary);
    out << stored;
  }
  TZadEdevAziButton* anon = addAnon();
  const Integer components = TB->ComponentCount();
  Cust->SetFileName(File);
  EXPECT_EQ(Names(), (std::vector<String>{u"Save", u"Open", u"Sep", u""}));
  EXPECT_EQ(TB->GetToolBarControls(3), anon);
  EXPECT_EQ(TB->ComponentCount(), components);
  EXPECT_TRUE(Cust->DeletedItems().empty());
}

TEST_F(CustomizerDialog, AControlFreedWhileTheDialogShowsLeavesTheList) {
  Cust->SetFileName(File);
  auto editForm = [](TCustomizerForm& f) -> TCusBtnForm* {
    for (Integer i = 0; i < f.ComponentCount(); ++i)
      if (auto* e = dynamic_cast<TCusBtnForm*>(f.Components(i))) return e;
    return nullptr;
  };
  RunDialog({[&](TCustomizerForm& f) {
               testinput::Click(f.LstBxToolBarItems, RowCentre(f.LstBxToolBarItems, 1));
               delete Cust->FindToolBarControl(u"Open");
               EXPECT_EQ(Entries(f.LstBxToolBarItems), (std::vector<String>{u"Save", u"Separator"}));
               EXPECT_EQ(f.LstBxToolBarItems->ItemIndex(), 0);
               EXPECT_FALSE(f.Modified());
               testinput::Grab(f.LstBxToolBarItems);
               f.BtnEditClick();
             },
             [&](TCustomizerForm& f) {
               TCusBtnForm* e = editForm(f);
               ASSERT_NE(e, nullptr);
               delete Cust->FindToolBarControl(u"Save");
               e->EdtBtnCaption->SetText(u"Renamed");
               e->BtnOk->Click();
             },
             [&](TCustomizerForm& f) {
               EXPECT_EQ(Entries(f.LstBxToolBarItems), (std::vector<String>{u"Separator"}));
               testinput::Click(f.BtnOk, Centre(f.BtnOk));
             }});
  EXPECT_EQ(Names(), (std::vector<String>{u"Sep"}));
  TIniFile ini(File);
  EXPECT_EQ(ini.ReadInteger(u"Customizer1", u"ToolBarItemCount", -1), 1);
  EXPECT_EQ(ini.ReadString(u"Customizer1", u"Name0", u""), u"Sep");
}

// The application's OnCloseQuery or OnClose may keep the dialog open after
// its customizer or toolbar went: the dialog, shown still, then edits
// nothing and asks nothing of them; a click on a row, a side button, a key
// in the list and OK do nothing but end it once the application lets it.
TEST_F(CustomizerDialog, ADialogKeptOpenAfterWhatItEditsWentTouchesNothingOfIt) {
  struct TCase {
    const char* Name;
    bool ToolBarGoes;  // else the customizer
    bool ByOnClose;    // else OnCloseQuery refuses
  };
  const TCase cases[] = {{"customizer freed, OnCloseQuery refuses", false, false},
                         {"customizer freed, OnClose says caNone", false, true},
                         {"toolbar freed, OnCloseQuery refuses", true, false},
                         {"toolbar freed, OnClose says caNone", true, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (&c != &cases[0]) {
      TearDown();
      SetUp();
    }
    TZadEdevAziCustomizer* cust = Cust;
    bool refuse = true;
    int refused = 0;
    auto stillShows = [](TCustomizerForm& f) { return f.Visible() && ActiveCustomizerForm() == &f; };
    for (auto& s : std::vector<std::function<void(TCustomizerForm&)>>{
             [&](TCustomizerForm& f) {
               if (c.ByOnClose)
                 f.OnClose = [&](TObject*, TCloseAction& Action) {
                   if (refuse) Action = caNone, ++refused;
                 };
               else
                 f.OnCloseQuery = [&](TObject*, bool& CanClose) {
                   if (refuse) CanClose = false, ++refused;
                 };
               testinput::Click(f.LstBxToolBarItems, RowCentre(f.LstBxToolBarItems, 1));
               if (c.ToolBarGoes)
                 delete TB;
               else
                 delete cust;
             },
             // The loop asked to close and was refused: the dialog shows on.
             [&](TCustomizerForm& f) {
               ASSERT_GT(refused, 0);
               ASSERT_TRUE(stillShows(f));
               testinput::Click(f.LstBxToolBarItems, RowCentre(f.LstBxToolBarItems, 2));
               testinput::Click(f.TopButton, Centre(f.TopButton));
               f.LstBxToolBarItems->SetFocus();
               testinput::KeyPress(VK_DELETE);
               testinput::Click(f.BtnOk, Centre(f.BtnOk));
             },
             [&](TCustomizerForm& f) {
               ASSERT_TRUE(stillShows(f));
               refuse = false;
               testinput::Click(f.BtnOk, Centre(f.BtnOk));
             }})
      testinput::Queue([s] {
        if (TCustomizerForm* f = ActiveCustomizerForm()) s(*f);
      });
    if (c.ToolBarGoes) {
      cust->ShowDialog();
      EXPECT_EQ(Cust->ZadEdevAzi(), nullptr);
    } else {
      TB->ShowCustomizer();
      EXPECT_EQ(TB->Customizer(), nullptr);
      EXPECT_EQ(Names(), (std::vector<String>{u"Open", u"Save", u"Sep"}));
    }
    EXPECT_EQ(ActiveCustomizerForm(), nullptr) << "the dialog ended";
    EXPECT_EQ(Posted, 0);
  }
}

// OK and Cancel stand apart along the bottom, and the two lists have rows
// of one height, with and without the toolbar's images.
TEST_F(CustomizerDialog, OkAndCancelStandApartAndTheListsRowsAreOneHeight) {
  for (const bool withImages : {false, true}) {
    SCOPED_TRACE(withImages ? "with images" : "without images");
    if (withImages) {
      auto* images = new TImageList(Form.get());
      images->SetSize(20, 20);
      TB->SetImages(images);
    }
    Cust->SetFileName(File);
    RunDialog({[&](TCustomizerForm& f) {
      EXPECT_GE(f.BtnCancel->Left() - (f.BtnOk->Left() + f.BtnOk->Width()), 4);
      EXPECT_EQ(f.BtnOk->Top(), f.BtnCancel->Top());
      EXPECT_EQ(f.LstBxCommand->ItemHeight(), f.LstBxToolBarItems->ItemHeight());
      ASSERT_GT(f.LstBxCommand->Count(), 0);
      EXPECT_EQ(f.LstBxCommand->ItemRect(0).Height(), f.LstBxToolBarItems->ItemRect(0).Height());
      f.BtnCancel->Click();
    }});
  }
}

// The dialog opened from a toolbar near the bottom right corner of a
// monitor lies inside that monitor's work area at the monitor's pixels per
// inch too, and beside a toolbar docked on the right: it is kept inside at
// the size it opens with there, not at the size it had before it took the
// monitor's scale.
TEST_F(CustomizerDialog, OpensInsideTheWorkAreaOfAScaledMonitor) {
  using monitors_internal::TVirtualMonitor;
  struct TCase {
    const char* Name;
    std::vector<TVirtualMonitor> Monitors;
    TRect Work;  // the work area of the monitor the toolbar is on
  };
  const TCase cases[] = {
      {"one monitor at 96", {TVirtualMonitor{u"A", TRect{0, 0, 1000, 800}, TRect{0, 0, 1000, 760}, 96, true}},
       TRect{0, 0, 1000, 760}},
      {"one monitor at 144", {TVirtualMonitor{u"A", TRect{0, 0, 1500, 1200}, TRect{0, 0, 1500, 1160}, 144, true}},
       TRect{0, 0, 1500, 1160}},
      {"a second monitor at 144",
       {TVirtualMonitor{u"A", TRect{0, 0, 1000, 800}, {}, 96, true},
        TVirtualMonitor{u"B", TRect{1000, 0, 2500, 1200}, TRect{1000, 0, 2500, 1160}, 144, false}},
       TRect{1000, 0, 2500, 1160}},
  };
  Cust->SetFileName(File);
  for (const TCase& k : cases) {
    for (const TDockAlign position : {daTop, daRight}) {
      SCOPED_TRACE(testing::Message() << k.Name << (position == daRight ? ", docked right" : ", docked at the top"));
      const TScopedMonitors monitors(k.Monitors);
      // The toolbar's right end and bottom edge near the work area's corner.
      Form->SetBounds(k.Work.Right - 260, k.Work.Bottom - 120, 250, 110);
      TB->SetDockPosition(position);
      TB->SetBounds(0, 0, 200, 26);
      TRect placed;
      RunDialog({[&](TCustomizerForm& f) {
        placed = f.BoundsRect();
        f.BtnCancel->Click();
      }});
      const String at = IntToStr(placed.Left) + u"," + IntToStr(placed.Top) + u" " + IntToStr(placed.Width()) + u"x" +
                        IntToStr(placed.Height());
      EXPECT_GE(placed.Left, k.Work.Left) << test_support::U8(at);
      EXPECT_GE(placed.Top, k.Work.Top) << test_support::U8(at);
      EXPECT_LE(placed.Right, k.Work.Right) << test_support::U8(at);
      EXPECT_LE(placed.Bottom, k.Work.Bottom) << test_support::U8(at);
      // A toolbar docked on the right has the dialog beside it, not over it.
      if (position == daRight) {
        EXPECT_EQ(placed.Right, Form->ClientToScreen(TPoint{TB->Left(), 0}).X) << test_support::U8(at);
      }
    }
  }
}

// A command's action that the application frees (with its action list, or
// alone) is forgotten by the command: a button the user then inserts from
// that command is made without it, as a toolbar button and as a glow button.
TEST_F(CustomizerDialog, ACommandForgetsItsFreedAction) {
  for (const bool glow : {false, true}) {
    SCOPED_TRACE(glow ? "glow button" : "toolbar button");
    auto* action = new TAction(Form.get());
    action->SetCaption(u"Print All");
    Cust->Commands()->Items(1)->SetAction(action);
    EXPECT_EQ(Cust->Commands()->Items(1)->Caption(), u"Print All");
    delete action;
    EXPECT_EQ(Cust->Commands()->Items(1)->Action(), nullptr);
    Cust->SetFileName(File + (glow ? u"g" : u"b"));
    RunDialog({[&](TCustomizerForm& f) {
      f.LstBxCommand->SetItemIndex(1);
      f.LstBxCommandClick();
      f.LstBxToolBarItems->SetItemIndex(2);
      if (glow)
        f.AddGlowButtonClick();
      else
        f.AddButtonClick();
      testinput::Click(f.BtnOk, Centre(f.BtnOk));
    }});
    ASSERT_EQ(TB->ToolBarControlCount(), 4);
    TControl* made = TB->GetToolBarControls(3);
    if (auto* b = dynamic_cast<TZadEdevAziButton*>(made)) {
      EXPECT_FALSE(glow);
      EXPECT_EQ(b->Action(), nullptr);
    } else if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(made)) {
      EXPECT_TRUE(glow);
      EXPECT_EQ(g->Action(), nullptr);
    } else {
      ADD_FAILURE() << "no button was made";
    }
    // Back to the three controls for the next case.
    Cust->RestoreOriginal();
  }
}

// A button of the form (owned by the form, not by the toolbar) that the
// user deletes in the dialog stays deleted when a command is inserted, in
// the same showing or a later one, under the name it bore: the designer's
// name by class ("ZadEdevAziButton1") for a new toolbar button, the
// command's caption ("Print") for a new glow button. The new button gets a
// name of its own, is made from the command, and the deleted one is not
// brought back in its place under the command's caption.
TEST_F(CustomizerDialog, ANewButtonIsNotGivenTheNameOfADeletedOne) {
  struct TCase {
    const char* Name;
    const char16_t* DesignedName;
    bool Glow;
    bool Later;  // deleted in one showing, the command inserted in the next
  };
  const TCase cases[] = {{"a toolbar button", u"ZadEdevAziButton1", false, false},
                         {"a glow button", u"Print", true, false},
                         {"a toolbar button, later", u"ZadEdevAziButton1", false, true},
                         {"a glow button, later", u"Print", true, true}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    if (&k != &cases[0]) {
      TearDown();
      SetUp();
    }
    auto* designed = new TZadEdevAziButton(Form.get());
    designed->SetName(k.DesignedName);
    designed->SetCaption(u"Designed");
    designed->SetParent(TB);
    int designedClicks = 0, commandRuns = 0;
    designed->OnClick = [&](TObject*) { ++designedClicks; };
    Cust->Commands()->Items(1)->OnExecute = [&](TObject*) { ++commandRuns; };
    Cust->SetFileName(File);
    using TStep = std::function<void(TCustomizerForm&)>;
    const TStep remove = [&](TCustomizerForm& f) {
      ASSERT_EQ(Entries(f.LstBxToolBarItems), (std::vector<String>{u"Open", u"Save", u"Separator", u"Designed"}));
      testinput::Click(f.LstBxToolBarItems, RowCentre(f.LstBxToolBarItems, 3));
      testinput::Click(f.DeleteButton, Centre(f.DeleteButton));
    };
    const TStep insert = [&](TCustomizerForm& f) {
      testinput::Click(f.LstBxToolBarItems, RowCentre(f.LstBxToolBarItems, 2));
      testinput::Click(f.LstBxCommand, RowCentre(f.LstBxCommand, 1));
      TCustomizerSideButton* add = k.Glow ? f.AddGlowButton : f.AddButton;
      testinput::Click(add, Centre(add));
    };
    const TStep ok = [](TCustomizerForm& f) { testinput::Click(f.BtnOk, Centre(f.BtnOk)); };
    if (k.Later) {
      RunDialog({remove, ok});
      ASSERT_EQ(Names(), (std::vector<String>{u"Open", u"Save", u"Sep"}));
      RunDialog({insert, ok});
    } else {
      RunDialog({remove, insert, ok});
    }
    ASSERT_EQ(TB->ToolBarControlCount(), 4);
    EXPECT_NE(designed->Parent(), TB) << "the deleted button came back";
    TControl* made = TB->GetToolBarControls(3);
    EXPECT_NE(made, designed);
    auto* g = dynamic_cast<TAdvCustomGlowButton*>(made);
    auto* b = dynamic_cast<TZadEdevAziButton*>(made);
    if (k.Glow ? g == nullptr : b == nullptr) {
      ADD_FAILURE() << "the new button is of another kind";
      continue;
    }
    if (k.Glow) {
      EXPECT_EQ(g->Caption(), u"Print");
      g->Click();
    } else {
      EXPECT_EQ(b->Caption(), u"Print");
      b->Click();
    }
    EXPECT_EQ(commandRuns, 1);
    EXPECT_EQ(designedClicks, 0);
  }
}

// The option popup's "Customize" entry holds its text whole at every
// resolution: on a monitor of 144 pixels per inch the toolbar's text is
// larger, and the entry grows with it, so letters that reach below the line
// (the y, p, g and j of "Typography jig") are not cut off.
TEST_F(CustomizerDialog, TheCustomizeEntryHoldsItsTextAtEveryResolution) {
  using monitors_internal::TVirtualMonitor;
  TB->SetCaption(u"Typography jig");
  for (const int ppi : {96, 120, 144}) {
    SCOPED_TRACE(testing::Message() << ppi << " PPI");
    const TScopedMonitors monitors({TVirtualMonitor{u"A", TRect{0, 0, 1500, 1000}, {}, ppi, true}});
    Form->Show();
    PumpPending();
    TB->OptionIndicatorClick();
    PumpPending();
    TControlSelectorPanel* p = TB->OptionWindowPanel();
    ASSERT_NE(p, nullptr);
    const TRect options = p->OptionsRect();
    testinput::MouseMove(p, TPoint{1, 1});
    PumpPending();
    testinput::MouseMove(p, TPoint{(options.Left + options.Right) / 2, (options.Top + options.Bottom) / 2});
    PumpPending();
    TOptionSelectorWindow* w = p->CustomizeOptionWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Visible());
    auto* entry = dynamic_cast<TCustomizeOption*>(w->OptionsPanel());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->CustomizeText(), u"Customize Typography jig");
    // The rectangle the entry writes its text in, with the font it writes it in.
    entry->Canvas()->Font()->Assign(entry->Font());
    const Integer line = entry->Canvas()->TextHeight(entry->CustomizeText());
    EXPECT_GE(entry->GetCustomizeRect().Height(), line) << "entry " << entry->Height() << " high";
    EXPECT_LE(entry->GetCustomizeRect().Bottom, w->ClientHeight());
    TB->OptionWindow()->Hide();
    PumpPending();
  }
}
