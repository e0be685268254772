#!/bin/sh
# run.sh DIR TEST: runs one file of browser tests with node on the page and
# the playwright-core that setup.sh left in DIR.  Exits 77 (skipped) when
# they are not there because the setup was skipped; the test itself skips
# when no browser is found.  Under CI (CI=true) neither is a skip but a
# failure.
set -u
dir=$1 test=$2
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -f "$dir/build/web/page/index.html" ] || [ ! -d "$dir/node/node_modules/playwright-core" ]; then
    echo "the page or playwright-core is not in $dir (see the web_page_setup test): skipped"
    [ "${CI:-}" = true ] && exit 1
    exit 77
fi
WEB_PAGE=$dir/build/web/page WEB_NODE_MODULES=$dir/node/node_modules WEB_BUILD=$dir/build \
    exec node "$here/$test"
