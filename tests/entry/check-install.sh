#!/bin/sh
# The installed tree works from anywhere: orvex-host, installed under a
# throw-away prefix and started from another folder, finds the installed
# module (it loads it and reaches the connection, which fails for a database
# that does not exist: status 1; a module it cannot load gives 2), and the
# database files and erpdb are where the README says.
#   check-install.sh BUILD_DIR
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/orvex-host lib/orvex-telemarketing/libtelemarketing.so share/orvex-telemarketing/scripts/erpdb \
         share/orvex-telemarketing/VERSION share/orvex-telemarketing/db/check/security_definer.sql \
         share/orvex-telemarketing/db/install/versao.sql; do
  [ -e "$prefix/$f" ] || { echo "missing $f" >&2; exit 1; }
done
cd /
status=0
out=$(ORVEX_LOG_DIR="$prefix/log" ORVEX_DB_PASSWORD=x "$prefix/bin/orvex-host" --server orvex_nao_existe_db --user ninguem 2>&1) || status=$?
if [ "$status" != 1 ]; then
  echo "orvex-host gave status $status: $out" >&2
  exit 1
fi
"$prefix/bin/orvex-host" --help | grep -q -- --server
