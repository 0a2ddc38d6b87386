// Building the manual page file from its UTF-8 text source.
//
// Source format (doc/handbuch.txt):
//   - Everything before the first marker line is a header for the writer
//     and is skipped.
//   - A line that is exactly "@@SEITE" starts the next page.
//   - A line directly after the marker that begins with "#" is a comment
//     (for instance the page's topic) and is not part of the page.
//   - All further lines up to the next marker are the page's lines.
//     Trailing blanks of a line and empty lines at the end of a page are
//     dropped; a page has at most 20 lines of at most 40 columns, and every
//     character must have a printable code page 437 code.
//   - A pointer to another page ("Seite 42", "Seiten 49 bis 51") must
//     name a page of the manual.
//
// Page file: pages of 20 lines x 41 code page 437 bytes, back to back,
// no header, no length bytes; every line is padded with blanks, and the
// 41st byte of each line is always a blank.
#pragma once

#include "PLATTFORM.h"

#include <string>
#include <string_view>
#include <vector>

constexpr int HANDBUCH_SEITENZAHL = 63;  // pages of the finished manual
constexpr int HB_ZEILEN = 20;            // lines per page
constexpr int HB_SPALTEN = 40;           // columns that carry text
constexpr int HB_ZEILENLAENGE = 41;      // bytes per line in the file
constexpr int HB_SEITENGROESSE = HB_ZEILEN * HB_ZEILENLAENGE;  // 820

inline constexpr std::string_view HB_MARKE = "@@SEITE";

struct HANDBUCH_BAU {
  bool OK = false;
  std::string SEITEN;  // the page file's bytes, HB_SEITENGROESSE per page
  std::string FEHLER;  // UTF-8 message naming page and line when not OK
};

// One line of a source text and its number (from 1).
struct QZEILE {
  std::string_view TEXT;
  int NR;
};

// The lines of a source text; a CR before the LF is dropped.
inline std::vector<QZEILE> QUELLZEILEN(std::string_view quelle) {
  std::vector<QZEILE> zeilen;
  std::size_t anf = 0;
  int nr = 1;
  while (anf < quelle.size()) {
    std::size_t ende = quelle.find('\n', anf);
    if (ende == std::string_view::npos) ende = quelle.size();
    std::string_view z = quelle.substr(anf, ende - anf);
    if (!z.empty() && z.back() == '\r') z.remove_suffix(1);
    zeilen.push_back({z, nr++});
    anf = ende + 1;
  }
  return zeilen;
}

