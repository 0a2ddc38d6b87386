// Ending and fatal signals: restore, pass on to the child, default action.
#include "SIGNALE.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <initializer_list>

namespace {

volatile sig_atomic_t kind_pid = 0;                 // the child we wait for
WIEDERHERSTELLUNGSHAKEN wiederherstellung = nullptr;  // set before the handlers
volatile sig_atomic_t endesignal = 0;               // an orderly end was asked for
int ende_rohr[2] = {-1, -1};                        // self-pipe that wakes the key wait

void wiederherstellen() {
  if (auto h = wiederherstellung) h();
}

void beendendes_signal(int sig) {
  if (sig == SIGINT || sig == SIGTERM || sig == SIGHUP) {
    // The interrupted code may still look at errno: kill() and write()
    // must not change it.
    int e = errno;
    if (kind_pid > 0 && sig != SIGINT) ::kill(kind_pid, sig);
    ENDE_ANFORDERN(sig);
    errno = e;
    return;
  }
  wiederherstellen();
  // SA_RESETHAND has put back the default action; the signal is blocked
  // while we run, so it takes effect when the handler returns.
  ::raise(sig);
}

ANHALTEHAKEN anhalten = nullptr;

void anhalte_signal(int) {
  int e = errno;
  if (auto h = anhalten) h(false, kind_pid > 0);
  // The whole group: a running child stops with us.
  ::kill(0, SIGSTOP);
  // Here again after SIGCONT.
  if (auto h = anhalten) h(true, kind_pid > 0);
  if (kind_pid > 0) {
    ::kill(kind_pid, SIGCONT);
    ::kill(kind_pid, SIGWINCH);
  }
  errno = e;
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

  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = beendendes_signal;
  sa.sa_flags = SA_RESETHAND;
  // Ending signals: an inherited "ignore" (nohup, a waiting parent) stays.
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction alt {};
    if (::sigaction(sig, nullptr, &alt) == 0 && alt.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &sa, nullptr);
  }
  // Fatal signals: best effort.
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) ::sigaction(sig, &sa, nullptr);
}

void SIGNAL_KIND_SETZEN(int pid) { kind_pid = pid; }

int ENDESIGNAL() { return endesignal; }

int ENDESIGNAL_FD() { return ende_rohr[0]; }

void ENDE_ANFORDERN(int sig) {
  if (endesignal == 0) endesignal = sig;
  if (ende_rohr[1] >= 0) {
    char b = 1;
    (void)!::write(ende_rohr[1], &b, 1);
  }
}
