// Framed messages over the socket between the editor and its web-view process.
//
// A frame is a 4-byte length (little-endian, counting the type byte and the
// payload), one type byte and the payload. The socket is a private pair made
// before the web-view process starts; nothing else holds either end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel::WebViewChannel
{

enum Type : char
{
    // web-view process to editor
    plugWindow = 'W',      // payload: the X window id of the web view's plug, decimal
    failed = 'F',          // payload: why the web view could not start
    pageMessage = 'M',     // payload: one message the page posted (UTF-8 JSON)
    loaded = 'L',          // payload: the address that finished loading
    resourceRequest = 'R', // payload: request number, newline, path below the page's root

    // editor to web-view process
    pageScript = 'P',      // payload: the script every page gets first; the first frame sent
    script = 'J',          // payload: script to run in the page (UTF-8)
    resourceData = 'D',    // payload: request number, newline, MIME type, newline, the bytes
    resourceMissing = 'N', // payload: request number
    quit = 'Q'
};

/** One frame's bytes. */
std::string frame(Type type, std::string_view payload);

/**
 * Collects bytes as they arrive and hands out whole frames in order.
 */
class Reader
{
public:
    void append(const char* data, size_t size) { buffer.append(data, size); }

    /** Takes the next whole frame, if one has arrived. */
    bool next(char& type, std::string& payload);

private:
    std::string buffer;
    size_t start = 0;
};

/** Reads one whole frame from a blocking socket; false when the other end is gone. */
bool readFrame(int fd, Reader& reader, char& type, std::string& payload);

/**
 * Writes all of `bytes`; false when the other end is gone, or when a non-blocking
 * socket cannot take them now.
 */
bool writeAll(int fd, std::string_view bytes);

} // namespace vantrel::WebViewChannel
