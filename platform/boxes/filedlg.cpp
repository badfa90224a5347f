/*
 * Shows one modal box for both opening and saving a file, and writes the chosen path back into the
 * caller's OPENFILENAME. Run builds the box's state on its stack and hands it to the dialog
 * manager; Start fills it from the request, and FileBoxProc then turns list choices and OK into
 * calls that change that state. Fill redraws the lists from the current folder and pattern, so
 * both must be set before it is called. Accept decides whether a name filters, opens a folder, is
 * refused or ends the box. The reason for a failure stays in a file-wide variable until the next
 * run.
 */
#include "platform/boxes/filedlg.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/i18n.h"
#include "base/ids.h"
#include "platform/boxes/controls.h"
#include "platform/boxes/dialog.h"
#include "platform/boxes/dialog_internal.h"
#include "platform/boxes/msgbox.h"
#include "platform/draw/gfx.h"
#include "platform/window/message.h"
#include "platform/window/sound.h"
#include "platform/window/window.h"
#include "resources/resources.h"

namespace fs = std::filesystem;

namespace {

constexpr int kName = IDC_FILENAME, kFiles = IDC_FILES, kFolders = IDC_FOLDERS, kPath = IDC_FOLDERPATH,
              kTypes = IDC_FILETYPES, kRoots = IDC_DRIVES;

// Shared by both entry points and cleared when Run starts, so it describes the latest call.
DWORD lastError = 0;

// One entry of the type list. The pattern may hold several globs separated by semicolons, which
// Matches splits.
struct Filter {
  std::string description, pattern;
};

// State of one open box. It lives in Run's frame and is reached through DialogData, which works
// because RunDialog does not return until the box has closed.
struct FileBox {
  OPENFILENAME* ofn;
  bool save;
  std::string title;
  std::vector<Filter> filters;
  // Counts from 0, while the caller's nFilterIndex counts from 1.
  int filter = 0;
  // The glob in force. It starts as the chosen filter's pattern but differs from it once a
  // wildcard is typed as a name.
  std::string pattern;
  fs::path dir;
  std::vector<fs::path> folderTargets;  // what each entry of the folder list opens
  // In the order of the entries of the kRoots list, whose selection indexes it.
  std::vector<fs::path> roots;
};

// An unset or empty HOME gives the root, so callers get a non-empty path.
std::string Home() {
  const char* h = std::getenv("HOME");
  return h != nullptr && *h != '\0' ? h : "/";
}

std::string Slashes(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Matches a whole name, ignoring case. A star tries the rest of the pattern on each tail of the
// name: "*.map" against "a.b.map" fails on "a.b.map", ".b.map" and "b.map", then succeeds on
// ".map".
bool Glob(const char* p, const char* s) {
  for (; *p != '\0'; ++p, ++s) {
    if (*p == '*') {
      // "*.*" matches names without a dot too, as it always has.
      if (std::strcmp(p, "*.*") == 0) return true;
      // The empty tail is tried before giving up, so "map*" matches "map".
      for (const char* t = s;; ++t) {
        if (Glob(p + 1, t)) return true;
        if (*t == '\0') return false;
      }
    }
    if (*s == '\0') return false;
    // tolower is undefined for negative values other than EOF, so bytes above 127 must pass
    // through unsigned char.
    if (*p != '?' && std::tolower(static_cast<unsigned char>(*p)) != std::tolower(static_cast<unsigned char>(*s)))
      return false;
  }
  return *s == '\0';
}

bool Matches(const std::string& patterns, const std::string& name) {
  size_t start = 0;
  // With "*.map;*.txt" start goes 0, 6, 12 and the loop ends past the length of 11. Empty pieces,
  // as after a trailing semicolon, are skipped.
  while (start <= patterns.size()) {
    size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    std::string one = patterns.substr(start, end - start);
    one.erase(0, one.find_first_not_of(' '));
    if (!one.empty() && Glob(one.c_str(), name.c_str())) return true;
    start = end + 1;
  }
  return false;
}

bool NoCaseLess(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; }

// Makes a typed path absolute against the box's folder, not the process's. With HOME
// "/home/games", "~/maps" becomes "/home/games/maps"; "~name" is left as an ordinary relative
// name.
fs::path Resolve(const FileBox& b, std::string text) {
  text = Slashes(text);
  if (text == "~" || text.rfind("~/", 0) == 0) text = Home() + text.substr(1);
  fs::path p(text);
  if (p.is_relative()) p = b.dir / p;
  return p.lexically_normal();
}

// The error_code overload reports a failed lookup as false instead of throwing through the dialog
// procedure.
bool IsDir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

// Drops leading folders until the rest fits: "/home/games/maps/old" is tried as
// ".../games/maps/old", then ".../maps/old", then ".../old". If even that is too wide, "/old"
// comes back without dots.
std::string Shortened(HFONT f, const std::string& path, int width) {
  if (gfx::Width(f, path) <= width) return path;
  std::string tail = path;
  while (true) {
    const size_t slash = tail.find('/', 1);
    if (slash == std::string::npos) return tail;
    tail = tail.substr(slash);
    if (gfx::Width(f, "..." + tail) <= width) return "..." + tail;
  }
}

// Rebuilds both lists, the path line and the root selection from b.dir and b.pattern. The name box
// is left alone, so callers set it themselves.
void Fill(HWND d, FileBox& b) {
  // The files of the folder that match.
  std::vector<std::string> files, folders;
  std::error_code ec;
  // A folder that cannot be read, or an error midway, ends the loop quietly; what was gathered so
  // far is still listed.
  for (fs::directory_iterator it(b.dir, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    // Separate from ec, so one entry whose type cannot be read does not stop the listing; it is
    // then treated as a file.
    std::error_code kind;
    if (it->is_directory(kind)) folders.push_back(name);
    else if (Matches(b.pattern, name)) files.push_back(name);
  }
  std::sort(files.begin(), files.end(), NoCaseLess);
  std::sort(folders.begin(), folders.end(), NoCaseLess);
  SendDlgItemMessage(d, kFiles, LB_RESETCONTENT, 0, 0);
  for (const std::string& f : files)
    SendDlgItemMessage(d, kFiles, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));

  // The folder tree: the root, each folder down to this one (open), then its folders.
  HWND list = GetDlgItem(d, kFolders);
  // Glyphs and indents have no message here, so they are pushed straight into the control, once
  // per string added, to stay in step with the rows.
  Control* c = ControlOf(list);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  b.folderTargets.clear();
  fs::path at = b.dir.root_path();
  // For "/home/games" the chain is "/", "home", "games" with indents 0, 1, 2. Row 2 is then
  // selected, and the subfolders follow at indent 3.
  std::vector<std::pair<std::string, fs::path>> chain{{at.string(), at}};
  for (const fs::path& part : b.dir.relative_path()) {
    if (part.empty()) continue;
    at /= part;
    chain.push_back({part.string(), at});
  }
  int indent = 0;
  for (auto& [name, path] : chain) {
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    c->list.glyphs.push_back(2);
    c->list.indents.push_back(indent++);
    b.folderTargets.push_back(path);
  }
  const int current = static_cast<int>(chain.size()) - 1;
  for (const std::string& f : folders) {
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
    c->list.glyphs.push_back(1);
    c->list.indents.push_back(indent);
    // Pushed in row order, because FileBoxProc uses the selected row as an index into
    // folderTargets.
    b.folderTargets.push_back(b.dir / f);
  }
  SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(current), 0);

  HWND path = GetDlgItem(d, kPath);
  RECT pr;
  GetClientRect(path, &pr);
  const std::string shown = Shortened(DialogFont(DialogOf(d)), b.dir.string(), pr.right);
  SetDlgItemText(d, kPath, shown.c_str());

  // The root the folder lies under: the home folder, or the file system's root.
  const std::string dir = b.dir.string(), home = Home();
  // The added slash keeps "/home/games2" from counting as inside "/home/games". When home is the
  // root itself, entry 0 is selected.
  const bool inHome = home != "/" && (dir == home || dir.rfind(home + "/", 0) == 0);
  SendDlgItemMessage(d, kRoots, CB_SETCURSEL, inHome ? 1 : 0, 0);
}

// A target that is not a folder gets a beep and leaves the box as it was.
void ChangeDir(HWND d, FileBox& b, const fs::path& to) {
  if (!IsDir(to)) {
    MessageBeep(MB_OK);
    return;
  }
  b.dir = to.lexically_normal();
  // Normalising "/home/maps/.." gives "/home/", with an empty file name; the parent of that is
  // "/home". The root has no file name either and must stay as it is.
  if (b.dir.has_filename() == false && b.dir != b.dir.root_path()) b.dir = b.dir.parent_path();
  Fill(d, b);
}

void SetNameText(HWND d, const std::string& s) {
  SetDlgItemText(d, kName, s.c_str());
  SendDlgItemMessage(d, kName, EM_SETSEL, 0, -1);
}

// After a refusal the name is chosen again: the focus in the name box, all of it selected,
// so that typing replaces it.
void TypeAgain(HWND d) {
  SetFocus(GetDlgItem(d, kName));
  SendDlgItemMessage(d, kName, EM_SETSEL, 0, -1);
}

// Handles a name from the OK button or a double click. It either returns with the box still open,
// or fills the caller's structure and ends the box.
void Accept(HWND d, FileBox& b, std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  text.erase(0, text.find_first_not_of(' '));
  if (text.empty()) {
    MessageBeep(MB_OK);
    return;
  }
  fs::path p = Resolve(b, text);
  if (HasWildcard(text)) {
    const fs::path folder = p.parent_path();
    if (!IsDir(folder)) {
      MessageBeep(MB_OK);
      TypeAgain(d);
      return;
    }
    b.pattern = p.filename().string();
    b.dir = folder;
    Fill(d, b);
    SetNameText(d, b.pattern);
    return;
  }
  if (IsDir(p)) {
    ChangeDir(d, b, p);
    SetNameText(d, b.pattern);
    return;
  }
  OPENFILENAME* o = b.ofn;
  const fs::path folder = p.parent_path();
  if ((o->Flags & OFN_PATHMUSTEXIST) && !IsDir(folder)) {
    const std::string msg = folder.string() + "\n" + TR("This folder does not exist.\nCheck the name and try again.");
    MessageBox(d, msg.c_str(), b.title.c_str(), MB_OK | MB_ICONEXCLAMATION);
    TypeAgain(d);
    return;
  }
  // The default extension is added before the existence tests, so with "txt" the name "map" is
  // looked up, and returned, as "map.txt".
  std::string name = p.filename().string();
  if (name.find('.') == std::string::npos && o->lpstrDefExt != nullptr && *o->lpstrDefExt != '\0')
    name += std::string(".") + o->lpstrDefExt;
  const std::string full = (folder / name).string();
  if (!Exists(full)) {
    // Tested before the create prompt, so with both flags set a missing file is refused without
    // asking.
    if (o->Flags & OFN_FILEMUSTEXIST) {
      const std::string msg = full + "\n" + TR("File not found.\nCheck the name and try again.");
      MessageBox(d, msg.c_str(), b.title.c_str(), MB_OK | MB_ICONEXCLAMATION);
      TypeAgain(d);
      return;
    }
    if (o->Flags & OFN_CREATEPROMPT) {
      const std::string msg = full + "\n" + TR("This file does not exist.\nCreate the file?");
      if (MessageBox(d, msg.c_str(), b.title.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        TypeAgain(d);
        return;
      }
    }
  } else if (b.save && (o->Flags & OFN_OVERWRITEPROMPT)) {
    std::string msg = TR("%s already exists.\nDo you want to replace it?");
    // If a translation lacks "%s", replacing zero characters at position 0 puts the path in front
    // of the text.
    msg.replace(msg.find("%s") != std::string::npos ? msg.find("%s") : 0, msg.find("%s") != std::string::npos ? 2 : 0,
                full);
    if (MessageBox(d, msg.c_str(), b.title.c_str(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
      TypeAgain(d);
      return;
    }
  }
  // Sizes include the terminating zero: "/tmp/map.txt" has 12 characters and needs 13. A null
  // title buffer means the caller does not want the bare name.
  const bool titleFits = o->lpstrFileTitle == nullptr || name.size() + 1 <= o->nMaxFileTitle;
  if (full.size() + 1 > o->nMaxFile || !titleFits) {
    lastError = FNERR_BUFFERTOOSMALL;
    // As the classic boxes do: the size that would have been needed, in the first two bytes.
    if (o->nMaxFile >= 2) {
      const auto need = static_cast<uint16_t>(std::min<size_t>(full.size() + 1, 0xFFFF));
      std::memcpy(o->lpstrFile, &need, 2);
    }
    EndDialog(d, 0);
    return;
  }
  std::memcpy(o->lpstrFile, full.c_str(), full.size() + 1);
  // For "/tmp/map.txt" the name starts at 12 - 7 = 5, and the extension at 5 + 3 + 1 = 9, just
  // past the dot. Without a dot the extension offset is 0.
  o->nFileOffset = static_cast<WORD>(full.size() - name.size());
  const size_t dot = name.rfind('.');
  o->nFileExtension = dot == std::string::npos ? 0 : static_cast<WORD>(o->nFileOffset + dot + 1);
  if (o->lpstrFileTitle != nullptr) std::memcpy(o->lpstrFileTitle, name.c_str(), name.size() + 1);
  o->nFilterIndex = static_cast<DWORD>(b.filter + 1);
  // Run turns the result 1 into TRUE; cancelling and a buffer that is too small both end with 0.
  EndDialog(d, 1);
}

// Sets up the state and controls on WM_INITDIALOG. Filters come first, since they supply the
// pattern, then the starting folder, and Fill last.
void Start(HWND d, FileBox& b) {
  OPENFILENAME* o = b.ofn;
  SetWindowText(d, b.title.c_str());
  // The filter string is pairs of zero-terminated texts, description then pattern, ended by an
  // empty description: "Maps\0*.map\0\0" gives one filter.
  for (const char* p = o->lpstrFilter; p != nullptr && *p != '\0';) {
    Filter f;
    f.description = Translate(p);
    p += std::strlen(p) + 1;
    f.pattern = p;
    p += std::strlen(p) + 1;
    b.filters.push_back(f);
  }
  if (b.filters.empty()) b.filters.push_back({TR("All Files (*.*)"), "*.*"});
  // Index 0 counts as 1, and too large an index picks the last entry: 5 with two filters gives 1.
  b.filter = std::clamp(static_cast<int>(o->nFilterIndex == 0 ? 1 : o->nFilterIndex) - 1, 0,
                        static_cast<int>(b.filters.size()) - 1);
  for (const Filter& f : b.filters)
    SendDlgItemMessage(d, kTypes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
  SendDlgItemMessage(d, kTypes, CB_SETCURSEL, static_cast<WPARAM>(b.filter), 0);
  b.pattern = b.filters[b.filter].pattern;

  HWND roots = GetDlgItem(d, kRoots);
  Control* rc = ControlOf(roots);
  b.roots = {fs::path("/"), fs::path(Home())};
  SendMessage(roots, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("/"));
  std::string home = TR("Home (%s)");
  if (home.find("%s") != std::string::npos) home.replace(home.find("%s"), 2, Home());
  SendMessage(roots, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(home.c_str()));
  rc->list.glyphs = {3, 2};

  std::error_code ec;
  // Set before any Resolve, which needs b.dir as the base for relative paths.
  b.dir = fs::current_path(ec);
  const std::string start = Slashes(o->lpstrFile);
  std::string name = start;
  const size_t slash = start.rfind('/');
  if (slash != std::string::npos) {
    // The slash is kept in the piece passed on, so "/map.txt" yields "/" rather than an empty
    // text.
    const fs::path folder = Resolve(b, start.substr(0, slash + 1));
    if (IsDir(folder)) b.dir = folder;
    name = start.substr(slash + 1);
  }
  // Comes after the folder taken from lpstrFile, so an existing initial folder wins over it; if
  // relative, it is resolved against that folder.
  if (o->lpstrInitialDir != nullptr && *o->lpstrInitialDir != '\0' && IsDir(Resolve(b, o->lpstrInitialDir)))
    b.dir = Resolve(b, o->lpstrInitialDir);
  b.dir = b.dir.lexically_normal();
  if (!b.dir.has_filename() && b.dir != b.dir.root_path()) b.dir = b.dir.parent_path();
  // A wildcard passed in as the file name takes the place of the chosen filter's pattern.
  if (HasWildcard(name)) b.pattern = name;
  Fill(d, b);
  SetNameText(d, name.empty() ? b.pattern : name);
}

// Returns 1 for messages it has dealt with and 0 for the rest. Messages without a FileBox attached
// are left alone.
int FileBoxProc(HWND d, UINT msg, WPARAM wParam, LPARAM) {
  auto* b = static_cast<FileBox*>(DialogData(d));
  if (b == nullptr) return 0;
  if (msg == WM_INITDIALOG) {
    Start(d, *b);
    return 1;
  }
  if (msg != WM_COMMAND) return 0;
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  switch (id) {
    case kFiles: {
      const LRESULT i = SendDlgItemMessage(d, kFiles, LB_GETCURSEL, 0, 0);
      if (i < 0) return 1;
      char name[4096];
      SendDlgItemMessage(d, kFiles, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
      if (code == LBN_SELCHANGE) SetNameText(d, name);
      if (code == LBN_DBLCLK) Accept(d, *b, name);
      return 1;
    }
    case kFolders:
      if (code == LBN_DBLCLK) {
        const LRESULT i = SendDlgItemMessage(d, kFolders, LB_GETCURSEL, 0, 0);
        if (i >= 0 && i < static_cast<LRESULT>(b->folderTargets.size())) ChangeDir(d, *b, b->folderTargets[i]);
      }
      return 1;
    case kTypes:
      if (code == CBN_SELCHANGE) {
        b->filter = static_cast<int>(SendDlgItemMessage(d, kTypes, CB_GETCURSEL, 0, 0));
        b->pattern = b->filters[b->filter].pattern;
        char text[4096];
        GetDlgItemText(d, kName, text, sizeof text);
        // A plain name the user has typed survives a change of type; an empty box or an old
        // wildcard is replaced by the new pattern.
        if (text[0] == '\0' || HasWildcard(text)) SetDlgItemText(d, kName, b->pattern.c_str());
        Fill(d, *b);
      }
      return 1;
    case kRoots:
      if (code == CBN_SELCHANGE) {
        const LRESULT i = SendDlgItemMessage(d, kRoots, CB_GETCURSEL, 0, 0);
        if (i >= 0 && i < static_cast<LRESULT>(b->roots.size())) ChangeDir(d, *b, b->roots[i]);
      }
      return 1;
    case IDOK: {
      // Enter arrives here as the default button, so with the focus in the folder list it opens
      // the selected folder instead of accepting the name.
      if (GetFocus() == GetDlgItem(d, kFolders)) {
        const LRESULT i = SendDlgItemMessage(d, kFolders, LB_GETCURSEL, 0, 0);
        if (i >= 0 && i < static_cast<LRESULT>(b->folderTargets.size())) ChangeDir(d, *b, b->folderTargets[i]);
        return 1;
      }
      char text[4096];
      GetDlgItemText(d, kName, text, sizeof text);
      Accept(d, *b, text);
      return 1;
    }
    case IDCANCEL: EndDialog(d, 0); return 1;
    default: return 0;
  }
}

// Shared body of both calls. FALSE with lastError still 0 means the user cancelled.
BOOL Run(OPENFILENAME* ofn, bool save) {
  lastError = 0;
  if (ofn == nullptr || ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) {
    lastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  const ResourceEntry* e = FindResource("DIALOG", "FileOpenBox");
  DialogTemplate t;
  // The resource is bytes with a length, so it is copied into a string to give the parser a
  // terminating zero.
  if (e == nullptr || !ParseDialogTemplate(std::string(reinterpret_cast<const char*>(e->data), e->size).c_str(), &t)) {
    lastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  FileBox b{ofn, save, ofn->lpstrTitle != nullptr ? ofn->lpstrTitle : (save ? TR("Save As") : TR("Open")),
            {},  0,    {},
            {},  {},   {}};
  // Open and save share one template, so its caption is replaced before the box is made.
  t.caption = b.title;
  DialogRun how;
  how.place = DialogRun::Place::CentreOwner;
  how.data = &b;
  const int r = RunDialog(t, ofn->hwndOwner, FileBoxProc, 0, how);
  if (r < 0) lastError = CDERR_INITIALIZATION;
  return r == 1 ? TRUE : FALSE;
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAME* ofn) { return Run(ofn, false); }
BOOL GetSaveFileName(OPENFILENAME* ofn) { return Run(ofn, true); }
// Reading the code does not clear it, so it can be asked for repeatedly after a failed call.
DWORD CommDlgExtendedError() { return lastError; }
