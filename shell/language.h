// The player's language: chosen at the start from the settings and the environment, and
// changed from Options, Language, which loads the menu again in the new language.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

// Before the menu is loaded: the language of the setting, else the environment's.
void ChooseStartLanguage();
// The folders a catalogue is looked for in: beside the program (the build, the page), then
// the installed copy's share/locale.
std::vector<std::string> LocaleFolders();
// Options, Language: item 0 the system's, n the n-th language of kLanguages.
void ChangeLanguage(HWND hwnd, int item);
