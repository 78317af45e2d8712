// Every test of the suite runs on the headless platform unless the
// environment names another, whichever test makes the process's application
// object first: some make windows through the message loop alone, and under
// a display they would otherwise put the whole process on it.
#include <gtest/gtest.h>

#include "platform/testing/GuiTestApp.h"

namespace {

class THeadlessEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { DefaultToHeadlessPlatform(); }
};

[[maybe_unused]] ::testing::Environment* const gHeadlessEnvironment =
    ::testing::AddGlobalTestEnvironment(new THeadlessEnvironment);

}  // namespace
