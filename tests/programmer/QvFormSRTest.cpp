#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileNames.h"
#include "platform/vcl/Application.h"
#include "platform/win/Module.h"
#include "platform/testing/TempHome.h"
#include "platform/win/Files.h"
#include "platform/win/WinReg.h"
#include "platform/win/WinRegInternal.h"
#include "programmer/QvFormSR.h"

namespace {

struct FakeForm : IQvFormGeometry {
  String Name = u"MainForm";
  Integer L = 10, T = 20, W = 400, H = 300, State = 0;
  String FormName() const override { return Name; }
  Integer Left() const override { return L; }
  Integer Top() const override { return T; }
  Integer Width() const override { return W; }
  Integer Height() const override { return H; }
  void SetLeft(Integer v) override { L = v; }
  void SetTop(Integer v) override { T = v; }
  void SetWidth(Integer v) override { W = v; }
  void SetHeight(Integer v) override { H = v; }
  Integer WindowState() const override { return State; }
  void SetWindowState(Integer v) override { State = v; }
  Integer PixelsPerInch() const override { return 96; }
  bool Sizing = true;
  TPoint Least{0, 0};
  bool Resizable() const override { return Sizing; }
  TPoint MinimumSize() const override { return Least; }
  // One 1920 x 1080 monitor, all of it work area.
  bool WorkAreaFor(const TRect& R, TRect& WorkArea) const override {
    WorkArea = TRect{0, 0, 1920, 1080};
    return R.Right > 0 && R.Bottom > 0 && R.Left < 1920 && R.Top < 1080;
  }
};

class FormSRTest : public ::testing::Test {
 protected:
  TTempHome Home;
  FakeForm Form;
};

TEST_F(FormSRTest, TypedSettingsRoundTrip) {
  TQvFormSR sr(nullptr, &Form);
  EXPECT_EQ(sr.ReadRegINI(u"comPort", u"COM1"), u"COM1");  // first run
  EXPECT_TRUE(sr.SaveRegINI(u"comPort", u"COM7"));
  EXPECT_TRUE(sr.SaveRegINI(u"Flag", true));
  EXPECT_TRUE(sr.SaveRegINI(u"Count", Integer(-42)));
  EXPECT_FALSE(sr.SaveRegINI(u"", u"x"));

  TQvFormSR again(nullptr, &Form);
  EXPECT_EQ(again.ReadRegINI(u"COMPORT", u"COM1"), u"COM7");
  EXPECT_TRUE(again.ReadRegINI(u"Flag", false));
  EXPECT_EQ(again.ReadRegINI(u"Count", Integer(5)), -42);
  // Wrong types and bad texts give the default.
  EXPECT_TRUE(again.SaveRegINI(u"comPort", true));
  EXPECT_EQ(again.ReadRegINI(u"comPort", u"COM1"), u"COM1");
  EXPECT_TRUE(again.ReadRegINI(u"Count", true));
  EXPECT_EQ(again.ReadRegINI(u"Flag", Integer(5)), 5);
  EXPECT_TRUE(again.SaveRegINI(u"Count", u"12x"));
  EXPECT_EQ(again.ReadRegINI(u"Count", Integer(5)), 5);
  EXPECT_EQ(again.ReadRegINI(u"", u"dflt"), u"dflt");
  // The program file here has no extension: its whole name is the base name.
  String exe = ExtractFileName(GetModuleFileName());
  ASSERT_EQ(exe.find(u'.'), String::npos);
  EXPECT_EQ(again.MainAppRegKey(), u"\\Software\\" + exe);
  EXPECT_EQ(again.AppRegKey(), u"\\Software\\" + exe + u"\\MainForm");
}

// A window whose geometry calls fail, to show where the hooks' exceptions go.
struct FailingForm : FakeForm {
  bool FailTop = true;
  void SetTop(Integer v) override {
    if (FailTop) throw EInvalidOperation(u"no screen");
    T = v;
  }
  Integer WindowState() const override { throw EInvalidOperation(u"no state"); }
};

TEST_F(FormSRTest, HookExceptionsGoToTheApplication) {
  InitApplication();  // kept for the process, as the message loop is
  std::vector<String> reported;
  Application->OnException = [&](TObject*, Exception* e) { reported.push_back(e->Message()); };
  {
    FailingForm form;
    TQvFormSR sr(nullptr, &form);
    sr.FormShow();
    form.FailTop = false;
    sr.ResetPos();  // the restore failed half-way; a reset allows saving
    sr.FormDestroy();
  }
  EXPECT_EQ(reported, (std::vector<String>{u"no screen", u"no state"}));
  Application->OnException = nullptr;
}

TEST_F(FormSRTest, RegistryPositionsMaximisedAndOffScreen) {
  {
    TQvFormSR sr(nullptr, &Form);
    sr.SavePos();  // nothing restored yet: nothing written
    sr.FormShow();  // first run: designed size, centred
    EXPECT_EQ(Form.W, 400);
    EXPECT_EQ(Form.L, (1920 - 400) / 2);
    EXPECT_EQ(Form.T, (1080 - 300) / 2);
    Form.L = 100;
    Form.T = 50;
    Form.W = 640;
    Form.H = 480;
    sr.FormDestroy();
  }
  FakeForm second;
  {
    TQvFormSR sr(nullptr, &second);
    sr.FormShow();
    EXPECT_EQ(std::tie(second.L, second.T, second.W, second.H), std::make_tuple(100, 50, 640, 480));
    sr.SetRestoreOnlyPosition(true);
    FakeForm third;
    TQvFormSR only(nullptr, &third);
    only.SetRestoreOnlyPosition(true);
    only.RestorePos();
    EXPECT_EQ(std::tie(third.L, third.T, third.W, third.H), std::make_tuple(100, 50, 400, 300));
    // Maximised: the stored size and position are ignored.
    second.State = 2;
    second.L = -5000;
    sr.SavePos();
  }
  FakeForm fourth;
  TQvFormSR sr(nullptr, &fourth);
  sr.RestorePos();
  EXPECT_EQ(fourth.State, 2);
  EXPECT_EQ(fourth.L, 10);
  // A position off every screen comes back centred.
  fourth.State = 0;
  fourth.L = 1920;
  sr.SavePos();
  sr.RestorePos();
  EXPECT_EQ(fourth.L, (1920 - 400) / 2);
  EXPECT_EQ(fourth.T, (1080 - 300) / 2);
}

// A stored size is the user's choice only where the user could make it: a
// window without a sizing border keeps the size it was made with, and a
// size below a window's minimum (damage) leaves that side as it was.
TEST_F(FormSRTest, StoredSizesAWindowCouldNotHaveAreNotTaken) {
  struct TCase {
    const char* What;
    bool Sizing;
    Integer StoredW, StoredH;
    Integer W, H;  // after the restore; designed 400 x 300, minimum 200 x 150
  } cases[] = {
      {"a size the user chose", true, 640, 480, 640, 480},
      {"narrower than the minimum", true, 120, 480, 400, 480},
      {"lower than the minimum", true, 640, 149, 640, 300},
      {"nothing and negative", true, 0, -3, 400, 300},
      {"no sizing border", false, 640, 480, 400, 300},
      {"no sizing border, damaged", false, 1, 1, 400, 300},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    {
      FakeForm writer;
      TQvFormSR sr(nullptr, &writer);
      sr.FormShow();
      writer.W = c.StoredW;
      writer.H = c.StoredH;
      sr.FormDestroy();
    }
    FakeForm reader;
    reader.Sizing = c.Sizing;
    reader.Least = TPoint{200, 150};
    TQvFormSR sr(nullptr, &reader);
    sr.FormShow();
    EXPECT_EQ(reader.W, c.W);
    EXPECT_EQ(reader.H, c.H);
  }
}

// The place is kept as the program exits: at a returning user's exit, one
// replacement of the store file for all its values (each replacement waits
// for the disk), holding what five single writes held, in the same order,
// and the next start restores it.
TEST_F(FormSRTest, ThePlaceIsStoredInOneWriteAndRestoredAsBefore) {
  {
    TQvFormSR first(nullptr, &Form);  // the first run makes the window's key
    first.FormShow();
    first.FormDestroy();
  }
  int writes = 0;
  SetRegistryBeforeReplaceHook([&] { ++writes; });
  {
    TQvFormSR sr(nullptr, &Form);
    sr.FormShow();
    Form.L = 120;
    Form.T = 70;
    Form.W = 700;
    Form.H = 500;
    writes = 0;
    sr.FormDestroy();
    EXPECT_EQ(writes, 1);
  }
  SetRegistryBeforeReplaceHook(nullptr);
  TQvFormSR probe(nullptr, &Form);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, probe.AppRegKey(), 0, KEY_READ, &key), ERROR_SUCCESS);
  const std::vector<std::pair<String, String>> expected = {
      {u"maximized", u"0"}, {u"Width", u"700"}, {u"Height", u"500"}, {u"Top", u"70"}, {u"Left", u"120"}};
  std::vector<std::pair<String, String>> stored;
  for (DWORD i = 0;; ++i) {
    String name;
    DWORD type = 0, size = 0;
    if (RegEnumValue(key, i, &name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    std::vector<Byte> data(size);
    ASSERT_EQ(RegEnumValue(key, i, &name, nullptr, &type, data.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    String text;  // UTF-16LE up to its terminating NUL
    for (std::size_t b = 0; b + 1 < data.size() && (data[b] | data[b + 1]) != 0; b += 2)
      text += Char(data[b] | (data[b + 1] << 8));
    EXPECT_EQ(RegStringValue(name, text).Data, data);
    stored.emplace_back(name, text);
  }
  RegCloseKey(key);
  EXPECT_EQ(stored, expected);

  FakeForm next;
  TQvFormSR sr(nullptr, &next);
  sr.FormShow();
  EXPECT_EQ(std::tie(next.L, next.T, next.W, next.H), std::make_tuple(120, 70, 700, 500));
}

TEST_F(FormSRTest, IniPositionsAndCustomNames) {
  String ini = Utf8ToString(Home.Path()) + u"/settings.ini";
  {
    TQvFormSR sr(nullptr, &Form);
    sr.SetUseRegistry(false);
    sr.SetIniFileName(ini);
    EXPECT_EQ(sr.TypeIniName(), asCustom);
    sr.Loaded();
    sr.ResetPos();
    Form.L = 30;
    Form.T = 40;
    Form.W = 500;
    sr.SavePos();
    EXPECT_NE(sr.AppRegKey().find(u"MainForm_" + ini), String::npos);
  }
  FakeForm back;
  TQvFormSR sr(nullptr, &back);
  sr.SetUseRegistry(false);
  sr.SetIniFileName(ini);
  sr.Loaded();
  sr.RestorePos();
  EXPECT_EQ(std::tie(back.L, back.T, back.W, back.H), std::make_tuple(30, 40, 500, 300));
  sr.SetTypeIniName(asAppIniName);
  EXPECT_EQ(sr.IniFileName().substr(sr.IniFileName().size() - 4), u".ini");
  EXPECT_THROW(TQvFormSR(nullptr, nullptr), EInvalidCast);
}

TEST_F(FormSRTest, StartWithSessionEntry) {
  TQvFormSR sr(nullptr, &Form);
  EXPECT_FALSE(sr.StartWithWindows());
  sr.SetStartWithWindows(true);
  EXPECT_TRUE(sr.StartWithWindows());
  sr.SetStartWithWindows(false);
  EXPECT_FALSE(sr.StartWithWindows());
}

}  // namespace
