#include "system/sha256.h"

// OpenSSL's own SHA-256 per processor: the SHA extensions where the
// processor has them, AVX2 or SSSE3 otherwise (on a Xeon without the SHA
// extensions 287 MB/s against nettle's 170 MB/s, which took a tenth off
// pfcheck's time there). Its SHA256_ functions are that code without the
// EVP layer, whose providers take 3.4 MB of memory when they start;
// OpenSSL 3 deprecates them in favour of that layer, and keeps them.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

struct Sha256::State {
  SHA256_CTX context;
};

Sha256::Sha256() : state_(std::make_unique<State>()) { SHA256_Init(&state_->context); }
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

// The three calls only copy and hash bytes in the context, and cannot fail.
void Sha256::add(std::string_view bytes) { SHA256_Update(&state_->context, bytes.data(), bytes.size()); }

Sha256::Digest Sha256::digest() {
  static_assert(SHA256_DIGEST_LENGTH == sizeof(Digest));
  Digest digest;
  SHA256_Final(digest.data(), &state_->context);
  SHA256_Init(&state_->context);
  return digest;
}
