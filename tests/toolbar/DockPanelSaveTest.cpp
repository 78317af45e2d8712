// A dock panel saving its layout: when its form closes, and onto a full
// disk, where the old file stays as it was and the failure is reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Pump.h"
#include "platform/win/Window.h"  // before the monitors, which name windows
#include "platform/testing/ScopedMonitors.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "tests/support/TestUtil.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"

namespace toolbar {

namespace {

// A form with a top panel of 60 toolbars, one a row: more than the small
// limit below lets a file hold.
struct TSavingForm {
  std::unique_ptr<TForm> Form;
  TAdvDockPanel* Panel = nullptr;
  // With Buttons, each toolbar holds a named button: its own key to write.
  explicit TSavingForm(const String& File, bool Buttons = false) {
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 600, 300);
    Panel = new TAdvDockPanel(Form.get());
    Panel->SetName(u"Dock");
    Panel->SetParent(Form.get());
    for (int i = 0; i < 60; ++i) {
      auto* tb = new TZadEdevAzi(Form.get());
      tb->SetName(u"Bar" + IntToStr(i));
      tb->SetParent(Panel);
      if (Buttons) {
        auto* b = new TZadEdevAziButton(Form.get());
        b->SetName(u"Button" + IntToStr(i));
        b->SetZadEdevAzi(tb);
      }
    }
    Panel->Persistence()->SetLocation(plIniFile);
    Panel->Persistence()->SetKey(File);
    Panel->Persistence()->SetSection(u"Dock");
    Form->Show();
  }
};

// The file's lines, whatever line breaks it was written with.
std::string Lines(const std::filesystem::path& Path) {
  std::string s = test_support::ReadFileBytes(Path);
  std::erase(s, '\r');
  return s;
}

class DockPanelSave : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    Old = Application->OnException;
    Application->OnException = [this](TObject*, Exception*) { ++Reported; };
  }
  void TearDown() override { Application->OnException = Old; }
  TExceptionEvent Old;
  int Reported = 0;
};

}  // namespace

TEST_F(DockPanelSave, ClosingTheFormSavesEveryToolBar) {
  test_support::TTempDir dir;
  TSavingForm w(dir.File("layout.ini"));
  w.Panel->Persistence()->SetEnabled(true);
  w.Form.reset();
  EXPECT_EQ(Reported, 0);
  TMemIniFile ini(dir.File("layout.ini"));
  EXPECT_EQ(ini.ReadInteger(u"Dock", u"ToolBarCount", 0), 60);
  EXPECT_EQ(ini.ReadString(u"Dock", u"Name60", u""), u"Bar59");
  EXPECT_EQ(ini.ReadInteger(u"Dock", u"Bar59.Row", -1), 59);
}

TEST_F(DockPanelSave, OntoAFullDiskTheOldFileStaysAndTheFailureIsReported) {
  test_support::TTempDir dir;
  {
    std::ofstream out(dir.Path() / "layout.ini");
    out << "[Dock]\nToolBarCount=0\n";
  }
  const std::string before = Lines(dir.Path() / "layout.ini");
  TSavingForm w(dir.File("layout.ini"));
  bool raised = false;
  {
    test_support::TFileSizeLimit full(512);
    try {
      w.Panel->SaveToolBarsPosition();
    } catch (const Exception&) {
      raised = true;
    }
  }
  EXPECT_TRUE(raised) << "a save asked for says that it failed";
  EXPECT_EQ(Lines(dir.Path() / "layout.ini"), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "no temporary file is left";

  // As the form closes: reported through the application, and the close
  // goes on.
  w.Panel->Persistence()->SetEnabled(true);
  {
    test_support::TFileSizeLimit full(512);
    w.Form.reset();
  }
  EXPECT_EQ(Reported, 1);
  EXPECT_EQ(Lines(dir.Path() / "layout.ini"), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "no temporary file is left";
}

// A store that cannot be opened at all (a folder in the file's place) is a
// save that failed like a full disk: asked for, the save says so, and as
// the form closes the failure is reported and the close goes on.
TEST_F(DockPanelSave, IntoAStoreThatCannotBeOpenedTheFailureIsReported) {
  test_support::TTempDir dir;
  std::filesystem::create_directory(dir.Path() / "layout.ini");
  TSavingForm w(dir.File("layout.ini"));
  bool raised = false;
  try {
    w.Panel->SaveToolBarsPosition();
  } catch (const Exception&) {
    raised = true;
  }
  EXPECT_TRUE(raised) << "a save asked for says that it failed";
  w.Panel->Persistence()->SetEnabled(true);
  EXPECT_NO_THROW(w.Form.reset());
  EXPECT_GE(Reported, 1);
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "layout.ini"));
}

}  // namespace toolbar

