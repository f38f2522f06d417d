// The game's HTTP requests to its reporting server: text answers, logged failures.
#pragma once

#include "foundation/MonoSingleten.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

/// Made on first use and kept across scenes. Requests run on the engine's HTTP client and complete on
/// the main thread in a later frame. A failed request (no connection, time-out, HTTP status 400 or
/// above) is logged and its answer callback is not called; the optional failure callback hears of it.
class HttpClient final : public tolvane::MonoSingleten<HttpClient> {
    ENGINE_COMPONENT(HttpClient)
public:
    using Respond = std::function<void(const std::string& body)>;
    using Failed = std::function<void(const std::string& error)>;

    /// Whole-request limit in seconds; a server that does not answer in this time counts as failed.
    static constexpr double kTimeoutSeconds = 20.0;

    /// HTTP GET of `url`; `data` is not sent. Failures log "HttpClient Error: " and the error text.
    void Get(const std::string& url, const nlohmann::json& data, Respond onRespond, Failed onFailed = {});
    /// HTTP POST of one form field "data" holding `data` as JSON; answers as for Get.
    void Post(const std::string& url, const nlohmann::json& data, Respond onRespond, Failed onFailed = {});
    /// HTTP PUT with the JSON text as its body. Failures log "HttpClient PostJson Error: " and the error text.
    void Post(const std::string& uri, const std::string& json, Respond onRespond, Failed onFailed = {});

    /// A text as one value of a URL query: RFC 3986 unreserved characters stay, every other byte
    /// becomes %XX, so no value can add a key, end the query or start a fragment.
    static std::string EscapeURL(const std::string& value);
    /// The inverse of EscapeURL; a "%" not followed by two hex digits stays as it is.
    static std::string UnEscapeURL(const std::string& value);
};
