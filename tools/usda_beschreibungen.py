#!/usr/bin/env python3
"""Writes daten/usda_beschreibungen.tsv: the English USDA description of
every NDB number in daten/zutaten.tsv, taken from the SR28 extract.

    tools/usda_beschreibungen.py SR28-NAEHRWERTE.CSV [ZUTATEN.TSV AUSGABE.TSV]

(the extract with the columns ndb_nr and beschreibung).  Run it again
whenever the NDB numbers of the starter products change; the build stops
with the NDB in question while the file lacks one.
"""
import csv
import os
import sys

if len(sys.argv) not in (2, 4):
    sys.exit(__doc__)
wurzel = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sr28 = sys.argv[1]
zutaten, ausgabe = (sys.argv[2:4] if len(sys.argv) == 4 else
                    (os.path.join(wurzel, "daten", "zutaten.tsv"),
                     os.path.join(wurzel, "daten", "usda_beschreibungen.tsv")))

beschreibung = {}
with open(sr28, encoding="utf-8", newline="") as f:
    for zeile in csv.DictReader(f):
        beschreibung[zeile["ndb_nr"]] = zeile["beschreibung"]

nummern = []
with open(zutaten, encoding="utf-8") as f:
    for zeile in f:
        if zeile.startswith("#") or not zeile.strip():
            continue
        ndb = zeile.split("\t", 1)[0].strip()
        if ndb not in nummern:
            nummern.append(ndb)

fehlend = [n for n in nummern if n not in beschreibung]
if fehlend:
    sys.exit("Diese NDB-Nummern gibt es in %s nicht: %s" % (sr28, ", ".join(fehlend)))

with open(ausgabe, "w", encoding="utf-8", newline="\n") as f:
    f.write("# Die englische USDA-Beschreibung (SR28) jeder NDB-Nummer der Starttabelle.\n")
    f.write("# Erzeugt von tools/usda_beschreibungen.py aus daten/zutaten.tsv; nicht von Hand ändern.\n")
    f.write("# Spalten: NDB, BESCHREIBUNG.\n")
    for n in sorted(nummern):
        f.write("%s\t%s\n" % (n, beschreibung[n].replace("\t", " ")))