namespace toolbar {

// A store that cannot be opened is one failure, as a full disk is: the
// form's close reports it once, not once more for every toolbar that had
// nothing of its own to write (each would be a message box of its own).
TEST_F(DockPanelSave, IntoAStoreThatCannotBeOpenedClosingReportsTheFailureOnce) {
  test_support::TTempDir dir;
  std::filesystem::create_directory(dir.Path() / "layout.ini");
  TSavingForm w(dir.File("layout.ini"));
  w.Panel->Persistence()->SetEnabled(true);
  EXPECT_NO_THROW(w.Form.reset());
  EXPECT_EQ(Reported, 1);
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "layout.ini"));
}

}  // namespace toolbar

namespace toolbar {

// However the store fails (a folder in the file's place, a full disk), and
// whether or not the toolbars have keys of their own to write, the form's
// close is one save of its layout: one report, the old file as it was. A
// store that works gets the panel's and every toolbar's own keys.
TEST_F(DockPanelSave, ClosingIsOneSaveOfTheWholeLayout) {
  enum class TStore { Works, Folder, FullDisk };
  for (const TStore store : {TStore::Works, TStore::Folder, TStore::FullDisk})
    for (const bool buttons : {false, true}) {
      const char* kind = store == TStore::Works ? "a store that works" : store == TStore::Folder ? "a folder" : "a full disk";
      SCOPED_TRACE(std::string(kind) + (buttons ? ", toolbars with a named button" : ", toolbars without one"));
      Reported = 0;
      test_support::TTempDir dir;
      const std::filesystem::path file = dir.Path() / "layout.ini";
      if (store == TStore::Folder) {
        std::filesystem::create_directory(file);
      } else {
        std::ofstream out(file);
        out << "[Dock]\nToolBarCount=0\n";
      }
      const std::string before = store == TStore::Folder ? std::string() : Lines(file);
      TSavingForm w(dir.File("layout.ini"), buttons);
      w.Panel->Persistence()->SetEnabled(true);
      {
        std::unique_ptr<test_support::TFileSizeLimit> full;
        if (store == TStore::FullDisk) full = std::make_unique<test_support::TFileSizeLimit>(512);
        EXPECT_NO_THROW(w.Form.reset());
      }
      EXPECT_EQ(Reported, store == TStore::Works ? 0 : 1);
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "no temporary file is left";
      if (store == TStore::Folder) {
        EXPECT_TRUE(std::filesystem::is_directory(file));
      } else if (store == TStore::FullDisk) {
        EXPECT_EQ(Lines(file), before);
      } else {
        TMemIniFile ini(dir.File("layout.ini"));
        EXPECT_EQ(ini.ReadInteger(u"Dock", u"ToolBarCount", 0), 60);
        EXPECT_EQ(ini.ReadInteger(u"UnDockedZadEdevAzis", u"Bar59.Button59", -1), buttons ? 1 : -1);
      }
    }
}

// Away from a closing form a failing save still says so each time: a
// toolbar freed alone, then its panel freed alone, each report once.
TEST_F(DockPanelSave, IntoAStoreThatCannotBeOpenedAToolBarOrPanelFreedAloneReports) {
  test_support::TTempDir dir;
  std::filesystem::create_directory(dir.Path() / "layout.ini");
  TSavingForm w(dir.File("layout.ini"), true);
  w.Panel->Persistence()->SetEnabled(true);
  delete w.Panel->ZadEdevAzis(0);
  EXPECT_EQ(Reported, 1);
  delete w.Panel;
  EXPECT_EQ(Reported, 2);
  w.Panel = nullptr;
  EXPECT_NO_THROW(w.Form.reset());
  EXPECT_EQ(Reported, 2);
}

}  // namespace toolbar

