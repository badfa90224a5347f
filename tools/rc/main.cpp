// Splits the resource description (menus and dialog templates, in text) into one
// resource per block and writes them as a C++ source file: a second table the program is
// linked with, found by the same look-up as the pictures. The blocks stay text; the
// desktop layer reads them when a menu is loaded or a box is opened.
//
// A block starts with "MENU name" or "DIALOG name" at the start of a line and ends with
// the "END" that closes it; "POPUP" opens a nested block. "#" starts a comment line.
// "THEMEITEMS" inside a menu stands for the Board Theme items, one for each theme of
// base/themes.h that has a menu text, in the table's order: the first-run theme checked,
// the others grayed until the program finds their pictures.
// Ids may be written by name: every `NAME = number` of the given headers is known, and a
// name is replaced by its number, so the layer reads numbers only.
//
// "IF NAME" and "ENDIF" on lines of their own keep what lies between them only when NAME
// is given with -D NAME (the page's own menu entries: -D PAGE). Texts are written in UTF-8
// and stored in the program's code page (Windows-1252): "…" becomes the one byte 0x85.
//
// "--pot OUT.pot DESCRIPTION.rc [RULES]" writes instead the texts a player reads as the
// entries of a gettext template: every menu item, caption and control text (of every IF
// branch), the theme items, and each heading, item and paragraph of the rules file. The
// desktop layer looks them up when it reads the blocks and the rules.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/themes.h"

namespace {

struct Block {
  std::string type, name, text;
};

std::string FirstWord(const std::string& line, size_t* end) {
  size_t b = line.find_first_not_of(" \t");
  if (b == std::string::npos) {
    *end = line.size();
    return {};
  }
  size_t e = line.find_first_of(" \t,", b);
  if (e == std::string::npos) e = line.size();
  *end = e;
  return line.substr(b, e - b);
}

// The theme items, each line starting with `indent`; a quote in a text is doubled.
std::string ThemeItems(const std::string& indent) {
  std::string out;
  for (int n = 0; n < kBoardCount; ++n) {
    const char* text = kBoardThemes[n].menuText;
    if (text == nullptr) continue;
    out += indent + "MENUITEM \"";
    for (const char* c = text; *c != '\0'; ++c) out += *c == '"' ? std::string("\"\"") : std::string(1, *c);
    out += "\" " + std::to_string(ThemeCommand(n)) + (n == kFirstRunBoard ? " CHECKED" : " GRAYED") + "\n";
  }
  return out;
}

// The description with its conditions applied and its texts in the program's code page.
bool Prepare(std::istream& in, const std::set<std::string>& defined, std::string* out, std::string* error) {
  std::string line;
  int number = 0;
  std::vector<bool> keep;  // one per open IF
  while (std::getline(in, line)) {
    ++number;
    size_t end;
    const std::string word = FirstWord(line, &end);
    if (word == "IF") {
      size_t nameEnd;
      const std::string name = FirstWord(line.substr(end), &nameEnd);
      if (name.empty()) {
        *error = "line " + std::to_string(number) + ": IF without a name";
        return false;
      }
      keep.push_back(defined.count(name) != 0);
      *out += "\n";  // the line numbers stay those of the file
      continue;
    }
    if (word == "ENDIF") {
      if (keep.empty()) {
        *error = "line " + std::to_string(number) + ": ENDIF without IF";
        return false;
      }
      keep.pop_back();
      *out += "\n";
      continue;
    }
    if (std::find(keep.begin(), keep.end(), false) != keep.end()) {
      *out += "\n";
      continue;
    }
    for (size_t i = 0; i < line.size(); ++i) {
      const auto c = static_cast<unsigned char>(line[i]);
      if (c == 0xE2 && line.compare(i, 3, "\xE2\x80\xA6") == 0) {
        *out += '\x85';
        i += 2;
      } else if ((c == 0xC2 || c == 0xC3) && i + 1 < line.size()) {
        *out += static_cast<char>((c & 0x03) << 6 | (static_cast<unsigned char>(line[i + 1]) & 0x3F));
        ++i;
      } else if (c >= 0x80) {
        *error = "line " + std::to_string(number) + ": a character outside the program's code page";
        return false;
      } else {
        *out += static_cast<char>(c);
      }
    }
    *out += "\n";
  }
  if (!keep.empty()) {
    *error = "an IF is not closed by ENDIF";
    return false;
  }
  return true;
}

bool Split(std::istream& in, std::vector<Block>* out, std::string* error) {
  std::string line;
  int number = 0, depth = 0;
  Block current;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t end;
    const std::string word = FirstWord(line, &end);
    if (word.empty() || word[0] == '#') continue;
    if (depth == 0) {
      if (word != "MENU" && word != "DIALOG") {
        *error = "line " + std::to_string(number) + ": MENU or DIALOG expected";
        return false;
      }
      size_t nameEnd;
      const std::string name = FirstWord(line.substr(end), &nameEnd);
      if (name.empty()) {
        *error = "line " + std::to_string(number) + ": a name is missing";
        return false;
      }
      current = Block{word, name, {}};
    }
    if (word == "THEMEITEMS") {
      if (current.type != "MENU") {
        *error = "line " + std::to_string(number) + ": THEMEITEMS outside a menu";
        return false;
      }
      current.text += ThemeItems(line.substr(0, line.find(word)));
      continue;
    }
    if (word == "MENU" || word == "DIALOG" || word == "POPUP") ++depth;
    current.text += line + "\n";
    if (word == "END" && --depth == 0) out->push_back(current);
  }
  if (depth != 0) {
    *error = "the last block has no END";
    return false;
  }
  return true;
}

