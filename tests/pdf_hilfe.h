// Reading printouts back in the tests: PDF files through poppler-utils
// (pdfinfo, pdftotext, pdftoppm), started with an argument vector in
// C.UTF-8, and a coarse comparison of a rendered page with a reference
// picture.
#pragma once

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "programmhilfe.h"
#include "streng.h"

// A poppler program (in C.UTF-8, so its text output is UTF-8 on any
// machine): exit status and standard output.
inline int PDF_PROGRAMM(const std::vector<std::string>& argv, std::string& aus) {
  return PROGRAMM_AUSGABE(argv, aus, UMGEBUNG_MIT_SPRACHE("C.UTF-8"), false);
}

inline bool POPPLER_DA() {
  std::string aus;
  return PDF_PROGRAMM({"pdfinfo", "-v"}, aus) == 0;
}

// Pages of a PDF by pdfinfo; -1 when it is no readable PDF.
inline int PDF_SEITEN(const std::filesystem::path& pdf) {
  std::string aus;
  if (PDF_PROGRAMM({"pdfinfo", pdf.string()}, aus) != 0) return -1;
  std::istringstream zeilen(aus);
  for (std::string z; std::getline(zeilen, z);)
    if (z.rfind("Pages:", 0) == 0) return std::stoi(z.substr(6));
  return -1;
}

// A field of pdfinfo ("Title", "Page size").
inline std::string PDF_FELD(const std::filesystem::path& pdf, const std::string& feld) {
  std::string aus;
  PDF_PROGRAMM({"pdfinfo", pdf.string()}, aus);
  std::istringstream zeilen(aus);
  for (std::string z; std::getline(zeilen, z);)
    if (z.rfind(feld + ":", 0) == 0) {
      std::size_t i = z.find_first_not_of(' ', feld.size() + 1);
      return i == std::string::npos ? "" : z.substr(i);
    }
  return {};
}

// The text of pages von..bis (0 = all) in layout, UTF-8; pages end with a
// form feed.
inline std::string PDF_TEXT(const std::filesystem::path& pdf, int von = 0, int bis = 0) {
  std::vector<std::string> argv{"pdftotext", "-layout", "-enc", "UTF-8"};
  if (von > 0) argv.insert(argv.end(), {"-f", std::to_string(von), "-l", std::to_string(bis)});
  argv.push_back(pdf.string());
  argv.push_back("-");
  std::string aus;
  PDF_PROGRAMM(argv, aus);
  return aus;
}

// A grey picture: width, height, one byte per pixel.
struct GRAUBILD {
  int breite = 0, hoehe = 0;
  std::vector<unsigned char> punkte;
};

// Binary PGM (P5, maxval 255) to a picture; empty on failure.
inline GRAUBILD PGM_LESEN(const std::string& daten) {
  GRAUBILD b;
  std::istringstream ein(daten);
  std::string art;
  int maxwert = 0;
  ein >> art >> b.breite >> b.hoehe >> maxwert;
  if (art != "P5" || maxwert != 255 || b.breite <= 0 || b.hoehe <= 0) return {};
  ein.get();
  b.punkte.resize(static_cast<std::size_t>(b.breite) * b.hoehe);
  ein.read(reinterpret_cast<char*>(b.punkte.data()), static_cast<std::streamsize>(b.punkte.size()));
  if (ein.gcount() != static_cast<std::streamsize>(b.punkte.size())) return {};
  return b;
}

inline std::string PGM_SCHREIBEN(const GRAUBILD& b) {
  std::string s = "P5\n" + std::to_string(b.breite) + " " + std::to_string(b.hoehe) + "\n255\n";
  s.append(b.punkte.begin(), b.punkte.end());
  return s;
}

// Page `seite` rendered in grey at 72 dpi, then every block of 4 x 4
// pixels averaged: small enough to keep as a reference, fine enough to show
// a line, a glyph row or a scale that moved.
inline GRAUBILD PDF_SEITENBILD(const std::filesystem::path& pdf, int seite) {
  std::string aus;
  if (PDF_PROGRAMM({"pdftoppm", "-gray", "-r", "72", "-f", std::to_string(seite), "-l",
                    std::to_string(seite), pdf.string()},
                   aus) != 0)
    return {};
  GRAUBILD voll = PGM_LESEN(aus);
  if (voll.punkte.empty()) return {};
  constexpr int B = 4;
  GRAUBILD klein;
  klein.breite = voll.breite / B;
  klein.hoehe = voll.hoehe / B;
  klein.punkte.resize(static_cast<std::size_t>(klein.breite) * klein.hoehe);
  for (int y = 0; y < klein.hoehe; ++y)
    for (int x = 0; x < klein.breite; ++x) {
      int summe = 0;
      for (int dy = 0; dy < B; ++dy)
        for (int dx = 0; dx < B; ++dx) summe += voll.punkte[(y * B + dy) * voll.breite + x * B + dx];
      klein.punkte[y * klein.breite + x] = static_cast<unsigned char>(summe / (B * B));
    }
  return klein;
}

