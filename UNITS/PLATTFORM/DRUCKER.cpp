// The printer.  KOSTILO_DRUCKER chooses where printouts go:
//   datei:PFAD   append to a text file on the drive, as UTF-8 (default
//                datei:C:\DRUCKER.TXT)
//   lp[:QUEUE]   one CUPS job per printout, handed to lp as UTF-8
//   roh:GERAET   the raw code page 437 bytes to a device
// DRUCKER_FEHLER() is the truth about the last write: 0 only when the bytes
// reached the file, device or print spooler.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "PLATTFORM.h"
#include "TESTHAKEN.h"

extern char** environ;

namespace {

constexpr int GERAETEFEHLER = EAFEHLER::GERAETEFEHLER;

enum class ART { DATEI, LP, ROH };

struct DRUCKERZUSTAND {
  bool eingestellt = false;
  ART art = ART::DATEI;
  std::string ziel;       // DOS path, queue or device
  int fd = -1;            // file or device
  std::string auftrag;    // pending lp job (code page 437)
  bool lp_geprueft = false;
  int fehler = 0;
  std::string* testpuffer = nullptr;
  bool gestoert = false;
};

DRUCKERZUSTAND& D() {
  static DRUCKERZUSTAND d;
  return d;
}

void einstellen(std::string s) {
  auto& d = D();
  d.eingestellt = true;
  d.ziel.clear();
  if (s == "lp") {
    d.art = ART::LP;
  } else if (s.rfind("lp:", 0) == 0) {
    d.art = ART::LP;
    d.ziel = s.substr(3);
  } else if (s.rfind("roh:", 0) == 0) {
    d.art = ART::ROH;
    d.ziel = s.substr(4);
  } else {
    d.art = ART::DATEI;
    d.ziel = CP437_AUS_UTF8(s.rfind("datei:", 0) == 0 ? s.substr(6) : s);
  }
}

bool alles_schreiben(int fd, const std::string& b) {
  const char* p = b.data();
  std::size_t n = b.size();
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// A matrix printer takes bytes below 32 as commands (ESC starts its escape
// sequences).  The printouts themselves use only CR, LF and FF; any other
// control byte can only come from data (a name in a damaged file) and is
// printed as '?' so that data never changes what the printer does.
std::string ROH_OHNE_STEUERCODES(std::string_view text) {
  std::string aus(text);
  for (char& c : aus) {
    unsigned char b = static_cast<unsigned char>(c);
    if ((b < 32 && b != '\r' && b != '\n' && b != '\f') || b == 127) c = '?';
  }
  return aus;
}

// Find a program on PATH (the print spooler's client).  Only absolute
// entries count: an empty or relative one would name the current
// directory, the drive, where a planted file must never run.
std::string suche_programm(const char* name) {
  const char* pfad = std::getenv("PATH");
  std::string p = pfad && *pfad ? pfad : "/usr/local/bin:/usr/bin:/bin";
  std::size_t i = 0;
  while (i <= p.size()) {
    std::size_t j = p.find(':', i);
    if (j == std::string::npos) j = p.size();
    if (j > i && p[i] == '/') {
      std::string kandidat = p.substr(i, j - i) + "/" + name;
      if (access(kandidat.c_str(), X_OK) == 0) return kandidat;
    }
    i = j + 1;
  }
  return {};
}

// Run a program with an argument vector, feed it eingabe on stdin, collect
// its stdout; returns its exit status or -1.
int ausfuehren(const std::vector<std::string>& argv, const std::string& eingabe, std::string* ausgabe) {
  int ein[2], aus[2];
  if (pipe2(ein, O_CLOEXEC) != 0) return -1;
  if (pipe2(aus, O_CLOEXEC) != 0) {
    close(ein[0]);
    close(ein[1]);
    return -1;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, ein[0], 0);
  posix_spawn_file_actions_adddup2(&fa, aus[1], 1);
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0) posix_spawn_file_actions_adddup2(&fa, null, 2);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The spooler's messages are read in the C locale.
  std::vector<std::string> umgebung{"LC_ALL=C"};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "LC_ALL=", 7) != 0) umgebung.emplace_back(*e);
  std::vector<char*> env;
  for (auto& e : umgebung) env.push_back(e.data());
  env.push_back(nullptr);
  pid_t pid;
  int r = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&fa);
  close(ein[0]);
  close(aus[1]);
  if (null >= 0) close(null);
  if (r != 0) {
    close(ein[1]);
    close(aus[0]);
    return -1;
  }
  struct sigaction alt{}, ignorieren{};
  ignorieren.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignorieren, &alt);
  bool geschrieben = alles_schreiben(ein[1], eingabe);
  close(ein[1]);
  sigaction(SIGPIPE, &alt, nullptr);
  char puffer[4096];
  for (;;) {
    ssize_t n = read(aus[0], puffer, sizeof puffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (ausgabe) ausgabe->append(puffer, static_cast<std::size_t>(n));
  }
  close(aus[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  if (!geschrieben) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Is there an lp client and a CUPS scheduler that answers?
bool lp_bereit() {
  std::string lp = suche_programm("lp"), lpstat = suche_programm("lpstat");
  if (lp.empty() || lpstat.empty()) return false;
  std::string aus;
  if (ausfuehren({lpstat, "-r"}, "", &aus) != 0) return false;
  return aus.find("is running") != std::string::npos && aus.find("not running") == std::string::npos;
}

int lp_auftrag_senden() {
  auto& d = D();
  if (d.auftrag.empty()) return 0;
  std::string lp = suche_programm("lp");
  std::vector<std::string> argv{lp, "-s"};
  if (!d.ziel.empty()) {
    argv.push_back("-d");
    argv.push_back(d.ziel);
  }
  argv.push_back("--");
  argv.push_back("-");
  std::string text = UTF8_AUS_CP437(d.auftrag);
  d.auftrag.clear();
  d.lp_geprueft = false;
  if (lp.empty()) return GERAETEFEHLER;
  return ausfuehren(argv, text, nullptr) == 0 ? 0 : GERAETEFEHLER;
}

int schreiben(std::string_view text) {
  // A printer may block: the user sees what goes to it.
  BILD_ZEIGEN_VOR_BLOCKIEREN();
  auto& d = D();
  if (d.testpuffer) {
    if (d.gestoert) return GERAETEFEHLER;
    d.testpuffer->append(text);
    return 0;
  }
  if (d.gestoert) return GERAETEFEHLER;
  if (!d.eingestellt) {
    const char* e = std::getenv("KOSTILO_DRUCKER");
    einstellen(e && *e ? e : "datei:C:\\DRUCKER.TXT");
  }
  switch (d.art) {
    case ART::DATEI: {
      if (d.fd < 0) {
        std::string host = HOSTPFAD(d.ziel);
        if (host.empty()) return GERAETEFEHLER;
        d.fd = open(host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (d.fd < 0) return GERAETEFEHLER;
      }
      return alles_schreiben(d.fd, UTF8_AUS_CP437(text)) ? 0 : GERAETEFEHLER;
    }
    case ART::ROH: {
      if (d.fd < 0) {
        d.fd = open(d.ziel.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
        if (d.fd < 0) return GERAETEFEHLER;
      }
      return alles_schreiben(d.fd, ROH_OHNE_STEUERCODES(text)) ? 0 : GERAETEFEHLER;
    }
    case ART::LP: {
      if (!d.lp_geprueft) {
        if (!lp_bereit()) return GERAETEFEHLER;
        d.lp_geprueft = true;
      }
      d.auftrag.append(text);
      // A form feed closes the printout: it becomes one job.
      if (text.find('\f') != std::string_view::npos) return lp_auftrag_senden();
      return 0;
    }
  }
  return GERAETEFEHLER;
}

}  // namespace

void DRUCKE(std::string_view text) { D().fehler = schreiben(text); }

void DRUCKE_ZEILE(std::string_view text) {
  std::string zeile(text);
  zeile += "\r\n";
  D().fehler = schreiben(zeile);
}

int DRUCKER_FEHLER() { return D().fehler; }

void DRUCKER_SCHLIESSEN() {
  auto& d = D();
  if (d.art == ART::LP && !d.auftrag.empty()) d.fehler = lp_auftrag_senden();
  if (d.fd >= 0) {
    close(d.fd);
    d.fd = -1;
  }
}

void DRUCKER_TESTPUFFER(std::string* puffer) {
  D().testpuffer = puffer;
  D().fehler = 0;
}

void DRUCKER_STOERUNG(bool gestoert) { D().gestoert = gestoert; }

void DRUCKER_EINSTELLEN(std::string_view einstellung) {
  DRUCKER_SCHLIESSEN();
  D().auftrag.clear();
  D().lp_geprueft = false;
  D().fehler = 0;
  einstellen(std::string(einstellung));
}
