// The form body the updater posts: fields joined by "&", each a name, "=" and a value, sent
// without any escaping. A field without "=" (the closing "'0'") has a name and no value.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pelmorand::reference_server {

using FormFields = std::map<std::string, std::string, std::less<>>;

FormFields ParseFormBody(std::string_view body);

// The city list of a city update, c='Rome','Oslo': the names between the apostrophes of each
// entry. Entries without their apostrophes are taken as they stand; empty names are dropped.
std::vector<std::string> ParseCityList(std::string_view list);

}  // namespace pelmorand::reference_server
