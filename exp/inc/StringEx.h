#pragma once
// Text helpers: place-holder replacement, ANSI to UTF-16 conversion and string resources.

#include <windows.h>

#include <string>
#include <vector>

// Two ways to fill place-holders with values in order; a null value counts as
// empty, leftover values are ignored and leftover place-holders stay.

// Replaces lpszPlaceHolder in text, each search starting again at the
// beginning of the text: a place-holder that a value brings is filled by the
// next value. Throws YAV::CInvalidArgException for a null place-holder.
void ReplacePlaceHolder(std::string& text, const char* lpszPlaceHolder, const std::vector<const char*>& values);

// text with its "%s" filled, each search going on after the value before:
// the values stand as they are, a "%s" in one stays.
std::string FillPlaceHoldersVerbatim(const std::string& text, const std::vector<const char*>& values);

// text converted with the ANSI code page; empty for null or on failure.
std::wstring AnsiToWide(const char* text);

// String nId of the module hInstance, cut to nMaxChars - 1 characters; empty
// when the module lacks it or no module is given (a null handle would read
// the program's own strings).
std::string LoadResourceText(HINSTANCE hInstance, UINT nId, int nMaxChars);
