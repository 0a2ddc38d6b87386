// The printer.  The setting (KOSTILO_DRUCKER, else "drucker = ..." in the
// configuration file, else pdf:C:\AUSDRUCKE) chooses where printouts go:
//   pdf:ORDNER   every printout a new PDF file in that folder of the drive
//   lp[:QUEUE]   every printout one CUPS job, a PDF handed to lp
//   datei:PFAD   appended to a text file of the drive as UTF-8
//   roh:GERAET   the raw code page 437 bytes to a character device
// "papier = A4|Letter" chooses the paper of the PDF.
//
// A printout starts with its first write, which opens the target (and so
// serves as the printer test of the printing routines), and ends with
// AUSDRUCK_BEENDEN() (or at the program's end).  Only the printer's own
// line ends and form feeds act; every byte of text is printed as its glyph.
// DRUCKER_FEHLER() is the truth about the last write, AUSDRUCK_BEENDEN()
// about the whole printout: 0 only when it reached the file, the device or
// the print spooler.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "EINSTELLUNGEN.h"
#include "DRUCKER.h"
#include "FEHLER.h"
#include "HAKEN.h"
#include "LAUFWERK.h"
#include "TEXT.h"
#include "RAII.h"
#include "SEITENDRUCK.h"
#include "SIGNALE.h"
#include "PRUEFSTELLEN.h"

extern char** environ;

namespace {

constexpr int GERAETEFEHLER = EAFEHLER::GERAETEFEHLER;

enum class ART { PDF, LP, DATEI, ROH, UNGUELTIG };

struct EINSTELLUNGSWERT {
  ART art = ART::UNGUELTIG;
  std::string ziel;  // folder or file (DOS path), queue, device
};

struct DRUCKERZUSTAND {
  bool fest = false;          // chosen by DRUCKER_EINSTELLEN, not read again
  EINSTELLUNGSWERT wert;
  PAPIER papier = PAPIER::A4;
  std::string fehler_einstellung;  // why the setting was refused (UTF-8)

  // The printout in progress.
  bool offen = false;
  int ausfall = 0;            // first failure inside the printout, sticky
  SEITENSATZ satz;            // pdf: and lp
  DESKRIPTOR fd;              // datei: and roh:
  std::string host;           // the file or device
  std::string art_text = "Ausdruck", name_text;

  int fehler = 0;             // result of the last write
  std::string grund;          // reason of the last failure (UTF-8)
  std::string ziel_text;      // where the last printout went (DOS path, code page 437)
  std::string bestaetigung;   // the same for the user (UTF-8): host path, or queue and job
  std::string warteschlange;  // lp: the queue of the printout in progress
  std::string datei_text;     // datei: the bytes of the printout in progress
};

DRUCKERZUSTAND& D() {
  static DRUCKERZUSTAND d;
  return d;
}

bool beginnt_mit(std::string_view s, std::string_view vor) {
  if (s.size() < vor.size()) return false;
  for (std::size_t i = 0; i < vor.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != vor[i]) return false;
  return true;
}

// A queue name as CUPS allows it: printable, no blank, "/", "#" or "\".
bool warteschlange_gueltig(std::string_view q) {
  if (q.empty() || q.size() > 127 || q.front() == '-') return false;
  for (char c : q) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b <= 32 || b == 127 || c == '/' || c == '#' || c == '\\') return false;
  }
  return true;
}

const char* const FORMEN =
    "Möglich sind: pdf:ORDNER, lp, lp:WARTESCHLANGE, datei:PFAD, roh:GERÄT.";

EINSTELLUNGSWERT zerlegen(std::string_view s, std::string& meldung) {
  EINSTELLUNGSWERT w;
  if (beginnt_mit(s, "pdf:") && s.size() > 4) {
    w.art = ART::PDF;
    w.ziel = CP437_AUS_UTF8(s.substr(4));
  } else if (s.size() == 2 && beginnt_mit(s, "lp")) {
    w.art = ART::LP;
  } else if (beginnt_mit(s, "lp:") && warteschlange_gueltig(s.substr(3))) {
    w.art = ART::LP;
    w.ziel = std::string(s.substr(3));
  } else if (beginnt_mit(s, "datei:") && s.size() > 6) {
    w.art = ART::DATEI;
    w.ziel = CP437_AUS_UTF8(s.substr(6));
  } else if (beginnt_mit(s, "roh:") && s.size() > 5 && s[4] == '/') {
    w.art = ART::ROH;
    w.ziel = std::string(s.substr(4));
  } else {
    meldung = "Die Druckereinstellung \"" + UTF8_OHNE_STEUERZEICHEN(s) + "\" ist ungültig. " + FORMEN;
  }
  return w;
}

