// Files and disk: the drive and DOS paths, record files, safe whole-file
// writes, free space, date.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

#include "DATEI.h"
#include "HAKEN.h"
#include "LAUFWERK.h"
#include "PRUEFSTELLEN.h"
#include "SCHREIBZUGRIFF.h"
#include "SIGNALE.h"
#include "TEXT.h"

namespace {

std::string& wurzel_speicher() {
  static std::string w;
  return w;
}


// Every file a write puts in place (rename, creation) passes its hook
// (PRUEFSTELLEN.h) with its host path.
void beobachten(std::string_view art, const std::string& pfad) {
  if (auto& haken = PRUEFSTELLE().abgelegt) haken(art, pfad);
}

std::string umgebung(const char* name) {
  const char* w = std::getenv(name);
  return w != nullptr ? std::string(w) : std::string();
}

std::string standard_wurzel() {
  std::string w = LAUFWERK_VORGABE();
  return w.empty() ? "./.local/share/kostilo" : w;
}

std::string normiert(const std::string& p) {
  char puffer[PATH_MAX];
  if (realpath(p.c_str(), puffer)) return puffer;
  return p;
}

unsigned char gross(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (c == 132) return 142;  // ä
  if (c == 148) return 153;  // ö
  if (c == 129) return 154;  // ü
  return c;
}

std::string gross(std::string_view s) {
  std::string g(s);
  for (auto& c : g) c = static_cast<char>(gross(static_cast<unsigned char>(c)));
  return g;
}

// The components of the current directory below the drive root (CP437),
// or nothing when the current directory lies outside the drive.
std::vector<std::string> aktuelle_komponenten() {
  std::vector<std::string> k;
  char puffer[PATH_MAX];
  if (!getcwd(puffer, sizeof puffer)) return k;
  std::string cwd = puffer, w = LAUFWERK_WURZEL();
  if (w == "/") w.clear();  // a drive at the host's root: every path lies inside
  if (cwd.compare(0, w.size(), w) != 0 || (cwd.size() > w.size() && cwd[w.size()] != '/'))
    return k;
  std::string rest = cwd.substr(w.size());
  std::size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && rest[i] == '/') ++i;
    std::size_t j = rest.find('/', i);
    if (j == std::string::npos) j = rest.size();
    if (j > i) k.push_back(CP437_AUS_UTF8(rest.substr(i, j - i)));
    i = j;
  }
  return k;
}

// Host name for one DOS component inside the host directory dir: an entry
// that matches exactly, else one that matches without regard to case, else
// the name as given.
std::string komponente_aufloesen(const std::string& dir, const std::string& cp437) {
  std::string utf8 = UTF8_AUS_CP437(cp437);
  struct stat st;
  if (lstat((dir + "/" + utf8).c_str(), &st) == 0) return utf8;
  std::string gesucht = gross(cp437);
  if (DIR* d = opendir(dir.c_str())) {
    std::string treffer;
    while (dirent* e = readdir(d)) {
      // A host name that has no code page 437 form (its '?' stand-ins)
      // is no match for any DOS name.
      bool ganz = true;
      std::string name = CP437_AUS_UTF8(e->d_name, &ganz);
      if (ganz && gross(name) == gesucht) {
        treffer = e->d_name;
        break;
      }
    }
    closedir(d);
    if (!treffer.empty()) return treffer;
  }
  return utf8;
}

// The write-related system calls of data files.  Each passes its hook
// first (PRUEFSTELLEN.h), which may make it fail with an errno.
bool gestoert() {
  auto& haken = PRUEFSTELLE().systemaufruf;
  if (!haken) return false;
  int e = haken();
  if (e == 0) return false;
  errno = e;
  return true;
}

ssize_t sys_write(int fd, const void* p, std::size_t n) {
  if (gestoert()) return -1;
  return ::write(fd, p, n);
}

int sys_fsync(int fd) {
  if (gestoert()) return -1;
  return ::fsync(fd);
}

int sys_rename(const char* von, const char* nach) {
  if (gestoert()) return -1;
  int r = ::rename(von, nach);
  if (r == 0) beobachten("rename", nach);
  return r;
}

