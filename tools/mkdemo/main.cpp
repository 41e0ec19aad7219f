// mkdemo: writes the kestrune demo core into a folder.

#include <cstdio>
#include <string>

#include "demo.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: mkdemo <core-folder>\n", stderr);
    return 2;
  }
  std::string err;
  if (!writeDemoCore(argv[1], &err)) {
    std::fprintf(stderr, "mkdemo: %s\n", err.c_str());
    return 1;
  }
  return 0;
}
