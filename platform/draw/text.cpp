// Fonts are the system's scalable fonts, found with fontconfig and drawn with SDL_ttf
// (which needs no video: the same code draws in tests and on the screen). The faces the
// program asks for are first looked for in the files Debian installs them in, which spares
// the start of fontconfig (it reads every configuration file and the font cache first).
#include "platform/draw/text.h"

#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <unordered_map>

#include "base/i18n.h"
#include "platform/internal.h"

// A font as CreateFont described it, plus what is worked out from that later: the opened SDL_ttf
// font, the widths and the metrics. The description is not changed after creation, so these
// derived values stay valid.
struct FontObject : GdiObject {
  FontObject() : GdiObject(Kind::Font) {}
  ~FontObject() override {
    if (ttf != nullptr) TTF_CloseFont(ttf);
  }
  int height = 0;
  int weight = FW_NORMAL;
  bool italic = false, underline = false, strikeOut = false;
  DWORD pitchAndFamily = 0;
  std::string face;
  TTF_Font* ttf = nullptr;
  // Set on the first attempt to open, whether or not it works, so a font with no usable file is
  // not searched for again at each text call; ttf then stays null.
  bool tried = false;
  // Text is measured once per font: boxes and menus ask for the same labels again and again.
  std::unordered_map<std::string, int> widths;
  bool haveMetrics = false;
  TEXTMETRIC metrics{};
};

std::string ProgramTextToUtf8(const char* text, size_t count) { return CodePageToUtf8(text, count); }

