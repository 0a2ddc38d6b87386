// Data files that end with an incomplete record.
//
// A record file whose length is not a whole number of records ends with a
// record cut short (a crash while appending, a copy broken off).  Readers
// skip it, and the next save writes only the whole records.  Programs that
// may write such a file say so once per run when they load it, and the
// first save that changes it keeps the file as it was beside it, with the
// extension replaced by ".BAK" (ZUTATEN.LST -> ZUTATEN.BAK).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The file exists and its length is not a multiple of satzgroesse.
bool ENDET_UNVOLLSTAENDIG(std::string_view dos_pfad, std::size_t satzgroesse);
// The name of the copy: the extension replaced by ".BAK" (added when the
// name has none).
std::string SICHERUNGSNAME(std::string_view dos_pfad);
// When the file ends with an incomplete record and this has not been said
// in this run: a notice naming the file and its copy, until a key.
void UNVOLLSTAENDIG_MELDEN(std::string_view dos_pfad, std::size_t satzgroesse);
// Called before a save replaces the file: when it still ends with an
// incomplete record, it is copied to SICHERUNGSNAME first (an older copy is
// replaced).  0 when it was made or not needed, else the error code, and in
// datei the file it concerns (the data file or its copy); the caller
// reports it before the file is touched.
int UNVOLLSTAENDIG_KOPIEREN(std::string_view dos_pfad, std::size_t satzgroesse, std::string& datei);
// Module start: nothing reported yet.
void UNVOLLSTAENDIG_START();
