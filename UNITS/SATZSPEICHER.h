// The record files of the stores, without a screen: a whole file read into
// its records, and a whole file written from them by the commit of its
// write access.  Every store of a record file (products, recipes, manual)
// reads and writes through these two.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "PLATTFORM.h"
#include "SCHREIBZUGRIFF.h"

// The whole records in the bytes of a record file; a partial record at the
// end does not count.
template <typename SATZ>
std::vector<SATZ> SAETZE_AUS(std::string_view bytes) {
  std::vector<SATZ> saetze(bytes.size() / sizeof(SATZ));
  if (!saetze.empty()) std::memcpy(saetze.data(), bytes.data(), saetze.size() * sizeof(SATZ));
  return saetze;
}

// The whole records of a record file; a partial record at its end does not
// count.  The result is the file's: FEHLT() when it is not there (saetze
// empty), another code when it cannot be read.
template <typename SATZ>
DATEIERGEBNIS SAETZE_LESEN(std::string_view dos_name, std::vector<SATZ>& saetze) {
  DATEIERGEBNIS e;
  e.DATEI = dos_name;
  e.HOSTPFAD = HOSTPFAD(dos_name);
  std::string inhalt;
  e.CODE = DATEI_LESEN(dos_name, inhalt, true);
  saetze = e.GELUNGEN() ? SAETZE_AUS<SATZ>(inhalt) : std::vector<SATZ>{};
  return e;
}

// The records written as the whole new file (the commit: room, .BAK copy
// of a file that ends with an incomplete record, safe write).
template <typename SATZ>
DATEIERGEBNIS SAETZE_SCHREIBEN(const SCHREIBZUGRIFF& zugriff, const std::vector<SATZ>& saetze) {
  return zugriff.ERSETZEN(saetze.data(), saetze.size() * sizeof(SATZ), sizeof(SATZ));
}