bool papier_zerlegen(std::string_view s, PAPIER& p, std::string& meldung) {
  if (s.size() == 2 && beginnt_mit(s, "a4")) {
    p = PAPIER::A4;
    return true;
  }
  if (s.size() == 6 && beginnt_mit(s, "letter")) {
    p = PAPIER::LETTER;
    return true;
  }
  meldung = "Die Papiereinstellung \"" + UTF8_OHNE_STEUERZEICHEN(s) +
            "\" ist ungültig. Möglich sind: A4, Letter.";
  return false;
}

// A printer setting and a paper setting, checked together: the first
// refusal goes to meldung.
void einstellungen_zerlegen(std::string_view drucker, std::string_view papier, EINSTELLUNGSWERT& wert,
                            PAPIER& p, std::string& meldung) {
  wert = zerlegen(drucker, meldung);
  if (meldung.empty()) papier_zerlegen(papier, p, meldung);
}

// The user's setting (environment, configuration file, default).
void einstellungen_des_benutzers(EINSTELLUNGSWERT& wert, PAPIER& p, std::string& meldung) {
  einstellungen_zerlegen(EINSTELLUNG("KOSTILO_DRUCKER", "drucker", "pdf:C:\\AUSDRUCKE"),
                         EINSTELLUNG("KOSTILO_PAPIER", "papier", "A4"), wert, p, meldung);
}

// The setting as it stands now (it is read again for every printout, so
// that a changed configuration file counts from the next printout on).
void einstellung_lesen() {
  auto& d = D();
  if (d.fest) return;
  d.fehler_einstellung.clear();
  einstellungen_des_benutzers(d.wert, d.papier, d.fehler_einstellung);
}

bool alles_schreiben(int fd, std::string_view b) { return ALLES_SCHREIBEN(fd, b.data(), b.size()); }

