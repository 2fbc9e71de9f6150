#pragma once
// A class's script surface, declared once next to the class, at namespace scope in its
// source file:
//
//   const platform::ScriptSurface kRulerCanvasSurface = platform::ScriptSurface("RulerCanvas")
//       .Op("UpdateRulerView", &RulerCanvas::UpdateRulerView)        // a static operation
//       .Op("SetTopNumbersCount", &RulerCanvas::SetTopNumbersCount)  // an instance one
//       .Field("interval", &RulerCanvas::interval);                  // a field of its statics
//
// A member field (`.Field("resultid", &ResultLayoutScript::resultid)`) is a field of each
// instance's state under "components" in the dump.
//
// Each operation is registered under "Class.Operation" as it is declared (at static
// initialisation), so there is no list elsewhere to keep in step. Its parameter types come
// from the function type: the script's arguments are counted and converted here (int,
// float, double, bool, string), and a result of one of those types (or an optional one,
// shown only when present) is handed back to the runner. An instance operation acts on a
// component whose ClassName() is the surface's name. A captureless lambda given with unary
// + adapts an operation whose parameters a script cannot give (a callback, say).
#include <charconv>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/harness/calls.h"
#include "platform/runtime/component.h"
#include "platform/runtime/component_fields.h"
#include "platform/runtime/state_writer.h"
#include "platform/runtime/std_gaps.h"

namespace ruler::platform {

namespace surface_detail {

template <class T>
struct Param;  // how a script argument becomes a parameter of type T
template <>
struct Param<int> {
    using Stored = int;
    static constexpr const char* kName = "int";
    static int Get(const CallArgs& a, std::size_t i) { return a.Int(i); }
};
template <>
struct Param<float> {
    using Stored = float;
    static constexpr const char* kName = "float";
    static float Get(const CallArgs& a, std::size_t i) { return a.Float(i); }
};
template <>
struct Param<double> {
    using Stored = double;
    static constexpr const char* kName = "double";
    static double Get(const CallArgs& a, std::size_t i) { return a.Double(i); }
};
template <>
struct Param<bool> {
    using Stored = bool;
    static constexpr const char* kName = "bool";
    static bool Get(const CallArgs& a, std::size_t i) { return a.Bool(i); }
};
template <>
struct Param<std::string> {
    using Stored = std::string;
    static constexpr const char* kName = "string";
    static std::string Get(const CallArgs& a, std::size_t i) { return a.String(i); }
};
template <>
struct Param<std::string_view> : Param<std::string> {};

template <class A>
using ParamOf = Param<std::remove_cvref_t<A>>;

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class R>
std::optional<CallValue> ResultOf(R&& r) {
    using T = std::remove_cvref_t<R>;
    if constexpr (IsOptional<T>::value) {
        if (!r) return std::nullopt;  // an optional result that is absent: nothing to show
        return ResultOf(*std::forward<R>(r));
    } else if constexpr (std::is_same_v<T, bool>) {
        return CallValue(r);
    } else if constexpr (std::is_same_v<T, float>) {
        // The shortest text of the float, read back as a double: 157.48032, not 157.48031616...
        char buf[32];
        const auto end = gaps::to_chars(buf, buf + sizeof buf, r).ptr;
        double d = 0;
        gaps::from_chars(buf, end, d);
        return CallValue(d);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return CallValue(static_cast<double>(r));
    } else {
        static_assert(std::is_convertible_v<R, std::string>, "a script operation returns a number, bool or string");
        return CallValue(std::string(std::forward<R>(r)));
    }
}

template <class R>
std::string ResultName() {
    using T = std::remove_cvref_t<R>;
    if constexpr (std::is_void_v<T>) return {};
    else if constexpr (IsOptional<T>::value) return ResultName<typename T::value_type>() + '?';
    else if constexpr (std::is_same_v<T, bool>) return "bool";
    else if constexpr (std::is_same_v<T, float>) return "float";
    else if constexpr (std::is_same_v<T, double>) return "double";
    else if constexpr (std::is_integral_v<T>) return "int";
    else return "string";
}

// Counts and converts the arguments (left to right, so the first bad one is reported),
// then calls `f` with them and turns its result into a CallValue.
template <class R, class... A, class F>
std::optional<CallValue> Apply(const CallArgs& args, F&& f) {
    args.ExpectCount(sizeof...(A));
    auto converted = [&]<std::size_t... I>(std::index_sequence<I...>) {
        return std::tuple<typename ParamOf<A>::Stored...>{ParamOf<A>::Get(args, I)...};
    }(std::index_sequence_for<A...>{});
    if constexpr (std::is_void_v<R>) {
        std::apply(f, std::move(converted));
        return std::nullopt;
    } else {
        return ResultOf<R>(std::apply(f, std::move(converted)));
    }
}

template <class R, class... A>
Calls::Overload Signature(std::function<std::optional<CallValue>(Component*, const CallArgs&)> op) {
    return Calls::Overload{{ParamOf<A>::kName...}, ResultName<R>(), std::move(op)};
}

}  // namespace surface_detail

class ScriptSurface {
public:
    explicit ScriptSurface(std::string className) : className_(std::move(className)) {}

