// The update wizard against a loopback HTTP server, headless, on the virtual
// clock: the automatic start and run, the version report, the what's-new
// and licence pages, the component list and cancelling a download.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileNames.h"
#include "platform/testing/TempHome.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Shell.h"
#include "tests/platform/vcl/VclFixture.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/Input.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestTls.h"
#include "tests/support/TestUtil.h"
#include "webupdate/StatusTexts.h"
#include "webupdate/WUWIZ.h"
#include "webupdate/WebUpdate.h"
#include "webupdate/WebUpdateWizard.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFileBytes;
using test_support::WriteFileBytes;

// The server's files live here for the whole suite; each test writes the ones it serves.
// The control file replaces the program, so it comes over HTTPS from a server
// whose certificate a test root (trusted through SSL_CERT_FILE) signed.
struct TWizardServer {
  test_support::TTempDir root{"ryx_wizard_srv"};
  test_support::TTestTls tls;
  std::unique_ptr<test_support::TServerProcess> http;
  TWizardServer() {
    if (!tls.Ok()) return;
    setenv("SSL_CERT_FILE", tls.Root().c_str(), 1);
    http = std::make_unique<test_support::TServerProcess>(std::vector<std::string>{
        "/usr/bin/python3", RYX_WEBUPDATE_SERVERS, "http", root.Path().string(), "--tls", tls.Cert(), tls.Key()});
  }
};
TWizardServer* gWizardServer = nullptr;

// The version report is up: the start step has connected and the page's button waits.
bool ReportShown(TWUWIZ* w) { return w != nullptr && !w->Connecting() && w->ControlButton->Enabled(); }

class WizardTest : public VclTest {
 protected:
  static void SetUpTestSuite() {
    setenv("no_proxy", "127.0.0.1", 1);
    setenv("NO_PROXY", "127.0.0.1", 1);
    gWizardServer = new TWizardServer();
  }
  static void TearDownTestSuite() {
    delete gWizardServer;
    gWizardServer = nullptr;
  }
  void SetUp() override {
    VclTest::SetUp();
    ASSERT_TRUE(gWizardServer->tls.Ok()) << "the openssl tool is needed for the test certificates";
    ASSERT_NE(gWizardServer->http->Port(), 0);
    savedPrompts = WebUpdatePrompts();
    savedAnswerer = SetMessageBoxAnswerer([this](const TMessageBoxRequest& r) {
      boxes.push_back(StringToUtf8(r.Text));
      places.push_back(r.Place);
      return IDOK;
    });
    web.URL = Utf8ToString(Url("/files/upd.inf"));
    web.OnStatus = [this](TObject*, const String& text, Integer, Integer) { statuses.push_back(text); };
    wizard.SetWebUpdate(&web);
    wizard.Caption = u"Updater";
    fs::create_directories(target);
    WriteFileBytes(Served("one.bin"), "one");
    WriteFileBytes(Served("two.bin"), std::string(300, 't'));
    WriteFileBytes(Served("news.txt"), "Line one\nLine two\n");
  }
  void TearDown() override {
    SetMessageBoxAnswerer(savedAnswerer);
    WebUpdatePrompts() = savedPrompts;
    for (const char* f : {"upd.inf", "one.bin", "two.bin", "news.txt", "eula.txt", "three.bin", "big.bin"})
      fs::remove(Served(f));
    VclTest::TearDown();
  }
  static std::string Url(const std::string& path) {
    return "https://127.0.0.1:" + std::to_string(gWizardServer->http->Port()) + path;
  }
  static fs::path Served(const std::string& name) { return gWizardServer->root.Path(name); }
  std::string FileSection(int n, const std::string& name, const std::string& extra, const std::string& kind = "files") {
    return "[file" + std::to_string(n) + "]\nurl=" + Url("/" + kind + "/" + name) + "\ntargetdir=" + target.string() +
           "\n" + extra;
  }
  // The control file of an update found by date, with the what's-new text,
  // two files and no licence; two.bin is a component the restart installs.
  void StandardControl(const std::string& extra = "", const std::string& kind = "files") {
    WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\ndate=01/01/2030\ndescr=Fixes\n"
                                      "[whatsnew]\nfile=" + Url("/files/news.txt") + "\n"
                                      "[application]\nappupdate=1\nappname={APP}/app\nappcomps=two.bin\n"
                                      "[files]\ncount=2\n" + FileSection(1, "one.bin", "descr=First\n", kind) +
                                      FileSection(2, "two.bin", "descr=Second\n", kind) + extra);
  }
  // Runs the wizard; Act runs inside its modal loop once Ready answers true
  // (asked again with each round of messages), then the wizard is closed if
  // still open.
  void Run(const std::function<void(TWUWIZ*)>& Act, const std::function<bool(TWUWIZ*)>& Ready = nullptr) {
    HWND helper = nullptr;
    int rounds = 0;
    helper = AllocateHWnd([&](TMessage& m) {
      if (m.Msg != WM_USER) return;
      if (Ready && !Ready(wizard.Wizard()) && ++rounds < 1000000) {
        PostMessage(helper, WM_USER, 0, 0);
        return;
      }
      Act(wizard.Wizard());
      wizard.CloseWizard();
    });
    PostMessage(helper, WM_USER, 0, 0);
    wizard.Execute(false);
    DeallocateHWnd(helper);
  }
  int Connections() const {
    int n = 0;
    for (const String& s : statuses) n += s == WebUpdateStatusText(918);
    return n;
  }
  fs::path Temp() const { return fs::path(home.Path()) / "tmp"; }

  TTempHome home;
  TVirtualClock clock;
  TWebUpdate web{nullptr};
  TWebUpdateWizard wizard{nullptr};
  fs::path target = test_support::UpdateDataFolder(home.Path()) / "app";
  std::vector<std::string> boxes;
  std::vector<TMessageBoxPlace> places;  // where each box opens
  std::vector<String> statuses;
  TWebUpdatePrompts savedPrompts;
  TMessageBoxAnswerer savedAnswerer;
};

TEST_F(WizardTest, AutomaticStartAndRunEndInTheRestartStep) {
  StandardControl();
  wizard.AutoStart = true;
  wizard.AutoRun = true;
  struct {
    bool asked = false;
    bool donePage = false;
    String report, news, label7, restartCaption;
    Integer total = -1, totalMax = -1;
  } seen;
  web.OnAppRestart = [&](TObject*, bool& allow) {
    TWUWIZ* w = wizard.Wizard();
    seen.asked = true;
    seen.donePage = w->PageControl1->ActivePage() == w->TabSheet7;
    seen.report = w->VersionInfoLabel->Caption();
    seen.news = w->WhatsNewMemo->Lines()->Text();
    seen.label7 = w->Label7->Caption();
    seen.restartCaption = w->RestartButton->Caption();
    seen.total = w->TotalProgress->Position();
    seen.totalMax = w->TotalProgress->Max();
    allow = false;  // the test keeps running: no helper is started
    wizard.CloseWizard();
  };
  const UInt64 start = clock.Now();
  wizard.Execute(false);
  ASSERT_TRUE(seen.asked);
  EXPECT_TRUE(seen.donePage);
  EXPECT_EQ(seen.report, u"New version found :\r\rNew version : " + DateToStr(EncodeDate(2030, 1, 1)) + u"\r\rFixes");
  EXPECT_EQ(seen.news, u"Line one\r\nLine two\r\n");
  EXPECT_EQ(seen.label7, u"Update completed ...");
  EXPECT_EQ(seen.restartCaption, u"Restart");
  EXPECT_EQ(seen.totalMax, 303);  // the sizes that arrived: nothing is listed in the control file
  EXPECT_EQ(seen.total, 303);
  // Five automatic steps, each after its pause on the clock.
  EXPECT_GE(clock.Now() - start, 5u * 350u);
  EXPECT_EQ(ReadFileBytes(target / "one.bin"), "one");
  // Closed without the restart: the component downloaded for it is not left behind.
  EXPECT_FALSE(fs::exists(Temp() / "two.bin"));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(wizard.Wizard(), nullptr);
  EXPECT_EQ(Connections(), 1);
  // The component's own handlers are back.
  EXPECT_FALSE(web.OnFileProgress);
  EXPECT_FALSE(web.OnProgressCancel);
}

TEST_F(WizardTest, AutomaticStartRunsOncePerExecute) {
  StandardControl();
  wizard.AutoStart = true;
  String page;
  Run([&](TWUWIZ* w) {
    page = w->PageControl1->ActivePage()->Name();
    // A message box of the wizard closing activates the window again.
    w->Perform(WM_ACTIVATE, WA_INACTIVE, 0);
    w->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
    w->FormActivate(w);
    PumpPending();
  }, ReportShown);
  EXPECT_EQ(page, u"TabSheet2");
  EXPECT_EQ(Connections(), 1);
  // The next Execute starts again, from a fresh window.
  Run([&](TWUWIZ*) {}, ReportShown);
  wizard.AutoStart = false;
  Run([&](TWUWIZ* w) { page = w->PageControl1->ActivePage()->Name(); });
  EXPECT_EQ(Connections(), 2);
  EXPECT_EQ(page, u"TabSheet1");

  TWebUpdateWizard bare(nullptr);
  try {
    bare.Execute(false);
    FAIL() << "no component, no wizard";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"No WebUpdate component assigned");
  }
}

TEST_F(WizardTest, VersionReportTexts) {
  const String date = DateToStr(EncodeDate(2030, 1, 1));
  struct Case {
    std::string update;  // [update] keys; "" serves no control file
    bool polish;
    String report, button;
  } cases[] = {
      {"date=01/01/2030\ndescr=Fixes\n", false, u"New version found :\r\rNew version : " + date + u"\r\rFixes",
       u"Get update"},
      {"date=01/01/2030\ntime=13:30\n", false,
       u"New version found :\r\rNew version : " + date + u" " + TimeToStr(EncodeTime(13, 30, 0, 0)) + u"\r\r",
       u"Get update"},
      {"date=01/01/1970\n", false, u"No new version available.", u"Exit"},
      {"date=01/01/1970\nunconditional=1\n", false, u"New version available.", u"Get update"},
      {"date=01/01/1970\n", true, u"Nie znaleziono nowszej wersji", u"Wyjście"},
      // The server answers, without a control file: no update there (not "could not connect").
      {"", false, u"No update found on server ...", u"Exit"},
      {"", true, u"brak aktualizacji na serwerze!", u"Wyjście"},
      // No server at all: could not connect (and nothing about an update).
      {"unreachable", false, u"Could not connect to the update server.", u"Exit"},
      {"unreachable", true, u"Brak połączenia z serwerem aktualizacji.", u"Wyjście"},
  };
  TWebUpdateWizardPolish polish(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.update);
    fs::remove(Served("upd.inf"));
    const bool unreachable = c.update == "unreachable";
    if (!c.update.empty() && !unreachable)
      WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\n" + c.update);
    web.URL = unreachable ? u"http://127.0.0.1:" + IntToStr(test_support::TLoopbackHttpServer::ClosedPort()) + u"/upd.inf"
                          : Utf8ToString(Url("/files/upd.inf"));
    wizard.SetLanguage(c.polish ? &polish : nullptr);
    String report, button;
    bool closedByButton = false;
    Run([&](TWUWIZ* w) {
      testinput::Click(w->StartButton, {5, 5});
      report = w->VersionInfoLabel->Caption();
      button = w->ControlButton->Caption();
      EXPECT_TRUE(w->ControlButton->Enabled());
      EXPECT_GE(w->ControlButton->Width(), 91);
      EXPECT_EQ(w->ControlButton->Left() + w->ControlButton->Width(), 224 + 91) << "right edge kept";
      if (button != u"Get update") {
        testinput::Click(w->ControlButton, {5, 5});
        closedByButton = w->ModalResult() != mrNone;
      }
    });
    EXPECT_EQ(report, c.report);
    EXPECT_EQ(button, c.button);
    if (c.button != u"Get update") {
      EXPECT_TRUE(closedByButton);
    }
  }
}

