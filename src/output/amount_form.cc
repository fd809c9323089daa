#include "output/amount_form.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint32_t kLimbBase = 1000000000;  // nine decimal digits a limb

// The exact decimal expansion of m * 2^e2 (m below 2^24): its digits, most
// significant first, and the decimal exponent of the first digit. A float's
// value needs at most 112 digits.
struct ExactDecimal {
  char digits[128];
  int count = 0;
  int exponent = 0;
};

ExactDecimal expand(std::uint32_t m, int e2) {
  std::uint32_t limbs[16] = {m};  // little-endian, base 10^9
  int used = 1;
  auto multiply = [&](std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < used; ++i) {
      std::uint64_t product = std::uint64_t{limbs[i]} * factor + carry;
      limbs[i] = static_cast<std::uint32_t>(product % kLimbBase);
      carry = product / kLimbBase;
    }
    for (; carry != 0; carry /= kLimbBase) limbs[used++] = static_cast<std::uint32_t>(carry % kLimbBase);
  };
  // m * 2^e2 is m * 2^e2 as an integer, or m * 5^-e2 shifted -e2 places.
  int shift = 0;
  if (e2 >= 0) {
    for (int left = e2; left > 0; left -= 29) multiply(std::uint32_t{1} << (left < 29 ? left : 29));
  } else {
    shift = -e2;
    constexpr std::uint32_t kPowersOfFive[] = {1,       5,        25,        125,       625,
                                               3125,    15625,    78125,     390625,    1953125,
                                               9765625, 48828125, 244140625, 1220703125};
    for (int left = shift; left > 0; left -= 13) multiply(kPowersOfFive[left < 13 ? left : 13]);
  }
  ExactDecimal out;
  char limbText[10];
  for (int i = used - 1; i >= 0; --i) {
    for (int d = 8; d >= 0; --d) {
      limbText[d] = static_cast<char>('0' + limbs[i] % 10);
      limbs[i] /= 10;
    }
    int from = 0;
    if (i == used - 1) {
      while (from < 8 && limbText[from] == '0') ++from;
    }
    std::memcpy(out.digits + out.count, limbText + from, 9 - from);
    out.count += 9 - from;
  }
  out.exponent = out.count - 1 - shift;
  return out;
}

constexpr std::uint64_t kTen17 = 100000000000000000;
constexpr std::uint64_t kTen18 = 1000000000000000000;

// The first 18 significant digits of a value, truncated, as an integer of
// exactly 18 digits, and the decimal exponent of the first.
struct Digits18 {
  std::uint64_t digits;
  int exponent;
};

Digits18 firstDigitsSlow(std::uint32_t m, int e2) {
  ExactDecimal exact = expand(m, e2);
  std::uint64_t digits = 0;
  for (int i = 0; i < 18; ++i) digits = digits * 10 + (i < exact.count ? exact.digits[i] - '0' : 0);
  return {digits, exact.exponent};
}

// The first digits of m * 2^e2. Exact 128-bit arithmetic covers every float
// from about 1e-14 up; the rest goes through the full expansion.
Digits18 firstDigits(std::uint32_t m, int e2) {
  using u128 = unsigned __int128;
  static constexpr auto kPowers = [] {
    std::array<u128, 39> powers{};
    powers[0] = 1;
    for (int i = 1; i < 39; ++i) powers[i] = powers[i - 1] * 10;
    return powers;
  }();
  // An estimate of the decimal exponent, corrected below: log10(2) < 0.30103.
  int bits = 32 - std::countl_zero(m) + e2;  // value < 2^bits
  int exponent = (bits * 30103) / 100000 - (bits <= 0 ? 1 : 0);
  for (int attempt = 0; attempt < 3; ++attempt) {
    int scale = 17 - exponent;  // digits = floor(value * 10^scale)
    u128 digits;
    if (e2 >= 0) {
      if (e2 > 103) break;
      u128 value = u128{m} << e2;
      if (scale >= 0) {
        if (scale > 38 || value >= (~u128{0}) / kPowers[scale]) break;
        digits = value * kPowers[scale];
      } else {
        if (-scale > 38) break;
        digits = value / kPowers[-scale];
      }
    } else {
      int shift = -e2;
      if (scale < 0 || scale > 31 || shift > 127) break;
      digits = (u128{m} * kPowers[scale]) >> shift;
    }
    if (digits >= kTen18) {
      ++exponent;
    } else if (digits < kTen17) {
      --exponent;
    } else {
      return {static_cast<std::uint64_t>(digits), exponent};
    }
  }
  return firstDigitsSlow(m, e2);
}

std::size_t put(char* out, const char* text) {
  std::size_t size = std::strlen(text);
  std::memcpy(out, text, size);
  return size;
}

// "00" to "99", each pair also readable as one 16-bit number whose bytes are
// in text order.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

std::uint64_t digitPair(std::uint32_t i) {
  std::uint16_t pair;
  std::memcpy(&pair, &kDigitPairs[2 * i], 2);
  return pair;
}

