#include "EngineTestSupport.h"

#include <cstdint>

#include "CallLog.h"
#include "KvLogClient.h"
#include "kvlog_control.h"

std::string decodeLogText(const std::string& raw)
{
    static const std::string marker = "@3#C3";
    if (raw.compare(0, marker.size(), marker) != 0)
        return "<no marker: " + raw + ">";
    std::string body = raw.substr(marker.size());
    const std::size_t n = body.size();
    // An empty body would make sum % n below divide by zero.
    if (n == 0)
        return body;

    // Undo the substitution: the byte came from table entry v, v from c + k (mod 255).
    int inverse[256];
    for (int v = 0; v < 256; ++v) {
        const std::uint32_t entry = v < 128 ? kKvLogTextTable[v] : kKvLogTextTable[v - 128] + 128;
        inverse[entry & 0xFF] = v;
    }
    // The key comes from the length: n = 10 gives 138, and a looked-up 100 becomes -38, wrapped to
    // 217. No decoded byte is 0.
    const int k = static_cast<int>((n + 128) % 255);
    for (char& ch : body) {
        int c = inverse[static_cast<unsigned char>(ch)] - k;
        if (c <= 0)
            c += 255;
        ch = static_cast<char>(c);
    }

    // Undo the reversal, then the rotation by the byte sum.
    std::string rotated(body.rbegin(), body.rend());
    // Neither reversal nor rotation changes the byte sum, so r is the same in either order.
    std::size_t sum = 0;
    for (char ch : rotated)
        sum += static_cast<unsigned char>(ch);
    const std::size_t r = sum % n;
    std::string text(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        text[i] = rotated[(i + r) % n];
    return text;
}

std::vector<LoggedLine> loggedLines()
{
    std::vector<LoggedLine> lines;
    for (const qortest::LoggedCall& call : qortest::CallLog::Of("kvlog_logEventV2", "kvlog")) {
        const std::string raw = call.AnsiIn("text");
        lines.push_back({call.AnsiIn("channel"), raw, decodeLogText(raw), call.In("client")});
    }
    return lines;
}

std::vector<std::string> loggedTexts(const char* channel)
{
    std::vector<std::string> texts;
    for (const LoggedLine& line : loggedLines())
        if (line.channel == channel)
            texts.push_back(line.text);
    return texts;
}

void resetLog()
{
    kvlogctl_Reset();
    qortest::CallLog::Clear();
}
