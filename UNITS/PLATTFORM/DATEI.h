// Files of the drive: fixed-record files, whole-file reads and the safe write.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "FEHLER.h"
#include "RAII.h"

// Error codes of the last file operation (0 = success): EAFEHLER in FEHLER.h.

// A file of fixed-size records, for reading.  Each operation sets FEHLER(),
// which the caller tests; nothing here ends the program.  A data file
// changes only through a write access (SCHREIBZUGRIFF.h).
class SATZDATEI {
public:
  SATZDATEI(std::string_view dos_name, std::size_t satzgroesse);
  ~SATZDATEI();
  SATZDATEI(const SATZDATEI&) = delete;
  SATZDATEI& operator=(const SATZDATEI&) = delete;

  int FEHLER() const { return fehler_; }

  void OEFFNEN();               // existing file, for reading
  void SUCHEN(long satz);       // 0-based record number
  void LESEN(void* satz);       // one record; a short read is error 100
  long ANZAHL();                // whole records (a partial one does not count)
  void SCHLIESSEN();
  const std::string& NAME() const { return dos_name_; }
  // Whether the open file may be written (DATEI_SCHREIBBAR, asked when it
  // was opened).
  bool SCHREIBBAR() const { return fd_.offen() && schreibbar_; }

private:
  void fehler(int code, const char* was);
  std::string dos_name_;
  std::size_t groesse_;
  DESKRIPTOR fd_;
  long pos_ = 0;
  int fehler_ = 0;
  bool schreibbar_ = false;
};

// The safe write of a whole file to a host path (an absolute one), for
// files that are not data files of the drive (recovery files, exported
// files): temporary file in the same folder, fsync, rename, fsync of the
// folder, so that a crash or a full disk leaves the old or the new
// contents.  Returns 0 or an error code.  Data files are written only by
// the commit of their write access (SCHREIBZUGRIFF.h).
// neu: a file that must not replace anything (a recovery file): an
// existing file of that name makes the write fail (its contents stay), and
// the new file gets mode 0600, for the user alone.
int HOSTDATEI_SICHER_SCHREIBEN(const std::string& host_pfad, const void* daten, std::size_t laenge,
                               bool neu = false);
// The name for a new file that keeps every earlier one: kopf + endung, or
// the first of kopf + "_2" + endung, kopf + "_3" + endung ... that
// vorhanden() does not report (up to _999, which is returned when all are
// taken, so that a write that must not replace fails).  Recovery files
// (ZUTATEN.RET, ZUTATEN_2.RET) and backup copies (ZUTATEN.BAK,
// ZUTATEN_2.BAK) are named by it.
std::string FREIER_NAME(const std::string& kopf, const std::string& endung,
                        const std::function<bool(const std::string&)>& vorhanden);
// Read a whole file.  Returns 0 or an error code.  wie_satzdatei: a folder
// of that name is refused as SATZDATEI refuses it (ZUGRIFF_VERWEIGERT),
// not reported as a read error.
int DATEI_LESEN(std::string_view dos_name, std::string& inhalt, bool wie_satzdatei = false);
bool DATEI_EXISTIERT(std::string_view dos_name);
// Whether the file may be written: the kernel's answer to opening it for
// writing (a file that refuses it, by its mode or a read-only mount, may
// not), right for root too, unlike access().  That descriptor is closed at
// once and never written; only a regular file is asked (an open of a FIFO
// or device for writing could block or act).
bool DATEI_SCHREIBBAR(std::string_view dos_name);
// Whether the folder holds an entry of that name at all: a file, a folder,
// a device or a link (a dangling one too; links are not followed).
bool EINTRAG_DA(std::string_view dos_name);
// Whether the entry of that name is there and is, after its links (also
// one leading out of the drive, which is looked at, never opened), no
// regular file: a folder, FIFO, socket or device.  A dangling link is not.
bool KEINE_GEWOEHNLICHE_DATEI(std::string_view dos_name);

class SCHREIBZUGRIFF;
// A data file that cannot be used, set aside under its lock: the entry
// itself (a file, a folder, a link, never what a link points to) is
// renamed to the first free one of NAME.BAK, NAME_2.BAK, NAME_3.BAK ... in
// its folder; an existing file of such a name is never replaced.  The
// result names the new entry (DATEI its DOS name).
DATEIERGEBNIS BEISEITE_LEGEN(const SCHREIBZUGRIFF& zugriff);