// Against a server that stays silent the start step shows that it connects
// and offers Cancel (its button, or Escape): either ends the wait at once and
// closes the wizard, with no box.
TEST_F(WizardTest, ConnectingShowsItselfAndCancelEndsTheWait) {
  enum class Way { Button, Escape };
  for (Way way : {Way::Button, Way::Escape}) {
    SCOPED_TRACE(way == Way::Button ? "button" : "Escape");
    test_support::TLoopbackHttpServer silent;
    silent.Route("/upd.inf", {200, "OK", "", "[update]\nsignature=WebUpdate\ndate=01/01/2030\n"});
    silent.Hold("/upd.inf");
    web.URL = Utf8ToString(silent.Url("/upd.inf"));
    String report, button;
    bool enabled = false, closed = false;
    Run([&](TWUWIZ* w) {
      testinput::Queue([&, w] {
        ASSERT_TRUE(PumpUntil([&] { return silent.Holding(); }));
        EXPECT_TRUE(w->Connecting());
        report = w->VersionInfoLabel->Caption();
        button = w->ControlButton->Caption();
        enabled = w->ControlButton->Enabled() && w->PageControl1->ActivePage() == w->TabSheet2;
        if (way == Way::Button) testinput::Click(w->ControlButton, {5, 5});
        else testinput::KeyPress(VK_ESCAPE);
      });
      testinput::Click(w->StartButton, {5, 5});
      closed = w->ModalResult() != mrNone;
    });
    EXPECT_EQ(report, u"Connecting to the update server ...");
    EXPECT_EQ(button, u"Cancel");
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(closed) << "the wizard closes once the wait ended";
    EXPECT_TRUE(PumpUntil([&] { return silent.GivenUp() == 1; })) << "the connection was dropped unanswered";
    EXPECT_TRUE(boxes.empty());
  }
}

// As in any dialog: Enter presses the page's button (the focused one), and
// Escape closes the wizard on a page that waits for the person.
TEST_F(WizardTest, EnterPressesThePageButtonAndEscapeCloses) {
  StandardControl();
  std::vector<String> pages;
  bool closed = false;
  Run([&](TWUWIZ* w) {
    w->SetFocus();
    PumpPending();
    for (int step = 0; step < 3; ++step) {
      testinput::KeyPress(VK_RETURN);
      ASSERT_TRUE(PumpUntil([&] { return !w->Connecting(); }));
      pages.push_back(w->PageControl1->ActivePage()->Name());
    }
    testinput::KeyPress(VK_ESCAPE);
    closed = w->ModalResult() != mrNone;
  });
  // Start, then "Get update" to the what's new page, then "Next" to the components.
  EXPECT_EQ(pages, (std::vector<String>{u"TabSheet2", u"TabSheet3", u"TabSheet5"}));
  EXPECT_TRUE(closed);
  EXPECT_FALSE(fs::exists(target / "one.bin")) << "Escape downloads nothing";
}

TEST_F(WizardTest, WhatsNewShowsRichTextOrLinesAndOpensTheTextEditor) {
  // What the desktop's opener was given, and what it found at that moment.
  struct TOpened {
    String target, type, text;
    unsigned folderMode;
  };
  std::vector<TOpened> opened;
  TShellOpener savedOpener = SetShellOpener([&](const String& t, const String& type) {
    struct stat st {};
    ::stat(StringToUtf8(ExtractFileDir(t)).c_str(), &st);
    opened.push_back({t, type, Utf8ToString(ReadFileBytes(StringToUtf8(t))), st.st_mode & 0777u});
    return true;
  });
  // An executable planted under the fixed name in the shared temporary folder is neither run nor replaced.
  const fs::path planted = Temp() / "whatsnew.txt";
  WriteFileBytes(planted, "#!/bin/sh\nexit 0\n");
  fs::permissions(planted, fs::perms::owner_all);
  struct Case {
    std::string text;
    bool rtf;
  } cases[] = {{"{\\rtf1\\ansi {\\b Bold} plain\\par}", true}, {"Plain news\n", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    StandardControl();
    WriteFileBytes(Served("news.txt"), c.text);
    Run([&](TWUWIZ* w) {
      testinput::Click(w->StartButton, {5, 5});
      testinput::Click(w->ControlButton, {5, 5});
      ASSERT_EQ(w->PageControl1->ActivePage(), w->TabSheet3);
      EXPECT_EQ(w->WhatsNewRichEdit->Visible(), c.rtf);
      EXPECT_EQ(w->WhatsNewMemo->Visible(), !c.rtf);
      if (c.rtf) {
        EXPECT_EQ(w->WhatsNewRichEdit->Text().substr(0, 10), u"Bold plain");
        EXPECT_TRUE(w->WhatsNewRichEdit->IsBoldAt(0));
        EXPECT_FALSE(w->WhatsNewRichEdit->IsBoldAt(6));
      } else {
        w->ViewinNotepad1->Click();
      }
    });
  }
  SetShellOpener(savedOpener);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(ExtractFileName(opened[0].target), u"whatsnew.txt");
  EXPECT_NE(ExtractFilePath(opened[0].target), web.WinTempDir()) << "not in the shared temporary folder";
  EXPECT_EQ(opened[0].folderMode, 0700u) << "but in the run's private folder";
  EXPECT_EQ(opened[0].type, u"text/plain") << "opened as text, never run";
  EXPECT_EQ(opened[0].text, u"Plain news\r\n");
  EXPECT_FALSE(fs::exists(StringToUtf8(opened[0].target))) << "it goes with the folder when the wizard ends";
  EXPECT_EQ(ReadFileBytes(planted), "#!/bin/sh\nexit 0\n");

  // A handler that answers 0 skips the page.
  StandardControl();
  web.OnDownloadedWhatsNew = [](TObject*, TStrings*, Integer& res) { res = 0; };
  Run([&](TWUWIZ* w) {
    testinput::Click(w->StartButton, {5, 5});
    testinput::Click(w->ControlButton, {5, 5});
    EXPECT_EQ(w->PageControl1->ActivePage(), w->TabSheet5);
  });
}

TEST_F(WizardTest, HiddenAndMandatoryEntriesOfTheComponentList) {
  WriteFileBytes(Served("three.bin"), "three");
  WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\ndate=01/01/2030\n[files]\ncount=3\n" +
                                        FileSection(1, "one.bin", "hidden=1\n") +
                                        FileSection(2, "two.bin", "descr=Core\nmandatory=1\n") +
                                        FileSection(3, "three.bin", ""));
  bool exitShown = false;
  Run([&](TWUWIZ* w) {
    testinput::Click(w->StartButton, {5, 5});
    testinput::Click(w->ControlButton, {5, 5});
    ASSERT_EQ(w->PageControl1->ActivePage(), w->TabSheet5);
    TCheckListBox* list = w->CheckListBox1;
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Items()->Strings(0), u"Core");
    EXPECT_EQ(list->Items()->Strings(1), u"Application");
    EXPECT_EQ(w->ItemFile(0), 1);
    EXPECT_EQ(w->ItemFile(1), 2);
    EXPECT_TRUE(list->Checked(0) && list->Checked(1));
    EXPECT_FALSE(list->ItemEnabled(0));
    EXPECT_TRUE(list->ItemEnabled(1));
    // The person's clicks on the check boxes: the mandatory one stays checked.
    for (Integer i : {0, 1}) {
      const TRect r = list->ItemRect(i);
      testinput::Click(list, {r.Left + 10, (r.Top + r.Bottom) / 2});
    }
    EXPECT_TRUE(list->Checked(0));
    EXPECT_FALSE(list->Checked(1));
    testinput::Click(w->FilesButton, {5, 5});
    ASSERT_EQ(w->PageControl1->ActivePage(), w->TabSheet7);
    exitShown = w->RestartButton->Caption() == u"Exit" && w->Label8->Caption().empty();
    testinput::Click(w->RestartButton, {5, 5});
    EXPECT_NE(w->ModalResult(), mrNone);
  });
  EXPECT_TRUE(exitShown);
  EXPECT_EQ(ReadFileBytes(target / "one.bin"), "one") << "hidden files come along";
  EXPECT_TRUE(fs::exists(target / "two.bin"));
  EXPECT_FALSE(fs::exists(target / "three.bin"));
}

// In an automatic run a page's button works during the pause before the
// wizard presses it; a person who presses it then has run the step, and the
// wizard does not run it a second time once the pause is over (the files
// come once, though the window stays open: the restart is refused).
TEST_F(WizardTest, APagePressedDuringTheAutomaticPauseRunsItsStepOnce) {
  enum class TPage { WhatsNew, Licence, Components };
  for (TPage page : {TPage::WhatsNew, TPage::Licence, TPage::Components}) {
    SCOPED_TRACE(page == TPage::WhatsNew ? "what's new" : page == TPage::Licence ? "licence" : "components");
    fs::remove_all(target);
    fs::create_directories(target);
    StandardControl(page == TPage::Licence ? "[eula]\nfile=" + Url("/files/eula.txt") + "\n" : "");
    if (page != TPage::WhatsNew) fs::remove(Served("news.txt"));
    WriteFileBytes(Served("eula.txt"), "Terms\n");
    wizard.AutoRun = true;
    bool pressed = false;
    // Delivered in the pause that follows the page's arrival.
    HWND person = AllocateHWnd([&](TMessage& m) {
      TWUWIZ* w = wizard.Wizard();
      if (m.Msg != WM_USER || w == nullptr || pressed) return;
      pressed = true;
      if (page == TPage::WhatsNew) {
        testinput::Click(w->NewButton, {5, 5});
      } else if (page == TPage::Licence) {
        testinput::Click(w->RAccept, {5, 5});
        testinput::Click(w->EULAButton, {5, 5});
      } else {
        testinput::Click(w->FilesButton, {5, 5});
      }
    });
    auto press = [&] { PostMessage(person, WM_USER, 0, 0); };
    web.OnDownloadedWhatsNew = nullptr;
    web.OnDownloadedEULA = nullptr;
    web.OnGetFileList = nullptr;
    if (page == TPage::WhatsNew) web.OnDownloadedWhatsNew = [&](TObject*, TStrings*, Integer&) { press(); };
    else if (page == TPage::Licence) web.OnDownloadedEULA = [&](TObject*, TStrings*, Integer&) { press(); };
    else web.OnGetFileList = [&](TObject*, TStringList*) { press(); };
    int downloads = 0, restarts = 0;
    // Index 0: the what's-new and licence texts.
    web.OnBeforeFileDownload = [&](TObject*, Integer index, const String&, String&) { downloads += index > 0; };
    web.OnAppRestart = [&](TObject*, bool& allow) {
      ++restarts;
      allow = false;
    };
    Run([&](TWUWIZ* w) { testinput::Click(w->StartButton, {5, 5}); });
    DeallocateHWnd(person);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(downloads, 2) << "each file once";
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
    EXPECT_EQ(ReadFileBytes(target / "one.bin"), "one");
    boxes.clear();
    WriteFileBytes(Served("news.txt"), "Line one\nLine two\n");
  }
}

