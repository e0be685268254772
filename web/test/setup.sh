#!/bin/sh
# setup.sh CMAKE CPACK SOURCE DIR: what the browser tests need, in DIR: the
# page built as the web preset builds it (DIR/build, the page's files in
# DIR/build/web/page, the zip in DIR/build), and playwright-core at the
# version web/package-lock.json pins, installed by npm ci into DIR/node.
# Exits 77 (skipped) with the reason when emcc, node or npm is missing or
# npm cannot install; under CI (CI=true), where .ci/run installs them all,
# that is a failure.
set -u
cmake=$1 cpack=$2 src=$3 dir=$4
skip() {
    # The tests then skip too, rather than test a page left by an older build.
    rm -rf "$dir/build/web/page"
    if [ "${CI:-}" = true ]; then
        echo "FAIL: $1 (CI installs what the browser tests need)"
        exit 1
    fi
    echo "$1: the browser tests are skipped"
    exit 77
}
for tool in emcc node npm; do
    command -v $tool >/dev/null 2>&1 || skip "$tool is not installed"
done
mkdir -p "$dir/node" || exit 1
b=$dir/build
{ "$cmake" -S "$src" -B "$b" --toolchain "$src/cmake/emscripten.cmake" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  && "$cmake" --build "$b" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-4}" \
  && (cd "$b" && "$cpack" -G ZIP); } >"$dir/build.log" 2>&1 \
    || { cat "$dir/build.log"; echo "FAIL: building the page"; exit 1; }
# npm ci again only when the lock file has changed since the last install.
n=$dir/node
if ! cmp -s "$src/web/package-lock.json" "$n/package-lock.json" || [ ! -d "$n/node_modules/playwright-core" ]; then
    rm -f "$n/package-lock.json"
    cp "$src/web/package.json" "$n/package.json" || exit 1
    cp "$src/web/package-lock.json" "$n/package-lock.json.new" || exit 1
    mv "$n/package-lock.json.new" "$n/package-lock.json"
    if ! (cd "$n" && npm ci --no-audit --no-fund) >"$dir/npm.log" 2>&1; then
        cat "$dir/npm.log"
        rm -f "$n/package-lock.json"
        skip "npm ci could not install playwright-core (is the npm registry reachable?)"
    fi
fi
echo "the page: $b/web/page; $(ls "$b"/zarvit-*-web.zip)"
