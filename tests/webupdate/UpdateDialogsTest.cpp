// The dialogs the web-update component shows by itself: login, what's new,
// licence and the download progress window, driven inside their modal loops.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#include <sys/inotify.h>
#include <unistd.h>

#include "html/HTMLabel.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/testing/ShownBoxes.h"
#include "platform/testing/TempHome.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Monitors.h"
#include "platform/vcl/ScrollBox.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Timers.h"
#include "tests/platform/vcl/VclFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestUtil.h"
#include "webupdate/StatusTexts.h"
#include "webupdate/VornLoginForm.h"
#include "webupdate/WUWIZ.h"
#include "webupdate/WebUpdate.h"

// The screen resolution the drawing layer reports; tests change it to see scaling.
namespace gdi_internal {
void SetScreenPixelsPerInch(int ppi);
}

namespace {

namespace fs = std::filesystem;

class UpdateDialogsTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    web.OnStatus = [this](TObject*, const String& text, Integer, Integer) { statuses.push_back(text); };
  }
  // The shown form named Name, nullptr when none.
  static TCustomForm* FormNamed(const String& Name) {
    for (Integer i = 0; i < Screen->FormCount(); ++i)
      if (Screen->Forms(i)->Name() == Name && Screen->Forms(i)->Visible()) return Screen->Forms(i);
    return nullptr;
  }
  // A silent file update of one 5000-byte file that shows its progress
  // window; answers the folder the file goes to.
  fs::path OneDownloadWithProgress() {
    const fs::path server = fs::path(home.Path()) / "server";
    const fs::path target = test_support::UpdateDataFolder(home.Path()) / "app";
    fs::create_directories(server);
    test_support::WriteFileBytes(server / "one.bin", std::string(5000, 'x'));
    test_support::WriteFileBytes(server / "upd.inf", "[update]\nsignature=WebUpdate\ndate=01/01/2030\n[files]\ncount=1\n"
                                                     "[file1]\nurl=" + (server / "one.bin").string() +
                                                     "\ntargetdir=" + target.string() + "\n");
    web.UpdateType = fileUpdate;
    web.UpdateUpdate = wuuSilent;
    web.URL = Utf8ToString((server / "upd.inf").string());
    web.ShowDownloadProgress = true;
    return target;
  }
  template <class T>
  static T* Part(TCustomForm* Form, const String& Name) {
    return dynamic_cast<T*>(Form->FindComponent(Name));
  }
  // Runs Show; once a modal loop runs, Act gets the dialog named Name.
  template <class R>
  static R Driving(const String& Name, const std::function<void(TCustomForm*)>& Act, const std::function<R()>& Show) {
    HWND helper = AllocateHWnd([&](TMessage& m) {
      if (m.Msg != WM_USER) return;
      TCustomForm* f = FormNamed(Name);
      ASSERT_NE(f, nullptr) << StringToUtf8(Name);
      Act(f);
    });
    PostMessage(helper, WM_USER, 0, 0);
    R r = Show();
    DeallocateHWnd(helper);
    return r;
  }
  static std::unique_ptr<TMemoryStream> StreamOf(const std::string& text) {
    auto s = std::make_unique<TMemoryStream>();
    if (!text.empty()) s->Write(text.data(), Integer(text.size()));
    s->SetPosition(0);
    return s;
  }

  // Each shape's CPU time goes to the output, to see which come near the bound.
  static void PrintTime(const std::string& Shape, double Seconds) {
    std::printf("[   TIME   ] %s: %.1f s of CPU time\n", Shape.c_str(), Seconds);
  }

  // A what's-new text shown (drawn, scrolled to its end) and closed by OK
  // within 40 s of the process's CPU time.
  void ShowsAndClosesInTime(const std::string& Shape, const std::string& Text) {
    auto s = StreamOf(Text);
    ASSERT_TRUE(IsHTMLStream(s.get()));
    const std::clock_t started = std::clock();
    const Integer r = Driving<Integer>(u"WhatsNewDialog", [&](TCustomForm* f) {
      auto* box = Part<TScrollBox>(f, u"ScrollBox");
      ASSERT_NE(box, nullptr);
      testinput::PaintPending();
      box->VertScrollBar()->SetPosition(box->VertScrollBar()->Range());
      testinput::PaintPending();
      testinput::Click(Part<TButton>(f, u"OkButton"), {5, 5});
    }, [&] { return web.WhatsNewDialog(s.get()); });
    EXPECT_EQ(r, 0);
    const double seconds = double(std::clock() - started) / CLOCKS_PER_SEC;
    PrintTime(Shape, seconds);
    EXPECT_LT(seconds, 40.0) << "the program answered nothing for " << seconds << " s of CPU time";
  }

  // A rich or plain text shown in the what's-new or licence dialog (Dialog),
  // read to its end from the keyboard (Ctrl+End in the text) and closed by
  // OK within 40 s of the process's CPU time.
  void TextBoxShowsAndClosesInTime(const std::string& Shape, const String& Dialog, const std::string& Text) {
    auto s = StreamOf(Text);
    ASSERT_FALSE(IsHTMLStream(s.get()));
    const std::clock_t started = std::clock();
    Driving<Integer>(Dialog, [&](TCustomForm* f) {
      TCustomMemo* box = Part<TCustomMemo>(f, IsRTFStream(s.get()) ? u"RichEdit" : u"Memo");
      ASSERT_NE(box, nullptr);
      testinput::PaintPending();
      box->SetFocus();
      testinput::KeyPress(VK_END, {ssCtrl});
      testinput::PaintPending();
      testinput::Click(Part<TButton>(f, u"OkButton"), {5, 5});
    }, [&] { return Dialog == u"EULADialog" ? web.EULADialog(s.get()) : web.WhatsNewDialog(s.get()); });
    const double seconds = double(std::clock() - started) / CLOCKS_PER_SEC;
    PrintTime(Shape + " in " + StringToUtf8(Dialog), seconds);
    EXPECT_LT(seconds, 40.0) << "the program answered nothing for " << seconds << " s of CPU time";
  }

  TTempHome home;
  TWebUpdate web{nullptr};
  std::vector<String> statuses;
};

TEST_F(UpdateDialogsTest, LoginDialogGivesTheTextsOnlyOnOk) {
  String user = u"old", password = u"kept";
  bool ok = Driving<bool>(u"VornLoginForm", [](TCustomForm* f) {
    auto* form = static_cast<TVornLoginForm*>(f);
    EXPECT_EQ(form->Caption(), u"Connect to example.org");
    EXPECT_TRUE(form->Edit1->Text().empty()) << "fields start empty";
    form->Edit1->SetText(u"anna");
    testinput::KeyPress(VK_ESCAPE);
  }, [&] { return ShowLoginDialog(u"Connect to example.org", user, password); });
  EXPECT_FALSE(ok);
  EXPECT_EQ(user, u"old");
  EXPECT_EQ(password, u"kept");

  ok = Driving<bool>(u"VornLoginForm", [](TCustomForm* f) {
    auto* form = static_cast<TVornLoginForm*>(f);
    EXPECT_EQ(form->Edit2->PasswordChar(), u'*');
    form->Edit1->SetFocus();
    testinput::TypeText(u"anna");
    form->Edit2->SetFocus();
    testinput::TypeText(u"s3cret");
    testinput::Click(form->Button1, {5, 5});
  }, [&] { return ShowLoginDialog(u"Connect to example.org", user, password); });
  EXPECT_TRUE(ok);
  EXPECT_EQ(user, u"anna");
  EXPECT_EQ(password, u"s3cret");
}

