// Writing HTTP/1.1 answers.
#include "server/HttpResponse.h"

// A status not listed still gets a phrase, so the status line keeps its three parts.
const char* HttpResponse::Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 413: return "Content Too Large";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        default: return "Answer";
    }
}

// The length and connection fields are written here, so `headers` should not repeat them. Names
// and values go out as given, without escaping.
std::string HttpResponse::Serialize(bool keepAlive, bool headOnly) const {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
    out += "Content-Type: " + contentType + "\r\n";
    // Counts the full body even with headOnly, since an answer to HEAD describes what GET would
    // send.
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    for (const auto& [k, v] : headers) out += k + ": " + v + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    if (!headOnly) out += body;
    return out;
}
