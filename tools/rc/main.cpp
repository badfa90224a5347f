// Splits the resource description (menus and dialog templates, in text) into one
// resource per block and writes them as a C++ source file: a second table the program is
// linked with, found by the same look-up as the pictures. The blocks stay text; the
// desktop layer reads them when a menu is loaded or a box is opened.
//
// A block starts with "MENU name" or "DIALOG name" at the start of a line and ends with
// the "END" that closes it; "POPUP" opens a nested block. "#" starts a comment line.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DESCRIPTION.rc OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  std::vector<Block> blocks;
  std::string error;
  if (!Split(in, &blocks, &error)) {
    std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], error.c_str());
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
    out << "    {\"" << blocks[i].type << "\", \"" << blocks[i].name << "\", t" << i << ", sizeof t" << i
        << " - 1},\n";
  out << "};\nconst size_t kTextResourceTableSize = " << blocks.size() << ";\n";
  std::ofstream file(argv[2], std::ios::binary);
  file << out.str();
  if (!file.flush()) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}
