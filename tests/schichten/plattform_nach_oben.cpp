// A platform unit that reaches up into the toolkit: must not compile.
#include "KONSOLE.h"
#include "WINDOWS.h"
