/*
 * Adds the toolbar's units to Units by name. Each unit gets a start routine, and the two
 * theme-library units also get a finish routine. The toolbar unit sets up its shared state first
 * and then registers the toolbar, button and container classes.
 */
#include "toolbar/ToolBarUnits.h"

#include "platform/theme/UxTheme.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/ZadEdevAziContainer.h"
#include "toolbar_shared/AdvTBXPVS.h"
#include "toolbar_shared/ToolBarShared.h"

void AddToolBarUnits(TUnitSequence& Units) {
  Units.Add(u"ThemeModules", [] { RegisterThemeModules(); });
  Units.Add(u"AdvTBXPVS", [] { advtbxpvs::InitializeAdvTBXPVS(); }, [] { advtbxpvs::FinalizeAdvTBXPVS(); });
  Units.Add(u"AdvXPVS", [] { advxpvs::BindXPThemeLibrary(); }, [] { advxpvs::ReleaseXPThemeLibrary(); });
  Units.Add(u"AdvToolBar", [] {
    toolbar::InitializeToolBarShared();
    toolbar::RegisterToolBarClasses();
    toolbar::RegisterToolBarButtonClasses();
    toolbar::RegisterToolBarContainerClass();
  });
}
