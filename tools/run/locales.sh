# Locales and fonts: the system locales the tests run the program under, and Wine's own
# fonts in a prefix. Sourced by ./run.

# zh_CN gives the code page 936, en_US 1252, zh_TW 950, ja_JP 932 and ko_KR 949; a fresh
# machine has none of them generated.
#
# Programs of other runs may be starting under these locales at any moment: a Wine process
# started while its locale is missing runs in the C locale, where Wine cannot give a file
# any name outside ASCII. So the locales that are there are never taken away: only the
# missing ones are added to the archive (a plain locale-gen deletes the archive first and
# builds every locale again, which takes minutes on a busy machine), and one run at a time
# does it, under a lock that every run on the machine shares, asking again what is missing
# once it holds the lock.
LOCALE_GEN_FILE=${LOCALE_GEN_FILE:-/etc/locale.gen}
LOCALES_LOCK=${LOCALES_LOCK:-/var/lock/launcher-locales.lock}

missing_locales() {
  local have l
  have=$(locale -a 2>/dev/null | tr 'A-Z' 'a-z')
  for l in zh_CN en_US zh_TW ja_JP ko_KR; do
    grep -q "^$(tr 'A-Z' 'a-z' <<<"$l").utf8$" <<<"$have" || echo "$l"
  done
}

ensure_locales() {
  [ -n "$(missing_locales)" ] || return 0
  (
    flock 8
    local missing l
    mapfile -t missing < <(missing_locales)
    [ ${#missing[@]} -gt 0 ] || exit 0
    log "generating locales ${missing[*]/%/.UTF-8}"
    for l in "${missing[@]}"; do
      sed -i -E "s/^# *($l.UTF-8 UTF-8)/\\1/" "$LOCALE_GEN_FILE"
      grep -q "^$l.UTF-8 UTF-8" "$LOCALE_GEN_FILE" || echo "$l.UTF-8 UTF-8" >>"$LOCALE_GEN_FILE"
    done
    locale-gen --keep-existing >/dev/null
  ) 8>>"$LOCALES_LOCK"
}

# Wine's own fonts (Marlett draws the caption buttons, Tahoma the captions) come with the
# fonts-wine package, where this Wine does not look for them: they go into the prefix's
# font folder, as on Windows.
ensure_wine_fonts() { # prefix
  local fonts=$1/drive_c/windows/Fonts
  [ -f "$fonts/marlett.ttf" ] && return
  mkdir -p "$fonts"
  cp -n /usr/share/wine/fonts/*.ttf "$fonts/" 2>/dev/null || true
}
