#pragma once
// A measure taken at a resolution must not depend on what the process
// measured before: each resolution is measured first by a fresh run of the
// calling test alone (nothing measured before it), then one after another in
// this process, there and back, each way round, and each must equal its
// fresh value. The measure is an exit status, so it stays below 256.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

namespace test_support {

inline void ExpectEachResolutionMeasuresAsInAFreshProcess(const std::function<int(int)>& MeasureAt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::map<int, int> fresh;
  for (const int ppi : {96, 144}) {
    const auto take = [&fresh, ppi](int status) {
      if (!WIFEXITED(status)) return false;
      fresh[ppi] = WEXITSTATUS(status);
      return true;
    };
    EXPECT_EXIT(std::_Exit(MeasureAt(ppi)), take, "") << ppi;
  }
  ASSERT_EQ(fresh.size(), 2u);
  EXPECT_GT(fresh[144], fresh[96]);
  for (const std::vector<int>& order : {std::vector<int>{96, 144, 96}, std::vector<int>{144, 96, 144}})
    for (const int ppi : order) EXPECT_EQ(MeasureAt(ppi), fresh[ppi]) << "at " << ppi;
}

}  // namespace test_support
