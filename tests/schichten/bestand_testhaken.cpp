// A data module that reaches into the test library: must not compile.
#include "SP.h"
#include "TESTHAKEN.h"