namespace toolbar {

namespace {

// The layout of a form of toolbars, each with a named button, one button
// and one toolbar hidden, as its close leaves it in File.
std::string ClosedText(const test_support::TTempDir& Dir, const char* File, bool PieceByPiece) {
  TSavingForm w(Dir.File(File), true);
  w.Panel->Persistence()->SetEnabled(true);
  w.Panel->ZadEdevAzis(3)->SetVisible(false);
  for (Integer i = 0; i < w.Form->ComponentCount(); ++i)
    if (auto* c = dynamic_cast<TControl*>(w.Form->Components(i)); c != nullptr && c->Name() == u"Button7")
      c->SetVisible(false);
  if (PieceByPiece) {
    // What each part writes when it saves alone: the panel first, then each
    // toolbar as the panel frees them, the last first.
    w.Panel->SaveToolBarsPosition();
    for (Integer i = w.Panel->ControlCount() - 1; i >= 0; --i)
      if (auto* tb = dynamic_cast<TAdvCustomToolBar*>(w.Panel->Controls(i))) tb->SavePosition();
    w.Panel->Persistence()->SetEnabled(false);
  }
  w.Form.reset();
  return Lines(Dir.Path() / File);
}

}  // namespace

// Closing the form writes the same text as the panel and each toolbar
// saving alone, into a fresh store and over the text a close left.
TEST_F(DockPanelSave, ClosingWritesWhatEachPartWritesAlone) {
  for (const bool over : {false, true}) {
    SCOPED_TRACE(over ? "over the text a close left" : "into a fresh store");
    test_support::TTempDir dir;
    if (over) {
      ClosedText(dir, "closed.ini", false);
      ClosedText(dir, "pieces.ini", false);
    }
    EXPECT_EQ(ClosedText(dir, "closed.ini", false), ClosedText(dir, "pieces.ini", true));
    EXPECT_EQ(Reported, 0);
  }
}

// A form's close saves, a fresh form loads that and closes again: the
// store's text is the same.
TEST_F(DockPanelSave, ClosedLoadedAndClosedAgainTheTextIsTheSame) {
  test_support::TTempDir dir;
  const std::filesystem::path file = dir.Path() / "layout.ini";
  const std::string first = ClosedText(dir, "layout.ini", false);
  {
    TSavingForm w(dir.File("layout.ini"), true);
    w.Panel->Persistence()->SetEnabled(true);
    w.Panel->LoadToolBarsPosition();
    for (Integer i = 0; i < w.Panel->ZadEdevAziCount(); ++i) w.Panel->ZadEdevAzis(i)->LoadPosition();
    EXPECT_FALSE(w.Panel->ZadEdevAzis(3)->Visible());
    w.Form.reset();
  }
  EXPECT_EQ(Lines(file), first);
  EXPECT_EQ(Reported, 0);
}

}  // namespace toolbar

namespace toolbar {

// Going, the panel writes only the toolbars that keep their keys in its own
// store: one with a store of its own still writes there, one with saving
// off writes nowhere.
TEST_F(DockPanelSave, ClosingLeavesAToolBarWithItsOwnStoreOrSavingOffToItself) {
  test_support::TTempDir dir;
  TSavingForm w(dir.File("layout.ini"), true);
  w.Panel->Persistence()->SetEnabled(true);
  w.Panel->ZadEdevAzis(1)->Persistence()->SetKey(dir.File("own.ini"));
  w.Panel->ZadEdevAzis(2)->Persistence()->SetEnabled(false);
  w.Form.reset();
  EXPECT_EQ(Reported, 0);
  TMemIniFile layout(dir.File("layout.ini"));
  EXPECT_EQ(layout.ReadInteger(u"Dock", u"ToolBarCount", 0), 60);
  EXPECT_EQ(layout.ReadInteger(u"UnDockedZadEdevAzis", u"Bar0.Button0", -1), 1);
  EXPECT_EQ(layout.ReadInteger(u"UnDockedZadEdevAzis", u"Bar1.Button1", -1), -1);
  EXPECT_EQ(layout.ReadInteger(u"UnDockedZadEdevAzis", u"Bar2.Button2", -1), -1);
  TMemIniFile own(dir.File("own.ini"));
  EXPECT_EQ(own.ReadInteger(u"UnDockedZadEdevAzis", u"Bar1.Button1", -1), 1);
  EXPECT_EQ(own.ReadInteger(u"UnDockedZadEdevAzis", u"Bar0.Button0", -1), -1);
}

}  // namespace toolbar