// A control file need not list the files' sizes (none here): the total bar
// counts each size once it is known (the download's announced length), so
// it is not full while the first file is still arriving, and it ends full.
TEST_F(WizardTest, TotalProgressWithoutListedSizesIsNotFullBeforeTheEnd) {
  WriteFileBytes(Served("big.bin"), std::string(40000, 'b'));
  WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\ndate=01/01/2030\n[files]\ncount=2\n" +
                                        FileSection(1, "big.bin", "descr=Big\n") +
                                        FileSection(2, "two.bin", "descr=Second\n"));
  struct TSample {
    Int64 pos;
    Integer total, totalMax;
  };
  std::vector<TSample> middle;  // while big.bin is arriving
  Integer endTotal = -1, endMax = -1;
  Run([&](TWUWIZ* w) {
    web.OnFileProgress = [&, w, progress = web.OnFileProgress](TObject* s, const String& f, Int64 p, Int64 z) {
      progress(s, f, p, z);
      if (z == 40000 && p > 0 && p < z) middle.push_back({p, w->TotalProgress->Position(), w->TotalProgress->Max()});
    };
    testinput::Click(w->StartButton, {5, 5});
    testinput::Click(w->ControlButton, {5, 5});
    ASSERT_EQ(w->PageControl1->ActivePage(), w->TabSheet5);
    testinput::Click(w->FilesButton, {5, 5});
    ASSERT_EQ(w->PageControl1->ActivePage(), w->TabSheet7);
    endTotal = w->TotalProgress->Position();
    endMax = w->TotalProgress->Max();
  });
  ASSERT_FALSE(middle.empty()) << "the first file arrived in one piece";
  for (const TSample& m : middle) {
    SCOPED_TRACE(m.pos);
    EXPECT_LT(m.total, m.totalMax) << "full while the first file is arriving";
    EXPECT_EQ(m.total, m.pos);
  }
  EXPECT_EQ(endMax, 40300);
  EXPECT_EQ(endTotal, 40300);
  EXPECT_EQ(ReadFileBytes(target / "big.bin"), std::string(40000, 'b'));
}

// On both roads to the licence page (straight from the report, or through
// the what's-new page) the automatic run presses the page's "Next" as on any
// page, and with nothing chosen that press does nothing: the run waits for
// the person, with the focus on the choice.
TEST_F(WizardTest, LicenceStopsTheAutomaticRunUntilThePersonChooses) {
  enum class Choice { Accept, Decline };
  for (const bool news : {false, true}) {
    for (Choice choice : {Choice::Accept, Choice::Decline}) {
      SCOPED_TRACE(std::string(news ? "after what's new, " : "straight, ") +
                   (choice == Choice::Accept ? "accepted" : "declined"));
      fs::remove_all(target);
      fs::create_directories(target);
      StandardControl("[eula]\nfile=" + Url("/files/eula.txt") + "\n");
      if (!news) fs::remove(Served("news.txt"));
      else WriteFileBytes(Served("news.txt"), "Line one\n");
      WriteFileBytes(Served("eula.txt"), "Terms\n");
      wizard.AutoRun = true;
      bool restartAsked = false;
      web.OnAppRestart = [&](TObject*, bool& allow) {
        restartAsked = true;
        allow = false;
      };
      Run([&](TWUWIZ* w) {
        w->SetFocus();
        PumpPending();
        testinput::Click(w->StartButton, {5, 5});
        ASSERT_EQ(w->PageControl1->ActivePage(), w->TabSheet4);
        EXPECT_EQ(w->EULAMemo->Lines()->Text(), u"Terms\r\n");
        EXPECT_TRUE(w->EULAButton->Enabled());
        EXPECT_EQ(w->EULAButton->Caption(), u"Next");
        EXPECT_FALSE(w->RAccept->Checked() || w->RNoAccept->Checked()) << "nothing was chosen for the person";
        EXPECT_EQ(w->ActiveControl(), w->RAccept);
        // Pressed again with nothing chosen: still nothing happens.
        testinput::Click(w->EULAButton, {5, 5});
        EXPECT_EQ(w->PageControl1->ActivePage(), w->TabSheet4);
        EXPECT_EQ(w->ModalResult(), mrNone);
        if (choice == Choice::Accept) {
          testinput::Click(w->RAccept, {5, 5});
          EXPECT_EQ(w->EULAButton->Caption(), u"Next");
        } else {
          testinput::Click(w->RNoAccept, {5, 5});
          EXPECT_EQ(w->EULAButton->Caption(), u"Exit");
        }
        testinput::Click(w->EULAButton, {5, 5});
      });
      EXPECT_EQ(restartAsked, choice == Choice::Accept);
      EXPECT_EQ(fs::exists(target / "one.bin"), choice == Choice::Accept);
    }
  }
}