int sys_anlegen(const char* pfad) {
  if (gestoert()) return -1;
  int fd = ::open(pfad, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd >= 0) beobachten("anlegen", pfad);
  return fd;
}

// The real file behind a host path: links followed (a dangling link names
// its target), the folders made canonical.  "" when it cannot be resolved
// (a loop, a link whose target climbs out of a folder that does not exist).
std::string echter_pfad(std::string pfad) {
  std::string rest;  // trailing components that do not exist (yet)
  for (int sprung = 0; sprung < 40; ++sprung) {
    struct stat st;
    if (::lstat(pfad.c_str(), &st) == 0) {
      if (S_ISLNK(st.st_mode)) {
        char ziel[PATH_MAX];
        ssize_t n = ::readlink(pfad.c_str(), ziel, sizeof ziel - 1);
        if (n <= 0) return {};
        ziel[n] = '\0';
        std::string z(ziel);
        if (z[0] != '/') z = pfad.substr(0, pfad.rfind('/') + 1) + z;
        pfad = z;
        continue;
      }
      char echt[PATH_MAX];
      if (!::realpath(pfad.c_str(), echt)) return {};
      std::string e = echt;
      if (e == "/" && !rest.empty()) e.clear();
      return e + rest;
    }
    if (errno != ENOENT && errno != ENOTDIR) return {};
    std::size_t s = pfad.rfind('/');
    if (s == std::string::npos) return {};
    std::string name = pfad.substr(s + 1);
    // A missing folder cannot be climbed out of by name: refused.
    if (name == "..") return {};
    if (!name.empty() && name != ".") rest = "/" + name + rest;
    pfad = s == 0 ? std::string("/") : pfad.substr(0, s);
  }
  return {};
}

}  // namespace

// --------------------------------------------------------- drive, paths ----

bool HOSTPFAD_LIEGT_IN(std::string_view pfad, std::string_view ordner) {
  if (ordner == "/") return true;
  return pfad.compare(0, ordner.size(), ordner) == 0 &&
         (pfad.size() == ordner.size() || pfad[ordner.size()] == '/');
}

std::string XDG_ORDNER(const char* variable, const char* unter) {
  if (std::string xdg = umgebung(variable); !xdg.empty() && xdg[0] == '/') return xdg;
  std::string heim = umgebung("HOME");
  if (heim.empty())
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) heim = pw->pw_dir;
  if (heim.empty()) return {};
  return heim + "/" + unter;
}

std::string LAUFWERK_VORGABE() {
  if (std::string w = umgebung("KOSTILO_LAUFWERK"); !w.empty()) return w;
  std::string ordner = XDG_ORDNER("XDG_DATA_HOME", ".local/share");
  return ordner.empty() ? std::string() : ordner + "/kostilo";
}

std::string LAUFWERK_WURZEL() {
  auto& w = wurzel_speicher();
  if (w.empty()) w = normiert(standard_wurzel());
  return w;
}

void LAUFWERK_SETZEN(const std::string& host_dir) {
  wurzel_speicher() = normiert(host_dir);
  if (chdir(wurzel_speicher().c_str()) != 0) {
    // The caller sees the failure when the first file does not open.
  }
}

