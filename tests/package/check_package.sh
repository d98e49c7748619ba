#!/bin/sh
# Builds the Debian package of a build tree with cpack into a folder of its
# own and checks what it holds and what it declares.
# usage: check_package.sh <build dir> <version> <1 when tessaly-display is built>
set -eu
source=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
version=$2
display=$3
out=$(mktemp -d "${TMPDIR:-/tmp}/tessaly-package.XXXXXX")
trap 'rm -rf "$out"' EXIT
failed=0
fail() {
  echo "$*"
  failed=1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; exit 1; }
deb="$out/tessaly_${version}_amd64.deb"
[ -f "$deb" ] || { ls "$out"; echo "no tessaly_${version}_amd64.deb"; exit 1; }

dpkg-deb --contents "$deb" | awk '{ print $6 }' >"$out/contents"
pages=tessaly
[ "$display" = 1 ] && pages="tessaly tessaly-display"
# The match runner is built whenever the game is.
[ -x "$build/tessaly-match" ] && pages="$pages tessaly-match"
for path in ./usr/bin/tessaly ./usr/share/doc/tessaly/examples/tessaly.cfg \
    ./usr/share/doc/tessaly/examples/removal.klg ./usr/share/doc/tessaly/rules.md \
    ./usr/share/doc/tessaly/saved-games.md \
    ./usr/share/doc/tessaly/copyright ./usr/share/doc/tessaly/changelog.gz \
    ./usr/share/lintian/overrides/tessaly; do
  grep -qxF "$path" "$out/contents" || fail "the package lacks $path"
done
[ "$display" = 1 ] && { grep -qxF ./usr/bin/tessaly-display "$out/contents" ||
  fail "the package lacks ./usr/bin/tessaly-display"; }
# Nothing but the programs and their documents, all under /usr.
grep -v -e '/$' -e '^\./usr/bin/tessaly' -e '^\./usr/share/man/man6/tessaly' \
  -e '^\./usr/share/doc/tessaly/' -e '^\./usr/share/lintian/overrides/tessaly$' \
  "$out/contents" >"$out/other" && fail "the package holds more: $(cat "$out/other")"
# Manual pages gzipped with -n (no name, no time in the header: the same
# bytes from every build), each the page of the sources.
mkdir "$out/files"
dpkg-deb --fsys-tarfile "$deb" | tar -xf - -C "$out/files"
grep -q '/man6/.*\.6$' "$out/contents" && fail "an uncompressed manual page: $(grep '\.6$' "$out/contents")"
for page in $pages; do
  gz="$out/files/usr/share/man/man6/$page.6.gz"
  if [ ! -f "$gz" ]; then
    fail "the package lacks ./usr/share/man/man6/$page.6.gz"
    continue
  fi
  # Bytes 4 to 8: the flags (no file name) and the time (0).
  [ "$(od -A n -t x1 -j 3 -N 5 "$gz" | tr -d ' ')" = 0000000000 ] ||
    fail "$page.6.gz holds a name or a time in its gzip header"
  gzip -dc "$gz" | cmp -s - "$source/docs/$page.6" || fail "$page.6.gz is not docs/$page.6"
done
cmp -s "$out/files/usr/share/doc/tessaly/copyright" "$source/docs/debian/copyright" ||
  fail "the copyright file is not docs/debian/copyright"
gzip -dc "$out/files/usr/share/doc/tessaly/changelog.gz" | cmp -s - "$source/docs/debian/changelog" ||
  fail "changelog.gz is not docs/debian/changelog"
for program in $pages; do
  file "$out/files/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
done

dpkg-deb --info "$deb" >"$out/info"
for field in "Package: tessaly" "Version: $version" "Architecture: amd64" "Section: games" \
    "Maintainer: Veskar <veskar@tessaly.example>" "Homepage: https://tessaly.example/"; do
  grep -qxF " $field" "$out/info" || fail "the control file lacks '$field'"
done
# A long description after the summary, in lines of at most 80 characters.
sed -n '/^ Description: /,/^ [A-Z][A-Za-z-]*: /p' "$out/info" | sed '1d;$d' >"$out/description"
[ "$(grep -c . "$out/description")" -ge 3 ] || fail "the description has no text below its summary"
awk 'length($0) > 81 { exit 1 }' "$out/description" || fail "a line of the description is too long"
# Depends, as dpkg-shlibdeps found it: the C and C++ libraries at least.
depends=$(sed -n 's/^ Depends: //p' "$out/info")
for lib in libc6 libstdc++6; do
  case ", $depends," in
    *", $lib "* | *", $lib,"*) ;;
    *) fail "Depends lacks $lib: $depends" ;;
  esac
done
# The commented configuration is the one of the sources.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/tessaly/examples/tessaly.cfg >"$out/cfg"
cmp -s "$out/cfg" "$source/tessaly.cfg" || fail "the example tessaly.cfg differs"
# Lintian, where it is installed, finds no error and no warning.
if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error,warning "$deb" >"$out/lintian" 2>&1 ||
    fail "lintian: $(grep -v 'root privileges' "$out/lintian")"
fi

[ "$failed" = 0 ] && echo "tessaly_${version}_amd64.deb: $(wc -l <"$out/contents") entries, Depends: $depends"
exit "$failed"
