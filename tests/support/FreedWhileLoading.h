// A control whose form is still loading (made in code, before its
// AfterConstruction) sizes itself as the form finishes loading; its OnResize
// is the application's and frees Victim there. The loading steps after it
// must stop with what went, under the sanitizers, and a control that lives
// on has finished loading; AlsoCheck tells what else must hold after.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "platform/rtl/DestroyWatch.h"
#include "platform/testing/FreeInside.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/Forms.h"

namespace test_support {

inline void FinishLoadingFreeing(std::unique_ptr<TCustomForm> Form, TControl* Control, TComponent* Victim,
                                 TVirtualClock& Clock, std::function<void()> AlsoCheck = {}) {
  freeinside::TCase c;
  TCustomForm* f = Form.get();
  const auto watch = std::make_shared<TDestroyWatch>(Control);
  c.Roots.push_back(std::move(Form));
  c.Arm = [Control](const freeinside::THandler& H) { Control->OnResize = [H](TObject* S) { H(S); }; };
  c.Provoke = [f] { f->AfterConstruction(); };
  c.Victim = [Victim](TObject*) -> TComponent* { return Victim; };
  c.Check = [watch, Control, also = std::move(AlsoCheck)] {
    if (also) also();
    if (watch->Gone()) return;
    EXPECT_FALSE(Control->ComponentState().Contains(csLoading));
  };
  const freeinside::TOutcome out = freeinside::Run(std::move(c), Clock);
  EXPECT_TRUE(out.Fired);
  EXPECT_TRUE(out.Freed);
}

}  // namespace test_support
