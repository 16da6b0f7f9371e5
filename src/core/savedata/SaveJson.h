#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "core/savedata/JsonValue.h"

namespace TSCore::SaveData {

// How one element of a saved list or dictionary becomes JSON and back. Plain values are built in;
// a record type lists its fields once:
//   struct Reward { std::string id; int amount = 0;
//       template <class Self, class Fields> static void SaveFields(Self& self, Fields& f) {
//           f("id", self.id); f("amount", self.amount); } };
template <class T, class = void>
struct SaveJson;

template <>
struct SaveJson<int32_t> {
    static JsonValue To(int32_t v) { return JsonValue(v); }
    static bool From(const JsonValue& j, int32_t& out) {
        if (j.IsInt()) return out = j.AsInt(), true;
        if (j.IsLong() && j.AsLong() >= INT32_MIN && j.AsLong() <= INT32_MAX)
            return out = static_cast<int32_t>(j.AsLong()), true;
        return false;
    }
};
template <>
struct SaveJson<int64_t> {
    // As text, like a stored long, so every value survives.
    static JsonValue To(int64_t v) { return JsonValue(std::to_string(v)); }
    static bool From(const JsonValue& j, int64_t& out);
};
template <>
struct SaveJson<float> {
    static JsonValue To(float v) { return JsonValue(v); }
    static bool From(const JsonValue& j, float& out) { return j.NumberAsFloat(out); }
};
template <>
struct SaveJson<bool> {
    static JsonValue To(bool v) { return JsonValue(v); }
    static bool From(const JsonValue& j, bool& out) {
        if (j.IsBool()) return out = j.AsBool(), true;
        if (j.IsInt()) return out = j.AsInt() == 1, true;
        return false;
    }
};
template <>
struct SaveJson<std::string> {
    static JsonValue To(const std::string& v) { return JsonValue(v); }
    static bool From(const JsonValue& j, std::string& out) {
        if (!j.IsString()) return false;
        out = j.AsString();
        return true;
    }
};

namespace detail {
struct FieldWriter {
    JsonObject& object;
    template <class F>
    void operator()(const char* name, const F& field) {
        object.Set(name, SaveJson<F>::To(field));
    }
};
struct FieldReader {
    const JsonObject& object;
    bool ok = true;
    // Missing fields keep their defaults; present ones must read.
    template <class F>
    void operator()(const char* name, F& field) {
        if (const JsonValue* v = object.Find(name)) ok = SaveJson<F>::From(*v, field) && ok;
    }
};
}  // namespace detail

template <class T>
struct SaveJson<T, std::void_t<decltype(&T::template SaveFields<T, detail::FieldReader>)>> {
    static JsonValue To(const T& v) {
        JsonObject object;
        detail::FieldWriter writer{object};
        T::SaveFields(v, writer);
        return JsonValue(std::move(object));
    }
    static bool From(const JsonValue& j, T& out) {
        if (!j.IsObject()) return false;
        detail::FieldReader reader{j.AsObject()};
        T::SaveFields(out, reader);
        return reader.ok;
    }
};

template <class T>
struct SaveJson<std::vector<T>> {
    static JsonValue To(const std::vector<T>& list) {
        JsonArray array;
        array.reserve(list.size());
        for (const T& item : list) array.push_back(SaveJson<T>::To(item));
        return JsonValue(std::move(array));
    }
    static bool From(const JsonValue& j, std::vector<T>& out) {
        if (!j.IsArray()) return false;
        out.clear();
        for (const JsonValue& item : j.AsArray()) {
            T value{};
            if (!SaveJson<T>::From(item, value)) return false;
            out.push_back(std::move(value));
        }
        return true;
    }
};

// The holder a saved list is written through: {"savedList": [...]}.
template <class T>
struct ListSaveHolder {
    std::vector<T> savedList;
    template <class Self, class Fields>
    static void SaveFields(Self& self, Fields& f) {
        f("savedList", self.savedList);
    }
};

// The holder a saved dictionary is written through: {"key": [...], "value": [...]}, same order.
template <class K, class V>
struct TemplateDictionary {
    std::vector<K> key;
    std::vector<V> value;
    template <class Self, class Fields>
    static void SaveFields(Self& self, Fields& f) {
        f("key", self.key);
        f("value", self.value);
    }
};

}  // namespace TSCore::SaveData
