#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree and checks it: the program,
# its man page and desktop entry are in it, its dependencies were worked out from the
# program, and the packaged program starts and reports its version.
#   check-package.sh [BUILD-DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
package=$(ls "$out"/tarnwick_*.deb)
echo "package: $(basename "$package")"

contents=$(dpkg-deb -c "$package")
for file in ./usr/bin/Tarnwick ./usr/share/man/man1/Tarnwick.1.gz ./usr/share/applications/tarnwick.desktop \
            ./usr/share/icons/hicolor/64x64/apps/tarnwick.png ./usr/libexec/tarnwick/Brevalt \
            ./usr/libexec/tarnwick/Kelmoor; do
  if ! grep -qF " $file" <<<"$contents"; then
    echo "check-package: $file is missing from the package" >&2
    exit 1
  fi
done

depends=$(dpkg-deb -f "$package" Depends)
for library in libqt6widgets6 libodbc2 libsqlite3-0 tdsodbc; do
  if ! grep -q "$library" <<<"$depends"; then
    echo "check-package: the package does not depend on $library (Depends: $depends)" >&2
    exit 1
  fi
done

dpkg-deb -x "$package" "$out/root"
if ! "$out/root/usr/bin/Tarnwick" --version | grep -q '^File version '; then
  echo "check-package: the packaged program does not report its version" >&2
  exit 1
fi
echo "package ok"
