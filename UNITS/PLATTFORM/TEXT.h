// Text of the suite: code page 437 bytes in std::string, and the conversions
// to and from UTF-8, which happen only inside the platform layer.
#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One UTF-8 character at the start of a text.  GANZ: a well-formed
// character, zeichen is its code point and laenge its bytes (1 to 4).
// UNVOLLSTAENDIG: the text ends inside a character that more bytes could
// still complete (laenge = the bytes there are).  UNGUELTIG: the first
// laenge bytes (at least one) can never be part of a character: a stray
// continuation byte, a lead byte that no character has, an overlong form
// (C0 80 for NUL), a surrogate, a code point past U+10FFFF, or a lead byte
// whose character breaks off (laenge then stops before the byte that broke
// it, which may start the next character).
enum class UTF8_STATUS { GANZ, UNVOLLSTAENDIG, UNGUELTIG };
struct UTF8_ZEICHEN {
  UTF8_STATUS status;
  char32_t zeichen;  // only for GANZ
  std::size_t laenge;
};
UTF8_ZEICHEN UTF8_DEKODIEREN(std::string_view text);  // text not empty

// A literal written in UTF-8 in the source, turned into code page 437 bytes.
// Characters without a code page 437 code become '?'.
std::string operator""_cp(const char* s, std::size_t n);
std::string CP437_AUS_UTF8(std::string_view utf8, bool *vollstaendig = nullptr);
std::string UTF8_AUS_CP437(std::string_view cp437);
// Host text (UTF-8) made safe for a terminal: every control character
// (C0, DEL, C1) and every byte that is not valid UTF-8 becomes '?'.
std::string UTF8_OHNE_STEUERZEICHEN(std::string_view utf8);
// Append one Unicode code point as UTF-8.
void UTF8_ANHAENGEN(std::string& aus, char32_t u);
// The Unicode code point shown for a code page 437 byte (0x00 and 0xFF are blanks).
char32_t GLYPHE(unsigned char c);
// Code page 437 byte for a Unicode code point, -1 if there is none.
int CP437_CODE(char32_t u);
// The character of an ISO-8859-15 (Latin-9) byte: that of ISO-8859-1 (the
// byte's own value) except at the eight places where Latin-9 differs
// (0xA4 is the euro sign, 0xA6 S with caron ...).
char32_t LATIN9_ZEICHEN(unsigned char byte);

// Right-aligned in a width: blanks in front; a longer text stays whole.
std::string RECHTSBUENDIG(std::string_view text, int breite);
std::string RECHTSBUENDIG(long zahl, int breite);
// Padded with blanks behind to a width; a longer text stays whole.
std::string AUFGEFUELLT(std::string_view text, int breite);
// The text without the characters of rand at its start and end (blanks,
// tabs and CR unless said otherwise); "" when nothing else is left.
std::string_view GETRIMMT(std::string_view text, std::string_view rand = " \t\r");

// How WORTUMBRUCH breaks a text into lines.  Words are separated by blanks
// (' ' only); blanks in front, behind and in runs give no empty words, and
// the words of a line are joined by one blank.
struct UMBRUCHREGEL {
  // What takes one column: a byte (code page 437) or a UTF-8 sequence
  // (a lead byte with its continuation bytes).
  enum class ZEICHEN { BYTE, UTF8 } zeichen = ZEICHEN::BYTE;
  // '\n' ends the line (else it is part of a word like any other byte).
  bool zeilenende = true;
  // A line of the text without a word (an empty text too) gives an empty
  // line; else it gives none.
  bool leere_zeilen = false;
  // A word longer than the line: cut at the width, the rest on the next
  // lines (TEILEN); the same, but cut after the last "/" or "\" in the
  // second half of the line where there is one (NACH_TRENNER, for paths);
  // or cut at the width and the rest dropped (ABSCHNEIDEN).
  enum class LANGES_WORT { TEILEN, NACH_TRENNER, ABSCHNEIDEN } langes_wort = LANGES_WORT::TEILEN;
};
// The text in lines of at most breite characters (a width below 1 counts
// as 1), broken at blanks by the given rule.
std::vector<std::string> WORTUMBRUCH(std::string_view text, int breite, const UMBRUCHREGEL& regel = {});

using SET_OF_CHAR = std::bitset<256>;
SET_OF_CHAR ZEICHENMENGE(std::string_view einzelne);           // the given bytes
SET_OF_CHAR ZEICHENBEREICH(unsigned char von, unsigned char bis);  // von..bis
