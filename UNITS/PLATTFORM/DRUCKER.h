// The printer.
#pragma once

#include <string>
#include <string_view>

// The first parallel printer.  The setting KOSTILO_DRUCKER, else
// "drucker = ..." in the configuration file, else pdf:C:\AUSDRUCKE:
//   pdf:ORDNER       every printout a new PDF file in that drive folder,
//                    named JJJJ-MM-TT_HHMM_Art_NAME.pdf (_2, _3 ... when taken)
//   lp, lp:QUEUE     every printout one CUPS job, rendered to PDF
//   datei:PFAD       appended to a text file of the drive, as UTF-8
//   roh:GERAET       the raw code page 437 bytes to a character device
// and "papier = A4|Letter" (KOSTILO_PAPIER) for the PDF pages.
//
// A printout begins with its first write, which opens the target: the
// printing routines' test line fails when the target cannot be reached.  It
// ends with AUSDRUCK_BEENDEN() at the end of the printing routine (or at the
// program's end).  Text is data: every byte of it is printed as its glyph
// ("?" on a raw device); only DRUCKE_ZEILE's line end, DRUCKE_ZEILENENDE and
// DRUCKE_SEITENENDE move the paper.  After each write DRUCKER_FEHLER() tells
// whether it reached the printer; a failure inside a printout is kept, the
// rest of it is dropped and AUSDRUCK_BEENDEN() reports it.
void DRUCKE(std::string_view text);        // code page 437 text
void DRUCKE_ZEILE(std::string_view text);  // text + CR LF
void DRUCKE_ZEILENENDE();                  // CR LF
void DRUCKE_SEITENENDE();                  // CR FF CR LF, the page end of the printouts
int DRUCKER_FEHLER();
// Kind and name of the next printout ("Rezept", "APFELKUCHEN"): the PDF's
// file name and title, the CUPS job's title.
void AUSDRUCK_BEGINNEN(std::string_view art, std::string_view name = {});
// Ends the printout: writes the PDF, sends the job, closes the file.
// Returns 0 when it reached its target, else the error code.
int AUSDRUCK_BEENDEN();
// Drops the printout in progress: nothing more is sent, the PDF is not
// made, the file or device is closed.  The reason of a failure and the
// kind and name of the printout stay (for the next try).
void AUSDRUCK_ABBRECHEN();
// Where the last printout went: the DOS path of the PDF or text file (code
// page 437, "C:\AUSDRUCKE\2026-12-22_1405_Rezept_APFELKUCHEN.pdf"), empty for
// lp and raw devices and after a failure.
std::string AUSDRUCK_ZIEL();
// The confirmation of the last printout for the user (code page 437):
// "Gedruckt in /home/anna/.local/share/kostilo/AUSDRUCKE/....pdf" with the
// host path of the PDF or text file, "An buero gesendet (Auftrag buero-17)."
// for a CUPS job; empty for a raw device and after a failure.
std::string AUSDRUCK_BESTAETIGUNG();
// Where the printer is set (code page 437): the configuration file's host
// path, and that KOSTILO_DRUCKER, when set, takes precedence.
std::string DRUCKER_EINSTELLUNGSHINWEIS();
// Does the printer print on sheets of A4 or Letter (pdf: and lp), rather
// than on endless paper or into a text file?
bool DRUCKER_BLATTWEISE();
// Why the last write or printout failed, in the system's words (code page
// 437); empty after success.
std::string DRUCKER_FEHLERTEXT();
// The design's printer waits apply only to a raw device.
bool DRUCKER_WARTEZEITEN();
// Is the user's setting one of the forms above?  Else false and a message
// (UTF-8) that names the forms.
bool DRUCKER_EINSTELLUNG_PRUEFEN(std::string& meldung);
void DRUCKER_SCHLIESSEN();  // end of program: ends an open printout
