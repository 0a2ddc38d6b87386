// The recipe export through a real JSON-LD processor (the jsonld package):
// expanded in safe mode, every recipe's "kostilo:daten" comes out as a JSON
// literal equal to what the file holds; the context of earlier exports
// (without "@json") fails in safe mode, which is what the literal fixes.
//
//   node erweiterung_pruefen.js EXPORT.json
//
// schema.org's context is not fetched: a local stand-in maps every other
// term into the schema.org vocabulary, which is all the check needs.
'use strict';
const fs = require('fs');
const util = require('util');
const jsonld = require('jsonld');

const SCHEMA = {'@context': {'@vocab': 'https://schema.org/'}};
const laden = async (url) => {
  if (/^https?:\/\/schema\.org\/?$/.test(url)) return {contextUrl: null, documentUrl: url, document: SCHEMA};
  throw new Error('kein Netz im Test: ' + url);
};
const ERWEITERUNG = 'urn:kostilo:1#daten';

async function main() {
  const text = fs.readFileSync(process.argv[2], 'utf8');
  const rezepte = JSON.parse(text);
  if (!Array.isArray(rezepte) || rezepte.length === 0) throw new Error('keine Rezepte in der Datei');
  let geprueft = 0;
  for (const [i, r] of rezepte.entries()) {
    const erweitert = await jsonld.expand(r, {documentLoader: laden, safe: true});
    const wert = erweitert[0] && erweitert[0][ERWEITERUNG];
    if (!wert || wert.length !== 1 || wert[0]['@type'] !== '@json')
      throw new Error(`Rezept ${i}: ${ERWEITERUNG} ist kein JSON-Literal: ${JSON.stringify(wert)}`);
    if (!util.isDeepStrictEqual(wert[0]['@value'], r['kostilo:daten']) ||
        JSON.stringify(wert[0]['@value']) !== JSON.stringify(r['kostilo:daten']))
      throw new Error(`Rezept ${i} (${r.name}): kostilo:daten nach dem Erweitern verändert`);
    ++geprueft;
  }
  // The context without the literal, as earlier exports wrote it.
  const alt = JSON.parse(JSON.stringify(rezepte[0]));
  alt['@context'] = ['https://schema.org', {kostilo: 'urn:kostilo:1#'}];
  let alt_scheitert = false;
  try {
    await jsonld.expand(alt, {documentLoader: laden, safe: true});
  } catch (e) {
    alt_scheitert = true;
  }
  if (!alt_scheitert) throw new Error('der alte Kontext besteht den sicheren Modus: die Prüfung prüft nichts');
  console.log(`${geprueft} Rezepte: kostilo:daten bleibt als JSON-Literal unverändert.`);
}

main().catch((e) => {
  console.error(String(e && e.stack || e));
  process.exit(1);
});
