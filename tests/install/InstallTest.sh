#!/usr/bin/env bash
# InstallTest.sh BUILD_DIR CMAKE CXX: installs the build into a temporary prefix and checks
# what an installed program must do.
set -euo pipefail
build_dir=$1
cmake=$2
cxx=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build_dir" --prefix "$prefix" > "$work/install.log"
for tool in ostrell-convert ostrell-catalogue ostrell-loggen; do
    [[ -x $prefix/bin/$tool ]] || fail "$tool not installed"
    "$prefix/bin/$tool" --version | grep -q "^$tool [0-9]" || fail "$tool --version"
    [[ -f $prefix/share/man/man1/$tool.1 ]] || fail "no manual page of $tool"
    status=0
    "$prefix/bin/$tool" --no-such-option > /dev/null 2>&1 || status=$?
    [[ $status -eq 2 ]] || fail "$tool: a usage error ended with $status"
done
# The viewer and the benchmark when they were built; the viewer's --help needs no display.
for tool in ostrell-viewer ostrell-bench; do
    [[ -x $prefix/bin/$tool ]] || continue
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/$tool" --help > /dev/null ||
        fail "$tool --help"
    "$prefix/bin/$tool" --version | grep -q "^$tool [0-9]" || fail "$tool --version"
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/$tool" --no-such-option > /dev/null 2>&1 ||
        status=$?
    [[ $status -eq 2 ]] || fail "$tool: a usage error ended with $status"
done
[[ -f $prefix/share/bash-completion/completions/ostrell-convert ]] || fail "no completion"
bash -n "$prefix/share/bash-completion/completions/ostrell-convert" || fail "completion syntax"
[[ -f $prefix/share/ostrell/DB/ExportParameters.mdb ]] || fail "no catalogue"

# Installed, the tools find the data beside their prefix, and default names go to the user's
# folder since the installed application folder is not the user's.
home=$work/home
mkdir -p "$home"
export HOME=$home
unset OSTRELL_HOME XDG_DATA_HOME
param='Serving Cell Measurement\Physical Cell Id'
(cd "$work" && "$prefix/bin/ostrell-convert" -p "$param" "$prefix/share/ostrell/demo.qlg" \
    2> "$work/convert.err") || fail "installed convert: $(cat "$work/convert.err")"
converted=("$home/.local/share/ostrell/Data Converter Files/"Convert*.csv)
[[ -f ${converted[0]} ]] || fail "no CSV in the user's folder: $(cat "$work/convert.err")"
grep -q "Data Converter Files/Convert" "$work/convert.err" || fail "the output does not say where"
"$build_dir/app/ostrell-convert" --app-dir "$build_dir/app" -p "$param" -o "$work/build.csv" \
    "$prefix/share/ostrell/demo.qlg" 2> /dev/null
cmp -s "${converted[0]}" "$work/build.csv" || fail "installed and built CSVs differ"
"$prefix/bin/ostrell-catalogue" list > /dev/null || fail "installed catalogue list"
"$prefix/bin/ostrell-catalogue" export -o - | head -n 1 | grep -q "^Group_Name," ||
    fail "catalogue export -o - does not write to standard output"

# A formatter library built outside the tree, with pkg-config and with CMake.
src=$work/formatter
mkdir -p "$src"
cat > "$src/MyFormatters.cpp" <<'CPP'
#include <OstrellFormatter.h>
#if OSTRELL_FORMATTER_ABI_VERSION != 1
#error "built for formatter ABI 1"
#endif
OSTRELL_FORMATTER_EXPORT void FirstByte(const unsigned char* payload, int32_t length,
                                        OstrellValueList* values) {
    if (length > 0) {
        char text[8];
        text[0] = static_cast<char>('0' + payload[0] % 10);
        text[1] = 0;
        OstrellAppendValue(values, text);
    }
}
CPP
export PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name ostrell-formatter.pc)")
[[ $(pkg-config --variable=abi_version ostrell-formatter) == 1 ]] || fail "pkg-config abi_version"
"$cxx" -shared -fPIC $(pkg-config --cflags ostrell-formatter) -o "$src/MyFormatters.dll" \
    "$src/MyFormatters.cpp" || fail "pkg-config build"
nm -D "$src/MyFormatters.dll" | grep -q " T FirstByte" || fail "FirstByte not exported"
cat > "$src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(MyFormatters CXX)
find_package(OstrellFormatter 1 REQUIRED)
if(NOT OstrellFormatter_ABI_VERSION EQUAL 1)
    message(FATAL_ERROR "ABI ${OstrellFormatter_ABI_VERSION}")
endif()
add_library(MyFormatters MODULE MyFormatters.cpp)
target_link_libraries(MyFormatters PRIVATE Ostrell::Formatter)
CMAKE
"$cmake" -S "$src" -B "$src/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" > "$work/cmake.log" 2>&1 ||
    fail "CMake package: $(cat "$work/cmake.log")"
"$cmake" --build "$src/build" > "$work/cmake-build.log" 2>&1 || fail "CMake package build"
echo "installed tree checked"
