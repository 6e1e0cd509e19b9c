// The application's resources: text and data files read through the platform's resource
// reader, templates (object builders registered by path and instantiated under a parent),
// sprites and audio clips. A missing resource answers none. Main thread only.
#pragma once

#include "engine/AudioClip.h"
#include "engine/IResourceReader.h"
#include "engine/Sprite.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class GameObject;
class Transform;
class World;

class Resources {
public:
    // Fills the root object of a new instance: children, components and their fields.
    using TemplateBuilder = std::function<void(GameObject& root)>;

    Resources(World& world, std::unique_ptr<IResourceReader> reader);

    // Text of the resource at `path`, tried as given, then with ".json" and ".txt" added,
    // as resource paths are written without extension. None when no such file exists.
    std::optional<std::string> LoadText(std::string_view path) const;
    // Bytes of the data file at `path` followed by `extension` (".png"), else at `path` as
    // given. None when neither exists or the path is empty.
    std::optional<std::string> LoadData(std::string_view path, std::string_view extension) const;

    void RegisterTemplate(std::string path, TemplateBuilder builder);
    bool HasTemplate(std::string_view path) const;
    // A new object named after the last part of `path`, built by the template under
    // `parent` (nullptr: the scene root). The components' Awake runs after the build, for
    // objects the builder left active. An unknown path is logged and answers nullptr.
    GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);

    void RegisterSprite(Sprite sprite);
    const Sprite* LoadSprite(std::string_view path) const;
    void RegisterClip(AudioClip clip);
    const AudioClip* LoadClip(std::string_view path) const;

    void SetReader(std::unique_ptr<IResourceReader> newReader) { reader = std::move(newReader); }

private:
    World& world;
    std::unique_ptr<IResourceReader> reader;
    std::map<std::string, TemplateBuilder, std::less<>> templates;
    std::map<std::string, Sprite, std::less<>> sprites;
    std::map<std::string, AudioClip, std::less<>> clips;
};

}  // namespace Engine
