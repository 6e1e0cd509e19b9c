// Loading and checking the designers' configuration, and its lookups.
#include "game/GameConfig.h"
#include "game/ItemModels.h"

#include "engine/Handle.h"
#include "engine/ProcessStatics.h"
#include "engine/Resources.h"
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

const Engine::ProcessStatics::Registrar resetInstance([] { GameConfig::INSTANCE.reset(); });

// Reads the member `key` of `object` into `out` when present; a member of the wrong type
// is an error naming `where`.
template <typename T>
void ReadMember(const json& object, const char* key, T& out, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return;
    bool fits;
    if constexpr (std::is_same_v<T, std::string>)
        fits = it->is_string();
    else if constexpr (std::is_floating_point_v<T>)
        fits = it->is_number();
    else
        fits = it->is_number_integer();
    if (!fits)
        throw GameConfigError(
            fmt::format("{}.{} has the wrong type ({})", where, key, it->type_name()));
    if constexpr (std::is_integral_v<T>) {
        // Read through 64 bits so that an out-of-range value is refused, not wrapped.
        if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(INT64_MAX))
            throw GameConfigError(fmt::format("{}.{} is out of range", where, key));
        std::int64_t v = it->get<std::int64_t>();
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
            throw GameConfigError(fmt::format("{}.{} = {} is out of range", where, key, v));
        out = static_cast<T>(v);
    } else {
        out = it->get<T>();
    }
}

const json& ArrayMember(const json& object, const char* key) {
    static const json EMPTY = json::array();
    auto it = object.find(key);
    if (it == object.end()) return EMPTY;
    if (!it->is_array()) throw GameConfigError(fmt::format("{} must be an array", key));
    return *it;
}

std::vector<UpgradeStepConfig> ReadTrack(const json& root, const char* key, bool valueIsFactor) {
    std::vector<UpgradeStepConfig> track;
    const json& steps = ArrayMember(root, key);
    for (size_t i = 0; i < steps.size(); ++i) {
        const std::string where = fmt::format("{}[{}]", key, i);
        if (!steps[i].is_object()) throw GameConfigError(where + " must be an object");
        UpgradeStepConfig step;
        ReadMember(steps[i], "value", step.value, where);
        ReadMember(steps[i], "priceCoin", step.priceCoin, where);
        if (!std::isfinite(step.value) || step.value < 0.f || (valueIsFactor && step.value == 0.f))
            throw GameConfigError(fmt::format("{}.value = {} must be {}", where, step.value,
                                              valueIsFactor ? "above 0" : "0 or more"));
        if (step.priceCoin < 0 || (i > 0 && step.priceCoin == 0))
            throw GameConfigError(
                fmt::format("{}.priceCoin = {} must be above 0", where, step.priceCoin));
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
        if (!root.is_object()) throw GameConfigError("the top level must be an object");
        GameConfig config;
        ReadMember(root, "timeWaiting", config.timeWaiting, "GameConfig");
        ReadMember(root, "timeLifting", config.timeLifting, "GameConfig");
        ReadMember(root, "strengthPerSizeBody", config.strengthPerSizeBody, "GameConfig");
        ReadMember(root, "ratioScaleBody", config.ratioScaleBody, "GameConfig");
        for (auto [name, value] :
             {std::pair{"timeWaiting", config.timeWaiting}, {"timeLifting", config.timeLifting}})
            if (!std::isfinite(value) || value < 0.f)
                throw GameConfigError(
                    fmt::format("GameConfig.{} = {} must be 0 or more", name, value));
        if (config.strengthPerSizeBody <= 0)
            throw GameConfigError(fmt::format("GameConfig.strengthPerSizeBody = {} must be above 0",
                                              config.strengthPerSizeBody));
        if (!std::isfinite(config.ratioScaleBody) || config.ratioScaleBody <= 0.f)
            throw GameConfigError(fmt::format("GameConfig.ratioScaleBody = {} must be above 0",
                                              config.ratioScaleBody));

        const json& items = ArrayMember(root, "listItem");
        for (size_t i = 0; i < items.size(); ++i) {
            const std::string where = fmt::format("listItem[{}]", i);
            if (!items[i].is_object()) throw GameConfigError(where + " must be an object");
            ItemConfig item;
            item.id = -1;
            ReadMember(items[i], "id", item.id, where);
            ReadMember(items[i], "priceCoin", item.priceCoin, where);
            ReadMember(items[i], "strength", item.strength, where);
            ReadMember(items[i], "obModel", item.obModel, where);
            ReadMember(items[i], "icon", item.icon, where);
            if (item.id != static_cast<std::int32_t>(i))
                throw GameConfigError(
                    fmt::format("{}.id = {} must equal its position {}", where, item.id, i));
            if (item.strength <= 0)
                throw GameConfigError(
                    fmt::format("{}.strength = {} must be above 0", where, item.strength));
            if (item.priceCoin < 0 || (i > 0 && item.priceCoin == 0))
                throw GameConfigError(
                    fmt::format("{}.priceCoin = {} must be above 0", where, item.priceCoin));
            if (item.obModel.empty())
                throw GameConfigError(where + ".obModel must name a model template");
            if (item.icon.empty()) throw GameConfigError(where + ".icon must name a picture");
            // A designer may name an item that shares another's model template.
            ReadMember(items[i], "name", item.name, where);
            if (item.name.empty()) item.name = ItemConfig::NameOfModel(item.obModel);
            config.listItem.push_back(std::move(item));
        }
        if (config.listItem.empty()) throw GameConfigError("listItem needs at least one item");
        config.listUpgradeLiftingSpeed = ReadTrack(root, "listUpgradeLiftingSpeed", false);
        config.listUpgradeEarningScale = ReadTrack(root, "listUpgradeEarningScale", true);
        return config;
    } catch (const json::exception& e) {
        throw GameConfigError(
            fmt::format("GAME: configuration {} is not valid JSON: {}", source, e.what()));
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
    for (const ItemConfig& item : config.listItem) {
        if (!resources.HasTemplate(item.obModel))
            throw GameConfigError(
                fmt::format("GAME: configuration {}: listItem[{}].obModel '{}' is not a model "
                            "template of the game",
                            RESOURCE_PATH, item.id, item.obModel));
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
