#pragma once
// Text helpers: place-holder replacement and ANSI to UTF-16 conversion.

#include <string>
#include <vector>

// Replaces lpszPlaceHolder in text by the values in order, each search starting
// at the beginning of the text; a null value counts as empty. Leftover values
// are ignored, leftover place-holders stay.
// Throws YAV::CInvalidArgException for a null place-holder.
void ReplacePlaceHolder(std::string& text, const char* lpszPlaceHolder, const std::vector<const char*>& values);

// text converted with the ANSI code page; empty for null or on failure.
std::wstring AnsiToWide(const char* text);
