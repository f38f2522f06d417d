// A document builder on nlohmann's SAX interface that stops at the nesting and size limits.
#include "platform/BoundedJson.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace engine {

namespace {

using nlohmann::json;

// Builds the document like nlohmann's own DOM parser, but refuses (returns false, which ends the
// parse) a container deeper than the limit or announcing more elements than there are input bytes:
// every element takes at least one byte, so such a count can only be a lie.
class LimitedBuilder final : public nlohmann::json_sax<json> {
public:
    explicit LimitedBuilder(std::size_t inputBytes) : mInputBytes(inputBytes) {}

    bool null() override { return Put(nullptr); }
    bool boolean(bool v) override { return Put(v); }
    bool number_integer(number_integer_t v) override { return Put(v); }
    bool number_unsigned(number_unsigned_t v) override { return Put(v); }
    bool number_float(number_float_t v, const string_t&) override { return Put(v); }
    bool string(string_t& v) override { return Put(std::move(v)); }
    bool binary(binary_t& v) override { return Put(json::binary(std::move(v))); }

    bool start_object(std::size_t elements) override { return Open(json::object(), elements); }
    bool key(string_t& k) override {
        mKey = &(*mStack.back())[k];
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t elements) override { return Open(json::array(), elements); }
    bool end_array() override { return Close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        if (mError.empty()) mError = ex.what();
        return false;
    }

    json result;
    std::string mError;

private:
    bool Put(json v) {
        if (mStack.empty()) {
            result = std::move(v);
            return true;
        }
        json& top = *mStack.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
        } else {
            *mKey = std::move(v);
        }
        return true;
    }
    bool Open(json empty, std::size_t elements) {
        if (static_cast<int>(mStack.size()) >= BoundedJson::kMaxDepth) {
            mError = "nested deeper than " + std::to_string(BoundedJson::kMaxDepth) + " levels";
            return false;
        }
        if (elements != static_cast<std::size_t>(-1) && elements > mInputBytes) {
            mError = "a container announces " + std::to_string(elements) + " elements in " + std::to_string(mInputBytes) + " bytes";
            return false;
        }
        json* slot = nullptr;
        if (mStack.empty()) {
            result = std::move(empty);
            slot = &result;
        } else if (json& top = *mStack.back(); top.is_array()) {
            top.push_back(std::move(empty));
            slot = &top.back();
        } else {
            *mKey = std::move(empty);
            slot = mKey;
        }
        mStack.push_back(slot);
        return true;
    }
    bool Close() {
        mStack.pop_back();
        return true;
    }

    std::size_t mInputBytes;
    std::vector<json*> mStack;
    json* mKey = nullptr;
};

// Walks the CBOR items without recursion before the decoder sees them. The decoder recurses into the
// chunks of an indefinite-length text or byte string, which may themselves be indefinite, so such a
// string could exhaust the stack before any depth check is reached. Our writer never makes one, and
// the format forbids nesting them: they are refused here, as are items cut short and bad headers.
bool CborWellFormed(const std::uint8_t* p, std::size_t size, std::string& error) {
    std::size_t pos = 0;
    std::vector<std::uint64_t> pending{1};  // items still due per open container; ~0 = until a break
    constexpr std::uint64_t kUntilBreak = ~std::uint64_t{0};
    auto fail = [&](const char* why) {
        error = why;
        return false;
    };
    while (!pending.empty()) {
        if (pending.back() == 0) {
            pending.pop_back();
            continue;
        }
        if (pos >= size) return fail("CBOR item cut short");
        const std::uint8_t head = p[pos++];
        const int major = head >> 5, info = head & 31;
        if (head == 0xFF) {
            if (pending.back() != kUntilBreak) return fail("CBOR break outside an indefinite container");
            pending.pop_back();
            continue;
        }
        if (pending.back() != kUntilBreak) --pending.back();
        std::uint64_t arg = static_cast<std::uint64_t>(info);
        if (info >= 24 && info <= 27) {
            const std::size_t n = std::size_t{1} << (info - 24);
            if (size - pos < n) return fail("CBOR item cut short");
            arg = 0;
            for (std::size_t i = 0; i < n; ++i) arg = arg << 8 | p[pos++];
        } else if (info >= 28 && info <= 30) {
            return fail("reserved CBOR header");
        }
        const bool indefinite = info == 31;
        switch (major) {
            case 2:
            case 3:
                if (indefinite) return fail("indefinite-length CBOR string");
                if (arg > size - pos) return fail("CBOR string longer than the input");
                pos += static_cast<std::size_t>(arg);
                break;
            case 4:
            case 5:
                if (static_cast<int>(pending.size()) > BoundedJson::kMaxDepth) return fail("nested deeper than the limit of levels");
                if (!indefinite && arg > size - pos) return fail("a container announces more elements than the input has bytes");
                pending.push_back(indefinite ? kUntilBreak : arg * (major == 5 ? 2 : 1));
                break;
            case 6:
                if (indefinite) return fail("bad CBOR tag");
                if (pending.back() != kUntilBreak) ++pending.back();  // the tagged item follows
                break;
            default:
                if ((major == 0 || major == 1) && indefinite) return fail("bad CBOR integer");
                break;
        }
    }
    if (pos != size) return fail("bytes after the CBOR item");
    return true;
}

template <class It>
std::optional<json> Run(It first, It last, nlohmann::json::input_format_t format, bool ignoreComments, std::string* error) {
    LimitedBuilder builder(static_cast<std::size_t>(last - first));
    bool ok = false;
    try {
        ok = json::sax_parse(first, last, &builder, format, true, ignoreComments);
    } catch (const json::exception& e) {
        builder.mError = e.what();
        ok = false;
    }
    if (!ok) {
        if (error) *error = builder.mError.empty() ? "malformed" : builder.mError;
        return std::nullopt;
    }
    return std::move(builder.result);
}

}  // namespace

std::optional<json> BoundedJson::ParseText(std::string_view text, std::string* error, bool allowComments) {
    return Run(text.data(), text.data() + text.size(), json::input_format_t::json, allowComments, error);
}

std::optional<json> BoundedJson::FromCbor(std::span<const std::uint8_t> bytes, std::string* error) {
    std::string why;
    if (!CborWellFormed(bytes.data(), bytes.size(), why)) {
        if (error) *error = why;
        return std::nullopt;
    }
    return Run(bytes.data(), bytes.data() + bytes.size(), json::input_format_t::cbor, false, error);
}

std::string BoundedJson::Dump(const json& document, int indent) { return document.dump(indent, ' ', false, json::error_handler_t::replace); }

}  // namespace engine
