/*
 * Defines the process-wide format settings with their defaults and derives SysLocale once, at
 * static initialization, from the locale environment.
 */
#include "platform/rtl/FormatSettings.h"

TFormatSettings FormatSettings;


#include <cstdlib>
#include <string_view>

TSysLocale SysLocaleOf(const std::string& LocaleName) {
  const std::string_view name(LocaleName);
  // The language is the name up to the first '_', '.' or '@' and is compared exactly, so
  // "ar_EG.UTF-8" sets MiddleEast but "AR" does not.
  const std::string_view language = name.substr(0, name.find_first_of("_.@"));
  TSysLocale r;
  for (std::string_view rtl : {"ar", "he", "iw", "fa", "ur", "yi", "ps", "ckb", "dv", "sd", "ug", "syr"})
    if (language == rtl) r.MiddleEast = true;
  for (std::string_view cjk : {"zh", "ja", "ko"})
    if (language == cjk) r.FarEast = true;
  return r;
}

namespace {

TSysLocale SysLocaleFromEnvironment() {
  // The first variable that is set and non-empty decides, even when its language is unrecognized;
  // with none set, both flags stay false.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return SysLocaleOf(value);
  }
  return {};
}

}  // namespace

TSysLocale SysLocale = SysLocaleFromEnvironment();
