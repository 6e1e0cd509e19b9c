// The seed of a test's random sources: LIFT_TEST_SEED when set and not empty, to replay a
// failure, else a fresh one. While it lives, every failure message of the test names it, and the
// engine's random numbers, with every generator seeded through them, start from it in each world
// the test makes. A test that keeps a generator of its own seeds it from Get().
#pragma once

#include "engine/Random.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

namespace Testing {

class TestSeed {
public:
    TestSeed() : value(Choose()), trace(__FILE__, __LINE__, Describe(value)) {
        Engine::Random::SetStartSeed(value);
    }
    ~TestSeed() { Engine::Random::SetStartSeed(std::nullopt); }
    TestSeed(const TestSeed&) = delete;
    TestSeed& operator=(const TestSeed&) = delete;

    std::uint64_t Get() const { return value; }

    static constexpr const char* VARIABLE = "LIFT_TEST_SEED";

private:
    static std::uint64_t Choose() {
        const char* text = std::getenv(VARIABLE);
        if (text && *text) {
            const std::string_view digits(text);
            std::uint64_t seed = 0;
            const auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), seed);
            if (error == std::errc() && end == digits.data() + digits.size()) return seed;
            ADD_FAILURE() << VARIABLE << " must be a whole number from 0 to 2^64 - 1, got '" << text
                          << "'; a fresh seed is used";
        }
        std::random_device entropy;
        return (std::uint64_t{entropy()} << 32) | entropy();
    }
    static std::string Describe(std::uint64_t seed) {
        return "random seed " + std::to_string(seed) + " (replay: " + VARIABLE + "=" +
               std::to_string(seed) + ")";
    }

    std::uint64_t value;
    ::testing::ScopedTrace trace;
};

}  // namespace Testing
