#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    std::puts("start - Anleitung drucken, BELEGIX installieren oder entfernen.");
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("start 0.1.0");
    return 0;
  }
  return 0;
}