// The application's licence handler may change the text: the change is
// what the page shows on both roads to it, and the value the handler leaves
// in its result (4 as it is called) neither skips the page nor closes the
// wizard: the person still chooses.
TEST_F(WizardTest, LicenceHandlerChangesTheTextOnBothRoads) {
  for (const bool news : {false, true}) {
    SCOPED_TRACE(news ? "after what's new" : "straight from the report");
    StandardControl("[eula]\nfile=" + Url("/files/eula.txt") + "\n");
    if (!news) fs::remove(Served("news.txt"));
    WriteFileBytes(Served("eula.txt"), "Terms\n");
    int calls = 0;
    Integer given = -1;
    web.OnDownloadedEULA = [&](TObject*, TStrings* lines, Integer& res) {
      ++calls;
      given = res;
      lines->Add(u"Changed by the application");
      res = 0;
    };
    String page, text;
    bool closed = true;
    Run([&](TWUWIZ* w) {
      testinput::Click(w->StartButton, {5, 5});
      testinput::Click(w->ControlButton, {5, 5});
      if (news) {
        ASSERT_EQ(w->PageControl1->ActivePage(), w->TabSheet3);
        testinput::Click(w->NewButton, {5, 5});
      }
      page = w->PageControl1->ActivePage()->Name();
      text = w->EULAMemo->Lines()->Text();
      closed = w->ModalResult() != mrNone;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(given, 4);
    EXPECT_EQ(page, u"TabSheet4");
    EXPECT_EQ(text, u"Terms\r\nChanged by the application\r\n");
    EXPECT_FALSE(closed);
    WriteFileBytes(Served("news.txt"), "Line one\nLine two\n");
  }
}

TEST_F(WizardTest, EmptyFileListAfterTheLicenceIsNoCompletedUpdate) {
  WriteFileBytes(Served("eula.txt"), "Terms\n");
  WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\ndate=01/01/2030\n[eula]\nfile=" +
                                        Url("/files/eula.txt") + "\n[files]\ncount=0\n");
  bool success = false;
  web.OnSuccess = [&](TObject*) { success = true; };
  Run([&](TWUWIZ* w) {
    testinput::Click(w->StartButton, {5, 5});
    testinput::Click(w->ControlButton, {5, 5});
    testinput::Click(w->RAccept, {5, 5});
    testinput::Click(w->EULAButton, {5, 5});
    EXPECT_NE(w->PageControl1->ActivePage(), w->TabSheet7);
  });
  EXPECT_EQ(boxes, (std::vector<std::string>{"No files found for update"}));
  // On the screen, not over the wizard.
  EXPECT_EQ(places, (std::vector<TMessageBoxPlace>{mbpScreen}));
  EXPECT_FALSE(success);
}

// An automatic run cannot be cancelled (its Cancel button is disabled, a
// click on it does nothing), but closing the window stops its download, and
// no target changes.
TEST_F(WizardTest, ClosingDuringAnAutomaticDownloadStopsItThoughCancelIsDisabled) {
  StandardControl("", "trickle");
  WriteFileBytes(target / "one.bin", "old one");
  WriteFileBytes(target / "two.bin", "old two");
  wizard.AutoStart = true;
  wizard.AutoRun = true;
  bool closedDuringDownload = false, cancelEnabled = true, cancelledByClick = true;
  HWND canceller = AllocateHWnd([&](TMessage& m) {
    TWUWIZ* w = wizard.Wizard();
    if (m.Msg != WM_USER || w == nullptr) return;
    cancelEnabled = w->CancelButton->Enabled();
    testinput::Click(w->CancelButton, {5, 5});
    cancelledByClick = w->Cancelled;
    closedDuringDownload = w->PageControl1->ActivePage() == w->TabSheet6;
    SendMessage(w->Handle(), WM_CLOSE, 0, 0);
  });
  web.OnBeforeFileDownload = [&](TObject*, Integer index, const String&, String&) {
    if (index > 0) PostMessage(canceller, WM_USER, 0, 0);
  };
  bool restartAsked = false, success = false;
  web.OnAppRestart = [&](TObject*, bool& allow) {
    restartAsked = true;
    allow = false;
  };
  web.OnSuccess = [&](TObject*) { success = true; };
  wizard.Execute(false);
  DeallocateHWnd(canceller);
  EXPECT_TRUE(closedDuringDownload);
  EXPECT_FALSE(cancelEnabled);
  EXPECT_FALSE(cancelledByClick);
  EXPECT_EQ(wizard.Wizard(), nullptr);
  EXPECT_FALSE(restartAsked);
  EXPECT_FALSE(success);
  EXPECT_TRUE(boxes.empty()) << "a close is no failure to report";
  EXPECT_EQ(ReadFileBytes(target / "one.bin"), "old one");
  EXPECT_EQ(ReadFileBytes(target / "two.bin"), "old two");
  EXPECT_FALSE(fs::exists(Temp() / "two.bin"));

  // The next run is not stopped by the last one's close.
  StandardControl();
  web.OnBeforeFileDownload = nullptr;
  wizard.AutoStart = wizard.AutoRun = true;
  web.OnAppRestart = [&](TObject*, bool& allow) {
    restartAsked = true;
    allow = false;
    wizard.CloseWizard();
  };
  wizard.Execute(false);
  EXPECT_TRUE(restartAsked);
  EXPECT_EQ(ReadFileBytes(target / "one.bin"), "one");
}

// The download starts inside the click on "Next"; a click on Cancel while
// it runs (the mouse, as a person cancels) stops it at once.
TEST_F(WizardTest, CancelClickedDuringADownloadStartedByAClickStopsIt) {
  StandardControl("", "trickle");
  WriteFileBytes(target / "one.bin", "old one");
  WriteFileBytes(target / "two.bin", "old two");
  wizard.AutoStart = true;
  HWND canceller = AllocateHWnd([&](TMessage& m) {
    if (m.Msg == WM_USER && wizard.Wizard() != nullptr) testinput::Click(wizard.Wizard()->CancelButton, {5, 5});
  });
  web.OnBeforeFileDownload = [&](TObject*, Integer index, const String&, String&) {
    if (index > 0) PostMessage(canceller, WM_USER, 0, 0);
  };
  bool success = false;
  int filesClicks = 0, cancelClicks = 0;
  web.OnSuccess = [&](TObject*) { success = true; };
  web.OnAppRestart = [&](TObject*, bool& allow) { allow = false; };
  Run(
      [&](TWUWIZ* w) {
        testinput::Click(w->ControlButton, {5, 5});
        ASSERT_EQ(w->PageControl1->ActivePage(), w->TabSheet3);
        testinput::Click(w->NewButton, {5, 5});
        ASSERT_EQ(w->PageControl1->ActivePage(), w->TabSheet5);
        // Counted: the press on Cancel must reach Cancel, not the button the download started from.
        auto files = w->FilesButton->OnClick;
        w->FilesButton->OnClick = [&, files](TObject* s) {
          ++filesClicks;
          files(s);
        };
        auto cancel = w->CancelButton->OnClick;
        w->CancelButton->OnClick = [&, cancel](TObject* s) {
          ++cancelClicks;
          cancel(s);
        };
        testinput::Click(w->FilesButton, {5, 5});
      },
      ReportShown);
  DeallocateHWnd(canceller);
  EXPECT_EQ(filesClicks, 1);
  EXPECT_EQ(cancelClicks, 1);
  EXPECT_FALSE(success) << "the download went on to the end";
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(ReadFileBytes(target / "one.bin"), "old one");
  EXPECT_EQ(ReadFileBytes(target / "two.bin"), "old two");
}

// Enter runs "Start"; Enter pressed again (or repeating) while the start
// step waits for the server neither cancels the wait nor starts another:
// the report comes once the server answers.
TEST_F(WizardTest, EnterAgainWhileConnectingNeitherCancelsNorStartsAgain) {
  test_support::TLoopbackHttpServer silent;
  silent.Route("/upd.inf", {200, "OK", "", "[update]\nsignature=WebUpdate\ndate=01/01/2030\n"});
  silent.Hold("/upd.inf");
  web.URL = Utf8ToString(silent.Url("/upd.inf"));
  bool stillConnecting = false, cancelled = true, defaultWhileWaiting = true;
  String report, button, page;
  Run([&](TWUWIZ* w) {
    w->SetFocus();
    PumpPending();
    testinput::Queue([&, w] {
      ASSERT_TRUE(PumpUntil([&] { return silent.Holding(); }));
      defaultWhileWaiting = w->ControlButton->Default();
      for (int i = 0; i < 3; ++i) testinput::KeyPress(VK_RETURN);
      PumpPending();
      stillConnecting = w->Connecting() && w->ModalResult() == mrNone && silent.Holding();
      cancelled = w->Cancelled;
      silent.Release();
    });
    testinput::KeyPress(VK_RETURN);  // Start
    ASSERT_TRUE(PumpUntil([&] { return !w->Connecting(); }));
    page = w->PageControl1->ActivePage()->Name();
    report = w->VersionInfoLabel->Caption();
    button = w->ControlButton->Caption();
  });
  EXPECT_FALSE(defaultWhileWaiting) << "the Cancel button is no default button";
  EXPECT_TRUE(stillConnecting) << "Enter cancelled the wait";
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(page, u"TabSheet2");
  EXPECT_EQ(report.rfind(u"New version found :", 0), 0u) << StringToUtf8(report);
  EXPECT_EQ(button, u"Get update");
  EXPECT_EQ(Connections(), 1);
  EXPECT_EQ(silent.RequestCount("/upd.inf"), 1);
  EXPECT_TRUE(boxes.empty());
}

// The wait for the control file delivers messages: the wizard's window, or
// the wizard component that owns it, may be freed there. The wait then ends
// at once (the connection is dropped, not held until a time-out), Execute
// returns, nothing freed is touched afterwards (the sanitizers watch), and
// the web-update component gets its own handlers back.
TEST_F(WizardTest, FreedWhileTheControlFileIsAwaited) {
  enum class TStart { Click, Automatic };
  enum class TVictim { Window, Wizard };
  struct TCase {
    const char* What;
    TStart Start;
    TVictim Victim;
  };
  const TCase cases[] = {{"clicked start, window freed", TStart::Click, TVictim::Window},
                         {"clicked start, wizard freed", TStart::Click, TVictim::Wizard},
                         {"automatic start, window freed", TStart::Automatic, TVictim::Window},
                         {"automatic start, wizard freed", TStart::Automatic, TVictim::Wizard}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    test_support::TLoopbackHttpServer silent;
    silent.Route("/upd.inf", {200, "OK", "", "[update]\nsignature=WebUpdate\ndate=01/01/2030\n"});
    silent.Hold("/upd.inf");
    web.URL = Utf8ToString(silent.Url("/upd.inf"));
    int ownProgress = 0, ownCancel = 0;
    web.OnFileProgress = [&](TObject*, const String&, Int64, Int64) { ++ownProgress; };
    web.OnProgressCancel = [&](TObject*, bool&) { ++ownCancel; };
    auto* wz = new TWebUpdateWizard(nullptr);
    wz->SetWebUpdate(&web);
    wz->AutoStart = c.Start == TStart::Automatic;
    bool freed = false;
    HWND killer = AllocateHWnd([&](TMessage& m) {
      if (m.Msg != WM_USER || freed) return;
      ASSERT_TRUE(PumpUntil([&] { return silent.Holding(); }));
      if (c.Victim == TVictim::Window) delete wz->Wizard();
      else delete wz;
      freed = true;
    });
    HWND starter = AllocateHWnd([&](TMessage& m) {
      if (m.Msg == WM_USER && wz->Wizard() != nullptr) testinput::Click(wz->Wizard()->StartButton, {5, 5});
    });
    // The transfer of the control file begins: the next message runs inside its wait.
    web.OnStatus = [&](TObject*, const String& text, Integer, Integer) {
      statuses.push_back(text);
      if (text.rfind(u"Download : ", 0) == 0) PostMessage(killer, WM_USER, 0, 0);
    };
    if (c.Start == TStart::Click) PostMessage(starter, WM_USER, 0, 0);
    wz->Execute(false);
    DeallocateHWnd(starter);
    DeallocateHWnd(killer);
    ASSERT_TRUE(freed);
    EXPECT_TRUE(PumpUntil([&] { return silent.GivenUp() == 1; })) << "the wait went on after the window went";
    PumpPending();
    if (c.Victim == TVictim::Window) {
      EXPECT_EQ(wz->Wizard(), nullptr);
      delete wz;
    }
    // The component's own handlers are back.
    ASSERT_TRUE(web.OnFileProgress);
    ASSERT_TRUE(web.OnProgressCancel);
    web.OnFileProgress(&web, u"", 0, 0);
    bool cancel = false;
    web.OnProgressCancel(&web, cancel);
    EXPECT_EQ(ownProgress, 1);
    EXPECT_EQ(ownCancel, 1);
    web.OnFileProgress = nullptr;
    web.OnProgressCancel = nullptr;
    EXPECT_EQ(Connections(), 1);
    // Nobody was left to end the run: the component still can.
    web.OnStatus = nullptr;
    EXPECT_EQ(web.StopConnection(), 0);
    statuses.clear();
    EXPECT_TRUE(boxes.empty());
  }
}

// The later steps wait for the server too (the what's-new text, a file of
// the download): the wizard's window, or the wizard that owns it, freed in
// such a wait ends the transfer at once (the connection is dropped), the
// step touches nothing freed afterwards (the sanitizers watch), no target
// changes and the component gets its own handlers back.
TEST_F(WizardTest, FreedWhileALaterStepAwaitsTheServer) {
  enum class TStep { WhatsNew, Download };
  enum class TVictim { Window, Wizard };
  struct TCase {
    const char* What;
    TStep Step;
    TVictim Victim;
  };
  const TCase cases[] = {{"what's new awaited, window freed", TStep::WhatsNew, TVictim::Window},
                         {"what's new awaited, wizard freed", TStep::WhatsNew, TVictim::Wizard},
                         {"file downloaded, window freed", TStep::Download, TVictim::Window},
                         {"file downloaded, wizard freed", TStep::Download, TVictim::Wizard}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    fs::remove_all(target);
    fs::create_directories(target);
    WriteFileBytes(target / "one.bin", "old one");
    test_support::TLoopbackHttpServer silent;
    silent.Route("/news.txt", {200, "OK", "", "News\n"});
    silent.Route("/one.bin", {200, "OK", "", "new one"});
    const bool news = c.Step == TStep::WhatsNew;
    // The control file comes over HTTPS; the file awaited from the server that holds its answer.
    WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\ndate=01/01/2030\n" +
                                          (news ? "[whatsnew]\nfile=" + silent.Url("/news.txt") + "\n" : "") +
                                          "[files]\ncount=1\n[file1]\nurl=" + silent.Url("/one.bin") +
                                          "\ntargetdir=" + target.string() + "\ndescr=First\n");
    if (news) silent.Hold("/news.txt");
    else silent.Hold("/one.bin", true);  // the headers come, the body does not
    int ownProgress = 0, ownCancel = 0;
    web.OnFileProgress = [&](TObject*, const String&, Int64, Int64) { ++ownProgress; };
    web.OnProgressCancel = [&](TObject*, bool&) { ++ownCancel; };
    auto* wz = new TWebUpdateWizard(nullptr);
    wz->SetWebUpdate(&web);
    bool freed = false, reached = false;
    HWND walker = AllocateHWnd([&](TMessage& m) {
      if (m.Msg != WM_USER) return;
      TWUWIZ* w = wz->Wizard();
      ASSERT_NE(w, nullptr);
      testinput::Click(w->StartButton, {5, 5});
      ASSERT_TRUE(ReportShown(w));
      if (!news) {
        testinput::Click(w->ControlButton, {5, 5});
        ASSERT_EQ(w->PageControl1->ActivePage(), w->TabSheet5);
      }
      // Runs inside the wait of the next click.
      testinput::Queue([&] {
        ASSERT_TRUE(PumpUntil([&] { return silent.Holding(); }));
        reached = true;
        if (c.Victim == TVictim::Window) delete wz->Wizard();
        else delete wz;
        freed = true;
      });
      testinput::Click(news ? w->ControlButton : w->FilesButton, {5, 5});
    });
    PostMessage(walker, WM_USER, 0, 0);
    wz->Execute(false);
    DeallocateHWnd(walker);
    ASSERT_TRUE(reached);
    ASSERT_TRUE(freed);
    EXPECT_TRUE(PumpUntil([&] { return silent.GivenUp() == 1; })) << "the wait went on after the window went";
    PumpPending();
    if (c.Victim == TVictim::Window) {
      EXPECT_EQ(wz->Wizard(), nullptr);
      delete wz;
    }
    EXPECT_EQ(ReadFileBytes(target / "one.bin"), "old one");
    // The component's own handlers are back.
    ASSERT_TRUE(web.OnFileProgress);
    ASSERT_TRUE(web.OnProgressCancel);
    web.OnFileProgress(&web, u"", 0, 0);
    bool cancel = false;
    web.OnProgressCancel(&web, cancel);
    EXPECT_EQ(ownProgress, 1);
    EXPECT_EQ(ownCancel, 1);
    web.OnFileProgress = nullptr;
    web.OnProgressCancel = nullptr;
    EXPECT_EQ(Connections(), 1);
    EXPECT_EQ(web.StopConnection(), 0);
    statuses.clear();
    EXPECT_TRUE(boxes.empty());
  }
}

