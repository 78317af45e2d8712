#include "ribbon/KeyTips.h"

#include <algorithm>

#include "platform/rtl/StrUtils.h"
#include "platform/win/Keyboard.h"

namespace ribbon {

bool TKeyTips::KeyToChar(Word Key, Char& Out) {
  if ((Key >= u'0' && Key <= u'9') || (Key >= u'A' && Key <= u'Z')) {
    Out = Char(Key);
    return true;
  }
  if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD0 + 9) {
    Out = Char(u'0' + (Key - VK_NUMPAD0));
    return true;
  }
  return false;
}

bool TKeyTips::IsModifier(Word Key) {
  switch (Key) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK: return true;
    default: return false;
  }
}

bool TKeyTips::StartsWith(const String& B, const String& A) {
  if (A.size() > B.size()) return false;
  return AnsiSameText(StringView(B).substr(0, A.size()), A);
}

namespace {

bool Clash(const String& A, const String& B) { return TKeyTips::StartsWith(A, B) || TKeyTips::StartsWith(B, A); }

}  // namespace

std::vector<String> TKeyTips::MakeSound(const std::vector<String>& Wanted) { return MakeSound(Wanted, {}); }

std::vector<String> TKeyTips::MakeSound(const std::vector<String>& Wanted, const std::vector<String>& Reserved) {
  std::vector<String> out(Wanted.size());
  // Tips are characters of any alphabet ("\u00DC" on a German ribbon).
  for (std::size_t i = 0; i < Wanted.size(); ++i) out[i] = AnsiUpperCase(Wanted[i]);
  std::vector<String> reserved;
  for (const String& r : Reserved)
    if (!r.empty()) reserved.push_back(AnsiUpperCase(r));
  auto clashesReserved = [&reserved](const String& T) {
    return std::any_of(reserved.begin(), reserved.end(), [&T](const String& U) { return Clash(T, U); });
  };
  // Groups by first character; a tip clashes only within its group (and
  // with a reserved tip of the same first character).
  std::vector<bool> done(out.size(), false);
  // Wanted tips that found no text in their group.
  std::vector<std::size_t> homeless;
  static const String Seconds = u"123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (done[i] || out[i].empty()) continue;
    const Char first = out[i][0];
    std::vector<std::size_t> group;
    for (std::size_t j = i; j < out.size(); ++j)
      if (!done[j] && !out[j].empty() && out[j][0] == first) group.push_back(j);
    bool sound = true;
    for (std::size_t a = 0; a < group.size() && sound; ++a) {
      if (clashesReserved(out[group[a]])) sound = false;
      for (std::size_t b = a + 1; b < group.size() && sound; ++b)
        if (Clash(out[group[a]], out[group[b]])) sound = false;
    }
    for (std::size_t j : group) done[j] = true;
    if (sound) continue;
    // Every tip of the clashing group gets at least two characters, so no
    // one-letter tip can shadow the others.
    std::vector<String> taken = reserved;
    auto fits = [&taken](const String& T) {
      return std::none_of(taken.begin(), taken.end(), [&T](const String& U) { return Clash(T, U); });
    };
    // Tips of two characters or more keep their text first where it fits.
    std::vector<bool> kept(out.size(), false);
    for (std::size_t j : group)
      if (out[j].size() >= 2 && fits(out[j])) {
        taken.push_back(out[j]);
        kept[j] = true;
      }
    for (std::size_t j : group) {
      if (kept[j]) continue;
      String chosen;
      for (std::size_t k = 0; chosen.empty() && k < Seconds.size(); ++k) {
        const String candidate{first, Seconds[k]};
        if (fits(candidate)) chosen = candidate;
      }
      out[j] = chosen;
      if (!chosen.empty())
        taken.push_back(chosen);
      else if (!reserved.empty())
        homeless.push_back(j);
    }
  }
  // A reserved tip took the whole first character (a one-letter tip): the
  // tips it pushed out take the first text free on the whole level, a
  // letter, a digit, then two characters.
  static const String Singles = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789";
  for (std::size_t j : homeless) {
    auto fitsAll = [&](const String& T) {
      if (clashesReserved(T)) return false;
      for (std::size_t k = 0; k < out.size(); ++k)
        if (k != j && !out[k].empty() && Clash(T, out[k])) return false;
      return true;
    };
    for (std::size_t a = 0; out[j].empty() && a < Singles.size(); ++a)
      if (const String candidate{Singles[a]}; fitsAll(candidate)) out[j] = candidate;
    for (std::size_t a = 0; out[j].empty() && a < Singles.size(); ++a)
      for (std::size_t b = 0; out[j].empty() && b < Seconds.size(); ++b) {
        const String candidate{Singles[a], Seconds[b]};
        if (fitsAll(candidate)) out[j] = candidate;
      }
  }
  return out;
}

Integer TKeyTips::VisibleCount() const { return Integer(std::count(FVisible.begin(), FVisible.end(), true)); }

bool TKeyTips::MenuKeyDown(Word Key, bool CanArm) {
  if (Key != VK_MENU && Key != VK_F10) {
    CancelArming();
    return false;
  }
  if (FState == TKeyTipState::Showing) {
    if (FLevel == TKeyTipLevel::Tabs) {
      // A second press after the first was released leaves key-tip mode; a
      // press still held (repeat) changes nothing.
      if (FAltDown) return false;
      Hide();
      return true;
    }
    // Below the tabs the level's tips go and the key arms the tabs' tips.
    Hide();
  }
  if (!CanArm) {
    CancelArming();
    return false;
  }
  if (FState == TKeyTipState::Idle) FDelay = 0;
  FState = TKeyTipState::Armed;
  FAltDown = true;
  FOnlyAlt = true;
  FArmKey = Key;
  return true;
}

