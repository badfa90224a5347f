/*
 * Turns the text of a resource description into menu and dialog templates. Lines cuts the text
 * into lists of tokens and drops blank and comment lines, so the parsers can read a line's first
 * token without checking; they then choose by that word. A line they cannot read ends the parse
 * with false, and the output may by then hold the part already read.
 */
#include "platform/boxes/resdesc.h"

#include <cstdlib>
#include <sstream>

#include "base/i18n.h"

namespace {

// quoted keeps the text "12" apart from the number 12: Number refuses the first, and a caption
// refuses the second.
struct Token {
  std::string text;
  bool quoted = false;
};

using Line = std::vector<Token>;

// Fails only on a quoted text that does not close on its own line.
bool Tokenize(const std::string& line, Line* out) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == ',' || c == '\r') {
      ++i;
      continue;
    }
    // A # opens a comment only as the first thing on a line; further on it is part of a word.
    if (c == '#' && out->empty()) return true;
    Token t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      for (;;) {
        if (i >= line.size()) return false;
        if (line[i] == '"') {
          // A doubled quote inside a text stands for one: "a ""b""" gives a "b".
          if (i + 1 < line.size() && line[i + 1] == '"') {
            t.text += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        t.text += line[i++];
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != ',' && line[i] != '\r')
        t.text += line[i++];
    }
    out->push_back(t);
  }
  return true;
}

bool Lines(const char* text, std::vector<Line>* out) {
  if (text == nullptr) return false;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    Line l;
    if (!Tokenize(line, &l)) return false;
    if (!l.empty()) out->push_back(std::move(l));
  }
  return true;
}

// Base 0 lets the prefix choose: 0x10 is 16 and 010 is 8. Trailing characters, as in 12a, make it
// fail with *v untouched.
bool Number(const Token& t, int* v) {
  if (t.quoted || t.text.empty()) return false;
  char* end = nullptr;
  const long n = std::strtol(t.text.c_str(), &end, 0);
  if (*end != '\0') return false;
  *v = static_cast<int>(n);
  return true;
}

bool Numbers(const Line& l, size_t from, int* a, int* b, int* c, int* d) {
  return l.size() >= from + 4 && Number(l[from], a) && Number(l[from + 1], b) && Number(l[from + 2], c) &&
         Number(l[from + 3], d);
}

struct Keyword {
  const char* word;
  ControlTemplate::Kind kind;
  // Whether a quoted text stands between the keyword and the id.
  bool hasText;
};

constexpr Keyword kControls[] = {
    {"LTEXT", ControlTemplate::Kind::LText, true},
    {"CTEXT", ControlTemplate::Kind::CText, true},
    {"RTEXT", ControlTemplate::Kind::RText, true},
    {"PUSHBUTTON", ControlTemplate::Kind::PushButton, true},
    {"DEFPUSHBUTTON", ControlTemplate::Kind::DefPushButton, true},
    {"AUTOCHECKBOX", ControlTemplate::Kind::AutoCheckBox, true},
    {"ICON", ControlTemplate::Kind::Icon, true},
    {"EDITTEXT", ControlTemplate::Kind::Edit, false},
    {"DROPDOWNLIST", ControlTemplate::Kind::DropDownList, false},
    {"LISTBOX", ControlTemplate::Kind::ListBox, false},
};

// All levels share *i, so a nested call consumes its pop-up's lines together with their END, and
// the caller goes on at the line after it.
bool ParseMenuLines(const std::vector<Line>& lines, size_t* i, std::vector<MenuTemplate>* out) {
  while (*i < lines.size()) {
    const Line& l = lines[(*i)++];
    const std::string& k = l[0].text;
    if (k == "END") return true;
    MenuTemplate m;
    // A MenuTemplate left at its defaults is the separator.
    if (k == "SEPARATOR") {
      out->push_back(m);
      continue;
    }
    if (l.size() < 2 || !l[1].quoted) return false;
    m.text = Translate(l[1].text.c_str());
    if (k == "POPUP") {
      m.popup = true;
      if (!ParseMenuLines(lines, i, &m.children)) return false;
    } else if (k == "MENUITEM") {
      int id;
      if (l.size() < 3 || !Number(l[2], &id)) return false;
      m.id = static_cast<UINT>(id);
      for (size_t f = 3; f < l.size(); ++f) {
        if (l[f].text == "CHECKED") m.checked = true;
        else if (l[f].text == "GRAYED") m.grayed = true;
        else return false;
      }
    } else {
      return false;
    }
    out->push_back(std::move(m));
  }
  return false;  // no END
}

}  // namespace

bool ParseMenuTemplate(const char* text, std::vector<MenuTemplate>* out) {
  std::vector<Line> lines;
  if (!Lines(text, &lines) || lines.empty() || lines[0][0].text != "MENU") return false;
  size_t i = 1;
  out->clear();
  // Lines left over after the closing END make the block invalid.
  return ParseMenuLines(lines, &i, out) && i == lines.size();
}

bool ParseDialogTemplate(const char* text, DialogTemplate* out) {
  std::vector<Line> lines;
  if (!Lines(text, &lines) || lines.empty()) return false;
  const Line& head = lines[0];
  *out = DialogTemplate{};
  // Token 1 is not examined; the four measures are tokens 2 to 5. *out was reset just before, so a
  // block without a FONT line keeps 10 points.
  if (head[0].text != "DIALOG" || !Numbers(head, 2, &out->x, &out->y, &out->cx, &out->cy)) return false;
  for (size_t i = 1; i < lines.size(); ++i) {
    const Line& l = lines[i];
    const std::string& k = l[0].text;
    if (k == "END") return i + 1 == lines.size();
    if (k == "CAPTION") {
      if (l.size() != 2 || !l[1].quoted) return false;
      out->caption = Translate(l[1].text.c_str());
      continue;
    }
    if (k == "FONT") {
      if (l.size() != 3 || !Number(l[1], &out->points) || !l[2].quoted) return false;
      out->face = l[2].text;
      continue;
    }
    const Keyword* kw = nullptr;
    for (const Keyword& c : kControls)
      if (k == c.word) kw = &c;
    if (kw == nullptr) return false;
    ControlTemplate c;
    c.kind = kw->kind;
    // Index of the id. PUSHBUTTON "OK", 1, 10, 20, 50, 14 has it at 2 and the measures at 3 to 6,
    // so it needs 7 tokens; an EDITTEXT has its id at 1 and needs 6.
    size_t at = 1;
    if (kw->hasText) {
      if (l.size() < 2 || !l[1].quoted) return false;
      c.text = Translate(l[1].text.c_str());
      at = 2;
    }
    if (l.size() < at + 5 || !Number(l[at], &c.id) || !Numbers(l, at + 1, &c.x, &c.y, &c.cx, &c.cy)) return false;
    for (size_t f = at + 5; f < l.size(); ++f) {
      if (l[f].text == "AUTOHSCROLL" && c.kind == ControlTemplate::Kind::Edit) c.autoHScroll = true;
      else return false;
    }
    out->controls.push_back(std::move(c));
  }
  // The lines ran out before an END.
  return false;
}
