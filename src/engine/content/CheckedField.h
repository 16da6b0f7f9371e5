#pragma once
#include <memory>
#include <string>
#include <string_view>

#include <type_traits>
#include "engine/content/ContentIO.h"

#include "engine/base/Object.h"
#include "engine/content/TypeInfo.h"

namespace engine {

// A described field whose value must pass a check, for values the type alone does not rule out
// (a negative radius). A value that fails is a load error naming the field; the field keeps what
// it had. Copies are not checked again: the original passed.
//
//   type.Field("m_radius", &CircleCollider2D::m_radius, &PositiveRadius);  // through TypeBuilder
template <class C, class M>
class CheckedField final : public FieldAccess {
public:
    // Answers why the value is refused, or empty text when it is fine.
    using Check = std::string (*)(const M& value);

    CheckedField(M C::*member, Check check) : m_member(member), m_check(check) {}
    static std::unique_ptr<const FieldAccess> Make(M C::*member, Check check) {
        return std::make_unique<CheckedField>(member, check);
    }

    bool Read(void* self, const ContentValue& value, ReadContext& context) const override {
        M v = As(self)->*m_member;
        if (!ContentIO<M>::Read(v, value, context)) return false;
        std::string why = m_check(v);
        if (!why.empty()) return context.Fail(why);
        As(self)->*m_member = std::move(v);
        return true;
    }
    void Copy(const void* from, void* to, CopyContext& context) const override {
        ContentIO<M>::Copy(As(from)->*m_member, As(to)->*m_member, context);
    }
    void CopyToScratch(const void* self, CopyContext& context) const override {
        M scratch{};
        ContentIO<M>::Copy(As(self)->*m_member, scratch, context);
    }

private:
    static C* As(void* self) {
        if constexpr (std::is_base_of_v<Object, C>)
            return static_cast<C*>(static_cast<Object*>(self));
        else
            return static_cast<C*>(self);
    }
    static const C* As(const void* self) { return As(const_cast<void*>(self)); }

    M C::*m_member;
    Check m_check;
};

}  // namespace engine
