#pragma once
// The project's font set: the fontconfig file the layer draws with, and the
// Windows face names it maps to installed families.
#include <string>
#include <vector>

// Points fontconfig at the project's font file, so the program and every test
// draw with the same faces and metrics. Call before the Qt application object
// is created (the layer's start-up does); later calls change nothing.
void UseProjectFontSet();

// The Windows face names the font file maps to installed families (its
// aliases): the program asks for them as for installed fonts, so they count
// as installed wherever fonts are listed or looked up. Never empty.
const std::vector<std::u16string>& MappedFaceNames();
