// The module-side engine functions: each one runs EngineProxy with its own slot and
// its parameter trace descriptors, generated from the table of EngineFunctions.h.
#include <boost/preprocessor/stringize.hpp>

#include "EngineBinding.h"

// Field 2 gives the direction, field 4 the label and field 3 the kind, whose Format is
// instantiated for the type in field 0. Each part has to be a constant expression, because the
// array that holds them is constexpr.
#define QOR_PARAM_TRACE_(r, data, i, p)                                                           \
    BOOST_PP_COMMA_IF(i) engine_trace::ParamTrace{                                                \
        engine_trace::BOOST_PP_TUPLE_ELEM(5, 2, p), BOOST_PP_TUPLE_ELEM(5, 4, p),                 \
        &engine_trace::BOOST_PP_TUPLE_ELEM(5, 3, p)::Format<BOOST_PP_TUPLE_ELEM(5, 0, p)>}

// Chosen by kind alone, so parameters with direction None are preset as well.
#define QOR_PRESET_(r, data, i, p)                                                                 \
    engine_trace::BOOST_PP_TUPLE_ELEM(5, 3, p)::Preset(BOOST_PP_TUPLE_ELEM(5, 1, p));

// The presets run before Call, so the engine and the trace see the preset outputs. The static slot
// lies inside the function body, which gives each engine function its own.
#define QOR_DEFINE_PROXY_(name, exportName, seq)                                                  \
    EngineErrorId __cdecl name(QOR_ENGINE_PARAMS(seq))                                            \
    {                                                                                             \
        static EngineSlot slot{nullptr};                                                          \
        BOOST_PP_SEQ_FOR_EACH_I(QOR_PRESET_, ~, seq)                                              \
        static constexpr engine_trace::ParamTrace params[] = {                                    \
            BOOST_PP_SEQ_FOR_EACH_I(QOR_PARAM_TRACE_, ~, seq)};                                   \
        return EngineProxy<name##_t>::Call(#name, exportName, slot, params, QOR_ENGINE_ARGS(seq)); \
    }

// For C functions the export name equals the function name.
#define QOR_DEFINE_PLAIN_PROXY_(name, seq) QOR_DEFINE_PROXY_(name, BOOST_PP_STRINGIZE(name), seq)

// gl_CpuIdGet follows separately because its export name differs from its function name.
QOR_ENGINE_FUNCTIONS(QOR_DEFINE_PLAIN_PROXY_)
QOR_DEFINE_PROXY_(gl_CpuIdGet, kGlCpuIdGetExportName, QOR_ENGINE_GL_CPUIDGET_PARAMS)
