// Write access to a data file: the one way a data file of the drive changes.
//
// A SCHREIBZUGRIFF holds the lock of one data file (SPERRE.h).  While it is
// held, its commit ERSETZEN replaces the whole file in one safe write:
//   1. the room is counted: the new file, and when the old file ends with
//      an incomplete record, its .BAK copy too (both in whole blocks, one
//      block more each for the folder entry), never below MINDESTFREI_BYTES;
//   2. the .BAK copy, when one is due, is written first (the same safe
//      write, under a name no file has yet: SICHERUNGSNAME);
//   3. the new contents go to a temporary file in the same folder
//      (".NAME.neuXXXXXX"), are written out and fsync'ed, the temporary file
//      is renamed over the data file and the folder is fsync'ed.
// A crash or a full disk at any moment leaves the old or the new contents.
// ANLEGEN creates a missing file empty (O_CREAT | O_EXCL: an existing file
// is never truncated).  Every save of the stores takes the access object by
// type, so no write path can forget the lock; the record file class of the
// platform layer only reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "FEHLER.h"
#include "SPERRE.h"

// Below this many free bytes nothing is written at all.
constexpr int32_t MINDESTFREI_BYTES = 4096;

// The room a safe write of laenge bytes takes: the new file in whole
// blocks, and one block more for the folder entry and the file system's
// own bookkeeping.
std::size_t PLATZBEDARF(std::size_t laenge);

// Free bytes of the drive a DOS path names by its first two characters:
// "C:" the drive, another letter before ':' a drive that does not exist
// (-1), anything else before ':' no drive at all (-1), no drive letter the
// current drive.  Capped at 2^31-1.
int32_t FREIER_PLATZ_FUER(std::string_view dos_pfad);

// The file exists and its length is not a multiple of satzgroesse.
bool ENDET_UNVOLLSTAENDIG(std::string_view dos_pfad, std::size_t satzgroesse);
// The name the next .BAK copy takes: the extension replaced by ".BAK"
// (added when the name has none), or ZUTATEN_2.BAK, ZUTATEN_3.BAK ... when
// that is taken: a copy never replaces an existing file.
std::string SICHERUNGSNAME(std::string_view dos_pfad);

// A file that belongs to the data file and is written with it, under the
// data file's lock (the nutrient table beside the product file).
struct BEGLEITDATEI {
  std::string DATEI;   // its DOS name
  std::string INHALT;  // its whole new contents
};

class SCHREIBZUGRIFF {
public:
  SCHREIBZUGRIFF() = default;
  SCHREIBZUGRIFF(SCHREIBZUGRIFF&&) noexcept = default;
  SCHREIBZUGRIFF& operator=(SCHREIBZUGRIFF&&) noexcept = default;
  SCHREIBZUGRIFF(const SCHREIBZUGRIFF&) = delete;
  SCHREIBZUGRIFF& operator=(const SCHREIBZUGRIFF&) = delete;

  // Tries once, without waiting (SPERRE_VERSUCHEN).  The access is for the
  // file of that name from now on; an access to another file is given up.
  SPERRSTAND VERSUCHEN(std::string_view dos_name);
  // The waiting form (SPERRE_ABWARTEN): GENOMMEN once held.
  SPERRSTAND ABWARTEN(std::string_view dos_name, const std::function<void(bool)>& melden,
                      const std::function<bool()>& ende = {});
  void FREIGEBEN();

  // Held, and for which file (its DOS name as taken).
  bool GEHALTEN() const { return sperre_.GEHALTEN(); }
  const std::string& DATEI() const { return dos_name_; }
  // Held for the file of this DOS name (spelled as it was taken).
  bool FUER(std::string_view dos_name) const { return GEHALTEN() && dos_name_ == dos_name; }
  // The lock itself (its lock file, and why it could not be taken).
  const DATEISPERRE& SPERRE() const { return sperre_; }

  // The commit (see above).  satzgroesse > 0: a record file whose old
  // contents end with an incomplete record is kept as its .BAK copy first.
  // The result names the file it concerns: the data file, or the copy when
  // that failed.  An access that is not held (also one whose file cannot
  // be locked at all, SPERRSTAND::UNMOEGLICH) writes nothing
  // (EAFEHLER::GESPERRT).
  // begleit: a companion file, written by the same safe write before the
  // data file, its room counted with the data file's; when it fails, the
  // data file is not written and the result names the companion.
  DATEIERGEBNIS ERSETZEN(const void* daten, std::size_t laenge, std::size_t satzgroesse = 0,
                         const BEGLEITDATEI* begleit = nullptr) const;
  // Creates the file empty when it does not exist; an existing file stays
  // as it is (and counts as success), something else of that name (a
  // folder) is ZUGRIFF_VERWEIGERT.
  DATEIERGEBNIS ANLEGEN() const;

private:
  // The file to change: its DOS name and host path, or GESPERRT when the
  // access is not held, or why the name leads to no file.
  DATEIERGEBNIS ZIEL() const;
  DATEISPERRE sperre_;
  std::string dos_name_;
};
