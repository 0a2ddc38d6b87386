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
// The lock file is opened without following a link (O_NOFOLLOW) and must
// be a regular file that flock() can lock: a link (even a dangling one), a
// folder, a FIFO or a device of that name, or a file system without locks,
// is an error with its reason, never a lock that guards nothing.
//
// Readers take no lock: every write is an atomic rename, so a reader sees
// the old or the new file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "RAII.h"

// GENOMMEN: held.  BESETZT: another program holds it.  UNMOEGLICH: the
// file cannot be locked at all (DATEISPERRE::GRUND says why); nothing may
// be written to it.
enum class SPERRSTAND { GENOMMEN, BESETZT, UNMOEGLICH };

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
  // Why the last attempt was UNMOEGLICH, one sentence in code page 437
  // ("Die Sperrdatei .ZUTATEN.LST.sperre ist keine gewöhnliche Datei.");
  // "" after any other outcome.
  const std::string& GRUND() const { return grund_; }
  void FREIGEBEN();

private:
  friend SPERRSTAND SPERRE_VERSUCHEN(std::string_view, DATEISPERRE&);
  DESKRIPTOR fd_;
  bool gehalten_ = false;
  std::string pfad_;
  std::string grund_;
};

// Host path of the lock file for a data file ("" when the DOS name does not
// lead to a file inside the drive).
std::string SPERRDATEI(std::string_view dos_name);

// Tries once, without waiting.  GENOMMEN: the lock is held (or there is
// nothing to guard: the name leads nowhere, or its folder cannot hold the
// lock file because it is missing or not writable, so no program can change
// the file there either, as a safe write needs a new file in that folder;
// the caller meets the real error when it opens the file).  BESETZT:
// another program holds it.  UNMOEGLICH: the lock file is no regular file,
// cannot be made or opened for another reason (a full drive, a lock file
// that is there but refuses this user), or its file system cannot lock;
// s.GRUND() names the cause.  When s holds this file's lock
// already it keeps it; a lock of another file held by s is given up.
SPERRSTAND SPERRE_VERSUCHEN(std::string_view dos_name, DATEISPERRE& s);

// The waiting form: while the lock is held elsewhere, melden(true) is called
// once (the caller shows its message), then the lock is tried again every
// 100 ms until it is free (GENOMMEN) or Esc is pressed (BESETZT, the Esc
// key is taken) or ende() says the program is being ended (BESETZT).
// Other keys are taken and ignored.  melden(false) is called when the wait
// is over, if melden(true) was.  UNMOEGLICH is returned at once, without
// a message and without waiting: waiting would change nothing.
SPERRSTAND SPERRE_ABWARTEN(std::string_view dos_name, DATEISPERRE& s,
                           const std::function<void(bool)>& melden,
                           const std::function<bool()>& ende = {});
