#include "platform/gdi/FontSetup.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>

void UseProjectFontSet() {
  // Overrides a user's FONTCONFIG_FILE on purpose: metrics must not depend on
  // it. Kept for what the process starts, too.
  setenv("FONTCONFIG_FILE", RYX_FONTCONFIG_FILE, 1);
  // The configuration is made here from the one file; fontconfig's own start
  // would also read every rule file the system ships (only for their
  // descriptions), which costs more than the rest of its start together.
  // Once set, the toolkit's start-up of fontconfig finds it made.
  static const bool made = [] {
    FcConfig* config = FcConfigCreate();
    if (config == nullptr) return false;
    const bool ok = FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(RYX_FONTCONFIG_FILE), FcTrue) &&
                    FcConfigBuildFonts(config) && FcConfigSetCurrent(config);
    // The current configuration holds its own reference; a failed one goes,
    // and fontconfig then makes its own from FONTCONFIG_FILE as before.
    FcConfigDestroy(config);
    return ok;
  }();
  (void)made;
}

const std::vector<std::u16string>& MappedFaceNames() {
  // Kept in step with the aliases of fonts.conf; Tahoma is installed itself.
  static const std::vector<std::u16string> names{u"Arial",         u"Helvetica",      u"Times New Roman",
                                                  u"Courier New",   u"Segoe UI",       u"Segoe UI Emoji",
                                                  u"Verdana",       u"MS Sans Serif",  u"Microsoft Sans Serif",
                                                  u"Tahoma"};
  return names;
}

const std::u16string* FindMappedFaceName(std::u16string_view name) {
  // The names are ASCII; face names match in any letter case.
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
  const std::vector<std::u16string>& names = MappedFaceNames();
  const auto it = std::find_if(names.begin(), names.end(), [&](const std::u16string& f) {
    return std::equal(f.begin(), f.end(), name.begin(), name.end(),
                      [&](char16_t a, char16_t b) { return lower(a) == lower(b); });
  });
  return it != names.end() ? &*it : nullptr;
}
