// The pop-up pocket calculator (F5 everywhere).
#pragma once

void RECHNE();
