// The player's language. The program's texts are written in English in the code and the
// resources, one byte a letter in the program's code page; they are the keys of a gettext
// catalogue (a .mo file), whose translations are kept here in the same code page, so that
// every caller keeps its one-byte texts. The code page follows the language: Windows-1252
// for English, German, French and Spanish, Windows-1250 for Polish, as the desktop of the
// classic game had it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class CodePage { Western, CentralEuropean };

struct LanguageInfo {
  const char* code;  // the catalogue's name, as in LANGUAGE and the locale folders
  const char* name;  // in the language itself, in its code page
  CodePage codePage;
};

// English first (no catalogue), then the translations, in the order of the Language menu.
extern const LanguageInfo kLanguages[];
extern const size_t kLanguageCount;
// The tests' pseudo-language: every text longer, with marks on its letters. Chosen only
// through the environment, never offered in the menu.
extern const char kPseudoLanguage[];

// The language for a setting ("" or unknown: the system's) and an environment (getenv):
// LANGUAGE, a list in order of preference (POSIX names or a browser's: de_DE, de-DE), then
// the first set of LC_ALL, LC_MESSAGES and
// LANG; "C" and "POSIX" are English. The result is a code of kLanguages or the pseudo-
// language; "en" when nothing asks for another.
std::string ChooseLanguage(const std::string& setting, const char* (*environment)(const char*));
const LanguageInfo* FindLanguage(const std::string& code);

// Reads a catalogue (the bytes of a .mo file) into pairs of English and translated text,
// both in UTF-8 as the file has them; entries without a translation are left out. False for
// bytes that are no catalogue.
bool ParseCatalogue(const std::string& bytes, std::vector<std::pair<std::string, std::string>>* out);

// Makes code the language of every later Translate: its catalogue is looked for as
// FOLDER/<code>/LC_MESSAGES/wopple.mo in each folder given, the first found is read. English
// needs none. False (and English) when no catalogue of the language could be read.
bool UseLanguage(const std::string& code, const std::vector<std::string>& localeFolders);
// The language in use, and its code page.
const std::string& CurrentLanguage();
CodePage ActiveCodePage();

// The text in the language in use; the English text itself when the catalogue has none.
// The result lives until the next UseLanguage.
const char* Translate(const char* english);

// The code page's texts for the fonts and the window system, and back: the byte that
// holds a letter (a Unicode code point) in the code page in use, or -1 when it has none.
std::string CodePageToUtf8(const char* text, size_t count, CodePage page);
std::string CodePageToUtf8(const char* text, size_t count);
int CodePageByte(long codePoint, CodePage page);
int CodePageByte(long codePoint);
// UTF-8 into the code page; a letter it cannot hold becomes '?'.
std::string Utf8ToCodePage(const std::string& utf8, CodePage page);

// A text the player reads: looked up in the catalogue when it is used. TR_NOOP marks a
// text that is looked up later, where it is used (tables of texts); it stays a literal, so
// that literals beside it join it.
#define TR(text) Translate(text)
#define TR_NOOP(text) text
