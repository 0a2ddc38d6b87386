// A data module with the headers of every layer below it: compiles.
#include "PLATTFORM.h"
#include "WINDOWS.h"
#include "SP.h"
