// Ending and fatal signals: the orderly end, passed on to the child, the
// deadline of the closing path; restore and default action for the hard
// stops.
#include "SIGNALE.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <initializer_list>

namespace {

volatile sig_atomic_t kind_pid = 0;                 // the child we wait for
WIEDERHERSTELLUNGSHAKEN wiederherstellung = nullptr;  // set before the handlers
volatile sig_atomic_t endesignal = 0;               // an orderly end was asked for
volatile sig_atomic_t frist_laeuft = 0;             // the closing path's deadline is set
int ende_rohr[2] = {-1, -1};                        // self-pipe that wakes the key wait
volatile sig_atomic_t speichern = 0;                // saves in progress (nested scopes)
volatile sig_atomic_t frist_verschoben = 0;         // the deadline fell due inside one
unsigned frist_rest = 0;                            // its seconds left when the save began

void wiederherstellen() {
  if (auto h = wiederherstellung) h();
}

// Whether a process is at work: running, or waiting for the disk (its
// state in /proc/PID/stat is R or D).  Async-signal-safe.
bool arbeitet(int pid) {
  char pfad[40] = "/proc/";
  char ziffern[16];
  int n = 0;
  for (unsigned v = static_cast<unsigned>(pid); v > 0 || n == 0; v /= 10) ziffern[n++] = static_cast<char>('0' + v % 10);
  int i = 6;
  while (n > 0) pfad[i++] = ziffern[--n];
  for (const char* rest = "/stat"; *rest;) pfad[i++] = *rest++;
  pfad[i] = '\0';
  int fd = ::open(pfad, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char puffer[1024];
  ssize_t laenge = ::read(fd, puffer, sizeof puffer);
  ::close(fd);
  // The state follows the last ')' (the name may hold one) and a blank.
  for (ssize_t k = laenge - 1; k >= 0; --k)
    if (puffer[k] == ')') return k + 2 < laenge && (puffer[k + 2] == 'R' || puffer[k + 2] == 'D');
  return false;
}

// The closing path has run out of time (a hung file system): a child still
// running is killed, the terminal put back, and the program ends at once.
// Every data file is written safely, so it holds the old or the new contents.
// Not inside a save: it ends when the save is done (SPEICHERVORGANG); and a
// child at work is given the time it needs (its own deadline spares its
// saves alone), looked at again every second.
void frist_abgelaufen(int) {
  if (speichern > 0) {
    frist_verschoben = 1;
    return;
  }
  if (kind_pid > 0 && arbeitet(kind_pid)) {
    // Told to end (once; further ones change nothing), so that its own
    // deadline runs even if no signal reached it (a terminal gone).
    static volatile sig_atomic_t kind_gebeten = 0;
    if (!kind_gebeten) {
      kind_gebeten = 1;
      ::kill(kind_pid, SIGTERM);
    }
    ::alarm(1);
    return;
  }
  if (kind_pid > 0) ::kill(kind_pid, SIGKILL);
  wiederherstellen();
  int sig = endesignal;
  ::_exit(128 + (sig > 0 ? sig : SIGTERM));
}

void ende_signal(int sig, siginfo_t* info, void*) {
  // The interrupted code may still look at errno: kill() and write()
  // must not change it.
  int e = errno;
  if (kind_pid > 0) {
    if (sig == SIGINT) {
      // Ctrl+C on the terminal reaches the child from the kernel and ends
      // only the child; an interrupt sent with kill() to us ends the suite,
      // the child through SIGTERM.
      bool gesendet = info && (info->si_code == SI_USER || info->si_code == SI_QUEUE);
      if (!gesendet) {
        errno = e;
        return;
      }
      ::kill(kind_pid, SIGTERM);
    } else {
      // The child ends through its own closing path; a second copy of the
      // signal does no harm there.
      ::kill(kind_pid, sig);
    }
  }
  ENDE_ANFORDERN(sig);
  errno = e;
}

void harter_halt(int sig) {
  wiederherstellen();
  // SA_RESETHAND has put back the default action; the signal is blocked
  // while we run, so it takes effect when the handler returns.
  ::raise(sig);
}

ANHALTEHAKEN anhalten = nullptr;

void anhalte_signal(int) {
  // A program on its way out does not stop.
  if (endesignal) return;
  int e = errno;
  if (auto h = anhalten) h(false, kind_pid > 0);
  // The whole group: a running child stops with us.
  ::kill(0, SIGSTOP);
  // Here again after SIGCONT.  A program being ended (the shell hung up
  // and woke its stopped jobs) does not take the terminal again.
  if (!endesignal) {
    if (auto h = anhalten) h(true, kind_pid > 0);
  }
  if (kind_pid > 0) {
    ::kill(kind_pid, SIGCONT);
    if (!endesignal) ::kill(kind_pid, SIGWINCH);
  }
  errno = e;
}

void aktion_setzen(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = handler;
  ::sigaction(sig, &sa, nullptr);
}

}  // namespace

void SIGNALE_ANHALTEN_EINRICHTEN(ANHALTEHAKEN haken) {
  anhalten = haken;
  struct sigaction alt {};
  // A program started with job control off (SIGTSTP ignored) keeps it so.
  if (::sigaction(SIGTSTP, nullptr, &alt) == 0 && alt.sa_handler == SIG_IGN) return;
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = anhalte_signal;
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTSTP, &sa, nullptr);
}

