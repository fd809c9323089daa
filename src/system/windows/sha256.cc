#include "system/sha256.h"

#include <new>

#include "system/windows/win32.h"
// After windows.h, which it needs.
#include <bcrypt.h>

// The system's SHA-256 (Cryptography API: Next Generation), one hash object
// per Sha256, made again after each digest.
struct Sha256::State {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;

  // Neither call fails but for want of memory, which the run meets as it
  // meets any other: std::bad_alloc.
  void start() {
    if (algorithm == nullptr &&
        BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0) {
      throw std::bad_alloc();
    }
    if (BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) < 0) throw std::bad_alloc();
  }
  ~State() {
    if (hash != nullptr) BCryptDestroyHash(hash);
    if (algorithm != nullptr) BCryptCloseAlgorithmProvider(algorithm, 0);
  }
};

Sha256::Sha256() : state_(std::make_unique<State>()) { state_->start(); }
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::add(std::string_view bytes) {
  // BCryptHashData takes at most 4 GB at a time.
  while (!bytes.empty()) {
    const ULONG size = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<ULONG>(bytes.size());
    BCryptHashData(state_->hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())), size, 0);
    bytes.remove_prefix(size);
  }
}

Sha256::Digest Sha256::digest() {
  Digest digest{};
  BCryptFinishHash(state_->hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
  BCryptDestroyHash(state_->hash);
  state_->hash = nullptr;
  state_->start();
  return digest;
}
