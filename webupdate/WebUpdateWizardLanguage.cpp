/*
 * Gives each wizard language table its texts. kLanguageDefaults pairs every text member with its
 * English and Polish default, and the constructors loop over it to fill a table. Texts() pairs the
 * same members with their published names; Assign and the type registration both walk it, so a
 * text must appear in both lists to be copied, stored and given its default.
 * LoadMainWindowLanguageTexts writes the values the main window's resource holds into two existing
 * tables, by member, without streaming.
 */
#include "webupdate/WebUpdateWizardLanguage.h"

#include <utility>

#include "platform/rtl/TypInfo.h"

namespace {

using TLang = TWebUpdateWizardLanguage;

// One row per text. Member is a pointer to a String member, so a single loop can write the same
// field of any table, such as this->*d.Member or English->*d.Member.
struct TLanguageDefault {
  String TLang::*Member;
  const char16_t* English;
  const char16_t* Polish;  // nullptr: the English text stays
};

// Every text with its English and Polish default, in published order.
const TLanguageDefault kLanguageDefaults[] = {
    {&TLang::Welcome, u"Press start to start checking for available application updates ...",
     u"Naciśnij START, aby sprawdzić dostępność uaktualnień..."},
    {&TLang::StartButton, u"Start", u"Start"},
    {&TLang::NextButton, u"Next", u"Dalej"},
    {&TLang::ExitButton, u"Exit", u"Wyjście"},
    {&TLang::RestartButton, u"Restart", u"Zakończ"},
    {&TLang::CancelButton, u"Cancel", u"Anuluj"},
    {&TLang::FailedDownload, u"Failed to download updates", u"Nie udało się pobrać uaktualnienia"},
    {&TLang::GetUpdateButton, u"Get update", u"Pobierz"},
    {&TLang::NewVersionFound, u"New version found", u"Znaleziono nową wersję"},
    {&TLang::NewVersion, u"New version", u"Nowa wersja"},
    {&TLang::NoNewVersionAvail, u"No new version available.", u"Nie znaleziono nowszej wersji"},
    {&TLang::NewVersionAvail, u"New version available.", u"Dostępna jest nowsza wersja"},
    {&TLang::CurrentVersion, u"Current version", u"Aktualna wersja"},
    {&TLang::NoFilesFound, u"No files found for update", u"Nie odnaleziono plików na serwerze"},
    {&TLang::NoUpdateOnServer, u"No update found on server ...", u"brak aktualizacji na serwerze!"},
    {&TLang::CannotConnect, u"Could not connect to update server or", u"Brak połączenia z serwerem lub"},
    {&TLang::WhatsNew, u"What's new", u"Co nowego?"},
    {&TLang::License, u"License agreement", u"Licencja"},
    {&TLang::AcceptLicense, u"I accept", u"Akceptuję licencję"},
    {&TLang::NotAcceptLicense, u"I do not accept", u"Nie akceptuję licencji"},
    {&TLang::ComponentsAvail, u"Available application components", u"Dostępne komponenty"},
    {&TLang::DownloadingFiles, u"Downloading files", u"Pobieranie plików"},
    {&TLang::CurrentProgress, u"Current file progress", u"Postęp aktualnego pliku"},
    {&TLang::TotalProgress, u"Total file progress", u"Łączny postęp"},
    {&TLang::UpdateComplete, u"Update completed ...", u"Aktualizacja zakończona !"},
    {&TLang::RestartInfo, u"Press restart to start the updated application.",
     u"Naciśnij ZAKOŃCZ, aby uruchomić nową wersję aplikacji"},
    {&TLang::WhatsNewPopup, u"View in Notepad", nullptr},
    {&TLang::LicensePopup, u"View in Notepad", nullptr},
    {&TLang::Connecting, u"Connecting to the update server ...", u"Łączenie z serwerem aktualizacji..."},
    {&TLang::NoConnection, u"Could not connect to the update server.", u"Brak połączenia z serwerem aktualizacji."},
    {&TLang::UpdateRefused, u"An update was found on the server, but it was refused:",
     u"Na serwerze znaleziono aktualizację, ale została odrzucona:"},
    {&TLang::RefusedUnproven,
     u"it came over a connection that does not prove where it comes from (only HTTPS with a valid certificate, "
     u"SFTP to a known server or a local file does).",
     u"przyszła połączeniem, które nie potwierdza jej pochodzenia (potwierdza je tylko HTTPS z ważnym certyfikatem, "
     u"SFTP do znanego serwera lub plik lokalny)."},
    {&TLang::RefusedPlaces, u"it would put files in a folder an update may not write to.",
     u"umieściłaby pliki w folderze, do którego aktualizacja nie może pisać."},
    {&TLang::RefusedOlder, u"it is an older build of the program than the one installed.",
     u"jest starszą wersją programu niż zainstalowana."},
    {&TLang::WhatsNewTooLarge, u"The description of what is new is larger than 1 MiB; it is not shown.",
     u"Opis nowości jest większy niż 1 MiB; nie zostanie pokazany."},
    {&TLang::LicenseTooLarge,
     u"The license agreement is larger than 1 MiB; it cannot be shown, so the update stops.",
     u"Licencja jest większa niż 1 MiB; nie można jej pokazać, więc aktualizacja zostaje przerwana."},
};

}  // namespace