// From the keyboard alone: Enter takes the default OK from either field,
// Tab walks the fields and buttons in their order, and Alt with a label's
// underlined letter goes to that label's field.
TEST_F(UpdateDialogsTest, LoginDialogWorksFromTheKeyboardAlone) {
  String user, password;
  std::vector<String> walked;
  bool ok = Driving<bool>(u"VornLoginForm", [&](TCustomForm* f) {
    auto* form = static_cast<TVornLoginForm*>(f);
    EXPECT_EQ(form->Label1->Caption(), u"&User name: ");
    EXPECT_EQ(form->Label2->Caption(), u"&Password:");
    EXPECT_EQ(form->Button2->Caption(), u"Cancel");
    EXPECT_TRUE(form->Edit1->Focused()) << "the user name is asked first";
    for (int i = 0; i < 4; ++i) {
      testinput::KeyPress(VK_TAB);
      walked.push_back(form->ActiveControl() != nullptr ? form->ActiveControl()->Name() : String(u"(none)"));
    }
    testinput::KeyPress('P', {ssAlt});
    EXPECT_TRUE(form->Edit2->Focused()) << "Alt+P goes to the password";
    testinput::TypeText(u"pw");
    testinput::KeyPress('U', {ssAlt});
    EXPECT_TRUE(form->Edit1->Focused()) << "Alt+U goes to the user name";
    testinput::TypeText(u"anna");
    testinput::KeyPress(VK_RETURN);
  }, [&] { return ShowLoginDialog(u"Connect to example.org", user, password); });
  EXPECT_EQ(walked, (std::vector<String>{u"Edit2", u"Button1", u"Button2", u"Edit1"}));
  EXPECT_TRUE(ok) << "Enter in a field takes the default OK";
  EXPECT_EQ(user, u"anna");
  EXPECT_EQ(password, u"pw");
}

// Letters, digits and function keys decide nothing: with the focus on a
// dialog's button they neither close the dialog nor change the choice, and
// typed into the login's user name they are that name's characters (a
// label's underlined letter is no jump while a field takes characters).
TEST_F(UpdateDialogsTest, LettersDigitsAndFunctionKeysDecideNothingInTheDialogs) {
  std::vector<Word> keys;
  for (Word k = 'A'; k <= 'Z'; ++k) keys.push_back(k);
  for (Word k = '0'; k <= '9'; ++k) keys.push_back(k);
  for (Word k = VK_F1; k <= VK_F12; ++k) keys.push_back(k);
  const auto pressAll = [&](TCustomForm* f) {
    for (const Word k : keys) {
      testinput::KeyPress(k);
      if (!f->Visible()) {
        ADD_FAILURE() << "key " << k << " closed " << StringToUtf8(f->Name());
        return false;
      }
    }
    return true;
  };
  auto news = StreamOf("News\n");
  const Integer newsResult = Driving<Integer>(u"WhatsNewDialog", [&](TCustomForm* f) {
    EXPECT_TRUE(Part<TButton>(f, u"OkButton")->Focused());
    if (pressAll(f)) testinput::Click(Part<TButton>(f, u"CancelButton"), {5, 5});
  }, [&] { return web.WhatsNewDialog(news.get()); });
  EXPECT_EQ(newsResult, -1) << "Cancel, as clicked";
  auto terms = StreamOf("Terms\n");
  const Integer termsResult = Driving<Integer>(u"EULADialog", [&](TCustomForm* f) {
    if (pressAll(f)) {
      EXPECT_TRUE(Part<TRadioButton>(f, u"NotAcceptRadio")->Checked()) << "no key took a choice";
      testinput::Click(Part<TButton>(f, u"OkButton"), {5, 5});
    }
  }, [&] { return web.EULADialog(terms.get()); });
  EXPECT_EQ(termsResult, -1);
  String user, password;
  const bool ok = Driving<bool>(u"VornLoginForm", [&](TCustomForm* f) {
    auto* form = static_cast<TVornLoginForm*>(f);
    testinput::TypeText(u"pupu42");
    EXPECT_TRUE(form->Edit1->Focused()) << "typed letters stay in the field";
    testinput::KeyPress(VK_RETURN);
  }, [&] { return ShowLoginDialog(u"Connect to x", user, password); });
  EXPECT_TRUE(ok);
  EXPECT_EQ(user, u"pupu42");
  EXPECT_EQ(password, u"");
}

// Both windows are designed at 96 pixels per inch and scaled: on a screen of
// 144 they and what they hold are half as large again.
TEST_F(UpdateDialogsTest, TheLoginAndWizardWindowsGrowWithTheScreensResolution) {
  const TScopedMonitors monitors({{u"A", Bounds(0, 0, 1920, 1080), {}, 144, true}});
  auto login = std::make_unique<TVornLoginForm>(nullptr);
  EXPECT_EQ(login->PixelsPerInch(), 144);
  EXPECT_EQ(login->ClientWidth(), 480);
  EXPECT_EQ(login->ClientHeight(), 284);  // 189 x 1.5, rounded up
  EXPECT_EQ(login->Button1->BoundsRect(), (TRect{216, 228, 329, 266}));
  EXPECT_EQ(login->Edit1->BoundsRect(), (TRect{156, 120, 446, 152}));
  EXPECT_EQ(login->Font()->Height(), -17);
  auto wizard = std::make_unique<TWUWIZ>(nullptr);
  EXPECT_EQ(wizard->PixelsPerInch(), 144);
  EXPECT_EQ(wizard->ClientWidth(), 711);
  EXPECT_EQ(wizard->ClientHeight(), 426);
  EXPECT_EQ(wizard->PageControl1->BoundsRect(), (TRect{204, 12, 698, 410}));
  EXPECT_EQ(wizard->Font()->Height(), -18);
}

// Made in code on a screen of 144 pixels per inch, the what's-new and
// licence dialogs are sized for it when they show and keep that size when
// the user drags them about.
TEST_F(UpdateDialogsTest, DialogsMadeOnAScreenOf144KeepTheirSizeWhenDragged) {
  gdi_internal::SetScreenPixelsPerInch(144);
  monitors_internal::SetVirtualMonitors({{u"A", Bounds(0, 0, 1920, 1080), {}, 144, true}});
  struct TReset {
    ~TReset() {
      gdi_internal::SetScreenPixelsPerInch(96);
      monitors_internal::SetVirtualMonitors({});
    }
  } reset;
  const auto dragged = [](TCustomForm* f) {
    auto* ok = Part<TButton>(f, u"OkButton");
    ASSERT_NE(ok, nullptr);
    const TRect made = ok->BoundsRect();
    EXPECT_EQ(f->Width(), 400);
    EXPECT_EQ(f->Height(), 400);
    for (const TPoint by : {TPoint{40, 30}, TPoint{-25, 60}, TPoint{5, 5}}) {
      f->SetBounds(f->Left() + by.X, f->Top() + by.Y, f->Width(), f->Height());
      EXPECT_EQ(f->Width(), 400);
      EXPECT_EQ(f->Height(), 400);
      EXPECT_EQ(ok->BoundsRect(), made);
    }
    f->Close();
  };
  auto news = StreamOf("News\n");
  Driving<Integer>(u"WhatsNewDialog", dragged, [&] { return web.WhatsNewDialog(news.get()); });
  auto terms = StreamOf("Terms\n");
  Driving<Integer>(u"EULADialog", dragged, [&] { return web.EULADialog(terms.get()); });
}

// In a program (which has a main window) on a screen of 96, 120 or 144
// pixels per inch, every kind of what's-new and licence text leaves the
// dialog's buttons and choices whole inside the window.
TEST_F(UpdateDialogsTest, DialogButtonsLieInsideTheWindowAtEveryResolution) {
  struct Dialog {
    const char16_t* name;
    std::string text;
  } dialogs[] = {
      {u"WhatsNewDialog", "{\\rtf1 News}"}, {u"WhatsNewDialog", "News <b>bold</b>"}, {u"WhatsNewDialog", "News\n"},
      {u"EULADialog", "{\\rtf1 Terms}"},    {u"EULADialog", "Terms\n"},
  };
  for (const Integer ppi : {96, 120, 144}) {
    const TScopedMonitors monitors({{u"A", Bounds(0, 0, 1920, 1080), {}, ppi, true}});
    gdi_internal::SetScreenPixelsPerInch(ppi);
    struct TReset {
      ~TReset() { gdi_internal::SetScreenPixelsPerInch(96); }
    } reset;
    TForm* main = nullptr;
    Application->CreateForm(&main);
    const std::unique_ptr<TForm> owned(main);
    ASSERT_EQ(Application->MainForm(), main);
    for (const Dialog& d : dialogs) {
      SCOPED_TRACE(std::to_string(ppi) + " " + d.text);
      auto s = StreamOf(d.text);
      const auto inside = [&](TCustomForm* f) {
        const TRect client{0, 0, f->ClientWidth(), f->ClientHeight()};
        for (const char16_t* name : {u"OkButton", u"CancelButton", u"AcceptRadio", u"NotAcceptRadio"}) {
          auto* c = dynamic_cast<TControl*>(f->FindComponent(name));
          if (c == nullptr) continue;
          const TRect r = c->BoundsRect();
          EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= client.Right && r.Bottom <= client.Bottom)
              << StringToUtf8(name) << " at " << r.Left << "," << r.Top << "-" << r.Right << "," << r.Bottom
              << " in a client area of " << client.Right << " x " << client.Bottom;
        }
        f->Close();
      };
      if (String(d.name) == u"EULADialog") Driving<Integer>(d.name, inside, [&] { return web.EULADialog(s.get()); });
      else Driving<Integer>(d.name, inside, [&] { return web.WhatsNewDialog(s.get()); });
    }
    Application->FormDestroyed(main);
  }
}

