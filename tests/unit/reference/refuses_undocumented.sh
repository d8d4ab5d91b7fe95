#!/usr/bin/env bash
# The reference tool refuses a header with a public call that has no comment: it fails, names the
# file, line and declaration, and leaves no page; the documented ones alone would pass.
set -euo pipefail
tool=$1
fixture=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if bash "$tool" "$out/ref.html" "$fixture" 2>"$out/errors"; then
  echo "the tool accepted an undocumented call" >&2
  exit 1
fi
grep -q "undocumented.h:9: undocumented: int Undocumented();" "$out/errors" \
  || { echo "the tool did not name the undocumented call:" >&2; cat "$out/errors" >&2; exit 1; }
if grep -q "SharesTheCommentAbove\|Documented()" "$out/errors"; then
  echo "the tool refused a documented call:" >&2
  cat "$out/errors" >&2
  exit 1
fi
[ ! -e "$out/ref.html" ] || { echo "the tool left a page after refusing" >&2; exit 1; }
# Without the undocumented call the same header passes.
head -n 7 "$fixture" >"$out/documented.h"
bash "$tool" "$out/ref.html" "$out/documented.h"
grep -q "SharesTheCommentAbove" "$out/ref.html" || { echo "the page lacks the grouped call" >&2; exit 1; }
