#!/bin/sh
# Builds the Debian package of a build tree with cpack into a folder of its
# own and checks what it holds and what it declares.
# usage: check_package.sh <build dir> <version> <1 when tessaly-display is built>
set -eu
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
for path in ./usr/bin/tessaly ./usr/share/man/man6/tessaly.6 \
    ./usr/share/doc/tessaly/examples/tessaly.cfg ./usr/share/doc/tessaly/examples/removal.klg \
    ./usr/share/doc/tessaly/rules.md; do
  grep -qxF "$path" "$out/contents" || fail "the package lacks $path"
done
if [ "$display" = 1 ]; then
  for path in ./usr/bin/tessaly-display ./usr/share/man/man6/tessaly-display.6; do
    grep -qxF "$path" "$out/contents" || fail "the package lacks $path"
  done
fi
# Nothing but the programs and their documents, all under /usr.
grep -v -e '/$' -e '^\./usr/bin/tessaly' -e '^\./usr/share/man/man6/tessaly' \
  -e '^\./usr/share/doc/tessaly/' "$out/contents" >"$out/other" &&
  fail "the package holds more: $(cat "$out/other")"

dpkg-deb --info "$deb" >"$out/info"
for field in "Package: tessaly" "Version: $version" "Architecture: amd64" "Section: games"; do
  grep -qxF " $field" "$out/info" || fail "the control file lacks '$field'"
done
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
cmp -s "$out/cfg" "$(dirname "$0")/../../tessaly.cfg" || fail "the example tessaly.cfg differs"

[ "$failed" = 0 ] && echo "tessaly_${version}_amd64.deb: $(wc -l <"$out/contents") entries, Depends: $depends"
exit "$failed"
