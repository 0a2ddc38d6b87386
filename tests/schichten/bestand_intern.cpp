// A data module that reaches into the platform's hooks: must not compile.
#include "SP.h"
#include "PRUEFSTELLEN.h"
