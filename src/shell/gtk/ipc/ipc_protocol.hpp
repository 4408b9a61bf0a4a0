#pragma once

#include <cstddef>
#include <string_view>

namespace ostrel::shell::gtk {

// How the page script and the shell talk. Calls: POST ostrel-ipc://invoke/<command key,
// percent-encoded>, the body the JSON argument value, or raw bytes with "payload=bytes" in the
// query. Events: POST ostrel-ipc://events/ opens the page's stream of NDJSON lines. Every
// request names its document with "page=<id>" in the query, so a reloaded page starts afresh.
// Only what a plain fetch sends anyway goes in the headers, so nothing asks for a preflight.
inline constexpr std::string_view IPC_SCHEME = "ostrel-ipc";
inline constexpr std::string_view INVOKE_ROUTE = "invoke";
inline constexpr std::string_view EVENTS_ROUTE = "events";
inline constexpr std::string_view PAGE_PARAMETER = "page";
inline constexpr std::string_view PAYLOAD_PARAMETER = "payload";
inline constexpr std::string_view BYTES_PAYLOAD = "bytes";
inline constexpr std::string_view JSON_CONTENT_TYPE = "application/json";
inline constexpr std::string_view EVENT_STREAM_CONTENT_TYPE = "application/x-ndjson";

// The shell's own event commands; the transport answers them itself, as it owns the streams.
inline constexpr std::string_view LISTEN_COMMAND = "plugin:event|listen";
inline constexpr std::string_view UNLISTEN_COMMAND = "plugin:event|unlisten";

// A call's body is read whole into memory before the command sees it.
inline constexpr std::size_t MAX_CALL_BODY_BYTES = std::size_t{16} << 20;

}  // namespace ostrel::shell::gtk
