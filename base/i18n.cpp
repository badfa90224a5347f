/*
 * Chooses the player's language, loads its gettext catalogue and converts texts between UTF-8 and
 * the one-byte code pages. ChooseLanguage only works out a code; UseLanguage finds and parses the
 * file and stores the converted pairs in the one Catalogue that Current holds. Translate,
 * CurrentLanguage and the conversions without a page argument read that shared state, so their
 * results change with each UseLanguage. Until the first call, and after a failed one, the state is
 * English with no texts.
 */
#include "base/i18n.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unordered_map>

// The French name is split in two literals because a hex escape takes every hex digit that
// follows: the "a" would otherwise join \xE7.
const LanguageInfo kLanguages[] = {
    {"en", "English", CodePage::Western},
    {"de", "Deutsch", CodePage::Western},
    {"fr",
     "Fran\xE7"
     "ais",
     CodePage::Western},
    {"es", "Espa\xF1ol", CodePage::Western},
    {"pl", "Polski", CodePage::CentralEuropean},
};
const size_t kLanguageCount = sizeof kLanguages / sizeof kLanguages[0];
const char kPseudoLanguage[] = "qps";

namespace {

// Bytes 0x80 to 0xFF of each code page; 0 where the page has no letter.
constexpr uint16_t kWestern[128] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152,
    0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0,
    0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD,
    0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA,
    0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4,
    0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF};
constexpr uint16_t kCentralEuropean[128] = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, 0,      0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0,      0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9};

// The tables cover only the upper half: entry i belongs to byte 0x80 + i, so callers handle bytes
// below 0x80 themselves.
const uint16_t* Table(CodePage page) { return page == CodePage::CentralEuropean ? kCentralEuropean : kWestern; }

// Writes one to three bytes, enough for the 16-bit table entries and single bytes passed here.
// 0x20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
void AppendUtf8(std::string* out, long cp) {
  if (cp < 0x80) {
    *out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out += static_cast<char>(0xC0 | cp >> 6);
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out += static_cast<char>(0xE0 | cp >> 12);
    *out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The code point at *at (moved past it), or -1 for a byte that starts none.
long NextCodePoint(const std::string& s, size_t* at) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  // The caller must have *at inside the string. At least this byte is consumed even on failure, so
  // a loop over the text always moves on.
  const unsigned char c = b((*at)++);
  if (c < 0x80) return c;
  int more = 0;
  long cp = 0;
  if ((c & 0xE0) == 0xC0) {
    more = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    more = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    more = 3;
    cp = c & 0x07;
  } else {
    return -1;
  }
  for (int k = 0; k < more; ++k) {
    // The byte that breaks the sequence is not consumed: C3 followed by "a" gives -1, and the next
    // call returns the "a".
    if (*at >= s.size() || (b(*at) & 0xC0) != 0x80) return -1;
    cp = cp << 6 | (b((*at)++) & 0x3F);
  }
  return cp;
}

struct Catalogue {
  // The defaults are the English state; UseLanguage assigns a fresh Catalogue to return to it.
  std::string language = "en";
  CodePage page = CodePage::Western;
  std::unordered_map<std::string, std::string> texts;  // English (Western) to the translation
};

Catalogue& Current() {
  static Catalogue c;
  return c;
}

// Reads four bytes at any alignment; the caller must have checked that they lie within bytes. With
// swap, 0x01020304 becomes 0x04030201.
uint32_t Word(const std::string& bytes, size_t at, bool swap) {
  uint32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  if (swap) v = (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
  return v;
}

// "de_DE.UTF-8@euro" (or a browser's "de-DE") names "de"; "C" and "POSIX" English.
std::string LanguageOf(std::string locale) {
  if (const size_t end = locale.find_first_of("_.@-"); end != std::string::npos) locale.resize(end);
  if (locale == "C" || locale == "POSIX") return "en";
  return locale;
}

}  // namespace

// The match is exact and case-sensitive. The pseudo-language is not in the table, so it gives
// null.
const LanguageInfo* FindLanguage(const std::string& code) {
  for (size_t i = 0; i < kLanguageCount; ++i)
    if (code == kLanguages[i].code) return &kLanguages[i];
  return nullptr;
}

std::string ChooseLanguage(const std::string& setting, const char* (*environment)(const char*)) {
  // Only a language of the table is taken from the setting; the pseudo-language has to come from
  // the environment.
  if (FindLanguage(setting) != nullptr) return setting;
  const auto known = [](const std::string& code) { return FindLanguage(code) != nullptr || code == kPseudoLanguage; };
  // As gettext has it, LANGUAGE is not read when the locale is plainly "C".
  std::string locale;
  // The first variable that is not empty decides, even if its language is unknown: LC_ALL=it with
  // LANG=de ends in English unless LANGUAGE names a known one.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = environment(name);
    if (v != nullptr && *v != '\0') {
      locale = v;
      break;
    }
  }
  const char* list = environment("LANGUAGE");
  // The whole value is compared, so "C.UTF-8" or no locale at all still lets LANGUAGE decide.
  // "it:de_AT:fr" then gives "de", the first known entry.
  if (list != nullptr && locale != "C" && locale != "POSIX") {
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ':'))
      if (known(LanguageOf(item))) return LanguageOf(item);
  }
  const std::string chosen = LanguageOf(locale);
  return known(chosen) ? chosen : "en";
}