// With a second monitor left of and above the primary one, every dialog
// the component shows opens whole on the primary monitor, centred on it.
TEST_F(UpdateDialogsTest, DialogsOpenCentredOnThePrimaryMonitorBesideAnother) {
  const TScopedMonitors monitors({{u"P", Bounds(0, 0, 1920, 1080), {}, 96, true},
                                  {u"L", Bounds(-1280, -300, 1280, 1024), {}, 96, false}});
  const TRect primary = Bounds(0, 0, 1920, 1080);
  const auto centred = [&](TCustomForm* f) {
    const TRect r = f->BoundsRect();
    EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= primary.Right && r.Bottom <= primary.Bottom)
        << StringToUtf8(f->Name()) << " at " << r.Left << "," << r.Top << "-" << r.Right << "," << r.Bottom;
    EXPECT_NEAR((r.Left + r.Right) / 2, 960, 1) << StringToUtf8(f->Name());
    EXPECT_NEAR((r.Top + r.Bottom) / 2, 540, 1) << StringToUtf8(f->Name());
    f->Close();
  };
  String user, password;
  Driving<bool>(u"VornLoginForm", centred, [&] { return ShowLoginDialog(u"Connect to x", user, password); });
  auto news = StreamOf("News\n");
  Driving<Integer>(u"WhatsNewDialog", centred, [&] { return web.WhatsNewDialog(news.get()); });
  auto terms = StreamOf("Terms\n");
  Driving<Integer>(u"EULADialog", centred, [&] { return web.EULADialog(terms.get()); });
  OneDownloadWithProgress();
  bool seen = false;
  web.OnFileProgress = [&](TObject*, const String&, Int64, Int64) {
    TCustomForm* f = FormNamed(u"ProgressForm");
    if (f == nullptr || seen) return;
    seen = true;
    const TRect r = f->BoundsRect();
    EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= primary.Right && r.Bottom <= primary.Bottom)
        << "progress window at " << r.Left << "," << r.Top;
    EXPECT_NEAR((r.Left + r.Right) / 2, 960, 1);
    EXPECT_NEAR((r.Top + r.Bottom) / 2, 540, 1);
  };
  web.DoUpdate(false);
  EXPECT_TRUE(seen);
}

// What's-new texts of the largest size a text may have (1 MiB), shaped to
// hurt an HTML reader. Each must show (drawn, scrolled to its end) and close
// in seconds: the dialog is modal on the user-interface thread, so while it
// lays out and draws the program answers nothing. Counted in the process's
// CPU time, which a loaded machine does not stretch: a case takes about 6 s
// under the sanitizers. Each shape is a test of its own (ten of them in one
// test ran past 600 s on a loaded machine).
struct THostileShape {
  const char* Name;
  std::string (*Text)();
  Integer Ppi;
};

// Unit(i) repeated while the text (with Tail) stays within the largest size.
std::string BuiltToTheLargestSize(const std::function<std::string(int)>& Unit, const std::string& Tail) {
  const std::size_t most = static_cast<std::size_t>(TWebUpdate::kMaxTextSize);
  std::string text;
  for (int i = 0;; ++i) {
    const std::string u = Unit(i);
    if (text.size() + u.size() + Tail.size() > most) break;
    text += u;
  }
  return text + Tail;
}

std::string Repeated(const std::string& Unit, const std::string& Tail) {
  return BuiltToTheLargestSize([&Unit](int) { return Unit; }, Tail);
}

const THostileShape HostileShapes[] = {
    // Deep nesting and endless paragraphs.
    {"nested bold", [] { return Repeated("<b>x", "</b>"); }, 96},
    {"endless paragraphs", [] { return Repeated("x<p>", "</p>"); }, 96},
    // One word that no line holds, a font and size for every word, pictures
    // and system icons by the ten thousand, deep lists, fonts and indents,
    // rules and line breaks.
    {"one long word",
     [] { return "<b>" + std::string(static_cast<std::size_t>(TWebUpdate::kMaxTextSize) - 7, 'w') + "</b>"; }, 96},
    {"a font and size per word",
     [] {
       return BuiltToTheLargestSize(
           [](int i) {
             return "<font face=\"F" + std::to_string(i % 997) + "\" size=\"" + std::to_string(1 + i % 7) +
                    "\">w</font> ";
           },
           "");
     },
     96},
    {"pictures by address",
     [] {
       return BuiltToTheLargestSize(
           [](int i) { return "<img src=\"http://127.0.0.1:9/p" + std::to_string(i) + ".png\">"; }, "</b>");
     },
     96},
    {"system icons",
     [] { return BuiltToTheLargestSize([](int i) { return "<img src=\"ssys:" + std::to_string(i % 50) + "\">"; }, "</b>"); },
     96},
    {"nested lists", [] { return Repeated("<ul><li>x", "</ul>"); }, 96},
    {"nested fonts", [] { return Repeated("<font color=\"#102030\" size=\"+1\">x", "</font>"); }, 96},
    {"indents and shadows", [] { return Repeated("<shad><ind x=\"400\">x</shad><sub>y</sub><sup>z</sup>", "</b>"); },
     96},
    {"rules and breaks", [] { return Repeated("<hr><br>", "</b>"); }, 96},
    // A paragraph or body background at every word (each drew its gradient
    // or its fill over the whole text at every paint, seen or not: 75 s and
    // 125 s), links by the thousand, entities and emoji references, bytes
    // that are no UTF-8, every tag the renderer knows nested; on screens of
    // 96 and 144 pixels per inch.
    {"gradient paragraphs", [] { return Repeated("<p bgcolor=\"#ff0000\" bgcolorto=\"#0000ff\">x</p>", ""); }, 96},
    {"gradient paragraphs", [] { return Repeated("<p bgcolor=\"#ff0000\" bgcolorto=\"#0000ff\">x</p>", ""); }, 144},
    {"solid bodies", [] { return Repeated("<body bgcolor=\"#ff0000\">x ", "</b>"); }, 96},
    {"bodies with gradients across",
     [] { return Repeated("<body bgcolor=\"#ff0000\" bgcolorto=\"#00ff00\">x", "</b>"); }, 96},
    {"bodies with gradients across",
     [] { return Repeated("<body bgcolor=\"#ff0000\" bgcolorto=\"#00ff00\">x", "</b>"); }, 144},
    {"bodies with gradients down",
     [] { return Repeated("<body bgcolor=\"#ff0000\" bgcolorto=\"#00ff00\" dir=\"v\">x", "</b>"); }, 96},
    {"links",
     [] { return BuiltToTheLargestSize([](int i) { return "<a href=\"http://h/" + std::to_string(i) + "\">w</a> "; }, ""); },
     96},
    {"entities and emoji", [] { return Repeated("&amp;&lt;&#233;&nbsp;&#x41;&#128512;x ", "</b>"); }, 96},
    {"no UTF-8", [] { return Repeated("\xff\xfe\xc3(\xe2\x82 \xf0\x9f", "</b>"); }, 96},
    {"every tag nested",
     [] {
       return Repeated("<i><u><s><strong><sub><sup><span bgcolor=\"#00ff00\"><hi><e><a href=\"x\"><ol><li>"
                       "<p align=\"center\"><ind x=\"5\"><shad><blink><r a=\"90\"><z>",
                       "</b>");
     },
     96},
};

// A case's words as a test's name: "a font and size per word" -> AFontAndSizePerWord
std::string TestNameOf(const std::string& Words) {
  std::string name;
  bool up = true;
  for (const char c : Words) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += up ? char(std::toupper(static_cast<unsigned char>(c))) : c;
      up = false;
    } else {
      up = true;
    }
  }
  return name;
}

