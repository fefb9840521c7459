// The random numbers of the simulation: fixed integer algorithms, so that the
// same seed gives the same numbers on every platform, compiler, build type and
// thread count.
//
// Each replication has a stream of its own, a xoshiro256++ generator whose
// four state words are words 4i .. 4i+3 of the SplitMix64 sequence that starts
// at mix64(seed). A replication's numbers therefore depend only on the seed
// and its index i, never on which thread runs it or what ran before.
#pragma once

#include <cstdint>

namespace tarnek::design {

// The SplitMix64 finaliser: a bijection on 64-bit words that mixes every bit.
constexpr std::uint64_t mix64(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// SplitMix64: a Weyl sequence put through mix64. Its k-th word is
// mix64(start + k * gamma), so a position can be reached without stepping.
class SplitMix64 {
public:
    static constexpr std::uint64_t gamma = 0x9e3779b97f4a7c15ULL;

    constexpr explicit SplitMix64(std::uint64_t start) : state_(start) {}

    constexpr std::uint64_t next() {
        state_ += gamma;
        return mix64(state_);
    }

    // Moves on by `words` words without producing them.
    constexpr void skip(std::uint64_t words) { state_ += words * gamma; }

private:
    std::uint64_t state_;
};

// xoshiro256++ (Blackman and Vigna): 256 bits of state, period 2^256 - 1.
class Xoshiro256 {
public:
    constexpr Xoshiro256(std::uint64_t s0, std::uint64_t s1, std::uint64_t s2, std::uint64_t s3)
        : s_{s0, s1, s2, s3} {}

    constexpr std::uint64_t next() {
        const std::uint64_t result = rotl(s_[0] + s_[3], 23) + s_[0];
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }

    // A uniform double in (0, 1]: 53 random bits, never 0, so that its
    // logarithm is finite.
    constexpr double next_open_unit() {
        return static_cast<double>(static_cast<std::int64_t>((next() >> 11) + 1)) * 0x1.0p-53;
    }

    // A uniform double in [0, 1).
    constexpr double next_unit() {
        return static_cast<double>(static_cast<std::int64_t>(next() >> 11)) * 0x1.0p-53;
    }

private:
    static constexpr std::uint64_t rotl(std::uint64_t x, int k) {
        return (x << k) | (x >> (64 - k));
    }

    std::uint64_t s_[4];
};

// The stream of replication `index` under `seed`. SplitMix64 never gives four
// zero words in a row (mix64 is a bijection), so the state is never all zero.
constexpr Xoshiro256 replication_stream(std::uint64_t seed, std::uint64_t index) {
    SplitMix64 words(mix64(seed));
    words.skip(4 * index);
    const std::uint64_t s0 = words.next();
    const std::uint64_t s1 = words.next();
    const std::uint64_t s2 = words.next();
    const std::uint64_t s3 = words.next();
    return Xoshiro256(s0, s1, s2, s3);
}

}  // namespace tarnek::design