namespace handbuch_detail {

// Decodes one UTF-8 character at text[pos]; advances pos.  Returns -1 for
// a malformed or unfinished sequence (pos then stands one byte further).
inline long NAECHSTES_ZEICHEN(std::string_view text, std::size_t& pos) {
  const UTF8_ZEICHEN z = UTF8_DEKODIEREN(text.substr(pos));
  if (z.status != UTF8_STATUS::GANZ) {
    ++pos;
    return -1;
  }
  pos += z.laenge;
  return static_cast<long>(z.zeichen);
}

inline std::string ORT(int seite, int zeile, int quellzeile) {
  return "Seite " + std::to_string(seite) + ", Zeile " + std::to_string(zeile) +
         " (Quelltext Zeile " + std::to_string(quellzeile) + "): ";
}

inline std::string U_PLUS(long u) {
  static const char* hex = "0123456789ABCDEF";
  std::string s;
  for (int i = (u > 0xFFFF ? 5 : 3); i >= 0; --i) s += hex[(u >> (4 * i)) & 0xF];
  return "U+" + s;
}

// Pointers to other pages: "Seite 42", "Seiten 49 bis 51", "Seiten 6, 59
// und 60".  The text of a page is read as one run, so a pointer may cross a
// line end, also where a word is broken with a hyphen ("Sei-" / "te 42").
// Returns an empty string when every page named exists (1 to `anzahl`),
// else the message for the first one that does not.
struct VERWEIS_ZEILE {
  std::string_view TEXT;
  int ZEILE;       // line of the page, 1-based
  int QUELLZEILE;  // line of the source text
};
inline std::string VERWEISE_PRUEFEN(int seite, const std::vector<VERWEIS_ZEILE>& zeilen,
                                    int anzahl) {
  std::string text;
  std::vector<std::size_t> zeile_von;  // for each byte of `text`: index into `zeilen`
  auto buchstabe = [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
  };
  for (std::size_t k = 0; k < zeilen.size(); ++k) {
    const std::string_view z = zeilen[k].TEXT;
    if (k > 0) {
      const bool getrennt = text.size() >= 2 && text.back() == '-' &&
                            buchstabe(static_cast<unsigned char>(text[text.size() - 2])) &&
                            !z.empty() &&
                            ((z[0] >= 'a' && z[0] <= 'z') || static_cast<unsigned char>(z[0]) >= 0x80);
      if (getrennt) {
        text.pop_back();
        zeile_von.pop_back();
      } else {
        text += ' ';
        zeile_von.push_back(k);
      }
    }
    text += z;
    zeile_von.insert(zeile_von.end(), z.size(), k);
  }
  auto ziffer = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  auto leer_ueberspringen = [&](std::size_t& i) {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  static constexpr std::string_view WORT = "Seite";
  for (std::size_t anf = text.find(WORT); anf != std::string::npos;
       anf = text.find(WORT, anf + 1)) {
    if (anf > 0 && buchstabe(static_cast<unsigned char>(text[anf - 1]))) continue;
    std::size_t i = anf + WORT.size();
    if (i < text.size() && text[i] == 'n') ++i;  // "Seiten"
    if (i >= text.size() || text[i] != ' ') continue;
    leer_ueberspringen(i);
    for (;;) {
      if (!ziffer(i)) break;
      long nr = 0;
      while (ziffer(i) && nr < 100000) nr = nr * 10 + (text[i++] - '0');
      while (ziffer(i)) ++i;
      if (nr < 1 || nr > anzahl) {
        const VERWEIS_ZEILE& z = zeilen[zeile_von[anf]];
        return ORT(seite, z.ZEILE, z.QUELLZEILE) + "Verweis auf Seite " + std::to_string(nr) +
               ", die es nicht gibt (das Handbuch hat " + std::to_string(anzahl) + " Seiten)";
      }
      // A list or range goes on: ", 59", " und 60", " bis 51", "-51".
      std::size_t j = i;
      leer_ueberspringen(j);
      bool weiter = false;
      for (std::string_view b : {",", "-", "und ", "bis "}) {
        if (text.compare(j, b.size(), b) == 0) {
          j += b.size();
          weiter = true;
          break;
        }
      }
      if (!weiter) break;
      leer_ueberspringen(j);
      i = j;
    }
  }
  return {};
}

// The pages of the source: each is the list of its source lines, without
// the header before the first marker and a comment right after a marker.
inline std::vector<std::vector<QZEILE>> SEITEN_SAMMELN(const std::vector<QZEILE>& zeilen) {
  std::vector<std::vector<QZEILE>> seiten;
  bool im_kopf = true;
  bool direkt_nach_marke = false;
  for (const QZEILE& z : zeilen) {
    if (z.TEXT == HB_MARKE) {
      seiten.emplace_back();
      im_kopf = false;
      direkt_nach_marke = true;
      continue;
    }
    if (im_kopf) continue;
    if (direkt_nach_marke && !z.TEXT.empty() && z.TEXT.front() == '#') {
      direkt_nach_marke = false;
      continue;
    }
    direkt_nach_marke = false;
    seiten.back().push_back(z);
  }
  return seiten;
}

// Line `zeile` of page `seite` in code page 437: the fault, or "" with the
// bytes in `bytes`.
inline std::string ZEILE_KODIEREN(int seite, int zeile, const QZEILE& z, std::string& bytes) {
  bytes.clear();
  std::size_t pos = 0;
  while (pos < z.TEXT.size()) {
    const std::size_t anfang = pos;
    const long u = NAECHSTES_ZEICHEN(z.TEXT, pos);
    const int spalte = static_cast<int>(bytes.size()) + 1;
    if (u < 0) return ORT(seite, zeile, z.NR) + "Spalte " + std::to_string(spalte) + ": ungültige UTF-8-Folge";
    const int code = (u < 32 || u == 127) ? -1 : CP437_CODE(static_cast<char32_t>(u));
    if (code < 32 || code == 127)
      return ORT(seite, zeile, z.NR) + "Spalte " + std::to_string(spalte) + ": Zeichen " + U_PLUS(u) +
             (u >= 32 ? " \"" + std::string(z.TEXT.substr(anfang, pos - anfang)) + "\"" : "") +
             " hat keinen druckbaren Code in Codepage 437";
    bytes += static_cast<char>(code);
  }
  if (static_cast<int>(bytes.size()) > HB_SPALTEN)
    return ORT(seite, zeile, z.NR) + "Zeile ist " + std::to_string(bytes.size()) + " Spalten breit (höchstens " +
           std::to_string(HB_SPALTEN) + ")";
  return {};
}

// Page `seite` from its source lines: the fault, or "" with its
// HB_SEITENGROESSE bytes appended to `ausgabe`.  Trailing blanks and
// trailing empty lines carry nothing.
inline std::string SEITE_BAUEN(int seite, std::vector<QZEILE>& inhalt, std::string& ausgabe) {
  for (QZEILE& z : inhalt)
    while (!z.TEXT.empty() && z.TEXT.back() == ' ') z.TEXT.remove_suffix(1);
  while (!inhalt.empty() && inhalt.back().TEXT.empty()) inhalt.pop_back();
  if (static_cast<int>(inhalt.size()) > HB_ZEILEN)
    return ORT(seite, HB_ZEILEN + 1, inhalt[HB_ZEILEN].NR) + "Seite hat " + std::to_string(inhalt.size()) +
           " Zeilen (höchstens " + std::to_string(HB_ZEILEN) + ")";
  std::string seitenbytes(HB_SEITENGROESSE, ' ');
  std::string bytes;
  for (std::size_t k = 0; k < inhalt.size(); ++k) {
    if (std::string fehler = ZEILE_KODIEREN(seite, static_cast<int>(k) + 1, inhalt[k], bytes); !fehler.empty())
      return fehler;
    seitenbytes.replace(k * HB_ZEILENLAENGE, bytes.size(), bytes);
  }
  ausgabe += seitenbytes;
  return {};
}

}  // namespace handbuch_detail

// Turns the source text into the page file.  `soll_seiten` is the page
// count the result must have (the real manual: HANDBUCH_SEITENZAHL).
inline HANDBUCH_BAU HANDBUCH_UEBERSETZEN(std::string_view quelle,
                                         int soll_seiten = HANDBUCH_SEITENZAHL) {
  using namespace handbuch_detail;
  HANDBUCH_BAU erg;
  std::vector<std::vector<QZEILE>> seiten = SEITEN_SAMMELN(QUELLZEILEN(quelle));
  std::string ausgabe;
  ausgabe.reserve(seiten.size() * HB_SEITENGROESSE);
  for (std::size_t s = 0; s < seiten.size(); ++s) {
    erg.FEHLER = SEITE_BAUEN(static_cast<int>(s) + 1, seiten[s], ausgabe);
    if (!erg.FEHLER.empty()) return erg;
  }
  if (static_cast<int>(seiten.size()) != soll_seiten) {
    erg.FEHLER = "Das Handbuch hat " + std::to_string(seiten.size()) + " Seiten, es müssen " +
                 std::to_string(soll_seiten) + " sein (eine Seite beginnt mit der Zeile \"" +
                 std::string(HB_MARKE) + "\")";
    return erg;
  }
  // Every page a pointer names must exist.
  for (std::size_t s = 0; s < seiten.size(); ++s) {
    std::vector<VERWEIS_ZEILE> z;
    for (std::size_t k = 0; k < seiten[s].size(); ++k)
      z.push_back({seiten[s][k].TEXT, static_cast<int>(k) + 1, seiten[s][k].NR});
    erg.FEHLER = VERWEISE_PRUEFEN(static_cast<int>(s) + 1, z, static_cast<int>(seiten.size()));
    if (!erg.FEHLER.empty()) return erg;
  }
  erg.OK = true;
  erg.SEITEN = std::move(ausgabe);
  return erg;
}
