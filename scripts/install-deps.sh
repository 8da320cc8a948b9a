#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the output checkers need.
# Idempotent: packages already present are not fetched again.
set -euo pipefail

PACKAGES=(
  # toolchain and test frameworks
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  python3 python3-numpy python3-scipy python3-mpmath python3-matplotlib
  # the fuzz build: clang and its libFuzzer runtime
  clang libclang-rt-14-dev
  # libraries the engine links
  librapidxml-dev
  libsqlite3-dev sqlite3
  libpq-dev libmariadb-dev unixodbc-dev freetds-dev
  libcairo2-dev libjpeg62-turbo-dev libpng-dev libcurl4-openssl-dev libtiff-dev
  libssh2-1-dev libssl-dev
  # fonts pinned by tests/fixtures/fonts.conf, locales for locale-independence tests
  fontconfig fonts-dejavu-core fonts-liberation2 locales-all
  # database servers and their command-line clients for the connector tests
  postgresql postgresql-client mariadb-server-core mariadb-client util-linux
  unixodbc odbc-postgresql libsqliteodbc
  # independent checkers of our output
  libxml2-utils coreutils poppler-utils qpdf ghostscript librsvg2-bin
  imagemagick libtiff-tools zbar-tools
  # barcode reader only; its writer is never run
  zxing-cpp-tools
  # the SSH server, keys and agent of the tunnel tests; ss to look at sockets
  openssh-server openssh-client iproute2
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi
