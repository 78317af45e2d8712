#pragma once
// The seeds a seeded property runs (header only): the suite's own, or those
// an environment variable names, so that a long search at other seeds, or
// the replay of one that failed, needs no change to the test.
#include <cstdlib>
#include <vector>

namespace test_support {

// Seeds First to Last.
inline std::vector<unsigned> SeedRange(unsigned First, unsigned Last) {
  std::vector<unsigned> seeds;
  for (unsigned long s = First; s <= Last; ++s) seeds.push_back(unsigned(s));
  return seeds;
}

// The suite's own seeds, unless the variable Name is set: "N" runs seed N
// alone, "A-B" seeds A to B. A value that reads as no seed (not a number,
// B before A) runs the suite's own.
inline std::vector<unsigned> SeedsFrom(const char* Name, std::vector<unsigned> Own) {
  const char* v = std::getenv(Name);
  if (v == nullptr || *v == '\0') return Own;
  char* end = nullptr;
  const unsigned long a = std::strtoul(v, &end, 10);
  if (end == v) return Own;
  unsigned long b = a;
  if (*end == '-') {
    const char* rest = end + 1;
    b = std::strtoul(rest, &end, 10);
    if (end == rest) return Own;
  }
  if (*end != '\0' || b < a) return Own;
  return SeedRange(unsigned(a), unsigned(b));
}

// One batch of the suite's own seeds, First to Last, for a property split
// into tests that run side by side. Seeds the variable Name names run in
// the batch that starts at 1 alone, so that a replay runs once.
inline std::vector<unsigned> BatchSeedsFrom(const char* Name, unsigned First, unsigned Last) {
  const char* v = std::getenv(Name);
  if (v == nullptr || *v == '\0') return SeedRange(First, Last);
  return First == 1 ? SeedsFrom(Name, SeedRange(First, Last)) : std::vector<unsigned>{};
}

}  // namespace test_support
