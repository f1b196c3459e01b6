// Fixtures of the engine binding tests: the lines that reached the KV_LOG stand-in
// (decoded, from the call log), the message boxes shown on this thread, and a registry of their own.
#pragma once

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "CallLog.h"

// The text before the log-text transform, from what the log library received.
std::string decodeLogText(const std::string& raw);

struct LoggedLine {
    std::string channel;
    std::string raw;
    std::string text;  // decoded
    nlohmann::json client;  // as the call log shows a pointer
};

// The lines that reached the stand-in, in order, as the call log holds them
// (a qortest::CallLog of the test keeps it on).
std::vector<LoggedLine> loggedLines();
// The decoded texts of one channel.
std::vector<std::string> loggedTexts(const char* channel);
// Forgets the lines in the call log and the stand-in's answers.
void resetLog();

// Watches the message boxes of the calling thread, records their texts and closes
// each with its OK button.
class MessageBoxWatcher {
public:
    struct Box {
        std::string caption;
        std::string text;
        bool okOnly;    // an OK button and no Cancel button
        bool stopIcon;  // the system's stop icon
    };

    MessageBoxWatcher();
    ~MessageBoxWatcher();
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

    const std::vector<Box>& boxes() const { return m_boxes; }

private:
    static LRESULT CALLBACK hookProc(int code, WPARAM wParam, LPARAM lParam);

    HHOOK m_hook;
    std::vector<Box> m_boxes;
    std::set<HWND> m_open;
};

// HKEY_LOCAL_MACHINE of this process mapped onto a scratch key of its own, so that
// tests in parallel processes of one Wine prefix do not see each other's values.
class ScratchMachineKey {
public:
    ScratchMachineKey();
    ~ScratchMachineKey();
    ScratchMachineKey(const ScratchMachineKey&) = delete;
    ScratchMachineKey& operator=(const ScratchMachineKey&) = delete;

    // Writes a value below the (mapped) HKEY_LOCAL_MACHINE.
    void setString(const char* keyPath, const char* valueName, const std::string& data);
    // Stores exactly these bytes with the given type.
    void setValue(const char* keyPath, const char* valueName, DWORD type, const std::string& bytes);

private:
    std::string m_path;
    HKEY m_scratch;
};

// A folder next to the test's own, given relative to the folder of the executable.
std::string folderBesideExecutable(const char* relative);
