#pragma once
// One call of a stand-in function, for the call log and the outcomes that a
// script sets (standinkit.h): the arguments are logged as the call begins
// (out parameters with the values the caller preset), what it gives back as
// it returns; a scripted outcome throws at the start, before the function's
// work, or writes its values over the result and the out parameters at the
// end (the text "preset" puts back what the caller preset).
//
//   const standinkit::Function kIsRootPlan("k4chrtfn", "bool K4QOR_IsRootPlan(id chartId, tid transId)");
//
//   bool __stdcall K4QOR_IsRootPlan(K4U64 chartId, K4TID transId)
//   {
//       standinkit::Call call(kIsRootPlan, chartId, transId);
//       ...
//       return call.Return(answer);
//   }
//
// The arguments come in the order of the signature. Their C++ types decide how
// they show in the log and how a scripted text becomes their value: Value<T>,
// which a stand-in specialises for types of its own (Show, and Parse where a
// script may set the type).

#include <windows.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "standinkit/Signature.h"
#include "standinkit/Text.h"

namespace standinkit {

using Json = nlohmann::ordered_json;

// A JSON text, with what is no UTF-8 replaced.
std::string Dumped(const Json& json);

// A function of a stand-in: registered for scripts as the object is made.
class Function
{
public:
    // kind: "call", "trace" for a function that writes a trace line, or "log"
    // for one that takes lines of the engine call trace.
    Function(const char* library, const char* signature, const char* kind = "call");

    const std::string& Library() const { return m_library; }
    const std::string& Kind() const { return m_kind; }
    const Signature& GetSignature() const { return m_signature; }
    const std::string& Name() const { return m_signature.name; }

private:
    std::string m_library;
    std::string m_kind;
    Signature m_signature;
};

// How a value of type T shows and how a text becomes one.
template <class T, class Enable = void>
struct Value
{
    static constexpr bool kKnown = false;
};

template <>
struct Value<bool>
{
    static constexpr bool kKnown = true;
    static Json Show(bool value) { return value; }
    static bool Parse(const std::string& text, bool& value)
    {
        if (text == "true" || text == "1")
            value = true;
        else if (text == "false" || text == "0")
            value = false;
        else
            return false;
        return true;
    }
};

// Numbers and enumerations; a text is decimal or 0x... (negative ones too).
template <class T>
struct Value<T, std::enable_if_t<(std::is_integral<T>::value && !std::is_same<T, bool>::value) ||
                                 std::is_enum<T>::value>>
{
    static constexpr bool kKnown = true;
    static Json Show(T value)
    {
        if constexpr (std::is_enum<T>::value)
            return static_cast<long long>(value);
        else
            return value;
    }
    static bool Parse(const std::string& text, T& value)
    {
        if (text.empty())
            return false;
        char* end = nullptr;
        const bool negative = text[0] == '-';
        unsigned long long n = std::strtoull(text.c_str() + (negative ? 1 : 0), &end, 0);
        if (*end != '\0')
            return false;
        if (negative)
            n = static_cast<unsigned long long>(-static_cast<long long>(n));
        value = static_cast<T>(n);
        return true;
    }
};

// Handles and other pointers: shown by address, "0x..." (null: JSON null).
template <class T>
struct Value<T*>
{
    static constexpr bool kKnown = true;
    static Json Show(T* value)
    {
        if (!value)
            return nullptr;
        char text[32];
        std::snprintf(text, sizeof text, "0x%llx",
                      static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(value)));
        return text;
    }
    static bool Parse(const std::string& text, T*& value)
    {
        UINT_PTR n = 0;
        if (!Value<UINT_PTR>::Parse(text, n))
            return false;
        value = reinterpret_cast<T*>(n);
        return true;
    }
};

// ANSI texts.
template <>
struct Value<const char*>
{
    static constexpr bool kKnown = true;
    static Json Show(const char* value)
    {
        return value ? Json(Utf8FromAnsi(value, std::strlen(value))) : Json(nullptr);
    }
    // A text handed out by a function: allocated for the caller's free.
    static bool Parse(const std::string& text, const char*& value);
};

template <>
struct Value<char*>
{
    static constexpr bool kKnown = true;
    static Json Show(const char* value) { return Value<const char*>::Show(value); }
};

