// WEBREZEPT: the parts of a recipe from a web page that the recipe record
// has no room for, made to fit (a partial import), and the recipe scripts
// of a saved page.
//
// Pure functions on text; the recipe import (AUSTAUSCH) calls them.  What
// each of them changes is said in its note, for the import's report.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------- the persons ----

struct PERSONEN_GELESEN {
  bool DA = false;       // a number of persons was found
  long PERSONEN = 0;     // 1 to 32767
  bool GENAU = false;    // the text names exactly this one whole number
  std::string HINWEIS;   // what was made of it, when not exact (UTF-8)
};

// The persons of a recipeYield text: "4", "4 Portionen", "für 4 Personen",
// "Serves 6" are exact; "6-8" gives 6 (a yield range takes its lower end,
// so that no portion gets smaller), "4.5" gives 4, "2 tarts (8 servings
// each)" gives 8 (a number beside a word for persons or portions comes
// first).  No number, or none from 1 to 32767: DA false.
PERSONEN_GELESEN PERSONEN_LESEN(std::string_view utf8);

// The number of persons taken when a partial import finds none.
constexpr long PERSONEN_OHNE_ANGABE = 4;

// ------------------------------------------------------------- the name ----

// A name (code page 437) longer than 40 characters cut at the last word
// boundary within them (blanks and the punctuation before the cut left
// off); a single word longer than 40 characters is cut at 40.
std::string NAME_KUERZEN(std::string_view cp437);

// ------------------------------------------------------ the preparation ----

struct ZUBEREITUNG_GEBAUT {
  std::vector<std::string> ZEILEN;  // at most hoechstens lines of at most breite characters
  bool TEXT_GEKUERZT = false;       // preparation lines were left off
  bool BLOCK_GEKUERZT = false;      // lines of the block itself were left off
  std::size_t BEHALTEN = 0;         // preparation lines kept
};

// The preparation text of a partial recipe (code page 437): first the
// block "Nicht übernommen:" with one line "- …" per ingredient line that did
// not fit (word-wrapped), an empty line, then the preparation lines.  When
// all of it does not fit, the preparation is cut at a line boundary and
// its last kept line is "(gekürzt)"; when the block alone does not fit, its
// last lines are cut the same way and no preparation is left.  Without
// lines that did not fit there is no block.
ZUBEREITUNG_GEBAUT ZUBEREITUNG_ZUSAMMENSTELLEN(const std::vector<std::string>& nicht_uebernommen,
                                               const std::vector<std::string>& zeilen, std::size_t breite = 60,
                                               std::size_t hoechstens = 20);

// ---------------------------------------------------------- a web page ----

// True when the text is an HTML page rather than JSON (its first character
// other than a blank or a byte order mark is '<').
bool IST_HTML_SEITE(std::string_view text);

// The contents of every <script type="application/ld+json"> of a page, in
// page order (tag and attribute names in any case, the type in quotes or
// without, with or without blanks and a charset parameter).  The views
// point into html: nothing of the page is copied.
std::vector<std::string_view> LD_JSON_SKRIPTE(std::string_view html);
// True for the inside of a script tag (what stands between "<script" and
// ">") whose type is application/ld+json, by the rules above.
bool LD_JSON_TAG(std::string_view innen);

// The HTML character references that web pages leave in their JSON-LD
// texts ("&amp;", "&deg;", "&#8211;", "&#x25b6;" …) as UTF-8 characters; an
// unknown reference stays as it is.
std::string HTML_ZEICHEN_AUFLOESEN(std::string_view text);
