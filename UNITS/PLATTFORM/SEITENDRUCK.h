// The page renderer: a printout as a matrix printer would have put it on
// paper, laid out on pages of 80 columns and 72 lines and written as a PDF.
//
// SEITENSATZ is the printer head: it takes glyphs (code page 437 bytes, each
// one printed as its glyph, whatever its value) and the printer's own
// carriage return, line feed and form feed.  A form feed starts a new page, a
// page that fills up starts a new one by itself, a line longer than 80
// columns goes on in the next line.  CR moves the head back to column 1; text
// after it replaces what stood there (overprint is not simulated).
//
// PDF_ERZEUGEN draws the pages in DejaVu Sans Mono, loaded from its file
// through FreeType, scaled so that 80 x 72 cells fill the printable area of
// the paper; the font is embedded.  A missing or incomplete font is an error,
// never a silent substitute.
#pragma once

#include <string>
#include <string_view>
#include <vector>

constexpr int DRUCKSPALTEN = 80;
constexpr int DRUCKZEILEN = 72;

enum class PAPIER { A4, LETTER };

// One page: up to 72 lines of code page 437 glyph bytes, without trailing blanks.
using DRUCKSEITE = std::vector<std::string>;

class SEITENSATZ {
public:
  void ZEICHEN(std::string_view glyphen);  // glyphs at the head position
  void WAGENRUECKLAUF();
  void ZEILENVORSCHUB();
  void SEITENVORSCHUB();
  // The pages so far.  A last page that holds nothing visible (only line
  // ends or blanks) is left out; a printout with nothing visible at all
  // still gives one blank page.
  std::vector<DRUCKSEITE> SEITEN() const;
  bool UNBERUEHRT() const { return fertig_.empty() && !beruehrt_; }

private:
  std::vector<DRUCKSEITE> fertig_;
  DRUCKSEITE seite_;
  int zeile_ = 0;
  int spalte_ = 0;
  bool beruehrt_ = false;  // a glyph or a line end on the current page
};

// Width and height of the paper in PostScript points.
void PAPIERMASSE(PAPIER papier, double& breite, double& hoehe);
// Margin kept free on every edge (points): the printable area of ordinary
// printers.
constexpr double DRUCKRAND = 36.0;

// Is the font file there to be read?  False with the reason in `grund`
// (the same words as PDF_ERZEUGEN's for a missing font).
bool DRUCKSCHRIFT_DA(std::string& grund);

// Renders the pages as a PDF into `pdf`.  Returns true, or false with the
// reason in `grund` (UTF-8, the system's own words).
bool PDF_ERZEUGEN(const std::vector<DRUCKSEITE>& seiten, PAPIER papier, const std::string& titel,
                  std::string& pdf, std::string& grund);
