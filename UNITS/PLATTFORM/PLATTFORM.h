// Platform layer: console, keyboard, printer, program launch, files and disk.
//
// Everything the programs of the suite need from the machine goes through
// the platform layer; this header gathers its topics for the layers above.
// Text inside the programs is code page 437 bytes held in std::string;
// conversions to UTF-8 happen only inside this layer.  The units of the
// platform layer itself include only the topics they use.
#pragma once

#include "BILDSCHIRM.h"
#include "DATEI.h"
#include "DRUCKER.h"
#include "FEHLER.h"
#include "KONSOLE.h"
#include "LAUFWERK.h"
#include "PROGRAMMLAUF.h"
#include "RAII.h"
#include "TASTATUR.h"
#include "TEXT.h"
