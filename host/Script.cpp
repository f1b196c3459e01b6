#include "Script.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qorhost {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits a word at its first operator outside quotes.
void SplitOperator(Word& word, const std::string& raw, const std::vector<bool>& inQuotes)
{
    for (size_t i = 0; i < raw.size(); ++i) {
        // An operator needs a key before it, so a word such as "=5" gets no operator from its
        // first character and stays plain text.
        if (inQuotes[i] || i == 0)
            continue;
        size_t length = 0;
        // "!=" is tried where the "!" stands, before the "=" after it is reached; otherwise a!=b
        // would split into the key "a!" and the value "b".
        if (raw.compare(i, 2, "!=") == 0)
            length = 2;
        else if (raw[i] == '=' || raw[i] == '~')
            length = 1;
        if (!length)
            continue;
        word.op = raw.substr(i, length);
        // Key and value without their quote characters.
        for (size_t k = 0; k < i; ++k)
            if (!(raw[k] == '"' && !inQuotes[k]))
                word.key += raw[k];
        for (size_t k = i + length; k < raw.size(); ++k)
            if (!(raw[k] == '"' && !inQuotes[k]))
                word.value += raw[k];
        return;
    }
}

std::vector<Word> SplitLine(const std::string& line, int number)
{
    std::vector<Word> words;
    // The text of an echo runs to the end of its line: "#" is part of it there.
    bool echo = false;
    auto comment = [&](size_t at) { return line[at] == '#' && !echo; };
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (i >= line.size() || comment(i))
            break;
        // raw keeps the quote characters (as unquoted marks) so the operator split sees them.
        std::string raw;
        std::vector<bool> inQuotes;
        Word word;
        bool quoted = false;
        while (i < line.size() && (quoted || (!IsBlank(line[i]) && !comment(i)))) {
            char c = line[i++];
            if (c == '"') {
                quoted = !quoted;
                word.quoted = true;
                raw += c;
                inQuotes.push_back(false);
                continue;
            }
            if (quoted && c == '\\' && i < line.size()) {
                char e = line[i++];
                c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
            }
            raw += c;
            inQuotes.push_back(quoted);
        }
        if (quoted)
            throw ScriptError("line " + std::to_string(number) + ": a text in quotes is not closed");
        for (size_t k = 0; k < raw.size(); ++k)
            if (!(raw[k] == '"' && !inQuotes[k]))
                word.text += raw[k];
        SplitOperator(word, raw, inQuotes);
        words.push_back(word);
        if (words.size() == 1)
            echo = !word.quoted && word.text == "echo";
    }
    return words;
}

} // namespace

std::vector<Step> ParseScript(const std::string& text)
{
    std::vector<Step> steps;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::vector<Word> words = SplitLine(line, number);
        if (!words.empty())
            steps.push_back(Step{number, words});
    }
    return steps;
}

std::string ReadTextFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw ScriptError("cannot read " + path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool AsNumber(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    if (text.compare(0, 2, "0x") == 0 || text.compare(0, 2, "0X") == 0)
        value = static_cast<double>(std::strtoull(text.c_str(), &end, 16));
    else
        value = std::strtod(text.c_str(), &end);
    // The whole text must be consumed: "12ms" and "0x" are no numbers. The value may have been
    // written even when the answer is false.
    return *end == '\0';
}

bool Holds(const std::string& actual, const std::string& op, const std::string& expected)
{
    if (op == "~")
        return actual.find(expected) != std::string::npos;
    double a = 0, e = 0;
    // Both sides must be numbers to be compared by value, so "0x10" equals "16" and "1.0" equals
    // "1". If one side is not, the texts must match exactly.
    bool equal = AsNumber(actual, a) && AsNumber(expected, e) ? a == e : actual == expected;
    return op == "!=" ? !equal : equal;
}

} // namespace qorhost