class HostileHtmlShape : public UpdateDialogsTest, public ::testing::WithParamInterface<THostileShape> {};

TEST_P(HostileHtmlShape, ShowsAndClosesInTime) {
  const THostileShape& c = GetParam();
  const std::string text = c.Text();
  ASSERT_LE(text.size(), static_cast<std::size_t>(TWebUpdate::kMaxTextSize));
  const TScopedMonitors monitors({{u"A", Bounds(0, 0, 1920, 1080), {}, c.Ppi, true}});
  gdi_internal::SetScreenPixelsPerInch(c.Ppi);
  struct TReset {
    ~TReset() { gdi_internal::SetScreenPixelsPerInch(96); }
  } reset;
  ShowsAndClosesInTime(std::string(c.Name) + " at " + std::to_string(c.Ppi), text);
}

INSTANTIATE_TEST_SUITE_P(Shapes, HostileHtmlShape, ::testing::ValuesIn(HostileShapes),
                         [](const ::testing::TestParamInfo<THostileShape>& Info) {
                           return TestNameOf(Info.param.Name) + "At" + std::to_string(Info.param.Ppi);
                         });

// A what's-new text is the server's: the pictures, backgrounds, icons and
// list pictures it names, as files of this machine or as addresses, are
// never read for it. No file of the folder they name is opened (the kernel
// says so) and no request reaches the server they name.
TEST_F(UpdateDialogsTest, PicturesAWhatsNewTextNamesAreNeverReadFromDiskOrNetwork) {
  setenv("no_proxy", "127.0.0.1", 1);
  setenv("NO_PROXY", "127.0.0.1", 1);
  test_support::TLoopbackHttpServer http;
  const std::string png("\x89PNG\r\n\x1a\n", 8);
  http.Route("/p.png", {200, "OK", "Content-Type: image/png\r\n", png});
  const fs::path folder = fs::path(home.Path()) / "pictures";
  fs::create_directories(folder);
  const std::string file = (folder / "p.png").string();
  test_support::WriteFileBytes(folder / "p.png", png);
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_OPEN | IN_ACCESS), 0);
  const std::string url = http.Url("/p.png");
  struct TCase {
    const char* Name;
    std::string Text;
  } cases[] = {
      {"a picture file", "<img src=\"file://" + file + "\">"},
      {"a picture file in capitals", "<IMG SRC=\"FILE://" + file + "\">"},
      {"sized and floating", "<img src=\"file://" + file + "\" width=\"20\" height=\"20\" float=\"left\">x"},
      {"body backgrounds", "<body background=\"file://" + file + "\" bgtopleft=\"file://" + file +
                               "\" bgtopright=\"file://" + file + "\">x"},
      {"file icons", "<img src=\"ssys:" + file + "\"><img src=\"lsys:" + file + "\">"},
      {"a list picture", "<ul><li type=\"image\" name=\"file://" + file + "\">x</ul>"},
      {"a picture address", "<img src=\"" + url + "\">"},
      {"a background address", "<body background=\"" + url + "\" bgtopright=\"" + url + "\">x"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto s = StreamOf(c.Text + "<b>text</b>");
    const Integer r = Driving<Integer>(u"WhatsNewDialog", [&](TCustomForm* f) {
      auto* label = Part<THTMLabel>(f, u"HTMLabel");
      ASSERT_NE(label, nullptr);
      testinput::PaintPending();
      testinput::MouseMove(label, {5, 5});
      testinput::PaintPending();
      testinput::Click(Part<TButton>(f, u"OkButton"), {5, 5});
    }, [&] { return web.WhatsNewDialog(s.get()); });
    EXPECT_EQ(r, 0);
    char events[4096];
    EXPECT_LE(read(watch, events, sizeof events), 0) << "a file of the folder was opened";
    EXPECT_EQ(http.RequestCount("/p.png"), 0);
  }
  close(watch);
}

// Rich and plain texts of the largest size, and words too long for a line,
// in both dialogs that show them. Each shows, is read to its end from the
// keyboard and closes in the CPU time of the HTML texts. Each text in each
// dialog is a test of its own: a dozen such texts in one process ran past
// the suite's bound under load.
std::string LargestText(const std::string& Head, const std::string& Unit, const std::string& Tail) {
  const std::size_t most = static_cast<std::size_t>(TWebUpdate::kMaxTextSize);
  std::string text = Head;
  while (text.size() + Unit.size() + Tail.size() <= most) text += Unit;
  return text + Tail;
}

std::string HalfTheLargest(char C) { return std::string(static_cast<std::size_t>(TWebUpdate::kMaxTextSize) / 2, C); }

struct TLargeText {
  const char* Name;
  std::string (*Text)();
};

const TLargeText LargeTexts[] = {
    // Many short formatted runs: each run told the text box of a change, and
    // the box read its whole text back (minutes for one text).
    {"short formatted runs", [] { return LargestText("{\\rtf1 ", "{\\b x}{\\i y}\\par ", "}"); }},
    {"Unicode escapes", [] { return LargestText("{\\rtf1 ", "\\u233?\\'e9\\u-10000?", "}"); }},
    // Deeper than the reader follows.
    {"deep nesting", [] { return LargestText("{\\rtf1 ", "{", "x}"); }},
    {"a long colour table", [] { return LargestText("{\\rtf1 {\\colortbl;", "\\red255\\green0\\blue0;", "}x}"); }},
    {"plain lines", [] { return LargestText("", "\n", ""); }},
    {"no UTF-8", [] { return LargestText("", "\xff\xfe\xc3(\xe2\x82 ", ""); }},
    // Words too long for a line: the text box breaks anywhere past a length
    // (1024), between each kind of line end and tabs.
    {"a rich text of one long word", [] { return "{\\rtf1 " + HalfTheLargest('w') + "}"; }},
    {"stretches just under the length", [] { return LargestText("", std::string(1023, 'w') + " ", ""); }},
    {"stretches just over it between line ends and tabs",
     [] {
       const std::string over(1025, 'w');
       return LargestText("", over + "\r" + over + "\n" + over + "\r\n" + over + "\t", "");
     }},
    {"a long word followed by ordinary text", [] { return LargestText(HalfTheLargest('w') + " ", "an ordinary word ", ""); }},
};

class LargeTextIn : public UpdateDialogsTest,
                    public ::testing::WithParamInterface<std::tuple<TLargeText, const char16_t*>> {};

TEST_P(LargeTextIn, ShowsAndClosesInTime) {
  const auto& [c, dialog] = GetParam();
  const std::string text = c.Text();
  ASSERT_LE(text.size(), static_cast<std::size_t>(TWebUpdate::kMaxTextSize));
  TextBoxShowsAndClosesInTime(c.Name, dialog, text);
}

INSTANTIATE_TEST_SUITE_P(Texts, LargeTextIn,
                         ::testing::Combine(::testing::ValuesIn(LargeTexts),
                                            ::testing::Values(u"WhatsNewDialog", u"EULADialog")),
                         [](const ::testing::TestParamInfo<std::tuple<TLargeText, const char16_t*>>& Info) {
                           return TestNameOf(std::get<0>(Info.param).Name) + "In" +
                                  StringToUtf8(String(std::get<1>(Info.param)));
                         });

// A plain what's-new text of one word half as long as a text may be: the
// word wraps at the box's edge, and the dialog shows, is read to its end and
// closes in the same CPU time as the other texts. (The text box's wrapping
// grows with the square of the word's length: a word of the largest size
// ran past eight minutes.)
TEST_F(UpdateDialogsTest, APlainTextOfOneLongWordShowsAndClosesInTime) {
  TextBoxShowsAndClosesInTime("one long plain word", u"WhatsNewDialog",
                              std::string(static_cast<std::size_t>(TWebUpdate::kMaxTextSize) / 2, 'w'));
}

