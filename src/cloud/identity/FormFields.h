#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace paigow::cloud {

// The fields of an HTML form or a query string
// (application/x-www-form-urlencoded), decoded.
class FormFields {
public:
    // None when a field is badly encoded or given twice: a repeated
    // parameter of a sign-in could mean one thing to us and another to the
    // client, so it is refused rather than guessed at.
    static std::optional<FormFields> Parse(std::string_view text);
    // The query string of a request target ("/path?a=b": "a=b").
    static std::string_view QueryOf(std::string_view target);
    // A value written for a query string or form.
    static std::string Encode(std::string_view value);

    // The field's value; empty when absent.
    std::string Get(std::string_view name) const;
    bool Has(std::string_view name) const;

private:
    std::map<std::string, std::string, std::less<>> fields;
};

}  // namespace paigow::cloud
