#pragma once
// The host script: one step per line; words separated by blanks, texts with
// blanks in double quotes, "#" starts a comment (but for the text of an echo,
// which runs to the end of its line). A word may be a setting,
// name=value, name!=value or name~value (contains).

#include <stdexcept>
#include <string>
#include <vector>

namespace qorhost {

// A fault in the script itself (not a failed expectation).
class ScriptError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct Word
{
    std::string text;   // the whole word without its quotes
    std::string key;    // with an operator: the part before it
    std::string op;     // "=", "!=", "~" or empty
    std::string value;  // with an operator: the part after it, without quotes
    bool quoted = false;  // the word (or its value) was written in quotes

    bool HasOp() const { return !op.empty(); }
};

struct Step
{
    int line = 0;
    std::vector<Word> words;
};

std::vector<Step> ParseScript(const std::string& text);
// Reads a file as bytes; a missing file is a ScriptError.
std::string ReadTextFile(const std::string& path);

// A number, decimal or 0x...; false for any other text.
bool AsNumber(const std::string& text, double& value);
// Compares an actual value with an expected one by a check's operator:
// numbers by value, texts as they are; "~" is "contains".
bool Holds(const std::string& actual, const std::string& op, const std::string& expected);

} // namespace qorhost
