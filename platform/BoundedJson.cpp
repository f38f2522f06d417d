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
    return Run(bytes.data(), bytes.data() + bytes.size(), json::input_format_t::cbor, false, error);
}

}  // namespace engine
