// Prints the checksum that the program compares at start-up.
#include <cstdio>

#include "platform/installation.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string sum = platform::fileChecksum(argv[1]);
  if (sum.empty()) return 1;
  std::puts(sum.c_str());
  return 0;
}
