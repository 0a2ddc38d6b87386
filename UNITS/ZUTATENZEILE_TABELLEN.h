// The tables of the ingredient-line reader as compiled into the program
// (tools/tabellen_einbetten makes their source from daten/): UTF-8 text,
// one entry a line, fields split by tabs.
#pragma once

// NAME, ART, USDA description: one line per starter product.
extern const char* const TABELLE_PRODUKTE;
// daten/einheiten.tsv: EINHEIT, FUER, GRAMM, QUELLE.
extern const char* const TABELLE_EINHEITEN;
// daten/einheitennamen.tsv: WORT, EINHEIT, FAKTOR.
extern const char* const TABELLE_EINHEITENNAMEN;
// daten/synonyme.tsv: WORT, PRODUKT, EINHEIT.
extern const char* const TABELLE_SYNONYME;
