#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "game/framework/VDBehaviour.h"

namespace kuji {

// Loads resources by path from the content folders, typed.
class AResourcesManager : public VDBehaviour {
public:
    static engine::Resources& Content() { return engine::Engine::Current().GetSystem<engine::Resources>(); }

    // The resource at `path` as T (a component type gives that component of a prefab's root), or null.
    template <class T>
    static T* Load(const std::string& path) {
        return Content().Load<T>(path);
    }

    // path + startIndex, path + (startIndex + 1), ... until the first index that yields nothing.
    template <class T>
    static std::vector<T*> LoadIterator(const std::string& path, int startIndex, const std::string& typeName) {
        std::vector<T*> loaded;
        for (int i = startIndex;; ++i) {
            T* item = Load<T>(path + std::to_string(i));
            if (!item) break;
            loaded.push_back(item);
        }
        LogLoaded(path, loaded.size(), typeName);
        return loaded;
    }

    // Every resource of type T in `folder`, by name (a later duplicate replaces an earlier one).
    template <class T>
    static std::map<std::string, T*> LoadDictionary(const std::string& folder, const std::string& typeName) {
        std::map<std::string, T*> loaded;
        for (auto& [name, item] : Content().LoadAll<T>(folder))
            if (item) loaded[name] = item;
        LogLoaded(folder, loaded.size(), typeName);
        return loaded;
    }

private:
    static void LogLoaded(const std::string& path, size_t count, const std::string& typeName) {
        engine::Log::Info("[" + path + "] : " + std::to_string(count) + " " + typeName + " load !");
    }
};

}  // namespace kuji