// A long word between ordinary lines, with each kind of line end and a tab:
// the box holds the text as it came, every character and every line.
TEST_F(UpdateDialogsTest, ALongWordAmongOrdinaryLinesKeepsEveryCharacter) {
  const std::string word(5000, 'w');
  const std::string text = "first line\r\n" + word + " and\tmore\rsecond\nthird\r\n" + word + "\nlast words";
  for (const char16_t* dialog : {u"WhatsNewDialog", u"EULADialog"}) {
    SCOPED_TRACE(StringToUtf8(dialog));
    auto s = StreamOf(text);
    std::unique_ptr<TStringList> expected = std::make_unique<TStringList>();
    expected->LoadFromStream(s.get());
    s->SetPosition(0);
    Driving<Integer>(dialog, [&](TCustomForm* f) {
      auto* memo = Part<TMemo>(f, u"Memo");
      ASSERT_NE(memo, nullptr);
      testinput::PaintPending();
      ASSERT_EQ(memo->Lines()->Count(), expected->Count());
      for (Integer i = 0; i < expected->Count(); ++i) EXPECT_EQ(memo->Lines()->Strings(i), expected->Strings(i)) << i;
      testinput::Click(Part<TButton>(f, u"OkButton"), {5, 5});
    }, [&] { return dialog == String(u"EULADialog") ? web.EULADialog(s.get()) : web.WhatsNewDialog(s.get()); });
  }
}

TEST_F(UpdateDialogsTest, TextKinds) {
  struct Case {
    std::string text;
    bool rtf, html;
  } cases[] = {
      {"{\\rtf1 x}", true, false}, {"{\\RTF", true, false},     {"{\\rt", false, false},
      {"", false, false},          {"a <b>b</b>", false, true}, {"x </", false, true},
      {"a < / b", false, false},
  };
  for (const Case& c : cases) {
    auto s = StreamOf(c.text);
    s->SetPosition(2 < s->Size() ? 2 : 0);
    EXPECT_EQ(IsRTFStream(s.get()), c.rtf) << c.text;
    EXPECT_EQ(s->Position(), 0);
    EXPECT_EQ(IsHTMLStream(s.get()), c.html) << c.text;
    EXPECT_EQ(s->Position(), 0);
  }
}