bool ParseCatalogue(const std::string& bytes, std::vector<std::pair<std::string, std::string>>* out) {
  out->clear();
  // The header is seven 4-byte words; this check covers the fixed-position reads below.
  if (bytes.size() < 28) return false;
  uint32_t magic = 0;
  std::memcpy(&magic, bytes.data(), 4);
  bool swap;
  // The magic number is read in the machine's own byte order; finding it reversed means that every
  // word of the file must be swapped.
  if (magic == 0x950412DEU) swap = false;
  else if (magic == 0xDE120495U) swap = true;
  else return false;
  const uint32_t count = Word(bytes, 8, swap), originals = Word(bytes, 12, swap), translations = Word(bytes, 16, swap);
  const auto entry = [&](uint32_t table, uint32_t i, std::string* s) {
    // Each table entry is a length and an offset, 8 bytes in all. The sums are made in 64 bits so
    // that large values from the file cannot wrap round and pass the checks.
    const uint64_t at = static_cast<uint64_t>(table) + 8ULL * i;
    if (at + 8 > bytes.size()) return false;
    const uint32_t length = Word(bytes, at, swap), offset = Word(bytes, at + 4, swap);
    // Equality fails too, as a zero byte must fit after the text: in 100 bytes, offset 90 allows
    // length 9 but not 10.
    if (static_cast<uint64_t>(offset) + length >= bytes.size() + 0ULL) return false;
    s->assign(bytes, offset, length);
    return true;
  };
  for (uint32_t i = 0; i < count; ++i) {
    std::string english, translated;
    // One bad entry rejects the catalogue, but out keeps the pairs read before it; UseLanguage
    // discards them.
    if (!entry(originals, i, &english) || !entry(translations, i, &translated)) return false;
    if (english.empty() || translated.empty()) continue;      // the header, or nothing to say
    if (english.find('\x04') != std::string::npos) continue;  // a context: not used here
    // Plural forms: the first of each.
    for (std::string* s : {&english, &translated})
      if (const size_t end = s->find('\0'); end != std::string::npos) s->resize(end);
    out->emplace_back(english, translated);
  }
  return true;
}

bool UseLanguage(const std::string& code, const std::vector<std::string>& localeFolders) {
  Catalogue& c = Current();
  // Resetting first means every failure below leaves English in use. It also frees the texts, so
  // pointers handed out by Translate end here.
  c = Catalogue{};
  if (code == "en") return true;
  const LanguageInfo* info = FindLanguage(code);
  // A code outside the table, such as the pseudo-language, gets the Western page.
  const CodePage page = info != nullptr ? info->codePage : CodePage::Western;
  for (const std::string& folder : localeFolders) {
    std::string path = folder;
    path.append("/").append(code).append("/LC_MESSAGES/wopple.mo");
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::vector<std::pair<std::string, std::string>> entries;
    // An unreadable catalogue counts like a missing one: the next folder is tried.
    if (!ParseCatalogue(bytes.str(), &entries)) continue;
    c.language = code;
    c.page = page;
    // Keys go into the Western page whatever the language, to match the bytes of the program's
    // English texts; only the translations use the language's own page.
    for (const auto& [english, translated] : entries)
      c.texts[Utf8ToCodePage(english, CodePage::Western)] = Utf8ToCodePage(translated, page);
    return true;
  }
  return false;
}

const std::string& CurrentLanguage() { return Current().language; }
CodePage ActiveCodePage() { return Current().page; }

const char* Translate(const char* english) {
  if (english == nullptr) return english;
  const Catalogue& c = Current();
  // Spares English the std::string that the lookup would build as its key.
  if (c.texts.empty()) return english;
  auto it = c.texts.find(english);
  return it == c.texts.end() ? english : it->second.c_str();
}

std::string CodePageToUtf8(const char* text, size_t count, CodePage page) {
  std::string out;
  out.reserve(count);
  const uint16_t* table = Table(page);
  for (size_t i = 0; i < count; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Byte 0x81 has an empty Western entry, so it comes out as U+0081.
    const long cp = c < 0x80 ? c : table[c - 0x80];
    // A byte the page leaves empty keeps its Latin-1 meaning, so nothing vanishes.
    AppendUtf8(&out, cp != 0 || c < 0x80 ? cp : c);
  }
  return out;
}

std::string CodePageToUtf8(const char* text, size_t count) { return CodePageToUtf8(text, count, ActiveCodePage()); }

int CodePageByte(long codePoint, CodePage page) {
  if (codePoint < 0) return -1;
  if (codePoint < 0x80) return static_cast<int>(codePoint);
  const uint16_t* table = Table(page);
  // Empty entries are 0 and cannot match, since codePoint is at least 0x80 here. 0x20AC is found
  // at i = 0 and gives 0x80.
  for (int i = 0; i < 128; ++i)
    if (table[i] == codePoint) return 0x80 + i;
  return -1;
}

int CodePageByte(long codePoint) { return CodePageByte(codePoint, ActiveCodePage()); }

std::string Utf8ToCodePage(const std::string& utf8, CodePage page) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    // A malformed sequence arrives as -1, which CodePageByte passes on, so it ends as '?' like a
    // letter the page lacks.
    const int b = CodePageByte(NextCodePoint(utf8, &at), page);
    out += b < 0 ? '?' : static_cast<char>(b);
  }
  return out;
}
