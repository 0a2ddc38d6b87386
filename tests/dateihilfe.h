// Files on the host for the tests, byte for byte: writing a fixture and
// reading back what a program wrote.  Shared by the in-process and the
// end-to-end tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline void DATEI_ANLEGEN(const std::filesystem::path& p, const std::string& inhalt) {
  std::ofstream f(p, std::ios::binary);
  f << inhalt;
}

// The whole file; "" if it cannot be read.
inline std::string DATEI_INHALT(const std::filesystem::path& p) {
  std::ifstream ein(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(ein)), std::istreambuf_iterator<char>());
}
