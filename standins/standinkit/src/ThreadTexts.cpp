#include "standinkit/ThreadTexts.h"

namespace standinkit {

const char* ThreadTexts::Keep(std::string text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string& kept = m_texts[::GetCurrentThreadId()];
    kept = std::move(text);
    return kept.c_str();
}

} // namespace standinkit
