#include "storage/VersionDocument.h"

#include "storage/JsonText.h"

#include <nlohmann/json.hpp>

#include <string>

namespace vantrel::UpdateCheck
{

namespace
{

// Streams the document once (nlohmann's SAX parser keeps its own stack, so nesting
// costs no recursion), tracking the depth and stopping beyond JsonText::kMaxDepth:
// top-level string values
// of "version", "notes" and "downloadUrl", and the string fields of a top-level
// "news" object, are taken; any other value is passed over whatever its type.
class Scanner : public nlohmann::json_sax<nlohmann::json>
{
public:
    explicit Scanner(VersionDocument& out) : doc(out) {}

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }

    bool string(string_t& s) override
    {
        if (depth == 0)
            return false; // the document is not an object
        const auto text = juce::String::fromUTF8(s.data(), static_cast<int>(s.size()));
        if (depth == 1)
        {
            if (topKey == "version")
            {
                doc.version = text;
                doc.hasVersion = true;
            }
            else if (topKey == "notes")
                doc.notes = text;
            else if (topKey == "downloadUrl")
                doc.downloadUrl = text;
        }
        else if (depth == 2 && inNews)
        {
            if (innerKey == "id")
                doc.newsId = text;
            else if (innerKey == "text")
                doc.newsText = text;
            else if (innerKey == "url")
                doc.newsUrl = text;
            else if (innerKey == "ends")
                doc.newsEnds = text;
        }
        return true;
    }

    bool start_object(std::size_t) override
    {
        if (depth == 1 && topKey == "news")
        {
            // A later "news" object replaces an earlier one as a whole.
            inNews = true;
            doc.newsId = doc.newsText = doc.newsUrl = doc.newsEnds = {};
        }
        return ++depth <= JsonText::kMaxDepth;
    }

    bool end_object() override
    {
        --depth;
        if (depth == 1)
            inNews = false;
        return true;
    }

    bool start_array(std::size_t) override
    {
        if (depth == 0)
            return false;
        return ++depth <= JsonText::kMaxDepth;
    }

    bool end_array() override
    {
        --depth;
        return true;
    }

    bool key(string_t& k) override
    {
        if (depth == 1)
            topKey = k;
        else if (depth == 2)
            innerKey = k;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override
    {
        return false;
    }

private:
    bool value() const { return depth > 0; }

    VersionDocument& doc;
    int depth = 0;
    bool inNews = false;
    std::string topKey, innerKey;
};

} // namespace

std::optional<VersionDocument> scanVersionDocument(std::string_view text)
{
    VersionDocument doc;
    Scanner scanner(doc);
    // strict: nothing but white space may follow the object.
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &scanner, nlohmann::json::input_format_t::json,
                                   true))
        return std::nullopt;
    return doc;
}

} // namespace vantrel::UpdateCheck
