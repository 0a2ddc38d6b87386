// KALBEDAR, the calorie need of a person: what its tests call.
#pragma once

#include <string>

// The whole program after PROGRAMM_START; returns the exit code.
int KALBEDAR_LAUF();
// The program's state as at its start: no person entered.
void KALBEDAR_START();
// Number text -> number: leading blanks skipped, anything that is not a
// complete number gives 0.
double ZAHLWERT(const std::string& text);
// Number -> text: right-aligned in 9 characters with 2 decimals.
std::string ZAHLTEXT(double wert);

// The person entered in the mask.
extern std::string KUNDE, SEX;
extern double GROESSE, GEWICHT, ARBEITSZEIT, ARBEITSFAKTOR;