namespace {

constexpr int kDefaultCell = 16;

// The family bits decide first; a family other than roman or modern falls to the pitch bits.
// FF_SWISS | FIXED_PITCH is 0x21: it reaches the default case, 0x21 & 0x03 is 1, and the result is
// monospace. With VARIABLE_PITCH (0x22) it is sans-serif.
const char* Generic(const FontObject& f) {
  switch (f.pitchAndFamily & 0xF0) {
    case FF_ROMAN: return "serif";
    case FF_MODERN: return "monospace";
    default: return (f.pitchAndFamily & 0x03) == FIXED_PITCH ? "monospace" : "sans-serif";
  }
}

// The file fontconfig gives on Debian for the faces the program names (the metric-compatible
// Liberation fonts for the classic faces, DejaVu for the generic families), when it is there.
std::string KnownFontFile(const FontObject& f) {
  struct Known {
    const char* face;  // "" for no face: the generic family
    const char* generic;
    const char* folders;   // where to look, best first
    const char* files[4];  // regular, bold, italic, bold italic
  };
  static const Known kKnown[] = {
      {"Arial",
       nullptr,
       "liberation2 liberation",
       {"LiberationSans-Regular", "LiberationSans-Bold", "LiberationSans-Italic", "LiberationSans-BoldItalic"}},
      {"Times New Roman",
       nullptr,
       "liberation2 liberation",
       {"LiberationSerif-Regular", "LiberationSerif-Bold", "LiberationSerif-Italic", "LiberationSerif-BoldItalic"}},
      {"Courier New",
       nullptr,
       "liberation2 liberation",
       {"LiberationMono-Regular", "LiberationMono-Bold", "LiberationMono-Italic", "LiberationMono-BoldItalic"}},
      {"", "sans-serif", "dejavu", {"DejaVuSans", "DejaVuSans-Bold", "DejaVuSans-Oblique", "DejaVuSans-BoldOblique"}},
      {"", "serif", "dejavu", {"DejaVuSerif", "DejaVuSerif-Bold", "DejaVuSerif-Italic", "DejaVuSerif-BoldItalic"}},
      {"",
       "monospace",
       "dejavu",
       {"DejaVuSansMono", "DejaVuSansMono-Bold", "DejaVuSansMono-Oblique", "DejaVuSansMono-BoldOblique"}},
  };
  const char* generic = Generic(f);
  for (const Known& k : kKnown) {
    if (::strcasecmp(k.face, f.face.c_str()) != 0) continue;
    // A font without a face matches the rows with an empty face, and the generic family picks
    // among them. Rows for named faces have a null generic, so the family bits play no part there.
    if (k.generic != nullptr && std::string(k.generic) != generic) continue;
    // Bold adds 1 and italic adds 2: weight 700 with italic gives index 3, the bold italic file.
    // Weights from 600 up count as bold.
    const char* name = k.files[(f.weight >= 600 ? 1 : 0) + (f.italic ? 2 : 0)];
    const std::string folders = k.folders;
    for (size_t at = 0; at < folders.size();) {
      const size_t space = std::min(folders.find(' ', at), folders.size());
      std::string file = "/usr/share/fonts/truetype/" + folders.substr(at, space - at) + "/" + name + ".ttf";
      if (::access(file.c_str(), R_OK) == 0) return file;
      at = space + 1;
    }
    // The face is known but none of its files can be read. The empty result sends FontFile on to
    // fontconfig.
    return {};
  }
  return {};
}

std::string FontFile(const FontObject& f, bool fontconfigOnly = false) {
#ifdef __EMSCRIPTEN__
  // The page brings its own faces beside the program; the bold one comes after the first
  // picture, and until then the regular one stands in.
  (void)fontconfigOnly;
  if (f.weight >= 600 && ::access("/wopple/fonts/WoppleSans-Bold.ttf", R_OK) == 0)
    return "/wopple/fonts/WoppleSans-Bold.ttf";
  return "/wopple/fonts/WoppleSans-Regular.ttf";
#else
  std::string known = fontconfigOnly ? std::string() : KnownFontFile(f);
  if (!known.empty()) return known;
  if (!FcInit()) return {};
  const char* generic = Generic(f);
  FcPattern* pattern = FcPatternCreate();
  // Fontconfig prefers families in the order they are added, so the asked face must come before
  // the generic one, which serves as the fallback.
  if (!f.face.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(f.face.c_str()));
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcPatternAddInteger(pattern, FC_WEIGHT, f.weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, f.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  FcChar8* path = nullptr;
  // path points into match, so the name is copied into file before match is destroyed.
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
    file = reinterpret_cast<const char*>(path);
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return file;
#endif
}

// Opens the font at the largest size whose cell fits the asked height.
TTF_Font* Open(FontObject& f) {
  if (f.tried) return f.ttf;
  f.tried = true;
  if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
  const std::string file = FontFile(f);
  if (file.empty()) return nullptr;
  const int cell = f.height > 0 ? f.height : kDefaultCell;
  // Height 20 starts at size 20 and may shrink to fit a cell of 20; height -12 opens at size 12
  // and stays there; height 0 starts at 16.
  int size = f.height < 0 ? -f.height : cell;
  TTF_Font* font = TTF_OpenFont(file.c_str(), size);
  if (font == nullptr) return nullptr;
  // The size given to SDL_ttf is not the height of the cell, which is often taller, so it goes
  // down a step at a time until the cell fits. The search ends at 4, even if the cell is still
  // taller than asked.
  if (f.height >= 0)
    while (size > 4 && TTF_FontHeight(font) > cell) TTF_SetFontSize(font, --size);
  int style = TTF_STYLE_NORMAL;
  // Underline and strikeout are drawn by SDL_ttf; bold and italic come from the file FontFile
  // chose, so they are not added to the style.
  if (f.underline) style |= TTF_STYLE_UNDERLINE;
  if (f.strikeOut) style |= TTF_STYLE_STRIKETHROUGH;
  TTF_SetFontStyle(font, style);
  f.ttf = font;
  return font;
}

std::string ToUtf8(const char* text, UINT count) { return ProgramTextToUtf8(text, count); }

// Width of a text in the font, from the font's own table once it has been measured.
int MeasuredWidth(FontObject& f, TTF_Font* ttf, const std::string& utf8) {
  auto it = f.widths.find(utf8);
  if (it != f.widths.end()) return it->second;
  int width = 0;
  TTF_SizeUTF8(ttf, utf8.c_str(), &width, nullptr);
  if (f.widths.size() >= 1024) f.widths.clear();  // text typed into a box: keep it small
  f.widths.emplace(utf8, width);
  return width;
}

// Mixes the three colour channels one by one; adding 127 before the division rounds to nearest.
// With d = 0, s = 255 and alpha = 128 the sum is 32767, which gives 128. Alpha 255 gives exactly
// s. The top byte of the result is 0.
uint32_t Blend(uint32_t dst, uint32_t src, unsigned alpha) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned d = dst >> shift & 0xFF, s = src >> shift & 0xFF;
    out |= static_cast<uint32_t>((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
  }
  return out;
}

// Lays one run of text with the top-left of its cell at (x, y), inside clip.
int DrawRun(HWND w, TTF_Font* font, const std::string& utf8, int x, int y, COLORREF colour, const RECT& clip) {
  if (utf8.empty()) return 0;
  // The text is rendered in white because only the coverage in the alpha channel is used; the real
  // colour comes in through Blend.
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (s == nullptr) return 0;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (argb == nullptr) return 0;
  RECT r{x, y, x + argb->w, y + argb->h};
  const uint32_t ink = ToPixel(colour);
  // Clipping shrinks r but leaves x and y alone, so py - y and px - x still find the matching
  // pixel of the rendered text when its left or top is cut off.
  if (ClipRect(&r, clip)) {
    for (int py = r.top; py < r.bottom; ++py) {
      const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                         static_cast<size_t>(py - y) * argb->pitch);
      // Rows come in as client rows; the menu bar lies above them in the same buffer, hence the
      // added menuHeight, here and in the dirty rectangle.
      uint32_t* out = &w->pixels[static_cast<size_t>(py + w->menuHeight) * w->surfaceWidth];
      for (int px = r.left; px < r.right; ++px) {
        const unsigned alpha = in[px - x] >> 24;
        if (alpha != 0) out[px] = Blend(out[px], ink, alpha);
      }
    }
    MarkDirty(w, RECT{r.left, r.top + w->menuHeight, r.right, r.bottom + w->menuHeight});
  }
  const int width = argb->w;
  SDL_FreeSurface(argb);
  return width;
}

}  // namespace

