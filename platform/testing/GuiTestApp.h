#pragma once
// For tests and benchmarks: the process's application object (made by the
// message loop, with the project's font set), headless unless the
// environment names a display platform. Call on the main thread.
#include <string>
#include <vector>

void EnsureGuiApplication();
// Makes the headless platform the one the application object will take
// unless the environment names another; what EnsureGuiApplication does
// first. A suite calls it before any test, so that the platform does not
// depend on whether a test that makes windows without this kit runs first.
void DefaultToHeadlessPlatform();
// Forgets the pictures the toolkit keeps by name (its pixmap cache), so that
// the next paint reads them again the toolkit's own way.
void ForgetCachedPictures();
// Writes an icon theme named Name under Folder/icons: each icon a square of
// one colour (RGB, 0xRRGGBB) in 16 and 32 pixels, file types under
// "mimetypes" and the rest under "places"; then makes it the desktop's icon
// theme for the process, with no other theme to fall back to.
struct TSolidIcon {
  const char* Name;
  unsigned Rgb;
};
void UseSolidIconTheme(const std::string& Folder, const std::string& Name, const std::vector<TSolidIcon>& Icons);
