// A toolkit unit that reaches up into a data module: must not compile.
#include "WINDOWS.h"
#include "SP.h"
