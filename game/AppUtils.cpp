// Number texts, draws, clock forms, ratings, flags and position conversions.
#include "game/AppUtils.h"

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MissingObjectError.h"
#include "engine/PreferenceStore.h"
#include "engine/ProcessStatics.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/TypeName.h"
#include "engine/UISystem.h"
#include "engine/World.h"
#include "framework/AntiCheatPref.h"
#include "framework/FormatError.h"
#include "framework/StoredValueBackup.h"
#include "sdk/AppUtils.h"

#include <fmt/core.h>

#include <charconv>
#include <chrono>
#include <clocale>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace Game {
namespace {

// The generator of RandomInt, made on first use.
std::optional<std::mt19937> rnd;

// Turns numbers into display text, draws random values, reads the clock, rates players, keeps
// player flags and converts positions to canvas coordinates. The mutable state defined here is the
// integer generator, which these two registrations drop so that the next RandomInt seeds a new
// one; float draws go straight to Engine::Random instead. Stored flags are read through ReadFlag,
// which sets unreadable values aside. Viewport, world and screen conversions meet in
// ViewportToCanvasPosition, while WorldToUISpace goes through the canvas's transform.
const Engine::ProcessStatics::Registrar resetRandom([] { rnd.reset(); });
const Engine::Random::Follower followSeed([] { rnd.reset(); });

std::mt19937& Rnd() {
    // Seeding waits for the first draw after a reset, so a seed set in between is the one used. Do
    // not hold the returned reference across a reset, which destroys the generator.
    if (!rnd) rnd.emplace(static_cast<std::mt19937::result_type>(Engine::Random::NewSeed()));
    return *rnd;
}

// Nested causes are the nearest thing to a stack trace that a C++ exception carries.
void AppendCauses(const std::exception& e, std::string& trace) {
    const auto* nested = dynamic_cast<const std::nested_exception*>(&e);
    // The pointer is null when the wrapper was made outside a catch block; rethrow_nested would
    // then end the process.
    if (!nested || !nested->nested_ptr()) return;
    try {
        nested->rethrow_nested();
    } catch (const std::exception& cause) {
        trace +=
            fmt::format("; caused by {}: {}", Engine::FullTypeName(typeid(cause)), cause.what());
        // Recursing inside the handler keeps the cause alive while its own causes are appended,
        // outermost first.
        AppendCauses(cause, trace);
    } catch (...) {
        trace += "; caused by an exception of unknown type";
    }
}

// --- number texts

std::string Compact(std::int64_t number, std::int64_t fullBelow) {
    // With fullBelow 100000, 99999 stays whole, 123999 becomes "123K" and 100000000 becomes
    // "100M". Division cuts rather than rounds, and negative numbers are below the first limit, so
    // they are written in full.
    if (number < fullBelow) return AppUtils::FormatNumber(number);
    if (number < fullBelow * 1000) return AppUtils::FormatNumber(number / 1000) + "K";
    if (number < fullBelow * 1000000) return AppUtils::FormatNumber(number / 1000000) + "M";
    return AppUtils::FormatNumber(number / 1000000000) + "B";
}

// Adds one to a string of decimal digits.
void Increment(std::string& digits) {
    // Carries from the right: "129" becomes "130", and "999" runs out of digits and gains a
    // leading 1 to become "1000".
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// round(|number| * 100) in decimal digits, from the magnitude's 15 significant digits,
// halves away from zero.
std::string HundredthsOf(double magnitude) {
    // Rounding works on decimal text because a double often sits just beside the decimal it was
    // written as. 1.005 gives the digits 100500000000000 and exponent 0, so whole is 3, "100" is
    // kept, and the following 5 raises it to "101".
    const std::string sci = fmt::format("{:.14e}", magnitude);  // d.dddddddddddddde+XX
    const std::size_t e = sci.find('e');
    const std::string digits = sci.substr(0, 1) + sci.substr(2, e - 2);
    const int exponent = std::stoi(sci.substr(e + 1));
    // The value is 0.<digits> * 10^(exponent + 1); times 100 keeps this many digits whole.
    const int whole = exponent + 3;
    // Below 0.001 even the thousandths digit is zero, so nothing can round up.
    if (whole < 0) return "0";
    // The first digit is the thousandths here: 0.005 gives "1" and 0.004 gives "0".
    if (whole == 0) return digits[0] >= '5' ? "1" : "0";
    // From 1e12 up, all 15 digits lie left of the cut; zeros fill the places beyond them.
    if (whole >= static_cast<int>(digits.size()))
        return digits + std::string(static_cast<std::size_t>(whole) - digits.size(), '0');
    std::string kept = digits.substr(0, static_cast<std::size_t>(whole));
    if (digits[static_cast<std::size_t>(whole)] >= '5') Increment(kept);
    return kept;
}

std::string DecimalSeparator() {
    const std::lconv* locale = std::localeconv();
    // An empty or missing separator falls back to a point, so the two decimals never run into the
    // whole part.
    return locale && locale->decimal_point && *locale->decimal_point ? locale->decimal_point : ".";
}

// A decimal 32-bit integer with white space around it and an optional sign.
std::int32_t ParseInt32(std::string_view text) {
    constexpr std::string_view WHITE_SPACE = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(WHITE_SPACE);
    // Text of white space alone becomes empty and is refused below as not a whole number.
    text = first == std::string_view::npos
               ? std::string_view{}
               : text.substr(first, text.find_last_not_of(WHITE_SPACE) - first + 1);
    std::string_view digits = text;
    if (digits.starts_with('+')) {
        // from_chars takes a minus but no plus, so the plus is removed by hand. Clearing "+-5"
        // stops it from being read as -5.
        digits.remove_prefix(1);
        if (digits.starts_with('-')) digits = {};
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Checked before the trailing characters, so an oversized number followed by letters is
    // reported as out of range.
    if (error == std::errc::result_out_of_range)
        throw std::out_of_range(fmt::format("'{}' does not fit a 32-bit integer", text));
    // The end check refuses a number with something after it, such as "12a".
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size())
        throw std::invalid_argument(fmt::format("'{}' is not a whole number", text));
    return value;
}

// --- clock

std::chrono::sys_time<std::chrono::milliseconds> Now() {
    return std::chrono::sys_time<std::chrono::milliseconds>(
        std::chrono::milliseconds(Tessel::AppUtils::CurrentTimeMiliseconds()));
}

// --- flags

bool ReadFlag(const char* key) {
    try {
        return TesselCommon::AntiCheatPref::GetInt(key, 0) == 1;
    } catch (const TesselCommon::FormatError& e) {
        Engine::PreferenceStore& store = Engine::World::Current().GetPreferences();
        // The raw store knows the value under its prefixed name, so the prefix must be added
        // before copying or deleting.
        const std::string storeKey = std::string(TesselCommon::AntiCheatPref::prefix) + key;
        const std::string backupKey = TesselCommon::StoredValueBackup::Keep(store, storeKey);
        // Must follow Keep, which reads the text from this key. Once the key is gone, later reads
        // get the default 0 instead of failing on the same text again.
        store.DeleteKey(storeKey);
        Engine::Log::Error(
            "PREFS: {}; kept it under '{}' and the flag reads as not set from now on", e.what(),
            backupKey);
        return false;
    }
}

// --- positions

const Engine::Canvas& CanvasWithRect(const Engine::Handle<Engine::Canvas>& canvas) {
    const Engine::Canvas& c = *canvas;  // throws when absent
    if (!c.GetTransform().IsRect())
        throw Engine::MissingObjectError(
            fmt::format("missing object: canvas '{}' has no rectangle yet", c.GetName()));
    return c;
}

const Engine::Camera& MainCamera() {
    const Engine::Camera* camera = Engine::Camera::GetMain();
    if (!camera) throw Engine::MissingObjectError("missing object: the scene has no main camera");
    return *camera;
}

}  // namespace

// --- text and logging

void AppUtils::Log(std::string_view msg) {
    Engine::Log::Info("{}", msg);
}

void AppUtils::LogError(const std::exception& e) {
    Engine::Log::Error("{}", e.what());
    // The type and causes go into a second log entry, built up as one line.
    std::string trace = "  thrown as " + Engine::FullTypeName(typeid(e));
    AppendCauses(e, trace);
    Engine::Log::Error("{}", trace);
}

std::string AppUtils::FormatNumber(std::int64_t number) {
    return fmt::format("{}", number);
}

std::string AppUtils::FormatNumber(double number) {
    // NaN and infinities leave here because their text has no exponent for HundredthsOf to parse.
    if (std::isnan(number)) return "NaN";
    if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
    std::string hundredths = HundredthsOf(std::fabs(number));
    // The sign depends on the rounded digits, so -0.001 is written as 0.00 without a minus.
    const bool negative = number < 0 && hundredths.find_first_not_of('0') != std::string::npos;
    // Padding to three digits leaves one before the separator: 0.05 gives "5", then "005", then
    // 0.05.
    if (hundredths.size() < 3) hundredths.insert(0, 3 - hundredths.size(), '0');
    const std::size_t point = hundredths.size() - 2;
    return (negative ? "-" : "") + hundredths.substr(0, point) + DecimalSeparator() +
           hundredths.substr(point);
}

std::string AppUtils::FormatNumberSign(std::int64_t number) {
    if (number < 0) {
        // The magnitude as unsigned, so the most negative number has one too.
        return "-" + fmt::format("{}", 0 - static_cast<std::uint64_t>(number));
    }
    // Zero takes the plus sign too and gives "+0".
    return "+" + FormatNumber(number);
}

std::string AppUtils::FormatSortNumber(std::int64_t number) {
    return Compact(number, 100000);
}

std::string AppUtils::FormatSortNumber2(std::int64_t number) {
    // Shortens earlier than FormatSortNumber: 12345 gives "12K" here and "12345" there.
    return Compact(number, 10000);
}

std::int32_t AppUtils::GetAppVersion() {
    const std::string& version = Engine::World::Current().GetApplication().GetVersion();
    const std::size_t firstDot = version.find('.');
    if (firstDot == std::string::npos)
        throw std::out_of_range(
            fmt::format("version '{}' has no second dot-separated field", version));
    const std::size_t secondDot = version.find('.', firstDot + 1);
    // The second field runs to the next dot or to the end, so "1.27.3" and "1.27" both give 27.
    const std::size_t end = secondDot == std::string::npos ? version.size() : secondDot;
    try {
        return ParseInt32(std::string_view(version).substr(firstDot + 1, end - firstDot - 1));
    } catch (const std::invalid_argument& e) {
        // Thrown again with the whole version in the message but the same type, so callers can
        // still tell a malformed field from one that is too large.
        throw std::invalid_argument(fmt::format("version '{}': {}", version, e.what()));
    } catch (const std::out_of_range& e) {
        throw std::out_of_range(fmt::format("version '{}': {}", version, e.what()));
    }
}

// --- chance

std::int32_t AppUtils::RandomInt(std::int32_t from, std::int32_t to) {
    if (from > to)
        throw std::invalid_argument(
            fmt::format("RandomInt: 'from' ({}) is above 'to' ({})", from, to));
    // Needed because `to` is exclusive: equal bounds would hand the distribution an upper limit
    // below its lower one. RandomInt(1, 4) draws 1, 2 or 3.
    if (from == to) return from;
    return std::uniform_int_distribution<std::int32_t>(from, to - 1)(Rnd());
}

float AppUtils::RandomFloat(float from, float to) {
    return Engine::Random::Range(from, to);
}

bool AppUtils::isOccurrence(float probabilityPercent) {
    // The strict comparison makes a draw of 0 fail a chance of 0.
    return RandomFloat(0.f, 100.f) < probabilityPercent;
}

std::int32_t AppUtils::RandomWithProbably(std::span<const float> probablys) {
    float sum = 0.f;
    for (float weight : probablys) sum += weight;
    const float r = RandomFloat(0.f, sum - 0.1f);
    float total = 0.f;
    for (std::size_t i = 0; i < probablys.size(); ++i) {
        // Each weight owns a half-open stretch of the running total. With weights 30 and 70, r =
        // 29 picks index 0 and r = 30 picks index 1.
        if (total <= r && r < total + probablys[i]) return static_cast<std::int32_t>(i);
        total += probablys[i];
    }
    // Reached when no stretch holds r, and for an empty span, where 0 is not a valid index.
    return 0;
}

std::uint64_t AppUtils::NewShuffleSeed() {
    return Engine::Random::NewSeed();
}

// --- clock

std::int64_t AppUtils::CurrentTimeMiliseconds() {
    return Tessel::AppUtils::CurrentTimeMiliseconds();
}

std::int32_t AppUtils::CurrentTimeSeconds() {
    return static_cast<std::int32_t>(CurrentTimeMiliseconds() / 1000);
}

std::int32_t AppUtils::CurrentDateInt() {
    // One reading for all fields, so a call at midnight cannot mix two dates.
    const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(Now())};
    // Puts year, month and day side by side, so 7 March 2031 gives 20310307 and later dates
    // compare greater.
    const std::int64_t value = std::int64_t{static_cast<int>(date.year())} * 10000 +
                               static_cast<unsigned>(date.month()) * 100 +
                               static_cast<unsigned>(date.day());
    return static_cast<std::int32_t>(value);
}

