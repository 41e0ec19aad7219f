#pragma once
// AssetCache: loads each key once and keeps the result, success or failure,
// for the rest of the run, so a missing sprite is searched for once and not
// every frame. The cache owns what it loaded; pointers stay valid for the
// cache's life (entries are never removed).
#include <memory>
#include <string>
#include <unordered_map>

template <class T>
class AssetCache {
public:
    struct Slot {
        std::unique_ptr<T> value; // null when loading failed
        std::string error;        // why, when value is null
    };

    // `load(std::string& err) -> std::unique_ptr<T>` runs only the first
    // time `key` is asked for. It may itself use the cache: references to
    // slots survive the map growing.
    template <class Load>
    Slot& get(const std::string& key, Load&& load)
    {
        auto found = slots_.find(key);
        if (found != slots_.end())
            return found->second;
        Slot loaded;
        loaded.value = load(loaded.error);
        if (!loaded.value && loaded.error.empty())
            loaded.error = "cannot load " + key;
        return slots_.insert_or_assign(key, std::move(loaded)).first->second;
    }

    size_t size() const { return slots_.size(); }

private:
    std::unordered_map<std::string, Slot> slots_;
};
