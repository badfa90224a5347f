// The open and save file boxes in the classic style: a file-name edit box, the files of
// the current folder that match the chosen filter, the folders with a way up, the roots,
// the list of filters, OK and Cancel. Names are the host's: the box shows and returns
// host paths; a typed name may use either slash.
//
// The caller's buffers carry their sizes: a chosen path (or name) that does not fit is
// refused with FNERR_BUFFERTOOSMALL rather than cut. Give them room for the host's paths.
#pragma once

#include "platform/types.h"

struct OPENFILENAME {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  const char* lpstrFilter;  // pairs of description and pattern ("*.a;*.b"), ending with an empty text
  char* lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;    // the pair shown first, from 1; 0 counts as 1. Set to the pair in use.
  char* lpstrFile;       // the start (a name, a path or a pattern) and the chosen path
  DWORD nMaxFile;        // size of lpstrFile, the terminating zero included
  char* lpstrFileTitle;  // receives the chosen name without its folder; may be null
  DWORD nMaxFileTitle;
  const char* lpstrInitialDir;
  const char* lpstrTitle;  // null: "Open" or "Save As"
  DWORD Flags;
  WORD nFileOffset;         // where the name begins in lpstrFile
  WORD nFileExtension;      // where its extension begins (0: none)
  const char* lpstrDefExt;  // added, after a dot, to a typed name without an extension
  LPARAM lCustData;
  void* lpfnHook;
  const char* lpTemplateName;
};

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;  // the folder of a typed path must exist
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;  // a missing file: ask whether to create it

constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;

// TRUE when a file was chosen; FALSE on Cancel or failure (CommDlgExtendedError says which).
BOOL GetOpenFileName(OPENFILENAME* ofn);
BOOL GetSaveFileName(OPENFILENAME* ofn);
DWORD CommDlgExtendedError();