    // An operation on instances (the component is found by the runner).
    template <class C, class R, class... A>
    ScriptSurface& Op(const char* name, R (C::*fn)(A...)) {
        return Instance<C, R, A...>(name, [fn](C& self, auto&&... a) -> R { return (self.*fn)(a...); });
    }
    template <class C, class R, class... A>
    ScriptSurface& Op(const char* name, R (C::*fn)(A...) const) {
        return Instance<C, R, A...>(name, [fn](C& self, auto&&... a) -> R { return (self.*fn)(a...); });
    }
    // An operation of the static class (a static member, or a + lambda that adapts one).
    template <class R, class... A>
    ScriptSurface& Op(const char* name, R (*fn)(A...)) {
        Calls::Register(Full(name), {}, surface_detail::Signature<R, A...>([fn](Component*, const CallArgs& args) {
                            return surface_detail::Apply<R, A...>(args, fn);
                        }));
        return *this;
    }
    // The class's static state under "statics" in the dump: a writer of its own, or the
    // static fields declared one by one, written in declaration order.
    ScriptSurface& Statics(void (*write)(StateWriter&)) {
        StaticState::Register(className_, write);
        return *this;
    }
    // A field of the component's state in the dump (a class that writes its own DumpState
    // declares none).
    template <class C, class T>
    ScriptSurface& Field(const char* name, T C::*field) {
        ComponentFields::Add(className_, [name, field](const Component& c, StateWriter& w) {
            if (const C* self = dynamic_cast<const C*>(&c)) WriteField(w, name, self->*field);
        });
        return *this;
    }
    template <class T>
    ScriptSurface& Field(const char* name, const T* field) {
        if (!fields_) {
            fields_ = std::make_shared<std::vector<std::function<void(StateWriter&)>>>();
            StaticState::Register(className_, [fields = fields_](StateWriter& w) {
                for (const auto& write : *fields) write(w);
            });
        }
        fields_->push_back([name, field](StateWriter& w) { WriteField(w, name, *field); });
        return *this;
    }

private:
    template <class T>
    static void WriteField(StateWriter& w, const char* name, const T& value) {
        if constexpr (std::is_same_v<T, std::string>) w.Field(name, std::string_view(value));
        else w.Field(name, value);
    }
    template <class C, class R, class... A, class F>
    ScriptSurface& Instance(const char* name, F call) {
        const std::string className = className_;
        Calls::Register(Full(name), className_,
                        surface_detail::Signature<R, A...>([call, className](Component* instance, const CallArgs& args) {
                            C* self = dynamic_cast<C*>(instance);
                            if (!self) throw CallError("the instance found is not a " + className);
                            return surface_detail::Apply<R, A...>(
                                args, [&](auto&&... a) -> R { return call(*self, a...); });
                        }));
        return *this;
    }
    std::string Full(const char* name) const { return className_ + '.' + name; }

    std::string className_;
    std::shared_ptr<std::vector<std::function<void(StateWriter&)>>> fields_;
};

}  // namespace ruler::platform