namespace toolbar {

namespace {

// A form with a top panel of three toolbars, each with a named button, all
// keeping their layouts in File; the first Floating of them float.
struct TFloatingForm {
  std::unique_ptr<TForm> Form;
  TAdvDockPanel* Panel = nullptr;
  std::vector<TZadEdevAzi*> Bars;
  TFloatingForm(const String& File, bool PanelSaves, int Floating) {
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 600, 300);
    Panel = new TAdvDockPanel(Form.get());
    Panel->SetName(u"Dock");
    Panel->SetParent(Form.get());
    Panel->Persistence()->SetLocation(plIniFile);
    Panel->Persistence()->SetKey(File);
    Panel->Persistence()->SetSection(u"Dock");
    Panel->Persistence()->SetEnabled(PanelSaves);
    for (int i = 0; i < 3; ++i) {
      auto* tb = new TZadEdevAzi(Form.get());
      tb->SetName(u"Bar" + IntToStr(i));
      tb->SetParent(Panel);
      auto* b = new TZadEdevAziButton(Form.get());
      b->SetName(u"Button" + IntToStr(i));
      b->SetZadEdevAzi(tb);
      tb->Persistence()->SetLocation(plIniFile);
      tb->Persistence()->SetKey(File);
      tb->Persistence()->SetEnabled(true);
      Bars.push_back(tb);
    }
    Form->Show();
    for (int i = 0; i < Floating; ++i) Bars[size_t(i)]->MakeFloating(700 + 60 * i, 500, true);
  }
};

}  // namespace

// A form closing with toolbars floating, their layouts and the panel's in
// one store that cannot be written (a folder in the file's place, a folder
// that cannot be made, a full disk): closing is one save, so the failure is
// one report, however many toolbars float and whether the panel saves too.
// A store that works gets every floating place and the panel's rows.
TEST_F(DockPanelSave, ClosingWithFloatingToolBarsReportsAFailingStoreOnce) {
  enum class TStore { Works, Folder, NoFolder, FullDisk };
  struct Case {
    TStore Store;
    int Floating;
    bool PanelSaves;
  };
  std::vector<Case> cases;
  for (const TStore store : {TStore::Works, TStore::Folder, TStore::NoFolder, TStore::FullDisk})
    for (const int floating : {1, 2})
      for (const bool panel : {true, false}) cases.push_back(Case{store, floating, panel});
  TScopedMonitors monitors({monitors_internal::TVirtualMonitor{u"A", TRect{0, 0, 1600, 1000}, {}, 96, true}});
  for (const Case& c : cases) {
    const char* kind = c.Store == TStore::Works      ? "a store that works"
                       : c.Store == TStore::Folder   ? "a folder in its place"
                       : c.Store == TStore::NoFolder ? "a folder that cannot be made"
                                                     : "a full disk";
    SCOPED_TRACE(std::string(kind) + ", " + std::to_string(c.Floating) + " floating" +
                 (c.PanelSaves ? ", the panel saving" : ", the panel not saving"));
    Reported = 0;
    test_support::TTempDir dir;
    std::filesystem::path file = dir.Path() / "layout.ini";
    if (c.Store == TStore::Folder) {
      std::filesystem::create_directory(file);
    } else if (c.Store == TStore::NoFolder) {
      std::ofstream(dir.Path() / "blocker") << "a file where the folder would be\n";
      file = dir.Path() / "blocker" / "layout.ini";
    } else {
      std::ofstream(file) << "[Dock]\nToolBarCount=0\n";
    }
    const std::string before = c.Store == TStore::Works || c.Store == TStore::FullDisk ? Lines(file) : std::string();
    TFloatingForm w(Utf8ToString(file.string()), c.PanelSaves, c.Floating);
    ASSERT_EQ(w.Bars[0]->GetToolBarState(), tsFloating);
    {
      std::unique_ptr<test_support::TFileSizeLimit> full;
      if (c.Store == TStore::FullDisk) full = std::make_unique<test_support::TFileSizeLimit>(32);
      EXPECT_NO_THROW(w.Form.reset());
    }
    PumpPending();
    EXPECT_EQ(Reported, c.Store == TStore::Works ? 0 : 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "no temporary file is left";
    if (c.Store == TStore::FullDisk) {
      EXPECT_EQ(Lines(file), before);
    }
    if (c.Store != TStore::Works) continue;
    TMemIniFile ini(Utf8ToString(file.string()));
    for (int i = 0; i < 3; ++i) {
      const String bar = u"Bar" + IntToStr(i);
      EXPECT_EQ(ini.ReadInteger(u"UnDockedZadEdevAzis", bar + u".State", 0), i < c.Floating ? 1 : 0) << i;
      EXPECT_EQ(ini.ReadInteger(u"UnDockedZadEdevAzis", bar + u".Button" + IntToStr(i), -1), 1) << i;
    }
    EXPECT_EQ(ini.ReadInteger(u"Dock", u"ToolBarCount", 0), c.PanelSaves ? 3 - c.Floating : 0);
  }
}

}  // namespace toolbar

