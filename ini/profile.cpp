#include "ini/profile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "files/replace.h"

namespace {

constexpr off_t kLargestProfile = off_t{256} << 20;

// What tells a file on disk from the one read before.
struct Identity {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  timespec ctime{};
  bool operator==(const Identity& o) const {
    return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

Identity IdentityOf(const std::string& path) {
  Identity id;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return id;
  id.exists = true;
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  id.size = st.st_size;
  id.mtime = st.st_mtim;
  id.ctime = st.st_ctim;
  return id;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool SameName(std::string_view a, std::string_view b) { return a.size() == b.size() && Lower(a) == Lower(b); }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

struct Change {
  std::string section, key, value;
  bool written = false;
  bool removed = false;  // the key goes
};

// One profile file: the text as read, where its sections are, and the program's changes on
// top of it. Lines the reader does not understand (no "=", text before the
// first section, comments) are kept as they are.
class Profile {
 public:
  void Open(const char* file) {
    const Identity now = IdentityOf(file);
    if (loaded_ && path_ == file && now == identity_) return;
    if (!loaded_ || path_ != file) {
      changes_.clear();
    } else {
      // Changed on disk since: what we wrote is in it or was replaced; what we have not
      // written yet still goes on top.
      std::erase_if(changes_, [](const Change& c) { return c.written; });
    }
    path_ = file;
    Load(now);
  }

  const char* Get(const char* section, const char* key, const char* def) {
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
      if (SameName(it->section, section) && SameName(it->key, key)) return it->removed ? def : it->value.c_str();
    }
    const SectionKeys& keys = KeysOf(section);
    const auto found = keys.keys.find(Lower(key));
    if (found == keys.keys.end()) return def;
    lookup_.assign(text_, found->second.start, found->second.end - found->second.start);
    return lookup_.c_str();
  }

  // value null removes the key.
  bool Set(const char* section, const char* key, const char* value) {
    if (!readable_) return false;
    for (const char* s : {section, key, value}) {
      if (s != nullptr && std::strpbrk(s, "\r\n") != nullptr) return false;
    }
    const bool removed = value == nullptr;
    for (Change& c : changes_) {
      if (SameName(c.section, section) && SameName(c.key, key)) {
        c.value = removed ? "" : value;
        c.removed = removed;
        c.written = false;
        return true;
      }
    }
    changes_.push_back(Change{section, key, removed ? "" : value, false, removed});
    return true;
  }

  bool Pending() const {
    return std::any_of(changes_.begin(), changes_.end(), [](const Change& c) { return !c.written; });
  }

  bool Save() {
    const std::string out = Render();
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path_);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (ReplaceWholeFile(path_.c_str(), out.data(), out.size()) != 1) return false;
    for (Change& c : changes_) c.written = true;
    identity_ = IdentityOf(path_);
    return true;
  }

  void Forget() {
    loaded_ = false;
    changes_.clear();
  }

 private:
  struct Span {
    size_t start, end;          // the value
    size_t lineStart, lineEnd;  // the whole line, its break included
  };
  struct SectionKeys {
    bool exists = false;
    size_t insertAt = 0;                         // after its last key: where a new key of the section goes
    std::unordered_map<std::string, Span> keys;  // the first of each name
  };
  struct Section {
    std::string name;   // lower case
    size_t start, end;  // its lines, after the header
  };

  void Load(const Identity& now) {
    loaded_ = true;
    identity_ = now;
    text_.clear();
    sections_.clear();
    keysOf_.clear();
    // A file larger than any settings file is left alone, neither read nor replaced: reading
    // a part of it would lose the rest at the next write.
    readable_ = !now.exists || (now.size <= kLargestProfile && ReadPlainFile(path_.c_str(), text_, SIZE_MAX) == 1);
    if (!readable_) text_.clear();
    const size_t firstBreak = text_.find('\n');
    newline_ = firstBreak != std::string::npos && firstBreak > 0 && text_[firstBreak - 1] == '\r' ? "\r\n" : "\n";
    FindSections();
  }

  // Calls line(start of the next line, the line without its break) for each line of
  // [from, to).
  template <class F>
  void Lines(size_t from, size_t to, F line) const {
    for (size_t start = from; start < to;) {
      const void* hit = std::memchr(text_.data() + start, '\n', to - start);
      const size_t stop = hit != nullptr ? static_cast<size_t>(static_cast<const char*>(hit) - text_.data()) : to;
      const size_t next = hit != nullptr ? stop + 1 : to;
      std::string_view text(text_.data() + start, stop - start);
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      line(next, text);
      start = next;
    }
  }

  static bool IsHeader(std::string_view content, std::string_view& name) {
    const size_t close = content.find(']');
    if (content.empty() || content.front() != '[' || close == std::string_view::npos) return false;
    name = Trim(content.substr(1, close - 1));
    return true;
  }

  // Only the sections: the keys of a section are looked at when the program asks for one,
  // so a large section it never reads costs no more than reading it.
  void FindSections() {
    Lines(0, text_.size(), [&](size_t next, std::string_view line) {
      std::string_view name;
      if (!IsHeader(Trim(line), name)) return;
      if (!sections_.empty()) sections_.back().end = static_cast<size_t>(line.data() - text_.data());
      sections_.push_back(Section{Lower(name), next, text_.size()});
    });
  }

  const SectionKeys& KeysOf(std::string_view section) {
    const std::string name = Lower(section);
    const auto cached = keysOf_.find(name);
    if (cached != keysOf_.end()) return cached->second;
    SectionKeys& keys = keysOf_[name];
    for (const Section& sec : sections_) {
      if (sec.name != name) continue;
      const bool first = !keys.exists;
      if (first) keys.insertAt = sec.start;
      keys.exists = true;
      Lines(sec.start, sec.end, [&](size_t next, std::string_view line) {
        const std::string_view content = Trim(line);
        if (content.empty() || content.front() == ';' || content.front() == '#') return;
        if (first) keys.insertAt = next;
        const size_t eq = content.find('=');
        if (eq == std::string_view::npos) return;
        const std::string_view key = Trim(content.substr(0, eq));
        const std::string_view value = Trim(content.substr(eq + 1));
        const size_t valueStart = static_cast<size_t>(value.data() - text_.data());
        const size_t lineStart = static_cast<size_t>(line.data() - text_.data());
        if (!key.empty()) keys.keys.emplace(Lower(key), Span{valueStart, valueStart + value.size(), lineStart, next});
      });
    }
    return keys;
  }

  // The text with the changes: values replaced where they stand, new keys at the end of
  // their section, new sections at the end of the file.
  std::string Render() {
    struct Edit {
      size_t at, end;
      std::string text;
    };
    std::vector<Edit> edits;
    std::vector<std::pair<std::string, std::string>> appended;  // section, its new lines
    for (const Change& c : changes_) {
      const std::string line = c.key + "=" + c.value + newline_;
      const SectionKeys& keys = KeysOf(c.section);
      const auto key = keys.keys.find(Lower(c.key));
      if (c.removed) {
        if (key != keys.keys.end()) edits.push_back(Edit{key->second.lineStart, key->second.lineEnd, ""});
        continue;
      }
      if (key != keys.keys.end()) {
        edits.push_back(Edit{key->second.start, key->second.end, c.value});
        continue;
      }
      if (keys.exists) {
        const bool broken = keys.insertAt > 0 && text_[keys.insertAt - 1] != '\n';
        edits.push_back(Edit{keys.insertAt, keys.insertAt, (broken ? newline_ : "") + line});
        continue;
      }
      auto same =
          std::find_if(appended.begin(), appended.end(), [&](const auto& a) { return SameName(a.first, c.section); });
      if (same == appended.end()) appended.emplace_back(c.section, line);
      else same->second += line;
    }
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });
    std::string out;
    out.reserve(text_.size() + 256);
    size_t pos = 0;
    for (const Edit& e : edits) {
      out.append(text_, pos, e.at - pos);
      out += e.text;
      pos = e.end;
    }
    out.append(text_, pos, std::string::npos);
    for (const auto& [section, lines] : appended) {
      if (!out.empty() && out.back() != '\n') out += newline_;
      if (!out.empty()) out += newline_;
      out.append("[").append(section).append("]").append(newline_).append(lines);
    }
    return out;
  }

