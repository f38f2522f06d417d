// Reading HTTP/1.x requests: strict about framing (one Content-Length, no folded lines), lenient
// about line ends (a bare LF ends a line too).
#include "server/HttpRequest.h"

#include <algorithm>
#include <cctype>

namespace {

// The size test comes first because std::equal reads as many characters of b as a has. The casts
// keep bytes above 0x7F from reaching tolower as negative values, which it does not accept.
bool IEquals(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}

// Letters, digits and the punctuation HTTP allows in a field name; a space or a colon is not among
// them.
bool IsTokenChar(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Returns a view into the same characters, so nothing is copied; a text of blanks alone comes back
// empty.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The value 0-15 of a hex digit in either case, or -1, which Decode takes as the sign of a broken
// escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The next line of `s` from `pos` without its line end; npos when no line end follows.
size_t LineEnd(std::string_view s, size_t pos, std::string_view& line) {
    const size_t nl = s.find('\n', pos);
    // Passing npos on tells Read that the line is still arriving, and `line` keeps its old value
    // then.
    if (nl == std::string_view::npos) return nl;
    line = s.substr(pos, nl - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The result is where the following line starts: "a\r\nb" from 0 gives the line "a" and
    // returns 3.
    return nl + 1;
}

}  // namespace

// One pass over the text, so decoded output is not decoded again: "%2541" becomes "%41", not "A".
std::string HttpRequest::Decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter A; the two digits are then skipped.
            out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Keeps no state between calls: each one parses from the start of the buffer, so after Incomplete
// the caller appends bytes and calls again. Unless the result is Done, `consumed` stays 0 and
// `out` may be partly filled.
HttpRequest::Parse HttpRequest::Read(std::string_view buffer, const Limits& limits, HttpRequest& out, size_t& consumed) {
    out = HttpRequest{};
    consumed = 0;
    // Empty lines before a request are allowed (a client's stray CRLF after a body).
    size_t pos = 0;
    while (pos < buffer.size() && (buffer[pos] == '\r' || buffer[pos] == '\n')) ++pos;
    if (pos > limits.maxHeaderBytes) return Parse::Bad;

    std::string_view line;
    size_t next = LineEnd(buffer, pos, line);
    // Without a line end the size decides: within the limit more bytes may still complete the
    // line, beyond it waiting is pointless.
    if (next == std::string_view::npos) return buffer.size() - pos > limits.maxHeaderBytes ? Parse::TooLarge : Parse::Incomplete;
    if (next - pos > limits.maxHeaderBytes) return Parse::TooLarge;
    {
        const size_t sp1 = line.find(' ');
        const size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
        // Exactly two spaces are required. In "GET /a HTTP/1.1" they are at 3 and 6, which gives
        // the method "GET" and the target "/a".
        if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos) return Parse::Bad;
        const std::string_view method = line.substr(0, sp1), target = line.substr(sp1 + 1, sp2 - sp1 - 1), version = line.substr(sp2 + 1);
        if (method.empty() || !std::all_of(method.begin(), method.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) return Parse::Bad;
        if (target.empty() || target.front() != '/') return Parse::Bad;
        // Control characters are refused; bytes from 0x80 up pass because the comparison is
        // unsigned.
        if (std::any_of(target.begin(), target.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; })) return Parse::Bad;
        if (version == "HTTP/1.1") out.keepAlive = true;
        else if (version == "HTTP/1.0") out.keepAlive = false;
        else return Parse::Bad;
        out.method = method;
        out.target = target;
        const size_t q = target.find('?');
        // With no '?', q is npos and the path is the whole target. The path stays undecoded,
        // unlike the parameters.
        out.path = target.substr(0, q);
        if (q != std::string_view::npos) out.query = target.substr(q + 1);
    }

    // Header fields up to the empty line.
    bool haveLength = false;
    // Stays 0 when no Content-Length comes, so such a request has an empty body.
    size_t length = 0;
    for (;;) {
        const size_t start = next;
        next = LineEnd(buffer, start, line);
        if (next == std::string_view::npos) return buffer.size() - pos > limits.maxHeaderBytes ? Parse::TooLarge : Parse::Incomplete;
        // Measured from `pos`, so the request line and all fields share one limit.
        if (next - pos > limits.maxHeaderBytes) return Parse::TooLarge;
        if (line.empty()) break;
        if (line.front() == ' ' || line.front() == '\t') return Parse::Bad;  // folded lines are refused
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return Parse::Bad;
        const std::string_view name = line.substr(0, colon);
        // This also refuses a blank before the colon, as in "Host : x".
        if (!std::all_of(name.begin(), name.end(), IsTokenChar)) return Parse::Bad;
        const std::string_view value = Trim(line.substr(colon + 1));
        if (std::any_of(value.begin(), value.end(), [](char c) { return c == '\0'; })) return Parse::Bad;
        if (out.headers.size() >= 100) return Parse::TooLarge;
        out.headers.emplace_back(std::string(name), std::string(value));
        if (IEquals(name, "Content-Length")) {
            // Twelve digits at most keep stoull from overflowing, and the digit test rules out
            // signs and inner blanks.
            if (value.empty() || value.size() > 12 || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return Parse::Bad;
            const size_t n = std::stoull(std::string(value));
            // A repeated Content-Length passes if it names the same number; two different ones
            // would leave the end of the body undecided.
            if (haveLength && n != length) return Parse::Bad;
            haveLength = true;
            length = n;
        } else if (IEquals(name, "Transfer-Encoding")) {
            return Parse::Unsupported;
        } else if (IEquals(name, "Connection")) {
            // Compared as a whole value; anything else leaves the default set by the HTTP version.
            if (IEquals(value, "close")) out.keepAlive = false;
            else if (IEquals(value, "keep-alive")) out.keepAlive = true;
        }
    }
    if (length > limits.maxBodyBytes) return Parse::TooLarge;
    // `next` is never past the end of the buffer, so the subtraction cannot wrap.
    if (buffer.size() - next < length) return Parse::Incomplete;
    out.body = buffer.substr(next, length);
    consumed = next + length;

    // Split before decoding, so an escaped "%26" stays inside its value. "a=1&&b" gives a = "1"
    // and b = "", with the empty piece skipped.
    std::string_view rest = out.query;
    while (!rest.empty()) {
        const size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        out.params.emplace_back(Decode(pair.substr(0, eq)), eq == std::string_view::npos ? std::string() : Decode(pair.substr(eq + 1)));
    }
    return Parse::Done;
}

std::string HttpRequest::Param(std::string_view key) const {
    for (const auto& [k, v] : params)
        if (k == key) return v;
    return {};
}

// Tells a parameter sent empty from one not sent, which Param answers alike.
bool HttpRequest::HasParam(std::string_view key) const {
    return std::any_of(params.begin(), params.end(), [&](const auto& p) { return p.first == key; });
}

std::string HttpRequest::Header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (IEquals(k, name)) return v;
    return {};
}
