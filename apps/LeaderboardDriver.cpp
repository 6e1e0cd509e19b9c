// The driver's `leaderboard` command over the SDK's leaderboard facade.
#include "apps/LeaderboardDriver.h"

#include "engine/Utf8.h"
#include "engine/World.h"
#include "platform/local/QuitSignals.h"
#include "sdk/leaderboard/TesselLeaderboard.h"
#include "server/message/MessageJson.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace Apps {
namespace {

// The whole number `text`, none when it is not one (or out of range).
std::optional<std::int32_t> WholeNumber(std::string_view text) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// What the callback heard: whether it was called and the rows' JSON when there was an answer.
struct Heard {
    bool called = false;
    std::optional<nlohmann::json> answer;
};

}  // namespace

nlohmann::json LeaderboardDriver::Command(Engine::World& world, std::string_view argument) {
    const std::size_t blank = argument.find(' ');
    const std::optional<std::int32_t> board =
        blank == std::string_view::npos ? std::nullopt : WholeNumber(argument.substr(0, blank));
    const std::optional<std::int32_t> rows =
        blank == std::string_view::npos ? std::nullopt : WholeNumber(argument.substr(blank + 1));
    if (!board || !rows || *rows < 0)
        return {{"ok", false},
                {"error", "leaderboard needs BOARD and N, whole numbers (N at least 0), got " +
                              Engine::Utf8::Quote(argument)}};

    // Shared with the callback, which outlives this command on the answer list.
    const auto heard = std::make_shared<Heard>();
    const std::int32_t boardId = *board;
    Tessel::TesselLeaderboard::GetTopRank(
        boardId, *rows, std::nullopt,
        [heard, boardId](const Tessel::TesselLeaderboard::SCLeaderBoard* answer) {
            if (heard->called) return;
            if (answer && answer->leaderBoardId != boardId) return;
            heard->called = true;
            if (answer)
                heard->answer =
                    nlohmann::json::parse(com::tessel::sdk::message::MessageJson::ToText(*answer));
        });
    if (heard->called && !heard->answer)
        return {{"ok", false},
                {"error",
                 "leaderboard: no answer: the SDK is not started or the game has no "
                 "server client"}};

    // Frames of no duration: the game's time stands while the request is on its way.
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(ANSWER_WAIT_SECONDS);
    while (!heard->called && std::chrono::steady_clock::now() < until &&
           !Platform::QuitSignals::IsRaised()) {
        world.Step(0.f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!heard->answer)
        return {
            {"ok", false},
            {"error", "leaderboard: no answer for board " + std::to_string(boardId) + " within " +
                          std::to_string(static_cast<int>(ANSWER_WAIT_SECONDS)) + " s"}};
    nlohmann::json list = nlohmann::json::array();
    const nlohmann::json& infos = (*heard->answer)["userInfos"];
    if (infos.is_array())
        for (const nlohmann::json& row : infos)
            list.push_back(
                {{"id", row["id"]}, {"rank", row["rank"]}, {"properties", row["properties"]}});
    return {{"ok", true}, {"leaderBoardId", boardId}, {"rows", list}};
}

}  // namespace Apps