HFONT CreateFont(int height, int, int, int, int weight, DWORD italic, DWORD underline, DWORD strikeOut, DWORD, DWORD,
                 DWORD, DWORD, DWORD pitchAndFamily, const char* face) {
  // No file is looked for here. A font that cannot be opened shows itself later, when drawing or
  // measuring with it fails.
  auto f = std::make_unique<FontObject>();
  f->height = height;
  f->weight = weight == 0 ? FW_NORMAL : weight;
  f->italic = italic != 0;
  f->underline = underline != 0;
  f->strikeOut = strikeOut != 0;
  f->pitchAndFamily = pitchAndFamily;
  if (face != nullptr) f->face = face;
  return AdoptObject(std::move(f));
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  DeviceContext* dc = LiveDC(hdc);
  if (dc == nullptr) return 0xFFFFFFFF;
  const COLORREF old = dc->textColor;
  dc->textColor = color;
  return old;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  DeviceContext* dc = LiveDC(hdc);
  if (dc == nullptr) return 0xFFFFFFFF;
  const COLORREF old = dc->bkColor;
  dc->bkColor = color;
  return old;
}

int SetBkMode(HDC hdc, int mode) {
  DeviceContext* dc = LiveDC(hdc);
  // 0 is neither TRANSPARENT (1) nor OPAQUE (2), so a caller can tell a refusal from the previous
  // mode.
  if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count, const int* dx) {
  HWND w = DrawTarget(hdc);
  if (w == nullptr) return FALSE;
  // The clip is narrowed to the client area and, with ETO_CLIPPED, to rect. An empty result counts
  // as success, since there is nothing to draw.
  RECT clip = hdc->clip;
  if (!ClipRect(&clip, RECT{0, 0, w->clientWidth, w->clientHeight})) return TRUE;
  if (rect != nullptr && (options & ETO_CLIPPED) && !ClipRect(&clip, *rect)) return TRUE;
  // The fill comes before the text and font are checked, so a call with no text can still be used
  // to paint rect.
  if (rect != nullptr && (options & ETO_OPAQUE)) FillClient(hdc, *rect, hdc->bkColor);
  if (text == nullptr || count == 0) return TRUE;
  auto* font = static_cast<FontObject*>(hdc->font);
  TTF_Font* ttf = font != nullptr ? Open(*font) : nullptr;
  if (ttf == nullptr) return FALSE;

  // In OPAQUE mode the cell behind the text is filled, unless ETO_OPAQUE is given. This must come
  // before DrawRun, which blends the glyph edges with what is already there.
  if (hdc->bkMode == OPAQUE && !(options & ETO_OPAQUE)) {
    const int width = MeasuredWidth(*font, ttf, ToUtf8(text, count)), height = TTF_FontHeight(ttf);
    RECT box{x, y, x + width, y + height};
    if (ClipRect(&box, clip)) FillClient(hdc, box, hdc->bkColor);
  }
  if (dx == nullptr) {
    DrawRun(w, ttf, ToUtf8(text, count), x, y, hdc->textColor, clip);
    return TRUE;
  }
  // Each byte is drawn as a run of its own and dx gives the step to the next: from x = 5 with
  // steps 8, 10 and 9 the characters land at 5, 13 and 23. dx must hold count entries, since the
  // last is read too.
  for (UINT i = 0; i < count; ++i) {
    DrawRun(w, ttf, ToUtf8(text + i, 1), x, y, hdc->textColor, clip);
    x += dx[i];
  }
  return TRUE;
}

