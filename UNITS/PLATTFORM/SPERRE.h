// Locks between programs of the suite that work on the same data file.
//
// The lock is an exclusive flock() on a lock file beside the data file,
// ".NAME.sperre", named from the data file's real host path (links and
// case matching resolved), so that every DOS spelling of one file meets
// the same lock.  The lock file is never replaced or renamed (the data file
// is: every safe write renames a new file over it), and flock, unlike a
// POSIX record lock, is not dropped when some other descriptor of the same
// file is closed.  Opened with O_CLOEXEC: a child program does not inherit
// it.
//
// Readers take no lock: every write is an atomic rename, so a reader sees
// the old or the new file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "RAII.h"

enum class SPERRSTAND { GENOMMEN, BESETZT };

class DATEISPERRE;
SPERRSTAND SPERRE_VERSUCHEN(std::string_view dos_name, DATEISPERRE& s);

class DATEISPERRE {
public:
  DATEISPERRE() = default;
  ~DATEISPERRE() { FREIGEBEN(); }
  DATEISPERRE(DATEISPERRE&& andere) noexcept;
  DATEISPERRE& operator=(DATEISPERRE&& andere) noexcept;
  DATEISPERRE(const DATEISPERRE&) = delete;
  DATEISPERRE& operator=(const DATEISPERRE&) = delete;

  // True while this holds the lock (also when there was no lock file to
  // take, see SPERRE_VERSUCHEN).
  bool GEHALTEN() const { return gehalten_; }
  // Host path of the lock file ("" when there is none).
  const std::string& PFAD() const { return pfad_; }
  void FREIGEBEN();

private:
  friend SPERRSTAND SPERRE_VERSUCHEN(std::string_view, DATEISPERRE&);
  DESKRIPTOR fd_;
  bool gehalten_ = false;
  std::string pfad_;
};

// Host path of the lock file for a data file ("" when the DOS name does not
// lead to a file inside the drive).
std::string SPERRDATEI(std::string_view dos_name);

// Tries once, without waiting.  GENOMMEN: the lock is held (or there is
// nothing to guard: the name leads nowhere, or its folder cannot hold the
// lock file because it is missing or not writable, so no program can change
// the file there either; the caller meets the real error when it opens the
// file).  BESETZT: another program holds it.  When s holds this file's
// lock already it keeps it; a lock of another file held by s is given up.
SPERRSTAND SPERRE_VERSUCHEN(std::string_view dos_name, DATEISPERRE& s);

// The waiting form: while the lock is held elsewhere, melden(true) is called
// once (the caller shows its message), then the lock is tried again every
// 100 ms until it is free (true) or Esc is pressed (false, the Esc key is
// taken) or ende() says the program is being ended (false).  Other keys are
// taken and ignored.  melden(false) is called when the wait is over, if
// melden(true) was.
bool SPERRE_ABWARTEN(std::string_view dos_name, DATEISPERRE& s,
                     const std::function<void(bool)>& melden,
                     const std::function<bool()>& ende = {});
