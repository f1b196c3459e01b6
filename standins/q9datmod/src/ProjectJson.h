// The JSON format of the simulated engine's state: projects to load, dumps, and
// the object specs and patches of the control interface (docs/simulated-engine.md).
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "Engine.h"

namespace q9 {

using Json = nlohmann::ordered_json;

// A document that does not describe a valid state; the text names the place.
class FormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A whole engine from a project document.
std::unique_ptr<Engine> LoadProject(const std::string& text);

// The whole state as a project document that loads back into the same state.
Json DumpProject(Engine& engine);
Json DumpObject(Engine& engine, const Object& object);

// Creates the object a spec describes (with its children) under parent; answers its id.
Id CreateFromSpec(Engine& engine, Object& parent, const std::string& text);

// Applies the keys of a patch to an existing object.
void UpdateFromSpec(Engine& engine, Object& object, const std::string& text);

} // namespace q9
