// Loading and checking the designers' configuration, and its lookups.
#include "game/GameConfig.h"
#include "game/ItemModels.h"

#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/ProcessStatics.h"
#include "engine/Resources.h"
#include "engine/Utf8.h"
#include "engine/World.h"
#include "game/GameData.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Game {

std::shared_ptr<const GameConfig> GameConfig::INSTANCE;

namespace {

using nlohmann::json;

const Engine::ProcessStatics::Registrar resetGameConfig([] { GameConfig::INSTANCE.reset(); });

// A value as an error line may quote it: its JSON text, cut short when long.
std::string Shown(const json& value) {
    return Engine::Utf8::Excerpt(value.dump(-1, ' ', false, json::error_handler_t::replace));
}

// Reads the member `key` of `object` into `out` when present, and answers whether it was.
// A member that is not of the field's kind is an error naming `where` and what was expected.
template <typename T>
bool ReadMember(const json& object, const char* key, T& out, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return false;
    const char* expected;
    bool fits;
    if constexpr (std::is_same_v<T, std::string>) {
        fits = it->is_string();
        expected = "a text";
    } else if constexpr (std::is_floating_point_v<T>) {
        fits = it->is_number();
        expected = "a number";
    } else {
        fits = it->is_number_integer();
        expected = "a whole number";
    }
    if (!fits)
        throw GameConfigError(
            fmt::format("{}.{} = {} must be {}", where, key, Shown(*it), expected));
    if constexpr (std::is_integral_v<T>) {
        // Read through 64 bits so that an out-of-range value is refused, not wrapped.
        if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(INT64_MAX))
            throw GameConfigError(
                fmt::format("{}.{} = {} is out of range", where, key, Shown(*it)));
        std::int64_t v = it->get<std::int64_t>();
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
            throw GameConfigError(fmt::format("{}.{} = {} is out of range", where, key, v));
        out = static_cast<T>(v);
    } else if constexpr (std::is_floating_point_v<T>) {
        const double v = it->get<double>();
        if (!(std::fabs(v) <= double(std::numeric_limits<T>::max())))
            throw GameConfigError(
                fmt::format("{}.{} = {} is out of range", where, key, Shown(*it)));
        out = static_cast<T>(v);
    } else {
        out = it->get<T>();
    }
    return true;
}

const json& ArrayMember(const json& object, const char* key) {
    static const json EMPTY = json::array();
    auto it = object.find(key);
    if (it == object.end()) return EMPTY;
    if (!it->is_array())
        throw GameConfigError(fmt::format("{} = {} must be an array", key, Shown(*it)));
    return *it;
}

// A value the game plays with although the designers probably did not mean it.
template <typename... Args>
void Warn(std::string_view source, fmt::format_string<Args...> f, Args&&... args) {
    Engine::Log::Warning("GAME: configuration {}: {}", source,
                         fmt::format(f, std::forward<Args>(args)...));
}

// A price is what a purchase takes from the coins: below 0 it would pay the player, and
// its negation may not even exist in 64 bits.
void RefuseNegativePrice(std::int64_t price, const std::string& where) {
    if (price < 0)
        throw GameConfigError(fmt::format("{}.priceCoin = {} must be 0 or more", where, price));
}

std::vector<UpgradeStepConfig> ReadTrack(const json& root, const char* key, bool valueIsFactor,
                                         std::string_view source) {
    std::vector<UpgradeStepConfig> track;
    const json& steps = ArrayMember(root, key);
    for (size_t i = 0; i < steps.size(); ++i) {
        const std::string where = fmt::format("{}[{}]", key, i);
        if (!steps[i].is_object())
            throw GameConfigError(fmt::format("{} = {} must be an object", where, Shown(steps[i])));
        UpgradeStepConfig step;
        ReadMember(steps[i], "value", step.value, where);
        ReadMember(steps[i], "priceCoin", step.priceCoin, where);
        // A lifting phase length, or the factor a sale multiplies the strength by: a negative
        // one has no meaning and, as a factor, would overflow the coins.
        if (step.value < 0.f)
            throw GameConfigError(
                fmt::format("{}.value = {} must be 0 or more", where, step.value));
        if (valueIsFactor && step.value == 0.f)
            Warn(source, "{}.value is 0: a sale at this level earns nothing", where);
        RefuseNegativePrice(step.priceCoin, where);
        if (i > 0 && step.priceCoin == 0)
            Warn(source, "{}.priceCoin is 0: this step costs nothing", where);
        track.push_back(step);
    }
    if (track.empty()) throw GameConfigError(fmt::format("{} needs at least one step", key));
    return track;
}

}  // namespace