std::string HOSTPFAD(std::string_view dos, int* fehler) {
  int ersatz;
  int& hostpfad_fehler = fehler ? *fehler : ersatz;
  hostpfad_fehler = EAFEHLER::PFAD_NICHT_GEFUNDEN;
  std::string pfad(dos);
  std::vector<std::string> komp;
  std::size_t i = 0;
  if (pfad.size() >= 2 && pfad[1] == ':') {
    if (gross(static_cast<unsigned char>(pfad[0])) != 'C') return {};  // no such drive
    i = 2;
    if (i < pfad.size() && pfad[i] == '\\') ++i;  // C:\... from the root
    else komp = aktuelle_komponenten();           // C:NAME relative to the current dir
  } else if (!pfad.empty() && pfad[0] == '\\') {
    i = 1;
  } else {
    komp = aktuelle_komponenten();
  }
  while (i <= pfad.size()) {
    std::size_t j = pfad.find('\\', i);
    if (j == std::string::npos) j = pfad.size();
    std::string teil = pfad.substr(i, j - i);
    i = j + 1;
    if (teil.empty() || teil == ".") continue;
    if (teil == "..") {
      if (!komp.empty()) komp.pop_back();
      continue;
    }
    // A host separator or NUL inside a name would let the name leave the
    // drive: such a path names no file.
    if (teil.find('/') != std::string::npos || teil.find('\0') != std::string::npos) return {};
    komp.push_back(teil);
  }
  std::string host = LAUFWERK_WURZEL();
  hostpfad_fehler = 0;
  if (komp.empty()) return host;
  if (host == "/") host.clear();  // no doubled slash below the host's root
  for (const auto& k : komp) host += "/" + komponente_aufloesen(host.empty() ? "/" : host, k);
  // Links are honoured only while they stay inside the drive: a file
  // outside is never read or changed through a DOS name.
  std::string echt = echter_pfad(host);
  if (echt.empty() || !HOSTPFAD_LIEGT_IN(echt, LAUFWERK_WURZEL())) {
    hostpfad_fehler = EAFEHLER::ZUGRIFF_VERWEIGERT;
    return {};
  }
  return echt;
}

std::string AKTUELLES_VERZEICHNIS() {
  std::string d = "C:";
  auto komp = aktuelle_komponenten();
  if (komp.empty()) return d + "\\";
  // In DOS form: upper case (C:\KOCH for the folder Koch).
  for (const auto& k : komp) d += "\\" + gross(k);
  return d;
}

void PFAD_TEILEN(std::string_view pfad, std::string& dir, std::string& name, std::string& ext) {
  std::size_t trenn = pfad.find_last_of("\\:");
  std::size_t start = trenn == std::string_view::npos ? 0 : trenn + 1;
  dir = std::string(pfad.substr(0, start));
  std::string_view rest = pfad.substr(start);
  std::size_t punkt = rest.rfind('.');
  if (punkt == std::string_view::npos) {
    name = std::string(rest);
    ext.clear();
  } else {
    name = std::string(rest.substr(0, punkt));
    ext = std::string(rest.substr(punkt));
  }
}

int32_t FREIER_PLATZ(int laufwerk) {
  if (laufwerk != 0 && laufwerk != 3) return -1;
  if (auto& haken = PRUEFSTELLE().freier_platz) {
    int64_t platz = haken();
    return platz > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(platz);
  }
  struct statvfs s;
  if (statvfs(LAUFWERK_WURZEL().c_str(), &s) != 0) return -1;
  unsigned long long frei = static_cast<unsigned long long>(s.f_bavail) * s.f_frsize;
  return frei > 0x7FFFFFFFull ? 0x7FFFFFFF : static_cast<int32_t>(frei);
}

// ---------------------------------------------------------------- files ----

SATZDATEI::SATZDATEI(std::string_view dos_name, std::size_t satzgroesse)
    : dos_name_(dos_name), groesse_(satzgroesse) {}

// The descriptor member closes the file.
SATZDATEI::~SATZDATEI() = default;

void SATZDATEI::fehler(int code, const char*) { fehler_ = code; }