// Compared with a reference: same size, no block off by more than
// `block_grenze` grey levels and the mean difference below `mittel_grenze`.
// Returns an empty string when they match, else what differs.
inline std::string BILD_VERGLEICHEN(const GRAUBILD& ist, const GRAUBILD& soll,
                                    int block_grenze = 48, double mittel_grenze = 1.5) {
  if (ist.punkte.empty()) return "no picture rendered";
  if (ist.breite != soll.breite || ist.hoehe != soll.hoehe)
    return "size " + std::to_string(ist.breite) + "x" + std::to_string(ist.hoehe) + " instead of " +
           std::to_string(soll.breite) + "x" + std::to_string(soll.hoehe);
  long summe = 0;
  int schlimmste = 0, sx = 0, sy = 0;
  for (int y = 0; y < ist.hoehe; ++y)
    for (int x = 0; x < ist.breite; ++x) {
      int d = std::abs(ist.punkte[y * ist.breite + x] - soll.punkte[y * soll.breite + x]);
      summe += d;
      if (d > schlimmste) {
        schlimmste = d;
        sx = x;
        sy = y;
      }
    }
  const double mittel = static_cast<double>(summe) / static_cast<double>(ist.punkte.size());
  if (schlimmste <= block_grenze && mittel <= mittel_grenze) return {};
  char text[160];
  std::snprintf(text, sizeof text, "largest difference %d at block (%d, %d), mean %.2f", schlimmste,
                sx, sy, mittel);
  return text;
}

// The reference picture `name` (tests/drucke/NAME.pgm).  With
// KOSTILO_REFERENZ_NEU=1 in the environment the rendered picture is written
// as the new reference instead (to be looked at before it is committed).
inline std::string MIT_REFERENZ_VERGLEICHEN(const GRAUBILD& ist, const std::string& name) {
  const std::filesystem::path datei = std::filesystem::path(DRUCKREFERENZEN) / (name + ".pgm");
  if (const char* neu = std::getenv("KOSTILO_REFERENZ_NEU"); neu && std::string(neu) == "1") {
    std::ofstream(datei, std::ios::binary) << PGM_SCHREIBEN(ist);
    return {};
  }
  std::ifstream ein(datei, std::ios::binary);
  std::stringstream s;
  s << ein.rdbuf();
  GRAUBILD soll = PGM_LESEN(s.str());
  if (soll.punkte.empty()) return "reference " + datei.string() + " missing";
  return BILD_VERGLEICHEN(ist, soll);
}

// The PDF files of a folder, sorted by name.
inline std::vector<std::filesystem::path> PDF_DATEIEN(const std::filesystem::path& ordner) {
  std::vector<std::filesystem::path> v;
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(ordner, ec))
    if (e.path().extension() == ".pdf") v.push_back(e.path());
  std::sort(v.begin(), v.end());
  return v;
}

// The one PDF file of a folder; an empty path when there is none or more.
inline std::filesystem::path EINZIGE_PDF(const std::filesystem::path& ordner) {
  auto v = PDF_DATEIEN(ordner);
  return v.size() == 1 ? v.front() : std::filesystem::path();
}

// The lines of a pdftotext page without the blanks at their ends.
inline std::vector<std::string> PDF_ZEILEN(const std::string& text) {
  std::vector<std::string> z;
  std::istringstream ein(text);
  for (std::string s; std::getline(ein, s);) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\f')) s.pop_back();
    z.push_back(s);
  }
  return z;
}

// Text with every run of blanks made one and none at the ends: pdftotext
// places words by their position, not by the blanks between them.
inline std::string EINFACH(const std::string& text) {
  std::string s;
  for (char c : text) {
    if (c == ' ' && (s.empty() || s.back() == ' ')) continue;
    s += c;
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
