#!/usr/bin/env bash
# Cross-builds the core, its Google Test suite and vantor-batch.exe for 64-bit
# Windows (mingw-w64, statically linked), in build-windows/, and with --test runs
# the tests under Wine, headless, in a private Wine prefix and home folder.
#
#   tools/build-windows.sh [--test] [--package]
#
# What Debian does not ship for mingw is built here with the same toolchain and
# kept in build-windows/deps/ for the next run: PCRE2 from Debian's own source
# package (apt checks its checksums) and Google Test from /usr/src/googletest.
# VANTOR_JOBS sets the parallel jobs (default: the processor count).
set -euo pipefail
cd "$(dirname "$0")/.."
source_root=$PWD
build=$source_root/build-windows
deps=$build/deps
prefix=$deps/prefix
toolchain=$source_root/cmake/mingw-w64-x86_64.cmake
jobs=${VANTOR_JOBS:-$(nproc)}
run_tests=false
make_package=false
for argument in "$@"; do
    case $argument in
        --test) run_tests=true ;;
        --package) make_package=true ;;
        *) echo "usage: $0 [--test] [--package]" >&2; exit 2 ;;
    esac
done
mkdir -p "$deps"

# Flags of the dependencies: optimised, no debug information (the static links
# stay small and fast).
dependency_flags=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain"
                  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF)

pcre2_version=10.42
if [[ ! -f $prefix/lib/libpcre2-8.a ]]; then
    tarball=$deps/pcre2_$pcre2_version.orig.tar.gz
    if [[ ! -f $tarball ]]; then
        # A private source list and package lists: the system's apt setup is not touched.
        apt_root=$deps/apt
        mkdir -p "$apt_root/lists/partial" "$apt_root/cache"
        echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
            >"$apt_root/sources.list"
        apt_options=(-o Dir::Etc::SourceList="$apt_root/sources.list" -o Dir::Etc::SourceParts=/nonexistent
                     -o Dir::State::Lists="$apt_root/lists" -o Dir::Cache="$apt_root/cache"
                     -o APT::Sandbox::User=root)
        apt-get "${apt_options[@]}" update -qq
        (cd "$deps" && apt-get "${apt_options[@]}" source --download-only pcre2="$pcre2_version-1")
    fi
    rm -rf "$deps/pcre2-src" "$deps/pcre2-build"
    mkdir -p "$deps/pcre2-src"
    tar -xzf "$tarball" -C "$deps/pcre2-src" --strip-components=1
    cmake -S "$deps/pcre2-src" -B "$deps/pcre2-build" "${dependency_flags[@]}" \
        -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=OFF -DPCRE2_BUILD_PCRE2_32=OFF \
        -DPCRE2_SUPPORT_JIT=ON -DPCRE2_SUPPORT_UNICODE=ON -DPCRE2_BUILD_PCRE2GREP=OFF \
        -DPCRE2_BUILD_TESTS=OFF -DPCRE2_STATIC_PIC=OFF >/dev/null
    cmake --build "$deps/pcre2-build" -j "$jobs" >/dev/null
    cmake --install "$deps/pcre2-build" >/dev/null
fi

if [[ ! -f $prefix/lib/libgtest.a ]]; then
    rm -rf "$deps/googletest-build"
    cmake -S /usr/src/googletest -B "$deps/googletest-build" "${dependency_flags[@]}" \
        -Dgtest_disable_pthreads=OFF >/dev/null
    cmake --build "$deps/googletest-build" -j "$jobs" >/dev/null
    cmake --install "$deps/googletest-build" >/dev/null
fi

# The project: the core, its tests and vantor-batch (no window: Debian has no Qt
# for Windows). -O1 keeps the compile time of the test build down.
# The Linux build's vantor-batch (tools/build.sh), when there is one, is what
# the Windows one is compared with.
linux_batch=$source_root/build/src/cli/vantor-batch
[[ -x $linux_batch ]] || linux_batch=""
cmake -S "$source_root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DVANTOR_WINDOWS_DEPENDENCIES="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DVANTOR_LINUX_BATCH="$linux_batch" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
    -DVANTOR_BUILD_GUI=OFF -DVANTOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"

if $run_tests; then
    # One Wine prefix for every test, made before they start (the first start
    # takes seconds); the tests' own CTest environment points at it.
    source "$source_root/tools/wine-environment.sh"
    vantor_wine_environment "$build/wine"
    wine=$(command -v /usr/lib/wine/wine64 || command -v wine64 || command -v wine)
    "$wine" wineboot --init >/dev/null 2>&1 || true
    "${wine%/*}/wineserver" -w 2>/dev/null || true
    # Now and then a test starting just as the Wine server of the tests before it
    # shuts down fails at once ("recvmsg: Connection reset by peer"), before it has
    # run. Each failed test runs once more, alone; one that fails again fails the
    # stage, and the first failure stays in the log. (A server kept up for the whole
    # run with wineserver -p was tried: with it, some test program hung in its exit
    # in every run.)
    status=0
    if ! (cd "$build" && ctest --output-on-failure -j "$jobs"); then
        echo "build-windows: running the failed tests once more, one at a time" >&2
        (cd "$build" && ctest --output-on-failure --rerun-failed) || status=$?
    fi
    [[ $status -eq 0 ]] || exit "$status"
fi

if $make_package; then
    cmake --build "$build" --target windows_zip
fi