template <>
struct Value<const wchar_t*>
{
    static constexpr bool kKnown = true;
    static Json Show(const wchar_t* value) { return value ? Json(Utf8(value)) : Json(nullptr); }
};

template <>
struct Value<std::string>
{
    static constexpr bool kKnown = true;
    static Json Show(const std::string& value) { return Utf8FromAnsi(value); }
    static bool Parse(const std::string& text, std::string& value)
    {
        value = AnsiFromUtf8(text);
        return true;
    }
};

template <>
struct Value<std::wstring>
{
    static constexpr bool kKnown = true;
    static Json Show(const std::wstring& value) { return Utf8(value.c_str()); }
    static bool Parse(const std::string& text, std::wstring& value);
};

class Call
{
public:
    template <class... Args>
    explicit Call(const Function& function, Args&... args) : m_function(function)
    {
        size_t index = 0;
        (Add(index++, args), ...);
        Begin();
    }
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    // What the function gives back, with the script's values over it.
    template <class R>
    R Return(R result)
    {
        std::function<bool(const std::string&)> set;
        if constexpr (Value<R>::kKnown && HasParse<R>::value)
            set = [&result](const std::string& text) { return Value<R>::Parse(text, result); };
        ApplyOutcome(set);
        Json shown = nullptr;
        if constexpr (Value<R>::kKnown)
            shown = Value<R>::Show(result);
        End(&shown);
        return result;
    }
    void Return()
    {
        ApplyOutcome({});
        End(nullptr);
    }

    // Adds a member to the entry's ending (what the function did besides its outs).
    void Note(const std::string& name, Json value) { m_notes[name] = std::move(value); }

private:
    struct Arg
    {
        std::function<Json()> show;
        std::function<bool(const std::string&)> set;   // empty: a script cannot set it
        std::function<void()> restore;                 // back to the value the caller preset
    };

    template <class T, class = void>
    struct HasParse : std::false_type
    {
    };
    template <class T>
    struct HasParse<T, std::void_t<decltype(Value<T>::Parse(std::declval<const std::string&>(),
                                                            std::declval<T&>()))>> : std::true_type
    {
    };

    template <class T>
    void Add(size_t index, T& arg)
    {
        const std::vector<Param>& params = m_function.GetSignature().params;
        const Param* param = index < params.size() ? &params[index] : nullptr;
        using Plain = std::remove_cv_t<T>;
        Arg a;
        if constexpr (std::is_pointer<Plain>::value) {
            using Pointee = std::remove_cv_t<std::remove_pointer_t<Plain>>;
            if constexpr (Value<Pointee>::kKnown && !std::is_same<Pointee, char>::value &&
                          !std::is_same<Pointee, wchar_t>::value) {
                if (param && param->pointer) {
                    a.show = [&arg] { return arg ? Json(Value<Pointee>::Show(*arg)) : Json(nullptr); };
                    if constexpr (!std::is_const<std::remove_pointer_t<Plain>>::value && HasParse<Pointee>::value) {
                        if (param->out && arg) {
                            Pointee preset = *arg;
                            a.set = [&arg](const std::string& text) { return Value<Pointee>::Parse(text, *arg); };
                            a.restore = [&arg, preset] { *arg = preset; };
                        }
                    }
                    m_args.push_back(std::move(a));
                    return;
                }
            }
        }
        if constexpr (Value<Plain>::kKnown) {
            a.show = [&arg] { return Json(Value<Plain>::Show(arg)); };
            if constexpr (!std::is_const<T>::value && HasParse<Plain>::value) {
                if (param && param->out) {
                    Plain preset = arg;
                    a.set = [&arg](const std::string& text) { return Value<Plain>::Parse(text, arg); };
                    a.restore = [&arg, preset] { arg = preset; };
                }
            }
        } else {
            a.show = [] { return Json("?"); };
        }
        m_args.push_back(std::move(a));
    }

    // Logs the call and takes its outcome; throws when the outcome says so.
    void Begin();
    void ApplyOutcome(const std::function<bool(const std::string&)>& setResult);
    void End(const Json* result);
    void EndLogged(const Json* result);

    const Function& m_function;
    std::vector<Arg> m_args;
    long m_entry = -1;
    bool m_ended = false;
    int m_exceptions = 0;
    Json m_outcome;
    Json m_scripted = Json::array();
    Json m_notes = Json::object();
};

} // namespace standinkit