void SIGNALE_EINRICHTEN(WIEDERHERSTELLUNGSHAKEN haken) {
  wiederherstellung = haken;
  static bool eingerichtet = false;
  if (eingerichtet) return;
  eingerichtet = true;
  std::atexit(wiederherstellen);
  if (::pipe2(ende_rohr, O_CLOEXEC | O_NONBLOCK) != 0) ende_rohr[0] = ende_rohr[1] = -1;

  // Ending signals: any number of them, in any order, give one orderly end
  // (the handler stays; it only notes the end).  An inherited "ignore"
  // (nohup, a waiting parent) stays.
  struct sigaction ende {};
  sigemptyset(&ende.sa_mask);
  // A stop request that comes with them waits until the end is noted.
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGTSTP}) sigaddset(&ende.sa_mask, sig);
  ende.sa_sigaction = ende_signal;
  ende.sa_flags = SA_SIGINFO;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction alt {};
    if (::sigaction(sig, nullptr, &alt) == 0 && alt.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &ende, nullptr);
  }
  aktion_setzen(SIGALRM, frist_abgelaufen);

  // SIGQUIT is the hard stop, the fatal signals end at once: the terminal
  // put back, then the default action.
  struct sigaction hart {};
  sigemptyset(&hart.sa_mask);
  hart.sa_handler = harter_halt;
  hart.sa_flags = SA_RESETHAND;
  struct sigaction alt {};
  if (::sigaction(SIGQUIT, nullptr, &alt) == 0 && alt.sa_handler != SIG_IGN)
    ::sigaction(SIGQUIT, &hart, nullptr);
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) ::sigaction(sig, &hart, nullptr);
}

void SIGNAL_KIND_SETZEN(int pid) { kind_pid = pid; }

int ENDESIGNAL() { return endesignal; }

int ENDESIGNAL_FD() { return ende_rohr[0]; }

void ENDE_ANFORDERN(int sig) {
  if (endesignal == 0) endesignal = sig;
  if (!frist_laeuft) {
    frist_laeuft = 1;
    // From here on nothing may stop or kill the closing path on the way
    // to a terminal that may be gone: a write or a mode change from the
    // background, or a write into a closed pipe, fails instead, and a stop
    // request is not followed (nobody might ever continue the program).
    for (int s : {SIGTTOU, SIGTTIN, SIGPIPE, SIGTSTP}) aktion_setzen(s, SIG_IGN);
    // A parent waits for its child's closing path (its own deadline and
    // two seconds more).
    ::alarm(kind_pid > 0 ? KIND_FRIST_S : ENDE_FRIST_S);
  }
  if (ende_rohr[1] >= 0) {
    char b = 1;
    (void)!::write(ende_rohr[1], &b, 1);
  }
}

SPEICHERVORGANG::SPEICHERVORGANG() {
  // Counted first: a deadline that falls due from here on is put off.
  const sig_atomic_t vorher = speichern;
  speichern = vorher + 1;
  if (vorher == 0) frist_rest = frist_laeuft ? ::alarm(0) : 0;
}

SPEICHERVORGANG::~SPEICHERVORGANG() {
  const sig_atomic_t nachher = speichern - 1;
  speichern = nachher;
  if (nachher > 0) return;
  if (frist_verschoben) {
    frist_verschoben = 0;
    ::alarm(NACHFRIST_S);
  } else if (frist_rest > 0) {
    ::alarm(frist_rest);
  }
  frist_rest = 0;
}

ENDESIGNALE_GESPERRT::ENDESIGNALE_GESPERRT() {
  sigset_t s;
  sigemptyset(&s);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&s, sig);
  aktiv_ = ::sigprocmask(SIG_BLOCK, &s, &alt_) == 0;
}

ENDESIGNALE_GESPERRT::~ENDESIGNALE_GESPERRT() {
  if (aktiv_) ::sigprocmask(SIG_SETMASK, &alt_, nullptr);
}

void MIT_DEM_KIND_ANHALTEN(int pid) {
  if (pid <= 0) return;
  // Continued or ended since the report: nothing to follow.
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(pid), &info, WCONTINUED | WEXITED | WNOHANG | WNOWAIT) == 0 &&
      info.si_pid != 0)
    return;
  struct sigaction alt {};
  bool folgen = !endesignal && ::sigaction(SIGTSTP, nullptr, &alt) == 0 && alt.sa_handler != SIG_IGN;
  // Our own stop: the stop hook (top-level program) puts the terminal back
  // and stops the group; otherwise the default action stops us alone, and
  // our parent follows in turn.
  if (folgen) ::raise(SIGTSTP);
  // Going on (or not stopping at all): the child goes on too.  The hook has
  // woken it to repaint already; a program without the hook wakes it here.
  ::kill(pid, SIGCONT);
  if (folgen && !endesignal && anhalten == nullptr) ::kill(pid, SIGWINCH);
}
