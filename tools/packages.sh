# The Debian packages each set-up command needs.
build_packages=(g++ cmake ninja-build pkg-config libncurses-dev libcmark-dev)
test_packages=("${build_packages[@]}" googletest libgtest-dev libbenchmark-dev tmux clang libclang-rt-dev
  cups cups-client dosbox chromium)
