// Manual page of every screen, as page strings (a blank and the number).
#pragma once

#include <string_view>

namespace HS {
inline constexpr std::string_view SEITE_VON_ANFANG_AN = " 1";
inline constexpr std::string_view SEITE_UEBERGEWICHT = " 3";
inline constexpr std::string_view SEITE_HYPERCHOLESTERINAEMIE = " 7";
inline constexpr std::string_view SEITE_HYPERTRIGLYCERINAEMIE = " 10";
inline constexpr std::string_view SEITE_HYPERTONIE = " 12";
inline constexpr std::string_view SEITE_DIABETES_MELLITUS = " 15";
inline constexpr std::string_view SEITE_GICHT = " 19";
inline constexpr std::string_view SEITE_LEBER_GALLE_MAGEN = " 22";
inline constexpr std::string_view SEITE_OBSTIPATION = " 26";
inline constexpr std::string_view SEITE_GASTROOESOPHAGEALER_REFLUX = " 29";
inline constexpr std::string_view SEITE_ZOELIAKIE = " 32";
inline constexpr std::string_view SEITE_LACTASEMANGEL = " 34";
inline constexpr std::string_view SEITE_PROGRAMMBESCHREIBUNG = " 38";
inline constexpr std::string_view SEITE_SUCHEN_ZEIGEN_DRUCKEN_VON_REZEPTEN = " 43";
inline constexpr std::string_view SEITE_REZEPTEEINGEBEN = " 46";
inline constexpr std::string_view SEITE_ZUTATENEINGEBEN = " 49";
inline constexpr std::string_view SEITE_PRODUCKTE_SUCHEN = " 52";
inline constexpr std::string_view SEITE_EINKAUFEN = " 53";
inline constexpr std::string_view SEITE_ZUTATENDRUCKEN = " 53";
inline constexpr std::string_view SEITE_HANDBUCH_ANSEHEN = " 56";
inline constexpr std::string_view SEITE_SEITENAUSWAHL = " 56";
inline constexpr std::string_view SEITE_SUCHPFAD = " 58";
inline constexpr std::string_view SEITE_KALORIENBEDARF = " 59";
inline constexpr std::string_view SEITE_RECHNER = " 61";
inline constexpr std::string_view SEITE_ENDE = " 62";
// The nutrient windows: the page appended behind all others (a manual
// without it shows the viewer's end page there).
inline constexpr std::string_view SEITE_NAEHRWERTE = " 63";
}  // namespace HS

// F1: start the manual viewer on the page ("Z" and the page string) and wait.
void HANDBUCH_ZEIGEN(std::string_view seite);
// The viewer with an explicit mode letter ("Z" show, "V" edit).
void HANDBUCH_STARTEN(std::string_view modus, std::string_view seite);
