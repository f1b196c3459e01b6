// The system message box that tells the user that the engine library or one of its
// functions is missing, in the installation's language.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

const std::uint32_t kMessageLibraryMissing = 0;   // arguments: library name, version text
const std::uint32_t kMessageFunctionMissing = 1;  // arguments: function, library name, version text
const std::uint32_t kMessageCaption = 2;

const char kInstallationLanguageKey[] = "Software\\Norvela\\TAVR4\\2.0\\General\\Languages";
const char kInstallationLanguageValue[] = "Current";

const std::size_t kWrapperMessageSize = 1000;
const std::size_t kLanguageNameSize = 100;

// Named as in the binding's interface description (EngineBinding.h).
void showInstallationError(std::uint32_t message, const char* const* args, unsigned short count);
void showWrapperMessage(std::uint32_t message, const char* const* args, unsigned short count);

// The text of a message in the installation language; false when it does not fit.
bool lookupWrapperMessage(std::uint32_t message, char* buffer, std::size_t size);

// Replaces "%s0", "%s1", ... by the arguments ("???" for a missing one); false when
// the result does not fit.
bool expandWrapperPlaceholders(const char* text, char* out, std::size_t size, const char* const* args,
                               unsigned short count);

// The string value, or the default when the key or value is missing, is no string or
// does not fit.
void readInstallationLanguage(const char* valueName, const char* defaultText, HKEY root,
                              const char* keyPath, char* out, std::size_t size);
