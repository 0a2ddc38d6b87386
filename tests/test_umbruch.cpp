// Word wrapping: the paragraphs of an exchange file's preparation text, the
// notice window's lines and the terminal's own notices, each with its rule
// for line ends, empty lines and words longer than a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AUSTAUSCH.h"
#include "HINWEIS.h"
#include "PLATTFORM.h"
#include "TERMINAL.h"
#include "testnamen.h"

namespace {

using ZEILEN = std::vector<std::string>;

// One text through the three wrappers.  The text and the lines are written
// in UTF-8; the exchange and the notice work on code page 437 and get (and
// give) the same text in code page 437.
struct UMBRUCHFALL {
  const char* name;
  std::string text;
  int breite;
  ZEILEN austausch;  // UMBRECHEN({text}, breite): the text as one paragraph
  ZEILEN hinweis;    // UMBRECHEN(text, breite) of the notice window
  ZEILEN terminal;   // HINWEIS_UMBRECHEN(text, breite)
};

void PrintTo(const UMBRUCHFALL& f, std::ostream* os) { *os << f.name; }

ZEILEN CP437(const ZEILEN& utf8) {
  ZEILEN aus;
  for (const std::string& z : utf8) aus.push_back(CP437_AUS_UTF8(z));
  return aus;
}

class Umbruch : public ::testing::TestWithParam<UMBRUCHFALL> {};

TEST_P(Umbruch, JederAufruferBehaeltSeineZeilen) {
  const UMBRUCHFALL& f = GetParam();
  const std::string cp = CP437_AUS_UTF8(f.text);
  EXPECT_EQ(UMBRECHEN(ZEILEN{cp}, static_cast<std::size_t>(f.breite)), CP437(f.austausch)) << "Austausch";
  EXPECT_EQ(UMBRECHEN(cp, f.breite), CP437(f.hinweis)) << "Hinweis";
  EXPECT_EQ(HINWEIS_UMBRECHEN(f.text, f.breite), f.terminal) << "Terminal";
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, Umbruch,
    ::testing::Values(
        UMBRUCHFALL{"kurz", "eins zwei", 40, {"eins zwei"}, {"eins zwei"}, {"eins zwei"}},
        // An empty text: no line, except in the notice, which shows one.
        UMBRUCHFALL{"leer", "", 10, {}, {""}, {}},
        UMBRUCHFALL{"nur_blanks", "   ", 10, {}, {""}, {}},
        // Blanks in front, behind and in runs give no empty words.
        UMBRUCHFALL{"blanks_vorn_hinten_mehrfach", "  eins   zwei  ", 40, {"eins zwei"}, {"eins zwei"},
                    {"eins zwei"}},
        UMBRUCHFALL{"woerter_genau_breit", "abcd efgh", 4, {"abcd", "efgh"}, {"abcd", "efgh"},
                    {"abcd", "efgh"}},
        UMBRUCHFALL{"blank_passt_genau", "ab cd ef", 5, {"ab cd", "ef"}, {"ab cd", "ef"}, {"ab cd", "ef"}},
        // A line end: part of the word in a paragraph of the exchange, a new
        // line elsewhere; only the notice keeps the empty lines.
        UMBRUCHFALL{"zeilenende", "eins\nzwei drei", 40, {"eins\nzwei drei"}, {"eins", "zwei drei"},
                    {"eins", "zwei drei"}},
        UMBRUCHFALL{"leere_zeilen", "eins\n\nzwei\n", 40, {"eins\n\nzwei\n"}, {"eins", "", "zwei", ""},
                    {"eins", "zwei"}},
        UMBRUCHFALL{"blanks_vor_dem_zeilenende", "eins  \n  zwei", 40, {"eins \n zwei"}, {"eins", "zwei"},
                    {"eins", "zwei"}},
        // A word longer than the line: cut at the width and continued, or
        // (the terminal) cut off.
        UMBRUCHFALL{"langes_wort", "ab cdefghij", 4, {"ab", "cdef", "ghij"}, {"ab", "cdef", "ghij"},
                    {"ab", "cdef"}},
        UMBRUCHFALL{"rest_des_langen_worts_nimmt_das_naechste_auf", "abcdefghij x", 4,
                    {"abcd", "efgh", "ij x"}, {"abcd", "efgh", "ij x"}, {"abcd", "x"}},
        UMBRUCHFALL{"breite_eins", "ab c", 1, {"a", "b", "c"}, {"a", "b", "c"}, {"a", "c"}},
        // A width of 0 counts as 1 (it used to hang the exchange).
        UMBRUCHFALL{"breite_null", "ab c", 0, {"a", "b", "c"}, {"a", "b", "c"}, {"a", "c"}},
        // The notice breaks a path after a separator in the second half of
        // the line.
        UMBRUCHFALL{"pfad", "/aa/bbbbbb", 6, {"/aa/bb", "bbbb"}, {"/aa/", "bbbbbb"}, {"/aa/bb"}},
        UMBRUCHFALL{"dos_pfad", "C:\\AB\\CDEFG", 8, {"C:\\AB\\CD", "EFG"}, {"C:\\AB\\", "CDEFG"},
                    {"C:\\AB\\CD"}},
        UMBRUCHFALL{"trenner_in_der_ersten_haelfte", "a/bcdefgh", 6, {"a/bcde", "fgh"}, {"a/bcde", "fgh"},
                    {"a/bcde"}},
        // Width counts characters: one byte each in code page 437, one
        // UTF-8 sequence each on the terminal.
        UMBRUCHFALL{"umlaute", "Grüße an alle", 5, {"Grüße", "an", "alle"}, {"Grüße", "an", "alle"},
                    {"Grüße", "an", "alle"}},
        UMBRUCHFALL{"umlaute_gekuerzt", "Grüße an", 4, {"Grüß", "e an"}, {"Grüß", "e an"}, {"Grüß", "an"}},
        // A non-breaking space joins words; the terminal shows it as a blank.
        UMBRUCHFALL{"geschuetzter_blank", "mindestens 80\u00a0x\u00a025", 12, {"mindestens", "80\u00a0x\u00a025"},
                    {"mindestens", "80\u00a0x\u00a025"}, {"mindestens", "80 x 25"}}),
    NACH_NAME());

// The exchange wraps each paragraph on its own; a paragraph without a word
// gives no line.
TEST(Umbruch, AustauschBeginntJedenAbsatzNeu) {
  EXPECT_EQ(UMBRECHEN(ZEILEN{"eins zwei", "", "  ", "drei"}, 40), (ZEILEN{"eins zwei", "drei"}));
  EXPECT_EQ(UMBRECHEN(ZEILEN{"eins", "zwei"}, 9), (ZEILEN{"eins", "zwei"}));
}

// The routine itself: a UTF-8 sequence is never split, also where a path
// separator or the width cuts a long word.
TEST(Umbruch, Utf8FolgenBleibenGanz) {
  using R = UMBRUCHREGEL;
  struct {
    R regel;
    const char* text;
    int breite;
    ZEILEN zeilen;
  } const faelle[] = {
      {{.zeichen = R::ZEICHEN::UTF8}, "äöüäöü", 4, {"äöüä", "öü"}},
      {{.zeichen = R::ZEICHEN::UTF8, .langes_wort = R::LANGES_WORT::NACH_TRENNER}, "äö/üäöüß", 4,
       {"äö/", "üäöü", "ß"}},
      {{.zeichen = R::ZEICHEN::UTF8, .langes_wort = R::LANGES_WORT::ABSCHNEIDEN}, "äöüäöü ß", 4, {"äöüä", "ß"}},
      {{.zeichen = R::ZEICHEN::UTF8, .leere_zeilen = true}, "ä\n\nö", 4, {"ä", "", "ö"}},
  };
  for (const auto& f : faelle) EXPECT_EQ(WORTUMBRUCH(f.text, f.breite, f.regel), f.zeilen) << f.text;
}

}  // namespace