std::int32_t AppUtils::CurrentTimeInt() {
    const auto now = Now();
    const std::chrono::hh_mm_ss time{now - std::chrono::floor<std::chrono::days>(now)};
    // Hours and minutes share one number without leading zeros: 09:05 gives 905 and 00:07 gives 7.
    return static_cast<std::int32_t>(time.hours().count() * 100 + time.minutes().count());
}

// --- Elo rating

float AppUtils::GetProbabilityWinning(float ratingPlayer1, float ratingPlayer2) {
    // Equal ratings give 0.5; a lead of 400 points gives 1 / (0.1 + 1), about 0.91.
    return 1.f / (std::pow(10.f, (ratingPlayer2 - ratingPlayer1) / 400.f) + 1.f);
}

float AppUtils::GetEloEarns(float ratingPlayer1, float ratingPlayer2, float multiplier,
                            bool isPlayer1Winner) {
    const float p = GetProbabilityWinning(ratingPlayer1, ratingPlayer2);
    // The result is player 1's new rating, not the change. At 1500 each with multiplier 32, a win
    // gives 1516 and a loss 1484.
    return isPlayer1Winner ? ratingPlayer1 + multiplier * (1.f - p)
                           : ratingPlayer1 - multiplier * p;
}

// --- preferences and device

