# The Debian packages each set-up command needs.
build_packages=(g++ g++-multilib binutils  # binutils and g++'s -m16: the reader for DOS
  cmake ninja-build pkg-config libncurses-dev libcmark-gfm-dev
  libcmark-gfm-extensions-dev libicu-dev libre2-dev  # RE2: --chapter-regex in linear time
  zlib1g-dev                               # quire opens gzipped documents; quire-bind gzips pages
  libgumbo-dev                             # HTML, parsed as browsers parse it
  libzip-dev libxml2-dev                   # EPUB: its zip and its XML
  clang lld binaryen libc++-14-dev-wasm32  # the reader in WebAssembly for the web page
  console-setup-linux)                     # the page's font: the VGA console fonts
test_packages=("${build_packages[@]}" googletest libgtest-dev libbenchmark-dev tmux less clang libclang-rt-dev
  libvterm-dev  # a terminal emulator in-process: the renderer's bytes read back
  cups cups-client dosbox chromium nodejs  # nodejs drives Chromium for the web page's tests
  firefox-esr         # and Firefox, over WebDriver BiDi (npm: tests/web/package.json)
  xvfb xterm xdotool  # the mouse wheel in a real xterm
  x11-apps imagemagick  # DOSBox's screen read back: a book's code page font, loaded and given back
  locales             # 8-bit locales (IBM437, KOI8-R) made for the terminal tests
  man-db groff-base   # the manual pages, read back after an install and formatted for quire
  grep findutils gnupg  # info manuals: grep's, and find's and GnuPG's split in parts
  pandoc live-manual-epub)  # EPUBs: made from Markdown fixtures, and a manual Debian ships
# tests/bench/compare_less.sh: quire beside less in a pseudo-terminal, and under callgrind.
bench_packages=("${build_packages[@]}" libbenchmark-dev less valgrind
  info findutils   # tests/bench/info_first_screen.sh: quire beside info on a 1 MB manual
  cmark-gfm)       # tests/bench/document_speed.sh: the road beside cmark-gfm alone
# tests/bench/open_ebook.sh: quire on HTML and EPUB beside the text browsers' dumps.
ebook_bench_packages=(w3m lynx pandoc)
# tools/screenshot.sh: a real xterm on a virtual X screen.
screenshot_packages=(xvfb xterm x11-apps imagemagick xfonts-base fonts-dejavu-core)
# tools/dos_screenshot.sh: the DOS program in DOSBox on a virtual X screen.
dos_screenshot_packages=(xvfb x11-apps imagemagick dosbox xdotool)