// Writes the English default into every member listed in kLanguageDefaults.
// TWebUpdateWizardEnglish adds nothing, so it ends up with these same texts.
TWebUpdateWizardLanguage::TWebUpdateWizardLanguage(TComponent* AOwner) : TComponent(AOwner) {
  for (const TLanguageDefault& d : kLanguageDefaults) this->*d.Member = d.English;
}

// Copies only the members listed by Texts(); the component's name and owner stay as they are. A
// nullptr or a source of another class fails the dynamic_cast, and the call then returns without
// changing anything.
void TWebUpdateWizardLanguage::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TWebUpdateWizardLanguage*>(Source);
  if (other == nullptr) return;  // not a language table: nothing to copy, no error
  for (const TText& t : Texts()) this->*t.Member = other->*t.Member;
}

// A function-local static, built on the first call and kept for the life of the process, so
// callers may hold the returned reference. Each Name must match the published property name that a
// resource stores the text under.
const std::vector<TWebUpdateWizardLanguage::TText>& TWebUpdateWizardLanguage::Texts() {
  static const std::vector<TText> texts = {
      {u"Welcome", &TLang::Welcome},
      {u"StartButton", &TLang::StartButton},
      {u"NextButton", &TLang::NextButton},
      {u"ExitButton", &TLang::ExitButton},
      {u"RestartButton", &TLang::RestartButton},
      {u"CancelButton", &TLang::CancelButton},
      {u"FailedDownload", &TLang::FailedDownload},
      {u"GetUpdateButton", &TLang::GetUpdateButton},
      {u"NewVersionFound", &TLang::NewVersionFound},
      {u"NewVersion", &TLang::NewVersion},
      {u"NoNewVersionAvail", &TLang::NoNewVersionAvail},
      {u"NewVersionAvail", &TLang::NewVersionAvail},
      {u"CurrentVersion", &TLang::CurrentVersion},
      {u"NoFilesFound", &TLang::NoFilesFound},
      {u"NoUpdateOnServer", &TLang::NoUpdateOnServer},
      {u"CannotConnect", &TLang::CannotConnect},
      {u"WhatsNew", &TLang::WhatsNew},
      {u"License", &TLang::License},
      {u"AcceptLicense", &TLang::AcceptLicense},
      {u"NotAcceptLicense", &TLang::NotAcceptLicense},
      {u"ComponentsAvail", &TLang::ComponentsAvail},
      {u"DownloadingFiles", &TLang::DownloadingFiles},
      {u"CurrentProgress", &TLang::CurrentProgress},
      {u"TotalProgress", &TLang::TotalProgress},
      {u"UpdateComplete", &TLang::UpdateComplete},
      {u"RestartInfo", &TLang::RestartInfo},
      {u"WhatsNewPopup", &TLang::WhatsNewPopup},
      {u"LicensePopup", &TLang::LicensePopup},
      {u"Connecting", &TLang::Connecting},
      {u"NoConnection", &TLang::NoConnection},
      {u"UpdateRefused", &TLang::UpdateRefused},
      {u"RefusedUnproven", &TLang::RefusedUnproven},
      {u"RefusedPlaces", &TLang::RefusedPlaces},
      {u"RefusedOlder", &TLang::RefusedOlder},
      {u"WhatsNewTooLarge", &TLang::WhatsNewTooLarge},
      {u"LicenseTooLarge", &TLang::LicenseTooLarge},
  };
  return texts;
}