using Names = std::map<std::string, long>;

// A line `[constexpr TYPE] NAME = NUMBER;` (or `,` in an enumeration) names NUMBER.
bool ReadNames(const char* path, Names* names) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos || line.compare(0, 2, "//") == 0) continue;
    size_t e = line.find_last_not_of(" \t", eq - 1);
    if (e == std::string::npos) continue;
    size_t b = e;
    while (b > 0 && (std::isalnum(static_cast<unsigned char>(line[b - 1])) || line[b - 1] == '_')) --b;
    const std::string name = line.substr(b, e + 1 - b);
    if (name.empty() || !std::isupper(static_cast<unsigned char>(name[0]))) continue;
    const char* value = line.c_str() + eq + 1;
    char* end = nullptr;
    const long number = std::strtol(value, &end, 10);
    if (end == value) continue;
    while (*end == ' ') ++end;
    if (*end == ';' || *end == ',') (*names)[name] = number;
  }
  return true;
}

// Replaces every known name outside the quoted texts by its number. An id-like word
// (ID...) that is not known is an error, so a typing slip never becomes a silent keyword.
bool Substitute(std::string* text, const Names& names, std::string* error) {
  std::string out;
  const std::string& t = *text;
  for (size_t i = 0; i < t.size();) {
    if (t[i] == '"') {
      size_t j = i + 1;
      while (j < t.size() && (t[j] != '"' || (j + 1 < t.size() && t[j + 1] == '"'))) j += t[j] == '"' ? 2 : 1;
      out.append(t, i, j + 1 - i);
      i = j + 1;
    } else if (std::isalpha(static_cast<unsigned char>(t[i])) || t[i] == '_') {
      size_t j = i;
      while (j < t.size() && (std::isalnum(static_cast<unsigned char>(t[j])) || t[j] == '_')) ++j;
      const std::string word = t.substr(i, j - i);
      auto it = names.find(word);
      if (it != names.end()) {
        out += std::to_string(it->second);
      } else if (word.rfind("ID", 0) == 0) {
        *error = "unknown name " + word;
        return false;
      } else {
        out += word;
      }
      i = j;
    } else {
      out += t[i++];
    }
  }
  *text = out;
  return true;
}

// A text of the template: its quotes and backslashes escaped, in UTF-8 as the files have it.
std::string PoQuoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

struct PotEntries {
  std::vector<std::string> order;
  std::map<std::string, std::vector<std::string>> places;
  void Add(const std::string& text, const std::string& place) {
    if (text.empty()) return;
    if (places.find(text) == places.end()) order.push_back(text);
    places[text].push_back(place);
  }
};

// The quoted texts of one line of the description, "" a quote inside one.
std::vector<std::string> QuotedTexts(const std::string& line) {
  std::vector<std::string> out;
  for (size_t i = line.find('"'); i != std::string::npos; i = line.find('"', i)) {
    std::string text;
    size_t j = i + 1;
    for (; j < line.size(); ++j) {
      if (line[j] != '"') {
        text += line[j];
      } else if (j + 1 < line.size() && line[j + 1] == '"') {
        text += '"';
        ++j;
      } else {
        break;
      }
    }
    out.push_back(text);
    i = j + 1;
    if (i >= line.size()) break;
  }
  return out;
}

