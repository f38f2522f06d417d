// Readers for JSON text and CBOR from outside the program (files, servers), with limits on nesting and sizes,
// and the writer of JSON text that may hold outside strings.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

/// Every document the game reads from a file or a server goes through here. A document nested deeper
/// than kMaxDepth, or a CBOR container announcing more elements than the input has bytes, is refused
/// like a syntax error, so a hostile file can neither exhaust the stack of the recursive code that walks
/// a document later nor make the decoder reserve memory it has no data for.
class BoundedJson {
public:
    /// Deepest nesting of objects and arrays accepted (our prefabs and scenes stay well below 32).
    static constexpr int kMaxDepth = 128;

    /// Parses JSON text; none with `error` set when it is malformed or exceeds the limits.
    /// `allowComments` accepts // and /* */ comments (the hand-written content files use them).
    static std::optional<nlohmann::json> ParseText(std::string_view text, std::string* error = nullptr, bool allowComments = false);
    /// Decodes one CBOR item that must fill `bytes` exactly; none with `error` set otherwise.
    static std::optional<nlohmann::json> FromCbor(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
    /// JSON text of a document whose strings may come from outside (preferences, the command line, a
    /// server): a byte that is not UTF-8 is written as U+FFFD instead of throwing. Every dump of the
    /// game goes through here.
    static std::string Dump(const nlohmann::json& document, int indent = -1);
};

}  // namespace engine
