// The drive C: on the host, DOS paths, free space, and the date and memory
// of the machine the program runs on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The drive's host directory when none is chosen: $KOSTILO_LAUFWERK, else
// $XDG_DATA_HOME/kostilo (an XDG_DATA_HOME that is not absolute is
// ignored), else ~/.local/share/kostilo (the home from $HOME, else the
// password database).  "" when no home is known.
std::string LAUFWERK_VORGABE();
// Host directory that stands for drive C: (set, else LAUFWERK_VORGABE, else
// ./.local/share/kostilo).
std::string LAUFWERK_WURZEL();
void LAUFWERK_SETZEN(const std::string& host_dir);   // also chdir() there
// DOS path -> host path (exact match, then case-insensitive, else as given).
// Symbolic links are followed: the result is the real file (for a dangling
// link, the file its target names), and it must lie inside the drive.  ""
// when the path names no drive, holds a host separator, or leads out of the
// drive; *fehler then tells which (3 or 5), and 0 for a path found.
std::string HOSTPFAD(std::string_view dos_pfad, int* fehler = nullptr);
// Host path pfad is the folder ordner or lies below it ("/" holds all).
bool HOSTPFAD_LIEGT_IN(std::string_view pfad, std::string_view ordner);
// Current directory in DOS form: "C:\" at the root, "C:\KOCH" below it.
std::string AKTUELLES_VERZEICHNIS();
// Split: directory up to and including the last '\' or ':', name without
// extension, extension from the last '.' of the name, dot included.
void PFAD_TEILEN(std::string_view pfad, std::string& dir, std::string& name, std::string& ext);
// Free bytes for drive 0 (current), 1 = A, 2 = B, 3 = C ...; -1 if none.
// Capped at 2^31-1.
int32_t FREIER_PLATZ(int laufwerk);
struct DATUMSANGABE {
  int jahr, monat, tag, wochentag;  // wochentag 0 = Sunday
};
DATUMSANGABE HEUTE();
// Memory checks of the design: true unless an allocation fails (or a test
// forces failure).
bool SPEICHER_FREI(std::size_t bytes);