// The application's handler of a downloaded text may free the web-update
// component the wizard drives: the wizard then touches it no more (the
// sanitizers watch) and closes, and Execute returns.
TEST_F(WizardTest, ComponentFreedByAHandlerDuringTheRunClosesTheWizard) {
  enum class THandler { WhatsNew, Licence };
  for (THandler h : {THandler::WhatsNew, THandler::Licence}) {
    SCOPED_TRACE(h == THandler::WhatsNew ? "what's new" : "licence");
    WriteFileBytes(target / "one.bin", "old one");
    StandardControl(h == THandler::Licence ? "[eula]\nfile=" + Url("/files/eula.txt") + "\n" : "");
    WriteFileBytes(Served("eula.txt"), "Terms\n");
    auto* own = new TWebUpdate(nullptr);
    own->URL = web.URL;
    wizard.SetWebUpdate(own);
    bool freed = false;
    // Answers "skip the page", as a handler that shows the text itself does.
    auto freeIt = [&](TObject*, TStrings*, Integer& res) {
      res = 0;
      freed = true;
      delete own;
    };
    if (h == THandler::WhatsNew) own->OnDownloadedWhatsNew = freeIt;
    else own->OnDownloadedEULA = freeIt;
    bool closed = false;
    Run([&](TWUWIZ* w) {
      testinput::Click(w->StartButton, {5, 5});
      ASSERT_TRUE(ReportShown(w));
      testinput::Click(w->ControlButton, {5, 5});
      if (h == THandler::Licence && !freed) testinput::Click(w->NewButton, {5, 5});
      closed = w->ModalResult() != mrNone;
    });
    ASSERT_TRUE(freed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(wizard.Wizard(), nullptr);
    EXPECT_EQ(wizard.WebUpdate(), nullptr);
    EXPECT_EQ(ReadFileBytes(target / "one.bin"), "old one");
    EXPECT_TRUE(boxes.empty());
  }
}

// The component may also go while a page waits for the person (freed by the
// application's own code, not by one of its handlers): the page's button then
// closes the wizard and touches nothing of it.
TEST_F(WizardTest, ComponentFreedWhileAPageWaitsForThePerson) {
  WriteFileBytes(Served("eula.txt"), "Terms\n");
  WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\ndate=01/01/2030\n"
                                    "[whatsnew]\nfile=" + Url("/files/news.txt") + "\n"
                                    "[eula]\nfile=" + Url("/files/eula.txt") + "\n[files]\ncount=1\n" +
                                        FileSection(1, "one.bin", "descr=First\n"));
  enum class TPage { Report, WhatsNew, Licence, Components, Done };
  for (TPage page : {TPage::Report, TPage::WhatsNew, TPage::Licence, TPage::Components, TPage::Done}) {
    SCOPED_TRACE(int(page));
    auto* own = new TWebUpdate(nullptr);
    own->URL = web.URL;
    wizard.SetWebUpdate(own);
    bool reached = false, closed = false;
    Run([&](TWUWIZ* w) {
      // Walks to the page, then frees the component and presses its button.
      TButton* button = nullptr;
      testinput::Click(w->StartButton, {5, 5});
      ASSERT_TRUE(ReportShown(w));
      button = w->ControlButton;
      if (page > TPage::Report) {
        testinput::Click(w->ControlButton, {5, 5});
        ASSERT_EQ(w->PageControl1->ActivePage(), w->TabSheet3);
        button = w->NewButton;
      }
      if (page > TPage::WhatsNew) {
        testinput::Click(w->NewButton, {5, 5});
        ASSERT_EQ(w->PageControl1->ActivePage(), w->TabSheet4);
        testinput::Click(w->RAccept, {5, 5});
        ASSERT_TRUE(w->EULAButton->Enabled());
        button = w->EULAButton;
      }
      if (page > TPage::Licence) {
        testinput::Click(w->EULAButton, {5, 5});
        ASSERT_EQ(w->PageControl1->ActivePage(), w->TabSheet5);
        button = w->FilesButton;
      }
      if (page > TPage::Components) {
        testinput::Click(w->FilesButton, {5, 5});
        ASSERT_EQ(w->PageControl1->ActivePage(), w->TabSheet7);
        button = w->RestartButton;
      }
      reached = true;
      delete own;
      testinput::Click(button, {5, 5});
      closed = w->ModalResult() != mrNone;
    });
    ASSERT_TRUE(reached);
    EXPECT_TRUE(closed);
    EXPECT_EQ(wizard.Wizard(), nullptr);
    EXPECT_EQ(wizard.WebUpdate(), nullptr);
  }
}

// Enter pressed again while the download runs (repeating after "Next", or
// pressed anew) cancels nothing, though the focused button then is Cancel:
// the files arrive. Escape still cancels (see the Xvfb check).
TEST_F(WizardTest, EnterDuringADownloadDoesNotCancelIt) {
  StandardControl("", "trickle");
  WriteFileBytes(target / "one.bin", "old one");
  bool success = false, pressed = false, onCancel = false;
  web.OnSuccess = [&](TObject*) { success = true; };
  web.OnAppRestart = [&](TObject*, bool& allow) { allow = false; };
  // Runs inside the wait for the second file.
  HWND presser = AllocateHWnd([&](TMessage& m) {
    TWUWIZ* w = wizard.Wizard();
    if (m.Msg != WM_USER || w == nullptr || pressed) return;
    pressed = true;
    onCancel = w->ActiveControl() == w->CancelButton && w->PageControl1->ActivePage() == w->TabSheet6;
    testinput::KeyPress(VK_RETURN);
  });
  web.OnBeforeFileDownload = [&](TObject*, Integer index, const String&, String&) {
    if (index > 0) PostMessage(presser, WM_USER, 0, 0);
  };
  Run([&](TWUWIZ* w) {
    w->SetFocus();
    PumpPending();
    testinput::KeyPress(VK_RETURN);  // Start
    ASSERT_TRUE(PumpUntil([&] { return ReportShown(w); }));
    testinput::KeyPress(VK_RETURN);  // Get update
    ASSERT_EQ(w->PageControl1->ActivePage(), w->TabSheet3);
    testinput::KeyPress(VK_RETURN);  // Next
    ASSERT_EQ(w->PageControl1->ActivePage(), w->TabSheet5);
    testinput::KeyPress(VK_RETURN);  // Next: the download
  });
  DeallocateHWnd(presser);
  ASSERT_TRUE(pressed);
  EXPECT_TRUE(onCancel) << "the focus was on Cancel when Enter came";
  EXPECT_TRUE(success) << "Enter cancelled the download";
  EXPECT_EQ(ReadFileBytes(target / "one.bin"), "one");
  EXPECT_TRUE(boxes.empty());
}