namespace {

// DATEI_SCHREIBBAR for a resolved host path and its status.
bool schreibbar_host(const std::string& host, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return false;
  DESKRIPTOR probe(open(host.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
  return probe.offen();
}

// A data file opened for reading without ever waiting: the open does not
// block (O_NONBLOCK: a FIFO without a writer would wait for one, a device
// might), and only a regular file is kept, in blocking mode again.  A
// folder is ZUGRIFF_VERWEIGERT, a FIFO, socket or device KEINE_DATEI (a
// socket cannot be opened at all: ENXIO).  Returns 0 or the error code;
// st gets the file's status.
int lesend_oeffnen(const std::string& host, DESKRIPTOR& fd, struct stat& st) {
  fd.setzen(open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd) {
    const int e = errno;
    if (e == ENXIO || e == EOPNOTSUPP) return EAFEHLER::KEINE_DATEI;
    return FEHLERCODE(e, true);
  }
  int code = 0;
  if (fstat(fd.fd(), &st) != 0)
    code = EAFEHLER::LESEFEHLER;
  else if (S_ISDIR(st.st_mode))
    code = EAFEHLER::ZUGRIFF_VERWEIGERT;
  else if (!S_ISREG(st.st_mode))
    code = EAFEHLER::KEINE_DATEI;
  else if (int f = fcntl(fd.fd(), F_GETFL); f < 0 || fcntl(fd.fd(), F_SETFL, f & ~O_NONBLOCK) != 0)
    code = EAFEHLER::LESEFEHLER;
  if (code != 0) fd.setzen();
  return code;
}

}  // namespace

void SATZDATEI::OEFFNEN() {
  fd_.setzen();
  pos_ = 0;
  schreibbar_ = false;
  int pfadfehler = 0;
  std::string host = HOSTPFAD(dos_name_, &pfadfehler);
  if (host.empty()) return fehler(pfadfehler, "open");
  struct stat st;
  if (int code = lesend_oeffnen(host, fd_, st); code != 0) return fehler(code, "open");
  schreibbar_ = schreibbar_host(host, st);
  fehler(0, "open");
}

void SATZDATEI::SUCHEN(long satz) {
  if (!fd_) return fehler(EAFEHLER::NICHT_OFFEN, "seek");
  if (satz < 0) return fehler(EAFEHLER::LESEFEHLER, "seek");
  pos_ = satz;
  fehler(0, "seek");
}

void SATZDATEI::LESEN(void* satz) {
  if (!fd_) return fehler(EAFEHLER::NICHT_OFFEN, "read");
  std::size_t gelesen = 0;
  off_t ab = static_cast<off_t>(pos_) * static_cast<off_t>(groesse_);
  while (gelesen < groesse_) {
    ssize_t r = pread(fd_.fd(), static_cast<char*>(satz) + gelesen, groesse_ - gelesen,
                      ab + static_cast<off_t>(gelesen));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    gelesen += static_cast<std::size_t>(r);
  }
  if (gelesen < groesse_) return fehler(EAFEHLER::LESEFEHLER, "read");
  ++pos_;
  fehler(0, "read");
}

long SATZDATEI::ANZAHL() {
  if (!fd_) {
    fehler(EAFEHLER::NICHT_OFFEN, "size");
    return 0;
  }
  struct stat st;
  if (fstat(fd_.fd(), &st) != 0) {
    fehler(EAFEHLER::LESEFEHLER, "size");
    return 0;
  }
  fehler(0, "size");
  return static_cast<long>(st.st_size / static_cast<off_t>(groesse_));
}

void SATZDATEI::SCHLIESSEN() {
  if (!fd_) return fehler(EAFEHLER::NICHT_OFFEN, "close");
  int e = fd_.schliessen();
  fehler(e == 0 ? 0 : EAFEHLER::LESEFEHLER, "close");
}

namespace {

// Temporary files of an earlier save of the same file that was cut short
// (a crash, a kill): ".NAME.neu" and six characters.  Removed only by the
// commit of a write access, which holds the file's lock: no other save of
// that file can be using one of them.
void alte_temporaere_entfernen(const std::string& ordner, const std::string& name) {
  std::string praefix = "." + name + ".neu";
  DIR* d = opendir(ordner.c_str());
  if (!d) return;
  std::vector<std::string> weg;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n.size() == praefix.size() + 6 && n.compare(0, praefix.size(), praefix) == 0)
      weg.push_back(ordner + "/" + n);
  }
  closedir(d);
  for (const auto& w : weg) unlink(w.c_str());
}

std::string ordner_von(const std::string& host) {
  std::size_t schnitt = host.rfind('/');
  return schnitt == 0 ? std::string("/") : host.substr(0, schnitt);
}

void ordner_sichern(const std::string& ordner) {
  if (DESKRIPTOR d(open(ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); d) sys_fsync(d.fd());
}

// The rename that puts a new file in place without replacing one of that
// name: renameat2(RENAME_NOREPLACE), or where the file system does not
// know it, a hard link and the removal of the temporary name.
int umbenennen_ohne_ersetzen(const char* von, const char* nach) {
  if (gestoert()) return -1;
  int r = ::renameat2(AT_FDCWD, von, AT_FDCWD, nach, RENAME_NOREPLACE);
  if (r != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
    r = ::link(von, nach);
    if (r == 0) ::unlink(von);
  }
  if (r == 0) beobachten("rename", nach);
  return r;
}

// The safe write to a resolved host path.  aufraeumen: temporary files
// left by an earlier save are removed first (only under the file's lock).
// ersetzen false: the file must not replace one (the write fails if one
// is there).  modus: the new file's mode; -1 takes that of the file it
// replaces, else 0644.
int sicher_schreiben_host(const std::string& host, const void* daten, std::size_t laenge,
                          bool aufraeumen, bool ersetzen = true, int modus = -1) {
  // However slow the drive: a deadline never cuts the save short.
  SPEICHERVORGANG speichern;
  std::string ordner = ordner_von(host);
  std::string name = host.substr(host.rfind('/') + 1);
  if (aufraeumen) alte_temporaere_entfernen(ordner, name);
  std::string temp = (ordner == "/" ? std::string() : ordner) + "/." + name + ".neuXXXXXX";
  std::vector<char> vorlage(temp.begin(), temp.end());
  vorlage.push_back('\0');
  DESKRIPTOR fd(mkostemp(vorlage.data(), O_CLOEXEC));
  if (!fd) return errno == ENOENT ? EAFEHLER::PFAD_NICHT_GEFUNDEN : FEHLERCODE(errno, false);
  temp = vorlage.data();
  // Set before the file is in place: it is never readable by more users
  // than its mode says.
  struct stat alt;
  if (modus < 0) modus = stat(host.c_str(), &alt) == 0 ? static_cast<int>(alt.st_mode & 07777) : 0644;
  fchmod(fd.fd(), static_cast<mode_t>(modus));

  std::size_t zu_schreiben = laenge;
  long abbrechen_nach = PRUEFSTELLE().sicher_schreiben_bis ? PRUEFSTELLE().sicher_schreiben_bis(laenge) : -1;
  bool abbruch = abbrechen_nach >= 0;
  if (abbruch && static_cast<std::size_t>(abbrechen_nach) < laenge)
    zu_schreiben = static_cast<std::size_t>(abbrechen_nach);
  bool gut = ALLES_SCHREIBEN(fd.fd(), daten, zu_schreiben, sys_write);
  int fehler = gut ? 0 : SCHREIBFEHLER_CODE(errno);
  if (gut && abbruch) {
    fehler = EAFEHLER::LAUFWERK_VOLL;  // simulated crash or full disk
    gut = false;
  }
  if (gut && sys_fsync(fd.fd()) != 0) {
    fehler = SCHREIBFEHLER_CODE(errno);
    gut = false;
  }
  // Closed before the rename or the removal, and its result counts: a
  // failed close can mean the written data did not arrive.
  if (int e = fd.schliessen(); e != 0 && gut) {
    fehler = SCHREIBFEHLER_CODE(e);
    gut = false;
  }
  if (!gut) {
    unlink(temp.c_str());
    return fehler;
  }
  if ((ersetzen ? sys_rename(temp.c_str(), host.c_str())
                : umbenennen_ohne_ersetzen(temp.c_str(), host.c_str())) != 0) {
    int e = errno;
    unlink(temp.c_str());
    return FEHLERCODE(e, false);
  }
  ordner_sichern(ordner);
  return 0;
}

}  // namespace

int HOSTDATEI_SICHER_SCHREIBEN(const std::string& host, const void* daten, std::size_t laenge,
                               bool neu) {
  if (host.empty() || host[0] != '/') return EAFEHLER::PFAD_NICHT_GEFUNDEN;
  return neu ? sicher_schreiben_host(host, daten, laenge, false, false, 0600)
             : sicher_schreiben_host(host, daten, laenge, false);
}

std::string FREIER_NAME(const std::string& kopf, const std::string& endung,
                        const std::function<bool(const std::string&)>& vorhanden) {
  std::string name = kopf + endung;
  for (int n = 2; n <= 999 && vorhanden(name); ++n) name = kopf + "_" + std::to_string(n) + endung;
  return name;
}

// ------------------------------------------------------- write access ----

std::size_t PLATZBEDARF(std::size_t laenge) {
  constexpr std::size_t BLOCK = 4096;
  return (laenge + BLOCK - 1) / BLOCK * BLOCK + BLOCK;
}

int32_t FREIER_PLATZ_FUER(std::string_view dos_pfad) {
  if (dos_pfad.size() < 2 || dos_pfad[1] != ':') return FREIER_PLATZ(0);
  unsigned char laufwerk = static_cast<unsigned char>(dos_pfad[0]);
  if (laufwerk >= 'a' && laufwerk <= 'z') laufwerk = static_cast<unsigned char>(laufwerk - 32);
  // Only a letter names a drive; anything else before ":" is no drive at all
  // (and must not fall back to the current drive).
  if (laufwerk < 'A' || laufwerk > 'Z') return -1;
  return FREIER_PLATZ(laufwerk - 64);
}

bool ENDET_UNVOLLSTAENDIG(std::string_view dos_pfad, std::size_t satzgroesse) {
  if (satzgroesse == 0) return false;
  std::string host = HOSTPFAD(dos_pfad);
  struct stat st;
  if (host.empty() || stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return static_cast<std::size_t>(st.st_size) % satzgroesse != 0;
}

std::string SICHERUNGSNAME(std::string_view dos_pfad) {
  std::string dir, name, ext;
  PFAD_TEILEN(dos_pfad, dir, name, ext);
  // Taken: any entry of that name in any spelling, a link too (even one
  // whose target is missing), or a name that leads to no file of the drive
  // (a link out of it).
  const std::string ordner = HOSTPFAD(dir.empty() ? std::string(".") : dir);
  return FREIER_NAME(dir + name, ".BAK", [&](const std::string& dos) {
    std::string host = HOSTPFAD(dos);
    struct stat st;
    if (host.empty() || ordner.empty() || lstat(host.c_str(), &st) == 0) return true;
    const std::string eintrag = komponente_aufloesen(ordner, dos.substr(dir.size()));
    return lstat(((ordner == "/" ? std::string() : ordner) + "/" + eintrag).c_str(), &st) == 0;
  });
}

DATEIERGEBNIS SCHREIBZUGRIFF::ZIEL() const {
  DATEIERGEBNIS e;
  e.DATEI = dos_name_;
  if (!GEHALTEN()) {
    e.CODE = EAFEHLER::GESPERRT;
    return e;
  }
  // The host path is the real file: a link inside the drive keeps pointing
  // at it, and its target is what gets replaced.
  e.HOSTPFAD = HOSTPFAD(dos_name_, &e.CODE);
  return e;
}

DATEIERGEBNIS SCHREIBZUGRIFF::ERSETZEN(const void* daten, std::size_t laenge,
                                       std::size_t satzgroesse, const BEGLEITDATEI* begleit) const {
  DATEIERGEBNIS e = ZIEL();
  if (!e.GELUNGEN()) return e;
  // A save may block (a slow or full disk): the picture first.
  VOR_BLOCKIEREN();
  // The whole commit (the copy, the companion, the file) is one save.
  SPEICHERVORGANG speichern;
  // The old contents, when they end with an incomplete record: kept as the
  // .BAK copy, whose room counts with that of the new file.
  const bool kopie = ENDET_UNVOLLSTAENDIG(dos_name_, satzgroesse);
  std::string alt;
  if (kopie) {
    if (int f = DATEI_LESEN(dos_name_, alt); f != 0) {
      e.CODE = f;
      return e;
    }
  }
  const int32_t frei = FREIER_PLATZ_FUER(dos_name_);
  const std::size_t bedarf = PLATZBEDARF(laenge) + (kopie ? PLATZBEDARF(alt.size()) : 0) +
                             (begleit ? PLATZBEDARF(begleit->INHALT.size()) : 0);
  if (frei < MINDESTFREI_BYTES || static_cast<std::size_t>(frei) < bedarf) {
    e.CODE = EAFEHLER::LAUFWERK_VOLL;
    e.ZU_WENIG_PLATZ = true;
    return e;
  }
  if (kopie) {
    // Under a name no file has: an earlier copy (the user's own, too) is
    // never replaced.
    const std::string name = SICHERUNGSNAME(dos_name_);
    int f = 0;
    const std::string host = HOSTPFAD(name, &f);
    // The copy is as private as the file it copies.
    struct stat st;
    const int modus = stat(e.HOSTPFAD.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : 0644;
    if (!host.empty()) f = sicher_schreiben_host(host, alt.data(), alt.size(), true, false, modus);
    if (f != 0) {
      e.CODE = f;
      e.DATEI = name;
      e.HOSTPFAD = host;
      return e;
    }
    e.SICHERUNG = true;
    e.SICHERUNGSDATEI = name;
  }
  if (begleit) {
    int f = 0;
    const std::string host = HOSTPFAD(begleit->DATEI, &f);
    if (!host.empty()) f = sicher_schreiben_host(host, begleit->INHALT.data(), begleit->INHALT.size(), true);
    if (f != 0) {
      e.CODE = f;
      e.DATEI = begleit->DATEI;
      e.HOSTPFAD = host;
      return e;
    }
  }
  e.CODE = sicher_schreiben_host(e.HOSTPFAD, daten, laenge, true);
  return e;
}

DATEIERGEBNIS SCHREIBZUGRIFF::ANLEGEN() const {
  DATEIERGEBNIS e = ZIEL();
  if (!e.GELUNGEN()) return e;
  SPEICHERVORGANG speichern;
  DESKRIPTOR fd(sys_anlegen(e.HOSTPFAD.c_str()));
  if (!fd) {
    // There already: nothing to create, and nothing is truncated.  A folder
    // or device of that name is no data file.
    if (errno == EEXIST) {
      struct stat st;
      if (::stat(e.HOSTPFAD.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) e.CODE = EAFEHLER::ZUGRIFF_VERWEIGERT;
      return e;
    }
    e.CODE = errno == ENOENT ? EAFEHLER::PFAD_NICHT_GEFUNDEN : FEHLERCODE(errno, false);
    return e;
  }
  if (sys_fsync(fd.fd()) != 0) e.CODE = SCHREIBFEHLER_CODE(errno);
  if (int f = fd.schliessen(); f != 0 && e.CODE == 0) e.CODE = SCHREIBFEHLER_CODE(f);
  if (e.CODE == 0) ordner_sichern(ordner_von(e.HOSTPFAD));
  return e;
}

int DATEI_LESEN(std::string_view dos_name, std::string& inhalt, bool wie_satzdatei) {
  inhalt.clear();
  int pfadfehler = 0;
  std::string host = HOSTPFAD(dos_name, &pfadfehler);
  if (host.empty()) return pfadfehler;
  DESKRIPTOR fd;
  struct stat st {};
  // A folder of that name: refused as a record file refuses it, or left to
  // the read to fail on.
  if (int code = lesend_oeffnen(host, fd, st); code != 0) {
    if (code != EAFEHLER::ZUGRIFF_VERWEIGERT || wie_satzdatei || !S_ISDIR(st.st_mode)) return code;
    return EAFEHLER::LESEFEHLER;
  }
  char puffer[65536];
  for (;;) {
    ssize_t r = read(fd.fd(), puffer, sizeof puffer);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return EAFEHLER::LESEFEHLER;
    if (r == 0) break;
    inhalt.append(puffer, static_cast<std::size_t>(r));
  }
  return 0;
}

bool DATEI_EXISTIERT(std::string_view dos_name) {
  std::string host = HOSTPFAD(dos_name);
  struct stat st;
  return !host.empty() && stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DATEI_SCHREIBBAR(std::string_view dos_name) {
  std::string host = HOSTPFAD(dos_name);
  struct stat st;
  return !host.empty() && stat(host.c_str(), &st) == 0 && schreibbar_host(host, st);
}

namespace {

// The host path of the entry a DOS name names: its folder as HOSTPFAD
// finds it, the name matched as HOSTPFAD matches it, but a link in the
// last place not followed.  The DOS folder part goes to dos_ordner.  ""
// when the folder leads to no folder of the drive.
std::string eintrag_host(std::string_view dos_name, std::string* dos_ordner = nullptr) {
  std::string dir, name, ext;
  PFAD_TEILEN(dos_name, dir, name, ext);
  if (dos_ordner) *dos_ordner = dir;
  if (name.empty() && ext.empty()) return {};
  std::string ordner = HOSTPFAD(dir.empty() ? std::string_view(".") : std::string_view(dir));
  struct stat st;
  if (ordner.empty() || ::stat(ordner.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  const std::string eintrag = komponente_aufloesen(ordner, name + ext);
  if (eintrag.find('/') != std::string::npos || eintrag == "." || eintrag == "..") return {};
  return (ordner == "/" ? std::string() : ordner) + "/" + eintrag;
}

// renameat2 with RENAME_NOREPLACE: an existing target stays.  A file
// system that cannot do it gets the check beforehand.
int umbenennen_ohne_ersetzen(const std::string& von, const std::string& nach) {
  if (gestoert()) return -1;
  int r = static_cast<int>(::renameat2(AT_FDCWD, von.c_str(), AT_FDCWD, nach.c_str(), RENAME_NOREPLACE));
  if (r != 0 && (errno == EINVAL || errno == ENOSYS)) {
    struct stat st;
    if (::lstat(nach.c_str(), &st) == 0) {
      errno = EEXIST;
      return -1;
    }
    r = ::rename(von.c_str(), nach.c_str());
  }
  if (r == 0) beobachten("rename", nach);
  return r;
}

}  // namespace

bool EINTRAG_DA(std::string_view dos_name) {
  const std::string host = eintrag_host(dos_name);
  struct stat st;
  return !host.empty() && ::lstat(host.c_str(), &st) == 0;
}

bool KEINE_GEWOEHNLICHE_DATEI(std::string_view dos_name) {
  const std::string host = eintrag_host(dos_name);
  struct stat st;
  return !host.empty() && ::stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

DATEIERGEBNIS BEISEITE_LEGEN(const SCHREIBZUGRIFF& zugriff) {
  DATEIERGEBNIS e;
  e.DATEI = zugriff.DATEI();
  if (!zugriff.GEHALTEN()) {
    e.CODE = EAFEHLER::GESPERRT;
    return e;
  }
  std::string dos_ordner;
  const std::string von = eintrag_host(zugriff.DATEI(), &dos_ordner);
  e.HOSTPFAD = von;
  struct stat st;
  if (von.empty() || ::lstat(von.c_str(), &st) != 0) {
    e.CODE = von.empty() ? EAFEHLER::PFAD_NICHT_GEFUNDEN : FEHLERCODE(errno, true);
    return e;
  }
  const std::string ordner = ordner_von(von), name = von.substr(von.rfind('/') + 1);
  const std::size_t punkt = name.rfind('.');
  const std::string stamm = punkt == std::string::npos || punkt == 0 ? name : name.substr(0, punkt);
  const std::string kopf = (ordner == "/" ? std::string() : ordner) + "/";
  for (int n = 1; n < 1000; ++n) {
    const std::string neu = stamm + (n == 1 ? std::string() : "_" + std::to_string(n)) + ".BAK";
    if (umbenennen_ohne_ersetzen(von, kopf + neu) == 0) {
      ordner_sichern(ordner);
      e.DATEI = dos_ordner + CP437_AUS_UTF8(neu);
      e.HOSTPFAD = kopf + neu;
      return e;
    }
    if (errno != EEXIST) {
      e.CODE = FEHLERCODE(errno, false);
      return e;
    }
  }
  e.CODE = EAFEHLER::SCHREIBFEHLER;
  return e;
}
