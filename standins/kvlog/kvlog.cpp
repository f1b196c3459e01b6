// KV_LOG.DLL stand-in: kvlog_logEventV2 answers through the client's state byte;
// its lines go to the call log of the process, and are counted. Plain static
// storage only, so that a line logged while the process ends still finds the
// library intact (the call log's description of the function is made once and
// never destroyed).
#include <windows.h>

#include <cstring>
#include <type_traits>

#include "kvlog.h"
#include "standinkit.h"
#include "standinkit/Call.h"

namespace {

const int kMaxAnswers = 64;
const int kChannelSize = 64;

struct Answer {
    bool anyChannel;
    char channel[kChannelSize];
    int nth;
    unsigned char state;
};

struct ChannelCount {
    char channel[kChannelSize];
    int count;
};

SRWLOCK g_lock = SRWLOCK_INIT;
int g_received;
unsigned char g_defaultAnswer = 2;
Answer g_answers[kMaxAnswers];
int g_answerCount;
ChannelCount g_channels[16];
int g_channelCount;

void copyText(char* target, int size, const char* text)
{
    // A size of zero or less writes nothing, not even the terminator, so the target is not touched
    // at all.
    if (size <= 0)
        return;
    // At most size - 1 bytes are taken, which leaves room for the terminator: with size 64, a
    // longer text keeps its first 63 bytes.
    int n = 0;
    if (text)
        while (n < size - 1 && text[n])
            ++n;
    std::memcpy(target, text ? text : "", n);
    target[n] = 0;
}

// Index of this line within its channel.
int nextOfChannel(const char* channel)
{
    for (int i = 0; i < g_channelCount; ++i)
        if (std::strcmp(g_channels[i].channel, channel) == 0)
            return g_channels[i].count++;
    // With 16 channels known, a new one gets -1, which no 0-based scripted number matches; answers
    // scripted for any channel still apply.
    if (g_channelCount == 16)
        return -1;
    copyText(g_channels[g_channelCount].channel, kChannelSize, channel);
    g_channels[g_channelCount].count = 1;
    ++g_channelCount;
    return 0;
}

// Entries are tried in the order they were scripted, so the first of two answers for the same line
// wins.
unsigned char answerFor(const char* channel, int overall, int ofChannel)
{
    for (int i = 0; i < g_answerCount; ++i) {
        const Answer& a = g_answers[i];
        if (a.anyChannel ? a.nth == overall : (a.nth == ofChannel && std::strcmp(a.channel, channel) == 0))
            return a.state;
    }
    return g_defaultAnswer;
}

struct Lock {
    Lock() { AcquireSRWLockExclusive(&g_lock); }
    ~Lock() { ReleaseSRWLockExclusive(&g_lock); }
};

const standinkit::Function& LogEvent()
{
    static const standinkit::Function* function =
        new standinkit::Function("kvlog", "void kvlog_logEventV2(text channel, text text, ptr client)", "log");
    return *function;
}
// Known to scripts from the library's load on.
const bool kLogEventRegistered = (LogEvent(), true);

// Counts the line and answers its state byte.
unsigned char TakeLine(const char* channel, void* client)
{
    unsigned char state;
    {
        Lock lock;
        const char* name = channel ? channel : "";
        const int overall = g_received++;
        const int ofChannel = nextOfChannel(name);
        state = answerFor(name, overall, ofChannel);
    }
    if (client)
        *static_cast<unsigned char*>(client) = state;
    return state;
}

}  // namespace

// The variant without the event function exports only the control interface.
#ifdef KVLOG_WITHOUT_EVENT
#define KVLOG_EVENT_EXPORT
#else
#define KVLOG_EVENT_EXPORT __declspec(dllexport)
#endif

extern "C" {

KVLOG_EVENT_EXPORT void __cdecl kvlog_logEventV2(const char* channel, const char* text, void* client)
{
    const standinkit::Function& function = LogEvent();
    // Lines come with every engine call: the call log keeps each as it came
    // and makes its entry when it is read. A scripted outcome takes the
    // whole call, which logs the same entry.
    if (!standinkit_HasOutcome(function.Name().c_str())) {
        standinkit_Line(function.Name().c_str(), channel, text, client, TakeLine(channel, client));
        return;
    }
    standinkit::Call call(function, channel, text, client);
    const unsigned char state = TakeLine(channel, client);
    call.Note("line", standinkit::Json{{"where", channel ? channel : ""}, {"text", text ? text : ""}});
    call.Note("state", state);
    call.Return();
}
static_assert(std::is_same<decltype(&kvlog_logEventV2), PFN_kvlog_logEventV2>::value,
              "kvlog_logEventV2 as its callers bind it");

__declspec(dllexport) void __cdecl kvlogctl_Reset()
{
    Lock lock;
    g_received = 0;
    g_defaultAnswer = 2;
    g_answerCount = 0;
    g_channelCount = 0;
}

__declspec(dllexport) void __cdecl kvlogctl_SetDefaultAnswer(unsigned char state)
{
    Lock lock;
    g_defaultAnswer = state;
}

// nth counts from the last reset, not from this call: with 2 lines already received, the next line
// overall is nth 2. A 65th answer is refused.
__declspec(dllexport) BOOL __cdecl kvlogctl_SetAnswer(const char* channel, int nth, unsigned char state)
{
    Lock lock;
    if (g_answerCount == kMaxAnswers)
        return FALSE;
    Answer& a = g_answers[g_answerCount++];
    a.anyChannel = channel == nullptr;
    copyText(a.channel, kChannelSize, channel);
    a.nth = nth;
    a.state = state;
    return TRUE;
}

__declspec(dllexport) int __cdecl kvlogctl_LineCount()
{
    Lock lock;
    return g_received;
}
}