// Closed while a step waits for the server (Escape, the title bar's close
// box, the window menu's Close): the transfer under way ends at once
// (cancelled, not timed out), the step goes no further (no later page, no
// box), the wizard closes and nothing is placed.
TEST_F(WizardTest, ClosedWhileAStepWaitsEndsTheWaitAndGoesNoFurther) {
  enum class TStep { ControlFile, WhatsNew, Download };
  enum class TWay { Escape, CloseBox, WindowMenu };
  for (TStep step : {TStep::ControlFile, TStep::WhatsNew, TStep::Download}) {
    for (TWay way : {TWay::Escape, TWay::CloseBox, TWay::WindowMenu}) {
      SCOPED_TRACE(std::string(step == TStep::ControlFile ? "control file" : step == TStep::WhatsNew ? "what's new"
                                                                                                      : "download") +
                   (way == TWay::Escape ? ", Escape" : way == TWay::CloseBox ? ", close box" : ", window menu"));
      fs::remove_all(target);
      fs::create_directories(target);
      WriteFileBytes(target / "one.bin", "old one");
      test_support::TLoopbackHttpServer silent;
      const std::string control = "[update]\nsignature=WebUpdate\ndate=01/01/2030\n" +
                                  (step == TStep::WhatsNew ? "[whatsnew]\nfile=" + silent.Url("/news.txt") + "\n" : "") +
                                  "[files]\ncount=1\n[file1]\nurl=" + silent.Url("/one.bin") +
                                  "\ntargetdir=" + target.string() + "\ndescr=First\n";
      silent.Route("/news.txt", {200, "OK", "", "News\n"});
      silent.Route("/one.bin", {200, "OK", "", "new one"});
      if (step == TStep::ControlFile) {
        silent.Route("/upd.inf", {200, "OK", "", control});
        silent.Hold("/upd.inf");
        web.URL = Utf8ToString(silent.Url("/upd.inf"));
      } else {
        // The control file comes over HTTPS; the awaited text or file from the server that holds it.
        WriteFileBytes(Served("upd.inf"), control);
        web.URL = Utf8ToString(Url("/files/upd.inf"));
        if (step == TStep::WhatsNew) silent.Hold("/news.txt");
        else silent.Hold("/one.bin", true);  // the headers come, the body does not
      }
      // Bounds the test where a wait is not ended (it then ends timed out),
      // far beyond what the close takes on a busy machine.
      web.ReceiveTimeOut = 20000;
      String waitingOn, after;
      bool closed = false;
      Run([&](TWUWIZ* w) {
        w->SetFocus();
        PumpPending();
        if (step != TStep::ControlFile) {
          testinput::Click(w->StartButton, {5, 5});
          ASSERT_TRUE(ReportShown(w));
          if (step == TStep::Download) {
            testinput::Click(w->ControlButton, {5, 5});
            ASSERT_EQ(w->PageControl1->ActivePage(), w->TabSheet5);
          }
        }
        // Runs inside the wait of the next click.
        testinput::Queue([&, w] {
          ASSERT_TRUE(PumpUntil([&] { return silent.Holding(); }));
          waitingOn = w->PageControl1->ActivePage()->Name();
          if (way == TWay::Escape) testinput::KeyPress(VK_ESCAPE);
          else if (way == TWay::CloseBox) SendMessage(w->Handle(), WM_CLOSE, 0, 0);
          else SendMessage(w->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        });
        testinput::Click(step == TStep::ControlFile ? w->StartButton
                         : step == TStep::WhatsNew  ? w->ControlButton
                                                    : w->FilesButton,
                         {5, 5});
        after = w->PageControl1->ActivePage()->Name();
        closed = w->ModalResult() != mrNone;
      });
      EXPECT_EQ(waitingOn, step == TStep::Download ? u"TabSheet6" : u"TabSheet2");
      EXPECT_EQ(after, waitingOn) << "the step went on after the wizard was closed";
      EXPECT_TRUE(closed);
      EXPECT_TRUE(PumpUntil([&] { return silent.GivenUp() == 1; })) << "the connection was dropped unanswered";
      for (const String& st : statuses) EXPECT_EQ(st.find(u"timed out"), String::npos) << StringToUtf8(st);
      EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
      EXPECT_EQ(ReadFileBytes(target / "one.bin"), "old one");
      statuses.clear();
      boxes.clear();
    }
  }
}

// A whole update by keyboard, a licence included: each page arrives with
// the focus where a dialog has it (the page's button; on the licence page
// the accept choice, since its button waits for a choice), so Enter presses
// "Start", "Get update" and "Next", Space on the licence page accepts and
// Enter goes on to the components and the download. Shift+Tab and Tab there
// reach the licence text and come back to "I Accept" (never resting on the
// page control, whose tabs are hidden and which shows no focus).
TEST_F(WizardTest, AWholeUpdateByKeyboardWithALicence) {
  StandardControl("[eula]\nfile=" + Url("/files/eula.txt") + "\n");
  WriteFileBytes(Served("eula.txt"), "Terms\n");
  WriteFileBytes(target / "one.bin", "old one");
  bool success = false;
  web.OnSuccess = [&](TObject*) { success = true; };
  web.OnAppRestart = [&](TObject*, bool& allow) { allow = false; };
  std::vector<String> tabbedTo;
  // Each page the wizard arrived on, with the control that had the focus.
  std::vector<String> arrivals;
  auto arrivedAt = [&](TWUWIZ* w) {
    arrivals.push_back(w->PageControl1->ActivePage()->Name() + u" " +
                       (w->ActiveControl() != nullptr ? w->ActiveControl()->Name() : String(u"(none)")));
  };
  bool downloading = false;
  String licenceChoice;
  Run([&](TWUWIZ* w) {
    auto arrived = [&] { arrivedAt(w); };
    // The download page is seen from its first progress report (the texts
    // fetched before report progress too).
    web.OnFileProgress = [&, w, progress = web.OnFileProgress](TObject* s, const String& f, Int64 p, Int64 z) {
      if (!downloading && w->PageControl1->ActivePage() == w->TabSheet6) {
        downloading = true;
        arrivedAt(w);
      }
      progress(s, f, p, z);
    };
    w->SetFocus();
    PumpPending();
    arrived();
    testinput::KeyPress(VK_RETURN);  // Start
    ASSERT_TRUE(PumpUntil([&] { return ReportShown(w); }));
    arrived();
    testinput::KeyPress(VK_RETURN);  // Get update: what's new
    arrived();
    testinput::KeyPress(VK_RETURN);  // Next: the licence
    arrived();
    licenceChoice = String(w->RAccept->Checked() ? u"accepted" : u"") + (w->RNoAccept->Checked() ? u"declined" : u"");
    for (TShiftState shift : {TShiftState{ssShift}, TShiftState{}}) {
      testinput::KeyPress(VK_TAB, shift);
      tabbedTo.push_back(w->ActiveControl() != nullptr ? w->ActiveControl()->Name() : String(u"(none)"));
    }
    testinput::KeyPress(VK_SPACE);  // I Accept
    testinput::KeyPress(VK_RETURN);  // Next: the components
    arrived();
    testinput::KeyPress(VK_RETURN);  // Next: the download, then the last page
    arrived();
  });
  EXPECT_EQ(arrivals, (std::vector<String>{u"TabSheet1 StartButton", u"TabSheet2 ControlButton", u"TabSheet3 NewButton",
                                           u"TabSheet4 RAccept", u"TabSheet5 FilesButton", u"TabSheet6 CancelButton",
                                           u"TabSheet7 RestartButton"}));
  EXPECT_EQ(licenceChoice, u"") << "the focus chose nothing";
  EXPECT_EQ(tabbedTo, (std::vector<String>{u"EULAMemo", u"RAccept"}));
  EXPECT_TRUE(success);
  EXPECT_EQ(ReadFileBytes(target / "one.bin"), "one");
  EXPECT_TRUE(boxes.empty());
}

}  // namespace


namespace {

// A control file over plain HTTP that offers a newer program is found and
// refused: the report says so, and why, in words a person understands (not
// "no update"). One that offers nothing newer refused nothing found.
TEST_F(WizardTest, ARefusedUpdateIsReportedWithItsReason) {
  test_support::TLoopbackHttpServer plain;
  web.URL = Utf8ToString(plain.Url("/upd.inf"));
  const String refused =
      u"An update was found on the server, but it was refused:\rit came over a connection that does not prove where "
      u"it comes from (only HTTPS with a valid certificate, SFTP to a known server or a local file does).";
  const String polishRefused =
      u"Na serwerze znaleziono aktualizację, ale została odrzucona:\rprzyszła połączeniem, które nie potwierdza jej "
      u"pochodzenia (potwierdza je tylko HTTPS z ważnym certyfikatem, SFTP do znanego serwera lub plik lokalny).";
  struct Case {
    std::string date;
    bool polish;
    String report;
  } cases[] = {
      {"01/01/2030", false, refused},
      {"01/01/2030", true, polishRefused},
      {"01/01/1970", false, u"No update found on server ..."},
  };
  TWebUpdateWizardPolish polish(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date + (c.polish ? " polish" : ""));
    plain.Route("/upd.inf", {200, "OK", "",
                             "[update]\nsignature=WebUpdate\ndate=" + c.date +
                                 "\n[application]\nappupdate=1\nappname={APP}/app\nappcomps=two.bin\n"});
    wizard.SetLanguage(c.polish ? &polish : nullptr);
    String report, button;
    Run([&](TWUWIZ* w) {
      testinput::Click(w->StartButton, {5, 5});
      report = w->VersionInfoLabel->Caption();
      button = w->ControlButton->Caption();
    });
    EXPECT_EQ(report, c.report);
    EXPECT_EQ(button, c.polish ? u"Wyjście" : u"Exit");
    EXPECT_EQ(web.UpdateRefusal(), c.date == "01/01/2030" ? TWebUpdate::urUnprovenSource : TWebUpdate::urNone);
  }
  wizard.SetLanguage(nullptr);

  // Over a channel that proves its source, a program that would live
  // outside the places updates may write is refused too, and said so.
  WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\ndate=01/01/2030\n[application]\nappupdate=1\n"
                                    "appname=/usr/lib/ryx-elsewhere/app\nappcomps=two.bin\n");
  web.URL = Utf8ToString(Url("/files/upd.inf"));
  String report;
  Run([&](TWUWIZ* w) {
    testinput::Click(w->StartButton, {5, 5});
    report = w->VersionInfoLabel->Caption();
  });
  EXPECT_EQ(report, u"An update was found on the server, but it was refused:\rit would put files in a folder an "
                    u"update may not write to.");
  EXPECT_EQ(web.UpdateRefusal(), TWebUpdate::urOutsidePlaces);
}

// A what's-new text larger than a text needs is said and left out, and the
// update goes on; a licence that large is said and ends the update (nobody
// can accept what was not shown).
TEST_F(WizardTest, TextsTooLargeToShowAreSaid) {
  for (const bool licence : {false, true}) {
    SCOPED_TRACE(licence ? "licence" : "what's new");
    boxes.clear();
    WriteFileBytes(Served("upd.inf"), std::string("[update]\nsignature=WebUpdate\ndate=01/01/2030\n[") +
                                          (licence ? "eula" : "whatsnew") + "]\nfile=" + Url("/zeros/2097152") +
                                          "\n[files]\ncount=1\n" + FileSection(1, "one.bin", "descr=First\n"));
    String page;
    bool closed = false;
    Run([&](TWUWIZ* w) {
      testinput::Click(w->StartButton, {5, 5});
      testinput::Click(w->ControlButton, {5, 5});
      closed = w->ModalResult() != mrNone;
      page = w->PageControl1->ActivePage()->Name();
    });
    if (licence) {
      EXPECT_EQ(boxes, (std::vector<std::string>{
                           "The license agreement is larger than 1 MiB; it cannot be shown, so the update stops."}));
      EXPECT_TRUE(closed);
    } else {
      EXPECT_EQ(boxes,
                (std::vector<std::string>{"The description of what is new is larger than 1 MiB; it is not shown."}));
      EXPECT_FALSE(closed);
      EXPECT_EQ(page, u"TabSheet5") << "on to the components";
    }
    EXPECT_FALSE(fs::exists(target / "one.bin"));
  }
}

// The wizard waits for a silent server no longer than the start-up check
// does (the component's CheckDeadline), then says it could not connect.
TEST_F(WizardTest, ConnectionWaitIsBoundedAsTheStartUpChecksIs) {
  test_support::TLoopbackHttpServer silent;
  silent.Route("/upd.inf", {200, "OK", "", "[update]\nsignature=WebUpdate\ndate=01/01/2030\n"});
  silent.Hold("/upd.inf");
  web.URL = Utf8ToString(silent.Url("/upd.inf"));
  web.CheckDeadline = 1500;
  String report;
  std::chrono::steady_clock::duration took{};
  Run([&](TWUWIZ* w) {
    const auto start = std::chrono::steady_clock::now();
    testinput::Click(w->StartButton, {5, 5});
    took = std::chrono::steady_clock::now() - start;
    report = w->VersionInfoLabel->Caption();
  });
  EXPECT_LT(took, std::chrono::seconds(10));
  EXPECT_EQ(report, u"Could not connect to the update server.");
  // The bound covered the connection only: the component's time-outs are its own again.
  EXPECT_EQ(web.TimeOut, 0);
  EXPECT_EQ(web.ReceiveTimeOut, 0);
}

}  // namespace

