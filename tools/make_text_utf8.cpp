// Writes a code page 437 text file with CR LF line ends (the manual and the
// catalogue that start prints) as UTF-8 with Unix line ends, for reading on
// the machine: make_text_utf8 INPUT OUTPUT.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/cp437.h"

namespace {

// Line ends, tabs and page breaks stay; the printer drops every other
// control byte, and so does the copy.
std::string readableText(const std::string& cp437) {
  std::string utf8;
  for (const char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\n' || byte == '\t' || byte == '\f') {
      utf8 += c;
    } else if (byte >= 32) {
      utf8 += platform::fromCp437(std::string(1, c));
    }
  }
  return utf8;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: make_text_utf8 INPUT OUTPUT\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "make_text_utf8: %s not readable\n", argv[1]);
    return 1;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << readableText(text);
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_text_utf8: %s not written\n", argv[2]);
    return 1;
  }
  return 0;
}