TEST_F(UpdateDialogsTest, WhatsNewShowsEachKindOfText) {
  bool eventRaised = false;
  web.OnDownloadedWhatsNew = [&](TObject*, TStrings*, Integer&) { eventRaised = true; };
  struct Case {
    std::string text;
    const char16_t* part;  // the component that shows the text
    bool ok;
    Integer result;
  } cases[] = {
      {"{\\rtf1 {\\b News}}", u"RichEdit", true, 0},
      {"{\\rtf1 News}", u"RichEdit", false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto s = StreamOf(c.text);
    statuses.clear();
    String shown;
    Integer r = Driving<Integer>(u"WhatsNewDialog", [&](TCustomForm* f) {
      EXPECT_EQ(f->Caption(), u"What's new");
      auto* rich = Part<TRichEdit>(f, c.part);
      ASSERT_NE(rich, nullptr);
      shown = rich->Text();
      testinput::Click(Part<TButton>(f, c.ok ? u"OkButton" : u"CancelButton"), {5, 5});
    }, [&] { return web.WhatsNewDialog(s.get()); });
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(shown.substr(0, 4), u"News");
    EXPECT_EQ(statuses.size(), c.ok ? 0u : 1u);
  }
  EXPECT_FALSE(eventRaised) << "rich text never goes to the event";

  // Without the event: HTML in an HTML label, other text as lines.
  web.OnDownloadedWhatsNew = nullptr;
  auto html = StreamOf("Fixed <b>two</b> bugs");
  Integer r = Driving<Integer>(u"WhatsNewDialog", [&](TCustomForm* f) {
    auto* label = Part<THTMLabel>(f, u"HTMLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->HTMLText()->Text(), u"Fixed <b>two</b> bugs\r\n");
    EXPECT_TRUE(label->AutoSizing());
    EXPECT_TRUE(label->ExternalText()) << "server text must not read local files through its images";
    f->Close();  // the close box counts as Cancel
  }, [&] { return web.WhatsNewDialog(html.get()); });
  EXPECT_EQ(r, -1);
  auto plain = StreamOf("one\ntwo\n");
  r = Driving<Integer>(u"WhatsNewDialog", [&](TCustomForm* f) {
    auto* memo = Part<TMemo>(f, u"Memo");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Lines()->Count(), 2);
    EXPECT_TRUE(memo->ReadOnly());
    testinput::Click(Part<TButton>(f, u"OkButton"), {5, 5});
  }, [&] { return web.WhatsNewDialog(plain.get()); });
  EXPECT_EQ(r, 0);
}

TEST_F(UpdateDialogsTest, ALongHtmlTextScrollsInItsBox) {
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "Fixed <b>bug " + std::to_string(i) + "</b><br>\n";
  text += "<font bgcolor=\"#FF0000\">The last line</font>\n";
  auto s = StreamOf(text);
  Integer r = Driving<Integer>(u"WhatsNewDialog", [&](TCustomForm* f) {
    auto* box = Part<TScrollBox>(f, u"ScrollBox");
    auto* label = Part<THTMLabel>(f, u"HTMLabel");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(label, nullptr);
    testinput::PaintPending();
    TControlScrollBar* bar = box->VertScrollBar();
    ASSERT_TRUE(bar->IsScrollBarVisible());
    EXPECT_GT(label->Height(), box->ClientHeight() * 2);
    EXPECT_EQ(label->Width(), box->ClientWidth()) << "the text wraps beside the bar";
    EXPECT_FALSE(box->HorzScrollBar()->IsScrollBarVisible());
    // Pixels of the last line's red background in the box.
    auto red = [&] {
      auto shot = testinput::Grab(box);
      int n = 0;
      for (int y = 0; y < shot->Height(); ++y)
        for (int x = 0; x < shot->Width(); ++x) n += PixelOf(shot.get(), x, y) == clRed;
      return n;
    };
    EXPECT_EQ(red(), 0) << "the last line starts out of sight";
    // The wheel scrolls the text though the focus is on a button.
    EXPECT_TRUE(Part<TButton>(f, u"OkButton")->Focused());
    testinput::MouseMove(box, {50, 50});
    testinput::MouseWheel(-WHEEL_DELTA);
    EXPECT_EQ(bar->Position(), 3 * bar->Increment());
    EXPECT_EQ(label->Top(), -bar->Position());
    // The thumb dragged to the end of the bar.
    const int barX = box->Width() - GetSystemMetrics(SM_CXVSCROLL) / 2;
    testinput::MouseMove(box->ClientToScreen({barX, GetSystemMetrics(SM_CXVSCROLL) + 20}));  // on the thumb
    testinput::MouseDown();
    testinput::MouseMove(box->ClientToScreen({barX, box->Height() * 3}));
    testinput::MouseUp();
    EXPECT_EQ(bar->Position(), bar->MaxPosition());
    EXPECT_EQ(label->Top() + label->Height(), box->ClientHeight());
    EXPECT_GT(red(), 100) << "the last line shows";
    testinput::Click(Part<TButton>(f, u"OkButton"), {5, 5});
  }, [&] { return web.WhatsNewDialog(s.get()); });
  EXPECT_EQ(r, 0);
}

// The HTML box takes no focus (it rests on OK), yet a person with only a
// keyboard reads the whole text: Page Down and End go down to its last line,
// Page Up and Home back up, on a screen of 96 and of 144 pixels per inch; the
// arrows still move between the buttons, and Enter still presses OK.
TEST_F(UpdateDialogsTest, AnHtmlTextIsReadToItsEndFromTheKeyboardAlone) {
  std::string text;
  for (int i = 1; i <= 200; ++i) text += "Fixed <b>bug " + std::to_string(i) + "</b><br>\n";
  text += "<font bgcolor=\"#FF0000\">The last line</font>\n";
  for (const Integer ppi : {96, 144}) {
    SCOPED_TRACE(ppi);
    const TScopedMonitors monitors({{u"A", Bounds(0, 0, 1920, 1080), {}, ppi, true}});
    gdi_internal::SetScreenPixelsPerInch(ppi);
    struct TReset {
      ~TReset() { gdi_internal::SetScreenPixelsPerInch(96); }
    } reset;
    auto s = StreamOf(text);
    const Integer r = Driving<Integer>(u"WhatsNewDialog", [&](TCustomForm* f) {
      auto* box = Part<TScrollBox>(f, u"ScrollBox");
      auto* label = Part<THTMLabel>(f, u"HTMLabel");
      auto* okButton = Part<TButton>(f, u"OkButton");
      ASSERT_TRUE(box && label && okButton);
      testinput::PaintPending();
      TControlScrollBar* bar = box->VertScrollBar();
      ASSERT_GT(bar->MaxPosition(), 4 * box->ClientHeight()) << "the text is many pages long";
      const auto red = [&] {
        testinput::PaintPending();
        auto shot = testinput::Grab(box);
        int n = 0;
        for (int y = 0; y < shot->Height(); ++y)
          for (int x = 0; x < shot->Width(); ++x) n += PixelOf(shot.get(), x, y) == clRed;
        return n;
      };
      ASSERT_TRUE(okButton->Focused());
      EXPECT_EQ(red(), 0);
      struct TStep {
        const char* Keys;
        Word Key;
        int Times;
        std::function<Integer()> Expected;  // the bar's position after the keys
      } steps[] = {
          {"Page Down", VK_NEXT, 1, [&] { return box->ClientHeight(); }},
          {"Page Down to the end", VK_NEXT, 0, [&] { return bar->MaxPosition(); }},
          {"Page Up", VK_PRIOR, 1, [&] { return bar->MaxPosition() - box->ClientHeight(); }},
          {"Home", VK_HOME, 1, [] { return 0; }},
          {"End", VK_END, 1, [&] { return bar->MaxPosition(); }},
      };
      for (const TStep& st : steps) {
        SCOPED_TRACE(st.Keys);
        // Times 0: as often as there are pages, and once more.
        const int times = st.Times > 0 ? st.Times : bar->MaxPosition() / box->ClientHeight() + 1;
        for (int i = 0; i < times; ++i) testinput::KeyPress(st.Key);
        EXPECT_EQ(bar->Position(), st.Expected());
        EXPECT_EQ(label->Top(), -bar->Position());
        EXPECT_TRUE(okButton->Focused());
      }
      EXPECT_EQ(label->Top() + label->Height(), box->ClientHeight());
      EXPECT_GT(red(), 100) << "the last line shows";
      // The arrows are the dialog's still: to Cancel and back, the text stays.
      testinput::KeyPress(VK_RIGHT);
      EXPECT_TRUE(Part<TButton>(f, u"CancelButton")->Focused());
      testinput::KeyPress(VK_LEFT);
      EXPECT_TRUE(okButton->Focused());
      EXPECT_EQ(bar->Position(), bar->MaxPosition());
      testinput::KeyPress(VK_RETURN);
    }, [&] { return web.WhatsNewDialog(s.get()); });
    EXPECT_EQ(r, 0);
  }
}

// The [action] htmldlg page shows in a dialog of its own, drawn by the HTML
// label: the page's markup is drawn (a red background shows red pixels), the
// page is the server's text (no local file is read through it), and OK or
// Escape closes it. A page that cannot be fetched shows nothing and is said.
TEST_F(UpdateDialogsTest, TheHtmlDialogDrawsItsPage) {
  setenv("no_proxy", "127.0.0.1", 1);
  setenv("NO_PROXY", "127.0.0.1", 1);
  test_support::TLoopbackHttpServer http;
  http.Route("/page.htm", {200, "OK", "Content-Type: text/html\r\n",
                           "<b>Thank you</b> for updating<br><font bgcolor=\"#FF0000\">Read this</font>\n"});
  web.UpdateType = httpUpdate;
  ASSERT_EQ(web.StartConnection(), 0);
  struct TCase {
    const char* What;
    bool Escape;
  } cases[] = {{"closed by OK", false}, {"closed by Escape", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    String text;
    int red = 0;
    bool external = false;
    // The page is fetched first: the dialog is looked for until it shows.
    bool acted = false;
    int ticksAfter = 0;
    bool closedByTheTest = false;  // the dialog's own way to close did not close it
    HWND helper = AllocateHWnd([&](TMessage& m) {
      TCustomForm* f = m.Msg == WM_TIMER ? FormNamed(u"HTMLDialog") : nullptr;
      if (f == nullptr) return;
      if (acted) {
        if (++ticksAfter > 50 && !closedByTheTest) {
          closedByTheTest = true;
          f->Close();
        }
        return;
      }
      acted = true;
      auto* label = Part<THTMLabel>(f, u"HTMLabel");
      if (label == nullptr) {
        ADD_FAILURE() << "no HTML label";
        f->Close();
        return;
      }
      text = label->HTMLText()->Text();
      external = label->ExternalText();
      testinput::PaintPending();
      auto shot = testinput::Grab(f);
      for (int y = 0; y < shot->Height(); ++y)
        for (int x = 0; x < shot->Width(); ++x) red += PixelOf(shot.get(), x, y) == clRed;
      if (c.Escape) testinput::KeyPress(VK_ESCAPE);
      else testinput::Click(Part<TButton>(f, u"OkButton"), {5, 5});
    });
    SetTimer(helper, 1, 20);
    web.ShowHTMLDialog(Utf8ToString(http.Url("/page.htm")));
    KillTimer(helper, 1);
    DeallocateHWnd(helper);
    EXPECT_TRUE(acted) << "the dialog showed";
    EXPECT_FALSE(closedByTheTest) << "the dialog did not close";
    EXPECT_EQ(text, u"<b>Thank you</b> for updating<br><font bgcolor=\"#FF0000\">Read this</font>\r\n");
    EXPECT_TRUE(external) << "server text must not read local files through its images";
    EXPECT_GT(red, 100) << "the page's markup is drawn";
    EXPECT_EQ(FormNamed(u"HTMLDialog"), nullptr) << "the dialog is gone";
  }
  // A page the server does not have: no dialog, and the failure is said.
  statuses.clear();
  bool shown = false;
  HWND helper = AllocateHWnd([&](TMessage& m) {
    if (m.Msg == WM_USER && FormNamed(u"HTMLDialog") != nullptr) shown = true;
  });
  PostMessage(helper, WM_USER, 0, 0);
  web.ShowHTMLDialog(Utf8ToString(http.Url("/missing.htm")));
  ProcessPendingMessages();
  DeallocateHWnd(helper);
  EXPECT_FALSE(shown);
  EXPECT_FALSE(statuses.empty()) << "the missing page is said";
  web.StopConnection();
}

// The control file names the what's-new dialog's caption and buttons; the
// dialog is 400 x 400 with the text at (10, 10) above OK and Cancel, which
// stand side by side at the text's right edge, OK first in the tab order.
// From the keyboard: Enter takes the button that has the focus (OK at
// first), Tab moves it to Cancel.
TEST_F(UpdateDialogsTest, WhatsNewDialogTakesItsTextsFromTheControlFileAndWorksFromTheKeyboard) {
  const fs::path server = fs::path(home.Path()) / "server";
  fs::create_directories(server);
  test_support::WriteFileBytes(server / "upd.inf", "[update]\nsignature=WebUpdate\n"
                                                   "[whatsnew]\ncaption=Neu\nokbtn=Gut\ncancelbtn=Lieber nicht\n");
  web.UpdateType = fileUpdate;
  web.URL = Utf8ToString((server / "upd.inf").string());
  ASSERT_EQ(web.StartConnection(), 0);
  ASSERT_EQ(web.GetControlFile(), 0);
  struct Case {
    int tabs;
    Integer result;
  } cases[] = {{0, 0}, {1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tabs);
    statuses.clear();
    auto s = StreamOf("one\ntwo\n");
    const Integer r = Driving<Integer>(u"WhatsNewDialog", [&](TCustomForm* f) {
      EXPECT_EQ(f->Caption(), u"Neu");
      EXPECT_EQ(f->Width(), 400);
      EXPECT_EQ(f->Height(), 400);
      auto* memo = Part<TMemo>(f, u"Memo");
      auto* okButton = Part<TButton>(f, u"OkButton");
      auto* cancelButton = Part<TButton>(f, u"CancelButton");
      ASSERT_TRUE(memo && okButton && cancelButton);
      const Integer w = f->ClientWidth() - 20, h = f->ClientHeight() - 60;
      EXPECT_EQ(memo->BoundsRect(), Bounds(10, 10, w, h));
      EXPECT_EQ(okButton->BoundsRect(), Bounds(10 + w - 2 * 75 - 10, 10 + h + 10, 75, 25));
      EXPECT_EQ(cancelButton->BoundsRect(), Bounds(10 + w - 75, 10 + h + 10, 75, 25));
      EXPECT_EQ(okButton->Caption(), u"Gut");
      EXPECT_EQ(cancelButton->Caption(), u"Lieber nicht");
      EXPECT_EQ(okButton->TabOrder(), 0);
      EXPECT_EQ(cancelButton->TabOrder(), 1);
      EXPECT_TRUE(okButton->Focused());
      for (int i = 0; i < c.tabs; ++i) testinput::KeyPress(VK_TAB);
      testinput::KeyPress(VK_RETURN);
    }, [&] { return web.WhatsNewDialog(s.get()); });
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(statuses, c.result == 0 ? std::vector<String>{} : std::vector<String>{u"Whatsnew not accepted"});
  }
  web.StopConnection();
}

// The licence dialog's texts come from the control file, its parts lie as
// laid out (OK at the text's right edge, "accept" at 10, "not accept" after
// it), and a person with only a keyboard can choose "accept" and close it.
TEST_F(UpdateDialogsTest, LicenceDialogTakesItsTextsFromTheControlFileAndIsAcceptedFromTheKeyboard) {
  const fs::path server = fs::path(home.Path()) / "server";
  fs::create_directories(server);
  test_support::WriteFileBytes(server / "upd.inf", "[update]\nsignature=WebUpdate\n"
                                                   "[eula]\ncaption=Lizenz\nokbtn=Weiter\naccept=Ja\nnotaccept=Nein\n");
  web.UpdateType = fileUpdate;
  web.URL = Utf8ToString((server / "upd.inf").string());
  ASSERT_EQ(web.StartConnection(), 0);
  ASSERT_EQ(web.GetControlFile(), 0);
  auto s = StreamOf("Terms\n");
  bool reached = false;
  const Integer r = Driving<Integer>(u"EULADialog", [&](TCustomForm* f) {
    EXPECT_EQ(f->Caption(), u"Lizenz");
    EXPECT_EQ(f->Width(), 400);
    EXPECT_EQ(f->Height(), 400);
    auto* memo = Part<TMemo>(f, u"Memo");
    auto* okButton = Part<TButton>(f, u"OkButton");
    auto* yes = Part<TRadioButton>(f, u"AcceptRadio");
    auto* no = Part<TRadioButton>(f, u"NotAcceptRadio");
    ASSERT_TRUE(memo && okButton && yes && no);
    const Integer w = f->ClientWidth() - 20, h = f->ClientHeight() - 60;
    EXPECT_EQ(memo->BoundsRect(), Bounds(10, 10, w, h));
    EXPECT_EQ(okButton->Caption(), u"Weiter");
    EXPECT_EQ(yes->Caption(), u"Ja");
    EXPECT_EQ(no->Caption(), u"Nein");
    EXPECT_EQ(okButton->BoundsRect().Right, 10 + w);
    EXPECT_EQ(okButton->Top(), 10 + h + 10);
    EXPECT_EQ(yes->Left(), 10);
    EXPECT_EQ(yes->Top(), 10 + h + 10);
    EXPECT_EQ(no->Left(), yes->Width() + 20);
    EXPECT_EQ(no->Top(), 10 + h + 10);
    EXPECT_EQ(okButton->TabOrder(), 0);
    EXPECT_EQ(yes->TabOrder(), 1);
    EXPECT_EQ(no->TabOrder(), 2);
    // Tab until "accept" has the focus, take it with Space, Tab back to OK, Enter.
    for (int i = 0; i < 6 && !yes->Focused(); ++i) testinput::KeyPress(VK_TAB);
    reached = yes->Focused();
    testinput::KeyPress(VK_SPACE);
    EXPECT_TRUE(yes->Checked()) << "Space takes the focused choice";
    for (int i = 0; i < 6 && !okButton->Focused(); ++i) testinput::KeyPress(VK_TAB);
    EXPECT_TRUE(okButton->Focused());
    testinput::KeyPress(VK_RETURN);
  }, [&] { return web.EULADialog(s.get()); });
  EXPECT_TRUE(reached) << "Tab reaches the \"accept\" choice";
  EXPECT_EQ(r, 0);
  web.StopConnection();
}

// The radio buttons are the answer: the dialog has no Cancel, and the way it
// closes (OK, the close box, Escape) does not change the choice made.
TEST_F(UpdateDialogsTest, LicenceIsAcceptedByTheChoiceWhicheverWayTheDialogCloses) {
  enum Choice { AcceptOk, AcceptCloseBox, DeclineOk, DeclineCloseBox, Untouched };
  struct Case {
    Choice choice;
    Integer result;
  } cases[] = {{AcceptOk, 0}, {AcceptCloseBox, 0}, {DeclineOk, -1}, {DeclineCloseBox, -1}, {Untouched, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.choice));
    auto s = StreamOf("Terms\n");
    Integer r = Driving<Integer>(u"EULADialog", [&](TCustomForm* f) {
      auto* yes = Part<TRadioButton>(f, u"AcceptRadio");
      auto* no = Part<TRadioButton>(f, u"NotAcceptRadio");
      ASSERT_TRUE(yes && no);
      EXPECT_TRUE(no->Checked()) << "\"not accept\" is the starting choice";
      EXPECT_EQ(yes->Caption(), u"I accept");
      if (c.choice == AcceptOk || c.choice == AcceptCloseBox) testinput::Click(yes, {5, 5});
      if (c.choice == DeclineCloseBox) {
        testinput::Click(yes, {5, 5});
        testinput::Click(no, {5, 5});
      }
      if (c.choice == AcceptCloseBox || c.choice == DeclineCloseBox) f->Close();
      else testinput::Click(Part<TButton>(f, u"OkButton"), {5, 5});
    }, [&] { return web.EULADialog(s.get()); });
    EXPECT_EQ(r, c.result);
  }
  // The event's answer counts too: for rich text it is the only question.
  web.OnDownloadedEULA = [](TObject*, TStrings*, Integer& res) { res = 0; };
  auto rtf = StreamOf("{\\rtf1 Terms}");
  EXPECT_EQ(web.EULADialog(rtf.get()), -1);
  web.OnDownloadedEULA = [](TObject*, TStrings*, Integer& res) { res = 1; };
  EXPECT_EQ(web.EULADialog(rtf.get()), 0);
}

// A tool run with its animation window: a small window with the caption and
// the message shows, centred, while the tool runs (the tool waits until the
// test has seen it, and gives up after a while when nobody looks), and is
// gone when the tool ends; the tool's exit code is the answer.
TEST_F(UpdateDialogsTest, AToolRunWithItsAnimationShowsItsWindowWhileItRuns) {
  const TScopedMonitors monitors({{u"A", Bounds(0, 0, 1600, 1000), {}, 96, true}});
  const fs::path seen = fs::path(home.Path()) / "seen";
  struct Case {
    int exit;
    bool result;
  } cases[] = {{0, true}, {3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exit);
    fs::remove(seen);
    const String line = u"/bin/sh -c \"i=0; while [ ! -e '" + Utf8ToString(seen.string()) +
                        u"' ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done; [ -e '" +
                        Utf8ToString(seen.string()) + u"' ] || exit 9; exit " + IntToStr(c.exit) + u"\"";
    bool looked = false;
    TRect bounds;
    String caption, message;
    HWND helper = AllocateHWnd([&](TMessage& m) {
      if (m.Msg != WM_USER) return;
      if (TCustomForm* f = FormNamed(u"AnimationWindow")) {
        looked = true;
        bounds = f->BoundsRect();
        caption = f->Caption();
        if (auto* label = Part<TLabel>(f, u"MessageLabel")) message = label->Caption();
      }
      test_support::WriteFileBytes(seen, "");
    });
    PostMessage(helper, WM_USER, 0, 0);
    const bool r = web.RunAndWait(line, false, true, u"Patching", u"Applying the patch ...");
    DeallocateHWnd(helper);
    EXPECT_TRUE(looked) << "the window shows while the tool runs";
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(caption, u"Patching");
    EXPECT_EQ(message, u"Applying the patch ...");
    EXPECT_EQ(bounds, Bounds((1600 - 320) / 2, (1000 - 170) / 2, 320, 170)) << "centred on the screen";
    EXPECT_EQ(FormNamed(u"AnimationWindow"), nullptr) << "gone when the tool ends";
  }
}

// The window of a running tool keeps the application's messages flowing; one
// that frees the component meanwhile ends the run unheard: false, the window
// gone, nothing of the component touched (the sanitizers watch).
TEST_F(UpdateDialogsTest, AComponentFreedWhileItsToolRunsAnswersFalse) {
  const fs::path seen = fs::path(home.Path()) / "seen";
  const String line = u"/bin/sh -c \"i=0; while [ ! -e '" + Utf8ToString(seen.string()) +
                      u"' ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done; exit 0\"";
  auto* own = new TWebUpdate(nullptr);
  bool freed = false;
  HWND helper = AllocateHWnd([&](TMessage& m) {
    if (m.Msg != WM_USER || freed) return;
    freed = true;
    delete own;
    test_support::WriteFileBytes(seen, "");
  });
  PostMessage(helper, WM_USER, 0, 0);
  const bool r = own->RunAndWait(line, false, true, u"Patching", u"Applying the patch ...");
  DeallocateHWnd(helper);
  ASSERT_TRUE(freed);
  EXPECT_FALSE(r);
  EXPECT_EQ(FormNamed(u"AnimationWindow"), nullptr);
}

// A component freed while one of its dialogs shows (by a timer or a message
// of the application) answers as a refusal once the dialog closes, touches
// nothing of itself on the way out (the sanitizers watch) and leaves no
// dialog behind.
TEST_F(UpdateDialogsTest, AComponentFreedWhileItsDialogShowsAnswersRefused) {
  struct TCase {
    const char16_t* Dialog;
    std::string Text;
    const char16_t* Choice;  // clicked before the component goes; nullptr none
  } cases[] = {
      {u"WhatsNewDialog", "Fixed <b>two</b> bugs", nullptr},
      {u"WhatsNewDialog", "one\ntwo\n", nullptr},
      {u"WhatsNewDialog", "{\\rtf1 News}", nullptr},
      {u"EULADialog", "Terms\n", u"AcceptRadio"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Dialog) + " " + c.Text);
    auto* own = new TWebUpdate(nullptr);
    bool heard = false;
    own->OnStatus = [&](TObject*, const String&, Integer, Integer) { heard = true; };
    auto s = StreamOf(c.Text);
    const Integer r = Driving<Integer>(c.Dialog, [&](TCustomForm* f) {
      if (c.Choice) testinput::Click(Part<TControl>(f, c.Choice), {3, 3});
      delete own;
      testinput::Click(Part<TButton>(f, u"OkButton"), {5, 5});
    }, [&] { return String(c.Dialog) == u"EULADialog" ? own->EULADialog(s.get()) : own->WhatsNewDialog(s.get()); });
    EXPECT_EQ(r, -1);
    EXPECT_FALSE(heard);
    EXPECT_EQ(FormNamed(c.Dialog), nullptr);
  }
}