bool AppUtils::GetRemoveAds() {
    return ReadFlag(PREF_REMOVE_ADS);
}

void AppUtils::SetRemoveAds() {
    TesselCommon::AntiCheatPref::SetInt(PREF_REMOVE_ADS, 1);
}

bool AppUtils::IsRated() {
    return ReadFlag(PREF_RATED);
}

void AppUtils::Rate(std::int32_t star) {
    TesselCommon::AntiCheatPref::SetInt(PREF_RATED, 1);
    // The star count is stored as given; IsRated looks only at PREF_RATED, so it is true whatever
    // the count.
    TesselCommon::AntiCheatPref::SetInt(PREF_RATE_STAR, star);
}

bool AppUtils::InternetAvaiable() {
    // Asks only for the reported network state; no request is sent.
    return Engine::World::Current().GetApplication().GetInternetReachability() !=
           Engine::NetworkReachability::NotReachable;
}

// --- positions

glm::vec3 AppUtils::ViewportToCanvasPosition(const Engine::Handle<Engine::Canvas>& canvas,
                                             glm::vec3 viewportPosition) {
    const glm::vec2 size = CanvasWithRect(canvas).GetTransform().GetRectSize();
    // Moves the origin from the viewport's corner to its middle. On a 1080 by 1920 canvas, (0.5,
    // 0.5) gives (0, 0) and (1, 1) gives (540, 960).
    return {(viewportPosition.x - 0.5f) * size.x, (viewportPosition.y - 0.5f) * size.y, 0.f};
}

