// What the message box and the file boxes share with the dialog manager.
#pragma once

#include <vector>

#include "platform/boxes/dialog.h"
#include "platform/boxes/resdesc.h"

struct DialogRun {
  enum class Place { OwnerClient, CentreOwner, CentreScreen };
  Place place = Place::OwnerClient;
  // Disable every top-level window of the program while the box is up, not only the owner.
  bool wholeProgram = false;
  // The template's positions and sizes are pixels, not dialog units.
  bool pixels = false;
  void* data = nullptr;  // DialogData() of the box
  // Icons for ICON controls, by control id.
  std::vector<std::pair<int, HICON>> icons;
};

// Runs a box from a template in memory; -1 when it cannot be made.
int RunDialog(const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param, const DialogRun& how);
void* DialogData(HWND dialog);
// The controls of an open box whose text is wider than the control shows it (a static's
// lines wrapped into its height, a button's face, a check box's text beside its box, a
// drop-down list's entries), one line each: the control's id and text, and the pixels it
// needs against those it has. Empty when every text fits.
std::vector<std::string> UnfitControls(HWND dialog);
// The pixels of dialog units of a template's font, as the box would place them.
void DialogBaseUnits(int points, const std::string& face, int* baseX, int* baseY);