TEST_F(UpdateDialogsTest, ProgressWindowShowsDuringDownloads) {
  const fs::path target = OneDownloadWithProgress();
  String caption, file;
  Integer max = 0;
  web.OnFileProgress = [&](TObject*, const String&, Int64, Int64) {
    if (TCustomForm* f = FormNamed(u"ProgressForm")) {
      caption = f->Caption();
      file = Part<TLabel>(f, u"FileLabel")->Caption();
      max = Part<TProgressBar>(f, u"ProgressBar")->Max();
    }
  };
  web.DoUpdate(false);
  EXPECT_EQ(caption, u"Downloading...");
  EXPECT_EQ(file, u"Downloading : one.bin");
  EXPECT_EQ(max, 5000);
  EXPECT_EQ(FormNamed(u"ProgressForm"), nullptr) << "gone after the run";
  EXPECT_TRUE(fs::exists(target / "one.bin"));
}


// The progress window is laid out at 96 pixels per inch, 300 x 110 with its
// frame: on a monitor of 144 what lies inside the frame, its font and its
// bar are half as large again, as in the other windows.
TEST_F(UpdateDialogsTest, ProgressWindowGrowsWithItsMonitorsResolution) {
  const fs::path target = OneDownloadWithProgress();
  struct Case {
    Integer ppi, fontHeight, barMargin;  // the bar's width is the client width less barMargin
  } cases[] = {{96, -11, 20}, {144, -17, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ppi);
    // A screen of that resolution: its one monitor and the drawing layer's.
    const TScopedMonitors monitors({{u"A", Bounds(0, 0, 1920, 1080), {}, c.ppi, true}});
    gdi_internal::SetScreenPixelsPerInch(c.ppi);
    struct TReset {
      ~TReset() { gdi_internal::SetScreenPixelsPerInch(96); }
    } reset;
    fs::remove_all(target);
    bool seen = false;
    web.OnFileProgress = [&](TObject*, const String&, Int64, Int64) {
      TCustomForm* f = FormNamed(u"ProgressForm");
      if (f == nullptr || seen) return;
      seen = true;
      // The frame is the window system's and keeps its size.
      const Integer frameWidth = f->Width() - f->ClientWidth(), frameHeight = f->Height() - f->ClientHeight();
      if (c.ppi == 96) {
        EXPECT_EQ(f->Width(), 300);
        EXPECT_EQ(f->Height(), 110);
      }
      EXPECT_EQ(f->ClientWidth(), std::lround((300 - frameWidth) * c.ppi / 96.0));
      EXPECT_EQ(f->ClientHeight(), std::lround((110 - frameHeight) * c.ppi / 96.0));
      EXPECT_EQ(f->Font()->Height(), c.fontHeight);
      EXPECT_EQ(Part<TProgressBar>(f, u"ProgressBar")->Width(), f->ClientWidth() - c.barMargin);
    };
    web.DoUpdate(false);
    EXPECT_TRUE(seen) << "the window showed while the file downloaded";
    EXPECT_TRUE(fs::exists(target / "one.bin"));
  }
}


