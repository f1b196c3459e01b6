/*
 * Copies name and value at construction; the class has no setters.
 */
#include "Uda.h"

namespace Modela {

CUda::CUda(const std::string& name, const std::string& value) : m_name(name), m_value(value) {}

CUda::~CUda() = default;

} // namespace Modela
