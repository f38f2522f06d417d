// One HTTP/1.x request as the reporting server reads it off a connection.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// A request parsed from the bytes a client sent: the request line, the header fields, the query
/// split into decoded parameters, and a body of Content-Length bytes. Chunked bodies are not read.
class HttpRequest {
public:
    enum class Parse {
        Incomplete,   // more bytes are needed
        Done,         // one whole request; `consumed` bytes of the buffer belong to it
        Bad,          // not HTTP (answer 400 and close)
        TooLarge,     // header section or body over the limits (answer 413/431 and close)
        Unsupported,  // a Transfer-Encoding (answer 501 and close)
    };
    struct Limits {
        size_t maxHeaderBytes = 16 * 1024;
        size_t maxBodyBytes = 64 * 1024;
    };

    /// Parses the start of `buffer` into `out`.
    static Parse Read(std::string_view buffer, const Limits& limits, HttpRequest& out, size_t& consumed);
    /// %XX and '+' decoded; a broken escape is kept as it came.
    static std::string Decode(std::string_view s);

    std::string method;
    /// As sent: path, then '?' and the query when there is one.
    std::string target;
    std::string path;
    /// The raw text after '?'.
    std::string query;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::pair<std::string, std::string>> params;
    bool keepAlive = true;

    /// The first parameter named `key` ("" when missing).
    std::string Param(std::string_view key) const;
    bool HasParam(std::string_view key) const;
    /// The first header field named `name`, case-insensitive ("" when missing).
    std::string Header(std::string_view name) const;
};
