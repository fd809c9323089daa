#include "system/sha256.h"

#include <nettle/sha2.h>

struct Sha256::State {
  sha256_ctx context;
};

Sha256::Sha256() : state_(std::make_unique<State>()) { sha256_init(&state_->context); }
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::add(std::string_view bytes) {
  sha256_update(&state_->context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
}

Sha256::Digest Sha256::digest() {
  static_assert(SHA256_DIGEST_SIZE == sizeof(Digest));
  Digest digest;
  // nettle starts the hash again after a digest.
  sha256_digest(&state_->context, digest.size(), digest.data());
  return digest;
}
