# Sourced: the documents the benchmarks and tools/same_books.sh read, made the one way
# wherever they are used, so that a figure and a comparison speak of the same documents.
# Needs `root` (the project's folder) set.

# Sections under headings (underlined in text, ## in Markdown) of paragraphs of prose,
# with a word of their own each, until SIZE bytes.
generated_document() {  # KIND SIZE OUT
  awk -v kind="$1" -v size="$2" 'BEGIN {
    srand(3)
    n = split("the a book chapter screen reader line page frame index key cursor terminal " \
              "text scroll colour glyph border bar subject prints keeps shows moves reads " \
              "writes every one each blue grey white brown ends starts", w, " ")
    if (kind == "md") { print "# A generated document\n"; total = 24 }
    for (s = 1; total < size; ++s) {
      h = sprintf("Section %d, word%d", s, s)
      if (kind == "md") line = "## " h "\n"
      else { u = h; gsub(/./, "=", u); line = h "\n" u "\n" }
      printf "%s\n", line; total += length(line) + 1
      for (p = 1; p <= 12 && total < size; ++p) {
        line = ""
        while (length(line) < 300) line = line w[int(rand() * n) + 1] " "
        printf "%s\n\n", line; total += length(line) + 2
      }
    } }' >"$3"
}

# Real documents, concatenated to BYTES.
concatenated_document() {  # OUT BYTES FILE...
  local out=$1 bytes=$2; shift 2
  : >"$out"
  while [ "$(stat -c %s "$out")" -lt "$bytes" ]; do
    for f in "$@"; do case $f in *.gz) zcat "$f" ;; *) cat "$f" ;; esac; done >>"$out"
  done
  truncate -s "$bytes" "$out"
}

# The real documents they are made of: `markdown`, the Markdown under /usr/share/doc and
# the project's own, and `texts`, READMEs, NEWS and changelogs there; 300 of each at most.
real_documents() {
  mapfile -t markdown < <(find /usr/share/doc "$root" -path "$root/build*" -prune -o \( -name '*.md' -o -name '*.md.gz' \) \
    -size +2k -print 2>/dev/null | sort | head -300)
  mapfile -t texts < <(find /usr/share/doc -type f \( -name 'README*' -o -name 'NEWS*' -o -name 'changelog*' \) \
    ! -name '*.md*' ! -name '*.html*' -size +2k 2>/dev/null | sort | head -300)
}

# Sources made to cost memory, of BYTES: empty.md (empty headings), one-line.md (chapters
# of one line), capitals.txt (capital headings) and euro.txt (nothing but €).
flood_document() {  # NAME BYTES OUT
  case $1 in
    empty.md) awk -v n="$2" 'BEGIN { while (t < n) { printf "#\n"; t += 2 } }' ;;
    one-line.md) awk -v n="$2" 'BEGIN { while (t < n) { s = sprintf("# c%d\nx\n", k++); printf "%s", s; t += length(s) } }' ;;
    capitals.txt) awk -v n="$2" 'BEGIN { while (t < n) { s = sprintf("\nCHAPTER %d\n\nIts text.\n", k++); printf "%s", s; t += length(s) } }' ;;
    euro.txt) awk -v n="$2" 'BEGIN { while (t < n) { printf "\342\202\254"; t += 3 } }' ;;
  esac >"$3"
}