namespace gdi_internal {
void SetScreenPixelsPerInch(int ppi);
}

namespace {

// The wizard's 9-point font, made on a screen of 120 or 144 pixels per inch
// (as the program makes its components at start-up), reaches the window as
// a 9-point font of that resolution: scaled once, not twice.
TEST_F(WizardTest, ItsFontIsNinePointsAtEveryResolution) {
  struct TScreenReset {
    ~TScreenReset() { gdi_internal::SetScreenPixelsPerInch(96); }
  } reset;
  for (int ppi : {96, 120, 144}) {
    SCOPED_TRACE(ppi);
    gdi_internal::SetScreenPixelsPerInch(ppi);
    TWebUpdateWizard made(nullptr);  // made on that screen, as the main window makes it
    made.SetWebUpdate(&web);
    Integer height = 0, ppiOfForm = 0;
    HWND helper = nullptr;
    helper = AllocateHWnd([&](TMessage& m) {
      if (m.Msg != WM_USER) return;
      TWUWIZ* w = made.Wizard();
      if (w != nullptr) {
        height = w->Font()->Height();
        ppiOfForm = w->Font()->PixelsPerInch();
      }
      made.CloseWizard();
    });
    PostMessage(helper, WM_USER, 0, 0);
    made.Execute(false);
    DeallocateHWnd(helper);
    const Integer expected = -((9 * ppi + 36) / 72);
    EXPECT_EQ(height, expected) << "font of " << ppiOfForm << " pixels per inch";
  }
}

// A height set on the wizard's font (the program sets -11) is a height at 96
// pixels per inch and is scaled once; a font given from another screen keeps
// its point size.
TEST_F(WizardTest, AFontSetOnItIsScaledOnceToTheScreen) {
  struct TScreenReset {
    ~TScreenReset() { gdi_internal::SetScreenPixelsPerInch(96); }
  } reset;
  struct TCase {
    int ppi;
    bool given;  // handed over by SetFont as a 9-point font of that screen, else height -11 set
    Integer expected;
  } cases[] = {{96, false, -11}, {120, false, -14}, {144, false, -16},
               {96, true, -12},  {120, true, -15},  {144, true, -18}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.ppi << (k.given ? " given" : " set"));
    gdi_internal::SetScreenPixelsPerInch(k.ppi);
    TWebUpdateWizard made(nullptr);
    made.SetWebUpdate(&web);
    if (k.given) {
      TFont nine;
      nine.SetSize(9);
      made.SetFont(&nine);
    } else {
      made.Font()->SetHeight(-11);
    }
    Integer height = 0;
    HWND helper = AllocateHWnd([&](TMessage& m) {
      if (m.Msg != WM_USER) return;
      if (TWUWIZ* w = made.Wizard()) height = w->Font()->Height();
      made.CloseWizard();
    });
    PostMessage(helper, WM_USER, 0, 0);
    made.Execute(false);
    DeallocateHWnd(helper);
    EXPECT_EQ(height, k.expected);
  }
}

}  // namespace

namespace {

// A server that announces no length (a chunked answer) for a file whose size
// the control file lists: the overall bar counts that listed size and is not
// full while the file is still arriving.
TEST_F(WizardTest, TotalProgressCountsTheListedSizeOfAFileOfUnannouncedLength) {
  struct TCase {
    std::vector<Int64> listed;
    Integer active;
    Int64 pos;
  } cases[] = {{{1000}, 0, 100}, {{1000}, 0, 999}, {{1000, 1000}, 1, 100}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.pos);
    TWUWIZ w(nullptr);
    w.SetWebUpdate(&web);
    web.FileList()->Clear();
    for (Int64 size : k.listed) web.FileList()->Add()->FileSize = size;
    for (Integer i = 0; i <= k.active; ++i) {
      web.FileList()->ActiveItem = i;
      const Int64 pos = i < k.active ? k.listed[std::size_t(i)] : k.pos;
      w.WebUpdateFileProgress(&web, u"f.bin", pos, 0);  // no length announced
    }
    EXPECT_LT(w.TotalProgress->Position(), w.TotalProgress->Max()) << "full while the file is still arriving";
    w.SetWebUpdate(nullptr);
  }
}

}  // namespace

namespace {

// Keyboard only: Space on the component list toggles the chosen item, but
// never a mandatory one; letters and digits typed on the list leave every
// check as it was.
TEST_F(WizardTest, KeysOnTheComponentListNeverUncheckAMandatoryFile) {
  WriteFileBytes(Served("three.bin"), "three");
  WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\ndate=01/01/2030\n[files]\ncount=2\n" +
                                        FileSection(1, "two.bin", "descr=Core\nmandatory=1\n") +
                                        FileSection(2, "three.bin", "descr=Extra\n"));
  Run([&](TWUWIZ* w) {
    testinput::Click(w->StartButton, {5, 5});
    testinput::Click(w->ControlButton, {5, 5});
    ASSERT_EQ(w->PageControl1->ActivePage(), w->TabSheet5);
    TCheckListBox* list = w->CheckListBox1;
    ASSERT_EQ(list->Count(), 2);
    list->SetFocus();
    list->SetItemIndex(0);
    testinput::KeyPress(VK_SPACE);
    EXPECT_TRUE(list->Checked(0)) << "Space unchecked the mandatory file";
    for (Word k = 'A'; k <= 'Z'; ++k) testinput::KeyPress(k);
    for (Word k = '0'; k <= '9'; ++k) testinput::KeyPress(k);
    EXPECT_TRUE(list->Checked(0));
    EXPECT_TRUE(list->Checked(1));
    list->SetItemIndex(1);
    testinput::KeyPress(VK_SPACE);
    EXPECT_FALSE(list->Checked(1)) << "Space toggles the chosen optional file";
  });
}

}  // namespace

namespace {

// The application frees the wizard's window, or the wizard itself, from
// inside any event the run raises while the wizard drives it: the run ends,
// the window goes, nothing freed is touched (the sanitizers watch), and the
// component's own handlers come back.
TEST_F(WizardTest, FreedFromInsideTheEventsItsStepsRaise) {
  enum class TEvent { GetFileList, FileVersionCheck, BeforeFileDownload, Success, Finished };
  enum class TVictim { Window, Wizard };
  const char* names[] = {"OnGetFileList", "OnFileVersionCheck", "OnBeforeFileDownload", "OnSuccess",
                         "OnStatus finished"};
  for (TEvent e : {TEvent::GetFileList, TEvent::FileVersionCheck, TEvent::BeforeFileDownload, TEvent::Success,
                   TEvent::Finished})
    for (TVictim v : {TVictim::Window, TVictim::Wizard}) {
      SCOPED_TRACE(std::string(names[int(e)]) + (v == TVictim::Window ? ", window" : ", wizard"));
      fs::remove_all(target);
      fs::create_directories(target);
      WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\ndate=01/01/2030\n[files]\ncount=1\n" +
                                            FileSection(1, "one.bin", "descr=First\ncustomversion=2\n"));
      auto* wz = new TWebUpdateWizard(nullptr);
      wz->SetWebUpdate(&web);
      bool freed = false;
      auto victim = [&] {
        if (freed) return;
        freed = true;
        if (v == TVictim::Window) delete wz->Wizard();
        else delete wz;
      };
      web.OnGetFileList = nullptr;
      web.OnFileVersionCheck = nullptr;
      web.OnBeforeFileDownload = nullptr;
      web.OnSuccess = nullptr;
      web.OnStatus = nullptr;
      int ownProgress = 0;
      web.OnFileProgress = [&](TObject*, const String&, Int64, Int64) { ++ownProgress; };
      switch (e) {
        case TEvent::GetFileList: web.OnGetFileList = [&](TObject*, TStringList*) { victim(); }; break;
        case TEvent::FileVersionCheck:
          web.OnFileVersionCheck = [&](TObject*, const String&, const String&, bool&) { victim(); };
          break;
        case TEvent::BeforeFileDownload:
          web.OnBeforeFileDownload = [&](TObject*, Integer i, const String&, String&) {
            if (i > 0) victim();
          };
          break;
        case TEvent::Success: web.OnSuccess = [&](TObject*) { victim(); }; break;
        case TEvent::Finished:
          web.OnStatus = [&](TObject*, const String& text, Integer, Integer) {
            if (text == WebUpdateStatusText(948)) victim();
          };
          break;
      }
      HWND walker = AllocateHWnd([&](TMessage& m) {
        if (m.Msg != WM_USER) return;
        TWUWIZ* w = wz->Wizard();
        ASSERT_NE(w, nullptr);
        testinput::Click(w->StartButton, {5, 5});
        ASSERT_TRUE(ReportShown(w));
        testinput::Click(w->ControlButton, {5, 5});
        if (freed) return;
        ASSERT_EQ(w->PageControl1->ActivePage(), w->TabSheet5);
        testinput::Click(w->FilesButton, {5, 5});
        if (!freed && wz->Wizard() != nullptr) wz->CloseWizard();
      });
      PostMessage(walker, WM_USER, 0, 0);
      wz->Execute(false);
      DeallocateHWnd(walker);
      EXPECT_TRUE(freed);
      if (v == TVictim::Window) {
        EXPECT_EQ(wz->Wizard(), nullptr);
        delete wz;
      }
      ASSERT_TRUE(static_cast<bool>(web.OnFileProgress)) << "the component's own handler came back";
      web.OnFileProgress(&web, u"x", 0, 0);
      EXPECT_EQ(ownProgress, 1);
      web.OnStatus = [this](TObject*, const String& text, Integer, Integer) { statuses.push_back(text); };
    }
}

}  // namespace

namespace {

// Twenty runs, each left on a different page: every run leaves nothing
// behind (no window, no temporary files, the component's own handlers back).
TEST_F(WizardTest, TwentyRunsLeaveNothingBehind) {
  StandardControl();
  int own = 0;
  web.OnFileProgress = [&](TObject*, const String&, Int64, Int64) { ++own; };
  const auto entries = [](const fs::path& dir) {
    std::size_t n = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) ++n;
    return n;
  };
  fs::create_directories(Temp());
  const std::size_t before = entries(Temp());
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE(run);
    Run([&](TWUWIZ* w) {
      testinput::Click(w->StartButton, {5, 5});
      if (run % 2 == 1) testinput::Click(w->ControlButton, {5, 5});
    });
    EXPECT_EQ(wizard.Wizard(), nullptr);
    EXPECT_EQ(entries(Temp()), before);
    EXPECT_EQ(wizard.ComponentCount(), 0);
  }
  web.OnFileProgress(&web, u"x", 0, 0);
  EXPECT_EQ(own, 1);
}

}  // namespace

