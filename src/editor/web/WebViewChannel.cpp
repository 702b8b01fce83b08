/*
 * Builds length-prefixed frames and takes them back out of a byte stream. Reader keeps the
 * received bytes in one buffer with a read offset. readFrame feeds it from a blocking socket until
 * next yields a whole frame, and writeAll loops until every byte is sent.
 */
#include "editor/web/WebViewChannel.h"

#include <cerrno>
#include <sys/socket.h>

namespace vantrel::WebViewChannel
{

std::string frame(Type type, std::string_view payload)
{
    // The length counts the type byte, so a 3-byte payload gives 4, written low byte first as 04
    // 00 00 00.
    const auto length = static_cast<std::uint32_t>(payload.size() + 1);
    std::string bytes;
    bytes.reserve(payload.size() + 5);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((length >> shift) & 0xff));
    bytes.push_back(static_cast<char>(type));
    bytes.append(payload);
    return bytes;
}

bool Reader::next(char& type, std::string& payload)
{
    // Five bytes, the length and the type, are the least a frame can hold.
    if (buffer.size() - start < 5)
        return false;
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |=
            static_cast<std::uint32_t>(static_cast<unsigned char>(buffer[start + static_cast<size_t>(i)]))
            << (8 * i);
    // For a partial frame, start stays put, so the next call reads the same header again once more
    // bytes have come.
    if (length == 0 || buffer.size() - start - 4 < length)
    {
        if (length == 0)
            start += 4; // an empty frame carries nothing; skip it
        return false;
    }
    type = buffer[start + 4];
    payload.assign(buffer, start + 5, length - 1);
    start += 4 + length;
    // Drop what was read once it is a good part of the buffer.
    if (start > 65536 && start * 2 > buffer.size())
    {
        // Compacts only after more than 64 KiB has been read and that is over half the buffer:
        // start 70000 of 120000 compacts, but start 70000 of 150000 does not.
        buffer.erase(0, start);
        start = 0;
    }
    return true;
}

bool readFrame(int fd, Reader& reader, char& type, std::string& payload)
{
    while (!reader.next(type, payload))
    {
        char buffer[4096];
        const auto n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR)
            continue;
        // A zero means the other end closed; any other error also ends the read.
        if (n <= 0)
            return false;
        reader.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty())
    {
        // MSG_NOSIGNAL: a web-view process that died must not take the host with it.
        const auto written = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        // send can take only part of the bytes, and the rest goes round the loop again.
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

} // namespace vantrel::WebViewChannel
