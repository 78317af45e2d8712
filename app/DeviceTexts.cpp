/*
 * Turns text reported by the programmer and its bootloader into the strings the dialogs and error
 * box show. Each function works only on its own input.
 */
#include "app/DeviceTexts.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/StrUtils.h"
#include "programmer/BootloadProtocol.h"
#include "transport/TransportUtils.h"

TUsbVersionText ParseUsbVersionText(String S) {
  TUsbVersionText r;
  // For "ver:2.1.bld:5 2022-05-01 12:34:56", w is "ver:2.1.bld:5". Dropping up to ":" leaves
  // "2.1.bld:5", which gives x "2.1." and w "5", so the result is "ver. 2.1.5".
  if (S.find(u"ver:") != String::npos) {
    String w = Fetch(S, u" ");
    Fetch(w, u":");
    const String x = Fetch(w, u"bld:");
    r.Version = u"ver. " + x + w;
  } else {
    r.Version = Fetch(S, u" ");
  }
  r.Date = Fetch(S, u" ");
  r.Time = Fetch(S, u" ");
  return r;
}

String ShownMicrocontrollerName(const String& Name) {
  // This guard also keeps back() off an empty name.
  if (Name.size() <= 2) return Name;
  String shown = UpperCase(Name.substr(0, 2)) + Name.substr(2);
  // Only a last character above '?' is upper-cased, which leaves digits alone: "atmega8" keeps its
  // "8".
  if (shown.back() > u'?') shown = shown.substr(0, shown.size() - 1) + UpperCase(shown.substr(shown.size() - 1));
  return shown;
}

bool TryFormatClockMHz(const String& Hertz, String& Text) {
  double hz = 0;
  if (!TryStrToFloat(Hertz, hz)) return false;
  // 16000000 Hz gives 16, which is shown as "16.000 MHz".
  Text = FormatFloat(u"##.000 MHz", hz / 1000000);
  return true;
}

String ClientStatusText(const String& Text, Integer Code, bool WindowClosing) {
  // The page loop's text when the programmer stopped asking for pages.
  if (Code == QVBL_ERR_FAILED && Text == u"Timeout") {
    const String what =
        u"The programmer stopped answering during the upload (Timeout), so its firmware is not complete. ";
    if (WindowClosing)
      return what + u"Unplug the programmer, plug it in again, start this program again and update the firmware "
                    u"once more.";
    return what + u"Unplug the programmer, plug it in again and press UPDATE NOW once more.";
  }
  return Text;
}