std::string fehler_text(int e) {
  if (e == ENOSPC || e == EDQUOT) return "das Laufwerk ist voll";
  if (e == EACCES || e == EPERM || e == EROFS) return "kein Schreibrecht";
  if (e == ENOENT || e == ENOTDIR) return "der Ordner fehlt";
  return std::strerror(e);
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

// How a run of an external command ended, besides its exit status.
enum class LAUFENDE { NORMAL, NICHT_GESTARTET, ZEITABLAUF, ABGEBROCHEN };

// Every external command gets this long; then it is ended.
constexpr int FRIST_MS = 10000;

long long jetzt_ms() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// One run of an external command: the pipes to it, its process, its exit
// status and how far its input has been written.
struct LAUF {
  ROHR ein, aus;
  pid_t pid = -1;
  int status = 0;
  std::size_t geschrieben = 0;
  bool eingabe_fehler = false;
};

// Start the command in a process group of its own, stdin from lauf.ein,
// stdout and stderr into lauf.aus, SIGPIPE at its default, no signal
// blocked, in the C locale; the command's ends of the pipes are closed
// here.  false: it did not start.
bool starten(const std::vector<std::string>& argv, LAUF& lauf) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, lauf.ein.lesen.fd(), 0);
  posix_spawn_file_actions_adddup2(&fa, lauf.aus.schreiben.fd(), 1);
  posix_spawn_file_actions_adddup2(&fa, lauf.aus.schreiben.fd(), 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t standard;
  sigemptyset(&standard);
  sigaddset(&standard, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &standard);
  sigset_t leer;
  sigemptyset(&leer);
  posix_spawnattr_setsigmask(&attr, &leer);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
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
  int r = posix_spawn(&pid, args[0], &fa, &attr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  lauf.ein.lesen.schliessen();
  lauf.aus.schreiben.schliessen();
  if (r != 0) return false;
  lauf.pid = pid;
  return true;
}

// Wait a moment for either pipe or, once both are closed, for the end of
// the command.  false: stop waiting (poll failed, or the command has been
// reaped: pid is then -1, status -1 when waiting for it failed).
bool einen_moment_warten(LAUF& lauf) {
  struct pollfd p[2];
  int n = 0;
  if (lauf.ein.schreiben) p[n++] = {lauf.ein.schreiben.fd(), POLLOUT, 0};
  if (lauf.aus.lesen) p[n++] = {lauf.aus.lesen.fd(), POLLIN, 0};
  if (n > 0) return !(poll(p, static_cast<nfds_t>(n), 50) < 0 && errno != EINTR);
  pid_t w = waitpid(lauf.pid, &lauf.status, WNOHANG);
  if (w == lauf.pid) {
    lauf.pid = -1;
    return false;
  }
  if (w < 0 && errno != EINTR) {
    lauf.pid = -1;
    lauf.status = -1;
    return false;
  }
  struct timespec t {0, 20 * 1000 * 1000};
  nanosleep(&t, nullptr);
  return true;
}

// Write what the command takes of its input (stdin is closed once all is
// written or writing failed) and read what it has said, up to 64 KiB kept
// (the pipe is closed at its end or on an error).
void rohre_bedienen(LAUF& lauf, std::string_view eingabe, std::string* ausgabe) {
  if (lauf.ein.schreiben) {
    ssize_t w = write(lauf.ein.schreiben.fd(), eingabe.data() + lauf.geschrieben, eingabe.size() - lauf.geschrieben);
    if (w > 0) lauf.geschrieben += static_cast<std::size_t>(w);
    if (w < 0 && errno != EAGAIN && errno != EINTR) lauf.eingabe_fehler = true;
    if (lauf.eingabe_fehler || lauf.geschrieben == eingabe.size()) lauf.ein.schreiben.schliessen();
  }
  if (lauf.aus.lesen) {
    char puffer[4096];
    for (;;) {
      ssize_t m = read(lauf.aus.lesen.fd(), puffer, sizeof puffer);
      if (m > 0) {
        if (ausgabe && ausgabe->size() < 65536) ausgabe->append(puffer, static_cast<std::size_t>(m));
        continue;
      }
      if (m == 0 || (errno != EAGAIN && errno != EINTR)) lauf.aus.lesen.schliessen();
      break;
    }
  }
}

// Serve the running command until it has ended, FRIST_MS have passed or
// the wait was cancelled, while the toolkit shows what is awaited.
LAUFENDE bis_zum_ende_bedienen(LAUF& lauf, std::string_view eingabe, std::string* ausgabe) {
  const auto warten = HAKEN().auf_dienst_warten;
  const long long start = jetzt_ms();
  LAUFENDE ende = LAUFENDE::NORMAL;
  while (einen_moment_warten(lauf)) {
    rohre_bedienen(lauf, eingabe, ausgabe);
    const long long vergangen = jetzt_ms() - start;
    if (vergangen >= FRIST_MS) {
      ende = LAUFENDE::ZEITABLAUF;
      break;
    }
    if (warten && warten(static_cast<int>(vergangen))) {
      ende = LAUFENDE::ABGEBROCHEN;
      break;
    }
  }
  if (warten) warten(-1);
  return ende;
}

// Run a program with an argument vector, feed it eingabe on stdin, collect
// its stdout and stderr; returns its exit status or -1.  It runs in a
// process group of its own, at most FRIST_MS, while the toolkit shows what
// is awaited; the deadline or Esc ends the whole group (wie says which).
int ausfuehren(const std::vector<std::string>& argv, std::string_view eingabe, std::string* ausgabe,
               LAUFENDE* wie = nullptr) {
  LAUFENDE ende = LAUFENDE::NICHT_GESTARTET;
  if (wie) *wie = ende;
  LAUF lauf;
  if (!lauf.ein || !lauf.aus) return -1;
  if (!starten(argv, lauf)) return -1;
  fcntl(lauf.ein.schreiben.fd(), F_SETFL, fcntl(lauf.ein.schreiben.fd(), F_GETFL) | O_NONBLOCK);
  fcntl(lauf.aus.lesen.fd(), F_SETFL, fcntl(lauf.aus.lesen.fd(), F_GETFL) | O_NONBLOCK);
  // A spooler that stops reading must not kill the program.
  SIGNAL_WAECHTER ohne_sigpipe(SIGPIPE, SIG_IGN);
  if (eingabe.empty()) lauf.ein.schreiben.schliessen();
  ende = bis_zum_ende_bedienen(lauf, eingabe, ausgabe);
  if (lauf.pid > 0) {
    // Deadline or Esc: the command and whatever it started end now.
    kill(-lauf.pid, SIGKILL);
    while (waitpid(lauf.pid, &lauf.status, 0) < 0 && errno == EINTR) {
    }
    if (ende == LAUFENDE::NORMAL) ende = LAUFENDE::ABGEBROCHEN;
  }
  if (wie) *wie = ende;
  if (ende != LAUFENDE::NORMAL || lauf.eingabe_fehler || lauf.status < 0) return -1;
  return WIFEXITED(lauf.status) ? WEXITSTATUS(lauf.status) : -1;
}

// Why a run that did not end by itself failed.
std::string laufende_text(LAUFENDE wie) {
  if (wie == LAUFENDE::ZEITABLAUF) return "Der Druckdienst antwortet nicht (nach 10 Sekunden abgebrochen).";
  if (wie == LAUFENDE::ABGEBROCHEN) return "Das Warten auf den Druckdienst wurde abgebrochen.";
  return {};
}

// The first line of a program's message, made safe for the screen, without
// the program's own name in front ("/usr/bin/lp: ", "lp: ").
std::string erste_zeile(const std::string& s, const std::string& programm) {
  std::string z = s.substr(0, s.find('\n'));
  const std::string kurz = programm.substr(programm.rfind('/') + 1);
  const std::size_t doppelpunkt = z.find(": ");
  if (doppelpunkt != std::string::npos) {
    const std::string vorn = z.substr(0, doppelpunkt);
    if (vorn.find(' ') == std::string::npos && vorn.substr(vorn.rfind('/') + 1) == kurz)
      z.erase(0, doppelpunkt + 2);
  }
  while (!z.empty() && (z.back() == ' ' || z.back() == '\r')) z.pop_back();
  if (z.size() > 200) z.resize(200);
  return UTF8_OHNE_STEUERZEICHEN(z);
}

// Is there an lp client, a CUPS scheduler that answers and the queue?  The
// queue that a job without -d goes to lands in ziel.
bool lp_bereit(const std::string& queue, std::string& ziel, std::string& grund) {
  std::string lp = suche_programm("lp"), lpstat = suche_programm("lpstat");
  if (lp.empty() || lpstat.empty()) {
    grund = "Das Programm lp fehlt (Debian-Paket cups-client).";
    return false;
  }
  std::string aus;
  LAUFENDE wie;
  if (ausfuehren({lpstat, "-r"}, "", &aus, &wie) != 0 || aus.find("is running") == std::string::npos ||
      aus.find("not running") != std::string::npos) {
    grund = wie == LAUFENDE::NORMAL ? "Kein CUPS-Druckdienst antwortet." : laufende_text(wie);
    return false;
  }
  aus.clear();
  ziel = queue;
  if (!queue.empty()) {
    if (ausfuehren({lpstat, "-p", queue}, "", &aus, &wie) != 0) {
      grund = wie == LAUFENDE::NORMAL ? "Die Warteschlange " + queue + " ist nicht eingerichtet."
                                      : laufende_text(wie);
      return false;
    }
  } else {
    const std::string vor = "system default destination: ";
    std::size_t i = std::string::npos;
    if (ausfuehren({lpstat, "-d"}, "", &aus, &wie) == 0) i = aus.find(vor);
    if (i == std::string::npos) {
      grund = wie == LAUFENDE::NORMAL
                  ? "Es ist keine Standard-Warteschlange eingerichtet (lp:WARTESCHLANGE wählen)."
                  : laufende_text(wie);
      return false;
    }
    ziel = aus.substr(i + vor.size());
    ziel = ziel.substr(0, ziel.find_first_of("\r\n"));
  }
  return true;
}

constexpr const char* TEMP_PRAEFIX = ".kostilo-druck-";

// When this program started: a print temporary older than that, and not
// in use, was left by a printout cut short (a kill, a crash).
const timespec PROGRAMMSTART = [] {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return t;
}();

// The temporary file of a PDF in the folder, created with a unique name
// (its path in pfad) and locked (flock) for as long as a descriptor of it
// is open, so that no other program takes it for a left-over; not open
// when the folder takes no file.
DESKRIPTOR temporaere_datei(const std::string& ordner, std::string& pfad) {
  pfad = ordner + "/" + TEMP_PRAEFIX + "XXXXXX";
  DESKRIPTOR fd(mkostemp(pfad.data(), O_CLOEXEC));
  if (fd) flock(fd.fd(), LOCK_EX | LOCK_NB);
  return fd;
}

// Print temporaries that a printout cut short left in the folder (the
// temporary itself, or after its link() the second name of a finished
// PDF, whose own name stays): those older than this program whose lock no
// program holds.  A printout running in another program holds its lock.
void alte_drucktemporaere_entfernen(const std::string& ordner) {
  const std::string praefix = TEMP_PRAEFIX;
  std::vector<std::string> weg;
  if (DIR* d = opendir(ordner.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() == praefix.size() + 6 && n.compare(0, praefix.size(), praefix) == 0) weg.push_back(n);
    }
    closedir(d);
  }
  for (const auto& n : weg) {
    const std::string pfad = ordner + "/" + n;
    DESKRIPTOR fd(open(pfad.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!fd || fstat(fd.fd(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const bool aelter = st.st_mtim.tv_sec < PROGRAMMSTART.tv_sec ||
                        (st.st_mtim.tv_sec == PROGRAMMSTART.tv_sec && st.st_mtim.tv_nsec < PROGRAMMSTART.tv_nsec);
    if (!aelter || flock(fd.fd(), LOCK_EX | LOCK_NB) != 0) continue;
    unlink(pfad.c_str());
  }
}

bool ordner_nimmt_datei(const std::string& ordner) {
  std::string pfad;
  DESKRIPTOR fd = temporaere_datei(ordner, pfad);
  if (!fd) return false;
  unlink(pfad.c_str());
  return true;
}

// ---------------------------------------------------- one printout ----

// A failure of the file or device of datei: and roh: in a message,
// "Die Datei C:\DRUCK.TXT kann nicht <was> werden (<reason>)."
std::string ziel_fehler(const char* was, int fehler) {
  const auto& d = D();
  const std::string ziel = d.wert.art == ART::DATEI ? "Die Datei " + UTF8_AUS_CP437(d.wert.ziel)
                                                    : "Das Gerät " + UTF8_OHNE_STEUERZEICHEN(d.host);
  return ziel + " kann nicht " + was + " werden (" + fehler_text(fehler) + ").";
}

void schliessen_fd() { D().fd.schliessen(); }

// Opens the target for a new printout; false with the reason on failure.
bool oeffnen() {
  auto& d = D();
  einstellung_lesen();
  d.grund.clear();
  if (!d.fehler_einstellung.empty()) {
    d.grund = d.fehler_einstellung;
    return false;
  }
  d.satz = SEITENSATZ();
  d.ausfall = 0;
  switch (d.wert.art) {
    case ART::PDF: {
      d.host = HOSTPFAD(d.wert.ziel);
      std::error_code ec;
      std::filesystem::create_directories(d.host, ec);
      // Whether the folder takes a file is found out by creating one, as
      // the PDF will be, not guessed from permission bits.
      if (d.host.empty() || !std::filesystem::is_directory(d.host, ec) || !ordner_nimmt_datei(d.host)) {
        d.grund = "Der Ordner " + UTF8_AUS_CP437(d.wert.ziel) + " kann nicht angelegt oder beschrieben werden.";
        return false;
      }
      alte_drucktemporaere_entfernen(d.host);
      return DRUCKSCHRIFT_DA(d.grund);
    }
    case ART::LP:
      return DRUCKSCHRIFT_DA(d.grund) && lp_bereit(d.wert.ziel, d.warteschlange, d.grund);
    case ART::DATEI:
      d.datei_text.clear();
      d.host = HOSTPFAD(d.wert.ziel);
      d.fd.setzen(d.host.empty() ? -1 : open(d.host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
      if (!d.fd) {
        d.grund = ziel_fehler("geöffnet", d.host.empty() ? ENOENT : errno);
        return false;
      }
      return true;
    case ART::ROH: {
      // Only a character device: a plain file or a pipe there is a mistake
      // of the setting, and a pipe without a reader would block.
      d.host = d.wert.ziel;
      struct stat st;
      if (stat(d.host.c_str(), &st) != 0) {
        d.grund = errno == ENOENT || errno == ENOTDIR
                      ? "Das Gerät " + UTF8_OHNE_STEUERZEICHEN(d.host) + " ist nicht vorhanden (ist der Drucker angeschlossen und eingeschaltet?)."
                      : ziel_fehler("geöffnet", errno);
        return false;
      }
      if (!S_ISCHR(st.st_mode)) {
        d.grund = "roh:" + UTF8_OHNE_STEUERZEICHEN(d.host) + " ist kein Zeichengerät (etwa /dev/usb/lp0).";
        return false;
      }
      d.fd.setzen(open(d.host.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY));
      if (!d.fd || fstat(d.fd.fd(), &st) != 0 || !S_ISCHR(st.st_mode)) {
        d.grund = ziel_fehler("geöffnet", errno);
        schliessen_fd();
        return false;
      }
      return true;
    }
    case ART::UNGUELTIG: break;
  }
  return false;
}

// Text bytes and the printer's own control bytes (CR, LF, FF) as one write.
int schreiben(std::string_view text, std::string_view eigene) {
  // A printer may block: the user sees what goes to it.
  VOR_BLOCKIEREN();
  auto& d = D();
  if (auto& senke = PRUEFSTELLE().drucker) {
    d.grund.clear();
    return senke(text, eigene);
  }
  if (PRUEFSTELLE().drucker_gestoert && PRUEFSTELLE().drucker_gestoert()) {
    d.grund = "Der Drucker ist gestört.";
    return GERAETEFEHLER;
  }
  if (!d.offen) {
    if (!oeffnen()) return GERAETEFEHLER;
    d.offen = true;
  }
  if (d.ausfall) return d.ausfall;
  switch (d.wert.art) {
    case ART::PDF:
    case ART::LP:
      d.satz.ZEICHEN(text);
      for (char c : eigene) {
        if (c == '\r') d.satz.WAGENRUECKLAUF();
        else if (c == '\n') d.satz.ZEILENVORSCHUB();
        else if (c == '\f') d.satz.SEITENVORSCHUB();
      }
      return 0;
    case ART::DATEI:
    case ART::ROH: {
      std::string bytes;
      if (d.wert.art == ART::DATEI) {
        // Every byte of text as its glyph, so that data never breaks a line.
        for (char c : text) UTF8_ANHAENGEN(bytes, GLYPHE(static_cast<unsigned char>(c)));
      } else {
        // A matrix printer takes bytes below 32 as commands (ESC starts its
        // escape sequences): in text they are printed as '?'.
        for (char c : text) {
          unsigned char b = static_cast<unsigned char>(c);
          bytes += (b < 32 || b == 127) ? '?' : c;
        }
      }
      bytes.append(eigene);
      // A text file takes the printout whole at its end, or not at all.
      if (d.wert.art == ART::DATEI) {
        d.datei_text += bytes;
        return 0;
      }
      if (alles_schreiben(d.fd.fd(), bytes)) return 0;
      d.grund = ziel_fehler("beschrieben", errno);
      d.ausfall = GERAETEFEHLER;
      return d.ausfall;
    }
    case ART::UNGUELTIG: break;
  }
  return GERAETEFEHLER;
}

// A part of a file name: letters and digits as they are (umlauts
// included), everything else one '_'.
std::string dateinamen_teil(std::string_view cp437) {
  std::string aus;
  for (char c : cp437) {
    unsigned char b = static_cast<unsigned char>(c);
    bool buchstabe = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                     b == '-' || (b >= 0x80 && b <= 0xA5) || b == 0xE1;
    if (buchstabe) {
      UTF8_ANHAENGEN(aus, GLYPHE(b));
    } else if (!aus.empty() && aus.back() != '_') {
      aus += '_';
    }
    if (aus.size() >= 60) break;
  }
  while (!aus.empty() && aus.back() == '_') aus.pop_back();
  return aus;
}

// Writes a new file into the folder under the name stem + ".pdf" (or
// stem_2.pdf, ...), never over an existing one: the bytes go to a
// temporary file that is flushed and then linked in under a free name.
bool pdf_ablegen(const std::string& ordner, const std::string& stamm, const std::string& pdf,
                 std::string& ziel, std::string& grund) {
  // A printout being saved is not cut short by the closing path's deadline.
  SPEICHERVORGANG speichern;
  std::string vorlage;
  DESKRIPTOR fd = temporaere_datei(ordner, vorlage);
  if (!fd) {
    grund = "Im Ordner kann keine Datei angelegt werden (" + fehler_text(errno) + ").";
    return false;
  }
  mode_t maske = umask(0);
  umask(maske);
  bool gut = fchmod(fd.fd(), 0666 & ~maske) == 0 && alles_schreiben(fd.fd(), pdf) && fsync(fd.fd()) == 0;
  int fehler = errno;
  // The lock stays with this second descriptor until the temporary name
  // is gone; the close of the first one is checked.
  DESKRIPTOR halter(dup(fd.fd()));
  if (int e = fd.schliessen(); e != 0 && gut) {
    gut = false;
    fehler = e;
  }
  if (gut) {
    for (int n = 1; n < 10000; ++n) {
      std::string name = ordner + "/" + stamm + (n > 1 ? "_" + std::to_string(n) : "") + ".pdf";
      if (link(vorlage.c_str(), name.c_str()) == 0) {
        ziel = name.substr(ordner.size() + 1);
        break;
      }
      if (errno != EEXIST) {
        gut = false;
        fehler = errno;
        break;
      }
    }
    if (ziel.empty() && gut) {
      gut = false;
      fehler = EEXIST;
    }
  }
  unlink(vorlage.c_str());
  if (gut) {
    DESKRIPTOR ordner_fd(open(ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (ordner_fd) fsync(ordner_fd.fd());
    return true;
  }
  grund = "Die PDF-Datei kann nicht geschrieben werden (" + fehler_text(fehler) + ").";
  return false;
}

// A DOS folder path with the backslash that a file name follows.
std::string DOS_ORDNER(const std::string& ordner) {
  if (ordner.empty() || ordner.back() == '\\' || ordner.back() == ':') return ordner;
  return ordner + "\\";
}

std::string dateistamm() {
  auto& d = D();
  std::time_t t = std::time(nullptr);
  std::tm zeit{};
  localtime_r(&t, &zeit);
  char datum[32];
  std::snprintf(datum, sizeof datum, "%04d-%02d-%02d_%02d%02d", zeit.tm_year + 1900,
                zeit.tm_mon + 1, zeit.tm_mday, zeit.tm_hour, zeit.tm_min);
  std::string stamm = datum;
  std::string art = dateinamen_teil(d.art_text);
  std::string name = dateinamen_teil(d.name_text);
  if (!art.empty()) stamm += "_" + art;
  if (!name.empty()) stamm += "_" + name;
  return stamm;
}

// Appends a whole printout to the open text file, or nothing: the space is
// checked first, and a write that fails on the way (a full disk, a quota)
// is cut back to the length the file had before.  0 or the errno value.
int datei_anhaengen(int fd, std::string_view bytes) {
  struct stat st;
  if (fstat(fd, &st) != 0) return errno;
  const off_t vorher = st.st_size;
  struct statvfs vfs;
  if (S_ISREG(st.st_mode) && fstatvfs(fd, &vfs) == 0 &&
      static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize < bytes.size())
    return ENOSPC;
  int fehler = 0;
  if (!alles_schreiben(fd, bytes)) fehler = errno ? errno : EIO;
  if (fehler == 0 && fdatasync(fd) != 0 && errno != EINVAL) fehler = errno;
  if (fehler != 0 && S_ISREG(st.st_mode)) {
    if (ftruncate(fd, vorher) == 0) fdatasync(fd);
  }
  return fehler;
}

// Hands the PDF to the spooler as one job; false: it was not sent or not
// accepted (d.grund says why).  On success d.bestaetigung names the queue
// and the job.
bool an_lp_senden(const std::string& pdf, const std::string& titel) {
  auto& d = D();
  std::string lp = suche_programm("lp"), aus;
  const char* medium = d.papier == PAPIER::LETTER ? "media=Letter" : "media=A4";
  std::vector<std::string> argv{lp, "-t", titel, "-o", medium, "-o", "sides=one-sided"};
  if (!d.wert.ziel.empty()) {
    argv.push_back("-d");
    argv.push_back(d.wert.ziel);
  }
  LAUFENDE wie = LAUFENDE::NICHT_GESTARTET;
  if (lp.empty() || ausfuehren(argv, pdf, &aus, &wie) != 0) {
    if (wie == LAUFENDE::ZEITABLAUF || wie == LAUFENDE::ABGEBROCHEN)
      d.grund = "Der Druckauftrag wurde nicht gesendet. " + laufende_text(wie);
    else
      d.grund = "Der Druckauftrag wurde nicht angenommen." +
                (aus.empty() ? std::string() : " Der Druckdienst meldet: " + erste_zeile(aus, lp));
    return false;
  }
  // "request id is buero-17 (1 file(s))"
  std::string auftrag;
  const std::string vor = "request id is ";
  if (std::size_t i = aus.find(vor); i != std::string::npos) {
    auftrag = aus.substr(i + vor.size());
    auftrag = auftrag.substr(0, auftrag.find_first_of(" \r\n"));
  }
  d.bestaetigung = "An " + UTF8_OHNE_STEUERZEICHEN(d.warteschlange) + " gesendet" +
                   (auftrag.empty() ? std::string(".") : " (Auftrag " + UTF8_OHNE_STEUERZEICHEN(auftrag) + ").");
  return true;
}

// The end of a PDF or spooler printout: the pages become a PDF, filed in
// the folder or sent to the spooler.  Returns ergebnis, or GERAETEFEHLER.
int pdf_beenden(int ergebnis) {
  auto& d = D();
  std::string pdf;
  const std::string titel = d.art_text.empty() ? "KOSTILO" : UTF8_AUS_CP437(d.art_text);
  if (!PDF_ERZEUGEN(d.satz.SEITEN(), d.papier, titel, pdf, d.grund)) {
    ergebnis = GERAETEFEHLER;
  } else if (d.wert.art == ART::PDF) {
    std::string datei;
    if (!pdf_ablegen(d.host, dateistamm(), pdf, datei, d.grund))
      ergebnis = GERAETEFEHLER;
    else {
      d.ziel_text = DOS_ORDNER(d.wert.ziel) + CP437_AUS_UTF8(datei);
      d.bestaetigung = "Gedruckt in " + d.host + "/" + datei;
    }
  } else if (!an_lp_senden(pdf, titel)) {
    ergebnis = GERAETEFEHLER;
  }
  d.satz = SEITENSATZ();
  return ergebnis;
}

// The end of a printout into a text file: all of it appended, or nothing.
// Returns ergebnis, or GERAETEFEHLER.
int datei_beenden(int ergebnis) {
  auto& d = D();
  int fehler = datei_anhaengen(d.fd.fd(), d.datei_text);
  d.datei_text.clear();
  if (int e = d.fd.schliessen(); e != 0 && fehler == 0) fehler = e;
  if (ergebnis == 0 && fehler != 0) {
    d.grund = ziel_fehler("geschrieben", fehler);
    ergebnis = GERAETEFEHLER;
  }
  if (ergebnis == 0) {
    d.ziel_text = d.wert.ziel;
    d.bestaetigung = "Gedruckt in " + d.host;
  }
  return ergebnis;
}

int beenden() {
  // Writing the PDF or handing it to the spooler may take a moment.
  VOR_BLOCKIEREN();
  auto& d = D();
  d.ziel_text.clear();
  d.bestaetigung.clear();
  if (!d.offen) return 0;
  d.offen = false;
  int ergebnis = d.ausfall;
  switch (d.wert.art) {
    case ART::PDF:
    case ART::LP: ergebnis = pdf_beenden(ergebnis); break;
    case ART::DATEI: ergebnis = datei_beenden(ergebnis); break;
    case ART::ROH:
      schliessen_fd();
      break;
    case ART::UNGUELTIG: break;
  }
  d.ausfall = 0;
  d.art_text = "Ausdruck";
  d.name_text.clear();
  return ergebnis;
}

}  // namespace

void DRUCKE(std::string_view text) { D().fehler = schreiben(text, ""); }
void DRUCKE_ZEILE(std::string_view text) { D().fehler = schreiben(text, "\r\n"); }
void DRUCKE_ZEILENENDE() { D().fehler = schreiben("", "\r\n"); }
void DRUCKE_SEITENENDE() { D().fehler = schreiben("", "\r\f\r\n"); }

int DRUCKER_FEHLER() { return D().fehler; }

void AUSDRUCK_BEGINNEN(std::string_view art, std::string_view name) {
  auto& d = D();
  if (d.offen) return;  // the kind of a printout is fixed by its start
  d.art_text = std::string(art);
  d.name_text = std::string(name);
}

int AUSDRUCK_BEENDEN() {
  auto& d = D();
  if (PRUEFSTELLE().drucker) return d.fehler = PRUEFSTELLE().drucker_ende ? PRUEFSTELLE().drucker_ende() : 0;
  d.fehler = beenden();
  return d.fehler;
}

void AUSDRUCK_ABBRECHEN() {
  auto& d = D();
  schliessen_fd();
  d.datei_text.clear();
  d.bestaetigung.clear();
  d.satz = SEITENSATZ();
  d.offen = false;
  d.ausfall = 0;
  d.ziel_text.clear();
}

std::string AUSDRUCK_ZIEL() { return D().ziel_text; }

std::string AUSDRUCK_BESTAETIGUNG() { return CP437_AUS_UTF8(D().bestaetigung); }

std::string DRUCKER_EINSTELLUNGSHINWEIS() {
  return CP437_AUS_UTF8("Die Druckereinstellung steht in " + EINSTELLUNGSDATEI() +
                        " (drucker = ..., papier = ...); ist KOSTILO_DRUCKER gesetzt, gilt dessen Wert.");
}

bool DRUCKER_BLATTWEISE() {
  auto& d = D();
  if (PRUEFSTELLE().drucker) return false;
  einstellung_lesen();
  return d.wert.art == ART::PDF || d.wert.art == ART::LP;
}

std::string DRUCKER_FEHLERTEXT() { return D().fehler ? CP437_AUS_UTF8(D().grund) : std::string(); }

bool DRUCKER_WARTEZEITEN() {
  auto& d = D();
  if (PRUEFSTELLE().drucker) return true;
  einstellung_lesen();
  return d.wert.art == ART::ROH;
}

bool DRUCKER_EINSTELLUNG_PRUEFEN(std::string& meldung) {
  meldung.clear();
  EINSTELLUNGSWERT wert;
  PAPIER p;
  einstellungen_des_benutzers(wert, p, meldung);
  return meldung.empty();
}

void DRUCKER_SCHLIESSEN() {
  auto& d = D();
  if (!d.offen) return;
  // At the end of a program no dialog can wait: the report goes to
  // standard error, which the calling program shows.
  if (AUSDRUCK_BEENDEN() != 0) {
    std::string z = FEHLERMELDUNG(GERAETEFEHLER, "PRN");
    if (!d.grund.empty()) z += ": " + UTF8_OHNE_STEUERZEICHEN(d.grund);
    std::fprintf(stderr, "%s\n", z.c_str());
  }
}

// The stand-in target of the tests starts with a clean result.
void DRUCKER_FEHLER_LOESCHEN() { D().fehler = 0; }

void DRUCKER_EINSTELLEN(std::string_view einstellung, std::string_view papier) {
  auto& d = D();
  if (d.offen) beenden();
  schliessen_fd();
  d.offen = false;
  d.fehler = 0;
  d.grund.clear();
  d.ziel_text.clear();
  d.fehler_einstellung.clear();
  if (einstellung.empty()) {  // back to the user's setting
    d.fest = false;
    return;
  }
  d.fest = true;
  d.papier = PAPIER::A4;
  einstellungen_zerlegen(einstellung, papier, d.wert, d.papier, d.fehler_einstellung);
}
