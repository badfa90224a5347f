// Draws every picture, cursor and icon of the game and writes them as one C++ source
// file: the resource table the program is linked with. Same input, same bytes.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/art/art.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  std::vector<Resource> all;
  for (auto* make : {MakeCursors, MakeBoardsStonesDice, MakeLogo, MakeIcons}) {
    std::vector<Resource> part = make();
    all.insert(all.end(), part.begin(), part.end());
  }

  std::ostringstream out;
  out << "// Written by wopple-artgen. Do not edit.\n#include \"resources/table.h\"\n\nnamespace {\n";
  for (size_t i = 0; i < all.size(); ++i) {
    out << "alignas(4) const unsigned char r" << i << "[" << all[i].bytes.size() << "] = {";
    for (size_t k = 0; k < all[i].bytes.size(); ++k) {
      if (k % 32 == 0) out << "\n";
      out << unsigned(all[i].bytes[k]) << ",";
    }
    out << "\n};\n";
  }
  out << "}  // namespace\n\nconst ResourceEntry kResourceTable[] = {\n";
  for (size_t i = 0; i < all.size(); ++i)
    out << "    {\"" << all[i].type << "\", \"" << all[i].name << "\", r" << i << ", sizeof r" << i << "},\n";
  out << "};\nconst size_t kResourceTableSize = " << all.size() << ";\n";

  std::ofstream file(argv[1], std::ios::binary);
  file << out.str();
  if (!file.flush()) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
