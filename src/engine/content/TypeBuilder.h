#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/base/Object.h"
#include "engine/content/CheckedField.h"
#include "engine/content/ContentIO.h"
#include "engine/content/DataAsset.h"
#include "engine/content/TypeInfo.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/Component.h"

namespace engine {

namespace detail {
void ReportDescribeError(const TypeInfo& type, std::string_view message);

template <class C>
C* SelfAs(void* self) {
    if constexpr (std::is_base_of_v<Object, C>)
        return static_cast<C*>(static_cast<Object*>(self));
    else
        return static_cast<C*>(self);
}
template <class C>
const C* SelfAs(const void* self) {
    return SelfAs<C>(const_cast<void*>(self));
}

template <class C, class M>
class MemberField final : public FieldAccess {
public:
    explicit MemberField(M C::*member) : m_member(member) {}
    bool Read(void* self, const ContentValue& value, ReadContext& context) const override {
        return ContentIO<M>::Read(SelfAs<C>(self)->*m_member, value, context);
    }
    void Copy(const void* from, void* to, CopyContext& context) const override {
        ContentIO<M>::Copy(SelfAs<C>(from)->*m_member, SelfAs<C>(to)->*m_member, context);
    }
    void CopyToScratch(const void* self, CopyContext& context) const override {
        M scratch{};
        ContentIO<M>::Copy(SelfAs<C>(self)->*m_member, scratch, context);
    }

private:
    M C::*m_member;
};

template <class C, class M, class Getter, class Setter>
class PropertyField final : public FieldAccess {
public:
    // The check, when given, answers why a value is refused (or nullptr); a refused value is a load
    // error at that field.
    using Check = const char* (*)(const M&);
    PropertyField(Getter getter, Setter setter, Check check = nullptr)
        : m_getter(getter), m_setter(setter), m_check(check) {}
    bool Read(void* self, const ContentValue& value, ReadContext& context) const override {
        C* object = SelfAs<C>(self);
        M v = (object->*m_getter)();
        if (!ContentIO<M>::Read(v, value, context)) return false;
        if (m_check)
            if (const char* why = m_check(v)) return context.Fail(why);
        (object->*m_setter)(std::move(v));
        return true;
    }
    void Copy(const void* from, void* to, CopyContext& context) const override {
        M v{};
        ContentIO<M>::Copy((SelfAs<C>(from)->*m_getter)(), v, context);
        (SelfAs<C>(to)->*m_setter)(std::move(v));
    }
    void CopyToScratch(const void* self, CopyContext& context) const override {
        M scratch{};
        ContentIO<M>::Copy((SelfAs<C>(self)->*m_getter)(), scratch, context);
    }

private:
    Getter m_getter;
    Setter m_setter;
    Check m_check;
};

// The engine object class a parameter `T&`, `const T&` or `T*` takes; void for other parameters.
template <class P>
struct ObjectParameter {
    using type = void;
};
template <class T>
requires std::is_base_of_v<Object, T>
struct ObjectParameter<T&> {
    using type = std::remove_cv_t<T>;
};
template <class T>
requires std::is_base_of_v<Object, T>
struct ObjectParameter<T*> {
    using type = std::remove_cv_t<T>;
};
template <class T>
requires std::is_base_of_v<Object, T>
struct ObjectParameter<T* const> {
    using type = std::remove_cv_t<T>;
};
template <class P>
using ObjectParameterClass = typename ObjectParameter<P>::type;

template <class P>
constexpr CallArgumentKind ParameterKind() {
    using D = std::remove_cvref_t<P>;
    if constexpr (!std::is_void_v<ObjectParameterClass<P>>)
        return CallArgumentKind::Object;
    else if constexpr (std::is_same_v<D, bool>)
        return CallArgumentKind::Bool;
    else if constexpr (std::is_same_v<D, int>)
        return CallArgumentKind::Int;
    else if constexpr (std::is_same_v<D, float>)
        return CallArgumentKind::Float;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
        return CallArgumentKind::String;
    else
        static_assert(sizeof(P) == 0,
                      "a bindable method takes nothing, or one bool, int, float, string, or engine "
                      "object by reference or pointer");
}

template <class C, class M, class... A>
class BoundMethod final : public MethodAccess {
public:
    explicit BoundMethod(M method) : m_method(method) {}
    void Invoke(Object* target, const CallArgument& argument) const override {
        C* self = static_cast<C*>(target);
        if constexpr (sizeof...(A) == 0) {
            (void)argument;
            (self->*m_method)();
        } else {
            constexpr CallArgumentKind kind = ParameterKind<A...>();
            if constexpr (kind == CallArgumentKind::Bool)
                (self->*m_method)(argument.boolValue);
            else if constexpr (kind == CallArgumentKind::Int)
                (self->*m_method)(argument.intValue);
            else if constexpr (kind == CallArgumentKind::Float)
                (self->*m_method)(argument.floatValue);
            else if constexpr (kind == CallArgumentKind::String)
                (self->*m_method)(argument.stringValue);
            else
                InvokeWithObject<A...>(self, argument.objectValue.Get());
        }
    }

private:
    // The binding checked the class; the cast still guards against a call built by hand. A method
    // taking a reference is not called without an object, one taking a pointer gets null.
    template <class P>
    void InvokeWithObject(C* self, Object* object) const {
        using T = ObjectParameterClass<P>;
        T* value = object ? dynamic_cast<T*>(object) : nullptr;
        if constexpr (std::is_pointer_v<std::remove_reference_t<P>>) {
            if (object && !value) return;
            (self->*m_method)(value);
        } else {
            if (!value) return;
            (self->*m_method)(*value);
        }
    }

