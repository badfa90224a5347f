/*
 * Checks how a language is chosen, how its catalogue is read, and how text moves between UTF-8 and
 * the two code pages. The choice is tested against a made-up environment, and the parser against
 * catalogues assembled in memory. The pseudo language comes from the built locale folder.
 * UseLanguage sets a current language that Translate and CurrentLanguage then work from, so the
 * test that changes it goes back to English.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "base/i18n.h"

namespace {

// Lives outside FakeEnvironment because that function receives nothing but a name. Each case
// replaces the whole map, so no variable is left over from the case before.
std::map<std::string, std::string> env;
// Answers as getenv does, with nullptr for a variable that is not set. The pointer leads into the
// map's own string and holds until `env` is next changed.
const char* FakeEnvironment(const char* name) {
  auto it = env.find(name);
  return it == env.end() ? nullptr : it->second.c_str();
}

// One row of the table below. `name` becomes part of the test's name, so it must be unique and
// made of letters, digits and underscores.
struct ChoiceCase {
  const char* name;
  const char* setting;
  std::map<std::string, std::string> environment;
  const char* chosen;
};

class Choice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(Choice, FollowsTheSettingThenTheEnvironment) {
  env = GetParam().environment;
  EXPECT_EQ(ChooseLanguage(GetParam().setting, FakeEnvironment), GetParam().chosen);
}

// The cases fix the order: a known setting first, then the LANGUAGE list, then LC_ALL, LC_MESSAGES
// and LANG. In a list, unknown languages are passed over, so "sv:pl_PL:de" gives "pl". Territory,
// encoding and modifier are dropped: "es_ES@euro" gives "es". LANGUAGE has no effect when the
// locale is "C", but does count when no locale is set at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, Choice,
    testing::Values(ChoiceCase{"NothingSet", "", {}, "en"}, ChoiceCase{"Lang", "", {{"LANG", "de_DE.UTF-8"}}, "de"},
                    ChoiceCase{"LcMessagesBeforeLang", "", {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}}, "fr"},
                    ChoiceCase{"LcAllFirst", "", {{"LC_ALL", "es_ES@euro"}, {"LC_MESSAGES", "fr_FR"}}, "es"},
                    ChoiceCase{"LanguageListInOrder", "", {{"LANGUAGE", "sv:pl_PL:de"}, {"LANG", "en_GB.UTF-8"}}, "pl"},
                    ChoiceCase{"LanguageIgnoredUnderC", "", {{"LANGUAGE", "de"}, {"LANG", "C"}}, "en"},
                    ChoiceCase{"LanguageWithoutLocale", "", {{"LANGUAGE", "de"}}, "de"},
                    ChoiceCase{"UnknownLocaleIsEnglish", "", {{"LANG", "sv_SE.UTF-8"}}, "en"},
                    ChoiceCase{"SettingWins", "pl", {{"LANGUAGE", "de"}, {"LANG", "fr_FR"}}, "pl"},
                    ChoiceCase{"EnglishSettingWins", "en", {{"LANG", "fr_FR"}}, "en"},
                    ChoiceCase{"UnknownSettingIsTheSystems", "xx", {{"LANG", "es_MX"}}, "es"},
                    ChoiceCase{"ABrowsersList", "", {{"LANGUAGE", "nl-NL:es-MX:en-US"}}, "es"},
                    ChoiceCase{"PseudoOnlyFromTheEnvironment", "qps", {{"LANGUAGE", "qps"}}, "qps"}),
    [](const testing::TestParamInfo<ChoiceCase>& i) { return i.param.name; });

// A catalogue as msgfmt writes it (little-endian, no hash table).
std::string Catalogue(const std::vector<std::pair<std::string, std::string>>& entries) {
  // The header is seven 32-bit fields. Those not filled in below stay zero, which means format
  // revision 0 and an empty hash table.
  std::string head(28, '\0'), tables, strings;
  // Copies the number in the machine's own byte order, so the result is little-endian on a
  // little-endian machine. memcpy also spares the string any need for alignment.
  const auto put = [](std::string* s, size_t at, uint32_t v) { std::memcpy(&(*s)[at], &v, 4); };
  put(&head, 0, 0x950412DEU);
  put(&head, 8, static_cast<uint32_t>(entries.size()));
  // Each table takes 8 bytes an entry, a length and an offset. For two entries the originals start
  // at 28, the translations at 44 and the strings at 60.
  const uint32_t originals = 28, translations = originals + 8 * entries.size();
  put(&head, 12, originals);
  put(&head, 16, translations);
  const size_t stringsAt = translations + 8 * entries.size();
  std::string orig(8 * entries.size(), '\0'), trans(8 * entries.size(), '\0');
  // All originals go in before all translations, and offsets count from the start of the file. For
  // the single entry "New Game", "Neues Spiel" the strings start at 44: the original has length 8
  // and offset 44, the translation length 11 and offset 53.
  for (size_t pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < entries.size(); ++i) {
      const std::string& s = pass == 0 ? entries[i].first : entries[i].second;
      std::string& table = pass == 0 ? orig : trans;
      put(&table, 8 * i, static_cast<uint32_t>(s.size()));
      put(&table, 8 * i + 4, static_cast<uint32_t>(stringsAt + strings.size()));
      // The closing NUL is stored but not counted in the length. The offset has to be noted before
      // this line, while strings.size() still marks where the string begins.
      strings += s + '\0';
    }
  return head + orig + trans + strings;
}

// Of the four entries one comes out: the header under the empty key, the entry without a
// translation and the one with a context are all left out.
TEST(Catalogue, ReadsEntriesAndRefusesWhatIsNoCatalogue) {
  std::vector<std::pair<std::string, std::string>> out;
  ASSERT_TRUE(ParseCatalogue(Catalogue({{"", "Content-Type: text/plain; charset=UTF-8\n"},
                                        {"New Game", "Neues Spiel"},
                                        {"Untranslated", ""},
                                        {"ctx\x04Open", "Ouvrir"}}),
                             &out));
  ASSERT_EQ(out.size(), 1U);
  EXPECT_EQ(out[0].first, "New Game");
  EXPECT_EQ(out[0].second, "Neues Spiel");
  std::string bad = Catalogue({{"New Game", "Neues Spiel"}});
  // These 26 bytes are fewer than the header needs, and they do not start with the magic number
  // either.
  EXPECT_FALSE(ParseCatalogue("not a catalogue at all, no", &out));
  // The whole catalogue is 65 bytes. Cut to 60, it still has its tables, but the translation would
  // run from 53 to 64, past the end.
  EXPECT_FALSE(ParseCatalogue(bad.substr(0, bad.size() - 5), &out));  // a string cut off
}

TEST(Catalogue, TheBuiltPseudoLanguageTranslatesResourcesAndCode) {
  // The first folder does not exist, so this also shows that the search goes on to the next one.
  ASSERT_TRUE(UseLanguage(kPseudoLanguage, {"/nonexistent", WOPPLE_LOCALE_DIR}));
  EXPECT_EQ(CurrentLanguage(), kPseudoLanguage);
  EXPECT_STREQ(Translate("New Game"), "[\xD1\xE9w G\xE0m\xE9\xB7\xB7\xB7]");  // [Ñéw Gàmé···] in 1252
  // "…" of the menu is the code page's 0x85 in the key and in the translation.
  EXPECT_EQ(std::string(Translate("Export &Record\x85")).find("&R"), 8U);  // "[Éxpört &Réçörd…"
  EXPECT_NE(std::string(Translate("Export &Record\x85")).find('\x85'), std::string::npos);
  EXPECT_STREQ(Translate("no such text"), "no such text");
  EXPECT_TRUE(UseLanguage("en", {WOPPLE_LOCALE_DIR}));
  EXPECT_STREQ(Translate("New Game"), "New Game");
  // A language without a catalogue is refused, and the one in use stays in use.
  EXPECT_FALSE(UseLanguage("de", {"/nonexistent"}));
  EXPECT_EQ(CurrentLanguage(), "en");
}

TEST(CodePage, PolishLettersLiveInTheCentralEuropeanPageOnly) {
  // The byte expected in each page; -1 says the page lacks the letter, and the conversion must
  // then give "?".
  struct Letter {
    const char* utf8;
    int western, central;
  };
  for (const Letter& l : {Letter{"\xC5\x82", -1, 0xB3},                                               // ł
                          Letter{"\xC4\x85", -1, 0xB9},                                               // ą
                          Letter{"\xC5\xBC", -1, 0xBF},                                               // ż
                          Letter{"\xC5\x9B", -1, 0x9C},                                               // ś
                          Letter{"\xC3\xB3", 0xF3, 0xF3},                                             // ó
                          Letter{"\xC3\x9F", 0xDF, 0xDF},                                             // ß
                          Letter{"\xC3\xB1", 0xF1, -1},                                               // ñ
                          Letter{"\xE2\x80\xA6", 0x85, 0x85}, Letter{"\xE2\x80\x9E", 0x84, 0x84}}) {  // „
    const std::string w = Utf8ToCodePage(l.utf8, CodePage::Western);
    const std::string c = Utf8ToCodePage(l.utf8, CodePage::CentralEuropean);
    EXPECT_EQ(l.western < 0 ? std::string("?") : std::string(1, static_cast<char>(l.western)), w) << l.utf8;
    EXPECT_EQ(l.central < 0 ? std::string("?") : std::string(1, static_cast<char>(l.central)), c) << l.utf8;
    // A letter that became "?" cannot be turned back, so the way back is tried where the page has
    // it.
    if (l.central >= 0) {
      EXPECT_EQ(CodePageToUtf8(c.data(), c.size(), CodePage::CentralEuropean), l.utf8);
    }
    if (l.western >= 0) {
      EXPECT_EQ(CodePageToUtf8(w.data(), w.size(), CodePage::Western), l.utf8);
    }
  }
  // Every letter of each page comes back as its byte; the page's empty places do not.
  for (CodePage page : {CodePage::Western, CodePage::CentralEuropean}) {
    int empty = 0;
    for (int b = 0x20; b < 0x100; ++b) {
      const char c = static_cast<char>(b);
      const std::string back = Utf8ToCodePage(CodePageToUtf8(&c, 1, page), page);
      // A question mark comes back as "?" rightly, so it must not be counted as an empty place.
      if (back == "?" && b != '?') {
        ++empty;
        // The ASCII half is complete in both pages; gaps may appear from 0x80 up.
        EXPECT_GE(b, 0x80);
      } else {
        EXPECT_EQ(back, std::string(1, c)) << b;
      }
    }
    EXPECT_EQ(empty, 5);  // each page leaves five bytes empty
  }
}

}  // namespace
