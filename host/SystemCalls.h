#pragma once
// The Windows functions of the module that a script writer checks in the call
// log: keybd_event (the keys it sends) and CoCreateInstance (the class context
// it asks for). While the module is loaded, its imports of them lead to
// functions that log each call ("user32", "ole32") and then make it.

#include <windows.h>

#include <nlohmann/json.hpp>

#include <string>

namespace qorhost {

// Redirects the module's imports of the watched functions.
void WatchSystemCalls(HMODULE hModule);

// Whether a function is one of them: they are logged and counted, and take no
// scripted outcomes.
bool IsSystemCall(const std::string& function);

// A value of one of their parameter types as the call log shows it (a key by
// the name the dialog steps give it, the class context and the key flags by
// their constants, class and interface ids by name); false for another type.
bool ShowSystemValue(const std::string& type, const nlohmann::ordered_json& value, std::string& shown);

// A GUID as text, "{C66880AF-0594-48EA-82FE-C8F399CDF776}".
std::string GuidText(const GUID& guid);

} // namespace qorhost
