// Shared helpers of the end-to-end tests: files on the test drive.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

// A file on the host, byte for byte.
inline void DATEI_ANLEGEN(const std::filesystem::path& p, const std::string& inhalt) {
  std::ofstream f(p, std::ios::binary);
  f << inhalt;
}

// The 240 bytes of a path file with the three given paths (code page 437
// bytes, taken as they are: the tests also write damaged paths).
inline std::string PFADDATEI(const std::string& a, const std::string& b, const std::string& c) {
  std::string d(240, '\0');
  const std::string* p[] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    d[i * 80] = static_cast<char>(p[i]->size());
    d.replace(i * 80 + 1, p[i]->size(), *p[i]);
  }
  return d;
}

// A path file with the default paths in the drive's root, so that the
// programs start without the first-run path dialog.
inline void STANDARD_PFADDATEI_ANLEGEN(const std::filesystem::path& laufwerk) {
  DATEI_ANLEGEN(laufwerk / "PFAD.SPA",
                PFADDATEI("C:\\ZUTATEN.LST", "C:\\REZEPTE.LST", "\\KOSTDAT\\LST\\HANDBUCH.LST"));
}
