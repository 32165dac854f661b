#include "tools/reference-server/update_answer.h"

#include <functional>
#include <utility>
#include <vector>

#include "tools/reference-server/form_body.h"

namespace pelmorand::reference_server {
namespace {

UpdateAnswer Refusal(std::string_view code) {
  return {std::string(code), {}};
}

UpdateAnswer AnswerCityUpdate(std::string_view cityList, const CityCatalogue& catalogue,
                              DeliveredCities& delivered) {
  std::vector<std::pair<std::string, std::string>> cities;
  for (std::string& name : ParseCityList(cityList)) {
    std::optional<std::string> data = catalogue.CityData(name);
    if (!data) {
      return Refusal(server_code::kCityNotAvailable);
    }
    cities.emplace_back(std::move(name), std::move(*data));
  }
  bool anythingNew = false;
  for (const auto& [name, data] : cities) {
    const auto known = delivered.find(name);
    anythingNew =
        anythingNew || known == delivered.end() || known->second != std::hash<std::string>{}(data);
  }
  if (!anythingNew) {
    return Refusal(server_code::kNothingNew);
  }
  UpdateAnswer answer{std::string(server_code::kDataFollows), {}};
  for (const auto& [name, data] : cities) {
    delivered[name] = std::hash<std::string>{}(data);
    answer.body += data;
  }
  return answer;
}

}  // namespace

UpdateAnswer AnswerUpdate(std::string_view body, const CityCatalogue& catalogue,
                          DeliveredCities& delivered) {
  const FormFields fields = ParseFormBody(body);
  const auto jobCode = fields.find("jc");
  if (jobCode == fields.end()) {
    return Refusal(server_code::kInvalidRequest);
  }
  if (jobCode->second == "110") {
    std::optional<std::string> data = catalogue.InitialData();
    if (!data) {
      return Refusal(server_code::kServerError);
    }
    return {std::string(server_code::kDataFollows), std::move(*data)};
  }
  const auto cityList = fields.find("c");
  if (jobCode->second == "111" && cityList != fields.end()) {
    return AnswerCityUpdate(cityList->second, catalogue, delivered);
  }
  return Refusal(server_code::kInvalidRequest);
}

}  // namespace pelmorand::reference_server