bool DescriptionTexts(const char* path, const std::string& shownAs, PotEntries* pot) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t end;
    const std::string word = FirstWord(line, &end);
    const std::string place = shownAs + ":" + std::to_string(number);
    if (word == "THEMEITEMS") {
      for (int n = 0; n < kBoardCount; ++n)
        if (kBoardThemes[n].menuText != nullptr) pot->Add(kBoardThemes[n].menuText, "base/themes.h");
      continue;
    }
    if (word.empty() || word[0] == '#' || word == "FONT") continue;
    for (const std::string& text : QuotedTexts(line)) pot->Add(text, place);
  }
  return true;
}

// The rules: the first line is the title; "# " a heading, "- " an item, else a paragraph.
bool RulesTexts(const char* path, const std::string& shownAs, PotEntries* pot) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.rfind("# ", 0) == 0 || line.rfind("- ", 0) == 0) line.erase(0, 2);
    pot->Add(line, shownAs + ":" + std::to_string(number));
  }
  return true;
}

int WritePot(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s --pot OUT.pot DESCRIPTION.rc [RULES]\n", argv[0]);
    return 2;
  }
  PotEntries pot;
  const auto shown = [](const char* path) {
    const std::string p = path;
    const size_t slash = p.find_last_of('/');
    return "resources/" + (slash == std::string::npos ? p : p.substr(slash + 1));
  };
  if (!DescriptionTexts(argv[3], shown(argv[3]), &pot) || (argc > 4 && !RulesTexts(argv[4], shown(argv[4]), &pot))) {
    std::fprintf(stderr, "%s: cannot read the resources\n", argv[0]);
    return 1;
  }
  std::ostringstream out;
  out << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Content-Transfer-Encoding: "
         "8bit\\n\"\n";
  for (const std::string& text : pot.order) {
    out << "\n#:";
    for (const std::string& place : pot.places[text]) out << " " << place;
    out << "\n";
    // A text with a % is read as it is, never as a format.
    if (text.find('%') != std::string::npos) out << "#, no-c-format\n";
    out << "msgid " << PoQuoted(text) << "\nmsgstr \"\"\n";
  }
  std::ofstream file(argv[2], std::ios::binary);
  file << out.str();
  if (!file.flush()) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--pot") return WritePot(argc, argv);
  std::set<std::string> defined;
  int first = 1;
  while (first + 1 < argc && std::string(argv[first]) == "-D") {
    defined.insert(argv[first + 1]);
    first += 2;
  }
  if (argc - first < 2) {
    std::fprintf(stderr, "usage: %s [-D NAME]... DESCRIPTION.rc OUTPUT.cpp [NAMES.h...]\n", argv[0]);
    return 2;
  }
  const char* description = argv[first];
  const char* output = argv[first + 1];
  Names names;
  for (int i = first + 2; i < argc; ++i)
    if (!ReadNames(argv[i], &names)) {
      std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[i]);
      return 1;
    }
  std::ifstream file_in(description, std::ios::binary);
  if (!file_in) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], description);
    return 1;
  }
  std::vector<Block> blocks;
  std::string error, prepared;
  if (!Prepare(file_in, defined, &prepared, &error)) {
    std::fprintf(stderr, "%s: %s: %s\n", argv[0], description, error.c_str());
    return 1;
  }
  std::istringstream in(prepared);
  if (!Split(in, &blocks, &error)) {
    std::fprintf(stderr, "%s: %s: %s\n", argv[0], description, error.c_str());
    return 1;
  }
  for (Block& b : blocks)
    if (!Substitute(&b.text, names, &error)) {
      std::fprintf(stderr, "%s: %s: %s %s: %s\n", argv[0], description, b.type.c_str(), b.name.c_str(), error.c_str());
      return 1;
    }
  std::ostringstream out;
  out << "// Written by wopple-rc from the resource description. Do not edit.\n"
         "#include \"resources/table.h\"\n\nnamespace {\n";
  for (size_t i = 0; i < blocks.size(); ++i) {
    out << "const unsigned char t" << i << "[] = {";
    const std::string& t = blocks[i].text;
    for (size_t k = 0; k < t.size(); ++k) {
      if (k % 32 == 0) out << "\n";
      out << unsigned(static_cast<unsigned char>(t[k])) << ",";
    }
    out << "0};\n";
  }
  out << "}  // namespace\n\nconst ResourceEntry kTextResourceTable[] = {\n";
  for (size_t i = 0; i < blocks.size(); ++i)
    out << "    {\"" << blocks[i].type << "\", \"" << blocks[i].name << "\", t" << i << ", sizeof t" << i << " - 1},\n";
  out << "};\nconst size_t kTextResourceTableSize = " << blocks.size() << ";\n";
  std::ofstream file(output, std::ios::binary);
  file << out.str();
  if (!file.flush()) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], output);
    return 1;
  }
  return 0;
}
