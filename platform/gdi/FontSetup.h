#pragma once
// The project's font set: the fontconfig file the layer draws with, and the
// Windows face names it maps to installed families.
#include <string>
#include <string_view>
#include <vector>

// Makes fontconfig's configuration from the project's font file, whose text
// the program carries, so the program and every test draw with the same faces
// and metrics wherever the program lies. Call before the Qt application object
// is created (the layer's start-up does); later calls change nothing.
void UseProjectFontSet();

// Every family name of every font in the project's font set, as fontconfig
// lists them (a face of several families under each), each once in any
// letter case, sorted. No generic alias (sans-serif) is one of them.
std::vector<std::u16string> InstalledFamilyNames();

// The Windows face names the font file maps to installed families (its
// aliases): the program may ask for them as for installed fonts, though the
// screen's font list holds only the installed families. Never empty.
const std::vector<std::u16string>& MappedFaceNames();

// The entry of MappedFaceNames() a face name is, in any letter case, or null.
const std::u16string* FindMappedFaceName(std::u16string_view name);
