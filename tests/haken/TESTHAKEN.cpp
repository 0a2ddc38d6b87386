// What the platform's hooks do in the tests: forced values, failing calls,
// recorded launches and the printer's stand-in target.
#include "TESTHAKEN.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <utility>

namespace {

struct HAKENZUSTAND {
  // Files.
  long stoerung_bei = 0;  // the n-th write-related call fails (0 = off)
  int stoerung_art = 0;   // errno to fail with, or -SIGKILL
  long systemaufrufe = 0; // write-related calls made since the seam was set
  long abbrechen_nach = -1;
  int64_t freier_platz = -2;  // forced free space (-2: not forced)
  // Program end.
  int ende_signal = 0;
  // Printer.
  std::string* druckpuffer = nullptr;
  bool drucker_gestoert = false;
  int stoerung_nach = -1;  // writes that still succeed before the fault (-1: none)
};

HAKENZUSTAND& H() {
  static HAKENZUSTAND h;
  return h;
}

}  // namespace

void ENDE_WIRFT(bool ja) {
  if (ja)
    PRUEFSTELLE().programm_ende = [](int code) { throw PROGRAMMENDE{code}; };
  else
    PRUEFSTELLE().programm_ende = nullptr;
}

void STARTE_PROGRAMM_ABFANGEN(std::function<void(const std::string&, const std::string&)> haken) {
  PRUEFSTELLE().programmstart = std::move(haken);
}

void PROGRAMMVERZEICHNIS_SETZEN(const std::string& host_dir) {
  if (host_dir.empty())
    PRUEFSTELLE().programmverzeichnis = nullptr;
  else
    PRUEFSTELLE().programmverzeichnis = [host_dir] { return host_dir; };
}

void FREIER_PLATZ_ERZWINGEN(int64_t wert) {
  H().freier_platz = wert > -2 ? wert : -2;
  if (wert > -2)
    PRUEFSTELLE().freier_platz = [wert] { return wert; };
  else
    PRUEFSTELLE().freier_platz = nullptr;
}

int64_t FREIER_PLATZ_ERZWUNGEN() { return H().freier_platz; }

void HEUTE_ERZWINGEN(const DATUMSANGABE* d) {
  if (d)
    PRUEFSTELLE().heute = [datum = *d] { return datum; };
  else
    PRUEFSTELLE().heute = nullptr;
}

void SPEICHER_KNAPP_ERZWINGEN(bool knapp) {
  if (knapp)
    PRUEFSTELLE().speicher_knapp = [] { return true; };
  else
    PRUEFSTELLE().speicher_knapp = nullptr;
}

void SICHER_SCHREIBEN_ABBRECHEN_NACH(long bytes) {
  H().abbrechen_nach = bytes;
  if (bytes < 0) {
    PRUEFSTELLE().sicher_schreiben_bis = nullptr;
    return;
  }
  // Once: the next safe write is cut short, the ones after it run whole.
  PRUEFSTELLE().sicher_schreiben_bis = [](std::size_t) {
    long n = H().abbrechen_nach;
    H().abbrechen_nach = -1;
    PRUEFSTELLE().sicher_schreiben_bis = nullptr;
    return n;
  };
}

void SYSTEMAUFRUF_STOEREN(long n, int art) {
  auto& h = H();
  h.stoerung_bei = n;
  h.stoerung_art = art;
  h.systemaufrufe = 0;
  if (n <= 0) {
    PRUEFSTELLE().systemaufruf = nullptr;
    return;
  }
  PRUEFSTELLE().systemaufruf = [] {
    auto& h = H();
    if (++h.systemaufrufe != h.stoerung_bei) return 0;
    if (h.stoerung_art == -SIGKILL) ::kill(::getpid(), SIGKILL);
    return h.stoerung_art;
  };
}

long SYSTEMAUFRUFE() { return H().systemaufrufe; }

void SYSTEMAUFRUF_VERZOEGERN(long n, int ms) {
  auto& h = H();
  h.systemaufrufe = 0;
  if (n <= 0) {
    PRUEFSTELLE().systemaufruf = nullptr;
    return;
  }
  PRUEFSTELLE().systemaufruf = [n, ms] {
    if (++H().systemaufrufe != n) return 0;
    const auto bis = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < bis) std::this_thread::sleep_until(bis);
    return 0;
  };
}

void SPERREN_STOEREN(int art) {
  if (art == 0) {
    PRUEFSTELLE().sperren = nullptr;
    return;
  }
  PRUEFSTELLE().sperren = [art] { return art; };
}

void SYSTEMAUFRUF_BEOBACHTEN(std::function<void(std::string_view, const std::string&)> haken) {
  PRUEFSTELLE().abgelegt = std::move(haken);
}

void ENDE_ERZWINGEN(int sig) {
  H().ende_signal = sig;
  if (sig == 0) {
    PRUEFSTELLE().endesignal = nullptr;
    BEENDEN_ZURUECKSETZEN();
    return;
  }
  PRUEFSTELLE().endesignal = [] { return H().ende_signal; };
}

// ------------------------------------------------------------- printer ----

namespace {

// The stand-in target takes the bytes, or fails once the fault is there.
int in_den_puffer(std::string_view text, std::string_view eigene) {
  auto& h = H();
  if (h.stoerung_nach == 0) h.drucker_gestoert = true;
  if (h.stoerung_nach > 0) --h.stoerung_nach;
  if (h.drucker_gestoert) return EAFEHLER::GERAETEFEHLER;
  h.druckpuffer->append(text);
  h.druckpuffer->append(eigene);
  return 0;
}

// With a real target the fault flag is asked before every write.
void stoerung_anmelden() {
  PRUEFSTELLE().drucker_gestoert = [] { return H().drucker_gestoert; };
}

}  // namespace

void DRUCKER_TESTPUFFER(std::string* puffer) {
  H().druckpuffer = puffer;
  auto& p = PRUEFSTELLE();
  if (puffer) {
    p.drucker = in_den_puffer;
    p.drucker_ende = [] { return H().drucker_gestoert ? EAFEHLER::GERAETEFEHLER : 0; };
  } else {
    p.drucker = nullptr;
    p.drucker_ende = nullptr;
  }
  DRUCKER_FEHLER_LOESCHEN();
}

void DRUCKER_STOERUNG(bool gestoert) {
  stoerung_anmelden();
  H().drucker_gestoert = gestoert;
  H().stoerung_nach = -1;
}

void DRUCKER_STOERUNG_NACH(int schreibvorgaenge) {
  stoerung_anmelden();
  H().drucker_gestoert = false;
  H().stoerung_nach = schreibvorgaenge;
}

void DRUCKER_ZURUECKSETZEN() {
  AUSDRUCK_ABBRECHEN();
  DRUCKER_TESTPUFFER(nullptr);
  DRUCKER_STOERUNG(false);
  DRUCKER_EINSTELLEN("");
  DRUCKSCHRIFT_SETZEN("");
  // The kind and name of the next printout back to their start.
  AUSDRUCK_BEGINNEN("Ausdruck");
}