std::string ItemConfig::NameOfModel(const std::string& modelPath) {
    std::string name = modelPath.substr(modelPath.find_last_of('/') + 1);
    if (!name.empty())
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

GameConfig GameConfig::Parse(std::string_view text, std::string_view source) {
    try {
        json root = json::parse(text);
        if (!root.is_object())
            throw GameConfigError(fmt::format("the top level = {} must be an object", Shown(root)));
        GameConfig config;
        auto readOrDefault = [&](const char* key, auto& field) {
            if (!ReadMember(root, key, field, "GameConfig"))
                Warn(source, "GameConfig.{} is missing; using the default {}", key, field);
        };
        readOrDefault("timeWaiting", config.timeWaiting);
        readOrDefault("timeLifting", config.timeLifting);
        readOrDefault("strengthPerSizeBody", config.strengthPerSizeBody);
        readOrDefault("ratioScaleBody", config.ratioScaleBody);
        // Below 0 a phase would never end; the body's growth divides by the one and takes
        // the root of the other.
        for (auto [name, value] :
             {std::pair{"timeWaiting", config.timeWaiting}, {"timeLifting", config.timeLifting}})
            if (value < 0.f)
                throw GameConfigError(
                    fmt::format("GameConfig.{} = {} must be 0 or more", name, value));
        if (config.strengthPerSizeBody <= 0)
            throw GameConfigError(fmt::format("GameConfig.strengthPerSizeBody = {} must be above 0",
                                              config.strengthPerSizeBody));
        if (config.ratioScaleBody <= 0.f)
            throw GameConfigError(fmt::format("GameConfig.ratioScaleBody = {} must be above 0",
                                              config.ratioScaleBody));

        const json& items = ArrayMember(root, "listItem");
        for (size_t i = 0; i < items.size(); ++i) {
            const std::string where = fmt::format("listItem[{}]", i);
            if (!items[i].is_object())
                throw GameConfigError(
                    fmt::format("{} = {} must be an object", where, Shown(items[i])));
            ItemConfig item;
            if (!ReadMember(items[i], "id", item.id, where))
                throw GameConfigError(
                    fmt::format("{} has no id (it must be its position, {})", where, i));
            ReadMember(items[i], "priceCoin", item.priceCoin, where);
            ReadMember(items[i], "strength", item.strength, where);
            ReadMember(items[i], "obModel", item.obModel, where);
            ReadMember(items[i], "icon", item.icon, where);
            if (item.id != static_cast<std::int32_t>(i))
                throw GameConfigError(
                    fmt::format("{}.id = {} must equal its position {}", where, item.id, i));
            if (item.strength <= 0)
                Warn(source, "{}.strength is {}: a lift of it adds no strength", where,
                     item.strength);
            RefuseNegativePrice(item.priceCoin, where);
            if (i > 0 && item.priceCoin == 0)
                Warn(source, "{}.priceCoin is 0: the item costs nothing", where);
            // A designer may name an item that shares another's model template.
            ReadMember(items[i], "name", item.name, where);
            if (item.name.empty()) item.name = ItemConfig::NameOfModel(item.obModel);
            config.listItem.push_back(std::move(item));
        }
        if (config.listItem.empty()) throw GameConfigError("listItem needs at least one item");
        config.listUpgradeLiftingSpeed = ReadTrack(root, "listUpgradeLiftingSpeed", false, source);
        config.listUpgradeEarningScale = ReadTrack(root, "listUpgradeEarningScale", true, source);
        return config;
    } catch (const json::exception& e) {
        throw GameConfigError(fmt::format("GAME: configuration {} is not valid JSON: {}", source,
                                          Engine::Utf8::Excerpt(e.what(), 160)));
    } catch (const GameConfigError& e) {
        const std::string message = e.what();
        if (message.starts_with("GAME:")) throw;
        throw GameConfigError(fmt::format("GAME: configuration {}: {}", source, message));
    }
}

void GameConfig::Init() {
    Engine::Resources& resources = Engine::World::Current().GetResources();
    std::optional<std::string> text = resources.LoadText(RESOURCE_PATH);
    if (!text)
        throw GameConfigError(
            fmt::format("GAME: configuration {} is missing from the resources; the game "
                        "cannot start without it",
                        RESOURCE_PATH));
    GameConfig config = Parse(*text, RESOURCE_PATH);
    // A missing model or picture leaves the hands or the views empty; the game plays on.
    for (const ItemConfig& item : config.listItem) {
        if (!resources.HasTemplate(item.obModel))
            Warn(RESOURCE_PATH,
                 "listItem[{}].obModel '{}' is not a model template of the game; the item is "
                 "lifted with empty hands",
                 item.id, Engine::Utf8::Excerpt(item.obModel));
        // The icon is a picture file named by the configuration; a designer adds an item
        // with its files only. A missing file is the renderer's to report.
        if (!resources.LoadSprite(item.icon))
            resources.RegisterSprite(
                Engine::Sprite{item.icon, ItemModels::ICON_SIZE, ItemModels::ICON_SIZE});
    }
    INSTANCE = std::make_shared<const GameConfig>(std::move(config));
}

const GameConfig& GameConfig::Get() {
    if (!INSTANCE) Engine::ThrowMissingObject(typeid(GameConfig));
    return *INSTANCE;
}

const UpgradeStepConfig& GameConfig::GetLiftingSpeed() const {
    return GetLiftingSpeed(GameData::Get().upgradeLiftingSpeed);
}
const UpgradeStepConfig* GameConfig::GetNextLiftingSpeed() const {
    return GetNextLiftingSpeed(GameData::Get().upgradeLiftingSpeed);
}
const UpgradeStepConfig& GameConfig::GetEarningScale() const {
    return GetEarningScale(GameData::Get().upgradeEarningScale);
}
const UpgradeStepConfig* GameConfig::GetNextEarningScale() const {
    return GetNextEarningScale(GameData::Get().upgradeEarningScale);
}

const ItemConfig* GameConfig::GetItemConfig(std::int32_t id) const {
    auto it = std::find_if(listItem.begin(), listItem.end(),
                           [id](const ItemConfig& i) { return i.id == id; });
    return it == listItem.end() ? nullptr : &*it;
}

const ItemConfig* GameConfig::ItemAfter(std::int32_t id, int places) const {
    // Only positions that have `places` items after them are visited; the id then serves
    // as the position, which is the same place since ids equal positions.
    const std::int64_t n = static_cast<std::int64_t>(listItem.size());
    for (std::int64_t p = 0; p < n - places; ++p)
        if (listItem[p].id == id) return &listItem[static_cast<size_t>(id) + places];
    return nullptr;
}

const ItemConfig* GameConfig::GetNextItemConfig(std::int32_t id) const {
    return ItemAfter(id, 1);
}
const ItemConfig* GameConfig::GetNextItemConfig2(std::int32_t id) const {
    return ItemAfter(id, 2);
}

namespace {

const UpgradeStepConfig& StepAt(const std::vector<UpgradeStepConfig>& track, std::int32_t level) {
    const std::int64_t last = static_cast<std::int64_t>(track.size()) - 1;
    return track.at(static_cast<size_t>(std::clamp<std::int64_t>(level, 0, last)));
}

const UpgradeStepConfig* StepAbove(const std::vector<UpgradeStepConfig>& track,
                                   std::int32_t level) {
    const std::int64_t next = static_cast<std::int64_t>(level) + 1;
    if (next < 0 || next > static_cast<std::int64_t>(track.size()) - 1) return nullptr;
    return &track[static_cast<size_t>(next)];
}

}  // namespace

const UpgradeStepConfig& GameConfig::GetLiftingSpeed(std::int32_t level) const {
    return StepAt(listUpgradeLiftingSpeed, level);
}
const UpgradeStepConfig* GameConfig::GetNextLiftingSpeed(std::int32_t level) const {
    return StepAbove(listUpgradeLiftingSpeed, level);
}
const UpgradeStepConfig& GameConfig::GetEarningScale(std::int32_t level) const {
    return StepAt(listUpgradeEarningScale, level);
}
const UpgradeStepConfig* GameConfig::GetNextEarningScale(std::int32_t level) const {
    return StepAbove(listUpgradeEarningScale, level);
}

}  // namespace Game
