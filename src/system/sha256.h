#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

// The SHA-256 of bytes given block by block: the system's library computes
// it (OpenSSL's libcrypto on POSIX, the system's cryptography on Windows),
// so that the layers above include neither.
class Sha256 {
 public:
  using Digest = std::array<std::uint8_t, 32>;
  Sha256();
  ~Sha256();
  Sha256(Sha256&&) noexcept;
  Sha256& operator=(Sha256&&) noexcept;

  void add(std::string_view bytes);
  // The digest of the bytes added since the start or the last digest; the
  // hash then starts again, as if new.
  Digest digest();

 private:
  struct State;
  std::unique_ptr<State> state_;
};
