# shellcheck shell=sh
# Sourced by the scripts that pack files for players and by the check of
# them: the release files' names, once; and so that the same commit gives
# the same bytes whoever packs it, wherever and whenever:
# every time is SOURCE_DATE_EPOCH (the last commit's time unless set),
# modes do not follow the umask, members are sorted, owners are root.

# Sets version (of project() in the tree at $1's CMakeLists.txt) and the
# names of the release files made of it: zip, tarball and deb.
# shellcheck disable=SC2034  # read by the scripts that source this one
release_names() {
  version=$(sed -n 's/^project(seryuka VERSION \([0-9.]*\) .*/\1/p' "$1/CMakeLists.txt")
  zip=seryuka-$version-windows-x86_64.zip
  tarball=seryuka-$version-linux-x86_64.tar.gz
  deb=seryuka_$version-1_amd64.deb
}

# Sets and exports SOURCE_DATE_EPOCH from the commit of the tree at $1,
# unless it is set already; the clock's time outside a clone.
set_source_date_epoch() {
  if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$1" log -1 --format=%ct 2>/dev/null || date +%s)
  fi
  export SOURCE_DATE_EPOCH
}

# Modes 755 for folders and for files anyone may run, 644 for the rest, and
# every time SOURCE_DATE_EPOCH, under the folder $1 (itself included).
normalize_tree() {
  find "$1" -type d -exec chmod 755 {} +
  find "$1" -type f -perm -u+x -exec chmod 755 {} +
  find "$1" -type f ! -perm -u+x -exec chmod 644 {} +
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# Zips the files under the folder $1 into $2 in name order: no extra
# fields (owners, exact times), times written as UTC, no folder entries.
pack_zip() {
  rm -f "$2"
  (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort |
    TZ=UTC zip -q -X -D -9 "$2" -@)
}

# Writes the text file $1 to $2 as Notepad reads it everywhere: UTF-8 with
# a byte order mark, CR LF line ends.
windows_text() {
  { printf '\357\273\277'; sed 's/$/\r/' "$1"; } >"$2"
}
