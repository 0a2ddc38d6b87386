#include "BASIS.h"

#include "PLATTFORM.h"

const std::string LEER(40, '\xB0');  // ░

char UPPER(char ch) {
  unsigned char c = static_cast<unsigned char>(ch);
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  switch (c) {
    case 132: return static_cast<char>(142);  // ä -> Ä
    case 148: return static_cast<char>(153);  // ö -> Ö
    case 129: return static_cast<char>(154);  // ü -> Ü
    default: return ch;                       // ß and all others unchanged
  }
}

void INVERSEON() {
  TEXTFARBE(1);
  HINTERGRUNDFARBE(0);
}

void INVERSEOFF() {
  TEXTFARBE(0);
  HINTERGRUNDFARBE(1);
}

bool STRING_NULLGEFUELLT(unsigned char& laenge, char* zeichen, int kapazitaet,
                         std::string_view text) {
  const std::size_t platz = kapazitaet > 0 ? static_cast<std::size_t>(kapazitaet) : 0;
  const std::size_t n = text.size() < platz ? text.size() : platz;
  for (std::size_t i = 0; i < platz; ++i) zeichen[i] = i < n ? text[i] : '\0';
  laenge = static_cast<unsigned char>(n);
  return n == text.size();
}
