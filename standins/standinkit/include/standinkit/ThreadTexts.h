#pragma once
// Texts handed out to the calling thread by a C export, each valid until the
// thread's next one. Kept in a map rather than in thread_local strings:
// destructors of thread_local objects in a DLL crash at thread exit with this
// runtime.

#include <windows.h>

#include <map>
#include <mutex>
#include <string>

namespace standinkit {

class ThreadTexts
{
public:
    const char* Keep(std::string text);

private:
    std::mutex m_mutex;
    std::map<DWORD, std::string> m_texts;
};

} // namespace standinkit
