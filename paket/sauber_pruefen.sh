#!/usr/bin/env bash
# Prüft ein gebautes Paket in einem frischen Debian 12 (bookworm, minbase),
# wie es ein neuer Benutzer bekommt: ohne Sprachumgebung (weder LANG noch
# LC_*), ohne man.  "apt install ./kostilo_*.deb" (mit den Empfehlungen,
# also man-db), "kostilo --version", ein Start auf einem Pseudo-Terminal
# bis zum Hauptmenü mit neuem Laufwerk, "man kostilo" (englisch) und
# "man -L de kostilo" ohne Warnungen, dann "apt remove" – danach darf vom
# Paket nichts übrig sein, das Laufwerk bleibt.  Braucht root, debootstrap,
# mount und das Netz; dauert einige Minuten.  Was es einhängt, hängt es auf
# jedem Weg wieder aus.
#
#   paket/sauber_pruefen.sh build-paket/paket/kostilo_1.0.0-1_amd64.deb
set -euo pipefail

deb=$(realpath "${1:?Aufruf: paket/sauber_pruefen.sh PAKET.deb}")
if [ "$(id -u)" -ne 0 ]; then
  echo "Bitte als root aufrufen (debootstrap, chroot, mount)." >&2
  exit 1
fi
for werkzeug in debootstrap mount umount chroot; do
  command -v "$werkzeug" >/dev/null || {
    echo "$werkzeug fehlt: apt-get install --no-install-recommends debootstrap mount" >&2
    exit 1
  }
done

wurzel=$(mktemp -d /tmp/kostilo-sauber-XXXXXX)
# mktemp gibt 0700; "/" eines Systems ist 0755, sonst kommen Benutzer und
# Dienste, die ihre Rechte abgeben (man, lp), an nichts heran.
chmod 755 "$wurzel"
eingehaengt=()
einhaengen() {  # mount-Argumente …, das Ziel zuletzt
  mount "$@"
  eingehaengt+=("${!#}")
}
# Hängt aus, was dieses Skript eingehängt hat (in umgekehrter Folge), dann
# alles, was sonst noch unter der Wurzel hängt (debootstrap hängt proc und
# sys selbst ein), die tiefsten zuerst.  Gelöscht wird die Wurzel nur, wenn
# nichts mehr darunter hängt.
aufraeumen() {
  local i m rest
  for ((i = ${#eingehaengt[@]} - 1; i >= 0; i--)); do
    umount "${eingehaengt[i]}" 2>/dev/null || umount -l "${eingehaengt[i]}" 2>/dev/null || true
  done
  while read -r m; do
    umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true
  done < <(awk -v w="$wurzel" '$2 == w || index($2, w "/") == 1 { print length($2) "\t" $2 }' /proc/self/mounts |
    sort -rn | cut -f2-)
  rest=$(awk -v w="$wurzel" '$2 == w || index($2, w "/") == 1 { print $2 }' /proc/self/mounts)
  if [ -n "$rest" ]; then
    echo "Noch eingehängt, $wurzel bleibt: $rest" >&2
    return
  fi
  rm -rf --one-file-system "$wurzel"
}
trap aufraeumen EXIT

echo "Debian 12 wird in $wurzel angelegt ..."
debootstrap --variant=minbase bookworm "$wurzel" http://deb.debian.org/debian >/dev/null
einhaengen --bind /proc "$wurzel/proc"
einhaengen -t devpts -o newinstance,ptmxmode=0666 devpts "$wurzel/dev/pts"
einhaengen --bind "$wurzel/dev/pts/ptmx" "$wurzel/dev/ptmx"
cp /etc/resolv.conf "$wurzel/etc/resolv.conf"
cp "$deb" "$wurzel/tmp/"

# Im neuen System ohne jede Sprachumgebung: env -i lässt nur PATH, HOME
# und TERM übrig.
chroot "$wurzel" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=xterm \
  /bin/bash -euo pipefail -c '
export DEBIAN_FRONTEND=noninteractive
echo "Sprachumgebung: $(locale 2>/dev/null | tr "\n" " ")"
apt() { apt-get -q -y "$@" >>/tmp/apt.log 2>&1 || { tail -n 20 /tmp/apt.log; exit 1; }; }
apt update
command -v man >/dev/null && { echo "man ist schon da: die Prüfung der Empfehlung taugt nichts"; exit 1; }
apt install ./tmp/'"$(basename "$deb")"'
echo "Installiert: $(dpkg-query -W -f="\${Package} \${Version}, " kostilo man-db cups-client)"
kostilo --version
# Esc für den Pfaddialog (Laufwerk ohne Startdaten), Esc für das Hauptmenü;
# ohne Dialog trifft die zweite Taste eine schon beendete Sitzung.
(sleep 2; printf "\033"; sleep 1; printf "\033" 2>/dev/null; sleep 1) |
  script -qfec "stty cols 80 rows 25; kostilo --laufwerk /root/C" /tmp/sitzung >/dev/null ||
  true
grep -aq "Hauptmen" /tmp/sitzung
cmp /root/C/KOSTDAT/LST/HANDBUCH.LST /usr/share/kostilo/HANDBUCH.LST
for d in ZUTATEN.LST REZEPTE.LST; do
  [ ! -e /usr/share/kostilo/$d ] || cmp /root/C/$d /usr/share/kostilo/$d
done
echo "Start bis zum Hauptmenü: gut, Handbuch und Startdaten auf dem Laufwerk"
for sprache in "" "-L de"; do
  # shellcheck disable=SC2086
  MANWIDTH=80 man --warnings $sprache kostilo >/tmp/seite 2>/tmp/warnungen
  if [ -s /tmp/warnungen ]; then cat /tmp/warnungen; exit 1; fi
  echo "man $sprache kostilo: $(sed -n 4p /tmp/seite | sed "s/^ *//"), ohne Warnungen"
done
dpkg -L kostilo >/tmp/dateien
apt remove kostilo
uebrig=0
while read -r f; do
  if [ -e "$f" ] && [ ! -d "$f" ]; then echo "übrig: $f"; uebrig=1; fi
done </tmp/dateien
for d in /usr/libexec/kostilo /usr/share/kostilo /usr/share/doc/kostilo; do
  if [ -e "$d" ]; then echo "übrig: $d"; uebrig=1; fi
done
[ -d /root/C ] || { echo "das Laufwerk fehlt nach apt remove"; exit 1; }
[ "$uebrig" -eq 0 ]
echo "apt remove: nichts übrig, das Laufwerk bleibt"
'
echo "Alles gut."
