#!/bin/sh
# Builds every release file into dist/ from the committed tree, named with
# the version of CMakeLists.txt's project():
#   seryuka-VERSION-windows-x86_64.zip   seryuka-VERSION-windows-x86_64/seryuka.exe, magicfield.dat,
#                                        README.txt, LICENSE.txt
#   seryuka-VERSION-linux-x86_64.tar.gz  seryuka-VERSION/bin/seryuka, share/, README.txt, LICENSE
#   seryuka_VERSION-1_amd64.deb          /usr/bin/seryuka, /usr/share/seryuka, manual, copyright
#   seryuka.html                         the page: the program in the browser, all in one file
#   SHA256SUMS                           of the four
# The same commit gives the same bytes, wherever the clone, whenever the
# run, whatever the umask (scripts/pack.sh).
#   scripts/release.sh [--allow-dirty]   (--allow-dirty: build uncommitted
#                                         changes to tracked files too)
set -eu
umask 022
root=$(cd "$(dirname "$0")/.." && pwd)
allow_dirty=no
case "${1:-}" in
  "") ;;
  --allow-dirty) allow_dirty=yes ;;
  *)
    echo "usage: $0 [--allow-dirty]" >&2
    exit 2
    ;;
esac

"$root/scripts/install-deps.sh" release
"$root/scripts/install-deps.sh" web  # emscripten, and the page's npm packages
cd "$root"
if [ "$allow_dirty" = no ] && [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "release.sh: the tree has uncommitted changes; commit them or pass --allow-dirty" >&2
  exit 1
fi
# shellcheck source=scripts/pack.sh
. "$root/scripts/pack.sh"
release_names "$root"
debian_version=$(dpkg-parsechangelog -l data/debian/changelog -S Version)
if [ "$debian_version" != "$version-1" ]; then
  echo "release.sh: data/debian/changelog is at $debian_version, not $version-1: add its entry" >&2
  exit 1
fi
export LC_ALL=C TZ=UTC
set_source_date_epoch "$root"
jobs=$(nproc)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The sources as committed (with --allow-dirty, as they are in the tracked
# files), away from the clone's build folders and untracked files.
commit=HEAD
[ "$allow_dirty" = no ] || commit=$(git stash create) || true
mkdir "$work/src"
git archive "${commit:-HEAD}" | tar -x -C "$work/src"
src=$work/src
# No path of this run's folder in any binary. Every build treats warnings as
# errors, as CI's other builds do: these are the only ones with Debian's
# hardening flags, which warn of their own. -Werror changes no byte.
prefix_map="-ffile-prefix-map=$work=."

echo "== Linux build (Release)"
# Debian's hardening flags, for the tarball's program as for the package's.
hardening=$(cd "$work" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS |
  sed 's/-g //; s/-O2 //')
cppflags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)
ldflags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)
cmake -S "$src" --preset release -B "$work/linux" \
  -DCMAKE_CXX_FLAGS="$cppflags $hardening $prefix_map" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$work/linux" -j "$jobs" >/dev/null
# The linker's -s keeps .comment, the compilers' names and versions: of no
# use to anyone who runs the program.
objcopy --remove-section=.comment "$work/linux/seryuka"

echo "== Windows build (Release)"
# Stripped by the linker: strip would write the clock's time into the PE header.
cmake -S "$src" --preset windows-release -B "$work/windows" -DCMAKE_CXX_FLAGS="$prefix_map" >/dev/null
cmake --build "$work/windows" -j "$jobs" >/dev/null

echo "== Web build (Release)"
cmake -S "$src" --preset web-release -B "$work/web" -DCMAKE_CXX_FLAGS="$prefix_map" >/dev/null
cmake --build "$work/web" -j "$jobs" >/dev/null
# The page's packages, as the clone's web/package-lock.json pinned them.
ln -s "$root/web/node_modules" "$src/web/node_modules"

dist=$root/dist
rm -rf "$dist"
mkdir "$dist"

echo "== $zip"
"$src/scripts/pack-windows.sh" "$work/windows/seryuka.exe" "$dist/$zip"

echo "== $tarball"
top=$work/tarball/seryuka-$version
cmake --install "$work/linux" --prefix "$top" >/dev/null
cp "$src/data/linux/README.txt" "$src/LICENSE" "$top/"  # the README for its players
normalize_tree "$work/tarball"
tar -C "$work/tarball" --sort=name --format=ustar --owner=0 --group=0 --numeric-owner \
  -cf - "seryuka-$version" | gzip -9n >"$dist/$tarball"

echo "== $deb"
package=$work/deb/root
DESTDIR=$package cmake --install "$work/linux" >/dev/null
docs=$package/usr/share/doc/seryuka
mkdir -p "$docs"
gzip -9n "$package/usr/share/man/man1/seryuka.1" "$package/usr/share/man/ja/man1/seryuka.1"
gzip -9n <"$src/data/debian/changelog" >"$docs/changelog.Debian.gz"
# The licence's text once, in LICENSE; the package's copyright quotes it.
{ cat "$src/data/debian/copyright"; sed 's/^$/./; s/^/ /' "$src/LICENSE" |
  sed -n '/^ Permission/,$p'; } >"$docs/copyright"
mkdir -p "$package/usr/share/lintian/overrides"
cp "$src/data/debian/lintian-overrides" "$package/usr/share/lintian/overrides/seryuka"
mkdir -p "$work/deb/debian" "$package/DEBIAN"
cp "$src/data/debian/control" "$src/data/debian/changelog" "$work/deb/debian/"
(
  cd "$work/deb"
  dpkg-shlibdeps -Tdebian/substvars "root/usr/bin/seryuka"
  dpkg-gencontrol -pseryuka -Proot -Tdebian/substvars
  cd root && find usr -type f | sort | xargs md5sum >DEBIAN/md5sums
)
normalize_tree "$package"
dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$package" "$dist/$deb" >/dev/null

echo "== seryuka.html"
node "$src/web/pack.js" "$work/web" "$src/data/magicfield.dat" "$dist/seryuka.html"

(cd "$dist" && sha256sum "$zip" "$tarball" "$deb" seryuka.html >SHA256SUMS)
echo "release files in $dist:"
(cd "$dist" && ls -l)
