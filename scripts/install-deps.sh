#!/usr/bin/env bash
# Installs what building and testing pfreport needs, where it is missing:
# CMake, g++, clang with its sanitizer and fuzzer runtimes, GoogleTest, iconv,
# pkg-config, toml++ (the settings file) and nettle (SHA-256 for pfcheck).
set -euo pipefail

missing=()
command -v cmake >/dev/null || missing+=(cmake)
command -v g++ >/dev/null || missing+=(g++)
command -v clang++ >/dev/null || missing+=(clang)
command -v iconv >/dev/null || missing+=(libc-bin)
[ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
command -v pkg-config >/dev/null || missing+=(pkg-config)
[ -f /usr/include/nettle/sha2.h ] || missing+=(nettle-dev)
[ -f /usr/include/toml++/toml.h ] || missing+=(libtomlplusplus-dev)
compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null ||
  missing+=(libclang-rt-dev)

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
