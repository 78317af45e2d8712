#include "platform/gdi/FontSetup.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/gdi/FontSetText.inc"  // generated from fonts.conf: kProjectFontSetText
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Types.h"

void UseProjectFontSet() {
  // The configuration is made here from the set's text, compiled into the
  // program: a program installed or moved away from the tree it was built in
  // draws with the same faces. fontconfig's own start would also read every
  // rule file the system ships (only for their descriptions), which costs
  // more than the rest of its start together. Once set, the toolkit's
  // start-up of fontconfig finds it made, so a user's FONTCONFIG_FILE does
  // not change the metrics; the variable is left as the user set it for the
  // programs this one starts.
  static const bool made = [] {
    FcConfig* config = FcConfigCreate();
    if (config == nullptr) return false;
    // No rescan: a later look at the font folders would rebuild the
    // configuration from the system's files, not from this text.
    FcConfigSetRescanInterval(config, 0);
    const bool ok =
        FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kProjectFontSetText), FcTrue) &&
        FcConfigBuildFonts(config) && FcConfigSetCurrent(config);
    // The current configuration holds its own reference; a failed one goes,
    // and fontconfig then makes its own as it would for any program.
    FcConfigDestroy(config);
    return ok;
  }();
  (void)made;
}

std::vector<std::u16string> InstalledFamilyNames() {
  UseProjectFontSet();  // the program's configuration, not the system's
  std::vector<std::u16string> names;
  const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> all(FcPatternCreate(), FcPatternDestroy);
  const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> what(FcObjectSetBuild(FC_FAMILY, nullptr),
                                                                         FcObjectSetDestroy);
  if (!all || !what) return names;
  const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(FcFontList(nullptr, all.get(), what.get()),
                                                                      FcFontSetDestroy);
  if (!fonts) return names;
  for (int i = 0; i < fonts->nfont; ++i) {
    // A font names each of its families (a weight or width family besides
    // its base one); the file's names are outside data, so bad UTF-8 goes.
    FcChar8* family = nullptr;
    for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n) {
      const auto* bytes = reinterpret_cast<const char*>(family);
      const std::size_t len = std::char_traits<char>::length(bytes);
      int chars = 0, width = 0;
      if (len == 0 || FcUtf8Len(family, int(len), &chars, &width) == FcFalse) continue;
      names.push_back(Utf8ToString(std::string_view(bytes, len)));
    }
  }
  // The order and letter case of the string lists' own look-up.
  std::sort(names.begin(), names.end(),
            [](const std::u16string& a, const std::u16string& b) { return AnsiCompareText(a, b) < 0; });
  names.erase(std::unique(names.begin(), names.end(),
                          [](const std::u16string& a, const std::u16string& b) { return AnsiSameText(a, b); }),
              names.end());
  return names;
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