// By the time this loop runs, the base constructor has already written every English text. Rows
// whose Polish value is nullptr are skipped, so WhatsNewPopup and LicensePopup stay "View in
// Notepad".
TWebUpdateWizardPolish::TWebUpdateWizardPolish(TComponent* AOwner) : TWebUpdateWizardLanguage(AOwner) {
  for (const TLanguageDefault& d : kLanguageDefaults)
    if (d.Polish != nullptr) this->*d.Member = d.Polish;
}

// Either pointer may be nullptr, and that table is then left untouched. Each table is given its
// name first and then every text from kLanguageDefaults.
void LoadMainWindowLanguageTexts(TWebUpdateWizardEnglish* English, TWebUpdateWizardPolish* Polish) {
  // The resource stores every text by its published name; each lands in its
  // member as streaming would put it there (no class registration needed).
  if (English != nullptr) {
    English->SetName(u"WebUpdateWizardEnglish1");
    for (const TLanguageDefault& d : kLanguageDefaults) English->*d.Member = d.English;
  }
  if (Polish != nullptr) {
    Polish->SetName(u"WebUpdateWizardPolish1");
    for (const TLanguageDefault& d : kLanguageDefaults) {
      // A row without a Polish text stores the English one. For WhatsNewPopup, for example, stored
      // becomes "View in Notepad".
      String stored = d.Polish != nullptr ? d.Polish : d.English;
      // These two overrides are why a table loaded here holds a different CurrentProgress and
      // RestartInfo from a freshly built TWebUpdateWizardPolish; every other text matches the
      // constructor's.
      if (d.Member == &TLang::CurrentProgress) stored = u"Postęp bieżącego pliku";
      if (d.Member == &TLang::RestartInfo) stored = u"Uruchom nową wersję aplikacji";
      Polish->*d.Member = stored;
    }
  }
}

void RegisterWebUpdateWizardLanguageClasses() {
  // Only the base class gets properties, one per Texts() entry, with the member used as both
  // getter and setter. The two subclasses are declared with it as their parent and add no
  // properties of their own.
  auto base = TClassInfo::Of<TWebUpdateWizardLanguage, TComponent>(u"TWebUpdateWizardLanguage");
  for (const TWebUpdateWizardLanguage::TText& t : TWebUpdateWizardLanguage::Texts())
    base.Property(t.Name, t.Member, t.Member);
  TClassInfo::Of<TWebUpdateWizardEnglish, TWebUpdateWizardLanguage>(u"TWebUpdateWizardEnglish");
  TClassInfo::Of<TWebUpdateWizardPolish, TWebUpdateWizardLanguage>(u"TWebUpdateWizardPolish");
  // All three classes are registered, so a table of any of the three kinds can be named in stored
  // data.
  RegisterClass(ClassInfoOf<TWebUpdateWizardLanguage>());
  RegisterClass(ClassInfoOf<TWebUpdateWizardEnglish>());
  RegisterClass(ClassInfoOf<TWebUpdateWizardPolish>());
}
