// The game on the real desktop.
#include <string>

#include "platform/media/mcistring.h"
#include "platform/platform.h"
#include "shell/main.h"

int main(int argc, char** argv) {
  HINSTANCE instance = nullptr;
  HINSTANCE previous = nullptr;
  if (!StartDesktop("wopple", &instance, &previous)) return 1;
  // wopple --replay CODE opens the game a code holds.
  std::string line;
  if (argc == 3 && std::string(argv[1]) == "--replay") line = std::string(argv[1]) + " " + argv[2];
  // wopple --join CODE, or a link wopple:join/CODE (the menu entry hands links over),
  // joins the network game of that code.
  if (argc == 3 && std::string(argv[1]) == "--join") line = std::string(argv[1]) + " " + argv[2];
  if (argc == 2 && std::string(argv[1]).rfind("wopple:", 0) == 0) {
    const std::string link = argv[1];
    line = "--join " + link.substr(link.find_last_of(":/") + 1);
  }
  const int code = WINMAIN(instance, previous, line.c_str(), SW_SHOWNORMAL);
  MciShutdown();
  StopDesktop();
  return code;
}
