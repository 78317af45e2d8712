#pragma once
// For tests: an application object of the test's own stands in for the
// process's one while it lives, with MainForm as its main form. Closing a
// main form ends its application; the process's one must keep running the
// tests that come later.
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"

struct TOwnApplication {
  TApplication App{nullptr};
  TApplication* Saved = Application;
  explicit TOwnApplication(TCustomForm* MainForm) {
    Application = &App;
    application_detail::AdoptForm(&App, MainForm);
  }
  TOwnApplication(const TOwnApplication&) = delete;
  TOwnApplication& operator=(const TOwnApplication&) = delete;
  ~TOwnApplication() { Application = Saved; }
};