glm::vec3 AppUtils::WorldToCanvasPosition(const Engine::Handle<Engine::Canvas>& canvas,
                                          glm::vec3 worldPosition) {
    return ViewportToCanvasPosition(canvas, MainCamera().WorldToViewportPoint(worldPosition));
}

glm::vec3 AppUtils::ScreenToCanvasPosition(const Engine::Handle<Engine::Canvas>& canvas,
                                           glm::vec3 screenPosition) {
    // The viewport is the UI's frame: the screen, or its portrait part between bars.
    const Engine::Rect frame = CanvasWithRect(canvas).GetWorld().GetUI().GetFrame();
    const glm::vec2 size = frame.GetSize();
    // Nothing is clamped, so a point in the bars falls outside 0 to 1 and lands beyond the canvas
    // edge.
    return ViewportToCanvasPosition(canvas, {(screenPosition.x - frame.min.x) / size.x,
                                             (screenPosition.y - frame.min.y) / size.y, 0.f});
}

glm::vec2 AppUtils::WorldToUISpace(const Engine::Handle<Engine::Canvas>& canvas,
                                   glm::vec3 worldPos) {
    const Engine::Canvas& c = CanvasWithRect(canvas);
    const glm::vec3 screen = MainCamera().WorldToScreenPoint(worldPos);
    const Engine::Transform& rect = c.GetTransform();
    // Overlay canvases have no camera of their own: the screen point in canvas units is
    // already a point of the canvas's world space.
    glm::vec3 local =
        rect.InverseTransformPoint(glm::vec3(c.ScreenToCanvas({screen.x, screen.y}), 0.f));
    // Flattening in local space puts the point on the canvas plane before it returns to world
    // space, even if the canvas is tilted.
    local.z = 0.f;
    const glm::vec3 world = rect.TransformPoint(local);
    return {world.x, world.y};
}

// --- objects

void AppUtils::RemoveAllChild(const Engine::Handle<Engine::GameObject>& object) {
    Engine::GameObject& parent = *object;
    // Destruction waits for the end of the frame, but a copy keeps the walk safe anyway.
    const std::vector<Engine::Transform*> children = parent.GetTransform().GetChildren();
    // Only direct children are passed to Destroy; the parent itself stays.
    for (Engine::Transform* child : children) parent.GetWorld().Destroy(child->GetGameObject());
}

}  // namespace Game
