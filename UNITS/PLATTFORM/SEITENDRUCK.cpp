// The page renderer: layout of a printout on pages and the PDF drawing.
#include "SEITENDRUCK.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <unistd.h>

#include <algorithm>
#include <array>

#include "TEXT.h"
#include "PRUEFSTELLEN.h"

// ---------------------------------------------------------------- layout ----

void SEITENSATZ::ZEICHEN(std::string_view glyphen) {
  for (char c : glyphen) {
    if (spalte_ >= DRUCKSPALTEN) {
      // The line is full: the printer goes on in the next one.
      ZEILENVORSCHUB();
      spalte_ = 0;
    }
    if (static_cast<int>(seite_.size()) <= zeile_) seite_.resize(zeile_ + 1);
    std::string& z = seite_[zeile_];
    if (static_cast<int>(z.size()) <= spalte_) z.resize(spalte_ + 1, ' ');
    z[spalte_++] = c;
    beruehrt_ = true;
  }
}

void SEITENSATZ::WAGENRUECKLAUF() { spalte_ = 0; }

void SEITENSATZ::ZEILENVORSCHUB() {
  beruehrt_ = true;
  if (++zeile_ < DRUCKZEILEN) return;
  // The page is full: the next line is the first of a new page.
  fertig_.push_back(std::move(seite_));
  seite_.clear();
  zeile_ = 0;
  beruehrt_ = false;
}

void SEITENSATZ::SEITENVORSCHUB() {
  // At the top of an untouched page the paper already stands where a form
  // feed would bring it.
  if (!beruehrt_) return;
  fertig_.push_back(std::move(seite_));
  seite_.clear();
  zeile_ = 0;
  beruehrt_ = false;
}

