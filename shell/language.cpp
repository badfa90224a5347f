#include "shell/language.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "appstate/globals.h"
#include "base/i18n.h"
#include "ini/ini.h"
#include "shell/main.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// The browser's languages, in its order, as a LANGUAGE list ("de-DE:de:en").
// clang-format off
EM_JS(void, BrowserLanguages, (char* out, int size), {
  var text = (navigator.languages && navigator.languages.length) ? navigator.languages.join(':') : (navigator.language || "");
  stringToUTF8(text, out, size);
});
// clang-format on
#endif

namespace {

#if defined(__EMSCRIPTEN__)
// The page has no environment of its own: its LANGUAGE is the browser's list.
const char* Environment(const char* name) {
  static std::string languages;
  if (std::string(name) != "LANGUAGE") return nullptr;
  if (languages.empty()) {
    char list[256] = "";
    BrowserLanguages(list, sizeof list);
    languages = list;
  }
  return languages.c_str();
}
#else
const char* Environment(const char* name) { return std::getenv(name); }
#endif

void UseChosenLanguage() { UseLanguage(ChooseLanguage(LanguageSetting, Environment), LocaleFolders()); }

}  // namespace

std::vector<std::string> LocaleFolders() {
  const std::string program = StartupPath;
  return {program + "locale", program + "../../share/locale"};
}

void ChooseStartLanguage() {
  GetLanguage();
  UseChosenLanguage();
}

void ChangeLanguage(HWND hwnd, int item) {
  if (item < 0 || item > static_cast<int>(kLanguageCount)) return;
  SetLanguage(item == 0 ? "" : kLanguages[item - 1].code);
  UseChosenLanguage();
  // The same menu in the new language, every item as it was.
  HMENU fresh = LoadMenu(hInstance, "MainMenu");
  if (fresh == nullptr) return;
  for (UINT id = 0; id < 1000; ++id) {  // every command id of the program is below 1000
    const UINT state = GetMenuState(hMainMenu, id, MF_BYCOMMAND);
    if (state == 0xFFFFFFFF || (state & MF_POPUP) != 0) continue;
    CheckMenuItem(fresh, id, (state & MF_CHECKED) != 0 ? MF_CHECKED : MF_UNCHECKED);
    EnableMenuItem(fresh, id, state & (MF_GRAYED | MF_DISABLED));
  }
  if (SetMenu(hwnd, fresh) == FALSE) {
    DestroyMenu(fresh);
    return;
  }
  DestroyMenu(hMainMenu);
  hMainMenu = fresh;
  DrawMenuBar(hwnd);
  // The panels' words.
  InvalidateRect(hwnd, nullptr, FALSE);
}
