#!/usr/bin/env bash
# Makes the library's reference, one HTML page, from the public headers' own comments: every
# declaration a program can use (a call, a type, a constant, a macro, a field of a public record)
# with the comment block above it, which says what it returns, its errors, its threads and its
# lifetimes. Warnings are errors: a declaration with no comment of its own, and not one of a group
# that follows a commented one line by line, fails the run and names its file and line.
#
#   bash tools/reference.sh OUTPUT.html HEADER...
#
# The headers' comments are plain // blocks, which Doxygen does not read as documentation (it wants
# /// or /** */): this reads them as they are written, with what Debian's base system has (awk).
set -euo pipefail

out=$1
shift
[ $# -gt 0 ] || { echo "reference.sh: no headers given" >&2; exit 2; }

html_escape() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g'; }

# Each header becomes a list of entries, "D<TAB>declaration" and "C<TAB>comment line" records in
# order, or fails naming the undocumented declarations.
extract() {
  awk -v file="$1" '
    function opens(s,   t) { t = s; return gsub(/\{/, "", t) }
    function closes(s,  t) { t = s; return gsub(/\}/, "", t) }
    function parens(s,  a, b) { a = s; b = s; return gsub(/\(/, "", a) - gsub(/\)/, "", b) }
    function emit(decl) {
      if (comment != "") { printf "C\t%s\n", comment; comment = "" }
      else if (!grouped) { printf "%s:%d: undocumented: %s\n", file, NR, decl > "/dev/stderr"; bad = 1 }
      printf "D\t%s\n", decl
      grouped = 1
    }
    BEGIN { depth = 0; comment = ""; grouped = 0; open_parens = 0; in_record = 0; in_private = 0; bad = 0 }
    {
      line = $0
      code = line; sub(/[ \t]*\/\/.*$/, "", code)
      if (open_parens > 0) {           # a declaration going on over lines
        open_parens += parens(code); depth += opens(code) - closes(code); next
      }
      if (line ~ /^[ \t]*\/\//) {      # a comment line: the block for what follows
        text = line; sub(/^[ \t]*\/\/ ?/, "", text)
        comment = comment (comment == "" ? "" : "\\n") text
        grouped = 0; next
      }
      if (line ~ /^[ \t]*$/) { comment = ""; grouped = 0; next }
      if (line ~ /^#/) {
        name = line; sub(/^#define /, "", name); sub(/[ (].*$/, "", name)
        # A helper macro (its name ends in _) is part of the group it serves; one defined only
        # where not defined yet (#ifndef NAME) sets up the system headers, and is none of ours.
        if (line ~ /^#define [A-Za-z_]/ && name !~ /_$/ && guarded != name) {
          emit("#define " name)
        } else if (line !~ /^#define /) {
          comment = ""; grouped = 0
        }
        guarded = ""
        if (line ~ /^#ifndef /) { guarded = line; sub(/^#ifndef[ \t]+/, "", guarded); sub(/[ \t].*$/, "", guarded) }
        while (line ~ /\\$/ && (getline line) > 0) {}
        next
      }
      if (code ~ /^[ \t]*(private|protected):/) { in_private = 1; comment = ""; next }
      if (code ~ /^[ \t]*public:/) { in_private = 0; comment = ""; next }
      top = depth == 0 || (depth == 1 && in_record && !in_private)
      # Not for a program: friends, forward declarations, compile-time checks (over lines too).
      if (code ~ /^[ \t]*(friend |static_assert)/ || code ~ /^(struct|class) [A-Za-z_]+;$/) {
        open_parens = parens(code); depth += opens(code) - closes(code); next
      }
      if (top && code ~ /^[ \t]*[A-Za-z_~]/ && code !~ /^[ \t]*(namespace|static_assert|template|public:|private:|protected:|return |case |default:|if |for |while )/ \
          && code !~ /^[ \t]*[A-Za-z_][A-Za-z0-9_]*\(\) *= *(default|delete)/ && code !~ /^[ \t]*[A-Za-z_][A-Za-z0-9_]*\(const [A-Za-z_]+&[^)]*\) *= *(default|delete)/ \
          && code !~ /operator=.*= *(default|delete)/) {
        decl = code; sub(/^[ \t]+/, "", decl); sub(/[ \t]*\{.*$/, "", decl)
        emit(decl)
        if (depth == 0 && code ~ /^(struct|class|enum)[^;]*\{/) in_record = 1
        open_parens = parens(code)
      } else if (code ~ /^[ \t]*\}/) { grouped = 0 }
      depth += opens(code) - closes(code)
      if (depth == 0) { in_record = 0; in_private = 0 }
      if (depth > 0 && !in_record) comment = ""
    }
    END { exit bad }
  ' "$1"
}

{
  cat <<'HEAD'
<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Tarnwick reference</title>
<style>
body { font-family: sans-serif; max-width: 60em; margin: 2em auto; line-height: 1.4 }
code, pre { font-family: monospace } pre { white-space: pre-wrap; margin: 0.2em 0 1em 1.5em; color: #333 }
h2 { border-bottom: 1px solid #ccc } .decl { font-weight: bold; margin-top: 1em }
</style></head><body>
<h1>Tarnwick reference</h1>
<p>Every public call, type, constant, macro and record field of the library, with its header's own
words: what it returns, its errors, its threads and its lifetimes.</p>
<ul>
HEAD
  for header in "$@"; do
    name=${header#"${TARNWICK_REFERENCE_ROOT:-}"}
    name=${name#/}
    echo "<li><a href=\"#$(echo "$name" | tr '/.' '--')\">$(echo "$name" | html_escape)</a></li>"
  done
  echo "</ul>"
} > "$out.tmp"

failed=0
for header in "$@"; do
  name=${header#"${TARNWICK_REFERENCE_ROOT:-}"}
  name=${name#/}
  entries=$(extract "$header") || failed=1
  {
    echo "<h2 id=\"$(echo "$name" | tr '/.' '--')\">$(echo "$name" | html_escape)</h2>"
    # The header's opening comment: what it is for.
    awk '/^\/\//{ sub(/^\/\/ ?/, ""); print; next } { exit }' "$header" | html_escape | sed '1s/^/<pre>/; $s/$/<\/pre>/'
    pending=""
    while IFS=$'\t' read -r kind text; do
      if [ "$kind" = C ]; then
        pending=$text
      else
        echo "<div class=\"decl\"><code>$(printf '%s' "$text" | html_escape)</code></div>"
        if [ -n "$pending" ]; then
          echo "<pre>$(printf '%b' "${pending//%/%%}" | html_escape)</pre>"
          pending=""
        fi
      fi
    done <<<"$entries"
  } >> "$out.tmp"
done
echo "</body></html>" >> "$out.tmp"
[ $failed -eq 0 ] || { rm -f "$out.tmp"; echo "reference.sh: document the declarations above" >&2; exit 1; }
mv "$out.tmp" "$out"
