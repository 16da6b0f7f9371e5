#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/base/Vector4.h"
#include "engine/content/ContentValue.h"
#include "engine/content/CopyContext.h"
#include "engine/content/ReadContext.h"

namespace engine {

class TypeInfo;
template <class T>
class TypeBuilder;

// How one kind of field is read from content and copied by Instantiate:
//   static bool Read(T& out, const ContentValue& value, ReadContext& context);  // false after context.Fail
//   static void Copy(const T& from, T& to, CopyContext& context);               // remaps references
// Specialise it for a value type of your own; a plain struct with a static Describe needs nothing.
template <class T, class Enable = void>
struct ContentIO;

namespace detail {
template <class T>
concept Described = requires(TypeBuilder<T>& builder) {
    T::Describe(builder);
};
template <class T>
concept HasContentIO = requires {
    sizeof(ContentIO<T>);
};

bool ReadInteger(const ContentValue& value, ReadContext& context, int64_t min, int64_t max, int64_t& out);
bool ReadEnum(const ContentValue& value, ReadContext& context, std::type_index type, int64_t min, int64_t max,
              int64_t& out);
bool ReadStruct(void* self, const TypeInfo& type, const ContentValue& value, ReadContext& context);
void CopyStruct(const void* from, void* to, const TypeInfo& type, CopyContext& context);
bool FailWrongReference(ReadContext& context, std::type_index wanted, const Object* got);
bool ExpectList(const ContentValue& value, ReadContext& context);
// The registered description of a plain struct (defined in TypeBuilder.h).
template <class S>
const TypeInfo& StructType();

template <class T>
constexpr int64_t MinOf() {
    return static_cast<int64_t>(std::numeric_limits<T>::min());
}
// Unsigned 64-bit fields take what a signed 64-bit number holds.
template <class T>
constexpr int64_t MaxOf() {
    if constexpr (sizeof(T) >= sizeof(int64_t) && std::is_unsigned_v<T>)
        return std::numeric_limits<int64_t>::max();
    else
        return static_cast<int64_t>(std::numeric_limits<T>::max());
}
}  // namespace detail

template <class T>
struct ContentIO<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(T& out, const ContentValue& value, ReadContext& context) {
        int64_t v = 0;
        if (!detail::ReadInteger(value, context, detail::MinOf<T>(), detail::MaxOf<T>(), v)) return false;
        out = static_cast<T>(v);
        return true;
    }
    static void Copy(const T& from, T& to, CopyContext&) { to = from; }
};

// By member name (when the type's Describe gave names) or by number.
template <class E>
struct ContentIO<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(E& out, const ContentValue& value, ReadContext& context) {
        using U = std::underlying_type_t<E>;
        int64_t v = 0;
        if (!detail::ReadEnum(value, context, typeid(E), detail::MinOf<U>(), detail::MaxOf<U>(), v))
            return false;
        out = static_cast<E>(static_cast<U>(v));
        return true;
    }
    static void Copy(const E& from, E& to, CopyContext&) { to = from; }
};

#define ENGINE_CONTENT_IO_VALUE(Type)                                                 \
    template <>                                                                       \
    struct ContentIO<Type> {                                                          \
        static bool Read(Type& out, const ContentValue& value, ReadContext& context); \
        static void Copy(const Type& from, Type& to, CopyContext&) { to = from; }     \
    }
ENGINE_CONTENT_IO_VALUE(bool);
ENGINE_CONTENT_IO_VALUE(float);
ENGINE_CONTENT_IO_VALUE(double);
ENGINE_CONTENT_IO_VALUE(std::string);
ENGINE_CONTENT_IO_VALUE(Vector2);  // [x, y] or {"x", "y"}
ENGINE_CONTENT_IO_VALUE(Vector3);
ENGINE_CONTENT_IO_VALUE(Vector4);
ENGINE_CONTENT_IO_VALUE(Quaternion);  // {"x", "y", "z", "w"}, [x, y, z, w] or {"euler": [x, y, z]}
ENGINE_CONTENT_IO_VALUE(Color);       // {"r", "g", "b", "a"}, [r, g, b(, a)] or "#RRGGBB(AA)"
ENGINE_CONTENT_IO_VALUE(Rect);        // {"x", "y", "width", "height"} or [x, y, width, height]
#undef ENGINE_CONTENT_IO_VALUE

// An object or component of the same file by id, or an asset by path; type-checked.
template <class T>
struct ContentIO<Ref<T>> {
    static bool Read(Ref<T>& out, const ContentValue& value, ReadContext& context) {
        Object* object = nullptr;
        if (!context.ReadReference(value, object)) return false;
        if (!object) {
            out = nullptr;
            return true;
        }
        T* typed = dynamic_cast<T*>(object);
        if (!typed) return detail::FailWrongReference(context, typeid(T), object);
        out = typed;
        return true;
    }
    static void Copy(const Ref<T>& from, Ref<T>& to, CopyContext& context) {
        to = context.RemapAs(from.Get());
    }
};

template <class E, class A>
struct ContentIO<std::vector<E, A>> {
    static bool Read(std::vector<E, A>& out, const ContentValue& value, ReadContext& context) {
        if (!detail::ExpectList(value, context)) return false;
        std::vector<E, A> items;
        items.reserve(value.size());
        for (size_t i = 0; i < value.size(); ++i) {
            auto scope = context.Index(i);
            E item{};
            if (!ContentIO<E>::Read(item, value[i], context)) return false;
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    }
    static void Copy(const std::vector<E, A>& from, std::vector<E, A>& to, CopyContext& context) {
        std::vector<E, A> items;
        items.reserve(from.size());
        for (size_t i = 0; i < from.size(); ++i) {
            E item{};
            ContentIO<E>::Copy(from[i], item, context);
            items.push_back(std::move(item));
        }
        to = std::move(items);
    }
};

// null for none.
template <class E>
struct ContentIO<std::optional<E>> {
    static bool Read(std::optional<E>& out, const ContentValue& value, ReadContext& context) {
        if (value.IsNull()) {
            out.reset();
            return true;
        }
        E item{};
        if (!ContentIO<E>::Read(item, value, context)) return false;
        out = std::move(item);
        return true;
    }
    static void Copy(const std::optional<E>& from, std::optional<E>& to, CopyContext& context) {
        if (!from) {
            to.reset();
            return;
        }
        E item{};
        ContentIO<E>::Copy(*from, item, context);
        to = std::move(item);
    }
};

// A plain struct with its own Describe: an object of its fields.
template <class S>
struct ContentIO<S, std::enable_if_t<detail::Described<S> && !std::is_base_of_v<Object, S>>> {
    static bool Read(S& out, const ContentValue& value, ReadContext& context) {
        return detail::ReadStruct(&out, detail::StructType<S>(), value, context);
    }
    static void Copy(const S& from, S& to, CopyContext& context) {
        detail::CopyStruct(&from, &to, detail::StructType<S>(), context);
    }
};

}  // namespace engine
