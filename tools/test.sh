#!/usr/bin/env bash
# Sets up what is missing, builds everything, and runs every test: the whole
# suite, then all of it again (windows included, offscreen) under
# AddressSanitizer, LeakSanitizer and UBSan. Any compiler warning fails both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELBRIN_WERROR=ON
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELBRIN_SANITIZE=ON -DKELBRIN_WERROR=ON \
  -DKELBRIN_BUILD_GUI=ON -DKELBRIN_BUILD_BENCH=OFF \
  -DKELBRIN_TEST_MEDIA_DIR="$PWD/build/test-media"
cmake --build build-asan -j "$jobs"
# Leak stacks are taken by the slow unwinder: the system libraries have no
# frame pointers, and only a stack that reaches past them lets tools/lsan.supp
# tell their leaks from ours. Twelve frames reach past every one of them and
# keep the run short.
# The dynamic TLS of loaded modules is not tracked through __tls_get_addr: with
# this glibc the runtime now and then records a bogus block for the main thread
# and its tracer crashes on it at the exit of a test that has passed ("Tracer
# caught signal 11", "DTLS ... at 0x3dc8"). Those blocks are heap memory the
# thread's own vector points to, so what they hold is still found.
export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:malloc_context_size=12:intercept_tls_get_addr=0
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1
cd build-asan
# Every failing test fails the run: nothing is run again.
ctest --output-on-failure -j "$jobs"
