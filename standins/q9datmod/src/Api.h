// The engine functions' bodies: one per function of the shared table, with the
// engine first and the function's own parameters after it. Each answers the
// error number of its result or throws EngineError.
#pragma once

#include <cstdint>

#include "Engine.h"
#include "EngineFunctions.h"

namespace q9::impl {

#define Q9_DECLARE_IMPL(name, seq) std::uint32_t name(Engine& engine, QOR_ENGINE_PARAMS(seq));
QOR_ENGINE_FUNCTIONS(Q9_DECLARE_IMPL)
Q9_DECLARE_IMPL(gl_CpuIdGet, QOR_ENGINE_GL_CPUIDGET_PARAMS)
#undef Q9_DECLARE_IMPL

} // namespace q9::impl
