#include "utils/gomath.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

// Every expression below is evaluated in the order it is written, in double
// precision and without fused multiply-add (the build forbids contraction), so
// that each rounding happens exactly where the other participants' does.

namespace zarvok::utils::gomath {

namespace {

constexpr uint64_t kNaNBits = 0x7FF8000000000001;  // the quiet NaN every peer returns
constexpr uint64_t kExpMask = 0x7FF;
constexpr unsigned kMantBits = 52;
constexpr int kExpBias = 1023;

constexpr double kPiOver2 = 0x1.921fb54442d18p+0;
constexpr double kPiOver4 = 0x1.921fb54442d18p-1;
constexpr double kFourOverPi = 0x1.45f306dc9c883p+0;

// Above this the three-part subtraction of multiples of pi/4 loses too many
// bits, and the argument goes through the long reduction instead.
constexpr double kReduceThreshold = 536870912.0;  // 2^29

// pi/4 split into three parts for the extended-precision subtraction.
constexpr double kPi4A = 7.85398125648498535156e-1;   // 0x3fe921fb40000000
constexpr double kPi4B = 3.77489470793079817668e-8;   // 0x3e64442d00000000
constexpr double kPi4C = 2.69515142907905952645e-15;  // 0x3ce8469898cc5170

constexpr double kSin[6] = {
    1.58962301576546568060e-10,   // 0x3de5d8fd1fd19ccd
    -2.50507477628578072866e-8,   // 0xbe5ae5e5a9291f5d
    2.75573136213857245213e-6,    // 0x3ec71de3567d48a1
    -1.98412698295895385996e-4,   // 0xbf2a01a019bfdf03
    8.33333333332211858878e-3,    // 0x3f8111111110f7d0
    -1.66666666666666307295e-1,   // 0xbfc5555555555548
};

constexpr double kCos[6] = {
    -1.13585365213876817300e-11,  // 0xbda8fa49a0861a9b
    2.08757008419747316778e-9,    // 0x3e21ee9d7b4e3f05
    -2.75573141792967388112e-7,   // 0xbe927e4f7eac4bc6
    2.48015872888517045348e-5,    // 0x3efa01a019c844f5
    -1.38888888888730564116e-3,   // 0xbf56c16c16c14f91
    4.16666666666665929218e-2,    // 0x3fa555555555554b
};

// Bits of 4/pi, starting with the integer part in the lowest bit of the first
// word; enough of them to reduce the largest finite double.
constexpr uint64_t kFourOverPiBits[20] = {
    0x0000000000000001, 0x45f306dc9c882a53, 0xf84eafa3ea69bb81, 0xb6c52b3278872083,
    0xfca2c757bd778ac3, 0x6e48dc74849ba5c0, 0x0c925dd413a32439, 0xfc3bd63962534e7d,
    0xd1046bea5d768909, 0xd338e04d68befc82, 0x7323ac7306a673e9, 0x3908bf177bf25076,
    0x3ff12fffbc0b301f, 0xde5e2316b414da3e, 0xda6cfd9e4f96136e, 0x9e8c7ecd3cbfd45a,
    0xea4f758fd7cbe2f6, 0x7a0e73ef14a525d4, 0xd7f6bf623f1aba10, 0xac06608df8f6d757,
};

double NaN() { return std::bit_cast<double>(kNaNBits); }

// Shifts that give 0 once the count reaches the word size, instead of being
// undefined: the reduction relies on that when a bit offset is 0 or 64.
uint64_t ShiftLeft(uint64_t v, uint64_t n) { return n >= 64 ? 0 : v << n; }
uint64_t ShiftRight(uint64_t v, uint64_t n) { return n >= 64 ? 0 : v >> n; }

struct Mul128 {
    uint64_t hi;
    uint64_t lo;
};

// Full 128-bit product, from four 32-bit partial products.
Mul128 Multiply(uint64_t a, uint64_t b) {
    constexpr uint64_t kLow32 = 0xFFFFFFFF;
    const uint64_t a0 = a & kLow32;
    const uint64_t a1 = a >> 32;
    const uint64_t b0 = b & kLow32;
    const uint64_t b1 = b >> 32;
    const uint64_t w0 = a0 * b0;
    const uint64_t t = a1 * b0 + (w0 >> 32);
    const uint64_t w1 = (t & kLow32) + a0 * b1;
    const uint64_t w2 = t >> 32;
    return {a1 * b1 + w2 + (w1 >> 32), a * b};
}

struct Reduced {
    uint64_t octant;  // even, in [0, 7]
    double z;         // remainder in [-pi/4, pi/4]
};

// Payne-Hanek reduction of a large non-negative finite x: multiplies the
// mantissa by the 192 bits of 4/pi that matter for its exponent, keeping the
// integer part modulo 8 and the fraction as the remainder.
Reduced TrigReduce(double x) {
    if (x < kPiOver4) {
        return {0, x};
    }
    uint64_t ix = std::bit_cast<uint64_t>(x);
    const int exp = static_cast<int>((ix >> kMantBits) & kExpMask) - kExpBias - static_cast<int>(kMantBits);
    ix &= ~(kExpMask << kMantBits);
    ix |= uint64_t{1} << kMantBits;

    const unsigned digit = static_cast<unsigned>(exp + 61) / 64;
    const unsigned bitshift = static_cast<unsigned>(exp + 61) % 64;
    const uint64_t* m = kFourOverPiBits;
    const uint64_t z0 = ShiftLeft(m[digit], bitshift) | ShiftRight(m[digit + 1], 64 - bitshift);
    const uint64_t z1 = ShiftLeft(m[digit + 1], bitshift) | ShiftRight(m[digit + 2], 64 - bitshift);
    const uint64_t z2 = ShiftLeft(m[digit + 2], bitshift) | ShiftRight(m[digit + 3], 64 - bitshift);

    const uint64_t z2hi = Multiply(z2, ix).hi;
    const Mul128 z1p = Multiply(z1, ix);
    const uint64_t z0lo = z0 * ix;
    const uint64_t lo = z1p.lo + z2hi;
    const uint64_t carry = lo < z1p.lo ? 1 : 0;
    uint64_t hi = z0lo + z1p.hi + carry;

    uint64_t j = hi >> 61;
    hi = hi << 3 | lo >> 61;
    const uint64_t lz = static_cast<uint64_t>(std::countl_zero(hi));
    const uint64_t e = static_cast<uint64_t>(kExpBias) - (lz + 1);
    hi = ShiftLeft(hi, lz + 1) | ShiftRight(lo, 64 - (lz + 1));
    hi >>= 64 - kMantBits;
    hi |= e << kMantBits;
    double z = std::bit_cast<double>(hi);

    if ((j & 1) == 1) {
        j++;
        j &= 7;
        z--;
    }
    return {j, z * kPiOver4};
}

// Octant (made even) and remainder of a non-negative finite x.
Reduced ReduceToOctant(double x) {
    if (x >= kReduceThreshold) {
        return TrigReduce(x);
    }
    uint64_t j = static_cast<uint64_t>(x * kFourOverPi);
    double y = static_cast<double>(j);
    if ((j & 1) == 1) {
        j++;
        y++;
    }
    j &= 7;
    const double z = ((x - y * kPi4A) - y * kPi4B) - y * kPi4C;
    return {j, z};
}

double SinPoly(double z, double zz) {
    return z + z * zz * ((((((kSin[0] * zz) + kSin[1]) * zz + kSin[2]) * zz + kSin[3]) * zz + kSin[4]) * zz + kSin[5]);
}

double CosPoly(double zz) {
    return 1.0 - 0.5 * zz +
           zz * zz * ((((((kCos[0] * zz) + kCos[1]) * zz + kCos[2]) * zz + kCos[3]) * zz + kCos[4]) * zz + kCos[5]);
}

// Arctangent of x in [0, 0.66] by a rational approximation.
double Xatan(double x) {
    constexpr double P0 = -8.750608600031904122785e-01;
    constexpr double P1 = -1.615753718733365076637e+01;
    constexpr double P2 = -7.500855792314704667340e+01;
    constexpr double P3 = -1.228866684490136173410e+02;
    constexpr double P4 = -6.485021904942025371773e+01;
    constexpr double Q0 = +2.485846490142306297962e+01;
    constexpr double Q1 = +1.650270098316988542046e+02;
    constexpr double Q2 = +4.328810604912902668951e+02;
    constexpr double Q3 = +4.853903996359136964868e+02;
    constexpr double Q4 = +1.945506571482613964425e+02;
    double z = x * x;
    z = z * ((((P0 * z + P1) * z + P2) * z + P3) * z + P4) / (((((z + Q0) * z + Q1) * z + Q2) * z + Q3) * z + Q4);
    z = x * z + x;
    return z;
}

// Arctangent of a non-negative x, reduced to [0, 0.66] first.
double Satan(double x) {
    constexpr double kMorebits = 6.123233995736765886130e-17;  // pi/2 = kPiOver2 + kMorebits
    constexpr double kTan3Pi8 = 2.41421356237309504880;
    if (x <= 0.66) {
        return Xatan(x);
    }
    if (x > kTan3Pi8) {
        return kPiOver2 - Xatan(1 / x) + kMorebits;
    }
    return kPiOver4 + Xatan((x - 1) / (x + 1)) + 0.5 * kMorebits;
}

}  // namespace

double Sin(double x) {
    if (x == 0 || std::isnan(x)) {
        return x;  // keeps the sign of zero
    }
    if (std::isinf(x)) {
        return NaN();
    }
    bool negative = false;
    if (x < 0) {
        x = -x;
        negative = true;
    }
    auto [j, z] = ReduceToOctant(x);
    if (j > 3) {
        negative = !negative;
        j -= 4;
    }
    const double zz = z * z;
    double y = (j == 1 || j == 2) ? CosPoly(zz) : SinPoly(z, zz);
    return negative ? -y : y;
}

double Cos(double x) {
    if (std::isnan(x) || std::isinf(x)) {
        return NaN();
    }
    bool negative = false;
    x = std::fabs(x);
    auto [j, z] = ReduceToOctant(x);
    if (j > 3) {
        j -= 4;
        negative = !negative;
    }
    if (j > 1) {
        negative = !negative;
    }
    const double zz = z * z;
    double y = (j == 1 || j == 2) ? SinPoly(z, zz) : CosPoly(zz);
    return negative ? -y : y;
}

double Asin(double x) {
    if (x == 0) {
        return x;  // keeps the sign of zero
    }
    bool negative = false;
    if (x < 0) {
        x = -x;
        negative = true;
    }
    if (x > 1) {
        return NaN();
    }
    double temp = std::sqrt(1 - x * x);
    if (x > 0.7) {
        temp = kPiOver2 - Satan(temp / x);
    } else {
        temp = Satan(x / temp);
    }
    return negative ? -temp : temp;
}

double Acos(double x) { return kPiOver2 - Asin(x); }

double Atan(double x) {
    if (x == 0) {
        return x;  // keeps the sign of zero
    }
    if (x > 0) {
        return Satan(x);
    }
    return -Satan(-x);
}

}  // namespace zarvok::utils::gomath