namespace {

bool SICHTBAR(unsigned char c) { return c != ' ' && c != 0x00 && c != 0xFF; }

bool SEITE_LEER(const DRUCKSEITE& s) {
  for (const auto& z : s)
    for (char c : z)
      if (SICHTBAR(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

std::vector<DRUCKSEITE> SEITENSATZ::SEITEN() const {
  std::vector<DRUCKSEITE> s = fertig_;
  if (beruehrt_) s.push_back(seite_);
  while (s.size() > 1 && SEITE_LEER(s.back())) s.pop_back();
  if (s.size() == 1 && SEITE_LEER(s.back())) s.back().clear();
  if (s.empty()) s.emplace_back();
  for (auto& seite : s)
    for (auto& z : seite) {
      while (!z.empty() && !SICHTBAR(static_cast<unsigned char>(z.back()))) z.pop_back();
    }
  return s;
}

// ----------------------------------------------------------------- paper ----

void PAPIERMASSE(PAPIER papier, double& breite, double& hoehe) {
  if (papier == PAPIER::LETTER) {
    breite = 612.0;  // 8.5 x 11 inches
    hoehe = 792.0;
  } else {
    breite = 595.276;  // 210 x 297 mm
    hoehe = 841.89;
  }
}

// ------------------------------------------------------------------ font ----

namespace {

const std::string STANDARDSCHRIFT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

std::string& schriftpfad() {
  static std::string p = STANDARDSCHRIFT;
  return p;
}

FT_Library freetype() {
  static FT_Library bib = [] {
    FT_Library b = nullptr;
    if (FT_Init_FreeType(&b) != 0) b = nullptr;
    return b;
  }();
  return bib;
}

// The face with the glyph index of every code page 437 byte and the
// advance of one cell in em.
struct SCHRIFT {
  FT_Face face = nullptr;
  std::array<unsigned long, 256> glyph{};
  double vorschub = 0.6;  // cell width / em
  double oberlaenge = 0.76;
};

std::string SCHRIFT_FEHLT(const std::string& pfad) {
  return "Die Druckschrift " + pfad + " fehlt (Debian-Paket fonts-dejavu-core).";
}

bool SCHRIFT_LADEN(SCHRIFT& s, std::string& grund) {
  const std::string& pfad = schriftpfad();
  FT_Library bib = freetype();
  if (!bib || FT_New_Face(bib, pfad.c_str(), 0, &s.face) != 0) {
    s.face = nullptr;
    grund = SCHRIFT_FEHLT(pfad);
    return false;
  }
  for (int c = 0; c < 256; ++c) {
    char32_t u = GLYPHE(static_cast<unsigned char>(c));
    s.glyph[c] = FT_Get_Char_Index(s.face, u);
    if (s.glyph[c] == 0) {
      grund = "Der Druckschrift " + pfad + " fehlen Zeichen des Zeichensatzes.";
      FT_Done_Face(s.face);
      s.face = nullptr;
      return false;
    }
  }
  const double em = s.face->units_per_EM > 0 ? s.face->units_per_EM : 2048;
  if (FT_Load_Glyph(s.face, static_cast<FT_UInt>(s.glyph['0']), FT_LOAD_NO_SCALE) == 0 &&
      s.face->glyph->advance.x > 0)
    s.vorschub = static_cast<double>(s.face->glyph->advance.x) / em;
  if (s.face->ascender > 0) s.oberlaenge = s.face->ascender / em;
  return true;
}

cairo_status_t in_puffer(void* ziel, const unsigned char* daten, unsigned int laenge) {
  static_cast<std::string*>(ziel)->append(reinterpret_cast<const char*>(daten), laenge);
  return CAIRO_STATUS_SUCCESS;
}

const cairo_user_data_key_t FT_SCHLUESSEL{};

}  // namespace

bool DRUCKSCHRIFT_DA(std::string& grund) {
  if (access(schriftpfad().c_str(), R_OK) == 0) return true;
  grund = SCHRIFT_FEHLT(schriftpfad());
  return false;
}

void DRUCKSCHRIFT_SETZEN(const std::string& host_pfad) {
  schriftpfad() = host_pfad.empty() ? STANDARDSCHRIFT : host_pfad;
}

// ------------------------------------------------------------------- PDF ----

namespace {

// cairo's face for the loaded font; the FreeType face then lives as long
// as cairo's face does.  nullptr with the reason when cairo cannot take it.
cairo_font_face_t* CAIRO_SCHRIFT(const SCHRIFT& schrift, std::string& grund) {
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(schrift.face, 0);
  if (cairo_font_face_set_user_data(face, &FT_SCHLUESSEL, schrift.face,
                                    [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); }) !=
      CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    FT_Done_Face(schrift.face);
    grund = "Die Druckschrift kann nicht benutzt werden.";
    return nullptr;
  }
  return face;
}

// Where the cells of a page lie, in points.
struct RASTER {
  double abstand;     // line pitch
  double groesse;     // font size
  double zelle;       // cell width
  double links;       // left edge of the first column
  double grundlinie;  // baseline below the top of a line
};

// 80 x 72 cells in the area inside the margins: the line pitch fills the
// height, the font size is the largest that fits the width and leaves
// the lines a little room.
RASTER RASTER_FUER(double breite, double hoehe, const SCHRIFT& schrift) {
  RASTER r;
  const double feld_b = breite - 2 * DRUCKRAND, feld_h = hoehe - 2 * DRUCKRAND;
  r.abstand = feld_h / DRUCKZEILEN;
  r.groesse = std::min(feld_b / (DRUCKSPALTEN * schrift.vorschub), r.abstand / 1.1);
  r.zelle = r.groesse * schrift.vorschub;
  r.links = (breite - DRUCKSPALTEN * r.zelle) / 2;
  r.grundlinie = (r.abstand - r.groesse * 1.1) / 2 + r.groesse * schrift.oberlaenge;
  return r;
}

// What drawing a line needs, kept from line to line.
struct ZEILENPUFFER {
  std::vector<cairo_glyph_t> glyphen;
  std::vector<cairo_text_cluster_t> gruppen;
  std::string utf8;
};

// One line of a page at baseline y: each byte a glyph in its cell, with
// the text as UTF-8 beside it (so the PDF's text can be searched and copied).
void ZEILE_ZEICHNEN(cairo_t* cr, const std::string& zeile, double y, const RASTER& r, const SCHRIFT& schrift,
                    ZEILENPUFFER& p) {
  p.glyphen.clear();
  p.gruppen.clear();
  p.utf8.clear();
  for (std::size_t s = 0; s < zeile.size(); ++s) {
    unsigned char c = static_cast<unsigned char>(zeile[s]);
    const std::size_t vorher = p.utf8.size();
    // The blanks of code page 437 (0x00, 0xFF) are printed as spaces.
    UTF8_ANHAENGEN(p.utf8, SICHTBAR(c) ? GLYPHE(c) : U' ');
    p.glyphen.push_back({schrift.glyph[SICHTBAR(c) ? c : ' '], r.links + s * r.zelle, y});
    p.gruppen.push_back({static_cast<int>(p.utf8.size() - vorher), 1});
  }
  cairo_show_text_glyphs(cr, p.utf8.data(), static_cast<int>(p.utf8.size()), p.glyphen.data(),
                         static_cast<int>(p.glyphen.size()), p.gruppen.data(), static_cast<int>(p.gruppen.size()),
                         cairo_text_cluster_flags_t(0));
}

}  // namespace

bool PDF_ERZEUGEN(const std::vector<DRUCKSEITE>& seiten, PAPIER papier, const std::string& titel,
                  std::string& pdf, std::string& grund) {
  pdf.clear();
  SCHRIFT schrift;
  if (!SCHRIFT_LADEN(schrift, grund)) return false;
  cairo_font_face_t* face = CAIRO_SCHRIFT(schrift, grund);
  if (face == nullptr) return false;

  double breite, hoehe;
  PAPIERMASSE(papier, breite, hoehe);
  const RASTER raster = RASTER_FUER(breite, hoehe, schrift);

  cairo_surface_t* flaeche = cairo_pdf_surface_create_for_stream(in_puffer, &pdf, breite, hoehe);
  cairo_pdf_surface_set_metadata(flaeche, CAIRO_PDF_METADATA_TITLE, titel.c_str());
  cairo_pdf_surface_set_metadata(flaeche, CAIRO_PDF_METADATA_CREATOR, "KOSTILO");
  cairo_t* cr = cairo_create(flaeche);
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, raster.groesse);
  cairo_set_source_rgb(cr, 0, 0, 0);

  ZEILENPUFFER puffer;
  for (const DRUCKSEITE& seite : seiten) {
    for (std::size_t z = 0; z < seite.size() && z < static_cast<std::size_t>(DRUCKZEILEN); ++z) {
      if (seite[z].empty()) continue;
      ZEILE_ZEICHNEN(cr, seite[z], DRUCKRAND + z * raster.abstand + raster.grundlinie, raster, schrift, puffer);
    }
    cairo_show_page(cr);
  }
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(flaeche);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(flaeche);
  cairo_surface_destroy(flaeche);
  cairo_font_face_destroy(face);
  if (status != CAIRO_STATUS_SUCCESS) {
    grund = std::string("Die Seiten können nicht gezeichnet werden: ") +
            cairo_status_to_string(status) + ".";
    pdf.clear();
    return false;
  }
  return true;
}
