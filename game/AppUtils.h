// The game's static utilities: the short number texts every counter and price shows,
// random draws, the UTC clock in a few fixed forms, Elo ratings, three flags in the
// enciphered preference store, and conversions of positions between the scene, the screen
// and the UI canvas. Main thread only; the shared generator is not locked.
#pragma once

#include "engine/Handle.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {
class Canvas;
class GameObject;
}  // namespace Engine

namespace Game {

class AppUtils {
public:
    // Integer flags in the enciphered preference store.
    static constexpr const char* PREF_REMOVE_ADS = "pref_remove_ads";
    static constexpr const char* PREF_RATED = "pref_rated";
    static constexpr const char* PREF_RATE_STAR = "pref_rate_star";

    // --- text and logging

    // Writes `msg` to the platform log as an information line.
    static void Log(std::string_view msg);
    // Writes the exception's message, then what it was (its type and any nested causes:
    // a C++ exception carries no stack trace), as two error lines.
    static void LogError(const std::exception& e);

    // Plain decimal digits, no grouping, a minus sign when negative: 1234567 -> "1234567".
    static std::string FormatNumber(std::int64_t number);
    // Any other integer type reads as a 64-bit one, so FormatNumber(int) is not ambiguous.
    template <std::integral T>
    requires(!std::same_as<T, std::int64_t>) static std::string FormatNumber(T number) {
        return FormatNumber(static_cast<std::int64_t>(number));
    }
    // Exactly two decimals with the current locale's decimal separator: 2.5 -> "2.50". The
    // value is taken to 15 significant digits and then rounded half away from zero, so
    // 2.675 -> "2.68"; a result that rounds to zero has no minus sign. NaN and the
    // infinities give "NaN", "Infinity" and "-Infinity".
    static std::string FormatNumber(double number);
    // "-" and the magnitude's digits for a negative number, else "+" and the digits:
    // 0 -> "+0", -12 -> "-12".
    static std::string FormatNumberSign(std::int64_t number);
    // The compact form of amounts, at least three digits before a suffix: below 100000
    // (negatives included) in full; then number / 1000 and "K" up to 99999999; then
    // number / 1000000 and "M" up to 99999999999; then number / 1000000000 and "B". The
    // divisions cut the remainder off: 123456789 -> "123M".
    static std::string FormatSortNumber(std::int64_t number);
    // The same with every bound ten times lower: 9999 -> "9999", 10000 -> "10K".
    static std::string FormatSortNumber2(std::int64_t number);
    // The second dot-separated field of the application's version text as an integer
    // ("1.12.0" -> 12; white space around it and a sign are allowed). Throws
    // std::out_of_range when the text has no dot or the field does not fit 32 bits, and
    // std::invalid_argument when the field is not a number.
    static std::int32_t GetAppVersion();

    // --- numbers

    // `value` cut toward zero to a whole number; past the 64-bit range (the infinities
    // included) it is held at the end of the range it passed, and NaN gives 0. Inline: the
    // height label converts every frame.
    static std::int64_t TruncateToInt64(float value) {
        // 2^63, exact in a float; every float of smaller magnitude converts without overflow.
        constexpr float RANGE_END = 9223372036854775808.f;
        if (std::isnan(value)) return 0;
        if (value >= RANGE_END) return std::numeric_limits<std::int64_t>::max();
        if (value <= -RANGE_END) return std::numeric_limits<std::int64_t>::min();
        return static_cast<std::int64_t>(value);
    }

    // --- chance

    // A uniform integer from `from` inclusive to `to` exclusive (`from` when they are
    // equal), from the game's generator, seeded on first use by Engine::Random::NewSeed
    // (the clock, or the seed a test or tool gave Engine::Random::Seed).
    // Throws std::invalid_argument when `from` > `to`.
    static std::int32_t RandomInt(std::int32_t from, std::int32_t to);
    // A uniform float from `from` to `to`, both ends included (the engine's float draw).
    static float RandomFloat(float from, float to);
    // Draws a float in [0, 100], both ends included, and answers draw < probabilityPercent.
    static bool isOccurrence(float probabilityPercent);
    // An index chosen with the given weights: r is drawn in [0, sum - 0.1] and the first
    // index i whose range [T, T + weight) (T the sum of the weights before it) holds r is
    // the answer; 0 when none does (an empty list, say). A weight of 0 is never chosen.
    static std::int32_t RandomWithProbably(std::span<const float> probablys);
    // Shuffles in place with a generator made for this call alone: for n from the length
    // down to 2, swaps the element at n - 1 with one drawn uniformly from [0, n).
    template <typename T>
    static void Shuffle(std::span<T> array) {
        std::mt19937_64 generator(NewShuffleSeed());
        for (std::size_t n = array.size(); n > 1; --n) {
            const std::size_t k = std::uniform_int_distribution<std::size_t>(0, n - 1)(generator);
            using std::swap;
            swap(array[n - 1], array[k]);
        }
    }
    template <typename T>
    static void Shuffle(std::vector<T>& array) {
        Shuffle(std::span<T>(array));
    }

