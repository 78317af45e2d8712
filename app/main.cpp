// The program: the start-up units of every subsystem in their order, the
// four windows, the message loop.
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "app/AppUnits.h"
#include "app/CommandLine.h"
#include "app/Form1.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Instance.h"
#include "platform/win/Startup.h"
#include "platform/win/Window.h"
#include "webupdate/FileTransaction.h"
#include "webupdate/restart_helper/RestartHelper.h"

namespace {

// A later start knocked: the window comes back from minimised and to the
// front, and the dialog it shows modally, if any, takes the focus.
void BringProgramToFront() {
  if (Form1 == nullptr || !Form1->HandleAllocated() || !Form1->Visible() || Screen == nullptr) return;
  TCustomForm* modal = nullptr;
  for (Integer i = 0; i < Screen->FormCount(); ++i)
    if (TCustomForm* f = Screen->Forms(i); f != Form1 && f->Visible() && f->FormState().Contains(fsModal)) modal = f;
  ShowWindow(Form1->Handle(), SW_RESTORE);
  if (modal != nullptr && modal->CanFocus()) modal->SetFocus();
}

// True when the restart helper started the program again after an update;
// the mark is not handed on to the programs this one starts.
bool TakeRestartedByUpdateMark() {
  const char* mark = std::getenv(kRestartedByUpdateVariable);
  const bool restarted = mark != nullptr && std::strcmp(mark, "1") == 0;
  ::unsetenv(kRestartedByUpdateVariable);
  return restarted;
}

}  // namespace

int main(int argc, char** argv) {
  const bool restarted = TakeRestartedByUpdateMark();
  if (const std::optional<int> answered = AnswerInfoOptions(argc, argv, std::cout, std::cerr, restarted))
    return *answered;
  InitApplication(argc, argv);
  // One window per user: a second start brings the running one to the front.
  if (!ClaimSingleInstance(u"ryxupdater", BringProgramToFront)) {
    std::cout << "ryxupdater: already running; its window was brought to the front\n";
    DoneApplication();
    return 0;
  }
  // A restart helper (or an update run) killed in the middle of replacing
  // files leaves a journal in the update's private state folder: finish or
  // undo that before anything reads the program's files or makes a window.
  RecoverReplacements();
  TUnitSequence& units = ProgramUnits();
  AddAppUnits(units);
  const int code = RunProgram([] {
    Application->Initialize();
    Application->SetMainFormOnTaskbar(true);
    // An error that escapes a handler is shown to the user, not only written to stderr.
    Application->SetShowExceptionProc([](const String& Title, const String& Message) {
      if (Application != nullptr) Application->MessageBox(Message, Title, MB_ICONERROR);
    });
    Application->CreateForm(&Form1);
    // The dialogs the main window opens later are made once its first frame
    // is on screen: their labels size themselves in fonts that frame does
    // not use.
    Application->AfterFirstPaint(nullptr, MakeMainWindowDialogs);
    Application->Run();
    // The windows go while the units they use are still initialised.
    Application->DestroyComponents();
  }, units);
  ReleaseSingleInstance();
  DoneApplication();
  return code;
}
