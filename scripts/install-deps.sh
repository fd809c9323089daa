#!/usr/bin/env bash
# Installs what building and testing pfreport needs, where it is missing:
# CMake, g++, pkg-config, toml++ (the settings file), OpenSSL's libcrypto
# (SHA-256 for pfcheck), nlohmann-json (pfcheck --json), zlib (pfimport's workbooks), Boost's
# headers (Beast and Asio, pfdesk's HTTP server),
# iconv, and for the tests clang with its sanitizer and fuzzer runtimes, GoogleTest,
# python3-jsonschema (to validate pfcheck --json), LibreOffice Calc and openpyxl
# (the workbooks the import tests read, saved by them), Chromium (headless, for
# the review page), node with puppeteer-core in tests/browser/node_modules
# (drives that Chromium over its DevTools protocol; it downloads no browser
# of its own) and pdftotext (reads the printed page). With the argument
# "build", only what building the programs needs: what scripts/demo.sh uses.
set -euo pipefail

missing=()
command -v cmake >/dev/null || missing+=(cmake)
command -v g++ >/dev/null || missing+=(g++)
command -v pkg-config >/dev/null || missing+=(pkg-config)
command -v iconv >/dev/null || missing+=(libc-bin)
[ -f /usr/include/openssl/evp.h ] || missing+=(libssl-dev)
[ -f /usr/include/toml++/toml.h ] || missing+=(libtomlplusplus-dev)
[ -f /usr/include/nlohmann/json.hpp ] || missing+=(nlohmann-json3-dev)  # pfcheck --json
[ -f /usr/include/zlib.h ] || missing+=(zlib1g-dev)  # pfimport's workbooks: their zip archives' inflate
[ -f /usr/include/boost/beast.hpp ] || missing+=(libboost-dev)  # pfdesk's HTTP server (Beast, header-only)
if [ "${1:-}" != build ]; then
  command -v clang++ >/dev/null || missing+=(clang)
  [ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
  compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null ||
    missing+=(libclang-rt-dev)
  command -v chromium >/dev/null || missing+=(chromium)  # the review page in a browser
  command -v node >/dev/null || missing+=(nodejs)         # tests/browser/review_page.mjs
  command -v npm >/dev/null || missing+=(npm)
  command -v pdftotext >/dev/null || missing+=(poppler-utils)  # the printed review page
  [ -x /usr/bin/time ] || missing+=(time)                # scripts/bench.sh
  python3 -c 'import jsonschema' 2>/dev/null || missing+=(python3-jsonschema)  # validates pfcheck --json
  command -v soffice >/dev/null || missing+=(libreoffice-calc-nogui)  # saves the tests' workbooks
  /usr/bin/python3 -c 'import openpyxl' 2>/dev/null || missing+=(python3-openpyxl)  # their second writer
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# puppeteer-core at the version tests/browser/package-lock.json pins.
browser="$(cd "$(dirname "$0")/.." && pwd)/tests/browser"
if [ "${1:-}" != build ] && [ ! -f "$browser/node_modules/puppeteer-core/package.json" ]; then
  echo "installing: puppeteer-core into tests/browser/node_modules"
  # Without it the browser tests say why and are skipped; the rest runs.
  (cd "$browser" &&
     PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
    echo "puppeteer-core could not be installed: the review page's browser tests will be skipped"
fi
