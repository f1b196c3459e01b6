#pragma once
// KV_LOG.DLL: the event-log library of the engine call trace. Its caller loads
// it by name and binds its one function by name: kvlog_logEventV2 takes a
// line of a channel and writes the first byte of the client object, where
// kKvLogStateAccepted means that the line was accepted.

const char kKvLogLibraryName[] = "KV_LOG.DLL";
const char kKvLogEventFunctionName[] = "kvlog_logEventV2";
const unsigned char kKvLogStateAccepted = 2;

typedef void(__cdecl* PFN_kvlog_logEventV2)(const char* channel, const char* text, void* client);