// The control file's message and question are shown as the text they are:
// markup in them is not read, so a server names no local file for the box
// to load (a pipe or a device would hold the program for ever; any file is
// read whole). A pipe stands for such a file here: it is served whenever it
// is opened, so the box cannot hang, and the test sees that it was opened.
TEST_F(UpdateDialogsTest, TheControlFilesMessageAndQuestionShowAsWritten) {
  const fs::path server = fs::path(home.Path()) / "server";
  fs::create_directories(server);
  const std::string pipe = home.Path() + "/pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::atomic<int> opened{0};
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    // A reader that closes first makes a write fail, not end the process.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    while (!stop) {
      const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      ++opened;
      (void)!::write(fd, "x", 1);
      ::close(fd);
    }
  });
  struct TStop {
    std::atomic<bool>& Stop;
    std::thread& Writer;
    ~TStop() {
      Stop = true;
      Writer.join();
    }
  } stopWriter{stop, writer};
  const std::string image = "<img src=\"" + pipe + "\">";
  test_support::WriteFileBytes(server / "upd.inf", "[update]\nsignature=WebUpdate\n[action]\nmsg=" + image +
                                                   " Version <b>2</b>\\nready\nquery=" + image + " Go <i>on</i>?\n");
  web.UpdateType = fileUpdate;
  web.URL = Utf8ToString((server / "upd.inf").string());
  ASSERT_EQ(web.StartConnection(), 0);
  ASSERT_EQ(web.GetControlFile(), 0);
  std::vector<String> shown;
  HWND helper = AllocateHWnd([&](TMessage& m) {
    if (m.Msg != WM_TIMER) return;
    const std::vector<TShownBox> boxes = ShownMessageBoxes();
    if (boxes.empty()) return;
    shown.push_back(boxes.back().Text);
    AnswerShownMessageBox();
  });
  SetTimer(helper, 1, 20);
  const Integer result = web.HandleActions();
  KillTimer(helper, 1);
  DeallocateHWnd(helper);
  web.StopConnection();
  const String img = Utf8ToString(image);
  EXPECT_EQ(shown, (std::vector<String>{img + u" Version <b>2</b>\rready", img + u" Go <i>on</i>?"}));
  EXPECT_EQ(result, 0) << "the question's default button is Yes";
  EXPECT_EQ(opened.load(), 0) << "the box read a file the control file named";
}

}  // namespace