  bool loaded_ = false;
  bool readable_ = true;
  std::string path_;
  Identity identity_;
  std::string text_;
  std::string newline_ = "\n";
  std::vector<Section> sections_;
  std::unordered_map<std::string, SectionKeys> keysOf_;  // by lower-case section name
  std::vector<Change> changes_;
  std::string lookup_;
};

Profile profile;
int holding = 0;
bool heldFailed = false;

}  // namespace

size_t GetPrivateProfileString(const char* section, const char* key, const char* def, char* buf, size_t size,
                               const char* file) {
  if (size == 0) return 0;
  profile.Open(file);
  const char* value = profile.Get(section, key, def);
  if (value == nullptr) value = "";
  const size_t n = std::min(std::strlen(value), size - 1);
  std::memcpy(buf, value, n);
  buf[n] = '\0';
  return n;
}

int GetPrivateProfileInt(const char* section, const char* key, int def, const char* file) {
  char text[32];
  GetPrivateProfileString(section, key, "", text, sizeof text, file);
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (end == text || errno != 0 || v < INT32_MIN || v > INT32_MAX) return def;
  return static_cast<int>(v);
}

int WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file) {
  profile.Open(file);
  // A file that exists but cannot be read is not replaced by one holding this key alone.
  if (!profile.Set(section, key, value)) {
    if (holding > 0) heldFailed = true;
    return 0;
  }
  if (holding > 0) return 1;
  return profile.Save() ? 1 : 0;
}

void HoldProfileWrites() {
  if (holding++ == 0) heldFailed = false;
}

int WriteHeldProfile() {
  if (holding == 0 || --holding > 0) return 1;
  const bool ok = !profile.Pending() || profile.Save();
  return ok && !heldFailed ? 1 : 0;
}

void ReloadProfile() { profile.Forget(); }
