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

std::string KeyName(std::string_view section, std::string_view key) { return Lower(section) + '\n' + Lower(key); }

struct Change {
  std::string section, key, value;
  bool written = false;
};

// One profile file: the text as read, where its keys and sections are, and the program's
// changes on top of it. Lines the reader does not understand (no "=", text before the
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
      if (SameName(it->section, section) && SameName(it->key, key)) return it->value.c_str();
    }
    const auto found = keys_.find(KeyName(section, key));
    if (found == keys_.end()) return def;
    lookup_.assign(text_, found->second.start, found->second.end - found->second.start);
    return lookup_.c_str();
  }

  bool Set(const char* section, const char* key, const char* value) {
    if (!readable_) return false;
    for (const char* s : {section, key, value}) {
      if (std::strpbrk(s, "\r\n") != nullptr) return false;
    }
    for (Change& c : changes_) {
      if (SameName(c.section, section) && SameName(c.key, key)) {
        c.value = value;
        c.written = false;
        return true;
      }
    }
    changes_.push_back(Change{section, key, value, false});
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
    size_t start, end;
  };

  void Load(const Identity& now) {
    loaded_ = true;
    identity_ = now;
    text_.clear();
    keys_.clear();
    sectionEnds_.clear();
    readable_ = !now.exists || ReadPlainFile(path_.c_str(), text_, SIZE_MAX) == 1;
    if (!readable_) text_.clear();
    const size_t firstBreak = text_.find('\n');
    newline_ = firstBreak != std::string::npos && firstBreak > 0 && text_[firstBreak - 1] == '\r' ? "\r\n" : "\n";
    Index();
  }

  void Index() {
    std::string section;
    bool firstOfItsName = false;
    for (size_t start = 0; start < text_.size();) {
      size_t stop = text_.find('\n', start);
      const size_t next = stop == std::string::npos ? text_.size() : stop + 1;
      if (stop == std::string::npos) stop = text_.size();
      std::string_view line(text_.data() + start, stop - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      const std::string_view content = Trim(line);
      const size_t close = content.find(']');
      if (!content.empty() && content.front() == '[' && close != std::string_view::npos) {
        section = Lower(Trim(content.substr(1, close - 1)));
        firstOfItsName = sectionEnds_.emplace(section, next).second;
      } else if (!content.empty() && content.front() != ';' && content.front() != '#') {
        const size_t eq = content.find('=');
        if (eq != std::string_view::npos) {
          const std::string_view key = Trim(content.substr(0, eq));
          const std::string_view value = Trim(content.substr(eq + 1));
          const size_t valueStart = static_cast<size_t>(value.data() - text_.data());
          if (!key.empty()) keys_.emplace(KeyName(section, key), Span{valueStart, valueStart + value.size()});
        }
        if (firstOfItsName) sectionEnds_[section] = next;
      }
      start = next;
    }
  }

  // The text with the changes: values replaced where they stand, new keys at the end of
  // their section, new sections at the end of the file.
  std::string Render() const {
    struct Edit {
      size_t at, end;
      std::string text;
    };
    std::vector<Edit> edits;
    std::vector<std::pair<std::string, std::string>> appended;  // section, its new lines
    for (const Change& c : changes_) {
      const std::string line = c.key + "=" + c.value + newline_;
      const auto key = keys_.find(KeyName(c.section, c.key));
      if (key != keys_.end()) {
        edits.push_back(Edit{key->second.start, key->second.end, c.value});
        continue;
      }
      const auto end = sectionEnds_.find(Lower(c.section));
      if (end != sectionEnds_.end()) {
        const bool broken = end->second > 0 && text_[end->second - 1] != '\n';
        edits.push_back(Edit{end->second, end->second, (broken ? newline_ : "") + line});
        continue;
      }
      auto same = std::find_if(appended.begin(), appended.end(),
                               [&](const auto& a) { return SameName(a.first, c.section); });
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
      out += "[" + section + "]" + newline_ + lines;
    }
    return out;
  }

  bool loaded_ = false;
  bool readable_ = true;
  std::string path_;
  Identity identity_;
  std::string text_;
  std::string newline_ = "\n";
  std::unordered_map<std::string, Span> keys_;           // the first of each section and key
  std::unordered_map<std::string, size_t> sectionEnds_;  // where a new key of a section goes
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
