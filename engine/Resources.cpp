// Resource look-ups and template instantiation.
#include "engine/Resources.h"

#include "engine/CallbackGuard.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace Engine {

// Serves files through the reader and templates, sprites and clips from maps keyed by path.
// Registration fills the maps, and a path must be registered before it can be found. Instantiate
// makes a root object in the world and lets the template's builder fill it.
Resources::Resources(World& world, std::unique_ptr<IResourceReader> reader)
    : world(world), reader(std::move(reader)) {}

std::optional<std::string> Resources::LoadText(std::string_view path) const {
    if (!reader || path.empty()) return std::nullopt;
    std::string p(path);
    // For "a/b" this tries "a/b", "a/b.json" and "a/b.txt"; the first that exists wins, even if
    // its text is empty.
    for (const char* ext : {"", ".json", ".txt"})
        if (auto text = reader->Read(p + ext)) return text;
    return std::nullopt;
}

std::optional<std::string> Resources::LoadData(std::string_view path,
                                               std::string_view extension) const {
    if (!reader || path.empty()) return std::nullopt;
    if (auto data = reader->Read(std::string(path) + std::string(extension))) return data;
    return reader->Read(path);
}

void Resources::RegisterTemplate(std::string path, TemplateBuilder builder) {
    // Registering a path again replaces its builder.
    templates[std::move(path)] = std::move(builder);
}

bool Resources::HasTemplate(std::string_view path) const {
    return templates.find(path) != templates.end();
}

GameObject* Resources::Instantiate(std::string_view path, Transform* parent) {
    auto it = templates.find(path);
    if (it == templates.end()) {
        Log::Error("RESOURCES: no template registered under '{}'; nothing instantiated", path);
        return nullptr;
    }
    // "ui/Panel" gives "Panel"; a path without a slash is the name itself.
    size_t slash = path.rfind('/');
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    // Opened before the root exists and closed only on leaving, by return or exception, so Awake
    // waits until the builder has filled in the fields.
    World::BuildScope scope(world);
    GameObject& root = world.CreateObject(name, parent);
    // A builder that throws leaves what it made so far; the caller gets it, as with any
    // half-built object, and the error goes to the caller.
    it->second(root);
    return &root;
}

void Resources::RegisterSprite(Sprite sprite) {
    std::string key = sprite.path;
    // A repeated path assigns over the stored sprite, so pointers from LoadSprite stay valid but
    // show the new content.
    sprites[std::move(key)] = std::move(sprite);
}

const Sprite* Resources::LoadSprite(std::string_view path) const {
    auto it = sprites.find(path);
    return it == sprites.end() ? nullptr : &it->second;
}

void Resources::RegisterClip(AudioClip clip) {
    std::string key = clip.path;
    clips[std::move(key)] = std::move(clip);
}

const AudioClip* Resources::LoadClip(std::string_view path) const {
    auto it = clips.find(path);
    return it == clips.end() ? nullptr : &it->second;
}

}  // namespace Engine
