/*
 * Checks, stores and runs the calls bound to an event: a target, a method found by name and an
 * optional fixed argument. ReadCalls (from content) and AddCall (from code) both go through Bind,
 * and a call is stored only when Bind returns an empty reason. InvokePersistent relies on that and
 * checks neither method nor argument kind again; it just skips targets that are gone. The kind and
 * class of the event's own argument come from the PersistentCalls template and must match what its
 * Invoke passes. CopyCalls takes over calls already checked and changes only the objects they
 * refer to.
 */
#include "engine/content/PersistentCalls.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/content/TypeRegistry.h"

namespace engine {

namespace {
// Messages prefer the described name, which is the one content uses, and fall back to the plain
// C++ class name for a class that is not registered.
std::string ClassName(const std::type_info& type) {
    if (const TypeInfo* info = TypeRegistry::Find(std::type_index(type))) return info->name();
    return TypeRegistry::PlainClassName(std::type_index(type));
}

// Whether a method taking `parameter` can be handed any object of class `passed`: the same class,
// a described base of it, or Object itself. Classes the registry does not know cannot be checked.
bool AcceptsClass(const std::type_info& parameter, const std::type_info& passed) {
    // Equality is tested first, so it works for unregistered classes as well. Otherwise the test
    // runs one way: a method taking Component accepts a Collider2D, but one taking Collider2D
    // refuses a Component, which might be something else.
    if (parameter == passed || parameter == typeid(Object)) return true;
    const TypeInfo* p = TypeRegistry::Find(std::type_index(parameter));
    const TypeInfo* a = TypeRegistry::Find(std::type_index(passed));
    return p && a && a->IsA(*p);
}

// Finds the method on the target's class and checks the argument against it; the reason when not.
std::string Bind(Object* target, std::string_view name, const CallArgument* fixed,
                 CallArgumentKind dynamicKind, const std::type_info* dynamicClass,
                 const MethodInfo*& method) {
    const TypeInfo* type = TypeRegistry::FindFor(*target);
    if (!type)
        return fmt::format("the target (a {}) has no described class, so no methods to call",
                           TypeRegistry::PlainClassName(std::type_index(typeid(*target))));
    // Set before the argument is checked, so the caller has the method even when a reason is
    // returned. ReadCalls depends on this to learn which kind of argument to read.
    method = type->FindMethod(name);
    if (!method) return fmt::format("{} has no bindable method \"{}\"", type->name(), name);
    const bool takesObject = method->parameter == CallArgumentKind::Object;
    if (fixed) {
        if (method->parameter == CallArgumentKind::None)
            return fmt::format("{}.{} takes no argument", type->name(), name);
        // Kinds must match exactly, with no conversion: code that hands an Int argument to a
        // method taking a Float is refused. In content a plain 3 still works there, because
        // ReadArgument reads it by the method's kind.
        if (fixed->kind != method->parameter)
            return fmt::format("{}.{} takes {}, not {}", type->name(), name,
                               takesObject ? "a " + ClassName(*method->parameterClass)
                                           : std::string(CallArgumentKindName(method->parameter)),
                               CallArgumentKindName(fixed->kind));
        if (takesObject) {
            Object* object = fixed->objectValue.Get();
            if (!object)
                return fmt::format("{}.{} takes a {}, not null", type->name(), name,
                                   ClassName(*method->parameterClass));
            // The fixed object is known now, so its actual class counts, not the class it was
            // declared with.
            if (!AcceptsClass(*method->parameterClass, typeid(*object)))
                return fmt::format("{}.{} takes a {}, not a {}", type->name(), name,
                                   ClassName(*method->parameterClass), ClassName(typeid(*object)));
        }
    } else if (method->parameter != CallArgumentKind::None) {
        // A method without a parameter skips this branch and fits any event, whose argument is
        // then dropped. Past this test a method taking an object implies an event passing one, so
        // dynamicClass must not be null; the template derives it and the kind from the same type.
        if (method->parameter != dynamicKind)
            return fmt::format("{}.{} takes {}; give the call an \"argument\"", type->name(), name,
                               takesObject ? "a " + ClassName(*method->parameterClass)
                                           : std::string(CallArgumentKindName(method->parameter)));
        // Every object the event may pass must suit the method, not only the first one.
        if (takesObject && !AcceptsClass(*method->parameterClass, *dynamicClass))
            return fmt::format("{}.{} takes a {}, but this event passes a {}", type->name(), name,
                               ClassName(*method->parameterClass), ClassName(*dynamicClass));
    }
    return {};
}

bool ReadArgument(const ContentValue& value, CallArgumentKind kind, ReadContext& context, CallArgument& out) {
    // Set before reading because Bind later compares this kind with the method's parameter.
    out.kind = kind;
    switch (kind) {
        case CallArgumentKind::None:
            return context.Fail("the method takes no argument");
        case CallArgumentKind::Bool:
            if (value.GetBool(out.boolValue)) return true;
            return context.Fail(fmt::format("the method takes true/false, got {}", value.KindName()));
        case CallArgumentKind::Int: {
            int64_t v = 0;
            if (!detail::ReadInteger(value, context, std::numeric_limits<int>::min(),
                                     std::numeric_limits<int>::max(), v))
                return false;
            out.intValue = static_cast<int>(v);
            return true;
        }
        case CallArgumentKind::Float: {
            double d = 0;
            if (!value.GetDouble(d))
                return context.Fail(fmt::format("the method takes a number, got {}", value.KindName()));
            // Written as a negated comparison so that NaN fails too. 1e39 is above FLT_MAX (about
            // 3.4e38) and is refused, while 0.1 is merely rounded to the nearest float.
            if (!(std::fabs(d) <= FLT_MAX))
                return context.Fail(fmt::format("{} is out of range for a float", d));
            out.floatValue = static_cast<float>(d);
            return true;
        }
        case CallArgumentKind::String: {
            std::string_view text;
            if (!value.GetString(text))
                return context.Fail(fmt::format("the method takes text, got {}", value.KindName()));
            out.stringValue = std::string(text);
            return true;
        }
        case CallArgumentKind::Object: {
            // A reference like any other; the binding checks its class.
            Object* object = nullptr;
            if (!context.ReadReference(value, object)) return false;
            if (!object) return context.Fail("the method takes an object, not null");
            out.objectValue = object;
            return true;
        }
    }
    return false;
}
}  // namespace

Object* PersistentCallsBase::GetPersistentTarget(size_t index) const {
    return index < m_calls.size() ? m_calls[index].target.Get() : nullptr;
}

std::string_view PersistentCallsBase::GetPersistentMethodName(size_t index) const {
    // The method pointer needs no null check, since only calls that Bind accepted are in the list.
    return index < m_calls.size() ? std::string_view(m_calls[index].method->name) : std::string_view();
}

bool PersistentCallsBase::ReadCalls(const ContentValue& value, ReadContext& context,
                                    CallArgumentKind dynamicKind, const std::type_info* dynamicClass) {
    if (!value.IsList())
        return context.Fail(fmt::format("expected a list of calls ({{\"target\": …, \"method\": …}}), got {}",
                                        value.KindName()));
    // Calls gather in a local list that replaces m_calls after the last entry succeeds, so a
    // failure midway leaves the earlier calls as they were. An empty list is valid and clears
    // them.
    std::vector<Call> calls;
    for (size_t i = 0; i < value.size(); ++i) {
        auto scope = context.Index(i);
        ContentValue entry = value[i];
        if (!entry.IsObject())
            return context.Fail(
                fmt::format("expected a call ({{\"target\": …, \"method\": …}}), got {}", entry.KindName()));
        // A misspelt key such as "arguments" fails the read; ignored, it would turn the call into
        // one without a fixed argument.
        for (std::string_view key : entry.Keys())
            if (key != "target" && key != "method" && key != "argument")
                return context.Fail(
                    fmt::format("unknown key \"{}\" in a call (it takes \"target\", \"method\" "
                                "and \"argument\")",
                                key));
        Call call;
        Object* target = nullptr;
        {
            auto targetScope = context.Field("target");
            ContentValue targetValue = entry.Find("target");
            if (!targetValue.exists()) return context.Fail("a call needs a \"target\"");
            if (!context.ReadReference(targetValue, target)) return false;
            if (!target) return context.Fail("a call needs a target, not null");
        }
        std::string_view name;
        {
            auto methodScope = context.Field("method");
            // When the key is absent, Find gives a missing value, GetString answers false and the
            // message ends in "got nothing".
            if (!entry.Find("method").GetString(name))
                return context.Fail(
                    fmt::format("a call needs a \"method\" name, got {}", entry.Find("method").KindName()));
        }
        ContentValue argumentValue = entry.Find("argument");
        CallArgument argument;
        if (argumentValue.exists()) {
            // The method decides how the argument reads, so find it first.
            const MethodInfo* probe = nullptr;
            // With no argument offered, a method that takes one yields a reason here as expected,
            // and that reason is ignored. Only a null probe means that the target has no such
            // method.
            std::string why = Bind(target, name, nullptr, CallArgumentKind::None, nullptr, probe);
            if (!probe) {
                auto methodScope = context.Field("method");
                return context.Fail(why);
            }
            auto argumentScope = context.Field("argument");
            if (!ReadArgument(argumentValue, probe->parameter, context, argument)) return false;
        }
        {
            auto methodScope = context.Field("method");
            // This is the check that counts: it tests the argument just read, or the event's own
            // when the entry has none, and fills call.method.
            std::string why = Bind(target, name, argumentValue.exists() ? &argument : nullptr, dynamicKind,
                                   dynamicClass, call.method);
            if (!why.empty()) return context.Fail(why);
        }
        call.target = target;
        call.fixedArgument = argumentValue.exists();
        call.argument = std::move(argument);
        calls.push_back(std::move(call));
    }
    m_calls = std::move(calls);
    return true;
}

void PersistentCallsBase::CopyCalls(const PersistentCallsBase& from, CopyContext& context) {
    std::vector<Call> calls = from.m_calls;
    for (Call& call : calls) {
        // A target inside the copied tree becomes its counterpart, one outside stays shared, and a
        // destroyed one stays null. The method pointer can be kept because the counterpart has the
        // same class.
        call.target = context.Remap(call.target.Get());
        if (call.argument.kind == CallArgumentKind::Object)
            call.argument.objectValue = context.Remap(call.argument.objectValue.Get());
    }
    m_calls = std::move(calls);
}

bool PersistentCallsBase::AddCall(Object* target, std::string_view method, const CallArgument* fixed,
                                  CallArgumentKind dynamicKind, const std::type_info* dynamicClass) {
    // Bind dereferences the target, so null has to be turned away first.
    if (!target) {
        Debug::LogError(fmt::format("Persistent call to \"{}\": the target is null.", method));
        return false;
    }
    Call call;
    std::string why = Bind(target, method, fixed, dynamicKind, dynamicClass, call.method);
    if (!why.empty()) {
        Debug::LogError(fmt::format("Persistent call not added: {}.", why));
        return false;
    }
    call.target = target;
    call.fixedArgument = fixed != nullptr;
    if (fixed) call.argument = *fixed;
    m_calls.push_back(std::move(call));
    return true;
}

void PersistentCallsBase::InvokePersistent(const CallArgument* dynamicArgument) const {
    // A call may destroy the owner of this list; walk a copy.
    std::vector<Call> calls = m_calls;
    static const CallArgument none;
    for (const Call& call : calls) {
        // Looked up at each call's turn, not before the loop, because an earlier call may have
        // destroyed a later one's target.
        Object* target = call.target.Get();
        if (!target) continue;
        const CallArgument* argument = &none;
        // A fixed argument wins over the event's: if the event passes 0.7 and the call holds 1.0,
        // the method gets 1.0. A method without a parameter is handed the empty argument.
        if (call.fixedArgument)
            argument = &call.argument;
        else if (call.method->parameter != CallArgumentKind::None && dynamicArgument)
            argument = dynamicArgument;
        call.method->access->Invoke(target, *argument);
    }
}

}  // namespace engine