    M m_method;
};
}  // namespace detail

// What a class's static Describe is handed: it names the class, its base, its fields and its
// bindable methods.
//
//   void CharacterPlayer::Describe(engine::TypeBuilder<CharacterPlayer>& type) {
//       type.Base<engine::Behaviour>();
//       type.Field("m_baseMovementSpeed", &CharacterPlayer::m_baseMovementSpeed);
//       type.Method("Reset", &CharacterPlayer::Reset);
//   }
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : m_info(info) {}

    // The content name; by default the class name without namespaces.
    TypeBuilder& Name(std::string name) {
        m_info.m_name = std::move(name);
        m_info.m_named = true;
        return *this;
    }

    // Fields and methods of the base are found through it. The base registers now if it has a
    // Describe; engine classes are registered before any other.
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>,
                      "Base<B>: B must be a base class of T");
        static_assert(std::is_base_of_v<Object, B> == std::is_base_of_v<Object, T>,
                      "a struct's base is a struct, an object's base an object");
        const TypeInfo* base = nullptr;
        if constexpr (detail::Described<B>)
            base = TypeRegistry::Register<B>();
        else
            base = TypeRegistry::Find<B>();
        if (!base) {
            detail::ReportDescribeError(m_info, "its base class is not registered");
            return *this;
        }
        m_info.m_base = base;
        if constexpr (!std::is_base_of_v<Object, T>)
            m_info.m_toBase = [](void* self) -> void* { return static_cast<B*>(static_cast<T*>(self)); };
        return *this;
    }

    // A field by its code name, read and copied in place.
    template <class C, class M>
    TypeBuilder& Field(std::string name, M C::*member) {
        static_assert(!std::is_function_v<M>, "Field takes a data member; use Method for methods");
        static_assert(std::is_base_of_v<C, T>, "the field must belong to the class or one of its bases");
        static_assert(detail::HasContentIO<M>,
                      "this field type has no ContentIO: give it a Describe or a ContentIO");
        return AddField(std::move(name), std::make_unique<detail::MemberField<C, M>>(member));
    }

    // A field whose value must also pass `check`: it answers why a value is refused (a load error
    // naming the field), or empty text.
    template <class C, class M>
    TypeBuilder& Field(std::string name, M C::*member, std::string (*check)(const M&)) {
        static_assert(std::is_base_of_v<C, T>, "the field must belong to the class or one of its bases");
        static_assert(detail::HasContentIO<M>,
                      "this field type has no ContentIO: give it a Describe or a ContentIO");
        return AddField(std::move(name), CheckedField<C, M>::Make(member, check));
    }

    // A field reached through a getter and a setter, for classes that react to a change.
    template <class C, class G, class S>
    TypeBuilder& Property(std::string name, G (C::*getter)() const, void (C::*setter)(S)) {
        using M = std::remove_cvref_t<G>;
        static_assert(std::is_same_v<M, std::remove_cvref_t<S>>, "getter and setter must agree on the type");
        static_assert(std::is_base_of_v<C, T>, "the property must belong to the class or one of its bases");
        static_assert(detail::HasContentIO<M>,
                      "this field type has no ContentIO: give it a Describe or a ContentIO");
        using Field = detail::PropertyField<C, M, G (C::*)() const, void (C::*)(S)>;
        return AddField(std::move(name), std::make_unique<Field>(getter, setter));
    }

    // The same, refusing at load what `check` answers a reason for (a negative radius, say).
    template <class C, class G, class S>
    TypeBuilder& Property(std::string name, G (C::*getter)() const, void (C::*setter)(S),
                          const char* (*check)(const std::remove_cvref_t<G>&)) {
        using M = std::remove_cvref_t<G>;
        static_assert(std::is_same_v<M, std::remove_cvref_t<S>>, "getter and setter must agree on the type");
        static_assert(std::is_base_of_v<C, T>, "the property must belong to the class or one of its bases");
        static_assert(detail::HasContentIO<M>,
                      "this field type has no ContentIO: give it a Describe or a ContentIO");
        using Field = detail::PropertyField<C, M, G (C::*)() const, void (C::*)(S)>;
        return AddField(std::move(name), std::make_unique<Field>(getter, setter, check));
    }

    // A method persistent calls can bind: no argument, or one bool, int, float, string, or engine
    // object taken as `T&`, `const T&` or `T*`.
    template <class R, class C, class... A>
    TypeBuilder& Method(std::string name, R (C::*method)(A...)) {
        return AddMethod<C, R (C::*)(A...), A...>(std::move(name), method);
    }
    template <class R, class C, class... A>
    TypeBuilder& Method(std::string name, R (C::*method)(A...) const) {
        return AddMethod<C, R (C::*)(A...) const, A...>(std::move(name), method);
    }

    // Member names of an enum used by this class's fields.
    template <class E>
    TypeBuilder& Enum(std::initializer_list<std::pair<std::string_view, E>> names) {
        static_assert(std::is_enum_v<E>);
        TypeRegistry::RegisterEnum<E>(names);
        return *this;
    }

    // Called once the fields were read from content or copied by Instantiate, before the object wakes.
    template <class C>
    TypeBuilder& AfterLoad(void (C::*hook)()) {
        static_assert(std::is_base_of_v<Object, T> && std::is_base_of_v<C, T>);
        m_info.m_afterLoad = std::make_unique<detail::BoundMethod<C, void (C::*)()>>(hook);
        return *this;
    }

    // Described for its fields and methods, but content never creates one on its own.
    TypeBuilder& Abstract() {
        m_info.m_create = nullptr;
        return *this;
    }

    // Sets up what follows from the C++ class itself; the registry calls it before Describe.
    void Prepare() {
        if constexpr (std::is_base_of_v<Object, T>) {
            m_info.m_isInstance = [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; };
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T> &&
                          (std::is_base_of_v<Component, T> || std::is_base_of_v<DataAsset, T>))
                m_info.m_create = []() -> std::unique_ptr<Object> {
                    return std::unique_ptr<Object>(new T());
                };
        }
    }

