#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The rule of scripts/package for the spot service's host: a package for
# users only with the host named (argument or TELVARO_SPOT_HOST), and one
# for this machine only when asked for as a test, and then marked so. Runs
# the shared function the package scripts use, without building anything.
# Usage: check_package_host.sh SOURCE_DIR
set -uo pipefail

source_dir=${1:?usage: check_package_host.sh SOURCE_DIR}
failures=0

# expect STATUS HOST TAG ENV_HOST ARG_HOST LOCALTEST
expect() {
    local status=$1 host=$2 tag=$3 env_host=$4 arg_host=$5 localtest=$6
    local got
    got=$(TELVARO_SPOT_HOST=$env_host bash -c '
        source "$1/scripts/common.sh"
        package_spot_host "$2" "$3"
        echo "$TELVARO_PACKAGE_HOST|$TELVARO_PACKAGE_TAG"' _ "$source_dir" "$arg_host" "$localtest" 2>/dev/null)
    local code=$?
    if [ "$code" -ne "$status" ]; then
        echo "FAIL: env='$env_host' arg='$arg_host' localtest=$localtest: status $code, wanted $status" >&2
        failures=$((failures + 1))
    elif [ "$status" -eq 0 ] && [ "$got" != "$host|$tag" ]; then
        echo "FAIL: env='$env_host' arg='$arg_host' localtest=$localtest: '$got', wanted '$host|$tag'" >&2
        failures=$((failures + 1))
    fi
}

#      status host                tag       env                 argument           localtest
expect 2      ""                  ""        ""                  ""                 0
expect 0      spots.example.org   ""        spots.example.org   ""                 0
expect 0      other.example.org   ""        spots.example.org   other.example.org  0
expect 0      192.0.2.7           ""        ""                  192.0.2.7          0
expect 2      ""                  ""        localhost           ""                 0
expect 2      ""                  ""        ""                  localhost          0
expect 2      ""                  ""        ""                  127.0.0.1          0
expect 2      ""                  ""        ""                  127.1.2.3          0
expect 2      ""                  ""        ""                  ::1                0
expect 2      ""                  ""        ""                  spots.localhost    0
expect 2      ""                  ""        ""                  'spots;rm'         0
expect 2      ""                  ""        ""                  'a b'              0
expect 0      localhost           localtest ""                  ""                 1
expect 0      127.0.0.1           localtest ""                  127.0.0.1          1
expect 0      localhost           localtest localhost         ""                 1
expect 0      spots.example.org   ""        ""                  spots.example.org  1

[ "$failures" -eq 0 ] || exit 1
echo "The package host rule holds."
