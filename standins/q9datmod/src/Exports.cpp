// The engine library's exports: each runs its body in the frame of Calls.h.
#include <type_traits>

#include <boost/preprocessor/seq/for_each_i.hpp>
#include <boost/preprocessor/stringize.hpp>
#include <boost/preprocessor/tuple/elem.hpp>

#include "Api.h"
#include "Calls.h"

// A parameter is a five-part tuple, and its element 1 is used twice: turned into a string as the
// label, and as it stands as the value.
#define Q9_LOG_ARG(r, data, i, p) \
    args.Add(BOOST_PP_STRINGIZE(BOOST_PP_TUPLE_ELEM(5, 1, p)), BOOST_PP_TUPLE_ELEM(5, 1, p));

// Expands to one exported function. Both lambdas capture the parameters by reference: the first
// hands them to the call log, the second forwards them to the body of the same name in q9::impl.
// The name must therefore exist in q9::Fn and in q9::impl, or the expansion does not compile.
#define Q9_EXPORT(name, seq)                                                                       \
    __declspec(dllexport) EngineErrorId __cdecl name(QOR_ENGINE_PARAMS(seq))                       \
    {                                                                                              \
        return q9::RunCall<false>(                                                                 \
            q9::Fn::name, [&](q9::CallArgs& args) { BOOST_PP_SEQ_FOR_EACH_I(Q9_LOG_ARG, ~, seq) }, \
            [&](q9::Engine& engine) { return q9::impl::name(engine, QOR_ENGINE_ARGS(seq)); });    \
    }

// Compares the whole function type, so a changed parameter or return type stops the build instead
// of reaching a caller through a mismatched pointer.
#define Q9_CHECK_SIGNATURE(name, seq) \
    static_assert(std::is_same<decltype(&name), name##_t>::value, #name " has the table's signature");

extern "C" {
QOR_ENGINE_FUNCTIONS(Q9_EXPORT)

__declspec(dllexport) std::uint32_t __cdecl gl_ErrorIdGet(EngineErrorId rc)
{
    // Keeps the low 24 bits of rc, so 0x12000345 gives 0x345.
    return static_cast<std::uint32_t>(q9::RunCall<true>(
        q9::Fn::gl_ErrorIdGet, [&](q9::CallArgs& args) { args.AddResult("rc", rc); },
        [&](q9::Engine&) { return static_cast<std::uint32_t>(rc & 0xFFFFFF); }));
}

// The engine's own error handling keeps nothing beyond the call log.
__declspec(dllexport) std::uint32_t __cdecl gl_ErrorHandler(EngineErrorId rc)
{
    // The answer is 0 whatever rc holds; rc itself only goes to the log.
    return static_cast<std::uint32_t>(q9::RunCall<true>(
        q9::Fn::gl_ErrorHandler, [&](q9::CallArgs& args) { args.AddResult("rc", rc); },
        [&](q9::Engine&) { return 0u; }));
}
}

// Exported under its plain name and, through the .def file, under its decorated one.
EngineErrorId __cdecl gl_CpuIdGet(ObjectId objectId, ObjectId& cpuId, OutCpu& outCpu,
                                  unsigned short prevTransactionId)
{
    // The two reference parameters are logged by address, the others by value.
    return q9::RunCall<false>(
        q9::Fn::gl_CpuIdGet,
        [&](q9::CallArgs& args) {
            args.Add("objectId", objectId);
            args.Add("cpuId", &cpuId);
            args.Add("outCpu", &outCpu);
            args.Add("prevTransactionId", prevTransactionId);
        },
        [&](q9::Engine& engine) { return q9::impl::gl_CpuIdGet(engine, objectId, cpuId, outCpu, prevTransactionId); });
}

// The list that generated the exports is expanded again here, so an entry added to it is checked
// without further work.
QOR_ENGINE_FUNCTIONS(Q9_CHECK_SIGNATURE)
static_assert(std::is_same<decltype(&gl_CpuIdGet), gl_CpuIdGet_t>::value, "gl_CpuIdGet signature");
static_assert(std::is_same<decltype(&gl_ErrorIdGet), gl_ErrorIdGet_t>::value, "gl_ErrorIdGet signature");
static_assert(std::is_same<decltype(&gl_ErrorHandler), gl_ErrorHandler_t>::value, "gl_ErrorHandler signature");