private:
    TypeBuilder& AddField(std::string name, std::unique_ptr<const FieldAccess> access) {
        for (const FieldInfo& f : m_info.m_fields) {
            if (f.name == name) {
                detail::ReportDescribeError(m_info, "field \"" + name + "\" is described twice");
                return *this;
            }
        }
        m_info.m_fields.push_back(FieldInfo{std::move(name), std::move(access)});
        return *this;
    }

    template <class C, class M, class... A>
    TypeBuilder& AddMethod(std::string name, M method) {
        static_assert(std::is_base_of_v<Object, C> && std::is_base_of_v<C, T>,
                      "bindable methods belong to the object's class or one of its bases");
        static_assert(sizeof...(A) <= 1, "a bindable method takes nothing or one argument");
        CallArgumentKind kind = CallArgumentKind::None;
        const std::type_info* parameterClass = nullptr;
        if constexpr (sizeof...(A) == 1) {
            kind = detail::ParameterKind<A...>();
            if constexpr (detail::ParameterKind<A...>() == CallArgumentKind::Object)
                parameterClass = &typeid(typename detail::ObjectParameter<A...>::type);
        }
        for (const MethodInfo& m : m_info.m_methods) {
            if (m.name == name) {
                detail::ReportDescribeError(m_info, "method \"" + name + "\" is described twice");
                return *this;
            }
        }
        m_info.m_methods.push_back(MethodInfo{std::move(name), kind, parameterClass,
                                              std::make_unique<detail::BoundMethod<C, M, A...>>(method)});
        return *this;
    }

    TypeInfo& m_info;
};

template <class T>
const TypeInfo* TypeRegistry::Register(void (*describe)(TypeBuilder<T>&)) {
    EnsureBuiltins();
    if (const TypeInfo* known = Find(std::type_index(typeid(T)))) return known;
    TypeInfo::Kind kind = TypeInfo::Kind::Struct;
    if constexpr (std::is_base_of_v<Component, T>)
        kind = TypeInfo::Kind::Component;
    else if constexpr (std::is_base_of_v<DataAsset, T>)
        kind = TypeInfo::Kind::DataAsset;
    else if constexpr (std::is_base_of_v<Object, T>)
        kind = TypeInfo::Kind::Object;
    std::unique_ptr<TypeInfo> info = NewType(typeid(T), kind);
    TypeBuilder<T> builder(*info);
    builder.Prepare();
    if (describe) describe(builder);
    return Add(std::move(info));
}

template <class T>
const TypeInfo* TypeRegistry::Register() {
    static_assert(detail::Described<T>,
                  "Register<T>() needs static void T::Describe(engine::TypeBuilder<T>&)");
    return Register<T>(&T::Describe);
}

template <class S>
const TypeInfo& detail::StructType() {
    static const TypeInfo* const type = TypeRegistry::Register<S>();
    return *type;
}

}  // namespace engine