void TKeyTips::CancelArming() {
  FOnlyAlt = false;
  if (FState == TKeyTipState::Armed) {
    FState = TKeyTipState::Idle;
    FDelay = 0;
  }
}

TKeyTipTick TKeyTips::Tick(bool AltDown, bool F10Down) {
  if (FState != TKeyTipState::Armed || !FOnlyAlt) {
    FDelay = 0;
    if (FState == TKeyTipState::Armed) FState = TKeyTipState::Idle;
    return TKeyTipTick::Stop;
  }
  if (!AltDown && !F10Down) {
    // Released alone: the tips show now.
    FDelay = 0;
    FOnlyAlt = false;
    FAltDown = false;
    FState = TKeyTipState::Idle;
    return TKeyTipTick::Activate;
  }
  FDelay += TimerInterval;
  if (FDelay >= HoldDelay && AltDown && FArmKey == VK_MENU) {
    // Held: the tips show while Alt is still down (it stays held).
    FDelay = 0;
    FOnlyAlt = false;
    FState = TKeyTipState::Idle;
    return TKeyTipTick::Activate;
  }
  return TKeyTipTick::Wait;
}

void TKeyTips::Show(TKeyTipLevel Level, const std::vector<String>& Wanted, bool OwnerTips,
                    const std::vector<String>& Reserved) {
  FState = TKeyTipState::Showing;
  FLevel = Level;
  FOwnerTips = OwnerTips;
  FTyped.clear();
  FCharAwaited = false;
  FTips = MakeSound(Wanted, Reserved);
  FVisible.assign(FTips.size(), false);
  for (std::size_t i = 0; i < FTips.size(); ++i) FVisible[i] = !FTips[i].empty();
}

bool TKeyTips::OwnerTipsLeft(Integer Left) {
  if (FState != TKeyTipState::Showing) return false;
  if (Left > 0 || VisibleCount() > 0) return true;
  Hide();
  return false;
}

void TKeyTips::Hide() {
  FCharAwaited = false;
  FState = TKeyTipState::Idle;
  FLevel = TKeyTipLevel::Tabs;
  FOwnerTips = false;
  FOnlyAlt = false;
  FDelay = 0;
  FTips.clear();
  FVisible.clear();
}

TKeyTipAnswer TKeyTips::Key(Word Key, Integer& Index) {
  Index = -1;
  if (FState != TKeyTipState::Showing) return TKeyTipAnswer::Ended;
  if (Key == VK_ESCAPE) {
    if (FLevel == TKeyTipLevel::Tabs) Hide();
    // Otherwise the owner shows the level before with its tips.
    return TKeyTipAnswer::Back;
  }
  if (IsModifier(Key)) return TKeyTipAnswer::Ignored;
  Char c = 0;
  if (!KeyToChar(Key, c)) {
    Hide();
    return TKeyTipAnswer::Ended;
  }
  return Type(c, Index);
}

namespace {

// Keys whose character comes in its own message: the letters and digits of
// the main keys, the punctuation keys and the keys the window system names
// only by what they type.
bool TypesACharacter(Word Key) {
  return (Key >= u'0' && Key <= u'9') || (Key >= u'A' && Key <= u'Z') || Key == VK_PACKET ||
         (Key >= VK_OEM_1 && Key <= VK_OEM_3) || (Key >= VK_OEM_4 && Key <= VK_OEM_7) || Key == VK_OEM_102;
}

}  // namespace

TKeyTipAnswer TKeyTips::KeyDown(Word Key, Integer& Index) {
  Index = -1;
  FCharAwaited = false;
  if (FState != TKeyTipState::Showing) return TKeyTipAnswer::Ended;
  if (Key == VK_ESCAPE || IsModifier(Key)) return this->Key(Key, Index);
  if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD0 + 9) return this->Key(Key, Index);
  if (TypesACharacter(Key)) {
    FCharAwaited = true;
    return TKeyTipAnswer::Typing;
  }
  Hide();
  return TKeyTipAnswer::Ended;
}

TKeyTipAnswer TKeyTips::Type(Char C, Integer& Index) {
  Index = -1;
  FCharAwaited = false;
  if (FState != TKeyTipState::Showing) return TKeyTipAnswer::Ended;
  if (C < u' ' || C == 0x7F) {
    Hide();
    return TKeyTipAnswer::Ended;
  }
  FTyped += AnsiUpperCase(String(1, C));
  bool partial = false;
  for (std::size_t i = 0; i < FTips.size(); ++i) {
    if (!FVisible[i]) continue;
    if (AnsiSameText(FTips[i], FTyped)) {
      // Sound tips: no other can still match.
      Index = Integer(i);
      return TKeyTipAnswer::Matched;
    }
    if (StartsWith(FTips[i], FTyped))
      partial = true;
    else
      FVisible[i] = false;
  }
  if (partial) return TKeyTipAnswer::Partial;
  // No tip starts with what was typed: nothing left to show or to type,
  // unless some of the owner's tips still do (it tells).
  if (!FOwnerTips) Hide();
  return TKeyTipAnswer::NoMatch;
}

}  // namespace ribbon