// Writes whole (below 10^6) and, unless hundredths is 0, a point and the
// hundredths without a trailing zero; returns the length. Up to 12 bytes
// are stored. Without branches on the digits: the digits are laid out in one
// word, little-endian, so that dropping leading zeros is a shift.
std::size_t writeWholeAndHundredths(std::uint32_t whole, std::uint32_t hundredths, char* out) {
  std::size_t size = 1 + (whole >= 10) + (whole >= 100) + (whole >= 1000) + (whole >= 10000) + (whole >= 100000);
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t six = digitPair(whole / 10000) | digitPair(whole / 100 % 100) << 16 | digitPair(whole % 100) << 32;
    six >>= 8 * (6 - size);
    std::memcpy(out, &six, 8);
    auto fraction = static_cast<std::uint32_t>('.' | digitPair(hundredths) << 8);
    std::memcpy(out + size, &fraction, 4);
  } else {
    for (std::size_t i = size; i > 0; --i, whole /= 10) out[i - 1] = static_cast<char>('0' + whole % 10);
    out[size] = '.';
    out[size + 1] = static_cast<char>('0' + hundredths / 10);
    out[size + 2] = static_cast<char>('0' + hundredths % 10);
  }
  std::size_t fractionSize = hundredths == 0 ? 0 : hundredths % 10 == 0 ? 2 : 3;
  return size + fractionSize;
}

// Amounts are mostly hundredths below 100000 as read from the sheets. For
// those the six digits follow from the nearest hundredth n = v * 100
// (computed exactly in double): below 10^6 hundredths, v lies within a
// millionth of n / 100, well inside half a unit of the sixth digit; from
// 10^6 to 10^7 hundredths the sixth digit is that of n / 10 rounded, and
// only a last digit 5 depends on which side of n the value lies. Returns 0
// when the value is not such an amount.
std::size_t formatHundredths(double value, char* out) {
  if (!(value >= 0.01 && value < 99999.5)) return 0;
  double scaled = value * 100.0;  // exact: 24 bits times 7 bits
  auto n = static_cast<std::uint32_t>(scaled + 0.5);  // exact: scaled is below 2^24 with 31 bits
  if (n < 1000000) {
    double off = scaled - static_cast<double>(n);
    if (std::fabs(off) > scaled * 0x1p-22) return 0;
    return writeWholeAndHundredths(n / 100, n % 100, out);
  }
  if (value < 10000.0) return 0;
  std::uint32_t last = n % 10;
  std::uint32_t six = n / 10 + ((last > 5) | ((last == 5) & (scaled >= static_cast<double>(n))));
  return writeWholeAndHundredths(six / 10, six % 10 * 10, out);
}

}  // namespace

std::size_t formatAmount(float value, char* out) {
  if (value > 0) {
    if (std::size_t size = formatHundredths(value, out)) return size;
  }
  return formatAmountExact(value, out);
}

std::size_t formatAmountExact(float value, char* out) {
  if (std::isnan(value)) return put(out, "nan");
  std::size_t size = 0;
  if (std::signbit(value) && value != 0) out[size++] = '-';
  if (std::isinf(value)) return size + put(out + size, "inf");
  if (value == 0) return put(out, "0");

  std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  std::uint32_t fraction = bits & 0x7FFFFF;
  int biased = static_cast<int>((bits >> 23) & 0xFF);
  Digits18 first = biased == 0 ? firstDigits(fraction, -149) : firstDigits(fraction | 0x800000, biased - 150);

  // Stage one: 18 digits developed, the 18th rounds the 17th half up.
  std::uint64_t digits17 = first.digits / 10;
  int exponent = first.exponent;
  if (first.digits % 10 >= 5) ++digits17;
  constexpr std::uint64_t kTen16 = 10000000000000000;
  if (digits17 == kTen17) {
    digits17 = kTen16;
    ++exponent;
  }
  // Stage two: the 17 digits to six, half up again.
  std::uint32_t six = static_cast<std::uint32_t>(digits17 / 100000000000);
  if ((digits17 / 10000000000) % 10 >= 5) ++six;
  if (six == 1000000) {
    six = 100000;
    ++exponent;
  }
  char d[6];
  for (int i = 5; i >= 0; --i, six /= 10) d[i] = static_cast<char>('0' + six % 10);

  char* form = out + size;
  std::size_t length = 0;
  int pointAt = -1;  // index in form of the decimal point
  if (exponent < -4 || exponent >= 6) {
    form[length++] = d[0];
    pointAt = static_cast<int>(length);
    form[length++] = '.';
    std::memcpy(form + length, d + 1, 5);
    length += 5;
  } else if (exponent >= 0) {
    std::memcpy(form, d, exponent + 1);
    length = exponent + 1;
    pointAt = static_cast<int>(length);
    form[length++] = '.';
    std::memcpy(form + length, d + exponent + 1, 5 - exponent);
    length += 5 - exponent;
  } else {
    form[length++] = '0';
    pointAt = static_cast<int>(length);
    form[length++] = '.';
    for (int i = 0; i < -exponent - 1; ++i) form[length++] = '0';
    std::memcpy(form + length, d, 6);
    length += 6;
  }
  // Trailing zeros after the point go, and the point with them if bare.
  while (length > static_cast<std::size_t>(pointAt) + 1 && form[length - 1] == '0') --length;
  if (length == static_cast<std::size_t>(pointAt) + 1) --length;
  if (exponent < -4 || exponent >= 6) {
    int magnitude = exponent < 0 ? -exponent : exponent;
    form[length++] = 'e';
    form[length++] = exponent < 0 ? '-' : '+';
    form[length++] = static_cast<char>('0' + magnitude / 100);
    form[length++] = static_cast<char>('0' + magnitude / 10 % 10);
    form[length++] = static_cast<char>('0' + magnitude % 10);
  }
  return size + length;
}

TextWriter& writeAmount(TextWriter& writer, float value) {
  char form[kAmountFormMaxSize];
  return writer.writeText(std::string_view(form, formatAmount(value, form)));
}
