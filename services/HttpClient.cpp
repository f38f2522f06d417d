// HTTP requests on the engine's client, with the game's error lines.
#include "services/HttpClient.h"

#include "platform/BoundedJson.h"
#include "platform/Log.h"
#include "platform/WebRequest.h"

#include <cctype>
#include <memory>

namespace {

// Prefers the request's own error text and falls back on the status code when that text is empty,
// so a bare 404 answer gives "HTTP 404".
std::string ErrorText(const engine::WebRequest& r) {
    if (!r.error().empty()) return r.error();
    return "HTTP " + std::to_string(r.responseCode());
}

// Shared path of Get and both Post overloads. On completion either onFailed or onRespond is
// called, never both, and either may be empty. errorPrefix is kept as a bare pointer until the
// answer comes in a later frame, so it must be a string literal or live as long.
void Send(std::shared_ptr<engine::WebRequest> request, const char* errorPrefix, HttpClient::Respond onRespond, HttpClient::Failed onFailed) {
    request->SetTimeout(HttpClient::kTimeoutSeconds);
    request->SetOnComplete([errorPrefix, onRespond = std::move(onRespond), onFailed = std::move(onFailed)](engine::WebRequest& r) {
        if (r.isNetworkError() || r.isHttpError()) {
            const std::string error = ErrorText(r);
            engine::Log::Error("{}{}", errorPrefix, error);
            if (onFailed) onFailed(error);
            return;
        }
        if (onRespond) onRespond(r.text());
    });
    request->Send();
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void HttpClient::Get(const std::string& url, const nlohmann::json&, Respond onRespond, Failed onFailed) {
    Send(engine::WebRequest::Get(url), "HttpClient Error: ", std::move(onRespond), std::move(onFailed));
}

void HttpClient::Post(const std::string& url, const nlohmann::json& data, Respond onRespond, Failed onFailed) {
    // Escaping keeps any "&", "=" or "+" inside the JSON from splitting the form field: the text
    // {"a":1} goes out as data=%7B%22a%22%3A1%7D.
    Send(engine::WebRequest::Post(url, "data=" + EscapeURL(engine::BoundedJson::Dump(data)), "application/x-www-form-urlencoded"), "HttpClient Error: ",
         std::move(onRespond), std::move(onFailed));
}

void HttpClient::Post(const std::string& uri, const std::string& json, Respond onRespond, Failed onFailed) {
    Send(engine::WebRequest::Put(uri, json, "application/json"), "HttpClient PostJson Error: ", std::move(onRespond), std::move(onFailed));
}

std::string HttpClient::EscapeURL(const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    // The unsigned type matters: a negative char would be invalid for isalnum and would index
    // outside hex. Byte 0xE9 gives hex[14] and hex[9], so "%E9".
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string HttpClient::UnEscapeURL(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        // Both digits must lie inside the text, so a trailing "%2" is copied as it stands.
        // Decoding is a single pass: "%2526" becomes "%26", not "&".
        if (value[i] == '%' && i + 2 < value.size()) {
            const int hi = HexValue(value[i + 1]), lo = HexValue(value[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += value[i];
    }
    return out;
}
