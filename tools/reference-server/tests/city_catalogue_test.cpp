#include "tools/reference-server/city_catalogue.h"

#include <gtest/gtest.h>

#include "tools/reference-server/form_body.h"

namespace pelmorand::reference_server {
namespace {

TEST(CityCatalogue, RefusesNamesThatCouldLeaveTheCitiesFolder) {
  const CityCatalogue catalogue(PELMORAND_REFERENCE_DATA);
  for (const char* name : {"../initial", "Velmora/..", "", ".", "Velmora.txt\\"}) {
    EXPECT_FALSE(catalogue.CityData(name).has_value()) << name;
  }
}

TEST(CityCatalogue, ShipsEveryCityItsInitialDataNames) {
  const CityCatalogue catalogue(PELMORAND_REFERENCE_DATA);
  const std::optional<std::string> initial = catalogue.InitialData();
  ASSERT_TRUE(initial.has_value());
  const std::string marker = "\ncities=";
  const size_t start = initial->find(marker);
  ASSERT_NE(start, std::string::npos);
  const size_t end = initial->find('\n', start + 1);
  const std::string list = initial->substr(start + marker.size(), end - start - marker.size());
  const std::vector<std::string> names = ParseCityList(list);
  EXPECT_EQ(names.size(), 5u);
  for (const std::string& name : names) {
    const std::optional<std::string> data = catalogue.CityData(name);
    ASSERT_TRUE(data.has_value()) << name;
    EXPECT_EQ(data->rfind("[city " + name + "]\n", 0), 0u) << name;
  }
}

}  // namespace
}  // namespace pelmorand::reference_server