namespace {

// Both bars take a file's size as announced, else as listed, else as arrived,
// and never less than what has arrived; sizes near the 64-bit limit and an
// active index outside the list leave the bars sane.
TEST_F(WizardTest, ProgressBarsTakeTheAnnouncedThenTheListedSize) {
  struct TCase {
    Int64 listed, pos, announced;
    Integer active;
    Integer fileMax, filePos, totalMax, totalPos;
  } cases[] = {
      {1000, 100, 0, 0, 1000, 100, 1000, 100},         // listed only
      {1000, 1500, 0, 0, 1500, 1500, 1500, 1500},      // more arrived than listed
      {1000, 100, 400, 0, 400, 100, 400, 100},         // announced wins over listed
      {0, 100, 0, 0, 100, 100, 100, 100},              // nothing known: what arrived
      {1000, 100, 0, 5, 100, 100, 100, 100},           // active outside the list
      {INT64_MAX, 0, 0, 0, INT_MAX - 1, 0, INT_MAX - 1, 0},  // the largest listed size, scaled into the bar
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.listed << "/" << k.pos << "/" << k.announced << "/" << k.active);
    TWUWIZ w(nullptr);
    w.SetWebUpdate(&web);
    web.FileList()->Clear();
    web.FileList()->Add()->FileSize = k.listed;
    web.FileList()->ActiveItem = k.active;
    w.WebUpdateFileProgress(&web, u"f.bin", k.pos, k.announced);
    EXPECT_EQ(w.FileProgress->Max(), k.fileMax);
    EXPECT_EQ(w.FileProgress->Position(), k.filePos);
    EXPECT_EQ(w.TotalProgress->Max(), k.totalMax);
    EXPECT_EQ(w.TotalProgress->Position(), k.totalPos);
    w.SetWebUpdate(nullptr);
  }
}

}  // namespace

namespace {

// A file name wider than the file label's 166 pixels is shortened in its
// middle: the name's end (tall capitals after small letters) shows at the
// label's right inside its width, where an end ellipsis would show dots and
// a clipped name small letters.
TEST_F(WizardTest, FileLabelShortensALongNameInItsMiddle) {
  TWUWIZ w(nullptr);
  w.SetWebUpdate(&web);
  web.FileList()->Clear();
  w.PageControl1->SetActivePage(w.TabSheet6);
  w.Show();
  auto empty = testinput::Grab(w.FileLabel);
  const String name = String(80, u'a') + u"HHHH";
  w.WebUpdateFileProgress(&web, u"/downloads/" + name, 1, 10);
  EXPECT_EQ(w.FileLabel->Caption(), name);
  auto shown = testinput::Grab(w.FileLabel);
  ASSERT_EQ(shown->Width(), 166);
  ASSERT_EQ(empty->Width(), shown->Width());
  auto ink = [&](int x, int y) { return shown->Canvas()->Pixels(x, y) != empty->Canvas()->Pixels(x, y); };
  int right = 0;
  for (int y = 0; y < shown->Height(); ++y)
    for (int x = 0; x < shown->Width(); ++x)
      if (ink(x, y)) right = std::max(right, x + 1);
  EXPECT_GT(right, 166 - 20) << "the shortened name fills the label";
  auto topOfInk = [&](int from, int to) {
    for (int y = 0; y < shown->Height(); ++y)
      for (int x = std::max(from, 0); x < to; ++x)
        if (ink(x, y)) return y;
    return shown->Height();
  };
  const int smallLetters = topOfInk(0, 8);
  ASSERT_LT(smallLetters, shown->Height()) << "the name's start shows";
  EXPECT_LT(topOfInk(right - 8, right), smallLetters - 1) << "capitals at the end, not dots or small letters";
  w.SetWebUpdate(nullptr);
}

// A silent restart goes from the download straight to the restart: the done
// page, whose button would wait for a press, is not shown on the way.
TEST_F(WizardTest, ASilentRestartShowsNoDonePage) {
  WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\ndate=01/01/2030\ndescr=Fixes\n"
                                    "[application]\nappupdate=1\nsilentrestart=1\nappname={APP}/app\n"
                                    "appcomps=two.bin\n[files]\ncount=2\n" +
                                        FileSection(1, "one.bin", "descr=First\n") +
                                        FileSection(2, "two.bin", "descr=Second\n"));
  wizard.AutoStart = true;
  wizard.AutoRun = true;
  bool asked = false;
  String page;
  web.OnAppRestart = [&](TObject*, bool& allow) {
    TWUWIZ* w = wizard.Wizard();
    asked = true;
    page = w->PageControl1->ActivePage()->Name();
    allow = false;  // the test keeps running: no helper is started
    wizard.CloseWizard();
  };
  // A wizard that stops on a page instead of restarting is closed once the
  // download step has ended, so the test fails instead of waiting for a person.
  HWND stop = AllocateHWnd([&](TMessage& m) {
    if (m.Msg == WM_USER) wizard.CloseWizard();
  });
  web.OnSuccess = [&](TObject*) { PostMessage(stop, WM_USER, 0, 0); };
  wizard.Execute(false);
  DeallocateHWnd(stop);
  ASSERT_TRUE(asked);
  EXPECT_EQ(page, u"TabSheet6") << "the restart follows the download page";
  EXPECT_EQ(ReadFileBytes(target / "one.bin"), "one");
}

// Files the server offers that the update refuses (one for a folder no update
// may write, a program component over a connection that proves nothing) are
// said as refused, and why: neither "no files found" nor a failed download.
TEST_F(WizardTest, FilesRefusedByTheUpdateAreSaidAsRefused) {
  test_support::TLoopbackHttpServer plain;
  plain.Route("/two.bin", {200, "OK", "", "two"});
  const std::string other = (fs::path(home.Path()) / ".config" / "other").string();
  struct Case {
    const char* name;
    std::string control;
  } cases[] = {
      {"a folder outside the allowed places",
       "[update]\nsignature=WebUpdate\ndate=01/01/2030\n[files]\ncount=1\n[file1]\nurl=" + Url("/files/one.bin") +
           "\ntargetdir=" + other + "\n"},
      {"a component over plain HTTP",
       "[update]\nsignature=WebUpdate\ndate=01/01/2030\n[application]\nappupdate=1\nappname={APP}/app\n"
       "appcomps=two.bin\n[files]\ncount=1\n[file1]\nurl=" +
           plain.Url("/two.bin") + "\ntargetdir=" + target.string() + "\n"},
      {"machine code over plain HTTP",
       "[update]\nsignature=WebUpdate\ndate=01/01/2030\n[files]\ncount=1\n[file1]\nurl=" + plain.Url("/tool.bin") +
           "\ntargetdir=" + target.string() + "\n"},
  };
  plain.Route("/tool.bin", {200, "OK", "", std::string("\x7f" "ELF") + std::string(60, '\0')});
  const String refused = u"An update was found on the server, but it was refused:";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    WriteFileBytes(Served("upd.inf"), c.control);
    wizard.AutoStart = true;
    wizard.AutoRun = true;
    // What the report page says when the wizard lets the connection go.
    String report;
    web.OnStatus = [&](TObject*, const String& text, Integer, Integer) {
      statuses.push_back(text);
      if (TWUWIZ* w = wizard.Wizard()) report = w->VersionInfoLabel->Caption();
    };
    web.OnAppRestart = [&](TObject*, bool& allow) {
      allow = false;
      wizard.CloseWizard();
    };
    wizard.Execute(false);
    bool said = report.rfind(refused, 0) == 0;
    for (const std::string& b : boxes) {
      said = said || b.rfind(StringToUtf8(refused), 0) == 0;
      EXPECT_NE(b, "No files found for update");
      EXPECT_NE(b, "Failed to download updates");
    }
    EXPECT_TRUE(said) << "the refusal is said";
    EXPECT_FALSE(fs::exists(fs::path(other) / "one.bin"));
    EXPECT_FALSE(fs::exists(target / "tool.bin"));
  }
}

// A control file that offers an older build of a program over a newer one
// (whatever versions it claims) has the file refused when it arrives: the
// person is told an update was found and refused, not that the download
// failed.
TEST_F(WizardTest, AnOlderBuildIsSaidAsRefused) {
  const std::string older = ReadFileBytes(RYX_VERSIONED_1), newer = ReadFileBytes(RYX_VERSIONED_2);
  ASSERT_FALSE(older.empty());
  WriteFileBytes(target / "prog", newer);
  WriteFileBytes(Served("prog"), older);
  struct TRemove {
    fs::path P;
    ~TRemove() { fs::remove(P); }
  } removeServed{Served("prog")};
  WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\nunconditional=1\n[files]\ncount=1\n" +
                                        FileSection(1, "prog", "newversion=3.0.0.0\n"));
  wizard.AutoStart = true;
  wizard.AutoRun = true;
  wizard.Execute(false);
  const std::string refused =
      "An update was found on the server, but it was refused:\rit is an older build of the program than the one "
      "installed.";
  bool said = false;
  for (const std::string& b : boxes) {
    said = said || b == refused;
    EXPECT_NE(b, "Failed to download updates");
  }
  EXPECT_TRUE(said) << "the refusal is said, and why";
  EXPECT_EQ(ReadFileBytes(target / "prog"), newer);
}

// The side picture comes from its source when first needed, once: when the
// window opens or when a caller asks for it. A picture set while the source
// runs, or over a source still waiting, is the one kept.
TEST_F(WizardTest, BillBoardSourceRunsOnceWhenThePictureIsFirstNeeded) {
  int made = 0;
  const auto source = [&made](TBitmap* Picture) {
    ++made;
    Picture->SetSize(116, 201);
  };
  wizard.SetBillBoardSource(source);
  EXPECT_EQ(made, 0);
  Integer shown = 0;
  Run([&](TWUWIZ* w) { shown = w->Billboard->Picture()->Width(); });
  EXPECT_EQ(made, 1);
  EXPECT_EQ(shown, 116);
  EXPECT_EQ(wizard.BillBoard()->Height(), 201);
  EXPECT_EQ(made, 1);

  wizard.SetBillBoardSource(source);
  EXPECT_EQ(wizard.BillBoard()->Width(), 116);
  Run([&](TWUWIZ* w) { shown = w->Billboard->Picture()->Height(); });
  EXPECT_EQ(made, 2);
  EXPECT_EQ(shown, 201);

  TBitmap other;
  other.SetSize(10, 20);
  wizard.SetBillBoardSource([&](TBitmap* Picture) {
    Picture->SetSize(116, 201);
    wizard.SetBillBoard(&other);
  });
  EXPECT_EQ(wizard.BillBoard()->Width(), 10);
  wizard.SetBillBoardSource(source);
  wizard.SetBillBoard(&other);
  EXPECT_EQ(wizard.BillBoard()->Height(), 20);
  EXPECT_EQ(made, 2);
}

}  // namespace
