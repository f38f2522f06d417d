// The answer to one HTTP request.
#pragma once

#include <string>
#include <utility>
#include <vector>

/// Status, content type, body and extra header fields; `drop` closes the connection without an
/// answer instead.
class HttpResponse {
public:
    HttpResponse() = default;
    HttpResponse(int status, std::string body, std::string contentType = "text/plain; charset=utf-8")
        : status(status), contentType(std::move(contentType)), body(std::move(body)) {}

    /// The bytes on the wire; `keepAlive` names whether the connection stays open.
    std::string Serialize(bool keepAlive, bool headOnly = false) const;
    static const char* Reason(int status);

    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool drop = false;
};