BOOL GetTextExtentPoint32(HDC hdc, const char* text, int count, SIZE* size) {
  DeviceContext* dc = LiveDC(hdc);
  if (dc == nullptr || size == nullptr || text == nullptr || count < 0) return FALSE;
  auto* font = static_cast<FontObject*>(dc->font);
  TTF_Font* ttf = font != nullptr ? Open(*font) : nullptr;
  if (ttf == nullptr) return FALSE;
  size->cx = count > 0 ? MeasuredWidth(*font, ttf, ToUtf8(text, static_cast<UINT>(count))) : 0;
  size->cy = TTF_FontHeight(ttf);
  return TRUE;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
  DeviceContext* dc = LiveDC(hdc);
  if (dc == nullptr || tm == nullptr) return FALSE;
  auto* font = static_cast<FontObject*>(dc->font);
  TTF_Font* ttf = font != nullptr ? Open(*font) : nullptr;
  if (ttf == nullptr) return FALSE;
  if (font->haveMetrics) {
    *tm = font->metrics;
    return TRUE;
  }
  *tm = TEXTMETRIC{};
  tm->tmAscent = TTF_FontAscent(ttf);
  // SDL_ttf gives the descent as a negative number below the baseline; the sign is turned, so -4
  // becomes 4.
  tm->tmDescent = -TTF_FontDescent(ttf);
  tm->tmHeight = TTF_FontHeight(ttf);
  tm->tmExternalLeading = std::max(0, TTF_FontLineSkip(ttf) - tm->tmHeight);
  int w = 0, maxw = 0;
  TTF_SizeUTF8(ttf, "x", &w, nullptr);
  tm->tmAveCharWidth = w;
  for (char c = 'A'; c <= 'Z'; ++c) {
    int cw = 0;
    const char s[2] = {c, 0};
    TTF_SizeUTF8(ttf, s, &cw, nullptr);
    maxw = std::max(maxw, cw);
  }
  tm->tmMaxCharWidth = maxw;
  font->metrics = *tm;
  font->haveMetrics = true;
  return TRUE;
}

// The layer's own drawing of menus and boxes, in framebuffer pixels (the menu bar line
// included), without a device context.
int TextWidth(HFONT font, const char* text, int count) {
  auto* f = static_cast<FontObject*>(font);
  // f is not read until IsObject has accepted the handle; otherwise the width is 0. FontHeight and
  // TextOnFramebuffer keep the same order.
  TTF_Font* ttf = f != nullptr && IsObject(font) ? Open(*f) : nullptr;
  if (ttf == nullptr || text == nullptr || count <= 0) return 0;
  return MeasuredWidth(*f, ttf, ToUtf8(text, static_cast<UINT>(count)));
}

int FontHeight(HFONT font) {
  auto* f = static_cast<FontObject*>(font);
  TTF_Font* ttf = f != nullptr && IsObject(font) ? Open(*f) : nullptr;
  return ttf != nullptr ? TTF_FontHeight(ttf) : 0;
}

void TextOnFramebuffer(HWND w, HFONT font, int x, int y, const char* text, int count, COLORREF colour,
                       const RECT& clip) {
  auto* f = static_cast<FontObject*>(font);
  TTF_Font* ttf = f != nullptr && IsObject(font) ? Open(*f) : nullptr;
  if (ttf == nullptr || LiveWindow(w) == nullptr || text == nullptr || count <= 0) return;
  RECT c = clip;
  if (!ClipRect(&c, RECT{0, 0, w->surfaceWidth, w->surfaceHeight})) return;
  // DrawRun adds menuHeight to the rows, so it is taken off here first. With a menu of 20 and y =
  // 5, DrawRun gets -15 and writes from row 5. The clip moves by the same amount.
  const int m = w->menuHeight;
  DrawRun(w, ttf, ToUtf8(text, static_cast<UINT>(count)), x, y - m, colour,
          RECT{c.left, c.top - m, c.right, c.bottom - m});
}

std::string FontFileOf(HFONT font, bool fontconfigOnly) {
  auto* f = static_cast<FontObject*>(font);
  return f != nullptr && IsObject(font) ? FontFile(*f, fontconfigOnly) : std::string();
}
