#pragma once
// Text helpers: place-holder replacement, ANSI to UTF-16 conversion and string resources.

#include <windows.h>

#include <string>
#include <vector>

// Replaces lpszPlaceHolder in text by the values in order, each search starting
// at the beginning of the text; a null value counts as empty. Leftover values
// are ignored, leftover place-holders stay.
// Throws YAV::CInvalidArgException for a null place-holder.
void ReplacePlaceHolder(std::string& text, const char* lpszPlaceHolder, const std::vector<const char*>& values);

// text converted with the ANSI code page; empty for null or on failure.
std::wstring AnsiToWide(const char* text);

// String nId of the module hInstance, cut to nMaxChars - 1 characters; empty
// when the module lacks it or no module is given (a null handle would read
// the program's own strings).
std::string LoadResourceText(HINSTANCE hInstance, UINT nId, int nMaxChars);
