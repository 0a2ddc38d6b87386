#!/usr/bin/env bash
# Prüft ein gebautes Paket in einem frischen Debian 12 (bookworm, minbase):
# "apt install ./kostilo_*.deb", "kostilo --version", ein Start auf einem
# Pseudo-Terminal bis zum Hauptmenü mit neuem Laufwerk, "man kostilo",
# dann "apt remove" – danach darf vom Paket nichts übrig sein, das Laufwerk
# bleibt.  Braucht root, debootstrap und das Netz; dauert einige Minuten.
#
#   paket/sauber_pruefen.sh build-paket/paket/kostilo_1.0.0-1_amd64.deb
set -euo pipefail

deb=$(realpath "${1:?Aufruf: paket/sauber_pruefen.sh PAKET.deb}")
if [ "$(id -u)" -ne 0 ]; then
  echo "Bitte als root aufrufen (debootstrap, chroot)." >&2
  exit 1
fi
command -v debootstrap >/dev/null || {
  echo "debootstrap fehlt: apt-get install --no-install-recommends debootstrap" >&2
  exit 1
}

wurzel=$(mktemp -d /tmp/kostilo-sauber-XXXXXX)
aufraeumen() {
  local m
  for m in dev/ptmx dev/pts proc; do
    umount "$wurzel/$m" 2>/dev/null || true
  done
  rm -rf --one-file-system "$wurzel"
}
trap aufraeumen EXIT

echo "Debian 12 wird in $wurzel angelegt ..."
debootstrap --variant=minbase bookworm "$wurzel" http://deb.debian.org/debian >/dev/null
mount --bind /proc "$wurzel/proc"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$wurzel/dev/pts"
mount --bind "$wurzel/dev/pts/ptmx" "$wurzel/dev/ptmx"
cp /etc/resolv.conf "$wurzel/etc/resolv.conf"
cp "$deb" "$wurzel/tmp/"

chroot "$wurzel" /bin/bash -euo pipefail -c '
export DEBIAN_FRONTEND=noninteractive
apt() { apt-get -q -y "$@" >>/tmp/apt.log 2>&1 || { tail -n 20 /tmp/apt.log; exit 1; }; }
apt update
apt --no-install-recommends install man-db
apt install ./tmp/'"$(basename "$deb")"'
kostilo --version
# Esc für den Pfaddialog (Laufwerk ohne Startdaten), Esc für das Hauptmenü;
# ohne Dialog trifft die zweite Taste eine schon beendete Sitzung.
(sleep 2; printf "\033"; sleep 1; printf "\033" 2>/dev/null; sleep 1) |
  TERM=xterm script -qfec "stty cols 80 rows 25; kostilo --laufwerk /root/C" /tmp/sitzung >/dev/null ||
  true
grep -aq "Hauptmen" /tmp/sitzung
cmp /root/C/KOSTDAT/LST/HANDBUCH.LST /usr/share/kostilo/HANDBUCH.LST
for d in ZUTATEN.LST REZEPTE.LST; do
  [ ! -e /usr/share/kostilo/$d ] || cmp /root/C/$d /usr/share/kostilo/$d
done
echo "Start bis zum Hauptmenü: gut, Handbuch und Startdaten auf dem Laufwerk"
MANWIDTH=80 man kostilo | head -n 4
dpkg -L kostilo >/tmp/dateien
apt remove kostilo
uebrig=0
while read -r f; do
  if [ -e "$f" ] && [ ! -d "$f" ]; then echo "übrig: $f"; uebrig=1; fi
done </tmp/dateien
for d in /usr/share/kostilo /usr/share/doc/kostilo; do
  if [ -e "$d" ]; then echo "übrig: $d"; uebrig=1; fi
done
[ -d /root/C ] || { echo "das Laufwerk fehlt nach apt remove"; exit 1; }
[ "$uebrig" -eq 0 ]
echo "apt remove: nichts übrig, das Laufwerk bleibt"
'
echo "Alles gut."