namespace toolbar {

// Away from a closing form, a floating toolbar freed alone is a save of its
// own: its failure is reported, and the form's close after it once more.
TEST_F(DockPanelSave, AFloatingToolBarFreedAloneReportsItsOwnFailure) {
  TScopedMonitors monitors({monitors_internal::TVirtualMonitor{u"A", TRect{0, 0, 1600, 1000}, {}, 96, true}});
  test_support::TTempDir dir;
  std::filesystem::create_directory(dir.Path() / "layout.ini");
  TFloatingForm w(dir.File("layout.ini"), true, 2);
  delete w.Bars[0];
  EXPECT_EQ(Reported, 1);
  EXPECT_NO_THROW(w.Form.reset());
  PumpPending();
  EXPECT_EQ(Reported, 2);
}

}  // namespace toolbar

namespace toolbar {

// Two forms, each with a dock panel and a floating toolbar keeping their
// layouts in a store that cannot be written (one store for both, or one
// each), closed one after the other, or at once as their owner goes (a
// component holding both, as the application holds a program's forms, or
// one form owning the other): each form's close is a save of its own, and
// each is reported once; the second form's failure is not lost in the
// first's.
TEST_F(DockPanelSave, TwoFormsClosedTogetherOrInTurnEachReportTheirFailingStoreOnce) {
  enum class TClose { InTurn, WithTheirOwner, WithTheFormOwningTheOther };
  TScopedMonitors monitors({monitors_internal::TVirtualMonitor{u"A", TRect{0, 0, 1600, 1000}, {}, 96, true}});
  auto formWithLayout = [](TComponent* Owner, const String& File, Integer Top) {
    auto* f = new TForm(Owner);
    f->AfterConstruction();
    f->SetBorderStyle(bsNone);
    f->SetBounds(0, Top, 600, 300);
    auto* panel = new TAdvDockPanel(f);
    panel->SetName(u"Dock");
    panel->SetParent(f);
    panel->Persistence()->SetLocation(plIniFile);
    panel->Persistence()->SetKey(File);
    panel->Persistence()->SetSection(u"Dock");
    panel->Persistence()->SetEnabled(true);
    for (int i = 0; i < 2; ++i) {
      auto* tb = new TZadEdevAzi(f);
      tb->SetName(u"Bar" + IntToStr(i));
      tb->SetParent(panel);
      auto* b = new TZadEdevAziButton(f);
      b->SetName(u"Button" + IntToStr(i));
      b->SetZadEdevAzi(tb);
      tb->Persistence()->SetLocation(plIniFile);
      tb->Persistence()->SetKey(File);
      tb->Persistence()->SetEnabled(true);
    }
    f->Show();
    static_cast<TZadEdevAzi*>(panel->ZadEdevAzis(0))->MakeFloating(700, 500 + Top, true);
    return f;
  };
  for (const bool oneStore : {true, false})
    for (const TClose close : {TClose::InTurn, TClose::WithTheirOwner, TClose::WithTheFormOwningTheOther}) {
      SCOPED_TRACE(std::string(oneStore ? "one store" : "a store each") +
                   (close == TClose::InTurn           ? ", closed in turn"
                    : close == TClose::WithTheirOwner ? ", closed with their owner"
                                                      : ", closed with the form owning the other"));
      Reported = 0;
      test_support::TTempDir dir;
      std::filesystem::create_directory(dir.Path() / "first.ini");
      std::filesystem::create_directory(dir.Path() / "second.ini");
      const String second = dir.File(oneStore ? "first.ini" : "second.ini");
      if (close == TClose::InTurn) {
        std::unique_ptr<TForm> a(formWithLayout(nullptr, dir.File("first.ini"), 0));
        std::unique_ptr<TForm> b(formWithLayout(nullptr, second, 350));
        EXPECT_NO_THROW(a.reset());
        PumpPending();
        EXPECT_EQ(Reported, 1) << "the first form";
        EXPECT_NO_THROW(b.reset());
      } else if (close == TClose::WithTheirOwner) {
        auto owner = std::make_unique<TComponent>(nullptr);
        formWithLayout(owner.get(), dir.File("first.ini"), 0);
        formWithLayout(owner.get(), second, 350);
        EXPECT_NO_THROW(owner.reset());
      } else {
        std::unique_ptr<TForm> a(formWithLayout(nullptr, dir.File("first.ini"), 0));
        formWithLayout(a.get(), second, 350);
        EXPECT_NO_THROW(a.reset());
      }
      PumpPending();
      EXPECT_EQ(Reported, 2);
    }
}

}  // namespace toolbar