    // --- clock, all in UTC, through the SDK's clock (Tessel::AppUtils)

    // Milliseconds since 1970-01-01 00:00:00 UTC, the fraction cut off.
    static std::int64_t CurrentTimeMiliseconds();
    // CurrentTimeMiliseconds() / 1000, the fraction cut off, kept in 32 bits (it wraps in
    // January 2038, as a 32-bit count of seconds does).
    static std::int32_t CurrentTimeSeconds();
    // year * 10000 + month * 100 + day of the current UTC date: 5 March 2025 -> 20250305.
    static std::int32_t CurrentDateInt();
    // hour * 100 + minute of the current UTC time, 0 to 2359: 09:07 -> 907.
    static std::int32_t CurrentTimeInt();

    // --- Elo rating, in 32-bit float arithmetic

    // Player 1's expected score: 1 / (10^((ratingPlayer2 - ratingPlayer1) / 400) + 1).
    static float GetProbabilityWinning(float ratingPlayer1, float ratingPlayer2);
    // Player 1's new rating: + multiplier * (1 - P) when player 1 won, - multiplier * P
    // when not, P being GetProbabilityWinning.
    static float GetEloEarns(float ratingPlayer1, float ratingPlayer2, float multiplier,
                             bool isPlayer1Winner);

    // --- preferences (the enciphered store of the current world) and device

    // Whether PREF_REMOVE_ADS holds 1 (default 0). A stored value that is not a whole
    // number is logged, kept aside beside its key and removed, and reads as 0.
    static bool GetRemoveAds();
    // Stores 1 under PREF_REMOVE_ADS.
    static void SetRemoveAds();
    // Whether PREF_RATED holds 1 (default 0); a bad stored value as for GetRemoveAds.
    static bool IsRated();
    // Stores 1 under PREF_RATED, then `star` under PREF_RATE_STAR.
    static void Rate(std::int32_t star);
    // True unless the platform reports the network as not reachable.
    static bool InternetAvaiable();

    // --- scene, screen and canvas positions. Each throws Engine::MissingObjectError when
    // the canvas is absent or has no rectangle; those through the scene also when there is
    // no main camera.

    // ((x - 0.5) * W, (y - 0.5) * H, 0) for viewport coordinates x, y (0 to 1 across the
    // screen) and the canvas rectangle's size W x H: a position from the canvas centre,
    // in canvas units.
    static glm::vec3 ViewportToCanvasPosition(const Engine::Handle<Engine::Canvas>& canvas,
                                              glm::vec3 viewportPosition);
    // The main camera's viewport position of the scene point, through
    // ViewportToCanvasPosition.
    static glm::vec3 WorldToCanvasPosition(const Engine::Handle<Engine::Canvas>& canvas,
                                           glm::vec3 worldPosition);
    // The screen point's place across the UI's frame (x and y from 0 to 1), through
    // ViewportToCanvasPosition.
    static glm::vec3 ScreenToCanvasPosition(const Engine::Handle<Engine::Canvas>& canvas,
                                            glm::vec3 screenPosition);
    // The scene point projected to the screen by the main camera, taken into the canvas
    // rectangle's plane (local z 0) and given as a UI world position (canvas units from
    // the screen's lower left corner): where a UI object must be to cover the point.
    static glm::vec2 WorldToUISpace(const Engine::Handle<Engine::Canvas>& canvas,
                                    glm::vec3 worldPos);

    // --- objects

    // Destroys every child of `object` (at the end of the frame, as every destruction).
    // Throws Engine::MissingObjectError when the object is absent.
    static void RemoveAllChild(const Engine::Handle<Engine::GameObject>& object);

private:
    static std::uint64_t NewShuffleSeed();
};

}  // namespace Game
