// Data files that end with an incomplete record.
//
// A record file whose length is not a whole number of records ends with a
// record cut short (a crash while appending, a copy broken off).  Readers
// skip it, and the next save writes only the whole records.  Programs that
// may write such a file say so once per run when they load it, and the
// first save that changes it keeps the file as it was beside it, with the
// extension replaced by ".BAK" (ZUTATEN.LST -> ZUTATEN.BAK, or ZUTATEN_2.BAK
// and so on beside an earlier copy, which is never replaced).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "SCHREIBZUGRIFF.h"

// ENDET_UNVOLLSTAENDIG and SICHERUNGSNAME: SCHREIBZUGRIFF.h; the copy is
// made by the commit of the write access.

// When the file ends with an incomplete record and this has not been said
// in this run: a notice naming the file and its copy, until a key.
void UNVOLLSTAENDIG_MELDEN(std::string_view dos_pfad, std::size_t satzgroesse);
// Module start: nothing reported yet.
void UNVOLLSTAENDIG_START();
