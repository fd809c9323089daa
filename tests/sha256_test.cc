/*
 * Checks that Sha256 gives one digest for the same bytes however they are split, and that taking a
 * digest resets it.
 */
#include "system/sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string hex(const Sha256::Digest& digest) {
  std::string text;
  for (std::uint8_t byte : digest) {
    // Two digits and the closing null that snprintf writes.
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    text += pair;
  }
  return text;
}

// The digests of "" and "abc" are the standard's own examples.
TEST(Sha256, BlocksHashAsTheirBytesTogether) {
  Sha256 hash;
  hash.add("a");
  hash.add("");
  hash.add("bc");
  EXPECT_EQ(hex(hash.digest()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Sha256, StartsAgainAfterADigest) {
  Sha256 hash;
  hash.add("abc");
  // Dropped on purpose: the next digest must be that of no input.
  hash.digest();
  EXPECT_EQ(hex(hash.digest()), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

}  // namespace
